// The quest events `quests.json`: any text gives a list of events (bad entries left out), and
// the day texts of the quest state read and write back the same.
#include "fuzz_support.h"
#include "meta/quest_tracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::string_view text = fuzz::Text(data, size);
  const std::vector<QuestTracker::LevelEvent> events = QuestTracker::ParseLevelEvents(text);
  for (const QuestTracker::LevelEvent& e : events) (void)QuestTracker::EventTypeName(e.eventType);
  if (const std::optional<DateTime> day = QuestTracker::ParseDayMonthYear(text)) {
    const std::string written = QuestTracker::FormatDayMonthYear(*day);
    const std::optional<DateTime> again = QuestTracker::ParseDayMonthYear(written);
    FUZZ_CHECK(again && QuestTracker::FormatDayMonthYear(*again) == written, written);
  }
  return 0;
}
