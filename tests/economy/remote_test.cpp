// Remote settings in the game: the authored defaults, the key list and Deserialize, which
// reads the service's values into the typed maps and the complex fields.
#include "economy/remote.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/process_state.h"
#include "economy/item_manager.h"
#include "economy/store_values.h"
#include "platform/log.h"
#include "platform/services/remote_settings.h"
#include "platform/storage.h"
#include "support/engine_fixture.h"
#include "support/settings_server.h"

namespace mw {
namespace {

using json = nlohmann::json;

// A small record: one key of every type, with defaults.
const char* kDefaults = R"({
  "enableRemoteSettings": true,
  "keys": [
    {"key": "max_lives", "type": "Int"},
    {"key": "gift_visible_time", "type": "Float"},
    {"key": "preorder_end_date", "type": "String"},
    {"key": "sound_on", "type": "Bool"},
    {"key": "store_item_amounts", "type": "Items"},
    {"key": "start_reward", "type": "Items"},
    {"key": "ref_item_value", "type": "Items"},
    {"key": "preorder_reward", "type": "Items"},
    {"key": "store_values", "type": "StoreValues"},
    {"key": "free_spin", "type": "SpinRewardData"},
    {"key": "gift_show_freq", "type": "Range"},
    {"key": "little_pack", "type": "ValuePackData"},
    {"key": "new_pack", "type": "ValuePackData"}
  ],
  "ints": {"max_lives": 10},
  "floats": {"gift_visible_time": 30},
  "strings": {"preorder_end_date": "1.1.2020"},
  "bools": {"sound_on": true},
  "storeItemAmts": {"revealOne": 3, "reveal50": 2},
  "storeValues": {"gemAmounts": [100, 550, 1200, 2500, 6500], "lifeAmounts": [5, 10], "lifePrices": [50, 90]},
  "giftShowFreq": [60, 180],
  "valuePacks": [
    {"name": "Starter", "productID": "starter_value_pack", "index": 0, "offerLimit": 1, "items": {"gems": 200}},
    {"name": "Little", "productID": "little_pack", "index": 1, "items": {"gems": 120, "revealOne": 2}}
  ]
})";

// SetUp parses the defaults into record but does not activate it. Each test calls Serialize
// itself, which leaves room to change the record first, as the disabled-record test does.
class RemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetMuted(true);
    // The lookup maps and the current record are static and outlive a test, so the process state
    // is reset before each test and again after it.
    ResetProcessState();
    service = MemoryRemoteSettings::Install();
    std::string why;
    ASSERT_TRUE(Remote::Parse(kDefaults, record, &why)) << why;
    EXPECT_EQ(why, "");
  }
  void TearDown() override {
    ResetProcessState();
    Log::SetMuted(false);
  }
  // The service delivers a document, as a poll after a good read would.
  void Deliver(json doc) {
    // The document must be in place before the read is asked for, and its values reach the record
    // through Poll. Each call also adds one to the service's fetch count.
    service->next = std::move(doc);
    service->Fetch();
    service->Poll();
  }
  // Ids are given in list order, so a comparison shows a moved, doubled or missing offer.
  std::vector<std::string> OfferIds() const {
    std::vector<std::string> ids;
    for (const auto& vp : record._data->valuePacks) ids.push_back(vp->productID);
    return ids;
  }

  MemoryRemoteSettings* service = nullptr;
  Remote record;
};

// A lookup tries the values from the service, then the authored defaults, then a plain zero, false
// or none. Until the first delivery the defaults answer, so max_lives reads 10 and then 7.
TEST_F(RemoteTest, LookupsAnswerRemoteFirstThenDefault) {
  record.Serialize();
  // Serialize makes this record the one the static lookups use.
  EXPECT_EQ(Remote::r, &record);
  EXPECT_EQ(service->fetches, 1) << "activating the record asks for a read";
  EXPECT_EQ(Remote::GetInt("max_lives"), 10);
  EXPECT_FLOAT_EQ(Remote::GetFloat("gift_visible_time"), 30);
  Deliver({{"max_lives", 7}, {"gift_visible_time", 12.5}, {"preorder_end_date", "2.2.2030"}});
  EXPECT_EQ(Remote::GetInt("max_lives"), 7);
  EXPECT_FLOAT_EQ(Remote::GetFloat("gift_visible_time"), 12.5f);
  EXPECT_EQ(Remote::GetString("preorder_end_date"), "2.2.2030");
  // Neither remote nor default: false, 0, 0.0, none.
  EXPECT_EQ(Remote::GetInt("unknown"), 0);
  // GetInt cannot tell a missing key from a stored 0. FindInt can, because it returns an empty
  // result for an unknown key.
  EXPECT_FALSE(Remote::FindInt("unknown"));
  EXPECT_FALSE(Remote::GetBool("unknown"));
  EXPECT_EQ(Remote::GetString("unknown"), std::nullopt);
}

