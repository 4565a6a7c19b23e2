// The level authors' tool: the keyboards of `dump --keyboards` and the board pictures of `draw`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/game_manager.h"
#include "core/ghost_word.h"
#include "core/level.h"
#include "core/level_file.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "framework/utf.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "support/png.h"
#include "tools/levels/draw.h"
#include "tools/levels/dump.h"
#include "tools/levels/inputs.h"
#include "tools/levels/report.h"

namespace mw::levels {
namespace {

// A small board: two start words, every word type, a phantom answer with a space, and one
// neighbour listed from one side only (3 lists 1, 1 does not list 3).
constexpr const char* kFixture = R"({
  "name": "Tool Fixture",
  "hardness": "Medium",
  "customExtraLetterSettings": CUSTOM,
  "minKeyboardSize": 20,
  "minExtraLetters": 2,
  "words": [
    {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2, 4], "answer": "Ocean", "seed": 1},
    {"id": 2, "type": "NormalWord", "position": [3, 1.5], "neighbours": [1, 5], "answer": "Wave", "seed": 7},
    {"id": 3, "type": "KeyWord", "position": [-3, -1.5], "neighbours": [1], "answer": "Anchor", "seed": 3},
    {"id": 4, "type": "PhantomWord", "position": [0, 3], "neighbours": [1, 6], "answer": "Big Apple", "seed": 11},
    {"id": 5, "type": "CluelessWord", "position": [6, 0], "neighbours": [2], "answer": "Ice cream", "seed": 5},
    {"id": 6, "type": "StartWord", "position": [-4, 3], "neighbours": [4], "answer": "Sky", "seed": 6}
  ]
})";

// The fixture text becomes valid JSON only once its CUSTOM placeholder is replaced by true or
// false. Parse errors are reported with EXPECT because ASSERT cannot be used in a function that
// returns a value, so callers check the returned pointer themselves.
std::shared_ptr<LevelData> Fixture(bool customKeyboard = false) {
  std::string text = kFixture;
  text.replace(text.find("CUSTOM"), 6, customKeyboard ? "true" : "false");
  LevelFileResult r = LevelFile::Parse(text, "fixture.json");
  EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors.front());
  return r.level;
}

// Key counts of the rows of a keyboard text with a space at each break.
std::vector<int> Rows(std::u16string_view keys) {
  // Starts with one open row, so that text without a break still counts as a row: "abc de" gives 3
  // and 2, and empty text gives a single 0.
  std::vector<int> rows{0};
  for (char16_t c : keys)
    if (c == u' ')
      rows.push_back(0);
    else
      ++rows.back();
  return rows;
}

// Reduces a keyboard to its letters with their multiplicity, so two keyboards can be compared
// regardless of key order and row breaks.
std::string Sorted(std::u16string s) {
  s.erase(std::remove(s.begin(), s.end(), u' '), s.end());
  std::sort(s.begin(), s.end());
  return ToU8(s);
}

// The result points into the dump, so the dump must outlive it and stay unchanged meanwhile. An
// unknown id gives null.
const nlohmann::ordered_json* WordOf(const nlohmann::ordered_json& dump, int id) {
  for (const auto& w : dump["words"])
    if (w["id"] == id) return &w;
  return nullptr;
}

// The word as it first opens, which is what the dump describes.
WordData Fresh(const LevelData& level, int id) {
  // A copy, so that the changes below do not reach the level. The id must exist, as the result of
  // find is dereferenced unchecked.
  WordData w = *level.levelData.find(id);
  w.state = WordState::Active;
  w.current = w.GetDefault();
  return w;
}

class LevelsToolTest : public ::testing::Test {
 protected:
  // Storage, clock and log are shared by the whole process, so each test begins with empty storage
  // in memory and a reset clock running at normal speed.
  void SetUp() override {
    Log::SetMuted(true);
    Storage::Set(std::make_unique<MemoryStorage>());
    Clock::Get().Reset();
    Clock::Get().timeScale = 1;
  }
  // Undoes the static state that a keyboard, a phantom entry or a drawing may leave behind, since
  // the next test in this process would otherwise start with this one's level.
  void TearDown() override {
    // Removing a file that does not exist is no error, so a path that was handed out but never
    // written does no harm.
    for (const std::string& f : files) std::filesystem::remove(f);
    LevelData::current.reset();
    GameManager::levelData.clear();
    GameManager::connections.clear();
    WordObject::activeWord = nullptr;
    WordKeyboard::letterPointer = 0;
    WordKeyboard::emptyWordLetters.clear();
    Log::SetMuted(false);
  }
  // The process id keeps test programs running in parallel apart. The path is noted before
  // anything is written, so TearDown removes the picture even when the test stops early. Within
  // one test each picture needs its own name.
  std::string TempPng(const std::string& name) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("mw_tool_" + name + "_" + std::to_string(::getpid()) + ".png"))
            .string();
    files.push_back(path);
    return path;
  }
  std::vector<std::string> files;
};

