/*
 * Keeps the settings maps and their text file in step. Reads and changes load the file first if
 * nothing is loaded yet; a change then rewrites the whole file, at once or when the outermost
 * batch ends. Loading replaces all four maps and passes over damaged lines one by one, so the rest
 * of the settings survive. The scene component at the end forwards its life cycle to the store,
 * and only the instance that claimed the static pointer does so.
 */
#include "economy/prefs.h"

#include <string_view>

#include "framework/text_format.h"
#include "framework/utf.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "economy/save_problems.h"

namespace mw {
namespace {

constexpr std::string_view kFile = "prefs.csv";

// Writes one line per entry, such as "coins,int,5". The key goes out as it is and must hold no
// comma or line break, because the reader ends it at the first comma.
template <class V, class Fmt>
void WriteMap(std::string& out, const OrderedMap<V>& map, std::string_view type, Fmt format) {
  for (const auto& [key, value] : map) {
    out += key;
    out += ',';
    out += type;
    out += ',';
    format(out, value);
    out += '\n';
  }
}

// Lines end at LF, CR or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into the given text, which must outlive them. Blank lines are kept, so that
  // positions in the list match line numbers in the file.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is taken as one end. Without this step "a\r\nb" would give an extra empty line between
    // a and b and shift the numbers in the warnings.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line without a line end still counts, while a final line end adds no empty line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void SkippedLine(size_t number, std::string_view why) {
  Log::Warning("Prefs: line " + std::to_string(number) + " of " + std::string(kFile) + " skipped: " +
               std::string(why));
}

}  // namespace

void Prefs::ClearMaps() {
  boolValues.Clear();
  intValues.Clear();
  floatValues.Clear();
  stringValues.Clear();
}

void Prefs::EnsureLoaded() {
  if (!loaded_) Deserialize();
}

bool Prefs::GetBool(const std::string& key, std::optional<bool> def) {
  EnsureLoaded();
  if (const bool* v = boolValues.Find(key)) return *v;
  if (def) return *def;
  Log::Error("Bool value not found with no default value, key: " + key);
  return false;
}

int Prefs::GetInt(const std::string& key, std::optional<int> def) {
  EnsureLoaded();
  if (const int* v = intValues.Find(key)) return *v;
  if (def) return *def;
  Log::Error("Int value not found with no default value, key: " + key);
  return 0;
}

float Prefs::GetFloat(const std::string& key, std::optional<float> def) {
  EnsureLoaded();
  if (const float* v = floatValues.Find(key)) return *v;
  if (def) return *def;
  Log::Error("Float value not found with no default value, key: " + key);
  return 0;
}

std::optional<std::string> Prefs::GetString(const std::string& key, std::optional<std::string> def) {
  EnsureLoaded();
  // The presence of the key decides, not its text: a stored null is returned as null even when def
  // is given.
  if (const auto* v = stringValues.Find(key)) return *v;
  return def;
}

void Prefs::SetBool(const std::string& key, bool value) { SetValue(key, value, boolValues); }
void Prefs::SetInt(const std::string& key, int value) { SetValue(key, value, intValues); }
void Prefs::SetFloat(const std::string& key, float value) { SetValue(key, value, floatValues); }
void Prefs::SetString(const std::string& key, std::optional<std::string> value) {
  SetValue(key, std::move(value), stringValues);
}

std::string Prefs::ToText() {
  // Rebuilt at every answer (the solved-word count): values go straight into a text of about
  // the last one's size.
  static size_t lastSize = 0;
  std::string out;
  // The 64 spare bytes leave room for a few longer values or a new entry before the text has to
  // grow.
  out.reserve(lastSize + 64);
  WriteMap(out, boolValues, "bool", [](std::string& to, bool v) { to += v ? "True" : "False"; });
  WriteMap(out, intValues, "int", [](std::string& to, int v) { AppendInt(to, v); });
  WriteMap(out, floatValues, "float", [](std::string& to, float v) { AppendFloat(to, v); });
  WriteMap(out, stringValues, "string", [](std::string& to, const std::optional<std::string>& v) {
    // A null text leaves the value empty, and Deserialize reads that back as an empty string, not
    // as null.
    if (v) to += *v;
  });
  lastSize = out.size();
  return out;
}

bool Prefs::Serialize() {
  EnsureLoaded();
  const bool written = Storage::Get().Write(kFile, ToText());
  // While this is set, regaining focus saves again instead of reloading. The next successful write
  // clears it.
  saveFailed_ = !written;
  // The callback builds the text anew when it is run, so it writes the maps as they are then, not
  // as they were at the failed save.
  return SaveProblems::Report(std::string(kFile), written, [] { return Serialize(); });
}

void Prefs::Deserialize() {
  // Set before reading, so a missing file also counts as loaded and later accesses work on the
  // empty maps without trying the disk again.
  loaded_ = true;
  ClearMaps();

  std::optional<std::string> file = Storage::Get().Read(kFile);
  if (!file) return;
  std::string_view text = *file;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  // A damaged line costs only itself. A key given twice for one type keeps its last
  // value, at the place where it first appeared.
  size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    // Counted before any check, so skipped and blank lines keep the numbers in step with the file.
    ++number;
    // A byte-order mark is never part of a key, wherever an editor left it.
    while (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (line.find('\0') != std::string_view::npos || !IsValidUtf8(line)) {
      SkippedLine(number, "not text");
      continue;
    }
    // key,type,value: a text value may hold commas of its own.
    const size_t a = line.find(',');
    // A missing first comma carries over into b, so the one test below covers both.
    // "name,string,a,b" gives the key name and the value "a,b".
    const size_t b = a == std::string_view::npos ? a : line.find(',', a + 1);
    if (b == std::string_view::npos) {
      if (!line.empty()) SkippedLine(number, "not key,type,value");
      continue;
    }
    std::string key(line.substr(0, a));
    std::string_view type = line.substr(a + 1, b - a - 1), value = line.substr(b + 1);
    if (type == "bool") {
      bool v;
      if (ParseBool(value, &v)) boolValues.Set(key, v);
      else SkippedLine(number, "not a bool");
    } else if (type == "int") {
      int v;
      // A value that does not parse leaves an earlier value of the same key in place.
      if (ParseInt(value, &v)) intValues.Set(key, v);
      else SkippedLine(number, "not an int");
    } else if (type == "float") {
      float v;
      if (ParseFloat(value, &v)) floatValues.Set(key, v);
      else SkippedLine(number, "not a float");
    } else if (type == "string") {
      stringValues.Set(key, std::string(value));
    } else {
      SkippedLine(number, "no such type");
    }
  }
}

void Prefs::Unload() {
  loaded_ = false;
  ClearMaps();
}

void Prefs::DeleteAll() {
  // Must be set before saving: otherwise Serialize would load the old file back into the cleared
  // maps and write it out again.
  loaded_ = true;
  ClearMaps();
  Serialize();
}

std::string Prefs::prefPath() { return Storage::Get().Describe(kFile); }

void SettingsStore::Awake() {
  // The first instance to awake keeps the place; later ones stay passive in every handler below.
  if (!store) store = this;
}
void SettingsStore::OnEnable() {
  if (store == this) Prefs::OnEnable();
}
void SettingsStore::OnDisable() {
  if (store == this) Prefs::OnDisable();
}
void SettingsStore::OnDestroy() {
  if (store != this) return;
  // Saves before the pointer is released, after which another instance can claim it in its Awake.
  Prefs::OnDestroy();
  store = nullptr;
}
void SettingsStore::OnApplicationFocus(bool focus) {
  if (store == this) Prefs::OnApplicationFocus(focus);
}

}  // namespace mw
