// The level tool's quiz side: one JSON line per puzzle, and the check that keeps a quiz answer
// from giving a level's start word away.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/level_file.h"
#include "meta/quiz_draw.h"
#include "tools/levels/british.h"
#include "tools/levels/quiz.h"

namespace mw::levels {
namespace {

// QuizLines goes list by list in the order passed in, and the index counts inside a list: two
// builtin puzzles and one remote make three lines, and the third starts again at index 0.
TEST(QuizToolTest, EveryPuzzleIsOneLineWithItsListAndIndex) {
  const std::vector<QuizList> lists = {
      {"builtin",
       "b.json",
       {{"Owl", {"Hoot", "Night", "Wise", "Bird"}}, {"Ice cream", {"Cone", "Scoop", "Cold", "Vanilla"}}}},
      {"remote", "r.json", {{"Apple", {"Fruit", "Pie", "Core", "Red"}}}}};
  const std::vector<std::string> lines = QuizLines(lists);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"list":"builtin","index":0,"answer":"Owl","associations":["Hoot","Night","Wise","Bird"]})");
  const nlohmann::json last = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(last["list"], "remote");
  EXPECT_EQ(last["index"], 0);
  EXPECT_EQ(last["answer"], "Apple");
}

// The level stores Ocean and the quiz has ocean, so the match ignores case while the message keeps
// the puzzle's own spelling. Wave is a level answer too, but a NormalWord, and must raise nothing;
// hence one problem for two puzzles.
TEST(QuizToolTest, AnAnswerThatIsAStartWordIsAProblem) {
  LevelFileResult r = LevelFile::Parse(R"({"name": "Sea", "words": [
    {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Ocean"},
    {"id": 2, "type": "NormalWord", "position": [3, 0], "neighbours": [1], "answer": "Wave"}]})",
                                       "sea.json");
  ASSERT_TRUE(r.level);
  const std::vector<ToolLevel> levels = {{"sea.json", r.level}};
  // The onboarding list: the share of level answers is the built-in pool's rule.
  const std::vector<QuizList> lists = {{"remote",
                                        "b.json",
                                        {{"ocean", {"Salt", "Blue", "Deep", "Whale", "Atlantic"}},
                                         {"Wave", {"Surf", "Hand", "Sea", "Crest", "Ripple"}}}}};
  const QuizCheck check = CheckQuizLists(lists, levels);
  EXPECT_EQ(check.puzzles, 2u);
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_EQ(check.problems[0], "b.json: puzzle 0 (ocean): the answer is a start word of sea.json");
}

// Runs the puzzles as the builtin list, so that pool's rules apply, and returns just the problem
// lines. With the default empty levels there is no start word or level answer to collide with.
std::vector<std::string> ProblemsOf(const std::vector<QuizManager::Data>& puzzles,
                                    const std::vector<ToolLevel>& levels = {}) {
  return CheckQuizLists({{"builtin", "b.json", puzzles}}, levels).problems;
}

