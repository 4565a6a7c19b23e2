// The desktop data folder: a write reaches the disk before it takes the file's name, a failed
// write says why and leaves the old file, and what a killed game left half-written is cleared.
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/log.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// The real calls, written down in order; one kind of call can be made to fail.
class RecordingCalls : public FileCalls {
 public:
  explicit RecordingCalls(std::vector<std::string>* log) : log_(log) {}
  int Open(const std::string& path, int flags, int mode) override {
    int fd = FileCalls::Open(path, flags, mode);
    names_[fd] = (flags & O_DIRECTORY) ? "folder" : "file";
    log_->push_back("open " + names_[fd]);
    return fd;
  }
  long Write(int fd, const char* data, size_t size) override {
    log_->push_back("write");
    if (failWrite) {
      errno = failWrite;
      return -1;
    }
    return FileCalls::Write(fd, data, size);
  }
  int Sync(int fd) override {
    log_->push_back("sync " + names_[fd]);
    return FileCalls::Sync(fd);
  }
  int Close(int fd) override {
    log_->push_back("close " + names_[fd]);
    return FileCalls::Close(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    log_->push_back("rename");
    if (failRename) {
      errno = failRename;
      return -1;
    }
    return FileCalls::Rename(from, to);
  }
  int failWrite = 0, failRename = 0;

 private:
  std::vector<std::string>* log_;
  std::map<int, std::string> names_;
};

class FileStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetMuted(true);
    root = fs::temp_directory_path() / ("mw_storage_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
    Log::SetMuted(false);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path root;
};

TEST_F(FileStorageTest, FileAndFolderReachTheDiskAroundTheRename) {
  FileStorage storage(root.string());
  std::vector<std::string> calls;
  storage.SetCalls(std::make_unique<RecordingCalls>(&calls));
  ASSERT_TRUE(storage.Write("/items.txt", "5\n10\n"));
  EXPECT_EQ(calls, (std::vector<std::string>{"open file", "write", "sync file", "close file", "rename",
                                             "open folder", "sync folder", "close folder"}));
  EXPECT_EQ(Read("items.txt"), "5\n10\n");
  EXPECT_FALSE(fs::exists(root / "items.txt.tmp"));
}

struct FailCase {
  const char* name;
  int writeError, renameError;
  const char* reason;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailedWrite : public FileStorageTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedWrite, KeepsTheOldFileAndSaysWhy) {
  FileStorage storage(root.string());
  ASSERT_TRUE(storage.Write("items.txt", "old\n"));
  std::vector<std::string> calls;
  auto recording = std::make_unique<RecordingCalls>(&calls);
  recording->failWrite = GetParam().writeError;
  recording->failRename = GetParam().renameError;
  storage.SetCalls(std::move(recording));
  LogCapture log;
  EXPECT_FALSE(storage.Write("items.txt", "new\n"));
  EXPECT_EQ(storage.lastError(), GetParam().reason);
  EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().reason));
  EXPECT_EQ(Read("items.txt"), "old\n");
  EXPECT_FALSE(fs::exists(root / "items.txt.tmp")) << "no half-written file is left";
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedWrite,
                         ::testing::Values(FailCase{"DiskFull", ENOSPC, 0, "the disk is full"},
                                           FailCase{"ReadOnly", 0, EROFS, "the data folder is read-only"},
                                           FailCase{"NoPermission", 0, EACCES, "the data folder may not be written"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FileStorageTest, OpeningTheFolderClearsWhatAKilledGameLeftHalfWritten) {
  fs::create_directories(root / "progress");
  std::ofstream(root / "items.txt.tmp") << "half";
  std::ofstream(root / "progress" / "ocean_progress.txt.tmp") << "half";
  std::ofstream(root / "items.txt") << "5\n";
  std::ofstream(root / "progress" / "ocean_progress.txt") << "0.5";
  FileStorage storage(root.string());
  std::string error;
  ASSERT_TRUE(storage.Prepare(&error)) << error;
  EXPECT_FALSE(fs::exists(root / "items.txt.tmp"));
  EXPECT_FALSE(fs::exists(root / "progress" / "ocean_progress.txt.tmp"));
  EXPECT_EQ(Read("items.txt"), "5\n");
  EXPECT_TRUE(fs::exists(root / "progress" / "ocean_progress.txt"));
}

}  // namespace
}  // namespace mw
