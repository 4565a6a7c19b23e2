// An offer's "|" text form (`ValuePackData`): what parses writes a text that parses to an offer
// writing the same text, and its dates and worth read without fault.
#include "economy/value_pack_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::optional<ValuePackData> offer = ValuePackData::DataToValuePackData(fuzz::Text(data, size));
  if (!offer) return 0;
  const std::string text = offer->SerializeToString();
  const std::optional<ValuePackData> again = ValuePackData::DataToValuePackData(text);
  FUZZ_CHECK(again.has_value(), text);
  FUZZ_CHECK(again->SerializeToString() == text, text + " -> " + again->SerializeToString());
  (void)offer->GetStartDate();
  (void)offer->items.value();
  (void)offer->ValueText();
  return 0;
}
