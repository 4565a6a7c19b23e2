#include "platform/storage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cerrno>
#include <cstring>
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

FileStorage::FileStorage(std::string root) : root_(std::move(root)), calls_(std::make_unique<FileCalls>()) {}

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
  RemoveLeftovers();
  return true;
}

std::string FileStorage::Full(std::string_view path) const {
  std::string clean = CleanPath(path);
  return clean.empty() ? root_ : root_ + "/" + clean;
}

std::string FileStorage::Describe(std::string_view path) const { return Full(path); }

std::optional<std::string> FileStorage::Read(std::string_view path) { return ReadFile(Full(path)); }

int FileCalls::Open(const std::string& path, int flags, int mode) { return ::open(path.c_str(), flags, mode); }
long FileCalls::Write(int fd, const char* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }
int FileCalls::Sync(int fd) { return ::fsync(fd); }
int FileCalls::Close(int fd) { return ::close(fd); }
int FileCalls::Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); }

void FileStorage::SetCalls(std::unique_ptr<FileCalls> calls) {
  calls_ = calls ? std::move(calls) : std::make_unique<FileCalls>();
}

namespace {
std::string Reason(int error) {
  switch (error) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the storage quota is used up";
    case EROFS: return "the data folder is read-only";
    case EACCES:
    case EPERM: return "the data folder may not be written";
    case EIO: return "the disk could not be written";
    default: return std::strerror(error);
  }
}
}  // namespace

bool FileStorage::Fail(const std::string& full, const char* what, int error) {
  lastError_ = Reason(error);
  Log::Error(std::string("Storage: ") + what + " " + full + ": " + lastError_);
  return false;
}

bool FileStorage::Write(std::string_view path, std::string_view data) {
  FileCalls& sys = *calls_;
  const std::string full = Full(path);
  const std::string tmp = full + ".tmp";
  int fd = sys.Open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 && errno == ENOENT) {
    std::error_code ec;
    fs::create_directories(fs::path(full).parent_path(), ec);
    fd = sys.Open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (fd < 0) return Fail(full, "cannot write", errno);
  auto abandon = [&](const char* what) {
    const int error = errno;
    sys.Close(fd);
    ::unlink(tmp.c_str());
    return Fail(full, what, error);
  };
  size_t done = 0;
  while (done < data.size()) {
    const long n = sys.Write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return abandon("write failed for");
    }
    done += static_cast<size_t>(n);
  }
  // On the disk before the rename: a power cut must not leave the new name on an empty file.
  if (sys.Sync(fd) != 0) return abandon("cannot flush");
  if (sys.Close(fd) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    return Fail(full, "cannot finish", error);
  }
  if (sys.Rename(tmp, full) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    return Fail(full, "cannot replace", error);
  }
  // And the rename itself on the disk: the folder's entry is flushed as well.
  const std::string dir = fs::path(full).parent_path().string();
  const int dfd = sys.Open(dir, O_RDONLY | O_DIRECTORY, 0);
  if (dfd >= 0) {
    if (sys.Sync(dfd) != 0) Log::Warning("Storage: cannot flush the folder " + dir);
    sys.Close(dfd);
  }
  return true;
}

void FileStorage::RemoveLeftovers() {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
      Log::Info("Storage: removed a write a closed game left unfinished: " + it->path().string());
      std::error_code rm;
      fs::remove(it->path(), rm);
    }
  }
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
