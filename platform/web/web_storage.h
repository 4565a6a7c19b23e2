#pragma once
// The data folder and the assets in the browser. The data folder lives in the page's
// persistent storage, one entry per file stored whole (a closed tab never leaves half a file);
// the page hands the saved files over before the game starts, and reads see the memory copy.
// The browser's database answers a write later: a refusal then reaches the game through the
// storage's outcome listener, as a failed write of the desktop's I/O thread does.
// The assets are the bundle packed beside the module, handed over the same way.
#include <map>
#include <set>

#include "platform/storage.h"

namespace mw {

class WebStorage : public MemoryStorage {
 public:
  // A file (or, for a path ending in '/', a folder) the page found in its storage.
  void Preload(std::string_view path, std::string_view data);

  bool Write(std::string_view path, std::string_view data) override;
  bool Remove(std::string_view path) override;
  bool MakeDir(std::string_view path) override;
  bool RemoveDir(std::string_view path) override;
  std::string Describe(std::string_view path) const override;

  // The page's word on a write store_write had taken: refused (reason says why, for the
  // player) or, for a file whose last write was refused, stored at last.
  void Outcome(std::string_view path, bool written, std::string_view reason);

 private:
  std::set<std::string> failing_;  // files whose last write the browser refused
};

class WebAssetSource : public AssetSource {
 public:
  // A bundle file; media (images, fonts, sound) stay with the page, only their names come here.
  void Add(std::string_view path, std::string_view data, bool media);
  std::optional<std::string> Read(std::string_view path) override;
  std::vector<std::string> List(std::string_view dir) override;

  static WebAssetSource& Get();  // the one the page fills before the start

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> media_;
};

}  // namespace mw
