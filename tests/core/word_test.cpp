/*
 * Checks the data of a single word without a board: how it is built, hidden, revealed, tested and
 * written out as text. A test builds a word from an answer, sets its progress text and state
 * directly, and compares what the queries return. The progress text runs parallel to the answer,
 * with an underscore for each hidden letter, and most results come from comparing the two position
 * by position. Tables of cases cover the answer forms and the answer check, where typed letters
 * arrive in capitals.
 */
#include "core/word.h"

#include <gtest/gtest.h>

#include "framework/utf.h"
#include "support/printers.h"

namespace mw {
namespace {

using T = WordData::Type;

// The text tests rely on these values: the position appears as "3.5#-2" and the neighbours as
// "4#7#9". The default id is not 0, so it also becomes the seed.
WordData Make(std::u16string answer, T type = T::NormalWord, int32_t id = 5) {
  return WordData(id, {3.5f, -2}, {4, 7, 9}, answer, u"Cold, sweet", type);
}

TEST(WordData, ConstructorFollowsType) {
  WordData start = Make(u"Ocean", T::StartWord);
  EXPECT_EQ(start.state, WordState::Solved);
  // A start word is solved from the outset although its progress text is still fully hidden. Code
  // that needs its letters must go by the state and the answer, not by this text.
  EXPECT_EQ(start.current, u"_____");
  WordData normal = Make(u"Ocean", T::KeyWord);
  EXPECT_EQ(normal.state, WordState::Invisible);
  EXPECT_EQ(normal.seed, 5);
  // -1 stands for no easiness given.
  EXPECT_EQ(normal.easinessValue, -1);

  // With id 0 the seed argument is used. The next word passes the same 1234 with id 8, and there
  // the id wins.
  WordData quiz(0, {}, {}, u"Quiz", u"", T::KeyWord, 0.5f, 1234);
  EXPECT_EQ(quiz.seed, 1234);
  EXPECT_EQ(quiz.easinessValue, 0.5f);
  WordData given(8, {}, {}, u"Quiz", u"", T::KeyWord, std::nullopt, 1234);
  EXPECT_EQ(given.seed, 8) << "a non-zero id is the seed";
}

struct AnswerCase {
  std::u16string answer;
  T type;
  // Differs from the given answer where the constructor corrects it, as with "B00K", whose zeros
  // become the letter O.
  std::u16string stored;
  std::u16string def;
  std::string lengthHint;
  // The letters still to be typed, in capitals and without spaces or brackets. In these cases
  // nothing is revealed yet, so it holds every letter of the answer.
  std::u16string keyboard;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << Quoted(c.answer) << " " << WordData::TypeName(c.type); }

class AnswerForms : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerForms, DefaultLengthAndKeyboard) {
  const AnswerCase& c = GetParam();
  WordData w = Make(c.answer, c.type);
  EXPECT_EQ(w.answer, c.stored);
  EXPECT_EQ(w.GetDefault(), c.def);
  // A new word starts with the same text that GetDefault returns.
  EXPECT_EQ(w.current, c.def);
  EXPECT_EQ(w.GetAnswerLengthInformation(), c.lengthHint);
  EXPECT_EQ(w.GetKeyboardLetters(), c.keyboard);
}

// Hyphens and apostrophes count as letters, so "ICE-CREAM" is hidden as nine underscores and its
// length reads "(9)". Spaces split the length into parts, and a double space leaves an empty one:
// "Sea  salt" gives "(3+0+4)". Brackets stay visible and are not counted. A phantom word tells
// just its number of parts, with "part" in the singular for one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerForms,
    testing::Values(
        AnswerCase{u"B00K", T::NormalWord, u"BOOK", u"____", "(4)", u"BOOK"},
        AnswerCase{u"ICE-CREAM", T::NormalWord, u"ICE-CREAM", u"_________", "(9)", u"ICE-CREAM"},
        AnswerCase{u"Ice cream", T::NormalWord, u"Ice cream", u"___ _____", "(3+5)", u"ICECREAM"},
        AnswerCase{u"ROCK 'N' ROLL", T::NormalWord, u"ROCK 'N' ROLL", u"____ ___ ____", "(4+3+4)", u"ROCK'N'ROLL"},
        AnswerCase{u"Sea  salt", T::CluelessWord, u"Sea  salt", u"___  ____", "(3+0+4)", u"SEASALT"},
        AnswerCase{u"Crème brûlée", T::KeyWord, u"Crème brûlée", u"_____ ______", "(5+6)", u"CRÈMEBRÛLÉE"},
        AnswerCase{u"Tom (cat)", T::NormalWord, u"Tom (cat)", u"___ (___)", "(3+3)", u"TOMCAT"},
        AnswerCase{u"BIG APPLE", T::PhantomWord, u"BIG APPLE", u"___ _____", "(2 parts)", u"BIGAPPLE"},
        AnswerCase{u"Nile", T::PhantomWord, u"Nile", u"____", "(1 part)", u"NILE"},
        AnswerCase{u"New York City", T::PhantomWord, u"New York City", u"___ ____ ____", "(3 parts)",
                   u"NEWYORKCITY"}));

