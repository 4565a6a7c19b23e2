#pragma once
// The data folder and the read-only assets. Paths are relative to the folder
// ("/prefs.csv" and "prefs.csv" name the same file). Writes are whole-file and atomic.
#include <memory>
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

 protected:
  std::string lastError_;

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

class FileStorage : public Storage {
 public:
  explicit FileStorage(std::string root);
  const std::string& root() const { return root_; }
  // Creates the folder and proves it can be written; false with a message otherwise. Removes
  // the temporary files a killed game left behind.
  bool Prepare(std::string* error);
  // Replaces the system calls (tests); nullptr restores the real ones.
  void SetCalls(std::unique_ptr<FileCalls> calls);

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

 private:
  std::string Full(std::string_view path) const;
  bool Fail(const std::string& full, const char* what, int error);
  void RemoveLeftovers();
  std::string root_;
  std::unique_ptr<FileCalls> calls_;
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
  int writeCount = 0;
  // Every write in order, while keepJournal is set: a test can stop the world after any of them.
  bool keepJournal = false;
  std::vector<std::pair<std::string, std::string>> journal;
  std::map<std::string, std::string> files;
  std::vector<std::string> dirs;
};

// Normalises "/a//b/" to "a/b".
std::string CleanPath(std::string_view path);

// Where the read-only assets come from: the assets folder on disk, or the bundle a web page loaded.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::optional<std::string> Read(std::string_view path) = 0;
  virtual std::vector<std::string> List(std::string_view dir) = 0;  // names directly inside, sorted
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
  static AssetSource& Source();
  static void SetSource(std::unique_ptr<AssetSource> source);  // null restores the build's default
};

}  // namespace mw
