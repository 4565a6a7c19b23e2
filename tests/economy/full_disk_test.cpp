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
#include "shop_fixture.h"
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

class FullDiskTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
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
    ShopFixture::TearDown();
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

// The store has taken the player's money: the gems stay theirs, and the ledger line and the
// new count reach the disk once there is room, as every other save does.
TEST_F(FullDiskTest, APurchaseOnAFullDiskIsKeptAndSavedOnceThereIsRoom) {
  CreateTimeManager(1200);
  ItemManager::SetGems(40, true);
  ReadyStore();
  Settle();
  full = true;
  ItemManager::SetGems(30, true);  // a spend the disk refuses later: the file is now failing
  Settle();
  ASSERT_TRUE(SaveProblems::AnyPending());
  std::vector<bool> results;
  IAPOperator::BuyProductID("gems_0", [&](bool ok) { results.push_back(ok); });
  AnswerSheet(true);
  Settle();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(ItemManager::GemCount(), 130) << "paid for: kept while the disk is full";
  full = false;
  SaveProblems::RetryPending();
  Settle();
  EXPECT_FALSE(SaveProblems::AnyPending());
  EXPECT_EQ(OnDisk("items.txt").substr(0, 4), "130\n");
  const Product* p = IAPOperator::GetProductInfo("gems_0");
  ASSERT_TRUE(p);
  EXPECT_NE(OnDisk("purchases.jsonl").find(p->transactionID), std::string::npos) << OnDisk("purchases.jsonl");
}

TEST_F(FullDiskTest, ALedgerLineRefusedLaterIsWrittenOnceThereIsRoom) {
  CreateTimeManager(1200);
  ReadyStore();
  Settle();
  full = true;
  IAPOperator::BuyProductID("gems_1", nullptr);
  AnswerSheet(true);
  Settle();
  EXPECT_TRUE(SaveProblems::AnyPending());
  full = false;
  SaveProblems::RetryPending();
  Settle();
  EXPECT_FALSE(SaveProblems::AnyPending());
  const Product* p = IAPOperator::GetProductInfo("gems_1");
  ASSERT_TRUE(p);
  EXPECT_NE(OnDisk("purchases.jsonl").find(p->transactionID), std::string::npos);
  EXPECT_EQ(OnDisk("items.txt").substr(0, 4), "550\n");
}

// A spend the disk refuses is undone, and what goes to the disk later is the undone count,
// not the spend that was refused.
TEST_F(FullDiskTest, ARefusedSpendLeavesTheFileAtTheCountShown) {
  ItemManager::SetGems(40, true);
  Settle();
  full = true;
  ItemManager::SetGems(35, true);
  Settle();
  ASSERT_TRUE(SaveProblems::AnyPending());
  EXPECT_EQ(ItemManager::BuyWithGems(10), BuyResult::Error);
  EXPECT_EQ(ItemManager::GemCount(), 35);
  full = false;
  Settle();  // the refused spend's write would land now
  SaveProblems::RetryPending();
  Settle();
  EXPECT_EQ(OnDisk("items.txt").substr(0, 3), "35\n");
}

}  // namespace
}  // namespace mw
