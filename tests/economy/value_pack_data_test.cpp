// Offers: the text forms of an offer and of the shop values, when an offer is available,
// its count-downs, and the value and price texts the shop shows.
#include "economy/value_pack_data.h"

#include <gtest/gtest.h>

#include "economy/store_values.h"
#include "shop_fixture.h"
#include "time/time_manager.h"

namespace mw {
namespace {

using Type = ValuePackData::TimeFrameType;

// --- text forms

TEST(ValuePackDataText, RoundTripsEveryField) {
  // Eight fields are joined by "|" and the six item amounts by "#" inside the fifth. The type is
  // written as its number, so Timer appears as 1. Comparing the second text with the first covers
  // every field at once.
  ValuePackData vp;
  vp.name = "Large Pack";
  vp.productID = "large_pack";
  vp.index = 2;
  vp.offerLimit = 3;
  vp.items = Items(600, 5, 2, 3, 1, 4);
  vp.iconPath = "r50";
  vp.timeFrameType = Type::Timer;
  vp.offerTime = "48";
  const std::string text = vp.SerializeToString();
  EXPECT_EQ(text, "Large Pack|large_pack|2|3|600#5#2#3#1#4|r50|1|48");
  std::optional<ValuePackData> back = ValuePackData::DataToValuePackData(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->SerializeToString(), text);
}

// The time frame type may be given by name or by number: "TimeFrame" and "2" read the same, and -1
// is None. The eighth field may be empty, but its separator has to be there, which is why the row
// ending in "0" fails and the one ending in "0|" passes.
TEST(ValuePackDataText, ReadsOrRejects) {
  struct Row {
    std::optional<std::string> text;
    bool ok;
    Type type = Type::Always;
  };
  const Row rows[] = {
      {std::nullopt, false},
      {"a|b|0|0|1", false},                                  // 9 characters
      {"Pack|p_pack|0|0|1#0#0#0#0#0|icon|0", false},          // seven fields
      {"Pack|p_pack|0|0|1#0#0#0#0#0|icon|0|", true},
      {"Pack|p_pack|0|0|1#0#0#0#0#0|icon|TimeFrame|1.6.18-8.6.18", true, Type::TimeFrame},
      {"Pack|p_pack|0|0|1#0#0#0#0#0|icon|2|1.6.18-8.6.18", true, Type::TimeFrame},
      {"Pack|p_pack|0|0|1#0#0#0#0#0|icon|Timer|5", true, Type::Timer},
      {"Pack|p_pack|0|0|1#0#0#0#0#0|icon|-1|", true, Type::None},
      {"Pack|p_pack|x|0|1#0#0#0#0#0|icon|0|", false},         // index
      {"Pack|p_pack|0|-2|1#0#0#0#0#0|icon|0|", false},        // limit
      {"Pack|p_pack|0|0|1#0#0#0#0|icon|0|", false},           // five item amounts
      {"Pack|p_pack|0|0|1#0#0#0#0#0|icon|Forever|", false},   // type
      {"Pack||0|0|1#0#0#0#0#0|icon|0|", false},               // no product id
  };
  // Muting is global and has to be undone below. The loop uses EXPECT, which carries on after a
  // failure, so the unmute is reached even when a row fails.
  Log::SetMuted(true);
  for (const Row& row : rows) {
    std::optional<ValuePackData> vp = ValuePackData::DataToValuePackData(row.text);
    EXPECT_EQ(vp.has_value(), row.ok) << row.text.value_or("<null>");
    // Both values are dereferenced here, so the check is limited to rows that should parse and
    // did. The null row never gets this far, because its ok is false.
    if (vp && row.ok) EXPECT_EQ(vp->timeFrameType, row.type) << *row.text;
  }
  Log::SetMuted(false);
}

// The three parts are gem amounts, life amounts and life prices, needing at least 5, 2 and 2 whole
// numbers.
TEST(StoreValuesText, RoundTripsAndRejectsShortLists) {
  std::optional<StoreValues> v = StoreValues::Parse("110#600#1300#2700#7000|6#12|45#80");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->gemAmounts, (std::vector<int32_t>{110, 600, 1300, 2700, 7000}));
  EXPECT_EQ(v->lifeAmounts, (std::vector<int32_t>{6, 12}));
  EXPECT_EQ(v->lifePrices, (std::vector<int32_t>{45, 80}));
  EXPECT_EQ(v->ToData(), "110#600#1300#2700#7000|6#12|45#80");
  Log::SetMuted(true);
  // Apart from the empty text, each entry breaks one rule: a missing part, one list that is a
  // number short, or a number that is not whole, such as x or 80.5.
  for (const char* bad : {"", "1#2#3#4#5|6#12", "1#2#3#4|6#12|45#80", "1#2#3#4#5|6|45#80", "1#2#3#4#5|6#12|45",
                          "1#2#x#4#5|6#12|45#80", "1#2#3#4#5|6#12|45#80.5"})
    EXPECT_FALSE(StoreValues::Parse(bad)) << bad;
  Log::SetMuted(false);
  EXPECT_TRUE(StoreValues::Parse("1#2#3#4#5#6|1#2#3|4#5|extra")) << "longer lists and more parts are fine";
}

// --- availability and count-downs

class OfferTest : public ShopFixture {
 protected:
  // The base set-up goes first because the calls after it build on the shop fixture.
  void SetUp() override {
    ShopFixture::SetUp();
    CreateTimeManager(1200);
    CreateInventory();
    Frame();
  }
  // The id must belong to a known offer, as the result is dereferenced unchecked. A reference
  // comes back, so when a test sets offerTime or items it changes the pack itself and not a copy.
  ValuePackData& Offer(const std::string& id) { return *Remote::FindValuePack(id); }
};

// The counts show a limit of 2 for this offer: one purchase leaves it available, the second closes
// it.
TEST_F(OfferTest, ALimitedOfferIsAvailableUntilBoughtOut) {
  ValuePackData& starter = Offer("starter_value_pack");
  EXPECT_TRUE(starter.available());
  starter.SetBuyCount(1);
  EXPECT_TRUE(starter.available());
  starter.SetBuyCount(2);
  EXPECT_FALSE(starter.available());
  EXPECT_NE(StoredFile("prefs.csv").find("starter_value_pack"), std::string::npos) << "the count is a setting";
  ValuePackData& little = Offer("little_pack");
  little.SetBuyCount(99);
  EXPECT_TRUE(little.available()) << "no limit";
}

// The window 1.6.18-8.6.18 reads day.month.year and ends as its last date begins, so 7 June
// 23:59:58 is still inside and 8 June 00:00:00 is not. The year counts too: the same June day in
// 2019 is outside.
TEST_F(OfferTest, ADateWindowOfferIsListedFromItsFirstDayUntilItsLastDayStarts) {
  ValuePackData& june = Offer("major_value_pack");
  struct Row {
    DateTime at;
    bool listed;
  };
  const Row rows[] = {
      {{2018, 5, 31, 23, 59, 59}, false}, {{2018, 6, 1, 0, 0, 1}, true},   {{2018, 6, 4, 12, 0, 0}, true},
      {{2018, 6, 7, 23, 59, 58}, true},   {{2018, 6, 8, 0, 0, 0}, false}, {{2019, 6, 4, 12, 0, 0}, false},
  };
  for (const Row& row : rows) {
    // Only the clock is moved and no frame runs, so available() has to work the window out from
    // the current time on each call.
    SetNowLocal(row.at);
    EXPECT_EQ(june.available(), row.listed) << row.at.ToString();
  }
  june.offerTime = "1.6.18-31.6.18";  // no such day
  // The clock goes back inside the real window, so a false result can only come from the offer
  // time text.
  SetNowLocal({2018, 6, 4, 12, 0, 0});
  EXPECT_FALSE(june.available());
  june.offerTime = "1.6.18";
  EXPECT_FALSE(june.available());
}

// Activate registers a timed event named "end_offer@" plus the product id. The offer is available
// while that event runs, and neither before nor after.
TEST_F(OfferTest, ATimerOfferIsListedOnlyWhileItsCountDownRuns) {
  ValuePackData& timed = Offer("superb_value_pack");
  EXPECT_FALSE(timed.available());
  timed.Activate();
  EXPECT_TRUE(TimeManager::ContainsEvent("end_offer@superb_value_pack"));
  EXPECT_TRUE(timed.available());
  // Starts at -1 so that the check below fails if the listener is never called.
  int lastLeft = -1;
  timed.offerCountDown.AddListener("test", [&](int s) { lastLeft = s; });
  Run(3);
  // The offer time is in hours: 2 hours are 7200 seconds, and after 3 seconds about 7197 are left.
  EXPECT_NEAR(lastLeft, 2 * 3600 - 3, 1);
  // The second activation finds the running count-down.
  logs.Clear();
  timed.Activate();
  EXPECT_TRUE(logs.Contains("ValuePack Offer Event Already Exists: superb_value_pack"));
  Run(2);
  EXPECT_TRUE(timed.available());
  // Its end passes while the game is in the background: it is over on the return.
  LeaveAndReturn(2 * 3600);
  // Five seconds had already run before the 7200 spent away, so the end lies in the past. One more
  // second of frames runs before the event is expected to be gone.
  Run(1);
  EXPECT_FALSE(TimeManager::ContainsEvent("end_offer@superb_value_pack"));
  EXPECT_FALSE(timed.available());
}

TEST_F(OfferTest, ATimerOfferRunsOutWhileTheGameRuns) {
  ValuePackData& timed = Offer("superb_value_pack");
  timed.offerTime = "0.001";  // 3.6 seconds
  // The offer time is read on activation, so the shorter one has to be set before this call. After
  // 2 seconds about 1.6 are left; after 5 the end has passed.
  timed.Activate();
  Run(2);
  EXPECT_TRUE(timed.available());
  Run(3);
  EXPECT_FALSE(TimeManager::ContainsEvent("end_offer@superb_value_pack"));
  EXPECT_FALSE(timed.available());
}

// Activation fails for two reasons: the offer is not of the Timer type, or its time is not a
// number. Either way an error is logged and no event is created.
TEST_F(OfferTest, ActivateOnlyStartsTimerOffers) {
  struct Row {
    const char* id;
    Type type;
    const char* offerTime;
    const char* log;
  };
  const Row rows[] = {{"little_pack", Type::Always, "", "Cant Activate ValuePack with TimeFrameType: Always"},
                      {"major_value_pack", Type::TimeFrame, "1.6.18-8.6.18", "Cant Activate ValuePack"},
                      {"superb_value_pack", Type::Timer, "soon", "ParseError with TimeFrameType: Timer - args: soon"}};
  for (const Row& row : rows) {
    ValuePackData& vp = Offer(row.id);
    vp.offerTime = row.offerTime;
    // The log is emptied for each row because the second expected text is the beginning of the
    // first one, so an old line could pass for a new one.
    logs.Clear();
    vp.Activate();
    EXPECT_TRUE(logs.Contains(LogLevel::Error, row.log)) << row.id;
    EXPECT_FALSE(TimeManager::ContainsEvent(std::string("end_offer@") + row.id)) << row.id;
  }
}

TEST_F(OfferTest, TheStartOfADateWindowHandsOverToItsEndCountDownAtOnce) {
  // Clears both names first, so that whatever is found later was set up by the InitializeTimeFrame
  // call below.
  TimeManager::timedEvents.Remove("start_offer@major_value_pack");
  TimeManager::timedEvents.Remove("end_offer@major_value_pack");
  SetNowLocal({2018, 5, 31, 23, 59, 50});
  ValuePackData& june = Offer("major_value_pack");
  june.InitializeTimeFrame();
  EXPECT_TRUE(TimeManager::ContainsEvent("start_offer@major_value_pack"));
  EXPECT_FALSE(june.available());
  // The clock stands 10 seconds before the window opens, so 12 seconds of running end 2 seconds
  // inside it.
  Run(12);
  EXPECT_FALSE(TimeManager::ContainsEvent("start_offer@major_value_pack"));
  auto end = TimeManager::timedEvents.Find("end_offer@major_value_pack");
  ASSERT_TRUE(end) << "the end count-down runs from the start of the window, not from the next start of the game";
  EXPECT_TRUE(end->IsCounting());
  // Seven days are 604800 seconds, less the 2 already spent in the window.
  EXPECT_NEAR(end->SecondsLeft(), 7 * 24 * 3600 - 2, 2);
  EXPECT_TRUE(june.available());
}

TEST_F(OfferTest, AnOverWindowSetsUpNothingAndAWindowUnderWayCountsDownToItsEnd) {
  ValuePackData& june = Offer("major_value_pack");
  TimeManager::timedEvents.Remove("start_offer@major_value_pack");
  SetNowLocal({2018, 6, 9, 0, 0, 0});
  june.InitializeTimeFrame();
  EXPECT_FALSE(TimeManager::ContainsEvent("start_offer@major_value_pack"));
  EXPECT_FALSE(TimeManager::ContainsEvent("end_offer@major_value_pack"));
  // The same offer is set up again with the clock moved back to one day before the end, which
  // leaves 86400 seconds.
  SetNowLocal({2018, 6, 7, 0, 0, 0});
  june.InitializeTimeFrame();
  auto end = TimeManager::timedEvents.Find("end_offer@major_value_pack");
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->SecondsLeft(), 24 * 3600, 2);
  // Other kinds have no time frame to set up.
  logs.Clear();
  Offer("little_pack").InitializeTimeFrame();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Cant InitializeTimeFrame with TimeFrameType: Always"));
}

