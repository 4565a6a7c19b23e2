#include "core/level_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/answer_saves.h"
#include "core/level_check.h"
#include "core/level_file.h"
#include "core/lines.h"
#include "economy/prefs.h"
#include "economy/save_problems.h"
#include "framework/text_format.h"
#include "framework/utf.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {

namespace {

constexpr const char* kProgressFolder = "/progress";

void Register(const LevelHolder& set) {
  for (const std::shared_ptr<LevelData>& level : set.levels) {
    if (!level) continue;
    auto [it, added] = LevelLoader::levels.emplace(LevelData::NormalizeName(level->name), level);
    // Registering the same level again (the menu scene loads the catalogue each visit) is no clash.
    if (!added && it->second != level) Log::Error("Is Premium & Free Level: " + level->name);
  }
}

// The file name without folder and extension, as the progress map keys it: the path cut at
// every "/" and "." and the second-to-last piece taken.
std::string ProgressKeyOfPath(std::string_view path) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '.') {
      pieces.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces.size() >= 2 ? std::string(pieces[pieces.size() - 2]) : std::string(path);
}

// One progress file; a failure is tried again at the next change.
bool WriteProgressText(const std::string& path, const std::string& text) {
  Storage& storage = Storage::Get();
  if (!storage.DirExists(kProgressFolder)) storage.MakeDir(kProgressFolder);
  const bool written = storage.Write(path, text);
  // The retry holds a copy of the text: made only when it is needed.
  return SaveProblems::Report(path, written,
                              written ? std::function<bool()>() : [path, text] { return WriteProgressText(path, text); });
}

}  // namespace

void LevelLoader::LeaveOutUnfinishable(LevelSetResult& set) {
  LevelSetResult kept;
  const bool parallel = set.levelFiles.size() == set.holder.levels.size();
  for (size_t i = 0; i < set.holder.levels.size(); ++i) {
    const std::shared_ptr<LevelData>& level = set.holder.levels[i];
    const std::string file = i < set.levelFiles.size() ? set.levelFiles[i] : (level ? level->name : "");
    // The index holds only levels that can be finished; checking them would parse every one.
    const bool indexed = i < set.fromIndex.size() && set.fromIndex[i];
    std::vector<std::string> problems =
        level && !indexed ? UnfinishableProblems(*level, file) : std::vector<std::string>{};
    if (!level || problems.empty()) {
      kept.holder.levels.push_back(level);
      if (parallel) {
        kept.levelFiles.push_back(set.levelFiles[i]);
        if (i < set.levelStamps.size()) kept.levelStamps.push_back(set.levelStamps[i]);
        if (i < set.levelClean.size()) kept.levelClean.push_back(set.levelClean[i]);
        if (i < set.fromIndex.size()) kept.fromIndex.push_back(set.fromIndex[i]);
      }
      continue;
    }
    std::string why;
    for (const std::string& p : problems) why += (why.empty() ? "" : "; ") + p;
    Log::Error("<color=red>Level left out, it cannot be finished: </color>" + level->name + " (" + why + ")");
  }
  set.holder.levels = std::move(kept.holder.levels);
  if (parallel) {
    set.levelFiles = std::move(kept.levelFiles);
    set.levelStamps = std::move(kept.levelStamps);
    set.levelClean = std::move(kept.levelClean);
    set.fromIndex = std::move(kept.fromIndex);
  }
}

void LevelLoader::LoadLevels(const LevelHolder& freeLevels, const LevelHolder& premiumLevels) {
  Register(freeLevels);
  Register(premiumLevels);
  SetProgressions();
  // A crash right after an answer may have left its reward or count unstored: made good now.
  AnswerSaves::RepairStored();
}

