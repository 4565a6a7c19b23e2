/*
 * Feeds JSON texts to the level parser and checks both parts of its result, the level that was
 * read and the error messages. Well-formed input must leave the error list empty, with omitted
 * fields at their defaults. Damaged input runs through one parameterized test over a table: a
 * fault in a single field or word costs that part and the rest survives, while broken JSON or a
 * missing name yields no level at all. The last test loads whole sets through a reader function
 * backed by a map, so no real file is touched.
 */
#include "core/level_file.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/utf.h"

namespace mw {
namespace {

using T = WordData::Type;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The text gives just a name and two words, so the other level fields show what the parser fills
// in. Changing a default changes how files that omit the field are read.
TEST(LevelFile, MissingFieldsTakeTheirDefaults) {
  LevelFileResult r = LevelFile::Parse(R"({
    "name": "Tiny",
    "words": [
      {"id": 1, "type": "StartWord", "position": [0, 0], "answer": "Sun"},
      {"id": 2, "type": "NormalWord", "position": [3, 1.5], "answer": "B00K", "neighbours": [1]}
    ]
  })", "tiny.json");
  // ASSERT rather than EXPECT, because the level is dereferenced next and a null pointer would
  // crash the run.
  ASSERT_TRUE(r.level) << Joined(r.errors);
  EXPECT_TRUE(r.errors.empty()) << Joined(r.errors);
  const LevelData& l = *r.level;
  EXPECT_EQ(l.name, "Tiny");
  EXPECT_EQ(l.alternativeScene, "");
  EXPECT_EQ(l.hardness, LevelHardness::Easy);
  EXPECT_EQ(l.unlockType, UnlockType::Keys);
  EXPECT_EQ(l.levelType, LevelType::MainQuest);
  EXPECT_FALSE(l.IsUnlocked());
  EXPECT_EQ(l.unlockPrice, -1);
  EXPECT_EQ(l.unlockTime, -1);
  EXPECT_EQ(l.keyWordValue, 1);
  EXPECT_EQ(l.compKeys, 0);
  EXPECT_EQ(l.bonusRewards, Items());
  EXPECT_FALSE(l.customExtraLetterSettings);
  EXPECT_EQ(l.minKeyboardSize, 0);
  EXPECT_EQ(l.minExtraLetters, 0);
  EXPECT_EQ(l.format, 5);
  EXPECT_EQ(l.rawDataPath, "RawLevelData/");
  EXPECT_EQ(l.summary, "");
  ASSERT_EQ(l.levelData.size(), 2u);
  const WordData& sun = *l.levelData.find(1);
  EXPECT_EQ(sun.state, WordState::Solved);
  EXPECT_TRUE(sun.neighbours.empty());
  EXPECT_EQ(sun.hint, u"");
  EXPECT_EQ(sun.easinessValue, -1);
  const WordData& book = *l.levelData.find(2);
  EXPECT_EQ(book.answer, u"BOOK") << "zeros become the letter O";
  EXPECT_EQ(book.current, u"____");
  EXPECT_EQ(book.seed, 2);
  EXPECT_EQ(book.position, (Vec2{3, 1.5f}));
  EXPECT_EQ(book.state, WordState::Invisible);
  std::vector<int32_t> order;
  for (const auto& [id, word] : l.levelData) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(l.levelDataValues.empty()) << "the words are kept once, in levelData";
  // Counts the letters of BOOK alone; with the start word's three letters it would be 7. The start
  // word is absent from normalCount too.
  EXPECT_EQ(l.letterCount, 4);
  EXPECT_EQ(l.normalCount, 1);
  EXPECT_EQ(l.keyWordCount, 0);
}

// Sets the optional fields to values other than their defaults, so a field the parser skips shows
// up as a mismatch. The text also carries both comment styles, which standard JSON forbids; the
// empty error list shows that they are accepted.
TEST(LevelFile, EveryFieldAndTheDocumentedCommentsAreRead) {
  LevelFileResult r = LevelFile::Parse(R"({
    "name": "Ocean Breeze",
    "alternativeScene": "Tutorial",
    "hardness": "Crazy",            // Easy | Medium | Hard | Crazy | Nightmare
    "unlockType": "Gems",
    "levelType": "Premium",
    "isUnlocked": true,
    "unlockPrice": 3,
    "unlockTime": 300,
    "keyWordValue": 2,
    "compKeys": 4,
    "bonusRewards": "1#2#3#4#5#6", /* gems#revealOne#revealOneKW#reveal50#keys#removeExtra */
    "customExtraLetterSettings": true,
    "minKeyboardSize": 12,
    "minExtraLetters": 3,
    "format": 6,
    "rawDataPath": "Raw/",
    "summary": "A calm walk along the shore.",
    "words": [
      { "id": 7, "type": "KeyWord", "position": [-1, 2], "neighbours": [8],
        "answer": "Crème brûlée", "hint": "Sweet, burnt.", "seed": 99, "easinessValue": 0.25 },
      { "id": 8, "type": "PhantomWord", "position": [2, 2], "neighbours": [7], "answer": "Sea salt",
        "accepted": ["Sea-salt", "Seasalt"] }
    ]
  })", "ocean.json");
  ASSERT_TRUE(r.level);
  EXPECT_TRUE(r.errors.empty()) << Joined(r.errors);
  const LevelData& l = *r.level;
  EXPECT_EQ(l.alternativeScene, "Tutorial");
  EXPECT_EQ(l.hardness, LevelHardness::Crazy);
  EXPECT_EQ(l.unlockType, UnlockType::Gems);
  EXPECT_EQ(l.levelType, LevelType::Premium);
  EXPECT_TRUE(l.IsUnlocked());
  EXPECT_EQ(l.unlockPrice, 3);
  EXPECT_EQ(l.unlockTime, 300);
  EXPECT_EQ(l.keyWordValue, 2);
  EXPECT_EQ(l.compKeys, 4);
  EXPECT_EQ(l.bonusRewards, Items(1, 2, 3, 4, 5, 6));
  EXPECT_TRUE(l.customExtraLetterSettings);
  EXPECT_EQ(l.minKeyboardSize, 12);
  EXPECT_EQ(l.minExtraLetters, 3);
  EXPECT_EQ(l.format, 6);
  EXPECT_EQ(l.rawDataPath, "Raw/");
  EXPECT_EQ(l.summary, "A calm walk along the shore.");
  const WordData& w = *l.levelData.find(7);
  EXPECT_EQ(w.type, T::KeyWord);
  EXPECT_EQ(ToU8(w.answer), "Crème brûlée");
  EXPECT_EQ(ToU8(w.hint), "Sweet, burnt.");
  EXPECT_EQ(w.seed, 99);
  EXPECT_EQ(w.easinessValue, 0.25f);
  // Word 7 names word 8 before the parser has met it, so a link to a later word has to be accepted
  // as a plain id.
  EXPECT_EQ(w.neighbours, std::vector<int32_t>{8});
  EXPECT_EQ(l.levelData.find(8)->type, T::PhantomWord);
  EXPECT_EQ(l.levelData.find(8)->accepted, (std::vector<std::u16string>{u"Sea-salt", u"Seasalt"}));
  EXPECT_TRUE(w.accepted.empty());
  // The 4 compKeys plus keyWordValue 2 for the one KeyWord; the phantom word adds nothing.
  EXPECT_EQ(l.reward(), 4 + 2 * 1);
}

