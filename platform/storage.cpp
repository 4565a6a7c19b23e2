#include "platform/storage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace mw {

namespace {

std::optional<std::string> ReadFile(const std::string& full) {
  std::ifstream in(full, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

FileStorage::FileStorage(std::string root) : root_(std::move(root)) {}

std::string FileStorage::DefaultRoot() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/mindweave";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/mindweave";
}

bool FileStorage::Prepare(std::string* error) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  std::string probe = root_ + "/.write_test";
  FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write the data folder " + root_;
    return false;
  }
  std::fclose(f);
  fs::remove(probe, ec);
  return true;
}

std::string FileStorage::Full(std::string_view path) const {
  std::string clean = CleanPath(path);
  return clean.empty() ? root_ : root_ + "/" + clean;
}

std::string FileStorage::Describe(std::string_view path) const { return Full(path); }

std::optional<std::string> FileStorage::Read(std::string_view path) { return ReadFile(Full(path)); }

bool FileStorage::Write(std::string_view path, std::string_view data) {
  std::string full = Full(path);
  std::string tmp = full + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::error_code ec;
    fs::create_directories(fs::path(full).parent_path(), ec);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (fd < 0) {
    Log::Error("Storage: cannot write " + full);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      Log::Error("Storage: write failed for " + full);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // No fsync: a crash of the game (not the machine) cannot lose a renamed file,
  // and syncing on every answer would cost a visible hitch on phones.
  ::close(fd);
  if (std::rename(tmp.c_str(), full.c_str()) != 0) {
    ::unlink(tmp.c_str());
    Log::Error("Storage: cannot replace " + full);
    return false;
  }
  return true;
}

bool FileStorage::Exists(std::string_view path) {
  std::error_code ec;
  return fs::is_regular_file(Full(path), ec);
}

bool FileStorage::Remove(std::string_view path) {
  std::error_code ec;
  return fs::remove(Full(path), ec);
}

bool FileStorage::MakeDir(std::string_view path) {
  std::error_code ec;
  fs::create_directories(Full(path), ec);
  return fs::is_directory(Full(path), ec);
}

bool FileStorage::DirExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(Full(path), ec);
}

bool FileStorage::RemoveDir(std::string_view path) {
  std::error_code ec;
  fs::remove_all(Full(path), ec);
  return !ec;
}

std::vector<std::string> FileStorage::List(std::string_view dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(Full(dir), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) {
      std::string name = it->path().filename().string();
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) continue;
      out.push_back(name);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
std::string g_assets_root;

std::string FindAssets() {
  if (const char* env = std::getenv("MW_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      if (fs::is_directory(p / "assets" / "levels", ec)) return (p / "assets").string();
    }
  }
#ifdef MW_SOURCE_ASSETS
  return MW_SOURCE_ASSETS;
#else
  return "assets";
#endif
}
}  // namespace

const std::string& Assets::Root() {
  if (g_assets_root.empty()) g_assets_root = FindAssets();
  return g_assets_root;
}

void Assets::SetRoot(std::string root) { g_assets_root = std::move(root); }

std::string Assets::Path(std::string_view path) { return Root() + "/" + CleanPath(path); }

namespace {
// The assets folder on disk, found again at each call so SetRoot takes effect at once.
class DiskAssetSource : public AssetSource {
 public:
  std::optional<std::string> Read(std::string_view path) override { return ReadFile(Assets::Path(path)); }
  std::vector<std::string> List(std::string_view dir) override {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(Assets::Path(dir), ec), end; !ec && it != end; it.increment(ec))
      out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};
}  // namespace

std::unique_ptr<AssetSource> DefaultAssetSource() { return std::make_unique<DiskAssetSource>(); }

}  // namespace mw
