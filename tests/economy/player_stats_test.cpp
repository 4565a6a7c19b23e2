/*
 * Checks the player figures that PlayerStats works out from the LevelLoader tables, the saved
 * preferences and the device identifier. These sources are shared by the whole process, so the
 * fixture empties them around each test. A test then fills the tables or preferences directly and
 * compares the counts.
 */
#include "economy/player_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/level_loader.h"
#include "economy/prefs.h"
#include "platform/services/device_id.h"
#include "platform/storage.h"

namespace mw {
namespace {

class PlayerStatsTest : public testing::Test {
 protected:
  // The empty storage goes in before Deserialize, so the preferences are loaded from it and not
  // from what an earlier test stored.
  void SetUp() override {
    Storage::Set(std::make_unique<MemoryStorage>());
    Prefs::Deserialize();
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
  }
  void TearDown() override {
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
    DeviceIdentifier::SetFactory(nullptr);
  }
  // Levels are filed under their normalized name, the form the progress entries below use, such as
  // "ocean_breeze" for "Ocean Breeze".
  static void AddLevel(const std::string& name, LevelType type) {
    auto level = std::make_shared<LevelData>();
    level->name = name;
    level->levelType = type;
    LevelLoader::levels[LevelData::NormalizeName(name)] = level;
  }
};

TEST_F(PlayerStatsTest, SolvedLevelsCountsFinishedEntries) {
  EXPECT_EQ(PlayerStats::solvedLevels(), 0) << "empty progress table";
  // An entry counts from 1 upwards, so 0.5 and -1 don't. Further down 1.5 counts and 0.9999
  // doesn't, which makes two.
  LevelLoader::levelProgress = {{"a_progress", 1.0f}, {"b_progress", 0.5f}, {"c_progress", -1}};
  EXPECT_EQ(PlayerStats::solvedLevels(), 1);
  LevelLoader::levelProgress["d_progress"] = 1.5f;
  LevelLoader::levelProgress["e_progress"] = 0.9999f;
  EXPECT_EQ(PlayerStats::solvedLevels(), 2);
}

TEST_F(PlayerStatsTest, LevelsClearedThisRunByType) {
  const float inf = std::numeric_limits<float>::infinity();
  AddLevel("Welcome", LevelType::MainQuest);
  AddLevel("Ocean Breeze", LevelType::MainQuest);
  AddLevel("Bright Ideas", LevelType::Premium);
  AddLevel("Case Closed", LevelType::Premium);
  // A level counts by type when it has both a bare entry and a progress entry, whatever the
  // progress value. That leaves Welcome for the main quest and Case Closed for premium.
  LevelLoader::levelProgress = {
      {"welcome_progress", 1}, {"welcome", inf},            // cleared this run
      {"ocean_breeze_progress", 1},                         // cleared in an earlier run
      {"bright_ideas", inf},                                // bare entry without a progress entry
      {"case_closed_progress", 0.5f}, {"case_closed", inf}, // cleared this run, replayed since
  };
  EXPECT_EQ(PlayerStats::solvedMainQuestLevels(), 1);
  EXPECT_EQ(PlayerStats::solvedPremiumLevels(), 1);
  // Here every entry of at least 1 counts: two progress entries of 1 and three infinite bare ones,
  // but not the 0.5.
  EXPECT_EQ(PlayerStats::solvedLevels(), 5) << "the bare entries count too until a restart";
}

TEST_F(PlayerStatsTest, CountersFromPrefs) {
  EXPECT_EQ(PlayerStats::solvedWords(), 0);
  EXPECT_EQ(PlayerStats::solvedQuizWords(), 0);
  LevelLoader::WordSolved();
  Prefs::SetInt("solved_quiz_words", 4);
  EXPECT_EQ(PlayerStats::solvedWords(), 1);
  EXPECT_EQ(PlayerStats::solvedQuizWords(), 4);
}

TEST_F(PlayerStatsTest, PlayerIdComesFromThePlatform) {
  FixedDeviceIdentifier::Install("device-42");
  EXPECT_EQ(PlayerStats::playerID(), "device-42");
}

// The identifier is made once, kept in the data folder, and differs between installations.
TEST_F(PlayerStatsTest, PlayerIdIsKeptInTheDataFolder) {
  // The storage is owned through the unique_ptr on the next line; this pointer only looks inside
  // and must not be used after the next Storage::Set.
  auto* disk = new MemoryStorage();
  Storage::Set(std::unique_ptr<Storage>(disk));
  const std::string first = PlayerStats::playerID();
  EXPECT_TRUE(FileDeviceIdentifier::IsWellFormed(first)) << first;
  EXPECT_EQ(disk->files.count("device_id.txt"), 1u);
  EXPECT_EQ(PlayerStats::playerID(), first) << "read back, not made anew";

  Storage::Set(std::make_unique<MemoryStorage>());  // another installation
  EXPECT_NE(PlayerStats::playerID(), first);

  // Stored text that isn't a well-formed identifier is replaced, and the new one is written back
  // with a line end.
  auto* damaged = new MemoryStorage();
  damaged->files["device_id.txt"] = "not-an-id";
  Storage::Set(std::unique_ptr<Storage>(damaged));
  const std::string replaced = PlayerStats::playerID();
  EXPECT_TRUE(FileDeviceIdentifier::IsWellFormed(replaced));
  EXPECT_EQ(damaged->files["device_id.txt"], replaced + "\n");
}

}  // namespace
}  // namespace mw