// One damaged input with the outcome it must give. The text is a bare pointer, so what it points
// to has to live until the tests have run, as string literals and the namespace-scope strings
// below do.
struct BadCase {
  const char* name;
  const char* text;
  std::vector<std::string> errors;  // exact messages
  // False when Parse must return no level; the words are then not compared.
  bool loaded;
  std::vector<int32_t> words;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class DamagedLevel : public testing::TestWithParam<BadCase> {};

TEST_P(DamagedLevel, ReportsAndKeepsTheRest) {
  const BadCase& c = GetParam();
  LevelFileResult r = LevelFile::Parse(c.text, "f.json");
  // Compares the whole list, so an extra, missing or reordered message fails as well.
  EXPECT_EQ(r.errors, c.errors) << Joined(r.errors);
  ASSERT_EQ(r.level != nullptr, c.loaded);
  if (!r.level) return;
  std::vector<int32_t> ids;
  for (const auto& [id, w] : r.level->levelData) ids.push_back(id);
  EXPECT_EQ(ids, c.words);
}

constexpr const char* kTwoWords = R"("words": [{"id": 1, "type": "StartWord", "position": [0, 0], "answer": "A"},
                                              {"id": 2, "type": "NormalWord", "position": [3, 0], "answer": "B"}])";

// Puts the given members between the name and the two words. It needs at least one member and no
// trailing comma, because the commas on both sides are added here and an empty string would leave
// two in a row.
std::string Level(std::string fields) { return "{\"name\": \"L\", " + fields + ", " + kTwoWords + "}"; }

