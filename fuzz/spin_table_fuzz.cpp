// A prize wheel table's "#" text form (`SpinRewardData`): what parses writes a text that parses
// to a table writing the same text.
#include "fuzz_support.h"
#include "meta/level_cleared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::optional<RewardRandomization> table = RewardRandomization::Deserialize(fuzz::Text(data, size));
  if (!table) return 0;
  const std::string text = table->ToData();
  const std::optional<RewardRandomization> again = RewardRandomization::Deserialize(text);
  FUZZ_CHECK(again.has_value(), text);
  FUZZ_CHECK(again->ToData() == text, text + " -> " + again->ToData());
  return 0;
}
