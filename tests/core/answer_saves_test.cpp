// A crash at any instant of a save after an answer leaves files that agree with each other:
// the word, its reward and the solved-word count are all there after the restart, or none.
#include "core/answer_saves.h"

#include <map>
#include <string>

#include "board_fixture.h"
#include "economy/prefs.h"

namespace mw {
namespace {

class AnswerSavesTest : public BoardFixture {
 protected:
  std::shared_ptr<LevelData> Level() {
    auto level = MakeLevel("Crash Test", {{1, T::StartWord, {0, 0}, {2, 3, 4, 5}, u"Cat"},
                                          {2, T::NormalWord, {0, 3}, {1}, u"Dog"},
                                          {3, T::KeyWord, {3, 0}, {1}, u"Bone"},
                                          {4, T::PhantomWord, {3, 3}, {1}, u"Big Cat"},
                                          {5, T::NormalWord, {-3, 0}, {1}, u"Rat"}},
                           2, 5);
    level->bonusRewards = Items(30, 1, 0, 0, 0, 0);
    LevelLoader::levels[LevelData::NormalizeName(level->name)] = level;
    return level;
  }
  // An answer as the keyboard gives it: the word is solved, then the level is saved.
  static void Answer(int32_t id) {
    GameManager::SetSolved(id, true);
    GameManager::SerializeProgress();
  }
  // The program is gone and starts again on the same folder, back into the same level.
  void Restart(const std::shared_ptr<LevelData>& level, bool intoLevel) {
    ItemManager::Deserialize();
    Prefs::Deserialize();
    LevelLoader::LoadLevels(LevelHolder{}, LevelHolder{});
    if (intoLevel) Play(level);
  }
};

struct CrashCase {
  const char* name;
  int32_t word;
  int keys, gems;  // what the answer pays
  bool intoLevel;  // the restart goes back into the level (else to the menu's catalogue)
};
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class CrashAfterEveryWrite : public AnswerSavesTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashAfterEveryWrite, LeavesTheWordItsRewardAndItsCountTogether) {
  const CrashCase& c = GetParam();
  auto level = Level();
  Play(level);
  Answer(5);
  Run(3);
  const std::map<std::string, std::string> before = store->files;
  const int keysBefore = inventory->keys, gemsBefore = inventory->gems;
  const int countBefore = LevelLoader::solvedWords();
  ASSERT_EQ(countBefore, 1);

  store->keepJournal = true;
  Answer(c.word);
  const auto journal = store->journal;
  store->keepJournal = false;
  ASSERT_GE(journal.size(), 2u) << "the progress and what follows from it";
  EXPECT_NE(journal.front().first.find("progress/"), std::string::npos) << "the word is saved first";

  for (size_t k = 0; k <= journal.size(); ++k) {
    SCOPED_TRACE("crash after write " + std::to_string(k) + " of " + std::to_string(journal.size()));
    store->files = before;
    for (size_t i = 0; i < k; ++i) store->files[journal[i].first] = journal[i].second;
    Restart(level, c.intoLevel);
    if (!c.intoLevel) Play(level);  // the player opens the level later: still nothing twice
    const bool solved = Word(c.word)->data.state == WordState::Solved;
    EXPECT_EQ(solved, k >= 1);
    EXPECT_EQ(inventory->keys, keysBefore + (solved ? c.keys : 0));
    EXPECT_EQ(inventory->gems, gemsBefore + (solved ? c.gems : 0));
    EXPECT_EQ(LevelLoader::solvedWords(), countBefore + (solved ? 1 : 0));
    // And once more: a second restart pays nothing again.
    Restart(level, true);
    EXPECT_EQ(inventory->keys, keysBefore + (solved ? c.keys : 0));
    EXPECT_EQ(LevelLoader::solvedWords(), countBefore + (solved ? 1 : 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CrashAfterEveryWrite,
    ::testing::Values(CrashCase{"KeyWordBackIntoTheLevel", 3, 2, 0, true},
                      CrashCase{"KeyWordToTheMenu", 3, 2, 0, false},
                      CrashCase{"PhantomWordBackIntoTheLevel", 4, 0, 3, true},
                      CrashCase{"NormalWordToTheMenu", 2, 0, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The completing answer stores the completion keys and the bonus with it: a game ended a moment
// later (before the panel pays anything on screen) keeps them, and they are never paid twice.
TEST_F(AnswerSavesTest, CompletionRewardsSurviveAnEndRightAfterTheLastAnswer) {
  auto level = Level();
  Play(level);
  Answer(2);
  Answer(4);
  Answer(5);
  Answer(3);  // the last one: the level is complete
  EXPECT_EQ(inventory->keys, 2 + 5);
  EXPECT_EQ(inventory->gems, 3 + 30);
  EXPECT_EQ(inventory->revealOne, 1);
  // Ended at once; started again.
  Restart(level, false);
  EXPECT_EQ(inventory->keys, 7);
  EXPECT_EQ(inventory->gems, 33);
  Play(level);
  Run(10);
  EXPECT_EQ(inventory->keys, 7);
  EXPECT_EQ(inventory->gems, 33);
  EXPECT_EQ(LevelLoader::solvedWords(), 4);
}

// Files of a level played before these records existed: what they hold was paid then.
TEST_F(AnswerSavesTest, ProgressFromBeforeTheLedgerPaysNothingAgain) {
  auto level = Level();
  WriteProgress("Crash Test", "0.5#0#0#500\n1#2#CAT\n2#2#DOG\n3#2#BONE\n4#1#___ ___\n5#2#RAT\n");
  store->files["items.txt"] = "0\n10\n2\n0\n0\n0\n0\n0\n";
  store->files["prefs.csv"] = "solved_words,int,3\n";
  Restart(level, true);
  EXPECT_EQ(inventory->keys, 2);
  EXPECT_EQ(LevelLoader::solvedWords(), 3);
  Answer(4);
  EXPECT_EQ(inventory->gems, 3 + 30) << "the phantom word's gems and the completion bonus";
  EXPECT_EQ(inventory->keys, 2 + 5);
  EXPECT_EQ(LevelLoader::solvedWords(), 4);
}

// The items file refuses the key word's reward: the keys and the record of what was paid stay
// as they were (nothing is recorded as paid that is not), and the next save pays it once.
TEST_F(AnswerSavesTest, ARewardTheItemsFileRefusedIsPaidAtTheNextSave) {
  auto level = Level();
  Play(level);
  Answer(4);  // the phantom word's gems: the ledger holds a word already
  ASSERT_EQ(inventory->gems, 3);
  const ItemManager::RewardLedger paidBefore = *ItemManager::Ledger();
  store->failPaths.insert("items.txt");
  Answer(3);
  EXPECT_EQ(inventory->keys, 0);
  EXPECT_EQ(*ItemManager::Ledger(), paidBefore);
  store->failPaths.clear();
  Answer(2);
  EXPECT_EQ(inventory->keys, 2);
  EXPECT_EQ(inventory->gems, 3);
  Restart(level, true);
  EXPECT_EQ(inventory->keys, 2);
  EXPECT_EQ(inventory->gems, 3);
}

// The same refusal at the first reward of another level: that level's whole record comes back.
TEST_F(AnswerSavesTest, ARefusedFirstRewardKeepsTheOtherLevelsRecord) {
  auto level = Level();
  Play(level);
  const ItemManager::RewardLedger other{"another_level", {7, 9}, true};
  ASSERT_TRUE(ItemManager::TrackRewards(other));
  store->failPaths.insert("items.txt");
  EXPECT_FALSE(ItemManager::CreditRewards({"crash_test", {3}, false}, Items(0, 0, 0, 0, 2, 0)));
  EXPECT_EQ(*ItemManager::Ledger(), other);
  EXPECT_EQ(inventory->keys, 0);
}

TEST(AnswerSavesText, CountedLevelReadsBack) {
  EXPECT_EQ(AnswerSaves::CountedText({"ocean_breeze", 4}), "ocean_breeze#4");
  auto c = AnswerSaves::ParseCounted("ocean_breeze#4");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->level, "ocean_breeze");
  EXPECT_EQ(c->count, 4);
  EXPECT_FALSE(AnswerSaves::ParseCounted("ocean_breeze"));
  EXPECT_FALSE(AnswerSaves::ParseCounted("#4"));
  EXPECT_FALSE(AnswerSaves::ParseCounted("a#-1"));
}

}  // namespace
}  // namespace mw
