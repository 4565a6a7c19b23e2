// The settings file "prefs.csv": any text loads; what it then writes loads back to the same text.
#include "economy/prefs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  MemoryStorage* store = fuzz::FreshFolder();
  store->files["prefs.csv"] = std::string(fuzz::Text(data, size));
  Prefs::Deserialize();
  const std::string first = Prefs::ToText();
  FUZZ_CHECK(Prefs::Serialize(), "saving");
  Prefs::Deserialize();
  const std::string second = Prefs::ToText();
  FUZZ_CHECK(first == second, "written:\n" + first + "\nread back as:\n" + second);
  Prefs::Unload();
  return 0;
}
