/*
 * Checks how levels are registered under normalized names, how play progress goes to and from text
 * files, which levels are dropped as impossible to finish, and how the button grid is laid out.
 * The LoaderTest cases use an in-memory storage whose files they can plant and inspect directly.
 * LevelLoader keeps its level and progress maps as static state, and SetProgressions refills the
 * progress map from the files, so a test that changes a file calls it before asking for a level's
 * state. Word lines of a progress file are judged one by one, so a damaged line does not stop
 * later ones.
 */
#include "core/level_loader.h"

#include <gtest/gtest.h>

#include <limits>

#include "economy/prefs.h"
#include "framework/utf.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

using T = WordData::Type;

// Gives each test an empty storage and empty loader maps. The maps are static and would otherwise
// carry entries from one test to the next, so they are cleared both before and after.
class LoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    auto storage = std::make_unique<MemoryStorage>();
    // The raw pointer has to be taken before the move hands ownership to Storage. It is borrowed,
    // and stays valid while this storage is the installed one.
    mem = storage.get();
    Storage::Set(std::move(storage));
    Prefs::Deserialize();
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
  }
  void TearDown() override {
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
  }

  static std::shared_ptr<LevelData> Level(std::string name, LevelType type = LevelType::MainQuest) {
    auto level = std::make_shared<LevelData>();
    level->name = std::move(name);
    level->levelType = type;
    return level;
  }

  MemoryStorage* mem = nullptr;
};

// The name is lowercased, spaces become underscores, and punctuation such as the colon and slash
// disappears. The key is the file name without folder and extension. The path starts with a slash,
// while the keys of mem->files do not.
TEST_F(LoaderTest, ProgressPathUsesTheNormalizedName) {
  EXPECT_EQ(LevelLoader::GetProgressPath("Level 1: A/B"), "/progress/level_1_ab_progress.txt");
  EXPECT_EQ(LevelLoader::ProgressKey("Rock 'n' Roll: Part 2."), "rock_n_roll_part_2_progress");
}

