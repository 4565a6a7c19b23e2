/*
 * Turns shop offers into text and back, decides whether an offer can be bought now, and runs the
 * timed events that open and close it. Activate starts a timer offer's end event at once, while
 * InitializeTimeFrame registers a start or an end event for a date window; when the start fires,
 * it calls InitializeTimeFrame again to set up the end. The events live in TimeManager under ids
 * built from the product id, and their actions look the offer up again through Remote instead of
 * keeping a pointer. Date-window offers must be enabled before InitializeTimeFramePacks can reach
 * them.
 */
#include "economy/value_pack_data.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "economy/prefs.h"
#include "economy/remote.h"
#include "economy/value_pack.h"
#include "framework/text_format.h"
#include "platform/log.h"
#include "time/time_manager.h"
#include "time/timed_event.h"

namespace mw {
namespace {

using Type = ValuePackData::TimeFrameType;

// The pieces are views into text, which must outlive them. Empty pieces are kept, so "a||b" gives
// "a", "" and "b" and the field positions stay fixed.
std::vector<std::string_view> SplitAt(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(sep, from);
    out.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

std::optional<Type> ParseType(std::string_view text) {
  text = TrimSpace(text);
  for (Type t : {Type::None, Type::Always, Type::Timer, Type::TimeFrame})
    if (text == ValuePackData::TypeName(t)) return t;
  int n = 0;
  if (!ParseInt(text, &n)) return std::nullopt;
  return static_cast<Type>(n);  // an unknown number is kept: such an offer is never available
}

// With nearest, half a second counts as a whole one: 0.5 gives 1, 0.4 gives 0. Otherwise the
// result goes down, so 2.9 gives 2 and -0.1 gives -1. available() uses the first form, event
// intervals the second.
int64_t SecondsBetween(TimePoint from, TimePoint to, bool nearest) {
  const double s = std::chrono::duration<double>(to - from).count();
  return static_cast<int64_t>(nearest ? std::llround(s) : std::floor(s));
}

int ClampInterval(int64_t seconds) {
  return static_cast<int>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int>::max()));
}

TimePoint Now() { return WallClock::Get().Now(); }

// Hours as a count of seconds; nothing for a text that is not a number.
std::optional<std::chrono::seconds> Hours(std::string_view text) {
  // Example: "1.5" gives 5400 seconds. The finite check comes before the rounding because llround
  // has no defined result for infinity or NaN.
  float hours = 0;
  if (!ParseFloat(text, &hours) || !std::isfinite(hours)) return std::nullopt;
  return std::chrono::seconds(std::llround(static_cast<double>(hours) * 3600));
}

}  // namespace

void ValuePackData::AssignDefinition(const ValuePackData& o) {
  name = o.name;
  productID = o.productID;
  index = o.index;
  offerLimit = o.offerLimit;
  timeFrameType = o.timeFrameType;
  offerTime = o.offerTime;
  items = o.items;
  iconPath = o.iconPath;
  // productID may have changed, so the cached count could belong to another offer. The next
  // buyCount() reads Prefs again under the new id.
  buyCount_.reset();
}

std::string ValuePackData::TypeName(TimeFrameType type) {
  switch (type) {
    case Type::None: return "None";
    case Type::Always: return "Always";
    case Type::Timer: return "Timer";
    case Type::TimeFrame: return "TimeFrame";
  }
  // A number outside the enum is printed as digits, which ParseType can read back.
  return std::to_string(static_cast<int32_t>(type));
}

// --- purchase count and availability

int ValuePackData::buyCount() const {
  if (!buyCount_) buyCount_ = Prefs::GetInt(productID, 0);
  return *buyCount_;
}

void ValuePackData::SetBuyCount(int value) {
  buyCount_ = value;
  Prefs::SetInt(productID, value);
}

