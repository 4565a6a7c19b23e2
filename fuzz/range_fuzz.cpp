// A `Range`'s "min|max" text form: what parses writes a text that reads back to the same text.
#include "fuzz_support.h"
#include "framework/range.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::optional<Range> range = Range::Parse(fuzz::Text(data, size));
  if (!range) return 0;
  const std::string text = range->ToData();
  const std::optional<Range> again = Range::Parse(text);
  FUZZ_CHECK(again.has_value(), text);
  FUZZ_CHECK(again->ToData() == text, text + " -> " + again->ToData());
  return 0;
}
