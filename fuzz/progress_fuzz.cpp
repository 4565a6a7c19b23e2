// A level's progress file "progress/<level>_progress.txt": any text loads into the running
// level's words (what cannot be true is dropped); what the level then writes loads back to the
// same words and writes the same text again.
#include "core/level.h"
#include "framework/utf.h"
#include "fuzz_support.h"
#include "core/level_loader.h"

namespace {

using mw::WordData;
using T = WordData::Type;

// The answers contain spaces, an apostrophe and accented letters, so saved text is tested on more
// than plain letters.
mw::LevelData MakeLevel() {
  mw::LevelData level;
  level.name = "Fuzz Level";
  const WordData words[] = {WordData(1, {0, 0}, {2, 3, 4}, u"Ice cream", u"", T::StartWord),
                            WordData(2, {3, 0}, {1, 5}, u"Cone", u"", T::NormalWord),
                            WordData(3, {0, 3}, {1}, u"Wafer", u"", T::KeyWord),
                            WordData(4, {-3, 0}, {1}, u"Crème brûlée", u"", T::CluelessWord),
                            WordData(5, {6, 0}, {2}, u"Rock 'n' roll", u"", T::PhantomWord)};
  for (const WordData& w : words) level.levelData.insert(w.id, w);
  return level;
}

// Loads into a copy of the level's words: the lookup finds words in that copy, so the level shared
// between inputs stays as built and each load starts from the same state.
std::vector<WordData> Load(const mw::LevelData& level, std::optional<std::string>* header) {
  mw::IdMap<WordData> words = level.levelData;
  *header = mw::LevelLoader::DeserializeProgress(level, [&](int32_t id) { return words.find(id); });
  std::vector<WordData> out;
  for (auto& [id, w] : words) {
    // These hold for each word of the level after loading, whether or not the input text mentioned
    // it.
    FUZZ_CHECK(mw::LevelLoader::IsWordState(static_cast<int>(w.state)), std::to_string(id));
    FUZZ_CHECK(mw::LevelLoader::ProgressFitsAnswer(w.answer, w.current), mw::ToU8(w.current));
    out.push_back(w);
  }
  return out;
}

// Without a header, view and progress keep their zero defaults. The 500 is the same on each save,
// so two saves can differ only through what was loaded.
std::string Save(mw::MemoryStorage* store, const mw::LevelData& level, const std::vector<WordData>& words,
                 const std::optional<std::string>& header) {
  std::vector<const WordData*> pointers;
  for (const WordData& w : words) pointers.push_back(&w);
  mw::Vec2 view;
  float progress = 0;
  // Done before SerializeProgress, while the store still holds the text that was loaded rather
  // than its replacement.
  if (header) {
    if (auto v = mw::LevelLoader::ProgressViewPoint(*header)) view = *v;
    mw::LevelLoader::SetProgressions();
    progress = mw::LevelLoader::levelProgress[mw::LevelLoader::ProgressKey(level.name)];
    FUZZ_CHECK(std::isfinite(progress), *header);
  }
  FUZZ_CHECK(mw::LevelLoader::SerializeProgress(level, progress, view, 500, pointers), "saving");
  return store->files[mw::CleanPath(mw::LevelLoader::GetProgressPath(level.name))];
}

// Pairs words by position, which works because both lists come from copies of one level's map,
// walked in the same way.
bool SameWords(const std::vector<WordData>& a, const std::vector<WordData>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].state != b[i].state || a[i].current != b[i].current) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  static const LevelData level = MakeLevel();
  MemoryStorage* store = fuzz::FreshFolder();
  store->MakeDir("progress");
  store->files[CleanPath(LevelLoader::GetProgressPath(level.name))] = std::string(fuzz::Text(data, size));
  // Static state that outlives a run; clearing it here and at the end keeps one input's progress
  // from reaching the next.
  LevelLoader::levelProgress.clear();

  std::optional<std::string> header;
  const std::vector<WordData> first = Load(level, &header);
  const std::string written = Save(store, level, first, header);
  std::optional<std::string> headerAgain;
  // Save has replaced the input under the same path, so this load reads the written text.
  const std::vector<WordData> second = Load(level, &headerAgain);
  FUZZ_CHECK(SameWords(first, second), written);
  // Comparing the whole text also covers the header's view point and progress, which SameWords
  // does not look at.
  FUZZ_CHECK(Save(store, level, second, headerAgain) == written, written);
  LevelLoader::levelProgress.clear();
  return 0;
}
