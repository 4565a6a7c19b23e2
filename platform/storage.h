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

  // The process-wide data folder; tests install a memory store.
  static Storage& Get();
  static void Set(std::unique_ptr<Storage> storage);
};

class FileStorage : public Storage {
 public:
  explicit FileStorage(std::string root);
  const std::string& root() const { return root_; }
  // Creates the folder and proves it can be written; false with a message otherwise.
  bool Prepare(std::string* error);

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
  std::string root_;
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