TEST_F(RemoteTest, KeysTheServiceDoesNotKnowStayOutOfTheMaps) {
  record.Serialize();
  // Two ways to be left out: max_lives is listed but arrives as text instead of a number, and
  // unlisted_key is a proper number but not in the record's key list. Listed keys that the
  // document lacks stay out as well.
  Deliver({{"max_lives", "seven"}, {"unlisted_key", 3}});
  EXPECT_FALSE(Remote::ints.count("max_lives"));
  EXPECT_FALSE(Remote::ints.count("unlisted_key"));
  EXPECT_FALSE(Remote::floats.count("gift_visible_time"));
  EXPECT_FALSE(Remote::strings.count("preorder_end_date"));
  EXPECT_EQ(Remote::GetInt("max_lives"), 10);
  EXPECT_EQ(Remote::GetString("preorder_end_date"), "1.1.2020");
  // A bool key reads false when the service has none.
  EXPECT_TRUE(Remote::bools.count("sound_on"));
  // The authored default is true, but the false entry placed in the map is found first. A document
  // that leaves out a Bool key therefore turns that setting off.
  EXPECT_FALSE(Remote::GetBool("sound_on"));
}

TEST_F(RemoteTest, DisabledRecordAnswersWithDefaults) {
  // The switch is cleared before Serialize, which is where the record becomes active. After that
  // neither the typed maps nor the complex fields take anything from the service.
  record._data->enableRemoteSettings = false;
  service->next = json{{"max_lives", 7}};
  record.Serialize();
  Deliver({{"max_lives", 7}, {"store_values", "1#2#3#4#5|1#2|3#4"}});
  EXPECT_FALSE(record.enabled);
  EXPECT_TRUE(Remote::ints.empty());
  EXPECT_EQ(Remote::GetInt("max_lives"), 10);
  // The delivered store_values would parse and would have put 1 here, so 100 shows that the
  // complex fields are held back too.
  EXPECT_EQ(record._data->storeValues.gemAmounts[0], 100);
}

TEST_F(RemoteTest, ComplexValuesThatDoNotParseAreSkippedOneByOne) {
  record.Serialize();
  // Copies, not references: they keep the authored values for comparison after the delivery has
  // had its chance to change the fields.
  const Items amounts = record._data->storeItemAmts;
  const StoreValues values = record._data->storeValues;
  const Range freq = record._data->giftShowFreq;
  // All the values arrive in one document, five that do not parse and one that does. A bad value
  // costs its own field alone: start_reward is still applied.
  Deliver({{"store_item_amounts", "1#2#3#4#5"},      // five numbers only
           {"store_values", "1#2#3|5#10|50#90"},      // three gem packs
           {"gift_show_freq", "ten|twenty"},
           {"free_spin", "1#2#3"},
           {"little_pack", "Little|little_pack|x|0|1#0#0#0#0#0|r1|0|"},
           {"start_reward", "5#0#0#1#0#2"}});          // this one is good
  EXPECT_EQ(record._data->storeItemAmts, amounts);
  EXPECT_EQ(record._data->storeValues, values);
  EXPECT_EQ(record._data->giftShowFreq, freq);
  EXPECT_EQ(record._data->FindValuePack("little_pack")->name, "Little");
  EXPECT_EQ(record._data->startReward, Items(5, 0, 0, 1, 0, 2));
}

