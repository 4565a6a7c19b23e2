/*
 * Checks that a level set loaded through its index file gives the same levels as one whose level
 * files are all parsed. Most tests run on an in-memory map of files: WriteIndex stores an index
 * beside the levels, a test then edits or damages something, and LoadIndexed loads the set again.
 * The flags in fromIndex, the read counts and deferred() then show which path each level took. An
 * indexed level carries its list data at once and fetches its words through the same reader later,
 * so the order of edits, loads and first looks at the words matters. The last fixture repeats the
 * comparison on a copy of the real level folders on disk.
 */
#include "core/level_file_index.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "app/process_state.h"
#include "core/level_file.h"
#include "core/level_loader.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

// Three finishable levels (one with every list field set, texts holding the index's own
// separators), one that cannot be finished and one with a problem in its file.
class LevelIndexTest : public ::testing::Test {
 protected:
  // Keys are full paths as the reader receives them, while set.json lists bare file names. In
  // stuck.json the start word has no neighbours, so word 2 can't be reached; odd.json carries a
  // field, "tint", that the other levels lack. The set's order fixes the positions the tests use:
  // a is 0, b is 1, c is 2, stuck is 3 and odd is 4.
  std::map<std::string, std::string> files = {
      {"s/set.json", R"({"levels": ["a.json", "b.json", "c.json", "stuck.json", "odd.json"], "isFree": true})"},
      {"s/a.json", R"({"name": "Tab\there \\ back", "alternativeScene": "Alt", "hardness": "Crazy",
                       "unlockType": "Gems", "levelType": "Premium", "isUnlocked": true, "unlockPrice": 42,
                       "unlockTime": -7, "keyWordValue": 3, "compKeys": 9, "bonusRewards": "5#1#0#2#0#1",
                       "customExtraLetterSettings": true, "minKeyboardSize": 12, "minExtraLetters": 2,
                       "format": 6, "rawDataPath": "Raw/", "summary": "Two\nlines",
                       "words": [{"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Sun"},
                                 {"id": 2, "type": "KeyWord", "position": [4, 0], "neighbours": [3], "answer": "Moon"},
                                 {"id": 3, "type": "NormalWord", "position": [8, 0], "answer": "Star dust"}]})"},
      {"s/b.json", R"({"name": "Beta", "hardness": "Easy",
                       "words": [{"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "Up"},
                                 {"id": 2, "type": "NormalWord", "position": [4, 0], "answer": "Down"}]})"},
      {"s/c.json", R"({"name": "Gamma",
                       "words": [{"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "A"},
                                 {"id": 2, "type": "NormalWord", "position": [4, 0], "answer": "Bee"}]})"},
      {"s/stuck.json", R"({"name": "Stuck",
                           "words": [{"id": 1, "type": "StartWord", "position": [0, 0], "answer": "Go"},
                                     {"id": 2, "type": "NormalWord", "position": [4, 0], "answer": "Nowhere"}]})"},
      {"s/odd.json", R"({"name": "Odd", "tint": 1,
                         "words": [{"id": 1, "type": "StartWord", "position": [0, 0], "neighbours": [2], "answer": "X"},
                                   {"id": 2, "type": "NormalWord", "position": [4, 0], "answer": "Why"}]})"},
  };
  // Reads per path since the last clear, counting lookups of absent files too.
  std::map<std::string, int> reads;

  // Muting applies to the whole process, so TearDown has to lift it again for the tests that
  // follow.
  void SetUp() override { Log::SetMuted(true); }
  void TearDown() override { Log::SetMuted(false); }

  // The reader looks into the live map at each call, so an edit to files shows in the next read.
  // It captures this and is used again when deferred words are fetched, so the loaded set must not
  // be read after the fixture is gone.
  LevelFile::Reader Read() {
    return [this](const std::string& path) -> std::optional<std::string> {
      ++reads[path];
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
  // Call this before the edit under test: the index records the files as they are now, and a later
  // change is what makes an entry stale. The text goes into the same map, where the next load
  // finds it.
  void WriteIndex() { files["s/index.txt"] = LevelIndex::Write(LevelFile::LoadSet(Read(), "s")); }
  // Clearing first makes the counts cover this load and the word reads that follow it, without
  // those made by WriteIndex.
  LevelSetResult LoadIndexed() {
    reads.clear();
    return LevelFile::LoadSet(Read(), "s", true);
  }
};

std::vector<std::string> Names(const LevelSetResult& set) {
  std::vector<std::string> out;
  for (const auto& l : set.holder.levels) out.push_back(l->name);
  return out;
}

// Everything of a level but its words, and the words as id:answer.
std::string Described(const LevelData& l) {
  // Leaves levelData alone on purpose, since looking at the words would load them. The three
  // counts at the end describe the words, yet have to be right while the words are still deferred.
  std::string out = l.name + "|" + l.alternativeScene + "|" + LevelHardnessName(l.hardness) + "|" +
                    UnlockTypeName(l.unlockType) + "|" + LevelTypeName(l.levelType) + "|" +
                    (l.IsUnlocked() ? "open" : "shut") + "|" + std::to_string(l.unlockPrice) + "|" +
                    std::to_string(l.unlockTime) + "|" + std::to_string(l.keyWordValue) + "|" +
                    std::to_string(l.compKeys) + "|" + l.bonusRewards.ToData() + "|" +
                    (l.customExtraLetterSettings ? "custom" : "plain") + "|" + std::to_string(l.minKeyboardSize) +
                    "|" + std::to_string(l.minExtraLetters) + "|" + std::to_string(l.format) + "|" + l.rawDataPath +
                    "|" + l.summary + "|" + std::to_string(l.keyWordCount) + "/" + std::to_string(l.normalCount) +
                    "/" + std::to_string(l.letterCount);
  return out;
}

std::string Words(const LevelData& l) {
  // Walking levelData counts as a look at the words, so on a deferred level this reads the file.
  std::string out;
  for (const auto& [id, w] : l.levelData) out += std::to_string(id) + ":" + w.ToData() + "\n";
  return out;
}

TEST_F(LevelIndexTest, AFreshIndexGivesTheListItsLevelsWithoutParsingTheirWords) {
  const LevelSetResult full = LevelFile::LoadSet(Read(), "s");
  WriteIndex();
  LevelSetResult set = LoadIndexed();
  EXPECT_EQ(set.index, LevelSetResult::Index::Used);
  EXPECT_EQ(set.errors, full.errors) << "the file with a problem is still parsed and reported";
  ASSERT_EQ(Names(set), Names(full));
  // One flag per level in the set's order: a, b and c come from the index, stuck and odd are
  // parsed.
  EXPECT_EQ(set.fromIndex, (std::vector<bool>{true, true, true, false, false}))
      << "a level that cannot be finished or has a problem is not indexed";
  for (size_t i = 0; i < set.holder.levels.size(); ++i) {
    const LevelData& level = *set.holder.levels[i];
    EXPECT_EQ(Described(level), Described(*full.holder.levels[i]));
    // Checked after Described, so it also shows that reading the list data did not pull the words
    // in.
    EXPECT_EQ(level.levelData.deferred(), set.fromIndex[i]) << level.name;
  }
  EXPECT_EQ(reads["s/a.json"], 1) << "read once, to see that it still matches";

  // The words come from the file the first time they are looked at, and only then.
  const LevelData& a = *set.holder.levels[0];
  // This size() is the first look: it takes the count for a.json from 1 to 2. The two walks below
  // add no read, and b.json stays at 1 because words are loaded level by level.
  EXPECT_EQ(a.levelData.size(), 3u);
  EXPECT_EQ(Words(a), Words(*full.holder.levels[0]));
  EXPECT_EQ(reads["s/a.json"], 2);
  EXPECT_EQ(Words(a), Words(*full.holder.levels[0]));
  EXPECT_EQ(reads["s/a.json"], 2);
  EXPECT_EQ(reads["s/b.json"], 1);
}

// The words are read when first looked at, from the file as it is then: an edit after the
// start is taken (and logged), a file gone by then leaves the level without words, not a crash.
TEST_F(LevelIndexTest, WordsReadLateComeFromTheFileAsItIsThen) {
  WriteIndex();
  LevelSetResult set = LoadIndexed();
  // Without this the edits below would prove nothing, as words already in memory would not follow
  // the file.
  ASSERT_TRUE(set.holder.levels[1]->levelData.deferred());
  files["s/b.json"].replace(files["s/b.json"].find("Down"), 4, "Dawn");
  files.erase("s/c.json");
  // find() triggers the late read, so word 2 has the edited answer although the index was written
  // with "Down" in the file.
  EXPECT_EQ(set.holder.levels[1]->levelData.find(2)->answer, u"Dawn");
  // empty() makes the read that fails, so it must come before the check of deferred() below.
  EXPECT_TRUE(set.holder.levels[2]->levelData.empty());
  EXPECT_FALSE(set.holder.levels[2]->levelData.deferred()) << "a failed read is not tried at every look";
}

TEST_F(LevelIndexTest, WritingIsRepeatableAndAnIndexedSetIndexesTheSame) {
  WriteIndex();
  const std::string first = files["s/index.txt"];
  // This set mixes three indexed levels with two parsed ones, and still has to write the same text
  // byte for byte.
  EXPECT_EQ(LevelIndex::Write(LoadIndexed()), first);
  std::string error;
  std::optional<std::vector<LevelIndex::Entry>> entries = LevelIndex::Read(first, &error);
  ASSERT_TRUE(entries) << error;
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].file, "a.json");
  // The raw JSON holds a backslash and a t, which parsing turns into a real tab. Tabs and line
  // ends separate the index's own fields and lines, so both must survive the round trip through
  // its escapes.
  EXPECT_EQ((*entries)[0].level->name, "Tab\there \\ back");
  EXPECT_EQ((*entries)[0].level->summary, "Two\nlines");
  EXPECT_EQ((*entries)[0].stamp, LevelFileStamp::Of(files["s/a.json"]));
}

