// The timestamps file "timestamps.txt" and the timed-event line: any text loads; a start date
// reads back to the same instant; the file the loaded events write loads back to the same file.
#include "fuzz_support.h"
#include "time/time_manager.h"
#include "time/timed_event.h"

namespace {

void RegisterBuiltIn() {
  using namespace mw;
  TimeManager::timedEvents.Clear();
  for (const TimedEventSettings& s : TimeManager::DefaultStaticTimedEvents())
    TimeManager::timedEvents.Set(s.name, std::make_shared<TimedEvent>(s.name, s.single, s.interval, s.triggerPassedEvents));
}

std::string LoadAndWrite(mw::MemoryStorage* store, const std::string& text) {
  using namespace mw;
  store->files["timestamps.txt"] = text;
  RegisterBuiltIn();
  TimeManager::DeserializeTimedEvents();
  TimeManager::SerializeTimedEvents();
  return store->files["timestamps.txt"];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  MemoryStorage* store = fuzz::FreshFolder();
  WallClock::Get().SetManualLocal({2025, 3, 1, 9, 0, 0});
  const std::string_view text = fuzz::Text(data, size);

  // One date part on its own.
  if (const std::optional<TimePoint> start = TimedEvent::ParseStartDate(text)) {
    FUZZ_CHECK(WallClock::InRange(*start), std::string(text));
    const std::string ticks = std::to_string(TimedEvent::ToFileTime(*start));
    const std::optional<TimePoint> again = TimedEvent::ParseStartDate(ticks);
    FUZZ_CHECK(again.has_value(), ticks);
    FUZZ_CHECK(TimedEvent::ToFileTime(*again) == TimedEvent::ToFileTime(*start), ticks);
  }

  // A whole file.
  const std::string first = LoadAndWrite(store, std::string(text));
  const std::string second = LoadAndWrite(store, first);
  FUZZ_CHECK(first == second, "written:\n" + first + "\nread back as:\n" + second);
  for (const auto& [id, event] : TimeManager::timedEvents) {
    (void)event->SecondsLeft();
    event->StartWithOffset();
  }
  TimeManager::timedEvents.Clear();
  return 0;
}