const std::string kUnknownField = Level(R"("colour": "red")");
const std::string kBadEnum = Level(R"("hardness": "Extreme")");
// The table expects these errors by field name in alphabetical order, isUnlocked, summary,
// unlockPrice, although the text starts with unlockPrice.
const std::string kWrongTypes = Level(R"("unlockPrice": 3.5, "isUnlocked": "yes", "summary": 4)");
const std::string kBadRewards = Level(R"("bonusRewards": "1#2#3")");
// This is 2 to the power of 32; cut down to 32 bits it would silently become 0 instead of being
// reported.
const std::string kHugeNumber = Level(R"("unlockTime": 4294967296)");

// Case names become part of the test names, so they must be unique and use letters, digits or
// underscores. Messages name a word by its id when that is usable, otherwise by its zero-based
// place in the list: in BrokenWordsAreLeftOut the second entry has no id and is reported as index
// 1. There ids 1 and 6 remain. Word 6 survives an unknown field and two bad neighbours, while a
// missing answer, an unknown type or a malformed position drops the whole word.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLevel,
    testing::Values(
        BadCase{"NotJson", "{\"name\": \"L\",\n \"words\": [}",
                {"f.json: not valid JSON: parse error at line 2, column 12: syntax error while parsing value - "
                 "unexpected '}'; expected '[', '{', or a literal"},
                false,
                {}},
        BadCase{"NotAnObject", "[1, 2]", {"f.json: a level must be an object, not array"}, false, {}},
        BadCase{"MissingName", R"({"words": []})", {"f.json: missing name"}, false, {}},
        BadCase{"NameNotText", R"({"name": 5})", {"f.json: name must be a text, not number"}, false, {}},
        BadCase{"UnknownLevelField", kUnknownField.c_str(), {"f.json: unknown field \"colour\""}, true, {1, 2}},
        BadCase{"BadEnum", kBadEnum.c_str(),
                {"f.json: hardness \"Extreme\" is not one of Easy, Medium, Hard, Crazy, Nightmare"}, true, {1, 2}},
        BadCase{"WrongTypesKeepDefaults", kWrongTypes.c_str(),
                {"f.json: isUnlocked must be true or false, not string", "f.json: summary must be a text, not number",
                 "f.json: unlockPrice must be a whole number, not 3.5"},
                true,
                {1, 2}},
        BadCase{"BadRewards", kBadRewards.c_str(),
                {"f.json: bonusRewards \"1#2#3\" is not gems#revealOne#revealOneKW#reveal50#keys#removeExtra"}, true,
                {1, 2}},
        BadCase{"NumberOutOfRange", kHugeNumber.c_str(), {"f.json: unlockTime 4294967296 is out of range"}, true,
                {1, 2}},
        BadCase{"WordsNotAList", R"({"name": "L", "words": {}})", {"f.json: words must be a list, not object"}, true,
                {}},
        // A number too big for a float would read as infinity: no place on any board.
        BadCase{"PositionBeyondAFloat", R"({"name": "L", "words": [
                  {"id": 1, "type": "StartWord", "position": [0, 0], "answer": "A"},
                  {"id": 2, "type": "NormalWord", "position": [1e39, 0], "answer": "B"},
                  {"id": 3, "type": "NormalWord", "position": [0, -4e38], "answer": "C"}]})",
                {"f.json: word 2: position must be [x, y], not [1e+39,0]",
                 "f.json: word 3: position must be [x, y], not [0,-4e+38]"},
                true, {1}},
        BadCase{"BrokenWordsAreLeftOut", R"({"name": "L", "words": [
                  {"id": 1, "type": "StartWord", "position": [0, 0], "answer": "A"},
                  {"type": "NormalWord", "position": [1, 0], "answer": "B"},
                  {"id": 3, "type": "NormalWord", "position": [2], "answer": "C"},
                  {"id": 4, "type": "Word", "position": [3, 0], "answer": "D"},
                  {"id": 5, "type": "NormalWord", "position": [4, 0]},
                  {"id": 6, "type": "NormalWord", "position": [5, 0], "answer": "F", "colour": 1, "neighbours": [1, "x", 2.5]},
                  {"id": 1, "type": "NormalWord", "position": [6, 0], "answer": "G"},
                  {"id": 9999999999, "type": "NormalWord", "position": [7, 0], "answer": "H"},
                  "just text"]})",
                {"f.json: word at index 1: missing id", "f.json: word 3: position must be [x, y], not [2]",
                 "f.json: word 4: type \"Word\" is not one of StartWord, NormalWord, KeyWord, CluelessWord, PhantomWord",
                 "f.json: word 5: missing answer", "f.json: word 6: unknown field \"colour\"",
                 "f.json: word 6: neighbour must be a whole number, not string",
                 "f.json: word 6: neighbour must be a whole number, not 2.5", "f.json: word 1: id is used twice",
                 "f.json: word at index 7: id 9999999999 is out of range",
                 "f.json: word at index 8: must be an object, not string"},
                true,
                {1, 6}},
        BadCase{"AcceptedSpellingsNotTexts", R"({"name": "L", "words": [
                  {"id": 1, "type": "StartWord", "position": [0, 0], "answer": "A"},
                  {"id": 2, "type": "PhantomWord", "position": [3, 0], "answer": "B b", "accepted": "Bb"},
                  {"id": 3, "type": "PhantomWord", "position": [6, 0], "answer": "C c", "accepted": ["Cc", 4]}]})",
                {"f.json: word 2: accepted must be a list of texts, not string",
                 "f.json: word 3: accepted spelling must be a text, not number"},
                true,
                {1, 2, 3}}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Five list entries give two levels: a.json is listed twice, missing.json is not in the map and
