#include "platform/storage.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// What the I/O thread shares with the game's thread: one lock, one queue of sets of writes.
struct FileStorage::Worker {
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<std::vector<Op>> queue;
  std::vector<Result> results;
  bool busy = false, stop = false;
  std::thread thread;
};

FileStorage::FileStorage(std::string root) : root_(std::move(root)), calls_(std::make_unique<FileCalls>()) {}

FileStorage::~FileStorage() {
  if (!worker_) return;
  // Everything made reaches the disk; nobody is told any more (the game is gone).
  Submit();
  WaitIdle();
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->stop = true;
  }
  worker_->wake.notify_all();
  worker_->thread.join();
}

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
  FinishCommitted();
  RemoveLeftovers();
  return true;
}

std::string FileStorage::Full(std::string_view path) const {
  std::string clean = CleanPath(path);
  return clean.empty() ? root_ : root_ + "/" + clean;
}

std::string FileStorage::Describe(std::string_view path) const { return Full(path); }

std::optional<std::string> FileStorage::Read(std::string_view path) {
  const std::string clean = CleanPath(path);
  if (!IsDataPath(clean)) return std::nullopt;
  if (auto it = view_.find(clean); it != view_.end()) {
    if (!it->second.data) return std::nullopt;
    return *it->second.data;
  }
  return ReadFile(Full(clean));
}

int FileCalls::Open(const std::string& path, int flags, int mode) { return ::open(path.c_str(), flags, mode); }
long FileCalls::Write(int fd, const char* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }
int FileCalls::Sync(int fd) { return ::fsync(fd); }
int FileCalls::Close(int fd) { return ::close(fd); }
int FileCalls::Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); }

void FileStorage::SetCalls(std::unique_ptr<FileCalls> calls) {
  Flush();  // the I/O thread is idle: it takes the calls again only with the next set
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

std::string Parent(const std::string& full) { return fs::path(full).parent_path().string(); }
}  // namespace

// --- the game's side

bool FileStorage::Write(std::string_view path, std::string_view data) {
  const std::string clean = CleanPath(path);
  if (clean.empty() || !IsDataPath(clean)) {
    lastError_ = "the file name leaves the data folder";
    Log::Error("Storage: cannot write " + clean + ": " + lastError_);
    return false;
  }
  Queue(clean, std::make_shared<const std::string>(data));
  return !failing_.count(clean);
}

bool FileStorage::Remove(std::string_view path) {
  const std::string clean = CleanPath(path);
  if (clean.empty() || !IsDataPath(clean) || !Exists(clean)) return false;
  Queue(clean, nullptr);
  return true;
}

void FileStorage::Queue(const std::string& path, std::shared_ptr<const std::string> data) {
  Op op{path, std::move(data), ++made_};
  unsettledSince_.emplace(path, op.seq);  // kept when the file already has one
  open_.insert_or_assign(path, op);  // within a frame the last content of a file wins
  view_.insert_or_assign(path, std::move(op));
}

void FileStorage::Submit() {
  if (open_.empty()) return;
  std::vector<Op> set;
  set.reserve(open_.size());
  for (auto& [path, op] : open_) set.push_back(std::move(op));
  open_.clear();
  if (!worker_) {
    worker_ = std::make_unique<Worker>();
    worker_->thread = std::thread([this] { Run(); });
  }
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->queue.push_back(std::move(set));
  }
  worker_->wake.notify_one();
}