TEST_F(OfferTest, AStoredEndCountDownComesBackWithItsOwnStart) {
  ValuePackData& timed = Offer("superb_value_pack");
  timed.Activate();
  Run(1);
  TimeManager::SerializeTimedEvents();
  const std::string file = StoredFile("timestamps.txt");
  ASSERT_NE(file.find("end_offer@superb_value_pack:"), std::string::npos) << file;
  // With the event gone from memory, the one found later must have been restored from the stored
  // text.
  TimeManager::timedEvents.Remove("end_offer@superb_value_pack");
  Pass(3600);
  TimeManager::DeserializeTimedEvents();
  auto end = TimeManager::timedEvents.Find("end_offer@superb_value_pack");
  ASSERT_TRUE(end);
  // One second ran and 3600 passed out of 7200, so 3599 are left. A count-down started afresh on
  // loading would show about 7200 instead.
  EXPECT_NEAR(end->SecondsLeft(), 3600 - 1, 2);
}

// --- value and price texts

TEST_F(OfferTest, WithoutAStoreTheTextsSayNA) {
  ValuePackData& little = Offer("little_pack");
  EXPECT_EQ(little.Price(), "N/A");
  // With no store there is no price to compare, so the value is NaN and the text falls back to
  // fixed words instead of a percentage.
  EXPECT_EQ(little.ValueText(), "Good\nValue");
  EXPECT_TRUE(std::isnan(little.Value()));
}