bool LevelLoader::LoadShippedLevels() {
  LevelSetResult free = LevelFile::LoadAssetSet("levels/free");
  LevelSetResult premium = LevelFile::LoadAssetSet("levels/premium");
  for (const LevelSetResult* set : {&free, &premium}) {
    for (const std::string& error : set->errors) Log::Error("<color=red>Level data: </color>" + error);
    // Without a usable index the set still loads, only slower: every level file is parsed.
    if (set->index == LevelSetResult::Index::Damaged)
      Log::Warning("Level index of " + set->folder + " is damaged (" + set->indexProblem + "), reading every level");
    else if (set->index == LevelSetResult::Index::Missing && set->found)
      Log::Info("Level index of " + set->folder + " is missing, reading every level");
    const size_t indexed = static_cast<size_t>(std::count(set->fromIndex.begin(), set->fromIndex.end(), true));
    if (set->index == LevelSetResult::Index::Used && indexed < set->fromIndex.size())
      Log::Info("Level index of " + set->folder + ": " + std::to_string(set->fromIndex.size() - indexed) +
                " level files changed since it was written, read in full");
  }
  LeaveOutUnfinishable(free);
  LeaveOutUnfinishable(premium);
  // A fresh load replaces the registry instead of clashing with the previous load's levels.
  levels.clear();
  freeLevels = std::move(free.holder);
  premiumLevels = std::move(premium.holder);
  LoadLevels(freeLevels, premiumLevels);
  return free.found && premium.found;
}

void LevelLoader::SetProgressions() {
  Log::Info("Set Level Progressions");
  levelProgress.clear();
  Storage& storage = Storage::Get();
  if (!storage.DirExists(kProgressFolder)) return;
  for (const std::string& file : storage.List(kProgressFolder)) {
    const std::string path = std::string(kProgressFolder) + "/" + file;
    float value = -1;
    if (std::optional<std::string> text = storage.Read(path)) {
      std::vector<std::string_view> lines = SplitLines(*text);
      if (!lines.empty()) {
        float p = 0;
        // An infinite or undefined progress cannot be true: it reads as a field that does not parse.
        value = ParseFloat(SplitFields(lines[0], '#')[0], &p) && std::isfinite(p) ? p : 0.0f;
      }
    }
    levelProgress[ProgressKeyOfPath(path)] = value;
  }
}

std::string LevelLoader::GetProgressPath(std::string_view name) {
  return std::string(kProgressFolder) + "/" + LevelData::NormalizeName(name) + "_progress.txt";
}

bool LevelLoader::SerializeProgress(const LevelData& level, float progress, Vec2 viewPoint, float size,
                                    const std::vector<const WordData*>& words) {
  size_t length = 64;
  for (const WordData* word : words)
    if (word) length += word->current.size() + 16;
  std::string text;
  text.reserve(length);
  for (float value : {progress, viewPoint.x, viewPoint.y, size}) {
    AppendFloat(text, value);
    text += '#';
  }
  text.back() = '\n';
  levelProgress[ProgressKey(level.name)] = progress;
  for (const WordData* word : words)
    if (word) {
      word->AppendProgressData(text);
      text += '\n';
    }
  return WriteProgressText(GetProgressPath(level.name), text);
}

std::optional<std::string> LevelLoader::DeserializeProgress(const LevelData& level,
                                                            const std::function<WordData*(int32_t)>& word) {
  const std::string path = GetProgressPath(level.name);
  std::optional<std::string> text = Storage::Get().Read(path);
  if (!text) {
    Log::Info("LevelFile Not found at: " + path);
    return std::nullopt;
  }
  std::vector<std::string_view> lines = SplitLines(*text);
  if (lines.empty()) return std::nullopt;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string_view> fields = SplitFields(lines[i], '#');
    int id = 0, state = 0;
    // A damaged line must not stop the rest of the level from loading.
    if (fields.size() < 3 || !ParseInt(fields[0], &id) || !ParseInt(fields[1], &state)) {
      Log::Warning("<color=red>ERROR - damaged progress line:</color> " + std::string(lines[i]) + " in " + path);
      continue;
    }
    WordData* target = word ? word(id) : nullptr;
    if (!target) {
      Log::Warning("<color=red>ERROR - LevelID:</color> " + std::to_string(id) + " not found");
      continue;
    }
    // The current text is whatever follows the second separator.
    const size_t offset = static_cast<size_t>(fields[2].data() - lines[i].data());
    std::u16string current = ToU16(lines[i].substr(offset));
    if (!IsWordState(state)) {
      Log::Warning("<color=red>ERROR - LevelID:</color> " + std::to_string(id) + " progress has no state " +
                   std::to_string(state));
      continue;
    }
    if (!ProgressFitsAnswer(target->answer, current)) {
      Log::Warning("<color=red>ERROR - LevelID:</color> " + std::to_string(id) + " progress does not fit its answer");
      continue;
    }
    target->state = static_cast<WordState>(state);
    target->current = std::move(current);
  }
  return std::string(lines[0]);
}