TEST_F(LevelIndexTest, AnEditedLevelFileIsParsedAgainAndTheOthersStillComeFromTheIndex) {
  WriteIndex();
  // The same length as before, so only the content tells.
  const std::string before = files["s/b.json"];
  files["s/b.json"].replace(files["s/b.json"].find("\"Easy\""), 6, "\"Hard\"");
  ASSERT_EQ(files["s/b.json"].size(), before.size());
  LevelSetResult set = LoadIndexed();
  EXPECT_EQ(set.index, LevelSetResult::Index::Used);
  // A stale entry costs only its own level: b is parsed, while a and c still come from the index.
  EXPECT_EQ(set.fromIndex, (std::vector<bool>{true, false, true, false, false}));
  EXPECT_EQ(set.holder.levels[1]->hardness, LevelHardness::Hard);
  EXPECT_FALSE(set.holder.levels[1]->levelData.deferred());

  // A level the set lists no more is dropped, a new one is parsed.
  files["s/set.json"] = R"({"levels": ["d.json", "a.json"], "isFree": true})";
  // The content equals c.json's, but the index has no entry named d.json, so the level is parsed
  // all the same.
  files["s/d.json"] = files["s/c.json"];
  set = LoadIndexed();
  EXPECT_EQ(Names(set), (std::vector<std::string>{"Gamma", "Tab\there \\ back"}));
  EXPECT_EQ(set.fromIndex, (std::vector<bool>{false, true}));
}

