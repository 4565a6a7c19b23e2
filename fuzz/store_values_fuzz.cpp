// The shop values' text form (`StoreValues`: "a#b#c#d#e|l0#l1|p0#p1"): what parses writes a text
// that parses to the same.
#include "economy/store_values.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::optional<StoreValues> values = StoreValues::Parse(fuzz::Text(data, size));
  if (!values) return 0;
  const std::string text = values->ToData();
  const std::optional<StoreValues> again = StoreValues::Parse(text);
  FUZZ_CHECK(again && *again == *values, text);
  for (size_t i = 0; i < 8; ++i) (void)StoreValues::At(values->gemAmounts, i);
  return 0;
}
