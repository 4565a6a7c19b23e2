/*
 * Tests the checks on levels, the placing of word boxes and the rewriting of positions in level
 * JSON. The rule tests describe a level as a few W records, turn it into LevelData through Build
 * and compare the reported lines in full, so their wording and order are fixed here too. Star is a
 * level that passes as Easy, and With and Plus alter it so that a case shows a chosen rule. The
 * layout tests take the positions LayoutLevel returns by id, put them into the level or, through
 * ReplacePositions, into its text, and check the result again. The set tests pass ordered lists of
 * levels, where a level is judged against those listed before it.
 */
#include "core/level_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/level_file.h"
#include "core/level_layout.h"

namespace mw {
namespace {

using T = WordData::Type;

// Shorthand for a word without a hint. Links are one-way here: both words must list each other, or
// the level has the one-way link that the rules report.
struct W {
  int32_t id;
  T type;
  Vec2 pos;
  std::vector<int32_t> neighbours;
  std::u16string answer;
};

// Turns the records into a level keyed by word id. The counts are calculated after the loop
// because they depend on the words already being in the level.
LevelData Build(LevelHardness hardness, const std::vector<W>& words) {
  LevelData level;
  level.name = "L";
  level.hardness = hardness;
  for (const W& w : words) level.levelData.insert(w.id, WordData(w.id, w.pos, w.neighbours, w.answer, u"", w.type));
  level.CalculateCounts();
  return level;
}

// Start word 1 in the middle, four words around it, all well apart.
std::vector<W> Star() {
  // Ids run from 1 in vector order, so index 1 is word 2; the cases that replace a word by index
  // rely on this. The centres lie 3 from the middle, more than the boxes need: "Sun" and "Heat"
  // need (1.92 + 2.26) / 2 = 2.09 side by side.
  return {{1, T::StartWord, {0, 0}, {2, 3, 4, 5}, u"Sun"},
          {2, T::NormalWord, {3, 0}, {1}, u"Sky"},
          {3, T::NormalWord, {-3, 0}, {1}, u"Heat"},
          {4, T::NormalWord, {0, 3}, {1}, u"Light"},
          {5, T::NormalWord, {0, -3}, {1}, u"Day"}};
}

// A level to check and the complete lines expected from it, in order; an empty list means the
// level must pass.
struct CheckCase {
  const char* name;
  LevelHardness hardness;
  std::vector<W> words;
  std::vector<std::string> problems;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckRules : public testing::TestWithParam<CheckCase> {};

// Compares the whole vector, so a surplus, missing or reordered line fails just as a wrong one
// does.
TEST_P(CheckRules, ReportsEachProblem) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(CheckLevel(Build(c.hardness, c.words), "l.json"), c.problems);
}

// Works on a copy and replaces by position, not by id; the index must be inside the vector.
// Nothing adjusts the other words, so a link dropped or added in the replacement stays one-sided,
// which the link cases use.
std::vector<W> With(std::vector<W> words, size_t index, W replacement) {
  words[index] = std::move(replacement);
  return words;
}

// Appends to a copy. The words already there gain no links to the new ones, so the added words are
// an island or hang on a one-way link unless the caller changes both sides.
std::vector<W> Plus(std::vector<W> words, std::vector<W> more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores. Long answers move further out to keep the overlap rule quiet: the 14
// characters of "Sky (blue): up" make a box 0.34 * 14 + 0.9 = 5.66 wide, which needs 3.79 from
// "Sun" and gets 5. In OverlapVertically the centres are 1.0 apart in height, less than the box
// height of 1.1, while "Light" still clears "Sky" by 2.5 against 2.26. One clueless word of four
// is 0.25, within 0.1 of the 0.20 for Medium.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckRules,
    testing::Values(
        CheckCase{"Good", LevelHardness::Easy, Star(), {}},
        CheckCase{"MissingNeighbour", LevelHardness::Easy, With(Star(), 1, {2, T::NormalWord, {3, 0}, {1, 9}, u"Sky"}),
                  {"l.json: word 2: neighbour 9 does not exist"}},
        CheckCase{"OneWayLink", LevelHardness::Easy, With(Star(), 1, {2, T::NormalWord, {3, 0}, {1, 3}, u"Sky"}),
                  {"l.json: word 2: neighbour 3 does not list 2 back"}},
        CheckCase{"SelfAndRepeated", LevelHardness::Easy,
                  With(Star(), 1, {2, T::NormalWord, {3, 0}, {1, 2, 1}, u"Sky"}),
                  {"l.json: word 2: lists itself as a neighbour", "l.json: word 2: neighbour 1 is listed twice"}},
        CheckCase{"Island", LevelHardness::Easy,
                  Plus(Star(), {{6, T::NormalWord, {6, 6}, {7}, u"Moon"}, {7, T::NormalWord, {9, 6}, {6}, u"Star"}}),
                  {"l.json: word 6: cannot be reached from a start word",
                   "l.json: word 7: cannot be reached from a start word"}},
        CheckCase{"ReachedOnlyThroughAOneWayLink", LevelHardness::Easy,
                  Plus(With(Star(), 1, {2, T::NormalWord, {3, 0}, {1}, u"Sky"}),
                       {{6, T::NormalWord, {6, 6}, {2}, u"Moon"}}),
                  {"l.json: word 6: neighbour 2 does not list 6 back",
                   "l.json: word 6: cannot be reached from a start word"}},
        CheckCase{"NoStartWord", LevelHardness::Easy,
                  {{1, T::NormalWord, {0, 0}, {2}, u"Sun"}, {2, T::NormalWord, {3, 0}, {1}, u"Sky"}},
                  {"l.json: has no start word"}},
        CheckCase{"AnswerCharacters", LevelHardness::Easy,
                  With(With(Star(), 1, {2, T::NormalWord, {5, 0}, {1}, u"Sky (blue): up"}), 2,
                       {3, T::NormalWord, {-3, 0}, {1}, u"  "}),
                  {"l.json: word 2: answer \"Sky (blue): up\" has \"(\", which is neither a letter nor a space",
                   "l.json: word 2: answer \"Sky (blue): up\" has \")\", which is neither a letter nor a space",
                   "l.json: word 2: answer \"Sky (blue): up\" has \":\", which is neither a letter nor a space",
                   "l.json: word 3: answer \"  \" has no letters"}},
        CheckCase{"PunctuationOfTheLetterClassIsFine", LevelHardness::Easy,
                  With(Star(), 1, {2, T::NormalWord, {9, 0}, {1}, u"Rock 'n' roll-ish, ok?! +&/. Çà"}), {}},
        CheckCase{"Overlap", LevelHardness::Easy,
                  // "Sun" is 1.92 wide: 1.5 apart overlaps, 2 apart does not.
                  With(With(Star(), 1, {2, T::NormalWord, {1.5f, 0}, {1}, u"Sky"}), 2,
                       {3, T::NormalWord, {-2, 0}, {1}, u"Hot"}),
                  {"l.json: word 1: box overlaps the box of word 2"}},
        CheckCase{"OverlapVertically", LevelHardness::Easy,
                  With(Star(), 3, {4, T::NormalWord, {0.5f, 1.0f}, {1}, u"Light"}),
                  {"l.json: word 1: box overlaps the box of word 4"}},
        CheckCase{"MediumNeedsClueless", LevelHardness::Medium, Star(),
                  {"l.json: clueless share 0.00 (0 of 4 words) is not within 0.1 of 0.20 for Medium"}},
        CheckCase{"MediumWithinTolerance", LevelHardness::Medium,
                  With(Star(), 1, {2, T::CluelessWord, {3, 0}, {1}, u"Sky"}), {}},
        CheckCase{"EasyHasNoPhantoms", LevelHardness::Easy, With(Star(), 1, {2, T::PhantomWord, {3, 0}, {1}, u"Sky"}),
                  {"l.json: phantom share 0.25 (1 of 4 words) is not within 0.1 of 0.00 for Easy"}},
        CheckCase{"OnlyStartWords", LevelHardness::Easy, {{1, T::StartWord, {0, 0}, {}, u"Sun"}},
                  {"l.json: has no words to solve"}},
        CheckCase{"NoWords", LevelHardness::Easy, {}, {"l.json: has no words"}}),
    [](const testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// If the start words counted, the shares would be 3 of 10 and 2 of 10, that is 0.3 and 0.2, both
// too far from their targets, and the check would report them.
TEST(CheckRules, StartWordsDoNotCountInTheShares) {
  // Nightmare: 0.6 clueless, 0.4 phantom of the words to solve; five start words change nothing.
  std::vector<W> words;
  std::vector<int32_t> around;
  // The start words stand 4 apart in a row; "Go" is 0.34 * 2 + 0.9 = 1.58 wide, so their boxes
  // stay clear of each other.
  for (int32_t id = 1; id <= 5; ++id) {
    words.push_back({id, T::StartWord, {float(id) * 4, 0}, {}, u"Go"});
  }
  // Three of five are clueless and two of five phantom, which meets 0.6 and 0.4 exactly.
  const T kinds[] = {T::CluelessWord, T::CluelessWord, T::CluelessWord, T::PhantomWord, T::PhantomWord};
  // Index k holds the start word with id k + 1. Its link to 10 + k and the link back are made
  // together, so the new word is reachable and no one-way link appears.
  for (int32_t k = 0; k < 5; ++k) {
    words[k].neighbours.push_back(10 + k);
    words.push_back({10 + k, kinds[k], {float(k + 1) * 4, 3}, {k + 1}, u"Go"});
  }
  EXPECT_EQ(CheckLevel(Build(LevelHardness::Nightmare, words), "n.json"), std::vector<std::string>{});
}

// The width counts the characters of the answer, the space included: nine in "Ice cream" give
// 3.96. The height stays 1.1, and the position of the word is the centre of its box.
TEST(BoardGeometry, BoxSizeFollowsTheAnswer) {
  WordData w(1, {2, -1}, {}, u"Ice cream", u"", T::NormalWord);
  BoardBox b = WordBox(w);
  EXPECT_FLOAT_EQ(b.width, 0.34f * 9 + 0.9f);
  EXPECT_FLOAT_EQ(b.height, 1.1f);
  EXPECT_EQ(b.cx, 2);
  EXPECT_EQ(b.cy, -1);
  // Both boxes are 2 wide, so their facing edges are at 1 and 1.4. The optional third argument of
  // BoxesOverlap is the gap demanded between boxes: 0.4 passes without it and fails when 0.5 is
  // asked for.
  BoardBox a{0, 0, 2, 1.1f}, c{2.4f, 0, 2, 1.1f};
  EXPECT_FALSE(BoxesOverlap(a, c));
  EXPECT_TRUE(BoxesOverlap(a, c, 0.5f)) << "0.4 apart is less air than 0.5";
}

// A generated level of `n` words on a chain with side branches, every position zero.
LevelData Generated(int n) {
  // The answers differ in length from 3 to 13 characters, so the layout has to deal with narrow
  // and wide boxes side by side.
  LevelData level;
  level.name = "Generated";
  const std::u16string answers[] = {u"Sun", u"Lighthouse", u"Ice cream", u"Rock 'n' roll", u"Cat", u"Harbour"};
  for (int32_t id = 1; id <= n; ++id) {
    std::vector<int32_t> neighbours;
    // A word links back to one lower id, so the level is a tree. From 6 on, multiples of 3 link to
    // the multiple before them and the others to the id just below: 3, 6, 9 form the chain, while
    // 4 and 5 branch off 3. Once the links are mutual, word 3 has 2, 4 and 6 as neighbours.
    if (id > 1) neighbours.push_back(id > 3 && id % 3 == 0 ? id - 3 : id - 1);
    level.levelData.insert(
        id, WordData(id, {}, neighbours, answers[id % 6], u"", id <= 2 ? T::StartWord : T::NormalWord));
  }
  // Make the links mutual.
  for (auto& [id, w] : level.levelData)
    for (int32_t n2 : std::vector<int32_t>(w.neighbours)) level.levelData.find(n2)->neighbours.push_back(id);
  return level;
}

// Covers what a layout must deliver together: the same result for the same input, coordinates in
// tenths, a gap of 0.5 between boxes, and linked words near each other.
TEST(LevelLayout, KeepsBoxesApartOnTheGridAndIsRepeatable) {
  LevelData level = Generated(40);
  IdMap<Vec2> first = LayoutLevel(level);
  // Runs before any position is written back, so both calls see the same input with every word at
  // zero.
  IdMap<Vec2> second = LayoutLevel(level);
  ASSERT_EQ(first.size(), 40u);
  std::vector<float> edges;
  for (auto& [id, p] : first) {
    EXPECT_EQ(*second.find(id), p) << "word " << id;
    // Ten times a coordinate must be a whole number; the tolerance is there because tenths have no
    // exact float form.
    EXPECT_NEAR(p.x * 10, std::round(p.x * 10), 1e-3) << "word " << id;
    EXPECT_NEAR(p.y * 10, std::round(p.y * 10), 1e-3) << "word " << id;
    level.levelData.find(id)->position = p;
  }
  // A mutual link shows up in both words, so only the direction to the higher id is measured.
  // Forty words in a tree give 39 lengths.
  for (auto& [id, w] : level.levelData)
    for (int32_t n : w.neighbours)
      if (n > id) edges.push_back(Vec2::Distance(w.position, level.levelData.find(n)->position));
  for (auto& [a, wa] : level.levelData)
    for (auto& [b, wb] : level.levelData)
      if (a < b) {
        // Asks for slightly less than the 0.5 gap, so that rounding in the float positions does
        // not fail boxes that stand exactly 0.5 apart.
        EXPECT_FALSE(BoxesOverlap(WordBox(wa), WordBox(wb), 0.5f - 1e-3f)) << a << " and " << b;
      }
  // Sorting puts the median in the middle: with 39 lengths that is index 19, with 19 lengths on
  // either side. Judging the median lets a few links be long without failing the test.
  std::sort(edges.begin(), edges.end());
  EXPECT_GT(edges[edges.size() / 2], 2.0f);
  EXPECT_LT(edges[edges.size() / 2], 5.0f) << "neighbours stay close";
  EXPECT_EQ(CheckLevel(level, "g.json"), std::vector<std::string>{});
}

// The whole star is moved by (10, 20), so its spacing is unchanged and no box crowds another. A
// layout that moved the level to the origin would fail here.
TEST(LevelLayout, FirstStartWordKeepsItsPlaceWhenNothingCrowdsIt) {
  LevelData level = Build(LevelHardness::Easy, Star());
  level.levelData.find(1)->position = {10, 20};
  for (int32_t id = 2; id <= 5; ++id) level.levelData.find(id)->position += Vec2{10, 20};
  IdMap<Vec2> p = LayoutLevel(level);
  EXPECT_EQ(*p.find(1), (Vec2{10, 20}));
}

// The text is full of near misses: "position" inside a comment, in a nested object and at the top
// level, an array with one number, a word without a position, an entry that is no object, and a
// word without an id. All of them must come through unchanged.
TEST(ReplacePositions, ChangesOnlyThePositionNumbers) {
  const std::string text = R"({
  // a comment with "position": [9, 9]
  "name": "Keep \"me\" [as] I am",
  "words": [
    {"id": 1, "position": [0, 0], "note": {"position": [5, 5]}, "answer": "A"},
    {
      "position": [
        1.25,
        -3e0
      ],
      "id": 2
    },
    {"id": 3, "position": [7]},
    {"id": 4, "answer": "no position"},
    "not a word",
    {"position": [4, 4]}
  ],
  "position": [8, 8]
})";
  std::string error;
  std::optional<std::string> out = ReplacePositions(
      text,
      [](int32_t id) -> std::optional<Vec2> {
        // Word 2 names its position before its id, so the replacement can only be chosen once the
        // id further down is known. Words 3 and 4 are given a position as well, but have no pair
        // of numbers to put it in.
        if (id == 1) return Vec2{-1.5f, 2};
        if (id == 2) return Vec2{0.1f, 30};
        if (id == 3 || id == 4) return Vec2{6, 6};
        return std::nullopt;
      },
      &error);
  ASSERT_TRUE(out) << error;
  // The expected text is the input with just the numbers exchanged, which also fixes the number
  // format: 0.1f is written as 0.1 and 30 without a decimal point. For word 2 the line breaks
  // inside the array stay.
  std::string expected = text;
  expected.replace(expected.find("[0, 0]"), 6, "[-1.5, 2]");
  expected.replace(expected.find("1.25"), 4, "0.1");
  expected.replace(expected.find("-3e0"), 4, "30");
  EXPECT_EQ(*out, expected);
  // When the callback has no position for any id, the call still succeeds and returns the text as
  // it was.
  std::optional<std::string> none = ReplacePositions(text, [](int32_t) { return std::optional<Vec2>(); }, &error);
  EXPECT_EQ(none, text);
}

// The inputs are a text cut off inside a word, two top-level values, a key without its colon, and
// an empty text. Each must give no result and a message.
TEST(ReplacePositions, RefusesWhatItCannotFollow) {
  std::string error;
  for (const char* bad : {"{\"words\": [ {\"id\": 1, \"position\": [1, 2] ", "{} {}", "{\"a\" 1}", ""}) {
    // Cleared for each input; otherwise the message of the one before could satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(ReplacePositions(bad, [](int32_t) { return std::optional<Vec2>(Vec2{}); }, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// Goes the whole way from text to layout to text to level. The two words start 0.1 apart although
// "Salt" and "Pepper" need 2.6 side by side, so the final check passes only if the new positions
// reached the file.
TEST(LevelLayout, LaidOutFileLoadsWithTheNewPositions) {
  const std::string text = R"({"name": "Pair", "words": [
    {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Salt"},
    {"id": 2, "type": "NormalWord", "position": [0.1, 0], "neighbours": [1], "answer": "Pepper"}]})";
  LevelFileResult parsed = LevelFile::Parse(text, "pair.json");
  ASSERT_TRUE(parsed.level);
  IdMap<Vec2> p = LayoutLevel(*parsed.level);
  std::string error;
  std::optional<std::string> out = ReplacePositions(
      text, [&](int32_t id) { return p.find(id) ? std::optional<Vec2>(*p.find(id)) : std::nullopt; }, &error);
  ASSERT_TRUE(out) << error;
  LevelFileResult again = LevelFile::Parse(*out, "pair.json");
  ASSERT_TRUE(again.level);
  EXPECT_TRUE(again.errors.empty());
  // An exact comparison: the decimals written into the text must read back as the same float
  // values.
  EXPECT_EQ(again.level->levelData.find(2)->position, *p.find(2));
  EXPECT_EQ(CheckLevel(*again.level, "pair.json"), std::vector<std::string>{});
}

// Accepted spellings: for phantom words, written like answers, and new.
TEST(CheckRules, AcceptedSpellingsAreNewSpellingsOfPhantomWords) {
  // One spelling list for word 2, whose answer is "Whodunit", and the lines it must cause.
  struct Case {
    const char* name;
    T type;
    std::vector<std::u16string> accepted;
    std::vector<std::string> problems;
  };
  // Comparison ignores case, so "WHODUNIT" repeats the answer and "whodunnit" repeats "Whodunnit";
  // of two equal spellings only the later is reported. The hyphens of "Who-dun-it" are allowed and
  // make it a new spelling. An empty spelling breaks the same rule as one with stray spaces.
  const std::vector<Case> cases = {
      {"good", T::PhantomWord, {u"Whodunnit", u"Who-dun-it"}, {}},
      {"on a tile word", T::NormalWord, {u"Whodunnit"},
       {"l.json: word 2: has accepted spellings, but only a phantom word is typed freely"}},
      {"the answer again", T::PhantomWord, {u"WHODUNIT"},
       {"l.json: word 2: accepted spelling \"WHODUNIT\" repeats the answer or another accepted spelling"}},
      {"twice", T::PhantomWord, {u"Whodunnit", u"whodunnit"},
       {"l.json: word 2: accepted spelling \"whodunnit\" repeats the answer or another accepted spelling"}},
      {"spaces and signs", T::PhantomWord, {u" Whodunnit", u"Who  dunnit", u"Who*dunnit", u""},
       {"l.json: word 2: accepted spelling \" Whodunnit\" must be letters and single spaces, like an answer, with no "
        "space at either end",
        "l.json: word 2: accepted spelling \"Who  dunnit\" must be letters and single spaces, like an answer, with no "
        "space at either end",
        "l.json: word 2: accepted spelling \"Who*dunnit\" must be letters and single spaces, like an answer, with no "
        "space at either end",
        "l.json: word 2: accepted spelling \"\" must be letters and single spaces, like an answer, with no space at "
        "either end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelData level = Build(LevelHardness::Easy, {{1, T::StartWord, {0, 0}, {2}, u"Crime"}});
    // Word 2 is made by hand because W has no field for accepted spellings; word 1 already lists
    // it as a neighbour.
    WordData w(2, {4, 0}, {1}, u"Whodunit", u"", c.type);
    w.accepted = c.accepted;
    level.levelData.insert(2, w);
    std::vector<std::string> found = CheckLevel(level, "l.json");
    // Only the accepted-spelling lines; the shares of an Easy level with a phantom word are not the point here.
    std::erase_if(found, [](const std::string& p) { return p.find("accepted") == std::string::npos; });
    EXPECT_EQ(found, c.problems);
  }
}

// Levels made for the rules across a set: name, difficulty, price, words.
std::shared_ptr<LevelData> SetLevelOf(const char* name, LevelHardness hardness, UnlockType unit, int32_t price,
                                      std::vector<W> words, bool open = false, std::vector<std::u16string> hints = {}) {
  // Builds a level with what the set rules compare as well: name, price, whether it is open, and
  // hints. The cases pass -1 as the price of a level that is open from the start.
  auto level = std::make_shared<LevelData>(Build(hardness, words));
  level->name = name;
  level->unlockType = unit;
  level->unlockPrice = price;
  level->SetUnlocked(open);
  // Hints are dealt out in the order the map yields its words, and words beyond the end of the
  // list keep their empty hint.
  size_t i = 0;
  for (auto& [id, w] : level->levelData)
    if (i < hints.size()) w.hint = hints[i++];
  return level;
}

// A start word between two normal words linked both ways, so the cases below differ only in
// answers, hints, price and difficulty.
std::vector<W> Words(std::u16string a, std::u16string b, std::u16string c) {
  return {{1, T::StartWord, {0, 0}, {2, 3}, a}, {2, T::NormalWord, {4, 0}, {1}, b}, {3, T::NormalWord, {-4, 0}, {1}, c}};
}

// The outer vector holds the sets, the inner one the levels in list order. The lists carry raw
// pointers, so the shared pointers of the caller must live until the check returns. A level named
// "A" appears in the lines as set/a.json.
std::vector<std::string> CheckSets(const std::vector<std::vector<std::shared_ptr<LevelData>>>& sets) {
  std::vector<LevelSetList> lists;
  for (const auto& set : sets) {
    LevelSetList list;
    for (const auto& l : set) list.push_back({l.get(), "set/" + l->normalizedName() + ".json"});
    lists.push_back(list);
  }
  return CheckLevelSets(lists);
}

// Meets all the order rules at once: the open level first, difficulty not falling, keys before
// completed levels, and letters growing. The start word is left out of the letters, so the four
// levels have 6, 9, 10 and 13. "Sun" is in the first and the last.
TEST(SetRules, AGoodListHasNoProblems) {
  auto a = SetLevelOf("A", LevelHardness::Easy, UnlockType::Keys, -1, Words(u"Sun", u"Sky", u"Day"), true);
  auto b = SetLevelOf("B", LevelHardness::Easy, UnlockType::Keys, 2, Words(u"Sea", u"Wave", u"Shore"));
  auto c = SetLevelOf("C", LevelHardness::Medium, UnlockType::Keys, 2, Words(u"Moon", u"Night", u"Stars"));
  auto d = SetLevelOf("D", LevelHardness::Hard, UnlockType::Levels, 1, Words(u"Sun", u"Planets", u"Rocket"));
  EXPECT_EQ(CheckSets({{a, b, c, d}}), std::vector<std::string>{}) << "an answer in two levels is allowed";
}

TEST(SetRules, EachAcrossSetProblemNamesTheFileAndWord) {
  struct Case {
    const char* name;
    // Order rules start afresh in each set, while answers are compared across sets: in the first
    // case c.json costs less than b.json without a problem, yet its answer is counted together
    // with those of the first set.
    std::vector<std::vector<std::shared_ptr<LevelData>>> sets;
    std::vector<std::string> problems;
  };
  auto easy = [](const char* n, int32_t price, std::vector<W> w) {
    return SetLevelOf(n, LevelHardness::Easy, UnlockType::Keys, price, std::move(w));
  };
  // Answers and hints are compared without case, punctuation or extra spaces, so "S.K.Y." equals
  // "Sky" and "BRIGHT." equals "Bright"; the empty hints of both first words are not reported as
  // copies. Keys sort before completed levels whatever the number, so 40 keys after 3 levels is
  // out of order. In the letters case "Sky" and "Days" give 3 + 4 = 7, and "Wave" and "Sky" give 7
  // again, which is no growth.
  const std::vector<Case> cases = {
      {"an answer in three levels, across sets",
       {{easy("A", 1, Words(u"Sun", u"Sky", u"Day")), easy("B", 2, Words(u"Sea", u"Sky", u"Shore"))},
        {easy("C", 1, Words(u"Moon", u"S.K.Y.", u"Nights"))}},
       {"set/c.json: word 2: answer \"S.K.Y.\" is also in a.json, b.json; an answer belongs in two levels at most"}},
      {"a copied hint, even with other case and no full stop",
       {{SetLevelOf("A", LevelHardness::Easy, UnlockType::Keys, 1, Words(u"Sun", u"Sky", u"Day"), false,
                    {u"", u"Look up.", u"Bright"}),
         SetLevelOf("B", LevelHardness::Easy, UnlockType::Keys, 2, Words(u"Sea", u"Wave", u"Shore"), false,
                    {u"", u"look  up", u"BRIGHT."})}},
       {"set/b.json: word 2: hint \"look  up\" copies the hint of word 2 of set/a.json",
        "set/b.json: word 3: hint \"BRIGHT.\" copies the hint of word 3 of set/a.json"}},
      {"difficulty going down",
       {{SetLevelOf("A", LevelHardness::Medium, UnlockType::Keys, 1, Words(u"Sun", u"Sky", u"Day")),
         easy("B", 2, Words(u"Sea", u"Wave", u"Shore"))}},
       {"set/b.json: Easy level after the Medium a.json; the list reads Easy to Nightmare"}},
      {"a price that sorts earlier, and levels before keys",
       {{easy("A", 5, Words(u"Sun", u"Sky", u"Day")), easy("B", 4, Words(u"Sea", u"Wave", u"Shore")),
         SetLevelOf("C", LevelHardness::Easy, UnlockType::Levels, 3, Words(u"Moon", u"Night", u"Stars")),
         easy("D", 40, Words(u"Cold", u"Winter", u"Snowman"))}},
       {"set/b.json: price 4 keys sorts it before a.json (5 keys) though it is listed after it",
        "set/d.json: price 40 keys sorts it before c.json (3 completed levels) though it is listed after it"}},
      {"an open level after a locked one",
       {{easy("A", 1, Words(u"Sun", u"Sky", u"Day")),
         SetLevelOf("B", LevelHardness::Easy, UnlockType::Keys, -1, Words(u"Sea", u"Wave", u"Shore"), true)}},
       {"set/b.json: open from the start but listed after the locked a.json, so its card sorts before it"}},
      {"letters that do not grow",
       {{easy("A", 1, Words(u"Sun", u"Sky", u"Days")), easy("B", 2, Words(u"Sea", u"Wave", u"Sky"))}},
       {"set/b.json: 7 letters, not more than the 7 of a.json, so its card moves once the two are cleared"}},
      {"no normal words, and only phantom words to start",
       {{easy("A", 1,
              {{1, T::StartWord, {0, 0}, {2}, u"Sun"},
               {2, T::PhantomWord, {4, 0}, {1, 3}, u"Sunny day"},
               {3, T::KeyWord, {8, 0}, {2}, u"Sunshine"}})}},
       {"set/a.json: has no normal words",
        "set/a.json: word 1: the start words open only phantom words, so nothing is reachable without free typing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSets(c.sets), c.problems);
  }
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// Two clueless words opened by the same word with answers of one length cannot be told apart.
struct WarnCase {
  const char* name;
  std::vector<W> words;
  size_t warnings;
};

// A warning needs both words to be clueless, to share an opener and to have answers of equal
// length; three of the cases each take away one of these conditions.
TEST(LevelWarnings, CluelessTwinsUnderOneOpener) {
  const W start{1, T::StartWord, {0, 0}, {2, 3}, u"Sea"};
  for (const WarnCase& c : std::vector<WarnCase>{
           {"same opener, same length", {start, {2, T::CluelessWord, {3, 0}, {1}, u"Wave"}, {3, T::CluelessWord, {-3, 0}, {1}, u"Tide"}}, 1},
           {"other lengths", {start, {2, T::CluelessWord, {3, 0}, {1}, u"Wave"}, {3, T::CluelessWord, {-3, 0}, {1}, u"Shore"}}, 0},
           {"one shows its clue", {start, {2, T::CluelessWord, {3, 0}, {1}, u"Wave"}, {3, T::NormalWord, {-3, 0}, {1}, u"Tide"}}, 0},
           {"other openers",
            {{1, T::StartWord, {0, 0}, {2}, u"Sea"}, {2, T::CluelessWord, {3, 0}, {1}, u"Wave"},
             {3, T::CluelessWord, {-3, 0}, {4}, u"Blue"}, {4, T::StartWord, {-6, 0}, {3}, u"Sky"}}, 0},
       }) {
    std::vector<std::string> found = LevelWarnings(Build(LevelHardness::Crazy, c.words), "w.json");
    EXPECT_EQ(found.size(), c.warnings) << c.name;
    // rfind with position 0 tests for a prefix. The warning is attached to the second twin, word
    // 3; for the cases without warnings the loop has nothing to test.
    for (const std::string& f : found) EXPECT_EQ(f.rfind("w.json: word 3: warning: clueless", 0), 0u) << f;
  }
}

TEST(CurveProblems, AFallOfMoreThanTenPointsIsAProblem) {
  // 4 words to solve: 100%, 75% (a fall of 25), then 75% again (no fall).
  const LevelData all = Build(LevelHardness::Easy, Star());
  // Index 4 is word 5. Making it clueless leaves three of the four words to solve with their clue;
  // the start word does not count.
  const LevelData three = Build(LevelHardness::Medium, With(Star(), 4, {5, T::CluelessWord, {0, -3}, {1}, u"Day"}));
  EXPECT_FLOAT_EQ(ClueShare(all), 1.0f);
  EXPECT_FLOAT_EQ(ClueShare(three), 0.75f);
  // The same level is listed twice under two paths, so b and c have equal shares and only the step
  // from a to b may be reported. The lists hold pointers to the two local levels.
  const std::vector<std::string> warned =
      CurveProblems({{{&all, "set/a.json"}, {&three, "set/b.json"}, {&three, "set/c.json"}}});
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0], "set/b.json: 75% of its words show their clue, 25 points below the 100% of a.json; "
                       "the curve should fall 10 points at most");
  EXPECT_TRUE(CurveProblems({{{&three, "set/b.json"}, {&all, "set/a.json"}}}).empty()) << "a rise is no cliff";
}

}  // namespace
}  // namespace mw
