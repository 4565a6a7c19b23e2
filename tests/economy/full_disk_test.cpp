// A full disk under the desktop's own store, whose writes fail only on its I/O thread, after
// the writer was told its save was taken: every file the game saves (whatever form of its name
// the writer uses) reaches the save-problem handling, the player is told, and once there is
// room again the latest content is on the disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/level.h"
#include "core/level_loader.h"
#include "economy/prefs.h"
#include "economy/save_problems.h"
#include "inventory_fixture.h"
#include "meta/message_manager.h"
#include "platform/log.h"
#include "platform/services/purchasing.h"
#include "platform/storage.h"
#include "time/timed_event.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// The disk's answer to a file's data while `full` is set: no space left.
class FullDisk : public FileCalls {
 public:
  explicit FullDisk(const bool* full) : full_(full) {}
  long Write(int fd, const char* data, size_t size) override {
    if (*full_) {
      errno = ENOSPC;
      return -1;
    }
    return FileCalls::Write(fd, data, size);
  }

 private:
  const bool* full_;
};

class FullDiskTest : public InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    root = fs::temp_directory_path() / ("mw_full_disk_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    auto owned = std::make_unique<FileStorage>(root.string());
    disk = owned.get();
    std::string error;
    ASSERT_TRUE(disk->Prepare(&error)) << error;
    disk->SetCalls(std::make_unique<FullDisk>(&full));
    Storage::Set(std::move(owned));
    m = CreateInventory();
    Frame();
    Node* n = engine->sceneRoot()->CreateChild("Messages");
    messages = n->AddComponent<MessageManager>();
    messages->titleTxt = n->CreateChild("Title")->AddComponent<Label>();
  }
  void TearDown() override {
    Storage::Set(std::make_unique<MemoryStorage>());
    InventoryFixture::TearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // The game's frames go on: the store's results come in at their ends.
  void Settle() {
    disk->Flush();
    Frame();
  }
  std::string OnDisk(const std::string& name) const {
    std::ifstream in(root / name, std::ios::binary);
    if (!in) return "<none>";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path root;
  FileStorage* disk = nullptr;
  bool full = false;
  ItemManager* m = nullptr;
  MessageManager* messages = nullptr;
};

struct Writer {
  const char* name;
  const char* file;                // where it lands in the folder
  void (*save)();      // saves something new
  const char* holds;   // what the file then holds
};

const Writer kWriters[] = {
    {"items", "items.txt", [] { ItemManager::SetGems(41, true); }, "41\n"},
    {"prefs", "prefs.csv", [] { Prefs::SetInt("solved_words", 41); }, "solved_words,int,41\n"},
    // A count-down started: its line is written with the file.
    {"timestamps", "timestamps.txt",
     [] { TimeManager::SetTimedEvent(std::make_shared<TimedEvent>("unlock@cave", true, 3600, true)); }, "unlock@cave"},
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

class FullDiskWriters : public FullDiskTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(FullDiskWriters, ASaveRefusedLaterIsToldAndWrittenOnceThereIsRoom) {
  const Writer& w = GetParam();
  if (std::string(w.name) == "timestamps") CreateTimeManager(600);
  Frame();
  Settle();
  full = true;
  w.save();
  Settle();
  EXPECT_TRUE(SaveProblems::AnyPending()) << w.file << ": the late failure found its writer";
  EXPECT_EQ(SaveProblems::dialogsShown, 1);
  EXPECT_EQ(messages->titleTxt->text(), SaveProblems::kTitle);
  full = false;  // room again
  SaveProblems::RetryPending();
  Settle();
  EXPECT_FALSE(SaveProblems::AnyPending());
  EXPECT_NE(OnDisk(w.file).find(w.holds), std::string::npos) << w.file << " holds: " << OnDisk(w.file);
}

INSTANTIATE_TEST_SUITE_P(Files, FullDiskWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& p) { return std::string(p.param.name); });

TEST_F(FullDiskTest, AnAnswerOnAFullDiskReachesItsProgressFileOnceThereIsRoom) {
  LevelData level;
  level.name = "Ocean Breeze";
  WordData word;
  word.id = 3;
  word.answer = u"sea";
  word.current = u"sea";
  Settle();
  full = true;
  LevelLoader::SerializeProgress(level, 0.5f, {0, 0}, 1, {&word});
  Settle();
  EXPECT_TRUE(SaveProblems::AnyPending());
  EXPECT_EQ(SaveProblems::dialogsShown, 1);
  full = false;
  SaveProblems::RetryPending();
  Settle();
  EXPECT_FALSE(SaveProblems::AnyPending());
  EXPECT_NE(OnDisk("progress/ocean_breeze_progress.txt"), "<none>");
}

}  // namespace
}  // namespace mw
