// The desktop data folder: a write reaches the disk before it takes the file's name, a failed
// write says why and leaves the old file, and what a killed game left half-written is cleared.
// The disk work runs on the store's own thread: the game sees its writes at once, a frame's
// writes of one file go out once, sets of writes land whole and in order, and a flush waits.
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/process_state.h"
#include "economy/save_problems.h"
#include "platform/engine.h"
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
    if (slowSync) std::this_thread::sleep_for(std::chrono::milliseconds(slowSync));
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
  int slowSync = 0;  // milliseconds each flush takes, as on a slow disk

 private:
  std::vector<std::string>* log_;
  std::map<int, std::string> names_;
};

class FileStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetMuted(true);
    ResetProcessState();
    root = fs::temp_directory_path() / ("mw_storage_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    Storage::Set(std::make_unique<MemoryStorage>());  // a store the test installed finishes now
    ResetProcessState();
    std::error_code ec;
    fs::remove_all(root, ec);
    Log::SetMuted(false);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path root;
  std::vector<std::string> calls;  // outlives every store of a test: its thread may still be writing
};

TEST_F(FileStorageTest, FileAndFolderReachTheDiskAroundTheRename) {
  FileStorage storage(root.string());
  storage.SetCalls(std::make_unique<RecordingCalls>(&calls));
  ASSERT_TRUE(storage.Write("/items.txt", "5\n10\n"));
  storage.Flush();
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
  storage.Flush();
  auto recording = std::make_unique<RecordingCalls>(&calls);
  recording->failWrite = GetParam().writeError;
  recording->failRename = GetParam().renameError;
  storage.SetCalls(std::move(recording));
  LogCapture log;
  // Taken at once; the disk's refusal is only known once the thread has tried.
  EXPECT_TRUE(storage.Write("items.txt", "new\n"));
  storage.Flush();
  EXPECT_EQ(storage.lastError(), GetParam().reason);
  EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().reason));
  EXPECT_EQ(Read("items.txt"), "old\n");
  EXPECT_FALSE(fs::exists(root / "items.txt.tmp")) << "no half-written file is left";
  EXPECT_EQ(storage.Read("items.txt"), "new\n") << "the game still sees what it wrote";
  EXPECT_FALSE(storage.Write("items.txt", "newer\n")) << "a file that fails says so at the next write";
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

TEST_F(FileStorageTest, ReadsSeeTheLatestWriteBeforeItIsOnTheDisk) {
  FileStorage storage(root.string());
  auto slow = std::make_unique<RecordingCalls>(&calls);
  slow->slowSync = 30;
  storage.SetCalls(std::move(slow));
  std::ofstream(root / "gone.txt") << "here";
  ASSERT_TRUE(storage.Write("prefs.csv", "a,int,1\n"));
  ASSERT_TRUE(storage.Write("progress/ocean_progress.txt", "0.5"));
  ASSERT_TRUE(storage.Remove("gone.txt"));
  storage.EndFrame();  // handed to the thread, which is still at the disk
  ASSERT_TRUE(storage.Write("prefs.csv", "a,int,2\n"));
  EXPECT_EQ(storage.Read("prefs.csv"), "a,int,2\n");
  EXPECT_EQ(storage.Read("progress/ocean_progress.txt"), "0.5");
  EXPECT_TRUE(storage.DirExists("progress"));
  EXPECT_TRUE(storage.Exists("progress/ocean_progress.txt"));
  EXPECT_FALSE(storage.Exists("gone.txt"));
  EXPECT_EQ(storage.Read("gone.txt"), std::nullopt);
  EXPECT_EQ(storage.List(""), (std::vector<std::string>{"prefs.csv"}));
  EXPECT_EQ(storage.List("progress"), (std::vector<std::string>{"ocean_progress.txt"}));
  EXPECT_LT(storage.writesSettled(), storage.writesMade());
  storage.Flush();
  EXPECT_EQ(storage.writesSettled(), storage.writesMade());
  EXPECT_EQ(Read("prefs.csv"), "a,int,2\n");
  EXPECT_EQ(Read("progress/ocean_progress.txt"), "0.5");
  EXPECT_FALSE(fs::exists(root / "gone.txt"));
}