// broken.json does not parse. unlisted.json lies in the folder but not in the list, so Gamma must
// not appear.
TEST(LevelFile, LoadsASetThroughItsList) {
  std::map<std::string, std::string> files = {
      {"sets/free/set.json", R"({"levels": ["a.json", "missing.json", "b.json", "a.json", "broken.json"],
                                  "isFree": true, "ltrsToCompKeys": 0.2, "tint": 1})"},
      {"sets/free/a.json", R"({"name": "Alpha", "words": []})"},
      {"sets/free/b.json", R"({"name": "Beta", "words": []})"},
      {"sets/free/broken.json", R"({"name": )"},
      {"sets/free/unlisted.json", R"({"name": "Gamma"})"},
  };
  // Captures the map by reference, so the set added near the end is visible to the same reader. An
  // unknown path gives nullopt, meaning that the file cannot be read.
  LevelFile::Reader read = [&](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  LevelSetResult set = LevelFile::LoadSet(read, "sets/free");
  EXPECT_TRUE(set.found);
  ASSERT_EQ(set.holder.levels.size(), 2u);
  EXPECT_EQ(set.holder.levels[0]->name, "Alpha");
  EXPECT_EQ(set.holder.levels[1]->name, "Beta");
  // Runs parallel to holder.levels: entry i is the path level i came from, so a skipped file must
  // leave no gap.
  EXPECT_EQ(set.levelFiles, (std::vector<std::string>{"sets/free/a.json", "sets/free/b.json"}));
  EXPECT_TRUE(set.holder.isFree);
  EXPECT_FLOAT_EQ(set.holder.ltrsToCompKeys, 0.2f);
  // The unknown field of set.json comes first, then the faults of the listed files in list order.
  ASSERT_EQ(set.errors.size(), 4u) << Joined(set.errors);
  EXPECT_EQ(set.errors[0], "sets/free/set.json: unknown field \"tint\"");
  EXPECT_EQ(set.errors[1], "sets/free/missing.json: cannot be read");
  EXPECT_EQ(set.errors[2], "sets/free/set.json: level file a.json is listed twice");
  // Searching backwards from position 0 can match at the very start alone, which makes this a
  // prefix test and leaves the parser's own wording open.
  EXPECT_EQ(set.errors[3].rfind("sets/free/broken.json: not valid JSON", 0), 0u) << set.errors[3];

  LevelSetResult none = LevelFile::LoadSet(read, "sets/premium");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.errors, std::vector<std::string>{"sets/premium/set.json: cannot be read"});

  files["sets/bad/set.json"] = R"({"isFree": false})";
  LevelSetResult bad = LevelFile::LoadSet(read, "sets/bad");
  EXPECT_EQ(bad.errors, std::vector<std::string>{"sets/bad/set.json: missing levels"});
}

}  // namespace
}  // namespace mw