// --- dump --keyboards

struct KeyboardCase {
  const char* name;
  bool customKeyboard;
  int id;
  std::vector<int> rows;  // key counts per row, from the layout rule alone
};

void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

class KeyboardDumpTest : public LevelsToolTest, public ::testing::WithParamInterface<KeyboardCase> {};

// Compares the dumped keys with two other sources: the static KeysFor on a freshly opened word,
// and the keys of a real keyboard built in the scene. A change to the layout in just one of them
// fails here.
TEST_P(KeyboardDumpTest, NormalWordKeysAreTheKeyboardASelectionBuilds) {
  const KeyboardCase& c = GetParam();
  std::shared_ptr<LevelData> level = Fixture(c.customKeyboard);
  ASSERT_TRUE(level);
  const auto dump = DumpLevel(*level, {.keyboards = true});
  const auto* word = WordOf(dump, c.id);
  ASSERT_NE(word, nullptr);
  ASSERT_TRUE(word->contains("keyboard"));
  const std::u16string keys = ToU16((*word)["keyboard"].get<std::string>());
  const WordData fresh = Fresh(*level, c.id);

  EXPECT_EQ(keys, WordKeyboard::KeysFor(fresh, level.get()));
  // Eight keys a row, at least two rows, the rows as even as the count allows.
  EXPECT_EQ(Rows(keys), c.rows);
  // Same letters in the same numbers, whatever their order on the keyboard.
  EXPECT_EQ(Sorted(keys), Sorted(WordKeyboard::KeyboardLetters(fresh, level.get())));
  for (char16_t a : WordData::GetKeyboardLetters(fresh.answer, fresh.current))
    EXPECT_NE(keys.find(a), std::u16string::npos) << "missing letter " << ToU8(std::u16string(1, a));

  // The keyboard the game builds for the selected word, row breaks as spaces.
  Engine engine;
  // SetupWord is not handed a level, unlike KeysFor above, so the current level has to be in place
  // before it runs.
  LevelData::current = level;
  WordKeyboard* kb = WordKeyboard::Create(engine.sceneRoot());
  engine.Frame(1.0 / 60);
  kb->SetupWord(fresh, true, false);
  std::u16string built;
  // Row breaks sit in the key list as entries whose node is named SPLIT; each becomes a space, the
  // way the dump writes them.
  for (Letter* key : kb->keyboardLtrs) built += key->node()->name == "SPLIT" ? std::u16string(u" ") : key->letter();
  EXPECT_EQ(keys, built);
}

