// The quiz's stored history "day:r,r;day:..." and its pending reveals: whatever the text, what
// reads writes a text that reads back the same, and the reveal chart counts only what was read.
#include "fuzz_support.h"
#include "meta/daily_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::string_view input = fuzz::Text(data, size);
  const auto days = DailyRecord::ParseHistory(input);
  const std::string text = DailyRecord::FormatHistory(days);
  const auto again = DailyRecord::ParseHistory(text);
  FUZZ_CHECK(again == days, text);
  FUZZ_CHECK(DailyRecord::FormatHistory(again) == text, text);
  size_t puzzles = 0;
  for (const auto& d : days) {
    FUZZ_CHECK(d.day > 0 && d.reveals.size() <= static_cast<size_t>(DailyRecord::kPuzzlesPerDay), text);
    puzzles += d.reveals.size();
  }
  const int newest = days.empty() ? 1 : days.back().day;
  size_t charted = 0;
  for (int bar : DailyRecord::Distribution(days, newest)) {
    FUZZ_CHECK(bar >= 0, text);
    charted += static_cast<size_t>(bar);
  }
  FUZZ_CHECK(charted <= puzzles, text);
  return 0;
}
