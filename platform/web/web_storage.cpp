/*
 * Keeps the data folder in memory and mirrors its changes to the page's storage, so reads never
 * wait for the browser. Preload fills the memory copy, Write and the folder calls pass changes on,
 * and Outcome brings the browser's later answer; failing_ links the two by remembering refused
 * paths. The second half serves the bundle's assets from one shared source that the page fills
 * through Add.
 */
#include "platform/web/web_storage.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/web/web_imports.h"

namespace mw {

void WebStorage::Preload(std::string_view path, std::string_view data) {
  if (!path.empty() && path.back() == '/') {
    // The base class is called by name because this class's MakeDir would send the folder straight
    // back to the page it came from.
    MemoryStorage::MakeDir(path);
    return;
  }
  files[CleanPath(path)] = std::string(data);
}

bool WebStorage::Write(std::string_view path, std::string_view data) {
  std::string p = CleanPath(path);
  // On an immediate refusal the memory copy is left alone, so reads go on returning the previous
  // content.
  if (failWrites || !mw_js_store_write(p.data(), static_cast<int>(p.size()), data.data(), static_cast<int>(data.size()))) {
    char reason[256];
    int n = failWrites ? 0 : mw_js_store_refusal(reason, static_cast<int>(sizeof reason));
    // The length is capped at the buffer size in case the page reports more than 256 bytes.
    lastError_ = n > 0 ? std::string(reason, static_cast<size_t>(std::min<int>(n, sizeof reason))) : "the browser refused it";
    Log::Error("Storage: cannot write " + Describe(p) + ": " + lastError_);
    failing_.insert(p);
    return false;
  }
  ++writeCount;
  files[p] = std::string(data);
  // Taken, and read back as written; while the browser refused the file's last write it is
  // not known to be kept, as on the desktop.
  return !failing_.count(p);
}

void WebStorage::Outcome(std::string_view path, bool written, std::string_view reason) {
  std::string p = CleanPath(path);
  if (written) {
    // Success is reported only for a path that was failing; ordinary writes finish silently. A
    // refusal below reaches the listener each time.
    if (failing_.erase(p) && outcomeListener_) outcomeListener_(p, true);
    return;
  }
  failing_.insert(p);
  lastError_ = reason.empty() ? std::string("the browser refused it") : std::string(reason);
  Log::Error("Storage: cannot write " + Describe(p) + ": " + lastError_);
  if (outcomeListener_) outcomeListener_(p, false);
}

bool WebStorage::Remove(std::string_view path) {
  std::string p = CleanPath(path);
  mw_js_store_remove(p.data(), static_cast<int>(p.size()));
  return MemoryStorage::Remove(p);
}

bool WebStorage::MakeDir(std::string_view path) {
  std::string p = CleanPath(path);
  if (!DirExists(p)) {
    // An entry with a trailing slash and no data stands for the folder, the form Preload
    // recognises at the next start; without it an empty folder would be lost.
    std::string key = p + "/";
    mw_js_store_write(key.data(), static_cast<int>(key.size()), "", 0);
  }
  return MemoryStorage::MakeDir(p);
}

bool WebStorage::RemoveDir(std::string_view path) {
  std::string p = CleanPath(path);
  // The names are gathered before the base class drops them from memory. Matching on p + "/" keeps
  // "saves2/x" when "saves" is removed, and folders get their slash back to match the key MakeDir
  // stored.
  std::vector<std::string> gone;
  for (auto& [k, v] : files)
    if (k.rfind(p + "/", 0) == 0) gone.push_back(k);
  for (auto& d : dirs)
    if (d == p || d.rfind(p + "/", 0) == 0) gone.push_back(d + "/");
  for (auto& k : gone) mw_js_store_remove(k.data(), static_cast<int>(k.size()));
  return MemoryStorage::RemoveDir(p);
}

std::string WebStorage::Describe(std::string_view path) const { return "browser:/" + CleanPath(path); }

// --- assets

WebAssetSource& WebAssetSource::Get() {
  static WebAssetSource source;
  return source;
}

void WebAssetSource::Add(std::string_view path, std::string_view data, bool media) {
  std::string p = CleanPath(path);
  // Media get an empty entry so that List still finds their names.
  files_[p] = media ? std::string() : std::string(data);
  if (media) media_.insert(p);
}

std::optional<std::string> WebAssetSource::Read(std::string_view path) {
  std::string p = CleanPath(path);
  auto it = files_.find(p);
  // Media count as absent here, so a caller can't mistake the empty placeholder for the file's
  // content.
  if (it == files_.end() || media_.count(p)) return std::nullopt;
  return it->second;
}

std::vector<std::string> WebAssetSource::List(std::string_view dir) {
  std::string p = CleanPath(dir);
  std::string prefix = p.empty() ? "" : p + "/";
  std::vector<std::string> out;
  // Sorted keys put everything under the prefix in one stretch, and each subfolder's files side by
  // side, so comparing with the last name is enough to avoid duplicates. For "img", the files
  // img/a.png, img/ui/b.png and img/ui/c.png give a.png and ui. An empty dir lists the top level.
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    std::string rest = it->first.substr(prefix.size());
    size_t slash = rest.find('/');
    std::string name = slash == std::string::npos ? rest : rest.substr(0, slash);  // folders too, as on disk
    if (out.empty() || out.back() != name) out.push_back(name);
  }
  return out;
}

namespace {
// The bundle stays owned by WebAssetSource::Get(); the engine reaches it through this wrapper.
class BundleView : public AssetSource {
 public:
  std::optional<std::string> Read(std::string_view path) override { return WebAssetSource::Get().Read(path); }
  std::vector<std::string> List(std::string_view dir) override { return WebAssetSource::Get().List(dir); }
};
}  // namespace

std::unique_ptr<AssetSource> DefaultAssetSource() { return std::make_unique<BundleView>(); }

// Paths of the bundle are its own names: there is no folder on a disk.
const std::string& Assets::Root() {
  // Static because callers get a reference, which has to stay valid after the return.
  static const std::string root;
  return root;
}
void Assets::SetRoot(std::string) {}
std::string Assets::Path(std::string_view path) { return CleanPath(path); }

}  // namespace mw