// Welcome and WELCOME normalize to the same key, so the premium one is refused and logged. The
// null entry has to be skipped: five entries, less the null and the clash, leave three levels.
TEST_F(LoaderTest, RegistersBothSetsAndTheFirstOfAClashWins) {
  LevelHolder free, premium;
  auto welcome = Level("Welcome");
  auto clash = Level("WELCOME", LevelType::Premium);
  free.levels = {welcome, nullptr, Level("Ocean Breeze")};
  premium.levels = {clash, Level("Bright Ideas", LevelType::Premium)};
  mem->files["progress/welcome_progress.txt"] = "0.5#0#0#500\n";
  LogCapture log;
  LevelLoader::LoadLevels(free, premium);
  // The size is checked before the lookups below, because operator[] adds an entry for a key that
  // is absent.
  EXPECT_EQ(LevelLoader::levels.size(), 3u);
  EXPECT_EQ(LevelLoader::levels["welcome"], welcome);
  EXPECT_TRUE(LevelLoader::levels.count("ocean_breeze"));
  EXPECT_TRUE(LevelLoader::levels.count("bright_ideas"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Is Premium & Free Level: WELCOME"));
  EXPECT_EQ(LevelLoader::levelProgress["welcome_progress"], 0.5f) << "progressions are read after registering";

  log.Clear();
  LevelLoader::LoadLevels(free, premium);
  EXPECT_FALSE(log.Contains("Is Premium & Free Level: Welcome")) << "the same level again is no clash";
}

// Keys come from the file names alone, as no level is registered here. The value is the first
// field of the first line. An empty file gives -1, whereas a file with a blank or unreadable first
// line gives 0.
TEST_F(LoaderTest, ProgressionsFromTheFolder) {
  struct Row {
    const char* file;
    std::string text;
    const char* key;
    float value;
  };
  const Row rows[] = {
      {"welcome_progress.txt", "", "welcome_progress", -1},
      {"ocean_progress.txt", "0.5#1#2#500\n1#2#OCEAN\n", "ocean_progress", 0.5f},
      {"three_progress.txt", "0.25#1#2\n", "three_progress", 0.25f},
      {"done_progress.txt", "1\r\n", "done_progress", 1},
      {"almost_progress.txt", "0.999#0#0#1", "almost_progress", 0.999f},
      {"broken_progress.txt", "abc#1#2#3\n", "broken_progress", 0},
      {"blank_progress.txt", "\n", "blank_progress", 0},
  };
  for (const Row& r : rows) mem->files[std::string("progress/") + r.file] = r.text;
  mem->files["other/elsewhere_progress.txt"] = "0.75";
  LevelLoader::levelProgress["stale_progress"] = 1;
  LevelLoader::SetProgressions();
  // Equal sizes show that the stale entry was cleared and that the file outside the progress
  // folder was ignored.
  EXPECT_EQ(LevelLoader::levelProgress.size(), std::size(rows));
  for (const Row& r : rows) {
    ASSERT_TRUE(LevelLoader::levelProgress.count(r.key)) << r.key;
    EXPECT_EQ(LevelLoader::levelProgress[r.key], r.value) << r.key;
  }
}

TEST_F(LoaderTest, NoProgressFolderLeavesTheMapEmpty) {
  LevelLoader::levelProgress["stale_progress"] = 1;
  LevelLoader::SetProgressions();
  EXPECT_TRUE(LevelLoader::levelProgress.empty());
}

// An empty file means New, a progress from 0 to below 1 means Open, and 1 or more means Solved.
// The level is never registered; its state is found through the key made from its name.
TEST_F(LoaderTest, StatesFollowTheStoredProgress) {
  struct Row {
    const char* text;
    LevelState state;
  };
  const Row rows[] = {{"", LevelState::New},
                      {"0#0#0#500\n", LevelState::Open},
                      {"0.999#0#0#500\n", LevelState::Open},
                      {"1#0#0#500\n", LevelState::Solved},
                      {"1.25#0#0#500\n", LevelState::Solved}};
  for (const Row& r : rows) {
    mem->files["progress/ocean_progress.txt"] = r.text;
    LevelLoader::SetProgressions();
    EXPECT_EQ(Level("Ocean")->GetLevelState(), r.state) << r.text;
  }
}

// A running level of three words, as the level scene would hold them.
struct RunningLevel {
  // The words form a chain, 3 to 7 to 9. The ids have gaps, so code that mistakes an id for an
  // index would be caught.
  IdMap<WordData> words;
  RunningLevel() {
    words.insert(3, WordData(3, {0, 0}, {7}, u"Ice cream", u"", T::StartWord));
    words.insert(7, WordData(7, {3, 0}, {3, 9}, u"Cone", u"", T::NormalWord));
    words.insert(9, WordData(9, {6, 0}, {7}, u"Wafer", u"", T::KeyWord));
  }
  // The returned function holds this object's address, so it must not be used after the
  // RunningLevel is gone.
  std::function<WordData*(int32_t)> Lookup() {
    return [this](int32_t id) { return words.find(id); };
  }
  std::vector<const WordData*> InOrder() const {
    std::vector<const WordData*> out;
    for (const auto& [id, w] : words) out.push_back(&w);
    return out;
  }
};

// The header holds the progress, the view point's x and y, and a fourth number. Each further line
// is id#state#current: 7#4#C_N_ is word 7 in state ActiveSH with two letters found. Reading into a
// fresh set of words shows that the values come from the file and not from the objects that were
// saved.
TEST_F(LoaderTest, ProgressRoundTrip) {
  LevelData level;
  level.name = "Sweet Things";
  RunningLevel play;
  play.words.find(3)->current = u"ICE CREAM";
  play.words.find(7)->state = WordState::ActiveSH;
  play.words.find(7)->current = u"C_N_";
  ASSERT_TRUE(LevelLoader::SerializeProgress(level, 0.25f, {1.5f, -2}, 500, play.InOrder()));
  EXPECT_EQ(mem->files["progress/sweet_things_progress.txt"],
            "0.25#1.5#-2#500\n3#2#ICE CREAM\n7#4#C_N_\n9#0#_____\n");
  // Saving also updates the map in memory, without a call to SetProgressions.
  EXPECT_EQ(LevelLoader::levelProgress["sweet_things_progress"], 0.25f);

  RunningLevel fresh;
  std::optional<std::string> header = LevelLoader::DeserializeProgress(level, fresh.Lookup());
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, "0.25#1.5#-2#500");
  EXPECT_EQ(LevelLoader::ProgressViewPoint(*header), (Vec2{1.5f, -2}));
  EXPECT_EQ(fresh.words.find(3)->current, u"ICE CREAM");
  EXPECT_EQ(fresh.words.find(7)->state, WordState::ActiveSH);
  EXPECT_EQ(fresh.words.find(7)->current, u"C_N_");
  EXPECT_EQ(fresh.words.find(9)->state, WordState::Invisible);
}

TEST_F(LoaderTest, DamagedProgressLinesAreSkipped) {
  LevelData level;
  level.name = "Sweet Things";
  mem->files["progress/sweet_things_progress.txt"] =
      "0.5#0#0#500\n"
      "42#2#GHOST\n"      // not a word of the level
      "x#2#ICE CREAM\n"   // id is not a number
      "7#solved#CONE\n"   // state is not a number
      "7#2\n"             // no current
      "9#2#WAFERS\n"      // does not fit the answer
      "\n"
      "7#2#CONE\n";       // the one good line still applies
  RunningLevel play;
  LogCapture log;
  std::optional<std::string> header = LevelLoader::DeserializeProgress(level, play.Lookup());
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, "0.5#0#0#500");
  EXPECT_EQ(play.words.find(7)->state, WordState::Solved);
  EXPECT_EQ(play.words.find(7)->current, u"CONE");
  EXPECT_EQ(play.words.find(9)->state, WordState::Invisible);
  EXPECT_EQ(play.words.find(9)->current, u"_____");
  EXPECT_EQ(play.words.find(3)->current, u"___ _____");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ERROR - LevelID: 42 not found"));
  int warnings = 0;
  for (const LogLine& l : log.lines()) warnings += l.level == LogLevel::Warning;
  // Six matches one warning for each of the five damaged lines plus one for the blank line in the
  // middle.
  EXPECT_EQ(warnings, 6);
}