void FileStorage::Deliver() {
  if (!worker_) return;
  std::vector<Result> done;
  {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    done.swap(worker_->results);
  }
  for (const Result& r : done) {
    settled_ = std::max(settled_, r.seq);
    auto it = view_.find(r.path);
    // A later write of the same file is still on its way: its own result tells.
    const bool latest = it != view_.end() && it->second.seq == r.seq;
    if (r.error == 0) {
      if (!latest) continue;
      view_.erase(it);
      unsettledSince_.erase(r.path);
      if (failing_.erase(r.path) && outcomeListener_) outcomeListener_(r.path, true);
      continue;
    }
    lastError_ = Reason(r.error);
    Log::Error(std::string("Storage: ") + r.what + " " + Full(r.path) + ": " + lastError_);
    if (!latest) continue;
    // Every write of the file since its last one on the disk is lost with this one.
    auto since = unsettledSince_.find(r.path);
    failedSpans_.emplace_back(since != unsettledSince_.end() ? since->second : r.seq, r.seq);
    if (since != unsettledSince_.end()) since->second = r.seq + 1;
    failing_.insert(r.path);  // the view keeps the content: reads still see the latest write
    if (outcomeListener_) outcomeListener_(r.path, false);
  }
}

bool FileStorage::WriteFailedIn(uint64_t after, uint64_t upto) {
  std::erase_if(failedSpans_, [after](const auto& span) { return span.second <= after; });
  for (const auto& [first, last] : failedSpans_)
    if (first <= upto && last > after) return true;
  return false;
}

void FileStorage::WaitIdle() {
  if (!worker_) return;
  std::unique_lock<std::mutex> lock(worker_->mutex);
  worker_->idle.wait(lock, [this] { return worker_->queue.empty() && !worker_->busy; });
}

void FileStorage::EndFrame() {
  // What finished is taken first: once the I/O thread is woken, it holds the lock to take the
  // new set, and taking the results after would wait for it.
  Deliver();
  Submit();
}

void FileStorage::Flush() {
  Submit();
  WaitIdle();
  Deliver();
}

// --- the I/O thread

void FileStorage::Run() {
  Worker& w = *worker_;
  for (;;) {
    std::map<std::string, Op> merged;
    {
      std::unique_lock<std::mutex> lock(w.mutex);
      w.wake.wait(lock, [&w] { return w.stop || !w.queue.empty(); });
      if (w.queue.empty()) return;
      // Sets that waited while the disk was busy become one: the later content of a file wins,
      // and the whole goes on the disk at once, so no mix of them is ever seen.
      for (auto& set : w.queue)
        for (auto& op : set) merged.insert_or_assign(op.path, std::move(op));
      w.queue.clear();
      w.busy = true;
    }
    std::vector<Op> ops;
    ops.reserve(merged.size());
    for (auto& [path, op] : merged) ops.push_back(std::move(op));
    std::vector<Result> done = Commit(ops);
    {
      std::lock_guard<std::mutex> lock(w.mutex);
      for (Result& r : done) w.results.push_back(std::move(r));
      w.busy = false;
    }
    w.idle.notify_all();
  }
}

int FileStorage::WriteTemp(const std::string& full, std::string_view data, const char** what) {
  FileCalls& sys = *calls_;
  const std::string tmp = full + ".tmp";
  int fd = sys.Open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 && errno == ENOENT) {
    std::error_code ec;
    fs::create_directories(Parent(full), ec);
    fd = sys.Open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (fd < 0) {
    *what = "cannot write";
    return errno ? errno : EIO;
  }
  auto abandon = [&](const char* doing) {
    const int error = errno ? errno : EIO;
    sys.Close(fd);
    ::unlink(tmp.c_str());
    *what = doing;
    return error;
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
    const int error = errno ? errno : EIO;
    ::unlink(tmp.c_str());
    *what = "cannot finish";
    return error;
  }
  return 0;
}

int FileStorage::SyncDir(const std::string& dir) {
  FileCalls& sys = *calls_;
  const int dfd = sys.Open(dir, O_RDONLY | O_DIRECTORY, 0);
  if (dfd < 0) return errno ? errno : EIO;
  const int rc = sys.Sync(dfd) != 0 ? (errno ? errno : EIO) : 0;
  sys.Close(dfd);
  return rc;
}

