/*
 * Checks LevelData against fixed expectations: normalized names, the state and sort index drawn
 * from progress, statistics read from a progress file, prices, labels, the live export and the
 * stored form. SampleLevel builds the level that many tests share, and its word count, letter
 * count and key values reappear in their expected numbers. Progress entries and timed events are
 * static, so they outlive a single level object: LevelTest clears the progress around a test,
 * while the unlock tests set, replace or drop the event themselves. Tests that need the time
 * manager run in a scene; the others work on plain data or on in-memory storage.
 */
#include "core/level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/level_loader.h"
#include "framework/utf.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "support/engine_fixture.h"
#include "time/time_manager.h"
#include "time/timed_event.h"

namespace mw {
namespace {

using T = WordData::Type;

// A level of start word 1, normal words 2 (Wave) and 3 (Sand dune), key word 4 (Shell).
LevelData SampleLevel(std::string name = "Ocean Breeze") {
  LevelData level;
  level.name = std::move(name);
  level.keyWordValue = 2;
  level.compKeys = 5;
  // The id doubles as the x position, which is why the export test expects "2#0" in the record of
  // word 2.
  auto add = [&](int32_t id, std::u16string answer, T type) {
    level.levelData.insert(id, WordData(id, {float(id), 0}, {}, answer, u"", type));
  };
  add(1, u"Ocean", T::StartWord);
  add(2, u"Wave", T::NormalWord);
  add(3, u"Sand dune", T::CluelessWord);
  add(4, u"Shell", T::KeyWord);
  // Runs after the inserts because the counts come from the words: 1 key word, 2 normal words and
  // 17 letters, which the reward, statistics and sorting tests rely on.
  level.CalculateCounts();
  return level;
}

class LevelTest : public testing::Test {
 protected:
  // Progress files are read from memory through mem, and the static progress map is emptied so
  // that an entry left by another test cannot change a level's state.
  void SetUp() override {
    mem = InstallMemoryStorage();
    LevelLoader::levelProgress.clear();
  }
  void TearDown() override { LevelLoader::levelProgress.clear(); }
  MemoryStorage* mem = nullptr;
};

// The level asks the time manager of the scene about its unlock count-down.
class LevelUnlockingTest : public DatedEngineFixture {
 protected:
  // The base set-up comes first because it provides the engine whose scene root takes the manager.
  // The manager gets no event settings, so the unlock event comes from HoldUnlock.
  void SetUp() override {
    DatedEngineFixture::SetUp();
    Node* n = engine->sceneRoot()->CreateChild("TimeManager");
    manager = n->AddComponent<TimeManager>(std::vector<TimedEventSettings>{});
  }
  // The level's unlock count-down held by the manager: started that many seconds from now,
  // or, without a start, only its interval known.
  void HoldUnlock(std::optional<double> secondsToStart, int interval = 0) {
    // The part after "@" is the normalized form of "Ocean Breeze", so the event applies to
    // SampleLevel with its default name and not to a renamed one.
    auto e = std::make_shared<TimedEvent>("unlock@ocean_breeze", true, interval, true);
    // A floating-point duration does not convert implicitly to the clock's integer ticks, hence
    // the explicit rounding. Ticks finer than a second keep the half of -30.5.
    if (secondsToStart)
      e->startDate = Now() + std::chrono::round<std::chrono::system_clock::duration>(
                                 std::chrono::duration<double>(*secondsToStart));
    // Setting the same name again replaces the earlier event, so a test can call HoldUnlock
    // repeatedly without dropping the old one.
    TimeManager::timedEvents.Set(e->name, e);
  }
  void DropUnlock() { TimeManager::timedEvents.Remove("unlock@ocean_breeze"); }
  TimeManager* manager = nullptr;
};

TEST(LevelData, NormalizeName) {
  struct Row {
    const char* name;
    const char* normalized;
  };
  // Spaces become underscores one for one, letters are lowered (É too), and : / ' . ? < > * |
  // vanish. A removed sign between two spaces leaves both underscores: "*stars* | pipes" ends as
  // "stars__pipes". A backslash stays.
  const Row rows[] = {
      {"Rock 'n' Roll: Part 2.", "rock_n_roll_part_2"},
      {"Level 1: A/B", "level_1_ab"},
      {"Welcome", "welcome"},
      {"Why? <Because> *stars* | pipes", "why_because_stars__pipes"},
      {"Back\\slash", "back\\slash"},
      {"CAFÉ Crème", "café_crème"},
      {"  two  spaces", "__two__spaces"},
      {"", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(LevelData::NormalizeName(r.name), r.normalized) << r.name;
    // Normalizing a second time must change nothing, so a name that is already normalized still
    // leads to the same progress key.
    EXPECT_EQ(LevelData::NormalizeName(r.normalized), r.normalized) << "idempotent: " << r.normalized;
  }
}

TEST_F(LevelUnlockingTest, StateFromProgress) {
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();  // no entry
  struct Row {
    bool isUnlocked;
    float progress;
    bool unlockEvent;
    LevelState state;
  };
  // A progress entry outranks the unlock event: -1 means New, values from 0 up to but not
  // including 1 mean Open, and the rest, even -0.5 and infinity, count as Solved. Without an entry
  // the unlocked flag gives Open, then a held event gives Unlocking, and otherwise the level is
  // Locked.
  const Row rows[] = {
      {false, kNone, false, LevelState::Locked},
      {false, kNone, true, LevelState::Unlocking},
      {true, kNone, false, LevelState::Open},
      {true, kNone, true, LevelState::Open},
      {false, -1, false, LevelState::New},
      {false, -1, true, LevelState::New},
      {false, 0, false, LevelState::Open},
      {false, 0.999f, false, LevelState::Open},
      {false, 1, false, LevelState::Solved},
      {false, 1.5f, false, LevelState::Solved},
      {false, -0.5f, false, LevelState::Solved},
      {false, std::numeric_limits<float>::infinity(), false, LevelState::Solved},
  };
  for (const Row& r : rows) {
    LevelData level = SampleLevel();
    level.SetUnlocked(r.isUnlocked);
    LevelLoader::levelProgress.clear();
    // NaN is unequal to itself, so the "no entry" marker has to be tested with isnan; comparing
    // with kNone would never match.
    if (!std::isnan(r.progress)) LevelLoader::levelProgress["ocean_breeze_progress"] = r.progress;
    // Both branches are needed because the event is static: without the drop, a row would inherit
    // the event of the row before it.
    if (r.unlockEvent)
      HoldUnlock(std::nullopt);
    else
      DropUnlock();
    EXPECT_EQ(level.GetLevelState(), r.state)
        << "unlocked " << r.isUnlocked << " progress " << r.progress << " event " << r.unlockEvent;
  }
  LevelLoader::levelProgress.clear();
  HoldUnlock(std::nullopt);
  // The event is put in place first, so the Locked result is due to the absent manager. The frame
  // after Destroy lets the scene settle before the state is asked.
  engine->Destroy(manager->node());
  Frames(1);
  EXPECT_EQ(SampleLevel().GetLevelState(), LevelState::Locked) << "no time manager: no count-down";
}

// The index puts the states in bands of a million, and the lower index sorts first: solved, open,
// new, unlocking, locked by price, locked by levels. Inside a band the letter count, progress,
// seconds left or price decides.
TEST_F(LevelUnlockingTest, SortingIndexPerState) {
  LevelData level = SampleLevel();
  // An ASSERT, because the New and Solved indexes below end in this number: 2000000 + 17 and 17.
  ASSERT_EQ(level.letterCount, 17);
  level.unlockPrice = 7;
  EXPECT_EQ(level.sortingIndex(), 4000007) << "locked by keys";
  level.unlockType = UnlockType::Levels;
  EXPECT_EQ(level.sortingIndex(), 5000007) << "locked by levels";

  HoldUnlock(std::nullopt);
  EXPECT_EQ(level.sortingIndex(), 3000000) << "unlocking without event details";
  HoldUnlock(std::nullopt, 45);
  EXPECT_EQ(level.sortingIndex(), 3000045) << "not started: its interval";
  // With a start date the seconds until it count, not the interval. A start 30.5 s in the past
  // gives a negative offset, so the index slips just under 3000000 yet stays above the New band.
  HoldUnlock(-30.5);
  EXPECT_EQ(level.sortingIndex(), 2999970) << "halves go to the even neighbour";
  HoldUnlock(300.0);
  EXPECT_EQ(level.sortingIndex(), 3000300);

  // The unlock event is still held here; the progress entry takes precedence, so the level is New
  // rather than Unlocking.
  LevelLoader::levelProgress["ocean_breeze_progress"] = -1;
  EXPECT_EQ(level.sortingIndex(), 2000017);
  // An open level gets 1050000 minus 50000 times its progress, so the further it is solved, the
  // earlier it sorts: 0.25 takes off 12500.
  LevelLoader::levelProgress["ocean_breeze_progress"] = 0.25f;
  EXPECT_EQ(level.sortingIndex(), 1050000 - 12500);
  LevelLoader::levelProgress["ocean_breeze_progress"] = 0.00005f;  // 2.5 rounds to 2
  EXPECT_EQ(level.sortingIndex(), 1049998);
  LevelLoader::levelProgress["ocean_breeze_progress"] = 1;
  EXPECT_EQ(level.sortingIndex(), 17);
}

TEST_F(LevelTest, LockedByLevelsSortsAfterEveryKeyOrGemPrice) {
  std::vector<std::shared_ptr<LevelData>> list;
  auto add = [&](const char* name, UnlockType type, int price) {
    auto level = std::make_shared<LevelData>(SampleLevel(name));
    level->unlockType = type;
    level->unlockPrice = price;
    list.push_back(level);
  };
  add("By Levels", UnlockType::Levels, 1);
  // With the price 999999 the index is 4999999, still below the 5000001 of "By Levels" with its
  // price of 1.
  add("Costly Keys", UnlockType::Keys, 999999);
  add("Costly Gems", UnlockType::Gems, 999999);
  add("Cheap Keys", UnlockType::Keys, 3);
  // "Cheap Keys" and "Also Three" share the index 4000003, so their order in the result shows that
  // ties keep the order of the list. The same holds for the two costly levels.
  add("Also Three", UnlockType::Gems, 3);
  add("Open One", UnlockType::Keys, 3);
  // Half solved gives 1025000, which brings the level to the front although its price equals that
  // of "Cheap Keys".
  LevelLoader::levelProgress["open_one_progress"] = 0.5f;
  std::vector<size_t> order = LevelLoader::SortedOrder(list);
  std::vector<std::string> names;
  for (size_t i : order) names.push_back(list[i]->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Open One", "Cheap Keys", "Also Three", "Costly Keys", "Costly Gems",
                                             "By Levels"}));
}

TEST(LevelData, CountsAndReward) {
  LevelData level = SampleLevel();
  EXPECT_EQ(level.keyWordCount, 1);
  // The clueless word counts as a normal one, so Wave and Sand dune make 2.
  EXPECT_EQ(level.normalCount, 2);
  EXPECT_EQ(level.letterCount, 4 + 8 + 5) << "start words count for nothing, spaces are not letters";
  // Completion keys plus the key word value for each key word: 5 + 2 * 1 = 7.
  EXPECT_EQ(level.reward(), 5 + 2 * 1);
}

TEST(LevelData, GetIndexesKeepsOrderAndSkipsUnknown) {
  LevelData level = SampleLevel();
  // The result follows the order of the request, not of the level, and the unknown id 99 leaves no
  // gap.
  std::vector<WordData> words = level.GetIndexes({4, 99, 1});
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].id, 4);
  EXPECT_EQ(words[1].id, 1);
}