// A value that parses but cannot be meant (a negative price or amount, fewer than one life) is
// skipped with one log line, like a value that does not parse; the others still apply.
TEST_F(RemoteTest, ValuesOutsideTheirSaneRangeAreSkippedOneByOne) {
  record.Serialize();
  const Items amounts = record._data->storeItemAmts;
  const StoreValues values = record._data->storeValues;
  const Range freq = record._data->giftShowFreq;
  const RewardRandomization spin = record._data->freeSpin;
  struct Row {
    const char* key;
    json value;
  };
  const Row rows[] = {
      {"store_values", "110#600#1300#2700#7000|6#12|-50#80"},  // a life price that pays the player
      {"store_values", "110#600#-1300#2700#7000|6#12|45#80"},
      {"store_item_amounts", "0#-3#3#2#0#3"},                  // negative boosters bought
      {"ref_item_value", "1#10#-15#25#0#20"},
      {"start_reward", "-5#0#0#0#0#0"},
      {"little_pack", "Little Pack|little_pack|1|0|-120#2#0#0#0#1|r1|0|"},
      {"free_spin", "1|2#1#0#0#0#0#0#0#-5|-1#0|0#0|0#0|0#0|0#0|0"},
      {"gift_show_freq", "-60|180"},
      {"max_lives", -3},
      {"gift_visible_time", -2.5},
  };
  for (const Row& row : rows) {
    // A fresh capture and a separate delivery for each row tie the warnings counted below to that
    // one bad value.
    LogCapture logs;
    // A good value travels with each bad one, to show that skipping a key does not stop the rest
    // of the document.
    Deliver({{row.key, row.value}, {"preorder_reward", "5#0#0#1#0#2"}});
    EXPECT_EQ(record._data->storeItemAmts, amounts) << row.key << " " << row.value;
    EXPECT_EQ(record._data->storeValues, values) << row.key << " " << row.value;
    EXPECT_EQ(record._data->giftShowFreq, freq) << row.key;
    EXPECT_EQ(record._data->freeSpin, spin) << row.key;
    // The defaults give no reference values and no start reward, so both fields must still equal
    // an empty bundle.
    EXPECT_EQ(record._data->refItemValues, Items()) << row.key;
    EXPECT_EQ(record._data->startReward, Items()) << row.key;
    // 120 is the authored amount. The offer in the bad row carries -120 gems, so the whole offer
    // is refused and the old one stays.
    EXPECT_EQ(record._data->FindValuePack("little_pack")->items.gemCount, 120) << row.key;
    // For plain numbers, skipping means no entry in the shared map, so lookups fall back to the
    // authored 10 lives and 30 seconds.
    EXPECT_EQ(record.ints.count("max_lives"), 0u) << row.key;
    EXPECT_EQ(record.floats.count("gift_visible_time"), 0u) << row.key;
    EXPECT_EQ(record._data->preorderReward, Items(5, 0, 0, 1, 0, 2)) << "the good value still applies";
    int warnings = 0;
    // Adds 1 for a line that is both a warning and names the key. Exactly one is expected, so a
    // value may be neither dropped silently nor reported twice.
    for (const LogLine& l : logs.lines()) warnings += l.level == LogLevel::Warning && l.text.find(row.key) != std::string::npos;
    EXPECT_EQ(warnings, 1) << row.key << " " << row.value;
  }
}

// The good counterpart of the two tests above. In store_values the groups are split by | and the
// numbers by #; the first group gives the gem amounts and the last the life prices, so 45#80 ends
// up in lifePrices.
TEST_F(RemoteTest, ComplexValuesLandInTheirFields) {
  record.Serialize();
  Deliver({{"store_item_amounts", "0#4#4#2#0#5"},
           {"store_values", "110#600#1300#2700#7000|6#12|45#80"},
           {"gift_show_freq", "5|9"},
           {"free_spin", "1|2#1#0#0#0#0#0#0#1|2#0|0#0|0#0|0#0|0#0|0#0|0"}});
  EXPECT_EQ(record._data->storeItemAmts, Items(0, 4, 4, 2, 0, 5));
  EXPECT_EQ(record._data->storeValues.gemAmounts, (std::vector<int32_t>{110, 600, 1300, 2700, 7000}));
  EXPECT_EQ(record._data->storeValues.lifePrices, (std::vector<int32_t>{45, 80}));
  EXPECT_EQ(record._data->giftShowFreq, Range(5, 9));
  EXPECT_EQ(record._data->freeSpin.rewardDrawCountProp, (std::vector<float>{1, 2}));
  EXPECT_FLOAT_EQ(record._data->freeSpin.gemFreq, 1);
}