bool ValuePackData::available() const {
  switch (timeFrameType) {
    case Type::Always: return underLimit();
    // A timer offer can be bought only while its end event is registered: Activate adds the event,
    // and the event's own action removes it.
    case Type::Timer: return underLimit() && TimeManager::ContainsEvent(EndEventId(productID));
    case Type::TimeFrame: {
      const std::optional<TimePoint> start = GetStartDate(), end = GetEndDate();
      if (!start || !end) return false;
      const TimePoint now = Now();
      // Judged by the clock, not by events. Both tests work on rounded seconds, so the offer opens
      // half a second after the start and closes when less than half a second is left.
      return underLimit() && SecondsBetween(now, *start, true) < 0 && SecondsBetween(now, *end, true) > 0;
    }
    default: return false;
  }
}

// --- text form

std::string ValuePackData::SerializeToString() const {
  // The field order must match DataToValuePackData, which reads by position. Nothing is escaped,
  // so a "|" inside a field would shift the ones after it.
  return name + "|" + productID + "|" + std::to_string(index) + "|" + std::to_string(offerLimit) + "|" +
         items.ToData() + "|" + iconPath + "|" + std::to_string(static_cast<int32_t>(timeFrameType)) + "|" +
         offerTime;
}

std::optional<ValuePackData> ValuePackData::DataToValuePackData(std::optional<std::string_view> data) {
  if (!data || data->size() <= 9) return std::nullopt;
  const std::vector<std::string_view> f = SplitAt(*data, '|');
  auto fail = [&](const std::string& why) -> std::optional<ValuePackData> {
    Log::Error("<color=red>ValuePackData: </color>" + why + " in " + std::string(*data));
    return std::nullopt;
  };
  if (f.size() < 8) return fail("only " + std::to_string(f.size()) + " fields");
  ValuePackData vp;
  vp.name = std::string(f[0]);
  vp.productID = std::string(TrimSpace(f[1]));
  if (vp.productID.empty()) return fail("no product id");
  if (!ParseInt(f[2], &vp.index)) return fail("index '" + std::string(f[2]) + "'");
  if (!ParseInt(f[3], &vp.offerLimit) || vp.offerLimit < 0) return fail("limit '" + std::string(f[3]) + "'");
  std::optional<Items> items = Items::Parse(f[4]);
  if (!items) return fail("items '" + std::string(f[4]) + "'");
  vp.items = *items;
  vp.iconPath = std::string(f[5]);
  std::optional<Type> type = ParseType(f[6]);
  if (!type) return fail("time frame type '" + std::string(f[6]) + "'");
  vp.timeFrameType = *type;
  vp.offerTime = std::string(f[7]);
  return vp;
}

// --- dates

std::optional<TimePoint> ValuePackData::ParseDate(std::string_view text) {
  const std::vector<std::string_view> p = SplitAt(TrimSpace(text), '.');
  if (p.size() != 3) return std::nullopt;
  int d = 0, m = 0, y = 0;
  if (p[0].empty() || p[0].size() > 2 || p[1].empty() || p[1].size() > 2 || p[2].size() != 2) return std::nullopt;
  if (!ParseInt(p[0], &d) || !ParseInt(p[1], &m) || !ParseInt(p[2], &y)) return std::nullopt;
  if (d < 1 || d > 31 || m < 1 || m > 12 || y < 0) return std::nullopt;
  DateTime local;
  local.year = 2000 + y;
  local.month = m;
  local.day = d;
  const TimePoint t = WallClock::FromLocal(local);
  // 31.2.18 is no date: the calendar would roll it over into March.
  if (DateTime back = WallClock::ToLocal(t); back.day != d || back.month != m) return std::nullopt;
  return t;
}

std::optional<TimePoint> ValuePackData::GetStartDate() const {
  // Without a dash the whole text is read as the start date; GetEndDate then gives nothing for a
  // window, and available() stays false.
  const size_t dash = offerTime.find('-');
  return ParseDate(std::string_view(offerTime).substr(0, dash));
}