// Row counts follow from the total: 16 keys fill two rows of eight, while 20 need a third row and
// are then spread 7, 7, 6 rather than 8, 8, 4. In the custom case the four letters of "Wave" and
// the level's small extra count stay far below 20, so the minimum decides.
INSTANTIATE_TEST_SUITE_P(
    Words, KeyboardDumpTest,
    ::testing::Values(
        // 4 letters + 6 extra -> the minimum of 16 keys.
        KeyboardCase{"NormalDefault", false, 2, {8, 8}},
        // A key word of 6 letters: 16 keys as well.
        KeyboardCase{"KeyWordDefault", false, 3, {8, 8}},
        // 8 letters (the space is no key) + 6 = 14, raised to 16.
        KeyboardCase{"CluelessWithSpace", false, 5, {8, 8}},
        // The level's own settings: at least 20 keys, so three rows of 7, 7 and 6.
        KeyboardCase{"NormalCustomLevel", true, 2, {7, 7, 6}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelsToolTest, PhantomKeysAreTheGhostLayoutWithTheSpaceKeyInTheMiddle) {
  std::shared_ptr<LevelData> level = Fixture();
  ASSERT_TRUE(level);
  const auto dump = DumpLevel(*level, {.keyboards = true});
  const std::u16string keys = ToU16((*WordOf(dump, 4))["keyboard"].get<std::string>());
  const WordData fresh = Fresh(*level, 4);

  // The order holds letter keys only; the space key is not part of it and is added by the layout.
  const std::u16string order = GhostWord::KeyboardOrder(fresh);
  ASSERT_EQ(order.size(), 14u);  // BIGAPLE and seven decoys
  // Seven keys on either side of the space: 14 letters are split after the seventh.
  EXPECT_EQ(keys, order.substr(0, 7) + u" " + order.substr(7));
  for (char16_t c : std::u16string(u"BIGAPLE")) EXPECT_NE(keys.find(c), std::u16string::npos);

  // The keys the phantom entry lays out, space key included.
  Engine engine;
  LevelData::current = level;
  GhostWord* gw = GhostWord::Create(engine.sceneRoot());
  engine.Frame(1.0 / 60);
  gw->Initialize(fresh);
  std::u16string built;
  // Walks the children in layout order, so the comparison covers the position of each key and not
  // just its presence. Children that are neither the space key nor a letter are skipped.
  for (const auto& child : gw->letterLayoutGroup->node()->children()) {
    // The space key is recognised by its node name, and tested first so that it counts as a space
    // whatever components it carries.
    if (child->name == "KL = SPACE") {
      built += u' ';
    } else if (Letter* key = child->GetComponent<Letter>()) {
      built += key->letter();
    }
  }
  EXPECT_EQ(keys, built);
}

TEST_F(LevelsToolTest, StartWordsHaveNoKeyboardAndTheFlagAddsNothingElse) {
  std::shared_ptr<LevelData> level = Fixture();
  ASSERT_TRUE(level);
  // Not const, because the keyboards are taken out again below.
  auto with = DumpLevel(*level, {.keyboards = true});
  const auto without = DumpLevel(*level);
  for (const auto& w : without["words"]) EXPECT_FALSE(w.contains("keyboard")) << w["id"];
  for (int start : {1, 6}) EXPECT_FALSE(WordOf(with, start)->contains("keyboard"));
  // With the keyboards erased, both dumps must match as text. The JSON type keeps insertion order,
  // so this also catches a flag that moves other keys around. Erasing from a start word, which has
  // no such key, does nothing.
  for (auto& w : with["words"]) w.erase("keyboard");
  EXPECT_EQ(with.dump(), without.dump());
}

// --- draw

struct ArgsCase {
  std::vector<std::string> args;
  bool ok;
  // Size and state are compared only when the arguments are accepted; a refused case checks the
  // error text instead.
  int width, height;
  bool solved;
  std::string error;  // part of the reason
};

class DrawArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(DrawArgsTest, Parses) {
  const ArgsCase& c = GetParam();
  std::string file, error;
  DrawOptions o;
  EXPECT_EQ(ParseDrawArgs(c.args, &file, &o, &error), c.ok) << error;
  if (c.ok) {
    EXPECT_EQ(file, "level.json");
    EXPECT_EQ(o.out, "out.png");
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(o.solved, c.solved);
  } else {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Options may stand before or after the level file, and the size takes a capital X as well.
// Without options the picture is 1600 by 1200 and solved. A size of 10x10 has the right form but
// fails the range, whereas 640x-1 is already refused for its form.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawArgsTest,
    ::testing::Values(ArgsCase{{"level.json", "--out", "out.png"}, true, 1600, 1200, true, ""},
                      ArgsCase{{"--state", "start", "level.json", "--size", "640x480", "--out", "out.png"},
                               true, 640, 480, false, ""},
                      ArgsCase{{"level.json", "--out", "out.png", "--state", "solved", "--size", "300X900"},
                               true, 300, 900, true, ""},
                      ArgsCase{{"level.json"}, false, 0, 0, true, "--out"},
                      ArgsCase{{"--out", "out.png"}, false, 0, 0, true, "level file"},
                      ArgsCase{{"level.json", "--out"}, false, 0, 0, true, "--out wants a value"},
                      ArgsCase{{"level.json", "--out", "out.png", "--size", "640"}, false, 0, 0, true, "WIDTHxHEIGHT"},
                      ArgsCase{{"level.json", "--out", "out.png", "--size", "10x10"}, false, 0, 0, true, "64 to 8192"},
                      ArgsCase{{"level.json", "--out", "out.png", "--size", "640x-1"}, false, 0, 0, true, "WIDTHxHEIGHT"},
                      ArgsCase{{"level.json", "--out", "out.png", "--state", "open"}, false, 0, 0, true, "solved or start"},
                      ArgsCase{{"level.json", "--out", "out.png", "--zoom", "2"}, false, 0, 0, true, "unknown option"},
                      ArgsCase{{"level.json", "other.json", "--out", "out.png"}, false, 0, 0, true, "one level file"}));

// The unordered neighbour pairs of the level, listed from either side.
size_t NeighbourPairs(const LevelData& level) {
  // Storing the smaller id first makes 1-3 and 3-1 the same pair, so a link counts once whether
  // one or both sides list it. The fixture has five: 1-2, 1-3, 1-4, 2-5 and 4-6.
  std::set<std::pair<int, int>> pairs;
  for (const auto& [id, w] : level.levelData)
    for (int n : w.neighbours)
      if (level.levelData.contains(n) && n != id) pairs.insert({std::min(id, n), std::max(id, n)});
  return pairs.size();
}

// The far edges may touch the picture's width and height, since they lie just past the last pixel.
bool Inside(const Rect& r, int w, int h) { return r.x >= 0 && r.y >= 0 && r.xMax() <= w && r.yMax() <= h; }

class DrawSizeTest : public LevelsToolTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DrawSizeTest, WritesAPictureOfTheSizeWithEveryWordAndLineInside) {
  const auto [width, height] = GetParam();
  std::shared_ptr<LevelData> level = Fixture();
  ASSERT_TRUE(level);
  DrawOptions o;
  // The size is part of the name, so each parameter case writes its own file.
  o.out = TempPng("size_" + std::to_string(width) + "x" + std::to_string(height));
  o.width = width;
  o.height = height;
  DrawnBoard drawn;
  std::string error;
  ASSERT_TRUE(DrawBoard(*level, o, &drawn, &error)) << error;

  Png png(o.out);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.w(), width);
  EXPECT_EQ(png.h(), height);
  // Solved is the default state, so all links are drawn, including 1-3, which only word 3 lists.
  EXPECT_EQ(static_cast<size_t>(drawn.lines), NeighbourPairs(*level));
  std::map<int, Rect> box;
  for (const DrawnBox& b : drawn.boxes) {
    box[b.id] = b.pixels;
    const Rect& r = b.pixels;
    EXPECT_TRUE(Inside(r, width, height)) << "word " << b.id << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_GT(r.w, r.h);  // boxes are wider than high, fitted to their answers
  }
  // The map is keyed by id, so a size of six means six different words; a box drawn twice could
  // not hide a missing one.
  ASSERT_EQ(box.size(), 6u);
  // Boxes fit their labels: "Ice cream" is wider than "Wave".
  EXPECT_GT(box[5].w, box[2].w);
  // The start word's box in its frame colour, just inside its left edge.
  const Rect& start = box[1];
  // Four pixels in from the left at half height. The tolerance of 3 per channel leaves room for
  // blending and rounding.
  const Pixel p = png.at(static_cast<int>(start.x + 4), static_cast<int>(start.y + start.h / 2));
  EXPECT_NEAR(p.r, 31, 3);
  EXPECT_NEAR(p.g, 63, 3);
  EXPECT_NEAR(p.b, 154, 3);
  // The solved key word in its own colour.
  const Rect& key = box[3];
  const Pixel k = png.at(static_cast<int>(key.x + 4), static_cast<int>(key.y + key.h / 2));
  EXPECT_NEAR(k.r, 208, 3);
  EXPECT_NEAR(k.g, 138, 3);
  EXPECT_NEAR(k.b, 0, 3);
}

// Landscape and portrait: the board has to be fitted by its width in one shape and may be bound by
// its height in another.
INSTANTIATE_TEST_SUITE_P(Sizes, DrawSizeTest,
                         ::testing::Values(std::pair{640, 480}, std::pair{300, 900}, std::pair{1600, 1200}));

TEST_F(LevelsToolTest, StartStateShowsTheOpeningInTheSameFrame) {
  std::shared_ptr<LevelData> level = Fixture();
  ASSERT_TRUE(level);
  DrawOptions o;
  o.width = 800;
  o.height = 600;
  o.out = TempPng("solved");
  DrawnBoard solved, start;
  std::string error;
  ASSERT_TRUE(DrawBoard(*level, o, &solved, &error)) << error;
  // The options are reused and only the state and the output path change, so any shift between the
  // two pictures comes from the state.
  o.solved = false;
  o.out = TempPng("start");
  ASSERT_TRUE(DrawBoard(*level, o, &start, &error)) << error;

  // Start words 1 and 6 and the words they list: 2 and 4. Word 3 lists 1, but 1 does not
  // list it, so it stays hidden; so does 5, behind the unsolved 2.
  std::vector<int> shown;
  for (const DrawnBox& b : start.boxes) shown.push_back(b.id);
  // The comparison is on the list itself, so the boxes must also come in order of id; the checks
  // on boxes[0] below build on that.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 4, 6}));
  EXPECT_EQ(start.lines, 3);  // 1-2, 1-4, 6-4
  ASSERT_FALSE(start.boxes.empty());
  ASSERT_EQ(solved.boxes.size(), 6u);
  // Both pictures frame the whole board: the start word sits in the same place.
  EXPECT_EQ(start.boxes[0].id, 1);
  // One pixel of play. If the start picture were framed around its four visible words alone, word
  // 1 would move.
  EXPECT_NEAR(start.boxes[0].pixels.x, solved.boxes[0].pixels.x, 1);
  EXPECT_NEAR(start.boxes[0].pixels.y, solved.boxes[0].pixels.y, 1);
  // The opened words have finished popping in: full height, inside the picture.
  for (const DrawnBox& b : start.boxes) {
    // Boxes differ in width with their answers but share one height, so any solved box can serve
    // as the measure. A word caught halfway through its pop-in would be shorter.
    EXPECT_NEAR(b.pixels.h, solved.boxes[0].pixels.h, 0.5) << "word " << b.id;
    EXPECT_TRUE(Inside(b.pixels, o.width, o.height)) << "word " << b.id;
  }
  // The drawing leaves no level behind.
  EXPECT_FALSE(LevelData::current);
  // DrawBoard has to clear these statics itself: TearDown has not run yet at this point.
  EXPECT_TRUE(GameManager::levelData.empty());
}

TEST_F(LevelsToolTest, AnUnwritablePictureIsAFailure) {
  std::shared_ptr<LevelData> level = Fixture();
  ASSERT_TRUE(level);
  DrawOptions o;
  o.width = 200;
  o.height = 200;
  // The parent folder does not exist, so opening the file for writing fails although the drawing
  // options are valid.
  o.out = "/nonexistent-folder/board.png";
  DrawnBoard drawn;
  std::string error;
  EXPECT_FALSE(DrawBoard(*level, o, &drawn, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(LevelsDump, AcceptedSpellingsAreListedOnTheWordsThatHaveThem) {
  std::shared_ptr<LevelData> level = Fixture();
  ASSERT_TRUE(level);
  // Set on the parsed level directly, since the fixture text lists no accepted spellings. The dump
  // must keep them in this order and as written.
  level->levelData.find(4)->accepted = {u"Big-Apple", u"The Big Apple"};
  const nlohmann::ordered_json dump = DumpLevel(*level, DumpOptions{});
  const nlohmann::ordered_json* phantom = WordOf(dump, 4);
  const nlohmann::ordered_json* normal = WordOf(dump, 2);
  ASSERT_TRUE(phantom && normal);
  EXPECT_EQ((*phantom)["accepted"], nlohmann::ordered_json::array({"Big-Apple", "The Big Apple"}));
  // A word without spellings gets no key at all, not an empty list.
  EXPECT_FALSE(normal->contains("accepted"));
}

// The report: one row per level in list order, the counts the curve is read from, and the
// answers a level shares with another one.
TEST(LevelsReport, RowsFollowTheListAndCountEveryKindOfWord) {
  std::shared_ptr<LevelData> first = Fixture();
  ASSERT_TRUE(first);
  // An unlocked level reports the price "open" and an unlock time of -1, in place of a price and a
  // duration.
  first->SetUnlocked(true);
  LevelFileResult second = LevelFile::Parse(R"({
    "name": "Second", "hardness": "Hard", "unlockType": "Levels", "unlockPrice": 12, "unlockTime": 5400,
    "words": [
      {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Sea"},
      {"id": 2, "type": "NormalWord", "position": [3, 0], "neighbours": [1], "answer": "WAVE"}
    ]})", "second.json");
  ASSERT_TRUE(second.level);
  ToolInput input;
  // Filled in by hand: the levels are already parsed, so the folder and file names need not exist
  // on disk.
  input.setFolders = {"sets/free"};
  input.sets = 1;
  input.levels = {{"sets/free/fixture.json", first, 0}, {"sets/free/second.json", second.level, 0}};
  const std::vector<ReportSet> report = BuildReport(input);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].folder, "sets/free");
  ASSERT_EQ(report[0].rows.size(), 2u);
  const ReportRow& a = report[0].rows[0];
  EXPECT_EQ(a.name, "Tool Fixture");
  EXPECT_EQ(a.hardness, "Medium");
  // Start words are 1 and 6; words 2, 3, 5 and 4 supply one each of normal, key, clueless and
  // phantom.
  EXPECT_EQ(std::vector<int>({a.start, a.normal, a.key, a.clueless, a.phantom}), std::vector<int>({2, 1, 1, 1, 1}));
  EXPECT_EQ(a.letters, first->letterCount);
  EXPECT_EQ(a.price, "open");
  EXPECT_EQ(a.unlockTime, -1);
  EXPECT_EQ(a.repeats, std::vector<std::string>{"Wave"}) << "the same answer in another case is a repeat";
  const ReportRow& b = report[0].rows[1];
  EXPECT_EQ(b.price, "12 levels");
  EXPECT_EQ(b.unlockTime, 5400);
  // Each row quotes its own level's spelling, so the shared answer reads "Wave" in one and "WAVE"
  // in the other.
  EXPECT_EQ(b.repeats, std::vector<std::string>{"WAVE"});

  const std::string text = ReportText(report);
  EXPECT_NE(text.find("sets/free\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Second"), std::string::npos);
  // 5400 seconds are one hour and thirty minutes.
  EXPECT_NE(text.find("1:30:00"), std::string::npos) << "the unlock time as hours, minutes and seconds";
  EXPECT_NE(text.find("1 (Wave)"), std::string::npos);
  const std::string svg = ReportSvg(report);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the tag.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  size_t dots = 0;
  // Each search resumes one character after the last hit, so no circle is counted twice.
  for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) ++dots;
  EXPECT_EQ(dots, 2u) << "one dot per level";
  EXPECT_NE(svg.find("Tool Fixture"), std::string::npos);
}

}  // namespace

