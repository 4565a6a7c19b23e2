// A save that fails (a full disk): the player is told once, nothing on screen or in memory
// claims what the file does not hold, and the game keeps trying until the file is written.
#include "economy/save_problems.h"

#include "core/level.h"
#include "economy/prefs.h"
#include "inventory_fixture.h"
#include "meta/message_manager.h"

namespace mw {
namespace {

class SaveProblemsTest : public InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    store->files["items.txt"] = "50\n10\n20\n1\n0\n0\n0\n0\n";
    m = CreateInventory();
    Frame();
    Node* n = engine->sceneRoot()->CreateChild("Messages");
    messages = n->AddComponent<MessageManager>();
    messages->titleTxt = n->CreateChild("Title")->AddComponent<Label>();
  }
  ItemManager* m = nullptr;
  MessageManager* messages = nullptr;
};

TEST_F(SaveProblemsTest, AnUnlockThatCannotBeSavedIsNotPaid) {
  LevelData level;
  level.name = "Cave";
  level.unlockType = UnlockType::Keys;
  level.unlockPrice = 15;
  store->failWrites = true;
  EXPECT_EQ(ItemManager::UnlockLevel(level), BuyResult::Error);
  EXPECT_EQ(m->keys, 20) << "the keys are what the file holds";
  EXPECT_EQ(m->keysVisual, 20);
  EXPECT_EQ(StoredFile("items.txt"), "50\n10\n20\n1\n0\n0\n0\n0\n");
  EXPECT_EQ(SaveProblems::dialogsShown, 1);
  EXPECT_EQ(messages->titleTxt->text(), SaveProblems::kTitle);
}

TEST_F(SaveProblemsTest, ThePlayerIsToldOnceAndTheGameKeepsTrying) {
  store->failWrites = true;
  EXPECT_EQ(ItemManager::BuyWithGems(5), BuyResult::Error);
  ItemManager::UseItem(ItemType::RevealOne, [] { FAIL() << "a booster that could not be saved reveals nothing"; },
                       true);
  EXPECT_EQ(m->revealOne, 1);
  Prefs::SetInt("solved_words", 3);
  EXPECT_EQ(SaveProblems::dialogsShown, 1) << "one dialog, however many saves fail";
  EXPECT_TRUE(SaveProblems::AnyPending());

  store->failWrites = false;
  ItemManager::SetGems(45, true);  // the next change
  EXPECT_FALSE(SaveProblems::AnyPending()) << "every file that failed is written with it";
  EXPECT_EQ(StoredFile("prefs.csv"), "solved_words,int,3\n");
  EXPECT_EQ(StoredFile("items.txt").substr(0, 3), "45\n");

  store->failWrites = true;
  ItemManager::SetGems(40, true);
  EXPECT_EQ(SaveProblems::dialogsShown, 2) << "a new failure after saving worked again is news again";
}

TEST_F(SaveProblemsTest, GoingToTheBackgroundTriesAgain) {
  store->failWrites = true;
  Prefs::SetBool("music", false);
  store->failWrites = false;
  EXPECT_TRUE(SaveProblems::AnyPending());
  SaveProblems::RetryPending();
  EXPECT_FALSE(SaveProblems::AnyPending());
  EXPECT_EQ(StoredFile("prefs.csv"), "music,bool,False\n");
}

// A save that fails during start-up, before any scene can show a dialog, is told in the first
// scene that can.
TEST_F(SaveProblemsTest, AFailureBeforeAnyDialogIsToldInTheNextScene) {
  messages->node()->DestroyImmediate();
  MessageManager::mm = nullptr;
  store->failWrites = true;
  Prefs::SetBool("music", false);
  EXPECT_EQ(SaveProblems::dialogsShown, 0);
  Node* n = engine->sceneRoot()->CreateChild("Messages2");
  auto* later = n->AddComponent<MessageManager>();
  later->titleTxt = n->CreateChild("Title")->AddComponent<Label>();
  Frame();
  EXPECT_EQ(SaveProblems::dialogsShown, 1);
  EXPECT_EQ(later->titleTxt->text(), SaveProblems::kTitle);
}

}  // namespace
}  // namespace mw
