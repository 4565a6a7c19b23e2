#pragma once
// The data folder and the read-only assets. Paths are relative to the folder
// ("/prefs.csv" and "prefs.csv" name the same file). Writes are whole-file and atomic.
#include <cstdint>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <map>

namespace mw {

class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::optional<std::string> Read(std::string_view path) = 0;
  // Writes to a temporary file beside the target and renames it over, so a crash
  // leaves either the old or the new file. Returns false (and logs) on failure.
  virtual bool Write(std::string_view path, std::string_view data) = 0;
  virtual bool Exists(std::string_view path) = 0;
  virtual bool Remove(std::string_view path) = 0;
  virtual bool MakeDir(std::string_view path) = 0;
  virtual bool DirExists(std::string_view path) = 0;
  virtual bool RemoveDir(std::string_view path) = 0;  // with everything in it
  // File names (no folders) directly inside a folder, sorted.
  virtual std::vector<std::string> List(std::string_view dir) = 0;
  virtual std::string Describe(std::string_view path) const = 0;  // for messages
  // Why the last failed write failed, in words a player can read ("the disk is full").
  const std::string& lastError() const { return lastError_; }

  // The end of a frame: the frame's writes go to the disk (the desktop store writes them on a
  // thread of its own) and what finished since the last frame is told. The engine calls it.
  virtual void EndFrame() {}
  // Returns once every write made so far is on the disk (or has failed and been told): the
  // game going to the background, and its exit.
  virtual void Flush() {}
  // Writes (and removes) made so far, and how many of them have finished: a write numbered
  // n is on the disk once writesSettled() >= n. A store that writes at once keeps both at 0.
  virtual uint64_t writesMade() const { return 0; }
  virtual uint64_t writesSettled() const { return 0; }
  // Whether a write numbered in (after, upto], or one it was merged into, failed: the folder does
  // not hold it. Asked in order (the driver's trace); what ended before `after` is forgotten.
  virtual bool WriteFailedIn(uint64_t after, uint64_t upto) { return false; }

  // Told on the game's thread of a write that finished after Write had returned: its failure
  // (lastError() says why), or the success of a file whose last write had failed.
  using OutcomeListener = void (*)(const std::string& path, bool written);
  static void SetOutcomeListener(OutcomeListener listener);
  // A writer below the game (the purchase ledger) hands the result of a save that matters to
  // whoever handles failed saves; it is tried again from what the store holds for the file.
  static void SetWriteReporter(OutcomeListener reporter);
  static void ReportWrite(const std::string& path, bool written);

 protected:
  std::string lastError_;
  static OutcomeListener outcomeListener_;
  static OutcomeListener writeReporter_;

 public:

  // The process-wide data folder; tests install a memory store.
  static Storage& Get();
  static void Set(std::unique_ptr<Storage> storage);
};

// The system calls a file write goes through, one by one; the desktop build uses the POSIX
// ones, a test may stand in to see their order or to fail one.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int Open(const std::string& path, int flags, int mode);
  virtual long Write(int fd, const char* data, size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
};

// The desktop data folder. Writes are taken at once and kept in memory (reads see them); at the
// end of the frame the frame's writes, the last content of each file, go to an I/O thread that
// puts each such set on the disk whole: after a kill the folder holds all of a set or none of it,
// sets in the order they were made. A write whose file's last write failed returns false (it is
// still tried); a failure found later is told through the outcome listener.
class FileStorage : public Storage {
 public:
  explicit FileStorage(std::string root);
  ~FileStorage() override;
  const std::string& root() const { return root_; }
  // Creates the folder and proves it can be written; false with a message otherwise. Finishes
  // a set of writes a killed game had committed, and removes the temporary files of any other.
  bool Prepare(std::string* error);
  // Replaces the system calls (tests), once every write made so far is done; nullptr restores
  // the real ones.
  void SetCalls(std::unique_ptr<FileCalls> calls);
  void EndFrame() override;
  void Flush() override;
  uint64_t writesMade() const override { return made_; }
  uint64_t writesSettled() const override { return settled_; }
  bool WriteFailedIn(uint64_t after, uint64_t upto) override;
  // Removing a folder waits for the writes made before it (rare: a reset of the player's data).