// `check` names a set whose index is missing, damaged or no longer what its files say; the
// index the tool would write makes it quiet again.
TEST(LevelsIndex, CheckNamesAMissingDamagedOrStaleIndex) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("mw_tool_index_" + std::to_string(::getpid()));
  // A folder left by an earlier run with the same process id would bring its own index along, and
  // the first check needs one to be missing.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string set = dir.string();
  std::string error;
  ASSERT_TRUE(WriteTextAtomic(set + "/set.json", R"({"levels": ["a.json"], "isFree": true})", &error));
  const std::string level = R"({"name": "A", "hardness": "Easy", "words": [
      {"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Sun"},
      {"id": 2, "type": "NormalWord", "position": [4, 0], "answer": "Moon"}]})";
  ASSERT_TRUE(WriteTextAtomic(set + "/a.json", level, &error));
  // Reads the folder anew on each call, so every check below sees the files as they are at that
  // moment.
  auto problems = [&] { return CollectLevels({set}).indexProblems; };
  const std::string file = set + "/index.txt";
  // The problem texts are compared whole, so this ending has to match the tool's message to the
  // letter.
  const std::string fix = "; run mindweave-levels index " + set;
  EXPECT_EQ(problems(), std::vector<std::string>{file + ": missing" + fix});

  // The index text is worked out from the set and its levels even while no index file exists;
  // writing it unchanged must satisfy the check.
  ToolInput input = CollectLevels({set});
  ASSERT_EQ(input.indexTexts.size(), 1u);
  ASSERT_TRUE(WriteTextAtomic(file, input.indexTexts[0], &error));
  EXPECT_TRUE(problems().empty());

  std::string edited = level;
  // Both words have four letters, so the level file keeps its length and its size alone cannot
  // reveal the change.
  edited.replace(edited.find("Moon"), 4, "Mars");
  ASSERT_TRUE(WriteTextAtomic(set + "/a.json", edited, &error));
  EXPECT_EQ(problems(),
            std::vector<std::string>{file + ": stale, the set or its level files changed since it was written" + fix});

  // The level is still the edited one, so this index is both cut off and out of date. Just the
  // damage is reported, as a truncated text cannot be compared in full.
  ASSERT_TRUE(WriteTextAtomic(file, input.indexTexts[0].substr(0, 30), &error));
  EXPECT_EQ(problems(), std::vector<std::string>{file + ": damaged (cut off)" + fix});
  fs::remove_all(dir);
}

}  // namespace mw::levels
