// A reward bundle's "#" text form (`Items`): what parses writes a text that parses to the same.
#include "economy/items.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::optional<Items> items = Items::Parse(fuzz::Text(data, size));
  if (!items) return 0;
  const std::string text = items->ToData();
  const std::optional<Items> again = Items::Parse(text);
  FUZZ_CHECK(again && *again == *items, text);
  (void)items->Description(true);
  (void)items->value();
  return 0;
}