// Lines that parse but cannot be true are dropped like damaged ones; the word keeps its default.
TEST_F(LoaderTest, ProgressValuesThatCannotBeTrueAreDropped) {
  LevelData level;
  level.name = "Sweet Things";
  struct Row {
    const char* line;
    int id;
  };
  // A stored text must match the answer position by position: same length, and each revealed
  // letter equal apart from case. ICE_CREAM has the right length, but its underscore stands where
  // the answer has a space, so it is refused.
  const Row rows[] = {
      {"7#99#CO__", 7},        // no such state
      {"7#-1#CO__", 7},        // no such state
      {"9#1#ZZZZZ", 9},        // letters the answer does not have ("Wafer")
      {"9#1#_A_E_X", 9},       // one letter too many
      {"9#1#w_f_R", 9},        // revealed letters in any case are fine: this one applies
      {"3#2#ICE_CREAM", 3},    // a space of the answer is not a letter to find
  };
  for (const Row& r : rows) {
    mem->files["progress/sweet_things_progress.txt"] = std::string("0.5#0#0#500\n") + r.line + "\n";
    RunningLevel play;
    // A copy, because reading the progress may change the word in place and the old values are
    // needed for comparison.
    const WordData before = *play.words.find(r.id);
    LogCapture log;
    ASSERT_TRUE(LevelLoader::DeserializeProgress(level, play.Lookup()));
    const WordData& after = *play.words.find(r.id);
    // Converted to std::string so that the characters are compared; two char pointers would
    // compare addresses.
    if (std::string(r.line) == "9#1#w_f_R") {
      EXPECT_EQ(after.state, WordState::Active) << r.line;
      EXPECT_EQ(after.current, u"w_f_R") << r.line;
      continue;
    }
    EXPECT_EQ(after.state, before.state) << r.line;
    EXPECT_EQ(after.current, before.current) << r.line;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "progress")) << r.line;
  }
}

// Standard number parsing accepts inf and nan, so checking that the field parses is not enough;
// the result must be finite as well.
TEST_F(LoaderTest, ProgressHeaderThatCannotBeTrue) {
  mem->files["progress/inf_progress.txt"] = "inf#0#0#500\n";
  mem->files["progress/nan_progress.txt"] = "nan#0#0#500\n";
  LevelLoader::SetProgressions();
  EXPECT_EQ(LevelLoader::levelProgress["inf_progress"], 0) << "an infinite progress is no progress";
  EXPECT_EQ(LevelLoader::levelProgress["nan_progress"], 0);
}