TEST(WordData, LetterClass) {
  // The accented range runs from U+00C0 to U+00FF and includes the multiplication sign U+00D7. The
  // next test takes the neighbours on both sides, U+00BF and U+0100, which are outside it.
  for (char16_t c : std::u16string(u"AZaz09+&'/,.!?-\u00C0\u00D7\u00FF")) EXPECT_TRUE(WordData::IsLetter(c)) << int(c);
  for (char16_t c : std::u16string(u" ():;\"_*\u00BF\u0100@")) EXPECT_FALSE(WordData::IsLetter(c)) << int(c);
  // The underscore is the placeholder and, as the line above shows, not a letter, so a hidden
  // position cannot be mistaken for a shown one.
  EXPECT_TRUE(WordData::IsDefaultChar(u'_'));
}

struct CurrentCase {
  std::u16string answer, current, shown;
};

// Shown letters take the case of the answer at the same index, in both directions and for accented
// letters too: "éLAN" becomes "Élan". Underscores stay as they are.
TEST(WordData, GetCurrentRecasesAfterTheAnswer) {
  const CurrentCase cases[] = {
      {u"Paris", u"P_R__", u"P_r__"},
      {u"Paris", u"p_r__", u"P_r__"},
      {u"ice Cream", u"ICE C____", u"ice C____"},
      {u"Élan", u"éLAN", u"Élan"},
      {u"R2-D2", u"R2-d_", u"R2-D_"},
  };
  for (const CurrentCase& c : cases) {
    WordData w = Make(c.answer);
    w.current = c.current;
    EXPECT_EQ(ToU8(w.GetCurrent()), ToU8(c.shown)) << ToU8(c.answer);
  }
}

TEST(WordData, CountsAndRevealedLetters) {
  WordData w = Make(u"Ice cream");
  // For "Ice cream" the letters I, E and c are shown, which makes 3 of 8 because the space is not
  // a letter.
  w.current = u"I_E c____";
  // Both start at -1, so a count that is never written fails the test.
  int correct = -1, letters = -1;
  w.GetCorrectCount(correct, letters);
  EXPECT_EQ(letters, 8);
  EXPECT_EQ(correct, 3);
  EXPECT_EQ(w.GetCorrectLtrs(), u"IEC");
  // The first C is the hidden one of "Ice" at index 1; the c of "cream" is already shown.
  EXPECT_EQ(w.GetKeyboardLetters(), u"CREAM");
  // Index 3 is the space. It counts as a correct position here, although it is not among the
  // letters counted above.
  EXPECT_EQ(w.CorrectIDs(), (std::vector<int>{0, 2, 3, 4}));

  // This text is shorter than the answer, and its index 2 holds a space where the answer has an e.
  // The position is still listed, so what counts is that it is not an underscore.
  w.current = u"__ _";
  EXPECT_EQ(w.CorrectIDs(), std::vector<int>{2});
}

struct TestCase {
  const char* name;
  T type;
  std::u16string answer, current;
  // Typed letters by their index in the answer. Positions left out were not typed.
  std::map<int, char16_t> entry;
  bool setState;
  bool result;
  std::u16string currentAfter;
  WordState stateAfter;
  // One flag for each position of the answer, true only where a typed letter is right. Letters
  // revealed earlier stay false.
  std::vector<bool> correct;
};
void PrintTo(const TestCase& c, std::ostream* os) { *os << c.name; }

class TestAnswerCases : public testing::TestWithParam<TestCase> {};

TEST_P(TestAnswerCases, ResultRevealAndState) {
  const TestCase& c = GetParam();
  WordData w = Make(c.answer, c.type);
  // Make leaves the word invisible, so it is opened here; a wrong answer must then leave it
  // Active.
  w.state = WordState::Active;
  w.current = c.current;
  std::vector<bool> correct;
  EXPECT_EQ(w.TestAnswer(c.entry, c.setState, correct), c.result);
  EXPECT_EQ(ToU8(w.current), ToU8(c.currentAfter));
  EXPECT_EQ(w.state, c.stateAfter);
  EXPECT_EQ(correct, c.correct);
}