std::optional<Vec2> LevelLoader::ProgressViewPoint(std::string_view header) {
  std::vector<std::string_view> fields = SplitFields(header, '#');
  float x = 0, y = 0, size = 0;
  if (fields.size() < 4 || !ParseFloat(fields[1], &x) || !ParseFloat(fields[2], &y) || !ParseFloat(fields[3], &size))
    return std::nullopt;
  // A point off every board (or no zoom at all) would leave the view on nothing for good.
  auto onSomeBoard = [](float v) { return std::isfinite(v) && std::fabs(v) <= kFarOffBoard; };
  if (!onSomeBoard(x) || !onSomeBoard(y) || !onSomeBoard(size) || size <= 0) return std::nullopt;
  return Vec2{x, y};
}

bool LevelLoader::IsWordState(int value) {
  return value >= static_cast<int>(WordState::Invisible) && value <= static_cast<int>(WordState::ActiveRESH);
}

bool LevelLoader::ProgressFitsAnswer(std::u16string_view answer, std::u16string_view current) {
  if (current.size() != answer.size()) return false;
  for (size_t i = 0; i < answer.size(); ++i) {
    const char16_t a = answer[i], c = current[i];
    if (!WordData::IsLetter(a)) {
      if (c != a) return false;  // spaces and signs stand as in the answer
    } else if (c != u'_' && ToUpper(c) != ToUpper(a)) {
      return false;  // a revealed letter is the answer's own
    }
  }
  return true;
}

int LevelLoader::solvedWords() { return Prefs::GetInt("solved_words", 0); }
void LevelLoader::SetSolvedWords(int value) { Prefs::SetInt("solved_words", value); }
void LevelLoader::WordSolved() {
  const int n = solvedWords();
  SetSolvedWords(n < std::numeric_limits<int32_t>::max() ? n + 1 : n);  // a count at the limit stays there
}
float LevelLoader::levelPanelSPos_free() { return Prefs::GetFloat("levelPanelSPos_free", 0.0f); }
void LevelLoader::SetLevelPanelSPos_free(float value) { Prefs::SetFloat("levelPanelSPos_free", value); }
float LevelLoader::levelPanelSPos_premium() { return Prefs::GetFloat("levelPanelSPos_premium", 0.0f); }
void LevelLoader::SetLevelPanelSPos_premium(float value) { Prefs::SetFloat("levelPanelSPos_premium", value); }

std::vector<size_t> LevelLoader::SortedOrder(const std::vector<std::shared_ptr<LevelData>>& list) {
  std::vector<int> keys;
  keys.reserve(list.size());
  for (const auto& level : list) keys.push_back(level ? level->sortingIndex() : 0);
  std::vector<size_t> order(list.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  return order;
}

LevelGridLayout LevelLoader::CleanGridLayout(size_t count, const LevelGridSettings& s) {
  LevelGridLayout out;
  const float W = s.canvasWidth + s.widthOffset - s.paddingLeft - s.paddingRight;
  const float step = s.spacing.x + s.lvlBtnSize.x;
  // A screen narrower than one button still gets one column instead of a division by zero.
  int n = step > 0 ? static_cast<int>(std::floor((W + s.spacing.x) / step)) : 1;
  n = std::max(n, 1);
  out.columns = n;
  out.cellWidth = (W - s.spacing.x * static_cast<float>(n - 1)) / static_cast<float>(n);
  out.cellHeight = s.lvlBtnSize.y;
  out.rows = static_cast<int>(count / static_cast<size_t>(n) + (count % static_cast<size_t>(n) ? 1 : 0));
  out.containerHeight = static_cast<float>(out.rows) * (out.cellHeight + s.spacing.y) + 100.0f;
  return out;
}

}  // namespace mw
