// The local store's catalogue `store_products.json`: any text gives a catalogue or nothing,
// and a catalogue's prices show as text without fault.
#include "fuzz_support.h"
#include "platform/services/purchasing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::optional<LocalStore::Catalogue> c = LocalStore::ParseCatalogue(std::string(fuzz::Text(data, size)));
  if (!c) return 0;
  for (const LocalStore::Catalogue::Entry& e : c->products) FUZZ_CHECK(!e.id.empty(), "a product without an id");
  LocalStore store("fuzz.app", *c);
  return 0;
}