// A wrong try on a normal word still reveals the letters in the right place, while a key word
// reveals nothing until it is fully right. Without setState neither the text nor the state
// changes, but the result and the flags are still given. Typed letters are stored as typed: "Ic_
// cr_a_" with E, E and M becomes "IcE crEaM". A progress text of the wrong length is dropped
// first, so "C_" for "CAT" starts again from "___" and ends as "_A_".
INSTANTIATE_TEST_SUITE_P(
    Cases, TestAnswerCases,
    testing::Values(
        TestCase{"NormalWrongRevealsRightPlaces", T::NormalWord, u"CAT", u"___", {{0, u'C'}, {1, u'O'}, {2, u'T'}},
                 true, false, u"C_T", WordState::Active, {true, false, true}},
        TestCase{"KeyWordWrongRevealsNothing", T::KeyWord, u"CAT", u"___", {{0, u'C'}, {1, u'O'}, {2, u'T'}}, true,
                 false, u"___", WordState::Active, {true, false, true}},
        TestCase{"RightWithSetStateSolves", T::NormalWord, u"Cat", u"___", {{0, u'C'}, {1, u'A'}, {2, u'T'}}, true,
                 true, u"CAT", WordState::Solved, {true, true, true}},
        TestCase{"RightKeyWordSolves", T::KeyWord, u"Cat", u"___", {{0, u'C'}, {1, u'A'}, {2, u'T'}}, true, true,
                 u"CAT", WordState::Solved, {true, true, true}},
        TestCase{"RightWithoutSetStateStoresNothing", T::KeyWord, u"Cat", u"___",
                 {{0, u'C'}, {1, u'A'}, {2, u'T'}}, false, true, u"___", WordState::Active, {true, true, true}},
        TestCase{"WrongWithoutSetStateStoresNothing", T::NormalWord, u"CAT", u"___", {{0, u'C'}}, false, false,
                 u"___", WordState::Active, {true, false, false}},
        TestCase{"RevealedLettersCountTowardsTheAnswer", T::NormalWord, u"Ice cream", u"Ic_ cr_a_",
                 {{2, u'E'}, {6, u'E'}, {8, u'M'}}, true, true, u"IcE crEaM", WordState::Solved,
                 {false, false, true, false, false, false, true, false, true}},
        TestCase{"LowerCaseEntryIsNotFolded", T::NormalWord, u"CAT", u"___", {{0, u'c'}, {1, u'A'}, {2, u'T'}}, true,
                 false, u"_AT", WordState::Active, {false, true, true}},
        TestCase{"PositionsOutsideTheAnswerAreIgnored", T::NormalWord, u"CAT", u"CA_", {{2, u'T'}, {7, u'X'}, {-1, u'C'}},
                 true, true, u"CAT", WordState::Solved, {false, false, true}},
        TestCase{"CurrentOfWrongLengthStartsFromDefault", T::NormalWord, u"CAT", u"C_", {{1, u'A'}}, true, false,
                 u"_A_", WordState::Active, {false, true, false}}),
    [](const testing::TestParamInfo<TestCase>& i) { return std::string(i.param.name); });

// The case must match here, whereas TestAnswer takes capitals for the small letters of an answer.
// An empty answer is never right, not even against empty text.
TEST(WordData, IsRightAnswerIsExact) {
  WordData w = Make(u"Paris");
  EXPECT_TRUE(w.IsRightAnswer(u"Paris"));
  EXPECT_FALSE(w.IsRightAnswer(u"PARIS"));
  WordData empty = Make(u"");
  EXPECT_FALSE(empty.IsRightAnswer(u""));
}

TEST(WordData, StateQueries) {
  struct Row {
    WordState state;
    bool active;
    // Whether a clueless word shows its clue. Only the two states with SH do so; being solved is
    // not enough.
    bool clueForClueless;
  };
  const Row rows[] = {{WordState::Invisible, false, false}, {WordState::Active, true, false},
                      {WordState::Solved, false, false},    {WordState::ActiveRE, true, false},
                      {WordState::ActiveSH, true, true},    {WordState::ActiveRESH, true, true}};
  for (const Row& r : rows) {
    WordData clueless = Make(u"Cat", T::CluelessWord);
    clueless.state = r.state;
    WordData normal = Make(u"Cat", T::NormalWord);
    normal.state = r.state;
    EXPECT_EQ(clueless.isActive(), r.active) << WordStateName(r.state);
    EXPECT_EQ(clueless.showClue(), r.clueForClueless) << WordStateName(r.state);
    // A normal word shows its clue in every state, even while it is invisible.
    EXPECT_TRUE(normal.showClue()) << WordStateName(r.state);
  }
}