  std::optional<std::string> Read(std::string_view path) override;
  bool Write(std::string_view path, std::string_view data) override;
  bool Exists(std::string_view path) override;
  bool Remove(std::string_view path) override;
  bool MakeDir(std::string_view path) override;
  bool DirExists(std::string_view path) override;
  bool RemoveDir(std::string_view path) override;
  std::vector<std::string> List(std::string_view dir) override;
  std::string Describe(std::string_view path) const override;

  // $XDG_DATA_HOME/mindweave, else ~/.local/share/mindweave.
  static std::string DefaultRoot();

  // The set of writes a killed game had committed, finished at the next Prepare.
  static constexpr const char* kCommitFile = ".commit";

 private:
  // A write (data) or a removal (no data) of one file, numbered in the order it was made.
  struct Op {
    std::string path;
    std::shared_ptr<const std::string> data;
    uint64_t seq = 0;
  };
  struct Result {
    std::string path;
    uint64_t seq = 0;
    int error = 0;  // 0: on the disk
    const char* what = "";
  };
  std::string Full(std::string_view path) const;
  void Queue(const std::string& path, std::shared_ptr<const std::string> data);
  void Submit();
  void Deliver();
  void WaitIdle();
  void Run();  // the I/O thread
  std::vector<Result> Commit(const std::vector<Op>& ops);
  int WriteTemp(const std::string& full, std::string_view data, const char** what);
  int SyncDir(const std::string& dir);
  void FinishCommitted();
  void RemoveLeftovers();
  std::string root_;
  std::unique_ptr<FileCalls> calls_;

  // The game's thread only.
  std::map<std::string, Op> open_;  // this frame's writes, the last of each file
  std::map<std::string, Op> view_;  // every write not known to be on the disk: what reads see
  std::set<std::string> failing_;   // files whose last finished write failed
  std::map<std::string, uint64_t> unsettledSince_;  // per file, its first write not yet on the disk
  std::vector<std::pair<uint64_t, uint64_t>> failedSpans_;  // writes [first, last] of a file that failed
  std::set<std::string> folders_;   // folders known to be there (a save asks at every answer)
  uint64_t made_ = 0, settled_ = 0;

  // The I/O thread and what it shares (storage.cpp): started by the first write handed over.
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

class MemoryStorage : public Storage {
 public:
  std::optional<std::string> Read(std::string_view path) override;
  bool Write(std::string_view path, std::string_view data) override;
  bool Exists(std::string_view path) override;
  bool Remove(std::string_view path) override;
  bool MakeDir(std::string_view path) override;
  bool DirExists(std::string_view path) override;
  bool RemoveDir(std::string_view path) override;
  std::vector<std::string> List(std::string_view dir) override;
  std::string Describe(std::string_view path) const override;

  bool failWrites = false;  // simulate a full or read-only disk
  std::set<std::string> failPaths;  // only these files refuse their writes
  int writeCount = 0;
  // Every write in order, while keepJournal is set: a test can stop the world after any of them.
  bool keepJournal = false;
  std::vector<std::pair<std::string, std::string>> journal;
  std::map<std::string, std::string> files;
  std::vector<std::string> dirs;
};

// Normalises "/a//b/" to "a/b".
std::string CleanPath(std::string_view path);
// A cleaned path that stays inside the data folder: no "." or ".." segment, no NUL. Every store
// refuses any other, so no name a file holds can reach outside the folder.
bool IsDataPath(std::string_view clean);

// Where the read-only assets come from: the assets folder on disk, or the bundle a web page loaded.
// A file's length and last change (nanoseconds since the epoch), known without reading it.
struct FileTimes {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
};

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::optional<std::string> Read(std::string_view path) = 0;
  virtual std::vector<std::string> List(std::string_view dir) = 0;  // names directly inside, sorted
  // Nothing when the source cannot tell (a bundle in memory): callers then read the file.
  virtual std::optional<FileTimes> Times(std::string_view path) { return std::nullopt; }
};
// The build's own source: the folder on disk (desktop), the loaded bundle (browser).
std::unique_ptr<AssetSource> DefaultAssetSource();

// Read-only authored content under assets/.
class Assets {
 public:
  static const std::string& Root();
  static void SetRoot(std::string root);
  static std::optional<std::string> Read(std::string_view path);
  static std::string Path(std::string_view path);  // absolute file path (the bundle's own path in a browser)
  static std::vector<std::string> List(std::string_view dir);
  static std::optional<FileTimes> Times(std::string_view path);
  static AssetSource& Source();
  static void SetSource(std::unique_ptr<AssetSource> source);  // null restores the build's default
};

}  // namespace mw