TEST_F(RemoteTest, RemoteOffersReplaceInPlaceOrAppend) {
  record.Serialize();
  // Taken before the delivery so that the object's identity can be compared afterwards, not just
  // its contents.
  ValuePackData* little = record._data->FindValuePack("little_pack");
  Deliver({{"little_pack", "Little Deluxe|little_pack|7|2|300#1#0#0#0#0|r1|Timer|6"},
           {"new_pack", "Brand New|new_pack|9|0|50#0#0#0#0#0|gems|0|"}});
  // Offers are matched by product id: little_pack is known and keeps its place, while new_pack is
  // unknown and goes to the end. The list grows from two to three.
  EXPECT_EQ(OfferIds(), (std::vector<std::string>{"starter_value_pack", "little_pack", "new_pack"}));
  ValuePackData* replaced = record._data->FindValuePack("little_pack");
  // The fields are overwritten inside the existing object. Putting a new object in the list would
  // leave pointers held elsewhere aimed at the old offer.
  EXPECT_EQ(replaced, little) << "the same offer, so its panel and count-down stay linked";
  EXPECT_EQ(replaced->name, "Little Deluxe");
  EXPECT_EQ(replaced->index, 7);
  EXPECT_EQ(replaced->offerLimit, 2);
  EXPECT_EQ(replaced->timeFrameType, ValuePackData::TimeFrameType::Timer);
  EXPECT_EQ(replaced->items.gemCount, 300);
  // An offer that later disappears from the service stays until the game restarts.
  Deliver(json::object());
  // Offers differ here from the typed maps, which lose a key as soon as a delivery lacks it.
  EXPECT_EQ(OfferIds().size(), 3u);
}

// The maps are filled afresh on each update, not merged. The second document has no
// gift_visible_time, so the 3.5 from the first is gone and the lookup returns the authored 30.
TEST_F(RemoteTest, ASecondUpdateReappliesAndMapsHoldOnlyTheLatestKeys) {
  record.Serialize();
  Deliver({{"max_lives", 7}, {"gift_visible_time", 3.5}});
  Deliver({{"max_lives", 8}});
  EXPECT_EQ(Remote::GetInt("max_lives"), 8);
  EXPECT_FALSE(Remote::floats.count("gift_visible_time"));
  EXPECT_FLOAT_EQ(Remote::GetFloat("gift_visible_time"), 30);
  EXPECT_FALSE(Remote::serverUpdate.empty());
}

TEST_F(RemoteTest, AMissingOfferIsLogged) {
  LogCapture logs;
  record.Serialize();
  // An unknown offer gives null as well as an error line, so callers have to check the result
  // before using it.
  EXPECT_EQ(Remote::GetValuePack("no_such_pack"), nullptr);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "doesn't contain valuePack: no_such_pack"));
  EXPECT_NE(Remote::GetValuePack("little_pack"), nullptr);
}

// The inventory keeps no copy of these settings from start-up: livesMax follows max_lives from 10
// to 7 as soon as the update is delivered.
TEST_F(RemoteTest, TheInventoryReadsTheRemoteLivesMaximumAndShopValues) {
  record.Serialize();
  EXPECT_EQ(ItemManager::livesMax(), 10);
  Deliver({{"max_lives", 7}, {"store_values", "1#2#3#4#5|3#4|30#40"}});
  EXPECT_EQ(ItemManager::livesMax(), 7);
  EXPECT_EQ(Remote::data().storeValues.lifePrices, (std::vector<int32_t>{30, 40}));
  // The delivery had no store_item_amounts, so the count of 3 still comes from the authored
  // defaults.
  EXPECT_EQ(Items::Count(ItemType::RevealOne), 3);
  // A maximum of no lives at all would lock the player out: the built-in one stands.
  Deliver({{"max_lives", 0}});
  // The fallback for a useless maximum is the inventory's own constant, so at least this limit
  // does not depend on the service sending a sensible number.
  EXPECT_EQ(ItemManager::livesMax(), ItemManager::kDefaultLivesMax);
}