// A missing file and an empty one both return no header and leave the words at their masks. The
// missing one is logged with its full path.
TEST_F(LoaderTest, MissingOrEmptyProgressFile) {
  LevelData level;
  level.name = "Sweet Things";
  RunningLevel play;
  LogCapture log;
  EXPECT_FALSE(LevelLoader::DeserializeProgress(level, play.Lookup()));
  EXPECT_TRUE(log.Contains("LevelFile Not found at: /progress/sweet_things_progress.txt"));
  mem->files["progress/sweet_things_progress.txt"] = "";
  EXPECT_FALSE(LevelLoader::DeserializeProgress(level, play.Lookup()));
  EXPECT_EQ(play.words.find(7)->current, u"____");
}

TEST_F(LoaderTest, SerializeFailsWhenTheDiskDoes) {
  LevelData level;
  level.name = "Sweet Things";
  RunningLevel play;
  mem->failWrites = true;
  LogCapture log;
  EXPECT_FALSE(LevelLoader::SerializeProgress(level, 0.5f, {}, 500, play.InOrder()));
}

// The game leaves out a level nobody could finish, with one line that says why.
TEST_F(LoaderTest, LevelsThatCannotBeFinishedAreLeftOut) {
  auto make = [](std::string name, std::vector<WordData> words) {
    auto level = std::make_shared<LevelData>();
    level->name = std::move(name);
    for (WordData& w : words) level->levelData.insert(w.id, w);
    return level;
  };
  const float inf = std::numeric_limits<float>::infinity();
  LevelSetResult set;
  set.holder.levels = {
      make("Good", {WordData(1, {0, 0}, {2}, u"Sun", u"", T::StartWord), WordData(2, {3, 0}, {1}, u"Moon", u"", T::NormalWord)}),
      make("Empty Answer", {WordData(1, {0, 0}, {2}, u"Sun", u"", T::StartWord), WordData(2, {3, 0}, {1}, u"", u"", T::NormalWord)}),
      make("Unreachable", {WordData(1, {0, 0}, {}, u"Sun", u"", T::StartWord), WordData(2, {3, 0}, {}, u"Moon", u"", T::NormalWord)}),
      make("Far Away", {WordData(1, {0, 0}, {2}, u"Sun", u"", T::StartWord), WordData(2, {1e9f, 0}, {1}, u"Moon", u"", T::NormalWord)}),
      make("Nowhere", {WordData(1, {0, 0}, {2}, u"Sun", u"", T::StartWord), WordData(2, {3, inf}, {1}, u"Moon", u"", T::NormalWord)}),
      make("No Words", {}),
  };
  // Entry i names the file of level i. Both lists must shrink together, or a later message would
  // name the wrong file.
  set.levelFiles = {"good.json", "empty.json", "unreachable.json", "far.json", "nowhere.json", "none.json"};
  LogCapture log;
  LevelLoader::LeaveOutUnfinishable(set);
  ASSERT_EQ(set.holder.levels.size(), 1u);
  EXPECT_EQ(set.holder.levels[0]->name, "Good");
  EXPECT_EQ(set.levelFiles, std::vector<std::string>{"good.json"});
  int lines = 0;
  for (const LogLine& l : log.lines()) lines += l.text.find("Level left out") != std::string::npos;
  EXPECT_EQ(lines, 5) << "one line per level";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Empty Answer (empty.json: word 2: answer"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unreachable.json: word 2: cannot be reached from a start word"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "far.json: word 2: position (1E+09, 0) is far off the board"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "nowhere.json: word 2: position"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "none.json: has no words"));
}

// The second and third fields are returned, yet the fourth must also be a finite number, and 0 is
// refused. Further fields are ignored. Being finite is not enough for the point itself: 1e30
// parses but lies too far out.
TEST(ProgressViewPoint, NeedsFourNumbers) {
  struct Row {
    const char* header;
    std::optional<Vec2> point;
  };
  const Row rows[] = {{"0.5#1#2#500", Vec2{1, 2}},
                      {"0.5#1#2#500#extra", Vec2{1, 2}},
                      {"0.5#1#2", std::nullopt},
                      {"0.5#x#2#500", std::nullopt},
                      {"0.5#1#2#big", std::nullopt},
                      // A view point off every board would blank it for good.
                      {"0.5#inf#2#500", std::nullopt},
                      {"0.5#1#-inf#500", std::nullopt},
                      {"0.5#nan#2#500", std::nullopt},
                      {"0.5#1#2#inf", std::nullopt},
                      {"0.5#1#2#0", std::nullopt},
                      {"0.5#1e30#2#500", std::nullopt},
                      {"", std::nullopt}};
  for (const Row& r : rows) EXPECT_EQ(LevelLoader::ProgressViewPoint(r.header), r.point) << r.header;
}