struct StatsCase {
  const char* name;
  // Without a value no file is created at all; an empty string creates an empty file. Both must
  // give zeros.
  std::optional<std::string> file;
  float progress;
  int keys, bWords, words, letters;
  std::vector<int32_t> solved;
};
void PrintTo(const StatsCase& c, std::ostream* os) { *os << c.name; }

class StatsTest : public LevelTest, public testing::WithParamInterface<StatsCase> {};

TEST_P(StatsTest, FromProgressFile) {
  const StatsCase& c = GetParam();
  if (c.file) mem->files["progress/ocean_breeze_progress.txt"] = *c.file;
  LevelData level = SampleLevel();
  // The outputs start at -7, a value no case expects, so an output that the call leaves unwritten
  // fails the test, even when there is no file.
  float progress = -7;
  int keys = -7, bWords = -7, words = -7, letters = -7;
  LogCapture log;
  std::vector<int32_t> solved = level.GetSerializedLevelStats(progress, keys, bWords, words, letters);
  EXPECT_EQ(solved, c.solved);
  EXPECT_EQ(progress, c.progress);
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(bWords, c.bWords);
  EXPECT_EQ(words, c.words);
  EXPECT_EQ(letters, c.letters);
}

// Lines after the header read id#state#letters, with state 2 for solved. In PartlySolved, Ocean is
// in the solved list but is a start word, so Wave alone counts as a word; letters are 17 minus the
// 11 blanks still in the file. Completion keys come on top at full progress: 2 + 5. In
// DamagedLinesAreSkipped, the unreadable header gives progress 0, so Shell brings just its 2 keys.
// A file with nothing but a header reports progress 0 whatever the header says.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatsTest,
    testing::Values(
        StatsCase{"NoFile", std::nullopt, 0, 0, 0, 0, 0, {}},
        StatsCase{"EmptyFile", "", 0, 0, 0, 0, 0, {}},
        StatsCase{"OnlyHeaderEvenAtFullProgress", "1#0#0#500\n", 0, 0, 0, 0, 0, {}},
        StatsCase{"PartlySolved", "0.5#1#2#500\n1#2#OCEAN\n2#2#WAVE\n3#1#S__D ____\n4#1#_____\n", 0.5f, 0, 0, 1,
                  17 - 11, {1, 2}},
        StatsCase{"FullyWithCompletionKeys",
                  "1#1#2#500\r\n1#2#OCEAN\r\n2#2#WAVE\r\n3#2#SAND DUNE\r\n4#2#SHELL\r\n", 1, 2 + 5, 1, 2, 17,
                  {1, 2, 3, 4}},
        StatsCase{"UnknownIdIsSkipped", "0.2#0#0#1\n9#2#XYZ\n2#2#WAVE\n", 0.2f, 0, 0, 1, 17, {2}},
        StatsCase{"DamagedLinesAreSkipped", "x#0#0#1\nbad line\n2#two#WAVE\n\n4#2#SHELL\n", 0, 2, 1, 0, 17, {4}}),
    [](const testing::TestParamInfo<StatsCase>& i) { return std::string(i.param.name); });

