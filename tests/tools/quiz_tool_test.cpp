// The level tool's quiz side: one JSON line per puzzle, and the check that keeps a quiz answer
// from giving a level's start word away.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/level_file.h"
#include "tools/levels/quiz.h"

namespace mw::levels {
namespace {

// The two lists hold two puzzles and one, so lines[2] is the first puzzle of the second list and
// its index starts again at 0. The first line is compared as text, which pins the key order and
// the lack of spaces; the last is parsed, so only its values count.
TEST(QuizToolTest, EveryPuzzleIsOneLineWithItsListAndIndex) {
  const std::vector<QuizList> lists = {
      {"builtin", "b.json", {{"Owl", {"Hoot", "Night", "Wise", "Bird"}}, {"Ice cream", {"Cone", "Scoop", "Cold", "Vanilla"}}}},
      {"remote", "r.json", {{"Apple", {"Fruit", "Pie", "Core", "Red"}}}}};
  const std::vector<std::string> lines = QuizLines(lists);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"list":"builtin","index":0,"answer":"Owl","associations":["Hoot","Night","Wise","Bird"]})");
  const nlohmann::json last = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(last["list"], "remote");
  EXPECT_EQ(last["index"], 0);
  EXPECT_EQ(last["answer"], "Apple");
}

// The answer "ocean" must match the start word "Ocean", so the comparison has to ignore case.
// "Wave" is in the level too, but as a NormalWord, and must raise nothing: two puzzles counted,
// one problem.
TEST(QuizToolTest, AnAnswerThatIsAStartWordIsAProblem) {
  LevelFileResult r = LevelFile::Parse(R"({"name": "Sea", "words": [
    {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Ocean"},
    {"id": 2, "type": "NormalWord", "position": [3, 0], "neighbours": [1], "answer": "Wave"}]})",
                                       "sea.json");
  ASSERT_TRUE(r.level);
  const std::vector<ToolLevel> levels = {{"sea.json", r.level}};
  const std::vector<QuizList> lists = {{"builtin", "b.json",
                                        {{"ocean", {"Salt", "Blue", "Deep", "Whale"}},
                                         {"Wave", {"Surf", "Hand", "Sea", "Crest"}}}}};
  const QuizCheck check = CheckQuizLists(lists, levels);
  EXPECT_EQ(check.puzzles, 2u);
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_EQ(check.problems[0], "b.json: puzzle 0 (ocean): the answer is a start word of sea.json");
}

// No levels are passed, so no answer can clash with a start word and only the checks on the lists
// themselves can report. The size assertion stops the test before lists[0] and lists[1] are
// indexed.
TEST(QuizToolTest, TheShippedListsAreReadAndPass) {
  std::vector<std::string> errors;
  const std::vector<QuizList> lists = ShippedQuizLists(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_GE(lists[0].puzzles.size(), 150u);
  EXPECT_EQ(lists[1].puzzles.size(), 10u);
  EXPECT_TRUE(CheckQuizLists(lists, {}).problems.empty());
}

}  // namespace
}  // namespace mw::levels