// With the files' sizes and times known, a level file no newer than the index and of its
// entry's size is not read at start; any other is read and checked by its content as before.
struct TimedEdit {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  bool sameSize;      // the edit keeps the file's length
  bool afterIndex;    // the file changed after the index was written
  bool readAtStart;   // b.json is read (and hashed) at start
  bool fromIndex;     // b.json's level comes from the index
};

class TimedIndexTest : public LevelIndexTest, public ::testing::WithParamInterface<TimedEdit> {
 protected:
  std::map<std::string, int64_t> times;  // path -> last change; every file at 1 unless set
  // The size follows the map's current text, so an edit changes it without further setup. A path
  // without a set time counts as changed at 1, and count() keeps the lookup from adding entries to
  // times.
  LevelFile::Stat Stat() {
    return [this](const std::string& path) -> std::optional<FileTimes> {
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return FileTimes{it->second.size(), times.count(path) ? times[path] : 1};
    };
  }
};

TEST_P(TimedIndexTest, ALevelFileIsReadOnlyWhenItsSizeOrTimeSaySoAndHoldsWhatItsFileHolds) {
  const TimedEdit& c = GetParam();
  WriteIndex();
  // The index is at 10, so a.json and c.json, at the default 1, are older than it.
  times["s/index.txt"] = 10;
  std::string& b = files["s/b.json"];
  // "Hard" keeps the length of "Easy", while "Medium" adds two characters. The Untouched case
  // takes neither branch. OtherSizeWithAnOldTime gets "Medium" at time 5, so the size alone must
  // give the edit away.
  if (c.sameSize)
    b.replace(b.find("\"Easy\""), 6, "\"Hard\"");
  else if (c.afterIndex || !c.fromIndex)
    b.replace(b.find("\"Easy\""), 6, "\"Medium\"");
  times["s/b.json"] = c.afterIndex ? 11 : 5;
  // WriteIndex has just read the level files, and those reads must not count as reads at start.
  reads.clear();
  LevelSetResult set = LevelFile::LoadSet(Read(), "s", true, Stat());
  EXPECT_EQ(set.index, LevelSetResult::Index::Used);
  EXPECT_EQ(reads["s/a.json"], 0) << "an unchanged file is not read";
  EXPECT_EQ(reads["s/c.json"], 0);
  EXPECT_EQ(reads["s/b.json"], c.readAtStart ? 1 : 0);
  EXPECT_EQ(set.fromIndex[1], c.fromIndex);
  if (!c.fromIndex) {
    EXPECT_NE(set.holder.levels[1]->hardness, LevelHardness::Easy) << "the edit is seen";
  }
  EXPECT_EQ(set.fromIndex[3], false) << "a level the index lacks is parsed as ever";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimedIndexTest,
    ::testing::Values(TimedEdit{"Untouched", false, false, false, true},
                      TimedEdit{"SameSizeEditAfterIndex", true, true, true, false},
                      TimedEdit{"OtherSizeEditAfterIndex", false, true, true, false},
                      TimedEdit{"OtherSizeWithAnOldTime", false, false, true, false}),
    [](const testing::TestParamInfo<TimedEdit>& i) { return std::string(i.param.name); });