TEST_F(LevelTest, UnknownProgressIdIsLogged) {
  mem->files["progress/ocean_breeze_progress.txt"] = "0.2#0#0#1\n9#2#XYZ\n";
  LevelData level = SampleLevel();
  float progress;
  int a, b, c, d;
  LogCapture log;
  level.GetSerializedLevelStats(progress, a, b, c, d);
  // The message carries the display name, not the normalized one used for the file.
  EXPECT_TRUE(log.Contains("KNFE - name: Ocean Breeze - id: 9"));
}

TEST(LevelData, TimeToPrice) {
  struct Row {
    double seconds;
    int price;
  };
  // Zero and negative times are free, and one second already costs 1. The price grows much more
  // slowly than the time: a day costs 132 against 27 for an hour. The huge last value checks that
  // nothing overflows.
  const Row rows[] = {{-10, 0}, {0, 0}, {1, 1}, {60, 3}, {600, 10}, {3600, 27}, {28800, 80}, {86400, 132}, {1e12, 451}};
  for (const Row& r : rows) EXPECT_EQ(LevelData::TimeToPrice(r.seconds), r.price) << r.seconds;
}

TEST(LevelData, HardnessLabelsAndShares) {
  struct Row {
    LevelHardness hardness;
    const char* label;
    float clueless, phantom;
  };
  const Row rows[] = {{LevelHardness::Easy, "<#0F0>Easy</color>", 0, 0},
                      {LevelHardness::Medium, "<#007AFF>Medium</color>", 0.2f, 0.05f},
                      {LevelHardness::Hard, "<#FF9600>Hard</color>", 0.35f, 0.15f},
                      {LevelHardness::Crazy, "<#F00>Crazy</color>", 0.5f, 0.25f},
                      {LevelHardness::Nightmare, "<#F0F>Nightmare</color>", 0.6f, 0.4f},
                      {static_cast<LevelHardness>(9), "ERROR_UNKNOWN_HARDNESS", 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(LevelData::HardnessToString(r.hardness), r.label);
    // Starting at -1 shows that both shares are written even for the unknown hardness 9, which
    // must yield zeros.
    float clueless = -1, phantom = -1;
    LevelData::GetWordDistributions(r.hardness, clueless, phantom);
    EXPECT_EQ(clueless, r.clueless) << r.label;
    EXPECT_EQ(phantom, r.phantom) << r.label;
  }
}

TEST(LevelData, EnumNames) {
  EXPECT_EQ(ParseLevelHardness("Nightmare"), LevelHardness::Nightmare);
  EXPECT_EQ(ParseUnlockType("Levels"), UnlockType::Levels);
  EXPECT_EQ(ParseLevelType("Premium"), LevelType::Premium);
  // Parsing is case-sensitive and gives an empty result for an unknown name; in the other
  // direction, a value without a name is printed as its number.
  EXPECT_FALSE(ParseLevelHardness("easy"));
  EXPECT_EQ(LevelStateName(LevelState::Unlocking), "Unlocking");
  EXPECT_EQ(LevelTypeName(static_cast<LevelType>(7)), "7");
}

TEST(LevelData, LiveLevelExport) {
  LevelData level = SampleLevel("Rock 'n' Roll");
  level.alternativeScene = "Tutorial";
  level.levelType = LevelType::Premium;
  level.SetUnlocked(true);
  level.unlockPrice = 3;
  level.unlockTime = 300;
  level.bonusRewards = Items(1, 2, 3, 4, 5, 6);
  level.summary = "Loud";
  std::string info;
  std::vector<std::string> chunks;
  // The returned key is normalized, while the first field of info keeps the name as written.
  EXPECT_EQ(level.SerializeToLiveLevel(info, chunks), "rock_n_roll");
  EXPECT_EQ(info, "Rock 'n' Roll|Tutorial|Premium|True|3|300|2|5|1#2#3#4#5#6|False|0|0|Loud|1");
  ASSERT_EQ(chunks.size(), 1u);
  // Records are joined by U+00A7. The escape takes exactly four hex digits, so the digit after it
  // is already the next word's id. The second field is the word type: 3 for the clueless word, 2
  // for the key word.
  EXPECT_EQ(chunks[0], "1|0|Ocean|1#0||\u00A72|1|Wave|2#0||\u00A73|3|Sand dune|3#0||\u00A74|2|Shell|4#0||");
}

TEST(LevelData, LiveLevelChunksStayWithin1024Units) {
  LevelData level;
  level.name = "Long";
  // Each record is "<id>|1|<answer>|0#0||" and hint-free; 100 records of about 60 units.
  for (int32_t id = 1; id <= 100; ++id)
    level.levelData.insert(id, WordData(id, {}, {}, std::u16string(50, u'\u00E9'), u"", T::NormalWord));
  std::string info;
  std::vector<std::string> chunks;
  level.SerializeToLiveLevel(info, chunks);
  ASSERT_GT(chunks.size(), 1u);
  size_t records = 0;
  for (const std::string& chunk : chunks) {
    // The limit counts UTF-16 units, so the chunk is converted before measuring: é is one unit but
    // two bytes in UTF-8, and size() of the narrow string would overstate the length.
    std::u16string units = ToU16(chunk);
    EXPECT_LE(units.size(), 1024u);
    EXPECT_NE(units.front(), u'\u00A7') << "a chunk starts with a bare record";
    // The separator stands between records, so a chunk holds one record more than it has
    // separators.
    records += 1;
    for (char16_t c : units) records += c == u'\u00A7';
  }
  EXPECT_EQ(records, 100u);
  EXPECT_EQ(info.substr(info.rfind('|') + 1), std::to_string(chunks.size()));
}

TEST(LevelData, StoredFormRoundTripKeepsOrder) {
  LevelData level;
  level.name = "Order";
  // The ids are deliberately unsorted: a container or a stored form that sorted them would return
  // 2, 5, 9.
  for (int32_t id : {5, 2, 9}) level.levelData.insert(id, WordData(id, {}, {}, u"Ab", u"", T::NormalWord));
  level.OnBeforeSerialize();
  EXPECT_EQ(level.levelDataKeys, (std::vector<int32_t>{5, 2, 9}));
  // Emptying the map proves that the words come back from the two stored lists, not from what was
  // still in memory.
  level.levelData.clear();
  EXPECT_TRUE(level.OnAfterDeserialize());
  std::vector<int32_t> ids;
  for (const auto& [id, w] : level.levelData) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 2, 9}));

  // A repeated id makes the load report failure, yet the usable records 1 and 3 are still there
  // afterwards.
  level.levelDataKeys = {1, 1, 3};
  level.levelDataValues = {WordData(1, {}, {}, u"A", u"", T::NormalWord), WordData(1, {}, {}, u"B", u"", T::NormalWord),
                           WordData(3, {}, {}, u"C", u"", T::NormalWord)};
  LogCapture log;
  EXPECT_FALSE(level.OnAfterDeserialize());
  EXPECT_EQ(level.levelData.size(), 2u);
  EXPECT_EQ(level.levelData.find(1)->answer, u"A") << "the first record of a repeated id stays";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "used twice"));
}

}  // namespace
}  // namespace mw