TEST_F(OfferTest, ValueTextsAgainstTheBaseGemPack) {
  ReadyStore();
  // 100 gems for 1.00 is the reference; each offer here costs 1.00.
  struct Row {
    int gems;
    const char* text;
  };
  // Value is the gem count divided by 100 here. Below 3 it is shown as the gain, so 125 gives 1.25
  // and +25%; from 3 on it is a multiple with the fraction cut off, so 340 gives 3x.
  const Row rows[] = {{125, "+25%\nValue"}, {200, "+100%\nValue"}, {299, "+199%\nValue"}, {300, "3x\nValue"},
                      {340, "3x\nValue"},  {1000, "10x\nValue"}, {100, "+0%\nValue"}};
  ValuePackData& little = Offer("little_pack");
  for (const Row& row : rows) {
    little.items = Items(row.gems, 0, 0, 0, 0, 0);
    EXPECT_EQ(little.ValueText(), row.text) << row.gems;
  }
  little.items = Items(0, 2, 0, 0, 9, 0);  // boosters count at their gem value, keys do not
  // A value of 0.2 equals 20 gems at this price: the two boosters bring 10 each, and the nine keys
  // add nothing.
  EXPECT_FLOAT_EQ(little.Value(), 0.2f);
  EXPECT_EQ(little.Price(), "€1.00");
}

}  // namespace
}  // namespace mw