std::vector<FileStorage::Result> FileStorage::Commit(const std::vector<Op>& ops) {
  FileCalls& sys = *calls_;
  std::vector<Result> out;
  for (const Op& op : ops) out.push_back({op.path, op.seq, 0, ""});
  auto failAll = [&](int error, const char* what) {
    for (Result& r : out) r = {r.path, r.seq, error, what};
    return out;
  };

  if (ops.size() == 1) {
    // One file alone: its own rename is the commit.
    const Op& op = ops[0];
    const std::string full = Full(op.path);
    if (!op.data) {
      if (::unlink(full.c_str()) != 0 && errno != ENOENT) return failAll(errno, "cannot remove");
      SyncDir(Parent(full));
      return out;
    }
    const char* what = "";
    if (int error = WriteTemp(full, *op.data, &what)) return failAll(error, what);
    if (sys.Rename(full + ".tmp", full) != 0) {
      const int error = errno ? errno : EIO;
      ::unlink((full + ".tmp").c_str());
      return failAll(error, "cannot replace");
    }
    // And the rename itself on the disk: the folder's entry is flushed as well.
    SyncDir(Parent(full));
    return out;
  }

  // Several files: each is written beside its name, then a list of the renames is put on the
  // disk (the commit), then the renames are made. A kill before the list leaves none of them;
  // after it, the next start makes the rest (FinishCommitted).
  std::string list;
  std::vector<std::string> written;
  auto abandon = [&](int error, const char* what) {
    for (const std::string& full : written) ::unlink((full + ".tmp").c_str());
    return failAll(error, what);
  };
  for (const Op& op : ops) {
    const std::string full = Full(op.path);
    if (op.path.find('\n') != std::string::npos) return abandon(EINVAL, "cannot write");
    list += (op.data ? "W " : "D ") + op.path + "\n";
    if (!op.data) continue;
    const char* what = "";
    if (int error = WriteTemp(full, *op.data, &what)) return abandon(error, what);
    written.push_back(full);
  }
  const std::string commit = root_ + "/" + kCommitFile;
  const char* what = "";
  if (int error = WriteTemp(commit, list, &what)) return abandon(error, what);
  if (sys.Rename(commit + ".tmp", commit) != 0) {
    const int error = errno ? errno : EIO;
    ::unlink((commit + ".tmp").c_str());
    return abandon(error, "cannot replace");
  }
  if (int error = SyncDir(root_)) {
    // Not known to be on the disk: undone, as if never made.
    ::unlink(commit.c_str());
    return abandon(error, "cannot flush the folder of");
  }
  std::set<std::string> dirs;
  for (size_t i = 0; i < ops.size(); ++i) {
    const std::string full = Full(ops[i].path);
    dirs.insert(Parent(full));
    if (!ops[i].data) {
      if (::unlink(full.c_str()) != 0 && errno != ENOENT) out[i] = {ops[i].path, ops[i].seq, errno, "cannot remove"};
    } else if (sys.Rename(full + ".tmp", full) != 0) {
      out[i] = {ops[i].path, ops[i].seq, errno ? errno : EIO, "cannot replace"};
      ::unlink((full + ".tmp").c_str());
    }
  }
  for (const std::string& dir : dirs) SyncDir(dir);
  // Gone for good before the next set writes beside the same names.
  ::unlink(commit.c_str());
  SyncDir(root_);
  return out;
}