struct DamagedIndex {
  const char* name;
  // Takes the text of a good index and returns the damaged one.
  std::string (*damage)(std::string);
};

class DamagedIndexTest : public LevelIndexTest, public ::testing::WithParamInterface<DamagedIndex> {};

TEST_P(DamagedIndexTest, IsNotUsedAndEveryLevelIsParsed) {
  const LevelSetResult full = LevelFile::LoadSet(Read(), "s");
  WriteIndex();
  files["s/index.txt"] = GetParam().damage(files["s/index.txt"]);
  std::string error;
  // Reading the text directly gives the message that the set's indexProblem must repeat below.
  EXPECT_FALSE(LevelIndex::Read(files["s/index.txt"], &error));
  EXPECT_FALSE(error.empty());
  LevelSetResult set = LoadIndexed();
  EXPECT_EQ(set.index, LevelSetResult::Index::Damaged);
  EXPECT_EQ(set.indexProblem, error);
  // One bad spot rejects the whole index: even the entries that are still intact are not used.
  EXPECT_EQ(set.fromIndex, std::vector<bool>(5, false));
  ASSERT_EQ(Names(set), Names(full));
  for (size_t i = 0; i < set.holder.levels.size(); ++i) {
    EXPECT_EQ(Described(*set.holder.levels[i]), Described(*full.holder.levels[i]));
    EXPECT_EQ(Words(*set.holder.levels[i]), Words(*full.holder.levels[i]));
  }
}

// Changes the first match only. If nothing matches, the text stays valid and the test fails at its
// first check, so a change of the index format can't quietly turn a case into a no-op.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Emptied(std::string) { return std::string(); }
std::string OtherVersion(std::string t) { return Replaced(t, "index 1", "index 9"); }
std::string CutOff(std::string t) { return t.substr(0, t.size() / 2); }
std::string NoEndLine(std::string t) { return t.substr(0, t.find("end\t")); }
// The end line holds the number of entries, 3 here for a, b and c.
std::string WrongCount(std::string t) { return Replaced(t, "end\t3", "end\t4"); }
// Cuts from the start of b's line to the start of c's, so two entries remain under an end line
// that still says 3. Both lines must be present, b before c.
std::string LineLost(std::string t) {
  const size_t b = t.find("level\tb.json"), c = t.find("level\tc.json");
  return t.erase(b, c - b);
}
// 42 is the unlock price of a.json, the only level that sets one.
std::string BadNumber(std::string t) { return Replaced(t, "\t42\t", "\t4x2\t"); }
std::string BadHardness(std::string t) { return Replaced(t, "\tCrazy\t", "\tSilly\t"); }
// Hits the escaped tab in a.json's name, turning it into an escape the index does not know.
std::string BadEscape(std::string t) { return Replaced(t, "\\t", "\\q"); }
// Two tabs become one, so a.json's line is a field short and the later values move up by one
// place.
std::string FieldLost(std::string t) { return Replaced(t, "\tAlt\t", "\t"); }
// The count still fits, so only the repeated file name can give this one away.
std::string FileTwice(std::string t) { return Replaced(t, "level\tb.json", "level\ta.json"); }
std::string CarriageReturns(std::string t) {
  std::string out;
  for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedIndexTest,
    ::testing::Values(DamagedIndex{"Empty", Emptied}, DamagedIndex{"OtherVersion", OtherVersion},
                      DamagedIndex{"CutOff", CutOff}, DamagedIndex{"NoEndLine", NoEndLine},
                      DamagedIndex{"WrongCount", WrongCount}, DamagedIndex{"LineLost", LineLost},
                      DamagedIndex{"BadNumber", BadNumber}, DamagedIndex{"BadHardness", BadHardness},
                      DamagedIndex{"BadEscape", BadEscape}, DamagedIndex{"FieldLost", FieldLost},
                      DamagedIndex{"FileTwice", FileTwice}, DamagedIndex{"CarriageReturns", CarriageReturns}),
    [](const testing::TestParamInfo<DamagedIndex>& i) { return std::string(i.param.name); });