std::optional<TimePoint> ValuePackData::GetEndDate(std::optional<TimePoint> startDate) const {
  if (timeFrameType == Type::TimeFrame) {
    const size_t dash = offerTime.find('-');
    if (dash == std::string::npos) return std::nullopt;
    return ParseDate(std::string_view(offerTime).substr(dash + 1));
  }
  std::optional<std::chrono::seconds> hours = Hours(offerTime);
  if (!hours) return std::nullopt;
  return startDate.value_or(Now()) + *hours;
}

// --- events

std::shared_ptr<TimedEvent> ValuePackData::StartOfferTimedEvent(ValuePackData& vp, TimePoint startDate,
                                                                TimePoint triggerDate) {
  const std::string id = StartEventId(vp.productID);
  // Counted from the event's own start, so a start rebuilt from the file keeps its trigger.
  auto e = std::make_shared<TimedEvent>(id, true, ClampInterval(SecondsBetween(startDate, triggerDate, false)), true);
  e->startDate = startDate;
  const std::string product = vp.productID;
  e->ReplaceEvents(
      [id, product] {
        // The start makes way first, so the offer's end count-down starts now rather than at
        // the next start of the game.
        TimeManager::timedEvents.Remove(id);
        if (ValuePackData* offer = Remote::FindValuePack(product)) offer->InitializeTimeFrame();
      },
      nullptr, [] { return false; });
  return e;
}

std::shared_ptr<TimedEvent> ValuePackData::EndOfferTimedEvent(ValuePackData& vp, TimePoint startDate,
                                                              TimePoint endDate) {
  // Example: a window from 1 to 5 March has an interval of four days, 345600 seconds, even if the
  // event is created on 3 March, because the count runs from the start date set below.
  const std::string id = EndEventId(vp.productID);
  // An end that passed while the game was closed or in the background ends the offer when
  // the game comes back, instead of counting down one more time.
  auto e = std::make_shared<TimedEvent>(id, true, ClampInterval(SecondsBetween(startDate, endDate, false)), true);
  e->startDate = startDate;
  const std::string product = vp.productID;
  e->ReplaceEvents(
      [id, product] {
        TimeManager::timedEvents.Remove(id);
        ValuePackData* offer = Remote::FindValuePack(product);
        if (offer && offer->valuePack && offer->transform) offer->valuePack->SetOverlayText("Expired", false);
      },
      [product](int secondsLeft) {
        if (ValuePackData* offer = Remote::FindValuePack(product)) offer->offerCountDown.Invoke(secondsLeft);
      },
      [] { return false; });
  return e;
}

// Picks one event from the clock. For "1.3.24-5.3.24" it registers the start event on 28 February,
// the end event counted from 1 March on 3 March, and none from 5 March 00:00 on.
void ValuePackData::InitializeTimeFrame() {
  if (timeFrameType != Type::TimeFrame) {
    Log::Error("Cant InitializeTimeFrame with TimeFrameType: " + TypeName(timeFrameType));
    return;
  }
  Log::Info("InitializeTimeFrame: " + productID);
  const std::optional<TimePoint> start = GetStartDate(), end = GetEndDate();
  // An offer has one of the two events at a time, so a repeated call changes nothing. The start
  // action removes its own event before calling here, as this test would otherwise stop it.
  if (TimeManager::ContainsEvent(StartEventId(productID)) || TimeManager::ContainsEvent(EndEventId(productID))) {
    Log::Info("<color=orange>ValuePack Offer Event Already Exists:</color> " + productID);
    return;
  }
  if (!start || !end) {
    Log::Error("InitializeTimeFrame: the dates of " + productID + " do not read: " + offerTime);
    return;
  }
  const TimePoint now = Now();
  if (*end <= now) return;  // the offer is over
  std::shared_ptr<TimedEvent> e =
      *start <= now ? EndOfferTimedEvent(*this, *start, *end) : StartOfferTimedEvent(*this, now, *start);
  const std::string id = e->name;
  // The event has to be in the collection first, because it is started by its id. Saving follows,
  // so the file includes it.
  TimeManager::timedEvents.Set(id, e);
  TimeManager::StartTimedEvent(id, false);
  TimeManager::SerializeTimedEvents();
}

