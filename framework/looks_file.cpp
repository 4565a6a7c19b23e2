/*
 * Reads screen settings from a JSON object and hands them out as typed values, and can rebuild
 * screens when their file changes. The getters look a key up through Find, which also marks it as
 * read; a missing or malformed value is logged, kept in errors_ and replaced by the caller's
 * fallback. Unread compares the document with those marks, so it is meaningful only after the
 * getters have run. Watching is separate state shared by the whole process: Watch registers a
 * rebuild, Poll runs those whose file changed, and Forget drops an owner's.
 */
#include "framework/looks_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>


#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

using json = nlohmann::json;

bool IsPair(const json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }
// Callers check IsPair first: get throws on a value that is not a number, and indexing past the
// end of a const array is undefined.
Vec2 PairOf(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

// The watched files, when each was last seen, and the rebuilds of the screens that read them.
struct Watched {
  long long stamp = -1;
  std::vector<std::pair<const void*, std::function<void()>>> rebuilds;
};
struct WatchState {
  bool on = false;
  std::map<std::string, Watched> files;
};
WatchState& Watching() {
  static WatchState state;
  return state;
}

// The file's modification time and size; -1 when it cannot be read.
long long Stamp(const std::string& path) {
  struct stat st {};
  if (stat(Assets::Path(path).c_str(), &st) != 0) return -1;
  // Adding the size lets a rewrite that keeps the same timestamp but changes the length still
  // count as a change.
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec + st.st_size;
}

}  // namespace

LooksFile LooksFile::Load(const std::string& path) {
  std::optional<std::string> text = Assets::Read(path);
  if (!text) {
    LooksFile f;
    f.path_ = path;
    f.errors_.push_back(path + ": the file is missing");
    Log::Error("Looks: " + f.errors_.back());
    return f;
  }
  return FromText(path, *text);
}

LooksFile LooksFile::FromText(const std::string& path, const std::string& text) {
  LooksFile f;
  f.path_ = path;
  // The false turns off exceptions, so bad text comes back as a discarded value. It is replaced by
  // an empty object below, and later lookups then simply report missing keys.
  f.doc_ = json::parse(text, nullptr, false);
  if (f.doc_.is_discarded() || !f.doc_.is_object()) {
    f.errors_.push_back(path + ": not a JSON object");
    Log::Error("Looks: " + f.errors_.back());
    f.doc_ = json::object();
  }
  return f;
}

const json* LooksFile::Find(const std::string& key) {
  // Marked before the lookup, so a key whose value is later refused does not also show up in
  // Unread.
  read_.insert(key);
  auto it = doc_.find(key);
  if (it == doc_.end()) {
    errors_.push_back(path_ + ": \"" + key + "\" is missing");
    Log::Error("Looks: " + errors_.back());
    return nullptr;
  }
  return &*it;
}

void LooksFile::Wrong(const std::string& key, const json& v, const char* wants) {
  errors_.push_back(path_ + ": \"" + key + "\" is " + v.dump() + ", not " + wants);
  Log::Error("Looks: " + errors_.back());
}

float LooksFile::Number(const std::string& key, float fallback) {
  const json* v = Find(key);
  if (!v) return fallback;
  if (!v->is_number()) {
    Wrong(key, *v, "a number");
    return fallback;
  }
  return v->get<float>();
}

Vec2 LooksFile::Pair(const std::string& key, Vec2 fallback) {
  const json* v = Find(key);
  if (!v) return fallback;
  if (!IsPair(*v)) {
    Wrong(key, *v, "a pair [x, y]");
    return fallback;
  }
  return PairOf(*v);
}