TEST_F(LevelIndexTest, WithoutAnIndexEveryLevelIsParsed) {
  // No WriteIndex before this, so the reader finds no index file. That is reported as Missing,
  // apart from Damaged.
  LevelSetResult set = LoadIndexed();
  EXPECT_EQ(set.index, LevelSetResult::Index::Missing);
  EXPECT_EQ(set.fromIndex, std::vector<bool>(5, false));
  EXPECT_EQ(Names(set).size(), 5u);
}

TEST_F(LevelIndexTest, TheUnfinishableLevelIsStillLeftOutWhileIndexedOnesAreNotParsedForIt) {
  WriteIndex();
  LevelSetResult set = LoadIndexed();
  // Drops stuck from the names, the file paths and the flags together, so the lists stay parallel:
  // odd moves from position 4 to 3 in each.
  LevelLoader::LeaveOutUnfinishable(set);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"Tab\there \\ back", "Beta", "Gamma", "Odd"}));
  EXPECT_EQ(set.levelFiles, (std::vector<std::string>{"s/a.json", "s/b.json", "s/c.json", "s/odd.json"}));
  EXPECT_EQ(set.fromIndex, (std::vector<bool>{true, true, true, false}));
  // Checked after the call, so deciding which levels can be finished did not load the indexed
  // ones' words.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(set.holder.levels[i]->levelData.deferred());
}

// The game's own start on a copy of the shipped sets: with their index, with it damaged and
// with it gone, the same catalogue.
class ShippedIndexTest : public ::testing::Test {
 protected:
  std::filesystem::path root;
  std::string oldRoot;

  void SetUp() override {
    Log::SetMuted(true);
    oldRoot = Assets::Root();
    // The process id keeps test processes running at the same time out of each other's folders.
    root = std::filesystem::temp_directory_path() / ("mw_index_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // The tests overwrite and delete index files, so they work on a copy. The source is the old
    // root, which has to be taken before SetRoot changes it.
    std::filesystem::copy(std::filesystem::path(oldRoot) / "levels", root / "levels",
                          std::filesystem::copy_options::recursive);
    Assets::SetRoot(root.string());
    Storage::Set(std::make_unique<MemoryStorage>());
    ResetProcessState();
  }
  void TearDown() override {
    Assets::SetRoot(oldRoot);
    std::filesystem::remove_all(root);
    ResetProcessState();
    Log::SetMuted(false);
  }

  // Every registered level with its list data and words.
  std::map<std::string, std::string> Catalogue() {
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(LevelLoader::LoadShippedLevels());
    std::map<std::string, std::string> out;
    // Words makes deferred levels read their files here, so the comparison covers the words as
    // well as the list data.
    for (const auto& [key, level] : LevelLoader::levels) out[key] = Described(*level) + "\n" + Words(*level);
    return out;
  }
};

TEST_F(ShippedIndexTest, ShippedSetsAreIndexedAndADamagedOrMissingIndexLoadsTheSame) {
  LevelSetResult free = LevelFile::LoadAssetSet("levels/free");
  EXPECT_EQ(free.index, LevelSetResult::Index::Used);
  EXPECT_EQ(std::count(free.fromIndex.begin(), free.fromIndex.end(), false), 0)
      << "every shipped level is in its set's fresh index";

  const std::map<std::string, std::string> indexed = Catalogue();
  // Keeps the comparisons below from passing on empty or nearly empty catalogues.
  ASSERT_GT(indexed.size(), 10u);
  for (const char* set : {"free", "premium"}) {
    // The first line is a plausible header and the entry after it is broken. The temporary stream
    // closes at the end of the statement, so the text is on disk before the next load.
    std::ofstream(root / "levels" / set / LevelIndex::kFileName) << "mindweave level index 1\nlevel\tgarbage\n";
  }
  EXPECT_EQ(Catalogue(), indexed);
  for (const char* set : {"free", "premium"}) std::filesystem::remove(root / "levels" / set / LevelIndex::kFileName);
  EXPECT_EQ(Catalogue(), indexed);
}

}  // namespace
}  // namespace mw