TEST(QuizToolTest, EachPuzzleRuleIsAProblemLine) {
  struct Case {
    QuizManager::Data puzzle;
    std::string problem;  // "" = none
  };
  // A row may break one rule at most, since the loop asks for exactly one problem line; a row
  // about wording therefore also needs five or six associations that are otherwise fine. Some rows
  // sit on a boundary: Scarecrow and Ice cream have 9 characters, the space counted, and fit the
  // word row, while Lighthouse has 10. Crows is not literally inside Scarecrow and is caught
  // through its singular, crow. Glass ends in s like a plural and must still pass.
  const std::vector<Case> cases = {
      {{"Anchor", {"Ship", "Chain", "Harbour", "Heavy", "Sailor"}}, ""},
      {{"Anchor", {"Ship", "Chain", "Harbour", "Heavy"}}, "wants five or six associations, has 4"},
      {{"Anchor", {"Ship", "Chain", "Harbour", "Heavy", "Sailor", "Rope", "Sea"}},
       "wants five or six associations, has 7"},
      {{"Sand", {"Beach", "Sandcastle", "Desert", "Dune", "Grain"}}, "association \"Sandcastle\" contains the answer"},
      {{"Sandpit", {"Bucket", "Sand", "Playground", "Toys", "Spade"}},
       "association \"Sand\" is contained in the answer"},
      {{"Scarecrow", {"Crows", "Straw", "Field", "Rags", "Hat"}}, "association \"Crows\" is contained in the answer"},
      {{"Berry", {"Berries", "Red", "Bush", "Jam", "Picking"}},
       "association \"Berries\" is the answer's plural or singular"},
      {{"Glass", {"Window", "Pane", "Clear", "Bottle", "Shatter"}}, ""},
      {{"Cashier", {"Till", "Checkout", "Change", "Tills", "Receipt"}},
       "associations \"Till\" and \"Tills\" are one word"},
      {{"Anchor", {"Ship", "Chain", "Harbor", "Heavy", "Sailor"}},
       "association \"Harbor\" is not British: \"Harbor\" (British: harbour)"},
      {{"Cookie", {"Jar", "Crumbs", "Dunk", "Tin", "Bake"}},
       "the answer is not British: \"Cookie\" (British: biscuit)"},
      {{"Party", {"Organize", "Cake", "Music", "Guests", "Dance"}}, "(British: organise)"},
      {{"Stage", {"Theater", "Curtain", "Play", "Actor", "Lights"}}, "(British: theatre)"},
      {{"Dog", {"Walk", "Lead", "Bone", "Bark", "Cell phone"}}, "(British: mobile phone)"},
      {{"Ice cream", {"Cone", "Scoop", "Vanilla", "Cold", "Sprinkles"}}, ""},
      {{"Lighthouse", {"Beam", "Coast", "Ships", "Tower", "Keeper"}},
       "the answer has 10 characters; the quiz's word row holds 9"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> found = ProblemsOf({c.puzzle});
    if (c.problem.empty()) {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty vector here.
      EXPECT_TRUE(found.empty()) << c.puzzle.answer << ": " << found.front();
      continue;
    }
    // Here a failure may mean an empty result, so front() is guarded. The assertion ends the whole
    // test at the first bad row, which keeps found[0] below valid.
    ASSERT_EQ(found.size(), 1u) << c.problem << (found.empty() ? "" : ": " + found.front());
    EXPECT_NE(found[0].find(c.problem), std::string::npos) << found[0];
    // rfind with position 0 can match only at the start, so this tests a prefix, the one that
    // names the file, the index and the answer.
    EXPECT_EQ(found[0].rfind("b.json: puzzle 0 (" + c.puzzle.answer + "): ", 0), 0u) << found[0];
  }
}

TEST(QuizToolTest, TwoPuzzlesMayShareOneAssociationButNotTwo) {
  const std::vector<QuizManager::Data> one = {{"Lion", {"Mane", "Roar", "King", "Pride", "Jungle"}},
                                              {"Tiger", {"Stripes", "Jungle", "Bengal", "Cub", "Prowl"}}};
  EXPECT_TRUE(ProblemsOf(one).empty());
  const std::vector<QuizManager::Data> two = {{"Lion", {"Mane", "Roar", "King", "Pride", "Jungle"}},
                                              {"Owl", {"Hoot", "Night", "Wise", "Feathers", "Bird"}},
                                              {"Tiger", {"Stripes", "jungle", "Roar", "Cub", "Prowl"}}};
  // Roar and jungle are both in Lion's list, so Tiger, the later puzzle, gets the line and names
  // the earlier one. Owl stands between them, which shows that puzzles are compared beyond their
  // direct neighbour; jungle against Jungle shows that case is ignored.
  const std::vector<std::string> found = ProblemsOf(two);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "b.json: puzzle 2 (Tiger): shares 2 associations with puzzle 0 (Lion): jungle, roar");
  // A plural is the same clue.
  const std::vector<QuizManager::Data> plural = {{"Lottery", {"Ticket", "Jackpot", "Numbers", "Win", "Draw"}},
                                                 {"Raffle", {"Tickets", "Prize", "Draw", "Tombola", "Fete"}}};
  const std::vector<std::string> again = ProblemsOf(plural);
  ASSERT_EQ(again.size(), 1u);
  // Shared words are reported in lower case, in the singular and alphabetically: both lists have
  // the ticket before Draw, yet the message says draw first.
  EXPECT_EQ(again[0], "b.json: puzzle 1 (Raffle): shares 2 associations with puzzle 0 (Lottery): draw, ticket");
}

// The limit is inclusive: with Wave, 1 of 4 answers is exactly a quarter and passes. Adding shell,
// which matches the level's Shell despite the case, makes 2 of 5, or 40 percent, and the list as a
// whole gets one line without a puzzle index.
TEST(QuizToolTest, AtMostAQuarterOfTheAnswersMayBeLevelAnswers) {
  LevelFileResult r = LevelFile::Parse(R"({"name": "Sea", "words": [
    {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2, 3], "answer": "Ocean"},
    {"id": 2, "type": "NormalWord", "position": [3, 0], "neighbours": [1], "answer": "Wave"},
    {"id": 3, "type": "NormalWord", "position": [0, 3], "neighbours": [1], "answer": "Shell"}]})",
                                       "sea.json");
  ASSERT_TRUE(r.level);
  const std::vector<ToolLevel> levels = {{"sea.json", r.level}};
  std::vector<QuizManager::Data> pool = {{"Wave", {"Surf", "Hand", "Crest", "Tide", "Ripple"}},
                                         {"Owl", {"Hoot", "Night", "Wise", "Feathers", "Bird"}},
                                         {"Map", {"Road", "Route", "Atlas", "Fold", "Compass"}},
                                         {"Pen", {"Ink", "Write", "Nib", "Paper", "Sign"}}};
  QuizCheck check = CheckQuizLists({{"builtin", "b.json", pool}}, levels);
  EXPECT_EQ(check.levelAnswers, 1u);
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  pool.push_back({"shell", {"Sea", "Snail", "Spiral", "Egg", "Petrol"}});
  check = CheckQuizLists({{"builtin", "b.json", pool}}, levels);
  EXPECT_EQ(check.levelAnswers, 2u);
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_EQ(check.problems[0], "b.json: 2 of 5 answers are also answers of a level; at most a quarter may be");
  // The onboarding list is worked through once and is not counted.
  check = CheckQuizLists({{"remote", "r.json", pool}}, levels);
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
}