Color LooksFile::Colour(const std::string& key, Color fallback) {
  const json* v = Find(key);
  if (!v) return fallback;
  // The string test must come first, because get throws on other types. Lengths 7 and 9 are the #
  // with six or eight digits, so "#FFF" is refused.
  const std::optional<Color> c = v->is_string() && v->get<std::string>().rfind('#', 0) == 0 &&
                                         (v->get<std::string>().size() == 7 || v->get<std::string>().size() == 9)
                                     ? Color::FromHex(v->get<std::string>())
                                     : std::nullopt;
  if (!c) {
    Wrong(key, *v, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return fallback;
  }
  return *c;
}

void LooksFile::Numbers(const std::string& key, float* out, size_t count) {
  const json* v = Find(key);
  if (!v) return;
  // All elements are checked before any is written, so a wrong list leaves out exactly as the
  // caller filled it. Three numbers for a count of 4 are refused.
  bool ok = v->is_array() && v->size() == count;
  for (size_t i = 0; ok && i < count; ++i) ok = (*v)[i].is_number();
  if (!ok) {
    Wrong(key, *v, ("a list of " + std::to_string(count) + " numbers").c_str());
    return;
  }
  for (size_t i = 0; i < count; ++i) out[i] = (*v)[i].get<float>();
}

kit::Box LooksFile::Place(const std::string& key, const kit::Box& fallback) {
  const json* v = Find(key);
  if (!v) return fallback;
  auto has = [&](const char* k, bool pair) {
    auto it = v->find(k);
    return it != v->end() && (pair ? IsPair(*it) : it->is_number());
  };
  // The exact size check makes an extra key an error instead of ignoring it: {"top": 0, "height":
  // 120} becomes a TopStrip, but the same object with a third key ends in Wrong.
  if (v->is_object() && v->size() == 3 && has("at", true) && has("offset", true) && has("size", true))
    return kit::At(PairOf((*v)["at"]), PairOf((*v)["offset"]), PairOf((*v)["size"]));
  if (v->is_object() && v->size() == 3 && v->contains("span") && (*v)["span"].is_array() && (*v)["span"].size() == 2 &&
      IsPair((*v)["span"][0]) && IsPair((*v)["span"][1]) && has("from", true) && has("to", true))
    return kit::Span(PairOf((*v)["span"][0]), PairOf((*v)["span"][1]), PairOf((*v)["from"]), PairOf((*v)["to"]));
  if (v->is_object() && v->size() == 2 && has("top", false) && has("height", false))
    return kit::TopStrip((*v)["top"].get<float>(), (*v)["height"].get<float>());
  Wrong(key, *v, "a place ({\"at\", \"offset\", \"size\"}, {\"span\", \"from\", \"to\"} or {\"top\", \"height\"})");
  return fallback;
}

std::vector<std::string> LooksFile::Unread() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : doc_.items())
    if (!read_.count(k)) out.push_back(k);
  return out;
}

void LooksFile::EnableWatching(bool on) {
  WatchState& w = Watching();
  w.on = on;
  if (!on) w.files.clear();
}

void LooksFile::Watch(const std::string& path, const void* owner, std::function<void()> rebuild) {
  WatchState& w = Watching();
  if (!w.on) return;
  Watched& f = w.files[path];
  // Taking the stamp anew marks the file's present state as seen, so the next Poll reacts only to
  // later changes.
  f.stamp = Stamp(path);
  f.rebuilds.emplace_back(owner, std::move(rebuild));
}

void LooksFile::Forget(const void* owner) {
  for (auto& [path, f] : Watching().files)
    std::erase_if(f.rebuilds, [owner](const auto& r) { return r.first == owner; });
}

int LooksFile::Poll() {
  WatchState& w = Watching();
  if (!w.on) return 0;
  // The due owners are gathered before any rebuild runs, because rebuilds call Forget and Watch,
  // which change the lists being walked here.
  std::vector<std::pair<std::string, const void*>> due;
  for (auto& [path, f] : w.files) {
    const long long now = Stamp(path);
    if (now == f.stamp) continue;
    f.stamp = now;
    Log::Info("Looks: " + path + " changed; its screen is built again");
    for (auto& r : f.rebuilds) due.emplace_back(path, r.first);
  }
  // Each rebuild forgets the screen it replaces and registers the new one; a screen another
  // rebuild took away is skipped.
  int ran = 0;
  for (const auto& [path, owner] : due) {
    auto& rebuilds = w.files[path].rebuilds;
    auto it = std::find_if(rebuilds.begin(), rebuilds.end(), [o = owner](const auto& r) { return r.first == o; });
    if (it == rebuilds.end()) continue;
    // Runs a copy, since the rebuild may forget its own owner and so destroy the stored function
    // while it is still executing.
    std::function<void()> rebuild = it->second;
    rebuild();
    ++ran;
  }
  return ran;
}

}  // namespace mw
