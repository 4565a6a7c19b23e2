// A set's level index (index.txt): any text is either read whole or refused, never a crash;
// what is read writes back as the same text.
#include "core/level_file.h"
#include "core/level_file_index.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::string_view text = fuzz::Text(data, size);
  std::string why;
  std::optional<std::vector<LevelIndex::Entry>> entries = LevelIndex::Read(text, &why);
  if (!entries) {
    FUZZ_CHECK(!why.empty(), "a refused index says why");
    return 0;
  }
  LevelSetResult set;
  set.folder = "f";
  for (const LevelIndex::Entry& e : *entries) {
    set.holder.levels.push_back(e.level);
    set.levelFiles.push_back("f/" + e.file);
    set.levelStamps.push_back(e.stamp);
    set.levelClean.push_back(true);
    set.fromIndex.push_back(true);
  }
  const std::string written = LevelIndex::Write(set);
  std::optional<std::vector<LevelIndex::Entry>> again = LevelIndex::Read(written, &why);
  FUZZ_CHECK(again && again->size() == entries->size(), written);
  // The input may spell a number otherwise (a leading zero, capital hex digits): the text
  // written from its entries must read back to entries that write the same text.
  LevelSetResult back = set;
  for (size_t i = 0; i < again->size(); ++i) back.holder.levels[i] = (*again)[i].level;
  FUZZ_CHECK(LevelIndex::Write(back) == written, written);
  return 0;
}
