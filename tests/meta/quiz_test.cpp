// The daily quiz: puzzle choice, the day's flow from the first puzzle to the wheel, the
// stored word across a restart, the day change, and the authors' puzzle rules.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "economy/player_stats.h"
#include "economy/remote.h"
#include "meta/quiz_draw.h"
#include "quiz_fixture.h"
#include "support/bare_panels.h"

namespace mw {
namespace {

using Data = QuizManager::Data;

// --- text form and the authors' rules

TEST(QuizDataTest, ListTextFormRoundTrips) {
  // "#" parts an answer from its associations and "|" parts one puzzle from the next, with no
  // escaping seen in the text. That is why CheckPuzzles turns down either sign inside a puzzle.
  const std::vector<Data> list = {{"Ice cream", {"Cone", "Scoop", "Cold", "Vanilla"}}, {"Owl", {"Hoot", "Night"}}};
  const std::string text = Data::ToData(list);
  EXPECT_EQ(text, "Ice cream#Cone#Scoop#Cold#Vanilla|Owl#Hoot#Night");
  EXPECT_EQ(Data::DeserializeArray(text), list);
  EXPECT_TRUE(Data::DeserializeArray("").empty());
}

class QuizContentTest : public FreshProcessTest {};

TEST_F(QuizContentTest, CheckFindsEachBrokenRule) {
  // A row holds one puzzle and a fragment that its first reported problem must contain. The rows
  // are built so that the wanted problem comes first in the list.
  struct Case {
    Data puzzle;
    std::string problem;  // "" = no problem
  };
  // Each bad row breaks one rule and keeps the others. "Hoot" and "hoot" count as one, which
  // leaves 3 different associations out of 4. The "OWL" row has five entries, so four good ones
  // remain without it and the count rule stays quiet.
  const std::vector<Case> cases = {
      {{"Ice cream", {"Cone", "Scoop", "Cold", "Vanilla"}}, ""},
      {{"Ice_cream", {"Cone", "Scoop", "Cold", "Vanilla"}}, "letters and single spaces"},
      {{"Ice  cream", {"Cone", "Scoop", "Cold", "Vanilla"}}, "two spaces"},
      {{" Owl", {"Hoot", "Night", "Wise", "Bird"}}, "letters and single spaces"},
      {{"Owl", {"Hoot", "Night", "Wise", "hoot"}}, "at least four different associations, has 3"},
      {{"Owl", {"Hoot", "Night", "Wise", "OWL", "Bird"}}, "is the answer itself"},
      {{"Owl", {"Hoot", "Ni#ght", "Wise", "Bird"}}, "holds \"#\" or \"|\""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> found = QuizContent::CheckPuzzles({c.puzzle}, "quiz.json");
    if (c.problem.empty()) {
      EXPECT_TRUE(found.empty()) << c.puzzle.answer << ": " << (found.empty() ? "" : found[0]);
      // A clean row has no first message, so the lookups of found[0] below must be skipped.
      continue;
    }
    ASSERT_FALSE(found.empty()) << c.puzzle.answer;
    EXPECT_NE(found[0].find(c.problem), std::string::npos) << found[0];
    // rfind with position 0 can match only at the start, so the message must open with the source
    // name and the puzzle's index in the list, here 0 as each row is checked alone.
    EXPECT_EQ(found[0].rfind("quiz.json: puzzle 0 (", 0), 0u) << found[0];
  }
  // Answers are compared without regard to case, so "owl" repeats "Owl" although their
  // associations differ. The later puzzle, index 1, is the one reported, and only once.
  const auto twice = QuizContent::CheckPuzzles(
      {{"Owl", {"Hoot", "Night", "Wise", "Bird"}}, {"owl", {"Tree", "Feather", "Eyes", "Moon"}}}, "q");
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_NE(twice[0].find("puzzle 1 (owl): the answer is already in this list"), std::string::npos);
}

TEST_F(QuizContentTest, ShippedContentLoadsAndPassesTheRules) {
  const auto& builtin = QuizContent::Builtin();
  const DailyDefaults& d = QuizContent::Defaults();
  const std::vector<Data> remote = QuizManager::challengePuzzles();
  EXPECT_GE(builtin.size(), 1000u);
  // The count is asserted, not just expected, because remote[0] is read on the next line.
  ASSERT_EQ(remote.size(), 10u);
  EXPECT_EQ(remote[0].answer, "Apple");
  EXPECT_TRUE(QuizContent::CheckPuzzles(builtin, "builtin").empty());
  EXPECT_TRUE(QuizContent::CheckPuzzles(remote, "remote").empty());
  EXPECT_EQ(d.advertShowDelays.size(), 4u);
  EXPECT_NEAR(d.advertShowDelays[0], 300, 1);
  EXPECT_GT(Remote::data().challengeSpin.gemFreq, 0);
  EXPECT_GT(GiftBox::visibleTime(), 0);
}

TEST_F(QuizContentTest, MalformedDefaultsAreReported) {
  std::vector<std::string> errors;
  // One bad entry is enough to refuse the list: 300 is fine, but the bound is strict and 0 fails
  // it.
  EXPECT_FALSE(QuizContent::ParseDefaults("{\"gift\": {\"advertShowDelays\": [300, 0]}}", "d.json", &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "d.json: gift: advertShowDelays wants seconds above 0");
  // Emptied so that the comparison of the whole list below sees the second call's message alone.
  errors.clear();
  EXPECT_FALSE(QuizContent::ParseDefaults("not json", "d.json", &errors));
  EXPECT_EQ(errors, std::vector<std::string>{"d.json: not a JSON object"});
}

// --- choosing the puzzle

class QuizTest : public QuizFixture {};

TEST_F(QuizTest, ThirdOnboardingPuzzleAfterTwoSolvedWhateverTheDate) {
  for (const DateTime& day : {DateTime{2024, 5, 14, 12, 0, 0}, DateTime{2025, 1, 2, 9, 0, 0}}) {
    SetToday(day);
    // The solved count is the index into the onboarding list Cat, Sun, Tea, so 2 picks "Tea".
    // Neither the date nor the seed passed to GetQuizData has a say while that list lasts.
    Prefs::SetInt(QuizManager::kSolvedKey, 2);
    Open();
    EXPECT_EQ(qm()->GetQuizData(UUtil::DateToRandomInt()).answer, "Tea");
    EXPECT_EQ(qm()->GetQuizData(12345).answer, "Tea");
  }
}

TEST_F(QuizTest, AfterTheOnboardingListTheDaysPuzzleIsFixedAllDay) {
  // Three solved puzzles use up the onboarding list, so from here the seed decides.
  Prefs::SetInt(QuizManager::kSolvedKey, 3);
  Open();
  const int seed = UUtil::DateToRandomInt() + 1;
  const std::string first = qm()->GetQuizData(seed).answer;
  EXPECT_NE(first, "");
  EXPECT_EQ(qm()->GetQuizData(seed).answer, first);
  bool inBuiltin = false;
  for (const Data& d : builtin) inBuiltin |= d.answer == first;
  EXPECT_TRUE(inBuiltin) << first;
}

TEST_F(QuizTest, TodaysFiveSeedsTakeTheDaysDrawOtherSeedsThePlainOne) {
  Prefs::SetInt(QuizManager::kSolvedKey, 3);
  Open();
  const DateTime today = WallClock::Get().LocalNow();
  const int base = UUtil::DateToRandomInt();
  std::set<std::string> shown;
  // Seeds from base to base + kPerDay - 1 belong to today, one for each slot. The expected answer
  // is worked out from QuizDraw::Index with the same date and slot, so the test follows the draw
  // and holds no fixed answers.
  for (int slot = 0; slot < QuizDraw::kPerDay; ++slot) {
    const std::string answer = qm()->GetQuizData(base + slot).answer;
    EXPECT_EQ(answer, builtin[static_cast<size_t>(QuizDraw::Index(builtin.size(), today, slot))].answer) << slot;
    shown.insert(answer);
  }
  EXPECT_EQ(shown.size(), builtin.size()) << "four puzzles: the day shows each before one comes back";
  // base - 1 is the nearest seed outside today's range, so it must fall through to the draw that
  // knows nothing of the date.
  EXPECT_EQ(qm()->GetQuizData(base - 1).answer, builtin[static_cast<size_t>(QuizDraw::PlainIndex(builtin.size(), base - 1))].answer);
}

// --- a whole day

TEST_F(QuizTest, FivePuzzlesThenTheWheelThenTomorrow) {
  Open();
  ShowQuiz();
  ASSERT_TRUE(qm()->panelShown());
  EXPECT_EQ(qm()->currentPuzzle().answer, "Cat") << "a new player meets the first onboarding puzzle";
  for (int i = 0; i < 4; ++i) EXPECT_NE(Association(i), "");
  EXPECT_EQ(FilledTicks(), 0);
  EXPECT_EQ(TextOf(Find(quiz::kContinue)), "<none>") << "continue waits for the solve";

  const std::vector<std::string> expected = {"Cat", "Sun", "Tea"};
  for (int k = 0; k < 5; ++k) {
    // Only the first three answers are known beforehand. The fourth and fifth come from the day's
    // draw, so their text is not checked.
    if (k < 3) {
      EXPECT_EQ(qm()->currentPuzzle().answer, expected[k]);
    }
    EXPECT_EQ(TextOf(Find(quiz::kContinue)), "<none>");
    SolveShown();
    EXPECT_EQ(QuizManager::progress(), k + 1);
    EXPECT_EQ(FilledTicks(), k + 1);
    EXPECT_EQ(PlayerStats::solvedQuizWords(), k + 1);
    // Solving clears the stored word. Were it kept, a restart could bring the solved letters back
    // into the next puzzle.
    EXPECT_EQ(QuizManager::quizWord_current(), std::nullopt);
    ASSERT_NE(Find(quiz::kContinue), nullptr) << "puzzle " << k;
    // The label looks ahead: after puzzles 0 to 3 another one follows, after puzzle 4 the wheel
    // does.
    EXPECT_EQ(qm()->continueTxt->text(), k < 4 ? "Next Puzzle" : "Spin the Wheel");
    Tap(quiz::kContinue);
    Run(1.5);
  }
  Spinner* wheel = Wheel();
  ASSERT_NE(wheel, nullptr);
  ASSERT_TRUE(wheel->node()->activeInHierarchy()) << "continuing after the fifth opens the wheel";
  EXPECT_EQ(Find(quiz::kExit) != nullptr, true);

  const int gemsBefore = ItemManager::GemCount();
  SpinToTheEnd(wheel);
  ASSERT_GE(wheel->winningSlot(), 0);
  // The slot is not fixed by the test, so the label is looked up by the winning index; 25 gems are
  // expected whichever slot wins.
  const Label* won = wheel->reward_texts[wheel->winningSlot()];
  EXPECT_EQ(won->text(), "<sprite name=gems>25");
  EXPECT_EQ(ItemManager::GemCount(), gemsBefore + 25);
  EXPECT_NE(StoredText(*store, "items.txt").find(std::to_string(gemsBefore + 25)), std::string::npos);
  // Five solved puzzles leave progress at 5, and the spin adds the sixth step. A value of 6
  // therefore means the day is finished, wheel included.
  EXPECT_EQ(QuizManager::progress(), 6);
  EXPECT_EQ(qm()->rewardText->text(), "<sprite name=gems>25");
  EXPECT_NE(Find(quiz::kExit), nullptr) << "the exit comes back after the spin";

  qm()->ControlPanel(false);
  Run(0.8);
  ShowQuiz();
  EXPECT_EQ(qm()->rewardText->text(), "Play more\nTomorrow!");
  EXPECT_NE(Find(quiz::kReward), nullptr);

  // Past local midnight: the day's first puzzle and empty ticks.
  Pass(12 * 3600 + 60);
  Run(1.5);
  // The reset happens while the panel is still open; closing and reopening it below then shows the
  // fresh day.
  EXPECT_EQ(QuizManager::progress(), 0);
  qm()->ControlPanel(false);
  Run(0.8);
  ShowQuiz();
  EXPECT_EQ(FilledTicks(), 0);
  EXPECT_NE(Find(quiz::kAssociation + std::string("0")), nullptr);
  EXPECT_EQ(Find(quiz::kReward), nullptr);
}

// With the shipped table (several kinds, one or two draws a slot), run several spins: every
// time the counts and the items file grow by exactly the winning slot's bundle.
TEST_F(QuizTest, TheShippedWheelPaysExactlyWhatTheWinningSlotShows) {
  challengeSpin = Remote::data().challengeSpin;  // the shipped table
  const ItemType kinds[] = {ItemType::Gems, ItemType::Keys, ItemType::RevealOne, ItemType::RevealOneKW,
                            ItemType::Reveal50, ItemType::RemoveExtra};
  for (int round = 0; round < 6; ++round) {
    // Both day marks are set to today so that Open finds no day change and keeps the progress.
    // With progress at ticksInQuiz the quiz opens straight on the wheel, and no puzzles need
    // solving in each round.
    Prefs::SetInt("dateID", UUtil::DateToRandomInt());
    Prefs::SetInt(QuizManager::kDayKey, UUtil::DateToRandomInt());
    Prefs::SetInt(QuizManager::kProgressKey, QuizManager::ticksInQuiz);
    Open();
    ShowQuiz();
    Spinner* wheel = Wheel();
    ASSERT_TRUE(wheel->node()->activeInHierarchy());
    // Counts are taken anew in each round because the data folder, and with it the earlier
    // winnings, outlives the restart.
    std::map<ItemType, int> before;
    for (ItemType t : kinds) before[t] = ItemManager::CountOf(t);
    SpinToTheEnd(wheel);
    const int won = wheel->winningSlot();
    ASSERT_GE(won, 0);
    std::map<ItemType, int> paid;
    std::string shown;
    // A slot may draw the same kind twice, so counts are added up: two draws of 1 and 2 keys must
    // pay 3. Kinds the slot lacks read as 0 from the map and must not change.
    for (const Item& item : Spinner::rewards[won]) paid[item.type] += item.count;
    for (ItemType t : kinds) EXPECT_EQ(ItemManager::CountOf(t) - before[t], paid[t]) << ItemTypeName(t);
    EXPECT_EQ(qm()->rewardText->text(), wheel->reward_texts[won]->text());
    const std::string items = StoredText(*store, "items.txt");
    EXPECT_NE(items.find(std::to_string(ItemManager::GemCount()) + "\n"), std::string::npos);
    // Saving again must leave the file as it was. A difference would mean that the reward was only
    // in memory and would be lost if the game closed right after the spin.
    ItemManager::Serialize();
    EXPECT_EQ(StoredText(*store, "items.txt"), items) << "the file already held the reward";
    engine->UnloadAll();
    ResetProcessState();  // a restart: the data folder stays
  }
}

TEST_F(QuizTest, AWrongEntryShakesAndCostsNothing) {
  Open();
  ShowQuiz();
  const int lives = ItemManager::LivesCount();
  // The letters of "Cat" in the wrong order: the right length, so it is judged as a full entry.
  Enter("TAC");
  Run(1.2);
  EXPECT_EQ(QuizManager::progress(), 0);
  EXPECT_EQ(ItemManager::LivesCount(), lives);
  EXPECT_EQ(PlayerStats::solvedQuizWords(), 0);
}

TEST_F(QuizTest, RestartMidPuzzleKeepsThePuzzleAndItsRevealedLetters) {
  Open();
  ShowQuiz();
  SolveShown();
  Tap(quiz::kContinue);
  Run(1.5);
  ASSERT_EQ(qm()->currentPuzzle().answer, "Sun");
  ItemManager::SetRevealOne(2, true);
  qm()->RevealLetter();
  Run(1);
  EXPECT_EQ(ItemManager::RevealOneCount(), 1);
  const std::optional<std::string> stored = QuizManager::quizWord_current();
  ASSERT_TRUE(stored.has_value());
  // The stored form keeps one sign for each letter, with "_" for those still open. One reveal on
  // "Sun" gives "S__" and takes the boosters from 2 to 1.
  EXPECT_EQ(*stored, "S__");

  engine->UnloadAll();
  ResetProcessState();  // a restart: the data folder stays
  Open();
  ShowQuiz();
  EXPECT_EQ(qm()->currentPuzzle().answer, "Sun");
  EXPECT_EQ(QuizManager::progress(), 1);
  EXPECT_EQ(FilledTicks(), 1);
  ASSERT_FALSE(qm()->wordKeyboard->word.empty());
  EXPECT_TRUE(qm()->wordKeyboard->word[0]->isSolved);
  EXPECT_EQ(qm()->wordKeyboard->word[0]->letter(), u"S");
  EXPECT_FALSE(qm()->wordKeyboard->word[1]->isSolved);
}

// Every point of a free key takes a tap for that key, whatever tile the keyboard's layout puts
// beside it (the row break after a reveal shrinks the keyboard), before and after reveals.
TEST_F(QuizTest, EveryPointOfAKeyTakesItsOwnTap) {
  challengePuzzles = {{"Snowman", {"Cold", "Carrot", "Winter", "Scarf"}}};
  Open();
  ShowQuiz();
  ItemManager::SetRevealOne(5, true);
  for (int reveal = 0; reveal < 3; ++reveal) {
    WordKeyboard* kb = qm()->wordKeyboard;
    int keys = 0;
    for (Letter* k : kb->keyboardLtrs) {
      // Left out are empty entries, keys already paired with a letter of the word, the row break
      // node and hidden keys. None of these has to take a tap.
      if (!k || k->partner() || k->node()->name == "SPLIT" || !k->node()->activeInHierarchy()) continue;
      ++keys;
      const Rect r = engine->CanvasRect(k->node());
      for (float fx : {0.1f, 0.5f, 0.9f})
        for (float fy : {0.1f, 0.3f, 0.5f, 0.9f}) {
          const Vec2 p{r.x + r.w * fx, r.y + r.h * fy};
          // The hit may land on a child of the key, so the loop climbs the parents until it meets
          // the key. It ends at null if the tap belonged to another tile.
          Node* hit = engine->HitTest(p, true);
          while (hit && hit != k->node()) hit = hit->parent();
          Node* top = engine->HitTest(p, true);
          EXPECT_EQ(hit, k->node()) << k->node()->name << " hit " << (top ? top->name : "nothing") << " at (" << fx << ", " << fy << ") after " << reveal
                                    << " reveals";
        }
    }
    // Without this count the test would pass even if the filter above skipped every key.
    EXPECT_GT(keys, 0);
    qm()->RevealLetter();
    Run(1);
  }
}

// The day's quiz done and its wheel spun, the clock set back a day: no second quiz, wheel or
// gift comes, now or when the clock comes back; the next real day starts over.
TEST_F(QuizTest, SettingTheClockBackFarmsNoDailyRewards) {
  Open();
  ShowQuiz();
  for (int k = 0; k < QuizManager::ticksInQuiz; ++k) {
    SolveShown();
    Tap(quiz::kContinue);
    Run(1.5);
  }
  SpinToTheEnd(Wheel());
  ASSERT_EQ(QuizManager::progress(), 6);
  // A step other than 0 makes a wrongly triggered gift reset visible.
  Prefs::SetInt(GiftBox::kStepKey, 2);
  qm()->ControlPanel(false);
  Run(0.8);
  // A day back, three more, most of the way back, then the day it was again.
  for (double shift : {-24 * 3600.0, -72 * 3600.0, 71 * 3600.0, 25 * 3600.0}) {
    // The shifts add up: the clock stands 24, 96, 25 and then 0 hours behind the day of the spin.
    // The third and fourth steps move forward, yet must not count as a new day.
    Pass(shift);
    Run(1.5);
    EXPECT_EQ(QuizManager::progress(), 6) << "moved " << shift << " s";
    EXPECT_EQ(GiftBox::advertStep(), 2) << "moved " << shift << " s";
  }
  Pass(24 * 3600.0);
  Run(1.5);
  EXPECT_EQ(QuizManager::progress(), 0) << "the next real day";
  EXPECT_EQ(GiftBox::advertStep(), 0);
}

// Day after day with the quiz closed: the keyboards of the days before are gone, not kept.
TEST_F(QuizTest, TheKeysOfEarlierDaysAreReleasedWhileTheQuizIsClosed) {
  Open();
  ShowQuiz();
  qm()->ControlPanel(false);
  Run(0.8);
  // The references do not keep nodes alive: get() gives null once a node is gone, which is how
  // released keys are counted.
  std::vector<NodeRef> earlier;
  for (int day = 0; day < 5; ++day) {
    for (Letter* k : qm()->wordKeyboard->keyboardLtrs)
      if (k) earlier.push_back(k->node()->ref());
    // Focus is lost before the day passes and regained after it, as when the game sits in the
    // background overnight.
    engine->SetFocus(false);
    Pass(24 * 3600.0);
    engine->SetFocus(true);
    Run(1.5);
  }
  ASSERT_FALSE(earlier.empty());
  size_t kept = 0;
  for (const NodeRef& r : earlier) kept += r.get() != nullptr;
  // At most one keyboard's worth may remain from all the days gathered; keeping them all would
  // grow with every day.
  EXPECT_LE(kept, qm()->wordKeyboard->keyboardLtrs.size()) << "of " << earlier.size() << " keys of five days";
}

TEST_F(QuizTest, RevealingTheLastLetterSolvesThePuzzle) {
  Open();
  ShowQuiz();
  ItemManager::SetRevealOne(5, true);
  // "Cat" has three letters, so the third reveal completes it with no typed entry, and 2 of the 5
  // boosters are left.
  for (int i = 0; i < 3; ++i) {
    qm()->RevealLetter();
    Run(0.8);
  }
  Run(2);
  EXPECT_EQ(QuizManager::progress(), 1);
  EXPECT_EQ(ItemManager::RevealOneCount(), 2);
}

TEST_F(QuizTest, RevealWithoutBoostersOpensTheShopOnRevealOne) {
  Open();
  Store* shop = Store::s ? Store::s : MakeBareShop(engine->sceneRoot());
  ShowQuiz();
  ItemManager::SetRevealOne(0, true);
  qm()->RevealLetter();
  EXPECT_EQ(shop->openedAt, ItemType::RevealOne);
  // A refused reveal must leave no trace: no letter was opened, so no word is stored.
  EXPECT_EQ(QuizManager::quizWord_current(), std::nullopt);
}

// A day change that the time manager found before the quiz listened (on the loading screen).
TEST_F(QuizTest, DayChangeSeenBeforeTheQuizExistedStillResetsIt) {
  // With this mark already at today, the time manager has no change to announce. The quiz and the
  // gift box must each notice that their own day key differs from today's and reset themselves.
  Prefs::SetInt("dateID", UUtil::DateToRandomInt());
  Prefs::SetInt(QuizManager::kDayKey, UUtil::DateToRandomInt() + 7);  // yesterday's counters
  Prefs::SetInt(QuizManager::kProgressKey, 3);
  Prefs::SetString(QuizManager::kCurrentKey, std::string("C__"));
  Prefs::SetInt(GiftBox::kDayKey, UUtil::DateToRandomInt() + 7);
  Prefs::SetInt(GiftBox::kStepKey, 2);
  Prefs::SetFloat(GiftBox::kTimerKey, 100);
  Open();
  EXPECT_EQ(QuizManager::progress(), 0);
  EXPECT_EQ(QuizManager::quizWord_current(), std::nullopt);
  EXPECT_EQ(GiftBox::step, 0);
  // Not compared with 0, since the timer may already have run a little after the reset.
  EXPECT_LT(GiftBox::timer, 1);
}

// --- the badge on the quiz button

TEST_F(QuizTest, BadgeNeedsSixLevelsAndGoesAfterTheSpin) {
  struct Case {
    int levels;
    int progress;
    bool shown;
  };
  // Five levels are one short. At progress 5 the puzzles are done but the spin is still owed, so
  // the badge stays; at 6 nothing is left to do today.
  for (const Case& c : {Case{5, 0, false}, Case{6, 0, true}, Case{6, 5, true}, Case{6, 6, false}}) {
    LevelLoader::levelProgress.clear();
    for (int i = 0; i < c.levels; ++i) LevelLoader::levelProgress["level" + std::to_string(i) + "_progress"] = 1;
    Prefs::SetInt("dateID", UUtil::DateToRandomInt());
    Prefs::SetInt(QuizManager::kDayKey, UUtil::DateToRandomInt());
    Prefs::SetInt(QuizManager::kProgressKey, c.progress);
    Open();
    Run(0.8);
    EXPECT_EQ(Find(quiz::kBadge) != nullptr, c.shown) << c.levels << " levels, progress " << c.progress;
    engine->UnloadAll();
    ResetProcessState();  // a restart: the data folder stays
  }
}

}  // namespace
}  // namespace mw