void ValuePackData::Activate() {
  Log::Info("<color=yellow>VPD - Activate: </color>" + productID);
  if (timeFrameType != Type::Timer) {
    Log::Error("Cant Activate ValuePack with TimeFrameType: " + TypeName(timeFrameType));
    return;
  }
  std::optional<std::chrono::seconds> hours = Hours(offerTime);
  if (!hours) {
    Log::Error("ParseError with TimeFrameType: " + TypeName(timeFrameType) + " - args: " + offerTime);
    return;
  }
  const std::string id = EndEventId(productID);
  // A second activation leaves the running count-down as it is; it neither restarts nor extends
  // it.
  if (TimeManager::ContainsEvent(id)) {
    Log::Info("<color=orange>ValuePack Offer Event Already Exists:</color> " + productID);
    return;
  }
  const TimePoint now = Now();
  std::shared_ptr<TimedEvent> e = EndOfferTimedEvent(*this, now, now + *hours);
  Log::Info(e->ToString());
  TimeManager::timedEvents.Set(id, e);
  TimeManager::StartTimedEvent(id, true);
  TimeManager::SerializeTimedEvents();  // the offer's count-down survives a crash too
  // Has to come after the event is registered: until then a timer offer is not available, and Show
  // presents available offers.
  Show();
}

// --- date-window registry

void ValuePackData::Enable() {
  // Stores a bare pointer, so the offer must stay at this address until Disable takes it out.
  if (timeFrameType == Type::TimeFrame && !timeFramePacks.count(productID)) timeFramePacks[productID] = this;
}

void ValuePackData::Disable() {
  offerCountDown.RemoveAllListeners();
  auto it = timeFramePacks.find(productID);
  // A second definition with the same id was not added; the pointer test keeps its Disable from
  // removing the first.
  if (it != timeFramePacks.end() && it->second == this) timeFramePacks.erase(it);
}

std::shared_ptr<TimedEvent> ValuePackData::RestoreStartOffer(const std::string& productID, TimePoint startDate) {
  ValuePackData* vp = Remote::FindValuePack(productID);
  if (!vp) return nullptr;
  std::optional<TimePoint> start = vp->GetStartDate();
  if (!start) return nullptr;
  return StartOfferTimedEvent(*vp, startDate, *start);
}

std::shared_ptr<TimedEvent> ValuePackData::RestoreEndOffer(const std::string& productID, TimePoint startDate) {
  ValuePackData* vp = Remote::FindValuePack(productID);
  if (!vp) return nullptr;
  // Passing the stored start matters for timer offers: "2" hours begun at 10:00 still end at
  // 12:00, whenever this runs. A window offer ignores it and uses its second date.
  std::optional<TimePoint> end = vp->GetEndDate(startDate);
  if (!end) return nullptr;
  return EndOfferTimedEvent(*vp, startDate, *end);
}

int ValuePackData::TimeFramePackCount() {
  Remote::data();  // the offers enable themselves as the defaults load
  return static_cast<int>(timeFramePacks.size());
}

void ValuePackData::InitializeTimeFramePacks() {
  // The ids are copied first and each is looked up again, so the loop stays valid if
  // timeFramePacks changes while an offer is set up.
  std::vector<std::string> ids;
  for (const auto& [id, vp] : timeFramePacks) ids.push_back(id);
  for (const std::string& id : ids)
    if (auto it = timeFramePacks.find(id); it != timeFramePacks.end() && it->second) it->second->InitializeTimeFrame();
}

}  // namespace mw