// A save asks for its folder at every answer: the store remembers the folders it saw, forgets
// them when it removes them, and a file still lands in a folder removed behind its back.
TEST_F(FileStorageTest, FoldersItKnowsFollowItsRemovalsAndTheDisk) {
  FileStorage storage(root.string());
  ASSERT_TRUE(storage.MakeDir("a/b"));
  ASSERT_TRUE(storage.MakeDir("progress"));
  EXPECT_TRUE(storage.DirExists("a/b"));
  EXPECT_TRUE(storage.DirExists("/progress/"));
  EXPECT_TRUE(storage.RemoveDir("a"));
  EXPECT_FALSE(storage.DirExists("a/b"));
  EXPECT_FALSE(storage.DirExists("a"));
  EXPECT_TRUE(storage.DirExists("progress"));
  fs::remove_all(root / "progress");
  ASSERT_TRUE(storage.Write("progress/ocean_progress.txt", "0.5"));
  storage.Flush();
  EXPECT_EQ(Read("progress/ocean_progress.txt"), "0.5");
  EXPECT_TRUE(storage.MakeDir("a/b"));
  EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
}

TEST_F(FileStorageTest, AFileWrittenTenTimesInAFrameIsWrittenOnce) {
  FileStorage storage(root.string());
  storage.SetCalls(std::make_unique<RecordingCalls>(&calls));
  for (int i = 1; i <= 10; ++i) storage.Write("prefs.csv", "count,int," + std::to_string(i) + "\n");
  storage.EndFrame();
  storage.Flush();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "write"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename"), 1);
  EXPECT_EQ(Read("prefs.csv"), "count,int,10\n");
}