void FileStorage::FinishCommitted() {
  const std::string commit = root_ + "/" + kCommitFile;
  std::optional<std::string> list = ReadFile(commit);
  if (!list) return;
  Log::Info("Storage: finished the writes a closed game had begun");
  std::set<std::string> dirs;
  size_t start = 0;
  while (start < list->size()) {
    size_t end = list->find('\n', start);
    if (end == std::string::npos) end = list->size();
    const std::string line = list->substr(start, end - start);
    start = end + 1;
    if (line.size() < 3 || line[1] != ' ' || (line[0] != 'W' && line[0] != 'D')) continue;
    // The list is written in the store's own form: any other name (an absolute path, an empty
    // segment, a way out of the folder) was not written by the game and is not followed.
    const std::string name = line.substr(2);
    if (name != CleanPath(name) || name.empty() || !IsDataPath(name) || name == kCommitFile) {
      Log::Warning("Storage: an unfinished write names a file outside the data folder, skipped: " + name);
      continue;
    }
    const std::string full = Full(name);
    dirs.insert(Parent(full));
    std::error_code ec;
    if (line[0] == 'W' && fs::exists(full + ".tmp", ec)) fs::rename(full + ".tmp", full, ec);
    if (line[0] == 'D') fs::remove(full, ec);
  }
  for (const std::string& dir : dirs) SyncDir(dir);
  ::unlink(commit.c_str());
  SyncDir(root_);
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
  const std::string clean = CleanPath(path);
  if (!IsDataPath(clean)) return false;
  if (auto it = view_.find(clean); it != view_.end()) return it->second.data != nullptr;
  std::error_code ec;
  return fs::is_regular_file(Full(clean), ec);
}

bool FileStorage::MakeDir(std::string_view path) {
  const std::string clean = CleanPath(path);
  if (!IsDataPath(clean)) return false;
  if (folders_.count(clean)) return true;
  std::error_code ec;
  fs::create_directories(Full(clean), ec);
  if (!fs::is_directory(Full(clean), ec)) return false;
  folders_.insert(clean);
  return true;
}

bool FileStorage::DirExists(std::string_view path) {
  const std::string clean = CleanPath(path);
  if (!IsDataPath(clean)) return false;
  // Folders go only through RemoveDir, which forgets them; one removed behind the game's back
  // is made again by the I/O thread when a file is written into it.
  if (folders_.count(clean)) return true;
  std::error_code ec;
  if (fs::is_directory(Full(clean), ec)) {
    folders_.insert(clean);
    return true;
  }
  // A file still on its way makes its folder.
  const std::string prefix = clean + "/";
  for (auto it = view_.lower_bound(prefix); it != view_.end() && it->first.rfind(prefix, 0) == 0; ++it)
    if (it->second.data) return true;
  return false;
}

bool FileStorage::RemoveDir(std::string_view path) {
  if (!IsDataPath(CleanPath(path))) return false;
  Flush();
  const std::string prefix = CleanPath(path) + "/";
  for (auto it = view_.lower_bound(prefix); it != view_.end() && it->first.rfind(prefix, 0) == 0;) it = view_.erase(it);
  for (auto it = failing_.lower_bound(prefix); it != failing_.end() && it->rfind(prefix, 0) == 0;) it = failing_.erase(it);
  const std::string clean = CleanPath(path);
  for (auto it = folders_.begin(); it != folders_.end();)
    it = *it == clean || it->rfind(prefix, 0) == 0 || clean.empty() ? folders_.erase(it) : std::next(it);
  std::error_code ec;
  fs::remove_all(Full(path), ec);
  return !ec;
}

std::vector<std::string> FileStorage::List(std::string_view dir) {
  if (!IsDataPath(CleanPath(dir))) return {};
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(Full(dir), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) {
      std::string name = it->path().filename().string();
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) continue;
      if (name == kCommitFile) continue;
      names.insert(name);
    }
  }
  // What is still on its way counts as done.
  const std::string clean = CleanPath(dir);
  const std::string prefix = clean.empty() ? "" : clean + "/";
  for (auto it = view_.lower_bound(prefix); it != view_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    const std::string rest = it->first.substr(prefix.size());
    if (rest.find('/') != std::string::npos) continue;
    if (it->second.data)
      names.insert(rest);
    else
      names.erase(rest);
  }
  return {names.begin(), names.end()};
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
  std::optional<FileTimes> Times(std::string_view path) override {
    struct stat st;
    if (::stat(Assets::Path(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileTimes{static_cast<uint64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec)};
  }
};
}  // namespace

std::unique_ptr<AssetSource> DefaultAssetSource() { return std::make_unique<DiskAssetSource>(); }

}  // namespace mw
