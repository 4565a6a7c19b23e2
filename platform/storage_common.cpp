// The storage parts every build shares: paths, the process-wide store, the memory store and
// the asset source. Disk files and asset folders are in storage.cpp (not in the browser build).
#include "platform/storage.h"

#include <algorithm>

#include "platform/log.h"

namespace mw {

// Treats a backslash as a slash and drops a slash that would come first or follow another, so
// "\a//b/" becomes "a/b/" and then loses its last slash. The root, "/" or "", comes out empty. The
// memory store keys its files by this form, so a lookup has to clean its path first.
std::string CleanPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c == '/' && (out.empty() || out.back() == '/')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

// Expects the output of CleanPath, since it splits on '/' alone. Whole segments are compared, so
// "a/../b" is refused while "a..b" passes. The empty path, the folder itself, passes too.
bool IsDataPath(std::string_view clean) {
  if (clean.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= clean.size()) {
    size_t end = clean.find('/', start);
    if (end == std::string_view::npos) end = clean.size();
    const std::string_view segment = clean.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {
std::unique_ptr<Storage> g_storage;
std::unique_ptr<AssetSource> g_asset_source;
}  // namespace

// With no store installed, the first call creates an empty memory store. Set destroys the store it
// replaces, so a reference taken here must not be kept across a Set.
Storage& Storage::Get() {
  if (!g_storage) g_storage = std::make_unique<MemoryStorage>();
  return *g_storage;
}

void Storage::Set(std::unique_ptr<Storage> storage) { g_storage = std::move(storage); }

Storage::OutcomeListener Storage::outcomeListener_ = nullptr;
void Storage::SetOutcomeListener(OutcomeListener listener) { outcomeListener_ = listener; }
Storage::OutcomeListener Storage::writeReporter_ = nullptr;
void Storage::SetWriteReporter(OutcomeListener reporter) { writeReporter_ = reporter; }
void Storage::ReportWrite(const std::string& path, bool written) {
  if (writeReporter_) writeReporter_(path, written);
}

std::optional<std::string> MemoryStorage::Read(std::string_view path) {
  if (!IsDataPath(CleanPath(path))) return std::nullopt;
  auto it = files.find(CleanPath(path));
  if (it == files.end()) return std::nullopt;
  return it->second;
}

// Both refusals return before anything is stored, so the file keeps its old content and neither
// writeCount nor the journal moves. A later success does not clear lastError_, so read it only
// after a false return.
bool MemoryStorage::Write(std::string_view path, std::string_view data) {
  if (!IsDataPath(CleanPath(path))) {
    lastError_ = "the file name leaves the data folder";
    Log::Error("Storage: cannot write " + CleanPath(path) + ": " + lastError_);
    return false;
  }
  if (failWrites || failPaths.count(CleanPath(path))) {
    lastError_ = "the disk is full";
    Log::Error("Storage: cannot write " + CleanPath(path) + ": " + lastError_);
    return false;
  }
  ++writeCount;
  files[CleanPath(path)] = std::string(data);
  if (keepJournal) journal.emplace_back(CleanPath(path), std::string(data));
  return true;
}

bool MemoryStorage::Exists(std::string_view path) { return files.count(CleanPath(path)) > 0; }
bool MemoryStorage::Remove(std::string_view path) { return files.erase(CleanPath(path)) > 0; }

bool MemoryStorage::MakeDir(std::string_view path) {
  std::string p = CleanPath(path);
  if (!IsDataPath(p)) return false;
  if (!DirExists(p)) dirs.push_back(p);
  return true;
}

bool MemoryStorage::DirExists(std::string_view path) {
  std::string p = CleanPath(path);
  if (p.empty()) return true;
  if (std::find(dirs.begin(), dirs.end(), p) != dirs.end()) return true;
  // A file's path implies its folders even if MakeDir was not called for them. The added slash
  // keeps "ab/x" from making "a" look present.
  for (auto& [k, v] : files)
    if (k.rfind(p + "/", 0) == 0) return true;
  return false;
}

bool MemoryStorage::RemoveDir(std::string_view path) {
  std::string p = CleanPath(path);
  if (!IsDataPath(p)) return false;
  for (auto it = files.begin(); it != files.end();) it = it->first.rfind(p + "/", 0) == 0 ? files.erase(it) : std::next(it);
  dirs.erase(std::remove_if(dirs.begin(), dirs.end(), [&](const std::string& d) { return d == p || d.rfind(p + "/", 0) == 0; }), dirs.end());
  return true;
}

std::vector<std::string> MemoryStorage::List(std::string_view dir) {
  std::string p = CleanPath(dir);
  std::string prefix = p.empty() ? "" : p + "/";
  std::vector<std::string> out;
  // The map is walked in key order, which gives the sorted result. With "a/x" and "a/b/y" stored,
  // List("a") returns only "x", because "b/y" still holds a slash.
  for (auto& [k, v] : files) {
    if (k.rfind(prefix, 0) != 0) continue;
    std::string rest = k.substr(prefix.size());
    if (rest.find('/') == std::string::npos) out.push_back(rest);
  }
  return out;
}

std::string MemoryStorage::Describe(std::string_view path) const { return "mem:/" + CleanPath(path); }

// Built on first use, so after SetSource(nullptr) the next call makes the default again.
AssetSource& Assets::Source() {
  if (!g_asset_source) g_asset_source = DefaultAssetSource();
  return *g_asset_source;
}

void Assets::SetSource(std::unique_ptr<AssetSource> source) { g_asset_source = std::move(source); }

std::optional<std::string> Assets::Read(std::string_view path) { return Source().Read(path); }

std::vector<std::string> Assets::List(std::string_view dir) { return Source().List(dir); }
std::optional<FileTimes> Assets::Times(std::string_view path) { return Source().Times(path); }

}  // namespace mw