// The defaults the game ships with: every key has a known type and every field reads.
TEST(RemoteDefaults, TheShippedFileReadsWithoutProblems) {
  std::optional<std::string> text = Assets::Read(Remote::kDefaultsFile);
  ASSERT_TRUE(text) << Remote::kDefaultsFile;
  // The last argument turns exceptions off. Broken JSON then gives a discarded value, which the
  // is_object check reports as a normal test failure.
  json doc = json::parse(*text, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  Remote record;
  std::string why;
  ASSERT_TRUE(Remote::Parse(*text, record, &why));
  EXPECT_EQ(why, "");
  // The raw file is counted separately from the parsed record, so a key lost while reading shows
  // up as a difference.
  EXPECT_EQ(record.remoteSettingKeys.size(), doc["keys"].size());
  const RemoteData& d = *record._data;
  // The lives maximum is written in two places, the defaults file and the inventory's constant.
  // This check makes a change to one without the other fail.
  EXPECT_EQ(d.GetInt("max_lives"), ItemManager::kDefaultLivesMax);
  EXPECT_EQ(d.storeValues.gemAmounts.size(), StoreValues::kGemPacks);
  // Every offer product of the store has its authored offer.
  for (const char* id : {"starter_value_pack", "little_pack", "large_pack", "major_value_pack", "superb_value_pack"})
    EXPECT_NE(d.FindValuePack(id), nullptr) << id;
  EXPECT_FALSE(d.challengePuzzles.empty());
  // The answer is printed on failure, to find the puzzle with fewer than four associations.
  for (const QuizPuzzle& p : d.challengePuzzles) EXPECT_GE(p.associations.size(), 4u) << p.answer;
}

// Remote and the desktop service together: a document on a loopback HTTP server reaches
// the lookups through the service's update notification.
class RemoteOverHttp : public FreshProcessTest {};

TEST_F(RemoteOverHttp, TheUpdateRunsDeserialize) {
  Log::SetMuted(true);
  SettingsServer server;
  // Without a running server there is nothing to read from, so the test is skipped instead of
  // failing on machines that cannot start one.
  if (!server.running()) GTEST_SKIP() << "python3 could not start the loopback server";
  // The service must be installed before Serialize, because activating the record is what starts
  // the read.
  RemoteSettings::Set(std::make_unique<DocumentRemoteSettings>(server.Url("/good")));
  Remote record;
  ASSERT_TRUE(Remote::Parse(kDefaults, record, nullptr));
  record.Serialize();
  // Up to 400 turns of 10 ms give the read about four seconds. The loop ends early once the
  // service is no longer busy; if time runs out, the checks below fail.
  for (int i = 0; i < 400 && RemoteSettings::Get().Busy(); ++i) {
    RemoteSettings::Get().Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Both values differ from the defaults, 7 against 10 and 1300 against 1200, so they can have
  // come only from the served document.
  EXPECT_EQ(Remote::GetInt("max_lives"), 7);
  EXPECT_EQ(record._data->storeValues.gemAmounts[2], 1300);
  Log::SetMuted(false);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// The poller on the persistent root: each frame moves a read on; regaining focus asks for a
// fresh one, whose values reach the lookups on a later frame.
class RemotePollerTest : public EngineFixture<60> {};

TEST_F(RemotePollerTest, FocusRegainedReadsAgain) {
  MemoryRemoteSettings* service = MemoryRemoteSettings::Install();
  Remote record;
  ASSERT_TRUE(Remote::Parse(kDefaults, record, nullptr));
  service->next = nlohmann::json{{"max_lives", 7}};
  record.Serialize();
  engine->sceneRoot()->CreateChild("RemoteSettings")->AddComponent<RemotePoller>();
  // Serialize has already asked for a read, but adding the poller does not move it on. The next
  // frame does.
  EXPECT_EQ(Remote::GetInt("max_lives"), 10) << "nothing arrives before a frame";
  Frame();
  EXPECT_EQ(Remote::GetInt("max_lives"), 7);
  service->next = nlohmann::json{{"max_lives", 4}};
  engine->SetFocus(false);
  Frame();
  // The one read counted here is the one Serialize asked for. The new document is waiting, but
  // losing focus must not fetch it.
  EXPECT_EQ(service->fetches, 1) << "losing focus reads nothing";
  engine->SetFocus(true);
  Frame();
  // Regaining focus asks for the second read, and the frame after it delivers the 4.
  EXPECT_EQ(service->fetches, 2);
  EXPECT_EQ(Remote::GetInt("max_lives"), 4);
  // A read that fails leaves the last good values.
  service->next.reset();
  // Focus goes and returns with no frame in between, and that still counts as regained: the fetch
  // count rises to 3.
  engine->SetFocus(false);
  engine->SetFocus(true);
  Frame();
  EXPECT_EQ(service->fetches, 3);
  // A failed read is not the same as an empty document. An empty one would clear max_lives from
  // the map and bring back the default 10, while a failure leaves the 4 in place.
  EXPECT_EQ(Remote::GetInt("max_lives"), 4);
}

}  // namespace
}  // namespace mw