// Adding 1 to the largest int32_t would be signed overflow, which is undefined in C++, so the
// count has to stay where it is.
TEST_F(LoaderTest, SolvedWordCountStopsAtTheLimit) {
  Prefs::SetInt("solved_words", std::numeric_limits<int32_t>::max());
  LevelLoader::WordSolved();
  EXPECT_EQ(LevelLoader::solvedWords(), std::numeric_limits<int32_t>::max());
}

TEST_F(LoaderTest, SolvedWordsAndScrollPositionsLiveInPrefs) {
  EXPECT_EQ(LevelLoader::solvedWords(), 0);
  LevelLoader::WordSolved();
  LevelLoader::WordSolved();
  EXPECT_EQ(LevelLoader::solvedWords(), 2);
  EXPECT_EQ(Prefs::GetInt("solved_words", 0), 2);
  LevelLoader::SetLevelPanelSPos_free(120.5f);
  LevelLoader::SetLevelPanelSPos_premium(-3);
  EXPECT_EQ(Prefs::GetFloat("levelPanelSPos_free", 0), 120.5f);
  EXPECT_EQ(LevelLoader::levelPanelSPos_premium(), -3);
}

// The 900 is 1000 - 40 less the two side paddings of 30. One spacing of 20 is added before
// dividing, because n buttons need just n - 1 gaps. Two gaps then come off the width, so the
// buttons stretch from 280 to about 286.7. Cells fill row by row with y going down as negative
// values: index 4 is row 1, column 1, at y = -260.
TEST(LevelGrid, SevenButtonsInThreeColumns) {
  LevelGridSettings s;
  s.canvasWidth = 1000;
  s.widthOffset = -40;
  s.paddingLeft = 30;
  s.paddingRight = 30;
  s.paddingTop = 50;
  s.lvlBtnSize = {280, 200};
  s.spacing = {20, 10};
  // W = 900; columns = floor(920 / 300) = 3; cell width = (900 - 40) / 3.
  LevelGridLayout g = LevelLoader::CleanGridLayout(7, s);
  EXPECT_EQ(g.columns, 3);
  EXPECT_EQ(g.rows, 3);
  EXPECT_FLOAT_EQ(g.cellWidth, 860.0f / 3);
  EXPECT_EQ(g.cellHeight, 200);
  // Each row brings its spacing, the last one included: 3 * (200 + 10) + 100 = 730. With no
  // buttons just the 100 remains.
  EXPECT_FLOAT_EQ(g.containerHeight, 3 * 210 + 100);
  ASSERT_EQ(g.cells.size(), 7u);
  EXPECT_FLOAT_EQ(g.cells[0].x, 30);
  EXPECT_FLOAT_EQ(g.cells[0].y, -50);
  EXPECT_FLOAT_EQ(g.cells[2].x, 30 + 2 * (860.0f / 3 + 20));
  EXPECT_FLOAT_EQ(g.cells[4].x, 30 + 860.0f / 3 + 20);
  EXPECT_FLOAT_EQ(g.cells[4].y, -50 - 210);
  EXPECT_FLOAT_EQ(g.cells[6].y, -50 - 420);

  EXPECT_EQ(LevelLoader::CleanGridLayout(6, s).rows, 2);
  EXPECT_EQ(LevelLoader::CleanGridLayout(0, s).rows, 0);
  EXPECT_FLOAT_EQ(LevelLoader::CleanGridLayout(0, s).containerHeight, 100);

  s.canvasWidth = 100;  // narrower than one button
  LevelGridLayout narrow = LevelLoader::CleanGridLayout(2, s);
  // The usable width is 100 - 40 - 60 = 0, and 20 / 300 rounds down to 0 columns. The count is
  // held at 1, since no button could be placed otherwise.
  EXPECT_EQ(narrow.columns, 1);
  EXPECT_EQ(narrow.rows, 2);
}

}  // namespace
}  // namespace mw