TEST(WordData, TextForms) {
  WordData w = Make(u"Ice cream", T::NormalWord, 12);
  w.current = u"C__ _R__M";
  w.state = WordState::Active;
  EXPECT_EQ(w.ToProgressData(), "12#1#C__ _R__M");
  // Appended to what is there, negative ids and letters past ASCII as UTF-8 like the rest.
  WordData accented = Make(u"Crème brûlée", T::KeyWord, -3);
  accented.current = u"CR_ME _R\u00DBL__";
  accented.state = WordState::Solved;
  std::string line = "x\n";
  accented.AppendProgressData(line);
  // The number of the state is taken from the enum; id, state and text are joined by "#". The "x"
  // line in front must survive.
  EXPECT_EQ(line, "x\n-3#" + std::to_string(static_cast<int>(WordState::Solved)) + "#CR_ME _R\xC3\x9B" "L__");
  w.hint = u"Cold and sweet, in a cone";
  // Fields are split by "|" and the numbers inside a field by "#". The comma of the hint is
  // written as a slash, while ToString below keeps it.
  EXPECT_EQ(w.ToData(), "12|1|Ice cream|3.5#-2|4#7#9|Cold and sweet/ in a cone");
  EXPECT_EQ(w.ToString(),
            "WORD_DATA: \nid: 12\ntype: NormalWord\nposition: (3.5, -2)\nneighbours: 3\nanswer: Ice cream\n"
            "current: C__ _R__M\nhint: Cold and sweet, in a cone\nstate: Active\nseed: 12");
  WordData lone(3, {}, {}, u"Ab", u"", T::KeyWord);
  // Without neighbours and hint the fields are left empty but their separators stay, so the number
  // of fields is the same.
  EXPECT_EQ(lone.ToData(), "3|2|Ab|0#0||");
  EXPECT_NE(lone.ToString().find("\nneighbours: 0\n"), std::string::npos);
}

TEST(WordData, Associations) {
  std::map<int32_t, WordData> level;
  auto add = [&](int32_t id, std::u16string answer, WordState s) {
    WordData w(id, {}, {}, answer, u"", T::NormalWord);
    w.state = s;
    level[id] = w;
  };
  add(1, u"Ocean", WordState::Solved);
  add(2, u"Wave", WordState::Active);
  add(3, u"Sand", WordState::Solved);
  add(4, u"Shell", WordState::Solved);
  // Returns null for an id the level does not hold. The row with neighbour 99 depends on this and
  // must treat it like an unsolved word.
  WordData::WordLookup lookup = [&](int32_t id) -> const WordData* {
    auto it = level.find(id);
    return it == level.end() ? nullptr : &it->second;
  };
  struct Row {
    std::vector<int32_t> neighbours;
    std::string text;
  };
  // Only solved neighbours are named, in the order of the neighbour list and not of their ids: {3,
  // 1} gives Sand before Ocean. In the last row the unsolved word 2 is left out, and "and" joins
  // the final two names.
  const Row rows[] = {
      {{}, "<color=red>ERROR: </color>NO NEIGHBOURS"},
      {{2, 99}, "<color=red>ERROR: </color>NO NEIGHBOURS"},
      {{1, 2}, "Associated with <color=#BC0808>Ocean</color>"},
      {{3, 1}, "Associated with <color=#BC0808>Sand</color> and <color=#BC0808>Ocean</color>"},
      {{1, 3, 2, 4},
       "Associated with <color=#BC0808>Ocean</color>, <color=#BC0808>Sand</color> and <color=#BC0808>Shell</color>"},
  };
  for (const Row& r : rows) {
    WordData w(9, {}, r.neighbours, u"Beach", u"", T::NormalWord);
    EXPECT_EQ(w.GetAssociations(lookup), r.text);
  }
  WordData w(9, {}, {1}, u"Beach", u"", T::NormalWord);
  // Without a lookup and with no level running, neighbour 1 cannot be found, so the text is the
  // same as for no neighbours.
  EXPECT_EQ(w.GetAssociations(), "<color=red>ERROR: </color>NO NEIGHBOURS") << "no running level";
}

}  // namespace
}  // namespace mw
