#pragma once
// One shop offer (a value pack): a bundle of items sold as a store product, with an optional
// purchase limit and an optional time frame: always on, a timer that runs for some hours
// after the offer is activated, or a window between two dates. Remote text form: eight
// fields joined by "|".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "economy/items.h"
#include "framework/uevent.h"
#include "platform/clock.h"
#include "platform/node.h"

namespace mw {

class TimedEvent;
class ValuePack;

class ValuePackData {
 public:
  enum class TimeFrameType : int32_t { None = -1, Always = 0, Timer = 1, TimeFrame = 2 };
  static constexpr const char* timeFormat = "d.M.yy";

  // --- the definition
  std::string name;       // display title
  std::string productID;  // short store id ("little_pack"); also the settings key of its purchase count
  int32_t index = 0;      // position in the shop's list (ascending)
  int32_t offerLimit = 0;  // purchases allowed; 0 = unlimited
  TimeFrameType timeFrameType = TimeFrameType::Always;
  // Timer: hours (a decimal number); TimeFrame: "d.M.yy-d.M.yy" (start-end, both 00:00 local).
  std::string offerTime;
  Items items;
  std::string iconPath;  // sprite name of the offer's icon

  // --- while the game runs
  UEvent<int> offerCountDown;  // seconds left of the end count-down
  NodeRef transform;           // the panel now showing the offer
  ValuePack* valuePack = nullptr;

  // Copies the eight definition fields of another offer; what runs (listeners, panel,
  // purchase count) stays.
  void AssignDefinition(const ValuePackData& other);

  // Purchases so far, kept in the settings store under productID.
  int buyCount() const;
  void SetBuyCount(int value);
  bool underLimit() const { return offerLimit == 0 || buyCount() < offerLimit; }
  bool available() const;

  // Worth in gems against the price, relative to the base gem pack; NaN without product
  // information. ValueText: "Good\nValue" without a store, "3x\nValue", "+25%\nValue".
  float Value() const;
  std::string ValueText() const;
  std::string Price() const;  // the store's price text, or "N/A"

  std::string SerializeToString() const;
  // Nothing for a missing text or one of 9 characters or fewer, or one whose fields do not
  // read (fewer than eight, an index, limit or type that is not a number or name, items that
  // do not parse).
  static std::optional<ValuePackData> DataToValuePackData(std::optional<std::string_view> data);
  static std::string TypeName(TimeFrameType type);

  // "d.M.yy" at 00:00 local time; nothing for another text.
  static std::optional<TimePoint> ParseDate(std::string_view text);
  std::optional<TimePoint> GetStartDate() const;
  // TimeFrame: the second date; else startDate (or now) plus offerTime hours.
  std::optional<TimePoint> GetEndDate(std::optional<TimePoint> startDate = std::nullopt) const;

  // Starts a timer offer's count-down from now and shows it as a pop-up.
  void Activate();
  // The offer as a pop-up over the game, if it is available.
  void Show();
  // Sets up a date-window offer's events: its start, or its end count-down.
  void InitializeTimeFrame();

  // The count-downs of an offer; their actions find the offer again by product id, so a
  // definition replaced by remote settings keeps its events.
  static std::shared_ptr<TimedEvent> StartOfferTimedEvent(ValuePackData& vp, TimePoint startDate,
                                                          TimePoint triggerDate);
  static std::shared_ptr<TimedEvent> EndOfferTimedEvent(ValuePackData& vp, TimePoint startDate, TimePoint endDate);
  static std::string StartEventId(const std::string& productID) { return "start_offer@" + productID; }
  static std::string EndEventId(const std::string& productID) { return "end_offer@" + productID; }

  // The date-window offers by product id (the first definition of an id wins).
  static inline std::map<std::string, ValuePackData*> timeFramePacks;
  // Adds a date-window offer to timeFramePacks (its definition is enabled).
  void Enable();
  // Clears the count-down listeners and leaves timeFramePacks (its definition is disabled).
  void Disable();

  // What the time manager asks when it reads its file: a stored offer line rebuilt from the
  // offer's own dates (the stored start date stays; nothing when no such offer exists), and
  // the date-window offers counted and set up.
  static std::shared_ptr<TimedEvent> RestoreStartOffer(const std::string& productID, TimePoint startDate);
  static std::shared_ptr<TimedEvent> RestoreEndOffer(const std::string& productID, TimePoint startDate);
  static int TimeFramePackCount();
  static void InitializeTimeFramePacks();

 private:
  mutable std::optional<int> buyCount_;
};

}  // namespace mw
