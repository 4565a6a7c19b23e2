// An authored level file (JSON): any text gives a level or problems, never a crash; a level
// that loads is written out by the level tool's dump and loads back with the same words.
#include "core/level_check.h"
#include "core/level_file.h"
#include "framework/utf.h"
#include "fuzz_support.h"
#include "tools/levels/dump.h"

namespace {

std::string Fingerprint(const mw::LevelData& l) {
  std::string out = l.name + "|" + std::to_string(l.keyWordValue) + "|" + std::to_string(l.compKeys) + "|" +
                    l.bonusRewards.ToData() + "\n";
  for (const auto& [id, w] : l.levelData) out += w.ToData() + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const LevelFileResult first = LevelFile::Parse(fuzz::Text(data, size), "fuzz.json");
  if (!first.level) return 0;
  (void)CheckLevel(*first.level, "fuzz.json");
  const std::string dumped = levels::DumpLevel(*first.level).dump();
  const LevelFileResult again = LevelFile::Parse(dumped, "dump.json");
  FUZZ_CHECK(again.level != nullptr, dumped);
  FUZZ_CHECK(Fingerprint(*again.level) == Fingerprint(*first.level),
             Fingerprint(*first.level) + "\nread back as\n" + Fingerprint(*again.level));
  return 0;
}