// Writes and removes of later frames land after those of earlier ones, whatever the thread merges.
struct OrderCase {
  const char* name;
  std::vector<std::vector<std::pair<std::string, const char*>>> frames;  // file, content (null: remove)
  std::map<std::string, std::string> after;                              // what the folder holds
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class Order : public FileStorageTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(Order, LaterFramesWin) {
  for (bool slow : {false, true}) {
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "old.txt") << "old";
    FileStorage storage(root.string());
    calls.clear();
    auto recording = std::make_unique<RecordingCalls>(&calls);
    recording->slowSync = slow ? 15 : 0;  // slow: later frames wait and are merged
    storage.SetCalls(std::move(recording));
    for (const auto& frame : GetParam().frames) {
      for (const auto& [file, content] : frame)
        content ? storage.Write(file, content) : storage.Remove(file);
      storage.EndFrame();
    }
    storage.Flush();
    std::map<std::string, std::string> on_disk;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) on_disk[fs::relative(e.path(), root).string()] = Read(fs::relative(e.path(), root).string());
    EXPECT_EQ(on_disk, GetParam().after) << (slow ? "slow disk" : "fast disk");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Order,
    ::testing::Values(
        OrderCase{"WriteThenRemove", {{{"a.txt", "1"}}, {{"a.txt", nullptr}}}, {{"old.txt", "old"}}},
        OrderCase{"RemoveThenWrite", {{{"old.txt", nullptr}}, {{"old.txt", "again"}}}, {{"old.txt", "again"}}},
        OrderCase{"RemoveInTheSameFrame", {{{"old.txt", "new"}, {"old.txt", nullptr}}}, {}},
        OrderCase{"ManyFrames",
                  {{{"a.txt", "1"}, {"b.txt", "1"}}, {{"a.txt", "2"}}, {{"b.txt", "3"}, {"c/d.txt", "3"}}},
                  {{"a.txt", "2"}, {"b.txt", "3"}, {"c/d.txt", "3"}, {"old.txt", "old"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FileStorageTest, FocusLostReturnsWithEverySaveOnTheDisk) {
  auto owned = std::make_unique<FileStorage>(root.string());
  FileStorage& storage = *owned;
  auto slow = std::make_unique<RecordingCalls>(&calls);
  slow->slowSync = 20;
  storage.SetCalls(std::move(slow));
  Storage::Set(std::move(owned));
  Engine engine;
  storage.Write("prefs.csv", "a,int,1\n");
  engine.Frame(1.0 / 60);
  EXPECT_LT(storage.writesSettled(), storage.writesMade()) << "an ordinary frame does not wait for the disk";
  storage.Write("items.txt", "5\n");
  engine.QueueInput(InputEvent(InputEvent::FocusLost));
  engine.Frame(1.0 / 60);
  EXPECT_EQ(storage.writesSettled(), storage.writesMade());
  EXPECT_EQ(Read("prefs.csv"), "a,int,1\n");
  EXPECT_EQ(Read("items.txt"), "5\n");
  Storage::Set(std::make_unique<MemoryStorage>());
}

// Frames alone put the saves on the disk: each frame's hand-over wakes the I/O thread (nothing
// but frames runs here, no flush).
TEST_F(FileStorageTest, FramesAloneBringEverySetToTheDisk) {
  FileStorage storage(root.string());
  for (int answer = 1; answer <= 3; ++answer) {
    const std::string text = std::to_string(answer) + "\n";
    storage.Write("progress/ocean_progress.txt", text);
    storage.Write("items.txt", text);
    storage.EndFrame();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (storage.writesSettled() < storage.writesMade() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      storage.EndFrame();
    }
    ASSERT_EQ(storage.writesSettled(), storage.writesMade()) << "answer " << answer;
    EXPECT_EQ(Read("progress/ocean_progress.txt"), text);
    EXPECT_EQ(Read("items.txt"), text);
  }
}

TEST_F(FileStorageTest, ClosingTheStoreWritesWhatIsLeft) {
  {
    FileStorage storage(root.string());
    storage.Write("a.txt", "1");
    storage.EndFrame();
    storage.Write("a.txt", "2");
    storage.Write("b.txt", "2");  // never handed over by a frame
  }
  EXPECT_EQ(Read("a.txt"), "2");
  EXPECT_EQ(Read("b.txt"), "2");
}

TEST_F(FileStorageTest, AFailureFoundLaterReachesTheSaveProblems) {
  auto owned = std::make_unique<FileStorage>(root.string());
  FileStorage& storage = *owned;
  Storage::Set(std::move(owned));
  auto full = std::make_unique<RecordingCalls>(&calls);
  full->failWrite = ENOSPC;
  storage.SetCalls(std::move(full));
  LogCapture log;
  auto write = [&](const std::string& text) {
    std::function<bool()> again;  // the writer's own retry: writes its latest text again
    again = [&storage, text] { return SaveProblems::Report("items.txt", storage.Write("items.txt", text), {}); };
    return SaveProblems::Report("items.txt", storage.Write("items.txt", text), again);
  };
  EXPECT_TRUE(write("5\n"));  // taken; the disk has not said no yet
  EXPECT_FALSE(SaveProblems::AnyPending());
  storage.EndFrame();
  storage.Flush();
  EXPECT_TRUE(SaveProblems::AnyPending());
  EXPECT_TRUE(log.Contains(LogLevel::Error, SaveProblems::kTitle));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the disk is full"));
  EXPECT_FALSE(write("6\n")) << "the next save of that file knows it is not getting through";
  storage.Flush();
  EXPECT_TRUE(SaveProblems::AnyPending());
  storage.SetCalls(nullptr);  // room on the disk again
  EXPECT_FALSE(SaveProblems::RetryPending()) << "tried again, not yet on the disk";
  storage.Flush();
  EXPECT_FALSE(SaveProblems::AnyPending());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Progress saved again"));
  EXPECT_EQ(Read("items.txt"), "6\n");
}

TEST_F(FileStorageTest, ASetCommittedBeforeAKillIsFinishedAtTheNextStart) {
  // The files of a set were written beside their names and the list was on the disk: the
  // renames are made. A set whose list never got there leaves nothing.
  std::ofstream(root / "items.txt") << "old";
  std::ofstream(root / "items.txt.tmp") << "new items";
  fs::create_directories(root / "progress");
  std::ofstream(root / "progress" / "a_progress.txt.tmp") << "new progress";
  std::ofstream(root / "gone.txt") << "x";
  std::ofstream(root / FileStorage::kCommitFile) << "W items.txt\nW progress/a_progress.txt\nD gone.txt\n";
  FileStorage storage(root.string());
  std::string error;
  ASSERT_TRUE(storage.Prepare(&error)) << error;
  EXPECT_EQ(Read("items.txt"), "new items");
  EXPECT_EQ(Read("progress/a_progress.txt"), "new progress");
  EXPECT_FALSE(fs::exists(root / "gone.txt"));
  EXPECT_FALSE(fs::exists(root / FileStorage::kCommitFile));
  EXPECT_FALSE(fs::exists(root / "items.txt.tmp"));
}

// A list of unfinished writes is a file of the data folder like any other: one that names a
// file outside the folder must neither delete nor replace it.
class CommitOutsideTheFolder : public FileStorageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CommitOutsideTheFolder, IsNotFollowed) {
  const fs::path data = root / "data";
  fs::create_directories(data / "sub");
  std::ofstream(root / "victim.txt") << "keep";
  std::ofstream(root / "victim.txt.tmp") << "replaced";
  std::ofstream(data / "items.txt.tmp") << "new items";
  std::ofstream(data / FileStorage::kCommitFile) << GetParam() << "\nW items.txt\n";
  FileStorage storage(data.string());
  std::string error;
  ASSERT_TRUE(storage.Prepare(&error)) << error;
  EXPECT_EQ(Read("victim.txt"), "keep") << GetParam();
  EXPECT_EQ(Read("data/items.txt"), "new items") << "the sound lines of the list are still finished";
  EXPECT_FALSE(fs::exists(data / FileStorage::kCommitFile));
}

INSTANTIATE_TEST_SUITE_P(Lines, CommitOutsideTheFolder,
                         ::testing::Values("D ../victim.txt", "W ../victim.txt", "D sub/../../victim.txt",
                                           "W sub/../../victim.txt", "D ./../victim.txt"));

TEST_F(FileStorageTest, AbsoluteAndHollowNamesInTheListAreSkipped) {
  // An absolute name must not be read as one inside the folder either: the game never writes one.
  const fs::path data = root / "data";
  fs::create_directories(data);
  std::ofstream(data / "a.txt") << "a";
  std::ofstream(data / "b.txt") << "b";
  std::ofstream(data / FileStorage::kCommitFile) << "D /a.txt\nD sub//b.txt\nD  b.txt\n";
  fs::create_directories(data / "sub");
  std::ofstream(data / "sub" / "b.txt") << "b";
  FileStorage storage(data.string());
  std::string error;
  ASSERT_TRUE(storage.Prepare(&error)) << error;
  EXPECT_TRUE(fs::exists(data / "a.txt"));
  EXPECT_TRUE(fs::exists(data / "b.txt"));
  EXPECT_TRUE(fs::exists(data / "sub" / "b.txt"));
}

TEST_F(FileStorageTest, NamesThatLeaveTheFolderAreRefused) {
  const fs::path data = root / "data";
  fs::create_directories(data);
  std::ofstream(root / "victim.txt") << "keep";
  FileStorage storage(data.string());
  std::string error;
  ASSERT_TRUE(storage.Prepare(&error)) << error;
  for (const char* name : {"../victim.txt", "/../victim.txt", "a/../../victim.txt", "..", "./x"}) {
    EXPECT_FALSE(storage.Write(name, "gone")) << name;
    EXPECT_FALSE(storage.Remove(name)) << name;
    EXPECT_FALSE(storage.Read(name)) << name;
    EXPECT_FALSE(storage.RemoveDir(name)) << name;
  }
  EXPECT_FALSE(storage.Write("", "x")) << "the folder itself is no file";
  storage.Flush();
  EXPECT_EQ(Read("victim.txt"), "keep");
  EXPECT_FALSE(fs::exists(root / "x"));
  EXPECT_TRUE(fs::is_directory(data));
  MemoryStorage memory;
  EXPECT_FALSE(memory.Write("../victim.txt", "gone"));
  EXPECT_TRUE(memory.files.empty());
}

// A game killed at any instant of its saves leaves, after the next start, a folder where the
// files of one frame agree: all of a frame or none of it, never half a frame.
TEST_F(FileStorageTest, AKilledGameLeavesWholeFrames) {
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    fs::remove_all(root);
    fs::create_directories(root);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileStorage storage(root.string());
      for (int i = 1;; ++i) {
        const std::string n = std::to_string(i);
        storage.Write("progress/level_progress.txt", n);
        storage.Write("items.txt", n);
        storage.Write("prefs.csv", n);
        storage.EndFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 120));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    FileStorage again(root.string());
    std::string error;
    ASSERT_TRUE(again.Prepare(&error)) << error;
    const auto p = again.Read("progress/level_progress.txt");
    EXPECT_EQ(p, again.Read("items.txt")) << "round " << round;
    EXPECT_EQ(p, again.Read("prefs.csv")) << "round " << round;
    for (const auto& e : fs::recursive_directory_iterator(root))
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  }
}

}  // namespace
}  // namespace mw