// BritishFor gives the British form in lower case whatever the input's case, and no value for a
// word that is fine. The later rows guard against plain suffix rules: Prize and oversized keep
// their z, humorous and Honorary their bare "or", travels its single l.
TEST(QuizToolTest, BritishFormsOfAmericanWords) {
  struct Row {
    const char* word;
    const char* british;  // "" = the word is British
  };
  for (const Row& r : std::vector<Row>{{"Harbor", "harbour"},
                                       {"Colors", "colours"},
                                       {"favorite", "favourite"},
                                       {"Cozy", "cosy"},
                                       {"Cookie", "biscuit"},
                                       {"Vacation", "holiday"},
                                       {"centered", "centred"},
                                       {"Theater", "theatre"},
                                       {"realized", "realised"},
                                       {"Analyze", "analyse"},
                                       {"traveling", "travelling"},
                                       {"Gray", "grey"},
                                       {"Harbour", ""},
                                       {"humorous", ""},
                                       {"Prize", ""},
                                       {"oversized", ""},
                                       {"travels", ""},
                                       {"Colour", ""},
                                       {"literal", ""},
                                       {"Honorary", ""},
                                       {"Meter", ""},
                                       {"Actor", ""}}) {
    const std::optional<std::string> b = BritishFor(r.word);
    EXPECT_EQ(b.value_or(""), r.british) << r.word;
  }
  // Parking lot is matched as a phrase and quoted whole; in the next line the hyphenated word
  // beside Gray adds nothing to the message.
  EXPECT_EQ(AmericanWordsIn("Parking lot"), "\"Parking lot\" (British: car park)");
  EXPECT_EQ(AmericanWordsIn("Gray sky-scraper"), "\"Gray\" (British: grey)");
  EXPECT_EQ(AmericanWordsIn("Car park"), "");
}

// The second argument is how many days are followed, and it caps the answer: 5000 puzzles show no
// repeat in 100 days, so the result is 100. Where the days reach far enough, the result is one
// more than the draw's window, and an empty pool gives 0.
TEST(QuizToolTest, DaysWithoutARepeatFollowTheRealDraw) {
  QuizDraw::ForgetFollowedDays();
  EXPECT_EQ(DaysWithoutRepeat(1000, 400), QuizDraw::WindowDays(1000) + 1);
  EXPECT_EQ(DaysWithoutRepeat(180, 400), QuizDraw::WindowDays(180) + 1);
  EXPECT_EQ(DaysWithoutRepeat(5000, 100), 100) << "no puzzle comes back within the days followed";
  EXPECT_EQ(DaysWithoutRepeat(0, 100), 0);
}

TEST(QuizToolTest, APoolTooSmallForHalfAYearIsAProblem) {
  // Filled by hand, so the limits are tested without a draw: 999 and 179 are each one below their
  // minimum and give a line each, pool size first, while 1000 and 180 are just enough.
  QuizCheck check;
  check.pool = 999;
  check.daysWithoutRepeat = 179;
  EXPECT_EQ(
      PoolReachProblems(check, "b.json"),
      (std::vector<std::string>{"b.json: 999 puzzles; the daily quiz wants at least 1000",
                                "b.json: a puzzle comes back within 179 days; the daily quiz wants at least 180"}));
  check.pool = 1000;
  check.daysWithoutRepeat = 180;
  EXPECT_TRUE(PoolReachProblems(check, "b.json").empty());
}

TEST(QuizToolTest, TheShippedListsAreReadAndPass) {
  std::vector<std::string> errors;
  const std::vector<QuizList> lists = ShippedQuizLists(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_GE(lists[0].puzzles.size(), kMinPoolSize);
  EXPECT_EQ(lists[1].puzzles.size(), 10u);
  // No levels are passed, so the start-word and quarter rules have nothing to match here. This
  // covers the puzzles themselves and, through the counts that CheckQuizLists fills in, the pool's
  // size and reach.
  const QuizCheck check = CheckQuizLists(lists, {});
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_TRUE(PoolReachProblems(check, "builtin").empty());
}

}  // namespace
}  // namespace mw::levels
