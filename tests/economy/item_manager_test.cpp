/*
 * Checks the inventory from its saved file to its counters: loading and saving eight counts,
 * spending gems, keys and boosters, and regaining lives over time. Most tests create one inventory
 * in a fresh engine, change it through static ItemManager calls, then compare the true counts, the
 * visual counts and the text of the items file. Because those calls act on the single instance in
 * ItemManager::im, an inventory has to exist before a change can take effect. Files and remote
 * values meant for loading are put in place before it is created. The parameterized suites keep
 * their cases in tables of structs, while the life tests also need a time manager and move the
 * clock by hand.
 */
#include "economy/item_manager.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core/game_manager.h"
#include "core/level.h"
#include "core/word_object.h"
#include "economy/remote.h"
#include "economy/remote_data.h"
#include "inventory_fixture.h"
#include "support/analytics_recorder.h"
#include "support/bare_panels.h"
#include "support/recording_audio.h"
#include "support/remote_values.h"

namespace mw {
namespace {

using Counts = std::vector<int>;

class ItemManagerTest : public InventoryFixture {};

// A running level whose selected word has that many letters still hidden.
void SelectWordWithHiddenLetters(int hidden) {
  // Eight letters, so hidden may run from 0 to 8. The loop fills the places from hidden to 7 with
  // the right letter: with 3, places 3 to 7 are solved and 0 to 2 stay open; with 0 the word is
  // complete.
  static constexpr char16_t kAnswer[] = u"ABCDEFGH";
  Engine* engine = Engine::Get();
  // The board is made only when there is none, so a second call in the same test adds a word and
  // moves the selection without a second GameManager.
  if (!GameManager::gm) engine->sceneRoot()->CreateChild("Board")->AddComponent<GameManager>();
  auto* wo = engine->sceneRoot()->CreateChild("word")->AddComponent<WordObject>();
  wo->data = WordData(1, {0, 0}, {}, kAnswer, u"a hint", WordData::Type::NormalWord);
  for (int i = hidden; i < 8; ++i) wo->data.current[static_cast<size_t>(i)] = kAnswer[i];
  WordObject::activeWord = wo;
}

// --- the items file

struct LoadCase {
  std::string name;
  // No value means that the file does not exist, which is a different case from a file with empty
  // text.
  std::optional<std::string> file;
  Counts want;  // gems, lives, keys, revealOne, revealOneKW, reveal50, reveal50KW, removeExtra
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct. It has to stay in the namespace of its type.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ItemsFileLoad : public InventoryFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ItemsFileLoad, ReadsInOrderAndKeepsWhatItCouldRead) {
  // The file goes in before the inventory is created, because the counts are read as it awakes,
  // with no frame in between.
  if (GetParam().file) store->files["items.txt"] = *GetParam().file;
  ItemManager* m = CreateInventory();
  EXPECT_EQ(TrueCounts(*m), GetParam().want);
  EXPECT_EQ(VisualCounts(*m), GetParam().want) << "the counters start at the loaded counts";
  EXPECT_EQ(ItemsFile(), GetParam().file.value_or("<none>")) << "loading never rewrites the items file";
}

// A count that is missing or unreadable takes its starting value, which is 10 for lives and 0 for
// the rest. In "5\n\n7\n" the empty second line therefore gives 10 lives, and the 7 still lands on
// keys because the line keeps its place. 99999999999 does not fit a 32-bit int and is treated the
// same way. A negative number reads normally and is not raised to zero.
INSTANTIATE_TEST_SUITE_P(
    Files, ItemsFileLoad,
    ::testing::Values(
        LoadCase{"Missing", std::nullopt, {0, 10, 0, 0, 0, 0, 0, 0}},
        LoadCase{"Empty", "", {0, 10, 0, 0, 0, 0, 0, 0}},
        LoadCase{"Full", "120\n3\n14\n1\n2\n3\n4\n5\n", {120, 3, 14, 1, 2, 3, 4, 5}},
        LoadCase{"ThreeLines", "25\n7\n3\n", {25, 7, 3, 0, 0, 0, 0, 0}},
        LoadCase{"NoFinalLineFeed", "25\n7\n3", {25, 7, 3, 0, 0, 0, 0, 0}},
        // A damaged line costs only its own count, which takes the starting value.
        LoadCase{"DamagedFourthLine", "5\n6\n7\nabc\n9\n9\n9\n9\n", {5, 6, 7, 0, 9, 9, 9, 9}},
        LoadCase{"DamagedFirstLine", "12x\n6\n7\n", {0, 6, 7, 0, 0, 0, 0, 0}},
        LoadCase{"EmptyLineCostsItsCount", "5\n\n7\n", {5, 10, 7, 0, 0, 0, 0, 0}},
        LoadCase{"Overflow", "5\n99999999999\n7\n", {5, 10, 7, 0, 0, 0, 0, 0}},
        LoadCase{"WindowsLineEnds", "12\r\n4\r\n2\r\n", {12, 4, 2, 0, 0, 0, 0, 0}},
        LoadCase{"NegativeKept", "-3\n1\n", {-3, 1, 0, 0, 0, 0, 0, 0}},
        LoadCase{"ExtraLinesIgnored", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& tpi) { return tpi.param.name; });

TEST_F(ItemManagerTest, DamagedItemsFileIsLoggedAndKeptBesideTheNewOne) {
  const std::string damaged = "40\n3\n2\n1\n0\nx7\n0\n15\n";
  store->files["items.txt"] = damaged;
  LogCapture log;
  ItemManager* m = CreateInventory();
  EXPECT_EQ(TrueCounts(*m), (Counts{40, 3, 2, 1, 0, 0, 0, 15}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 6")) << "the damage is logged with its line";
  EXPECT_EQ(StoredFile("items.txt.damaged"), damaged) << "a person can still see what was there";
  ItemManager::SetGems(41, true);
  EXPECT_EQ(ItemsFile(), "41\n3\n2\n1\n0\n0\n0\n15\n") << "the next save keeps every count that read";
  EXPECT_EQ(StoredFile("items.txt.damaged"), damaged);
}

// A file that merely stops early is not damage: the five absent counts take their starting values
// and no copy is made.
TEST_F(ItemManagerTest, SoundItemsFileLeavesNoDamagedCopy) {
  store->files["items.txt"] = "1\n2\n3\n";
  CreateInventory();
  EXPECT_EQ(StoredFile("items.txt.damaged"), "<none>");
}

// An inventory that was never changed leaves no file behind. The first change writes all eight
// lines, including the 10 starting lives that were not touched.
TEST_F(ItemManagerTest, FirstChangeCreatesTheEightLineFile) {
  CreateInventory();
  EXPECT_EQ(ItemsFile(), "<none>");
  ItemManager::SetGems(5, true);
  EXPECT_EQ(ItemsFile(), "5\n10\n0\n0\n0\n0\n0\n0\n");
}

// Each setter gets a different number, so two counts saved on each other's lines would show up.
// The mix of true and false for the visible flag shows that saving does not depend on it.
TEST_F(ItemManagerTest, EverySetterSavesItsCountAtItsLine) {
  CreateInventory();
  ItemManager::SetGems(1, true);
  ItemManager::SetLives(2, true);
  ItemManager::SetKeys(3, true);
  ItemManager::SetRevealOne(4, false);
  ItemManager::SetRevealOneKW(5, false);
  ItemManager::SetReveal50(6, true);
  ItemManager::SetReveal50KW(7, true);
  ItemManager::SetRemoveExtra(8, false);
  EXPECT_EQ(ItemsFile(), "1\n2\n3\n4\n5\n6\n7\n8\n");
  EXPECT_EQ(store->writeCount, 8) << "one write per change";

  // A new run of the game reads back what was saved.
  engine.reset();
  // The old engine is destroyed in a step of its own. A plain assignment would construct the new
  // engine while the old one was still alive. The store belongs to the fixture's side and keeps
  // its files across the change.
  engine = std::make_unique<Engine>();
  ItemManager* m = CreateInventory();
  EXPECT_EQ(TrueCounts(*m), (Counts{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The true count and the shown count are separate. With false the counter stays at 0 while 40 gems
// are owned; the next change with true takes it straight to 50, not just up by the last 10.
TEST_F(ItemManagerTest, UpdateVisibleDecidesWhetherTheCounterFollows) {
  ItemManager* m = CreateInventory();
  ItemManager::SetGems(40, false);
  EXPECT_EQ(m->gems, 40);
  EXPECT_EQ(m->gemsVisual, 0);
  ItemManager::SetGems(50, true);
  EXPECT_EQ(m->gemsVisual, 50);
}

TEST_F(ItemManagerTest, GemAndKeyChangesRaiseTheirEvents) {
  CreateInventory();
  int gemEvents = 0, keyEvents = 0;
  ItemManager::GemChangeEvent.AddListener("test", [&] { ++gemEvents; });
  ItemManager::KeyChangeEvent.AddListener("test", [&] { ++keyEvents; });
  ItemManager::SetGems(3, true);
  // The event is raised even though the visible count is not updated, so listeners follow the true
  // count.
  ItemManager::SetKeys(2, false);
  ItemManager::SetLives(4, true);
  ItemManager::SetRevealOne(1, true);
  EXPECT_EQ(gemEvents, 1);
  EXPECT_EQ(keyEvents, 1);
}

TEST_F(ItemManagerTest, SettersLogTheNewCount) {
  CreateInventory();
  ItemManager::SetGems(17, true);
  ItemManager::SetReveal50KW(2, true);
  EXPECT_TRUE(logs.Contains(LogLevel::Info, "Gem Count: 17"));
  EXPECT_TRUE(logs.Contains(LogLevel::Info, "Reveal50KW Count: 2"));
}

struct KeysCase {
  std::string name;
  int before, after;
  std::string log;
  // Expected only when the new count is higher than the old one and also reaches the level's price
  // of 4.
  bool banner;  // the level-unlock notification test ran and found the level affordable
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class SetKeysLog : public InventoryFixture, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(SetKeysLog, LogsTheChangeAndTestsUnlockOnlyWhenKeysGrow) {
  // One locked free level for 4 keys: crossing 4 keys shows the banner.
  auto level = std::make_shared<LevelData>();
  level->name = "Harbour";
  level->unlockPrice = 4;
  // The level is registered both in the list of free levels and in the map by normalized name, so
  // that the unlock test can find it.
  LevelLoader::freeLevels.levels = {level};
  LevelLoader::levels[level->normalizedName()] = level;
  MessageManager* mm = MakeBareMessages(engine->sceneRoot());
  auto banners = [mm] { return static_cast<int>(mm->notifications.size()); };

  CreateInventory();
  ItemManager::SetKeys(GetParam().before, true);
  // Reaching the first count can already show a banner: in the Same and Shrink cases the keys go
  // from 0 to 5, past the price of 4. Banners and log are emptied so that only the second change
  // is judged.
  mm->notifications.clear();
  logs.Clear();
  ItemManager::SetKeys(GetParam().after, true);
  EXPECT_TRUE(logs.Contains(LogLevel::Info, GetParam().log)) << "log: " << GetParam().log;
  EXPECT_EQ(banners(), GetParam().banner ? 1 : 0);
  EXPECT_FALSE(logs.Contains("Key Count")) << "the keys log replaces the count log";
  EXPECT_EQ(ItemManager::KeysCount(), GetParam().after);
}

// Only real growth takes the ADD branch, so an unchanged count logs a removal of 0. The logged
// number is the size of the change, 5 - 2 = 3 when growing and 5 - 1 = 4 when shrinking, and never
// carries a sign.
INSTANTIATE_TEST_SUITE_P(Keys, SetKeysLog,
                         ::testing::Values(KeysCase{"Grow", 2, 5, "ADD KEYS: 3 - TOT: 5", true},
                                           KeysCase{"Same", 5, 5, "REMOVE KEYS: 0 - TOT: 5", false},
                                           KeysCase{"Shrink", 5, 1, "REMOVE KEYS: 4 - TOT: 1", false},
                                           KeysCase{"GrowBelowPrice", 1, 3, "ADD KEYS: 2 - TOT: 3", false}),
                         [](const auto& tpi) { return tpi.param.name; });

// The file changes behind the inventory's back. The 10 gems in memory stay until focus returns,
// and then the file wins, for the true counts and the shown ones alike.
TEST_F(ItemManagerTest, FocusRegainReloadsTheFile) {
  ItemManager* m = CreateInventory();
  ItemManager::SetGems(10, true);
  store->files["items.txt"] = "99\n4\n2\n";
  engine->SetFocus(false);
  EXPECT_EQ(m->gems, 10) << "nothing happens on focus loss";
  engine->SetFocus(true);
  EXPECT_EQ(TrueCounts(*m), (Counts{99, 4, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m->gemsVisual, 99);
}

TEST_F(ItemManagerTest, DeveloperResetRestoresTheStartingCounts) {
  ItemManager* m = CreateInventory();
  ItemManager::SetGems(10, true);
  ItemManager::SetRemoveExtra(3, true);
  // The file has to go first: Deserialize then finds nothing to read and falls back to the
  // starting counts instead of keeping the ones in memory.
  store->Remove(ItemManager::ItemFilePath());
  ItemManager::Deserialize();
  EXPECT_EQ(TrueCounts(*m), (Counts{0, 10, 0, 0, 0, 0, 0, 0}));
}

// --- one inventory per process

TEST_F(ItemManagerTest, SecondInventoryDestroysItselfAndEmptiesTheRegistries) {
  ItemManager* first = CreateInventory();
  Label* label = CreateLabel("gems");
  ItemManager::AddLabel(label, label->node(), ItemType::Gems, false);
  ASSERT_EQ(ItemManager::GemLabels.size(), 1u);

  ItemManager* second = CreateInventory();
  // The copy's node is gone after the next frame, so the raw pointer must not be used then. The
  // reference turns false instead. The labels, in contrast, are dropped at once, before any frame
  // has run.
  NodeRef secondNode = second->node()->ref();
  EXPECT_EQ(ItemManager::im, first);
  EXPECT_TRUE(ItemManager::GemLabels.empty()) << "a new scene's inventory drops the old scene's counters";
  Frame();
  EXPECT_FALSE(secondNode) << "the copy removed its own object";
  EXPECT_EQ(ItemManager::im, first);
}

TEST_F(ItemManagerTest, SurvivesSceneChanges) {
  engine->RegisterScene("Menu", [](Node& root) { root.CreateChild("Inventory")->AddComponent<ItemManager>(); });
  engine->RegisterScene("GameWorld", [](Node& root) {
    // The level scene brings its own copy; it must give way to the first one.
    root.CreateChild("Inventory")->AddComponent<ItemManager>();
  });
  engine->LoadScene("Menu");
  Frame();
  Frame();
  ItemManager* m = ItemManager::im;
  ASSERT_NE(m, nullptr);
  ItemManager::SetGems(12, true);
  // The scene made the inventory under its own root, so it has moved itself to the persistent one.
  // That is why loading the next scene does not take it and its 12 gems away.
  EXPECT_EQ(m->node()->parent(), engine->persistentRoot());

  engine->LoadScene("GameWorld");
  Frame();
  Frame();
  EXPECT_EQ(ItemManager::im, m);
  EXPECT_EQ(ItemManager::GemCount(), 12);
}

// With no instance the static calls still return: a setter logs an error and writes no file, a
// count reads as 0 and a purchase reports Error.
TEST_F(ItemManagerTest, WithoutInventoryOperationsAreLoggedAndSkipped) {
  ItemManager::SetGems(5, true);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "no inventory"));
  EXPECT_EQ(ItemManager::GemCount(), 0);
  EXPECT_EQ(ItemManager::BuyWithGems(1), BuyResult::Error);
  EXPECT_EQ(ItemsFile(), "<none>");
}

TEST_F(ItemManagerTest, LivesMaxComesFromTheRemoteSettingWhenItHasOne) {
  EXPECT_EQ(ItemManager::livesMax(), ItemManager::kDefaultLivesMax);
  DeliverRemoteValues(nlohmann::json::object());
  CreateInventory();  // its remote record listens to the service from now on
  EXPECT_EQ(ItemManager::livesMax(), ItemManager::kDefaultLivesMax) << "no remote value yet";
  DeliverRemoteValues({{"max_lives", 8}});
  EXPECT_EQ(ItemManager::livesMax(), 8);
  // Zero is delivered after 8, which shows that it brings back the default and does not simply
  // leave the last good value standing.
  DeliverRemoteValues({{"max_lives", 0}});
  EXPECT_EQ(ItemManager::livesMax(), ItemManager::kDefaultLivesMax) << "no lives at all would lock the player out";
}

// --- purchases

struct BuyCase {
  std::string name;
  int gems, price;
  BuyResult want;
  int gemsAfter;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class BuyWithGems : public InventoryFixture, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyWithGems, PaysOnlyWhenThereAreEnoughGems) {
  CreateInventory();
  ItemManager::SetGems(GetParam().gems, true);
  // Counted after the gems are set, so that the write made by the setup is not taken for one made
  // by the purchase.
  const int writes = store->writeCount;
  EXPECT_EQ(ItemManager::BuyWithGems(GetParam().price), GetParam().want);
  EXPECT_EQ(ItemManager::GemCount(), GetParam().gemsAfter);
  EXPECT_EQ(ItemsFile().substr(0, ItemsFile().find('\n')), std::to_string(GetParam().gemsAfter));
  if (GetParam().want != BuyResult::Completed) {
    EXPECT_EQ(store->writeCount, writes) << "a refusal saves nothing";
  }
}

// A price equal to the gems owned is affordable: 12 - 12 leaves 0. One gem less is refused and the
// 11 gems stay.
INSTANTIATE_TEST_SUITE_P(Prices, BuyWithGems,
                         ::testing::Values(BuyCase{"Plenty", 30, 12, BuyResult::Completed, 18},
                                           BuyCase{"Exact", 12, 12, BuyResult::Completed, 0},
                                           BuyCase{"OneShort", 11, 12, BuyResult::NotEnoughGems, 11},
                                           BuyCase{"NoneAtAll", 0, 1, BuyResult::NotEnoughGems, 0}),
                         [](const auto& tpi) { return tpi.param.name; });

struct UnlockCase {
  std::string name;
  UnlockType type;
  int price;
  bool progressFile;
  BuyResult want;
  // Holds only two numbers, unlike the eight-count vectors used for the whole inventory.
  Counts after;  // gems, keys
  bool softBuy;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class UnlockLevel : public InventoryFixture, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockLevel, ChecksAndPays) {
  CreateInventory();
  ItemManager::SetGems(20, true);
  ItemManager::SetKeys(6, true);
  // Only progress of 1 counts as solved, so the level at 0.5 is left out and the unlock by levels
  // has 2 to work with.
  LevelLoader::levelProgress = {{"a_progress", 1.f}, {"b_progress", 1.f}, {"c_progress", 0.5f}};  // 2 solved
  AnalyticsRecorder analytics;
  LevelData level;
  level.name = "Night Train";
  level.unlockType = GetParam().type;
  level.unlockPrice = GetParam().price;
  // A stored progress file is what marks a level as owned. It is checked before the price, so
  // nothing is paid for it a second time.
  if (GetParam().progressFile) store->files[CleanPath(LevelLoader::GetProgressPath(level.name))] = "0#0#0#1\n";

  EXPECT_EQ(ItemManager::UnlockLevel(level), GetParam().want);
  EXPECT_EQ((Counts{ItemManager::GemCount(), ItemManager::KeysCount()}), GetParam().after);
  std::vector<std::string> wantSoft;
  if (GetParam().softBuy) wantSoft.push_back("level_unlock/" + level.normalizedName() + "/" + std::to_string(GetParam().price));
  EXPECT_EQ(analytics.SoftBuys(), wantSoft);
}

// The inventory starts with 20 gems and 6 keys. Paying 15 gems leaves 5 and is the one case
// reported as a soft purchase; paying 6 keys leaves 0 and reports nothing. Unlocking by solved
// levels takes nothing away. The cast to 9 makes a value outside the handled types, which ends in
// Error with both counts unchanged.
INSTANTIATE_TEST_SUITE_P(
    Unlocks, UnlockLevel,
    ::testing::Values(
        UnlockCase{"OwnedEvenIfAffordable", UnlockType::Keys, 2, true, BuyResult::AlreadyOwned, {20, 6}, false},
        UnlockCase{"OwnedByGems", UnlockType::Gems, 2, true, BuyResult::AlreadyOwned, {20, 6}, false},
        UnlockCase{"Keys", UnlockType::Keys, 6, false, BuyResult::Completed, {20, 0}, false},
        UnlockCase{"KeysShort", UnlockType::Keys, 7, false, BuyResult::NotEnoughKeys, {20, 6}, false},
        UnlockCase{"Gems", UnlockType::Gems, 15, false, BuyResult::Completed, {5, 6}, true},
        UnlockCase{"GemsShort", UnlockType::Gems, 21, false, BuyResult::NotEnoughGems, {20, 6}, false},
        UnlockCase{"LevelsEnough", UnlockType::Levels, 2, false, BuyResult::Completed, {20, 6}, false},
        UnlockCase{"LevelsShort", UnlockType::Levels, 3, false, BuyResult::NotEnoughLevels, {20, 6}, false},
        UnlockCase{"UnknownType", static_cast<UnlockType>(9), 1, false, BuyResult::Error, {20, 6}, false}),
    [](const auto& tpi) { return tpi.param.name; });

// --- using boosters

struct UseCase {
  std::string name;
  ItemType item;
  int count;                   // of the item before
  bool storeOpen;
  // No value and 0 are different situations: without a selection there is no word to help, while 0
  // is a selected word that is already complete.
  std::optional<int> unsolved;  // letters left in the selected word; none = no selection
  bool skipBuyTest;
  bool calledBack;
  int countAfter;
  std::vector<std::string> shop;  // shop openings
  std::vector<std::string> sounds;
};
void PrintTo(const UseCase& c, std::ostream* os) { *os << c.name; }

class UseItem : public InventoryFixture, public ::testing::WithParamInterface<UseCase> {
 protected:
  RecordingAudio audio;
};

TEST_P(UseItem, SpendsOneOrSendsToTheShop) {
  const UseCase& c = GetParam();
  CreateInventory();
  ItemManager::SetCount(c.item, c.count, true);
  std::vector<std::string> sounds;
  Store* shop = MakeBareShop(engine->sceneRoot(), c.storeOpen);
  if (c.unsolved) SelectWordWithHiddenLetters(*c.unsolved);
  // Recording starts only after the count, the shop and the word are set up, so the list holds
  // just the sounds that UseItem itself causes.
  audio.onPlay = [&](const std::string& clip) { sounds.push_back(clip); };
  engine->audio = &audio;
  bool called = false;

  ItemManager::UseItem(c.item, [&] { called = true; }, c.skipBuyTest);

  EXPECT_EQ(called, c.calledBack);
  EXPECT_EQ(ItemManager::CountOf(c.item), c.countAfter);
  // OpenedAt gives one string, empty when the shop was not opened. It is turned into a list of
  // none or one to match the shape of the table.
  EXPECT_EQ(OpenedAt(*shop).empty() ? std::vector<std::string>{} : std::vector<std::string>{OpenedAt(*shop)}, c.shop);
  EXPECT_EQ(sounds, c.sounds);
}

const std::vector<std::string> kClick = {"button_click"};
const std::vector<std::string> kNone = {};

// Spending takes one booster and runs the callback without a click; a refused booster clicks and
// keeps its count. While the shop is open, a use goes to the booster's section even with 2 in
// stock. Skipping the buy test lifts the shop and selection conditions, so the last booster goes
// from 1 to 0, but a complete word is still refused. Gems are not a booster and are turned away in
// silence.
INSTANTIATE_TEST_SUITE_P(
    Boosters, UseItem,
    ::testing::Values(
        UseCase{"Spends", ItemType::RevealOne, 2, false, 4, false, true, 1, kNone, kNone},
        UseCase{"EachBooster", ItemType::RemoveExtra, 1, false, 3, false, true, 0, kNone, kNone},
        UseCase{"KeyWordBooster", ItemType::Reveal50KW, 3, false, 3, false, true, 2, kNone, kNone},
        UseCase{"NoneLeftOpensShop", ItemType::RevealOne, 0, false, 4, false, false, 0, {"RevealOne+anim"}, kClick},
        UseCase{"ShopOpenGoesToSection", ItemType::Reveal50, 2, true, 4, false, false, 2, {"Reveal50+anim"}, kClick},
        UseCase{"NoWordSelected", ItemType::RevealOne, 2, false, std::nullopt, false, false, 2, kNone, kClick},
        UseCase{"WordAlreadyComplete", ItemType::RevealOne, 2, false, 0, false, false, 2, kNone, kClick},
        UseCase{"SkipBuyTestIgnoresShopAndSelection", ItemType::RevealOneKW, 1, true, std::nullopt, true, true, 0,
                kNone, kNone},
        UseCase{"SkipBuyTestStillRefusesACompleteWord", ItemType::RevealOne, 1, false, 0, true, false, 1, kNone,
                kClick},
        UseCase{"NotABooster", ItemType::Gems, 5, false, 4, false, false, 5, kNone, kNone}),
    [](const auto& tpi) { return tpi.param.name; });

// No shop is made here, so the empty booster count leads to a shop that does not exist. The
// attempt ends in a warning and the callback stays unused.
TEST_F(ItemManagerTest, UseItemWithNoBoosterAndNoShopYetIsLogged) {
  CreateInventory();
  SelectWordWithHiddenLetters(3);
  bool called = false;
  ItemManager::UseItem(ItemType::Reveal50, [&] { called = true; }, false);
  EXPECT_FALSE(called);
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "no shop to open at Reveal50"));
}

// --- buying lives

class PurchaceLivesTest : public InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    CreateInventory();
    StoreValues& values = Remote::data().storeValues;
    // The two lists are read by the same offer index: offer 0 is 3 lives for 10 gems and offer 1
    // is 5 lives for 25.
    values.lifeAmounts = {3, 5};
    values.lifePrices = {10, 25};
    messages = MakeBareMessages(engine->sceneRoot());
    shop = MakeBareShop(engine->sceneRoot());
  }
  // The dialog shown, if any.
  std::vector<std::string> Dialogs() const {
    if (messages->titleTxt->text().empty()) return {};
    return {DialogLine(*messages)};
  }
  AnalyticsRecorder analytics;
  MessageManager* messages = nullptr;
  Store* shop = nullptr;
};

TEST_F(PurchaceLivesTest, PaysAndReportsTheLivesWithoutAddingThem) {
  ItemManager::SetGems(30, true);
  ItemManager::SetLives(1, true);
  // Starts at -1 so that the tests can tell a value written by the call from one left alone. A
  // failed purchase has to write 0.
  int lives = -1;
  EXPECT_TRUE(ItemManager::PurchaceLives(1, lives));
  EXPECT_EQ(lives, 5);
  EXPECT_EQ(ItemManager::GemCount(), 5);
  EXPECT_EQ(ItemManager::LivesCount(), 1) << "the shop adds the lives";
  EXPECT_EQ(analytics.SoftBuys(), std::vector<std::string>{"lives/lives_1/25"});
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(PurchaceLivesTest, TooFewGemsShowsTheDialogWhichOpensTheShop) {
  // One gem short of the 25 that offer 1 costs.
  ItemManager::SetGems(24, true);
  int lives = -1;
  EXPECT_FALSE(ItemManager::PurchaceLives(1, lives));
  EXPECT_EQ(lives, 0);
  EXPECT_EQ(ItemManager::GemCount(), 24);
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"Not Enough Gems|Buy more gems!|Okay!"});
  EXPECT_TRUE(analytics.SoftBuys().empty());
  // Stops the test here if the button has no handler, since the next line calls it.
  ASSERT_TRUE(messages->apply0->onClick);
  messages->apply0->onClick();
  EXPECT_EQ(OpenedAt(*shop), "Gems+anim");
}

TEST_F(PurchaceLivesTest, UnknownOfferFailsQuietly) {
  ItemManager::SetGems(100, true);
  // With two offers the valid indexes are 0 and 1, so 2 is the first one past the end and -1 lies
  // before the start.
  for (int offer : {-1, 2, 7}) {
    int lives = -1;
    EXPECT_FALSE(ItemManager::PurchaceLives(offer, lives)) << offer;
    EXPECT_EQ(lives, 0);
  }
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_EQ(ItemManager::GemCount(), 100);
}

TEST_F(PurchaceLivesTest, WithoutShopValuesNothingIsSold) {
  Remote::data().storeValues.lifeAmounts.clear();
  Remote::data().storeValues.lifePrices.clear();
  ItemManager::SetGems(100, true);
  int lives = -1;
  EXPECT_FALSE(ItemManager::PurchaceLives(0, lives));
  EXPECT_EQ(lives, 0);
  EXPECT_EQ(ItemManager::GemCount(), 100);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "no life offer 0"));
}

// --- rewards without animation

TEST_F(ItemManagerTest, GetContentsWithoutAnimationCreditsEverythingButKeys) {
  ItemManager* m = CreateInventory();
  ItemManager::SetGems(5, true);
  // Gems are added to what is there, 5 + 30 = 35. The fifth argument, 4, appears nowhere in the
  // result: those are the keys, which this path leaves out.
  ItemManager::GetContents(Items(30, 1, 2, 3, 4, 5), false, nullptr, nullptr);
  EXPECT_EQ(TrueCounts(*m), (Counts{35, 10, 0, 1, 2, 3, 0, 5}));
  EXPECT_EQ(VisualCounts(*m), TrueCounts(*m));
  EXPECT_EQ(ItemsFile(), "35\n10\n0\n1\n2\n3\n0\n5\n");
}

// --- lives coming back

class LifeRegainTest : public InventoryFixture {
 protected:
  static constexpr int kInterval = 60;
  static constexpr int kMax = ItemManager::kDefaultLivesMax;
  static std::string Counter(int lives) { return std::to_string(lives) + "/" + std::to_string(kMax); }
  void SetUp() override {
    InventoryFixture::SetUp();
    CreateTimeManager(kInterval);
  }
  std::shared_ptr<TimedEvent> Event() const { return TimeManager::timedEvents.Find(TimeManager::kLifeRegain); }
  // As the word entry does after a wrong answer.
  static void LoseLife() {
    // The life is taken off first, because a full count is not timed and starting the timer before
    // the loss would find nothing to regain.
    ItemManager::SetLives(ItemManager::LivesCount() - 1, true);
    ItemManager::StartLifeRegain();
  }
};

// A new player's lives, at the authored maximum or above a lower remote one.
struct StartMaxCase {
  std::string name;
  std::optional<int32_t> remoteMax;
};
void PrintTo(const StartMaxCase& c, std::ostream* os) { *os << c.name; }

class FullLivesAtStart : public LifeRegainTest, public ::testing::WithParamInterface<StartMaxCase> {};

TEST_P(FullLivesAtStart, DoNotCount) {
  if (const std::optional<int32_t> remoteMax = GetParam().remoteMax) DeliverRemoteValues({{"max_lives", *remoteMax}});
  ItemManager* m = CreateInventory();
  // Guards the premise of the test: if the starting lives ever fell below the maximum, a running
  // timer would be correct and the checks below would mean nothing.
  ASSERT_GE(ItemManager::kStartLives, ItemManager::livesMax());
  Frame();
  ASSERT_TRUE(Event());
  // The timer is set up but idle, and it has no start date that a later return to the game could
  // count lives from.
  EXPECT_TRUE(Event()->isConfigured);
  EXPECT_FALSE(Event()->IsCounting());
  EXPECT_FALSE(Event()->startDate);
  Run(kInterval * 2);
  EXPECT_EQ(m->lives, ItemManager::kStartLives);
}

INSTANTIATE_TEST_SUITE_P(NewPlayer, FullLivesAtStart,
                         ::testing::Values(StartMaxCase{"AtTheAuthoredMaximum", std::nullopt},
                                           StartMaxCase{"AboveARemoteMaximum", 5}),
                         [](const auto& tpi) { return tpi.param.name; });

TEST_F(LifeRegainTest, ALostLifeComesBackAfterOneInterval) {
  store->files["items.txt"] = ItemsWithLives(kMax);
  ItemManager* m = CreateInventory();
  Frame();
  LoseLife();
  EXPECT_EQ(m->lives, kMax - 1);
  EXPECT_TRUE(Event()->IsCounting());

  Label* counter = CreateLabel("lives");
  ItemManager::AddLabel(counter, counter->node(), ItemType::Life, true);
  // Half a second past 30 s avoids checking right on a step. The 31 s further down bring the total
  // to 61.5, just past the 60 s interval.
  Run(30.5);
  EXPECT_EQ(m->lives, kMax - 1);
  // One-second steps that wait for the next frame may fall a little behind.
  EXPECT_NEAR(ItemManager::lifeRegainTimer, 30, 1);
  // Built from the timer's present value, so a step of drift does not break the comparison. The
  // fixed "00:" is enough because the value lies between 29 and 31.
  EXPECT_EQ(counter->text(), "<color=green>00:" + std::to_string(ItemManager::lifeRegainTimer) + "</color> - " +
                                 Counter(kMax - 1) + "<sprite name=hearth>");

  Run(31);
  EXPECT_EQ(m->lives, kMax);
  EXPECT_THAT(ItemsFile(), ::testing::StartsWith(ItemsWithLives(kMax)));
  EXPECT_EQ(counter->text(), Counter(kMax) + "<sprite name=hearth>") << "at the maximum the counter shows no timer";
  EXPECT_FALSE(Event()->IsCounting()) << "a full count stops the timer";
  EXPECT_FALSE(Event()->startDate) << "and forgets its start";

  // The next lost life waits a full interval again.
  LoseLife();
  Run(kInterval - 1);
  EXPECT_EQ(m->lives, kMax - 1);
  Run(2.5);
  EXPECT_EQ(m->lives, kMax);
}

TEST_F(LifeRegainTest, TimerCompletingAtFullLivesAddsNothingAndStops) {
  store->files["items.txt"] = ItemsWithLives(kMax);
  ItemManager* m = CreateInventory();
  Frame();
  LoseLife();
  Run(20);
  ItemManager::SetLives(kMax, true);  // refilled in the shop meanwhile
  // With the 20 s before, this passes the 60 s mark. Refilling the lives does not cancel the
  // cycle; it runs to its end, logs the life, adds none at the maximum and then stops.
  Run(kInterval);
  EXPECT_EQ(m->lives, kMax);
  EXPECT_TRUE(logs.Contains(LogLevel::Info, "+1 Life"));
  EXPECT_FALSE(Event()->IsCounting());
  EXPECT_FALSE(Event()->startDate);
}

TEST_F(LifeRegainTest, LivesComeBackWhileInTheBackgroundUpToTheMaximum) {
  store->files["items.txt"] = ItemsWithLives(kMax - 2);
  ItemManager* m = CreateInventory();
  Frame();
  LoseLife();  // 3 short of the maximum
  Run(10);
  engine->SetFocus(false);
  // Together with the 10 s before, 135 s have passed: two full intervals of 60 and 15 s of the
  // next. Three lives short becomes one short, with 45 s left to wait.
  Pass(2 * kInterval + 5);  // two lives earned, 45 s into the third
  engine->SetFocus(true);
  EXPECT_EQ(m->lives, kMax - 1);
  EXPECT_EQ(m->livesVisual, kMax - 1);
  EXPECT_TRUE(Event()->IsCounting());
  EXPECT_EQ(ItemManager::lifeRegainTimer, kInterval - 15) << "the current cycle goes on where it was";
  Run(kInterval - 15 - 1);
  EXPECT_EQ(m->lives, kMax - 1);
  Run(2);
  EXPECT_EQ(m->lives, kMax);

  // A long absence never passes the maximum.
  LoseLife();
  LoseLife();
  engine->SetFocus(false);
  // Ten intervals would earn ten lives, but only the two lost ones are missing.
  Pass(10 * kInterval);
  engine->SetFocus(true);
  EXPECT_EQ(m->lives, kMax);
}

TEST_F(LifeRegainTest, LivesEarnedWhileTheGameWasClosedArriveAtStart) {
  store->files["items.txt"] = "0\n4\n0\n";
  CreateInventory();
  Frame();
  LoseLife();  // 3 lives
  Run(1);
  engine->SetFocus(false);  // the time manager saves the start on the way out
  engine.reset();

  Pass(2 * kInterval + 10);
  engine = std::make_unique<Engine>();
  // The inventory may come first in the scene: it starts the timer once everything is awake.
  ItemManager* m = CreateInventory();
  CreateTimeManager(kInterval);
  // Creating both objects adds no lives yet: 3 is what the file holds. The catch-up happens in the
  // next frame, where 131 s since the start give two full intervals and so 5 lives.
  EXPECT_EQ(m->lives, 3);
  Frame();
  EXPECT_EQ(m->lives, 5);
}

}  // namespace
}  // namespace mw
