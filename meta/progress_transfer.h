#pragma once
// The player's progress as one file, to carry to another device or keep aside: every file of
// the data folder in one versioned text with a checksum over the whole. Loading checks the file
// whole before anything is replaced, tells what it holds and asks first; a damaged or foreign
// file is refused with a reason and nothing changes. Where the file goes and comes from is the
// host's: a folder on the desktop, a download and a file picker in the browser.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mw {

class Storage;

class ProgressTransfer {
 public:
  static constexpr const char* kMagic = "mindweave-progress";
  static constexpr int kVersion = 1;
  static constexpr const char* kSaveText = "Save progress to a file";
  static constexpr const char* kLoadText = "Load progress from a file";

  using Files = std::map<std::string, std::string>;  // data-folder path -> content
  // Every file of the data folder (the top folder and progress/; no hidden files).
  static Files Collect(Storage& storage);
  static std::string Pack(const Files& files);
  // The files of a transfer text; nullopt with a reason a player can read when the text is
  // not one (another file, cut short, changed, a newer format, a path outside the folder).
  static std::optional<Files> Unpack(std::string_view text, std::string* why);

  struct Summary {
    int levelsFinished = 0;
    int gems = 0;
  };
  static Summary Summarize(const Files& files);
  static std::string Describe(const Summary& s);  // "3 levels finished and 120 gems"

  // The data folder becomes exactly `files`: each written whole, the files it lacks removed.
  // False (with the storage's reason) when a write was refused.
  static bool Replace(Storage& storage, const Files& files, std::string* why);

  // --- where the file goes: the host's
  class Port {
   public:
    virtual ~Port() = default;
    // Keeps the file under a name; `where` says where, for the player ("exports/NAME").
    virtual bool Save(const std::string& name, const std::string& data, std::string* where, std::string* why) = 0;
    // Asks for a file; `done` gets its content, or nullopt and a reason (empty: the player
    // chose none). May answer later (a file picker).
    virtual void Load(std::function<void(std::optional<std::string>, std::string why)> done) = 0;
  };
  static void SetPort(std::unique_ptr<Port> port);
  static Port* port();

  // --- the Settings buttons
  static void SaveToFile();
  static void LoadFromFile();
  // A file the player picked: checked, described, and after a yes put in place; the game then
  // starts again from its files.
  static void Offer(std::string_view text);
  // True once after a load replaced the data folder: the host starts the game again between frames.
  static bool TakeRestart();
  static std::string FileName();  // "mindweave-progress-YYYYMMDD-HHMMSS.txt"

 private:
  static inline std::unique_ptr<Port> port_;
  static inline bool restart_ = false;
};

}  // namespace mw
