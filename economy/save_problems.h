#pragma once
// What the game does when a file cannot be saved (a full disk, a folder that cannot be written):
// every writer reports its result here. The player is told once, in one clear dialog with the
// reason; every file that failed is tried again at the next change (and when the game goes to
// the background) until it is on disk; a spend that could not be saved is undone by its caller.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace mw {

class SaveProblems {
 public:
  static constexpr const char* kTitle = "Progress can't be saved";

  // A writer's result. On failure the file is kept with `retry` (which writes it again and
  // reports again) and the dialog shows if it has not yet; on success the file is done with.
  // Either way every other file still waiting is tried again. Returns `written`.
  static bool Report(const std::string& file, bool written, std::function<bool()> retry);
  // Tries every waiting file again; false while any is still not saved.
  static bool RetryPending();
  static bool AnyPending() { return !pending_.empty(); }
  // The storage's word on a write that finished after its writer was told it was taken (the
  // desktop writes on a thread of its own): a failure keeps the file waiting, to be written
  // again with what the storage holds for it, and tells the player once; the success of a
  // waiting file is the end of its wait. Files no writer reported here are left alone.
  static void Outcome(const std::string& file, bool written);
  // A writer's result for a file written again from what the storage holds (the purchase
  // ledger, told through the storage).
  static void Stored(const std::string& file, bool written);
  // Hears the storage's word from now on (the app, once its data folder is set).
  static void Watch() { FollowStorage(); }
  // The dialog text for the reason the storage gave.
  static std::string DialogText(const std::string& reason);
  // A dialog asked for while no scene could show it appears in the next one that can.
  static void ShowWaitingDialog();
  // An action the player asked for was refused because its save failed: the dialog says why
  // (again, if it showed before). False when nothing is waiting to be saved.
  static bool ExplainRefusal();
  // The dialog's scene closed while it was still showing.
  static void DialogLost();
  // How often the dialog was shown (tests).
  static inline int dialogsShown = 0;
  static void Reset();

 private:
  static void ShowDialog(const std::string& reason);
  static inline bool dialogWaiting_ = false;
  static inline std::string reason_;
  static bool Retry(const std::string& except);
  // What waits belongs to one data folder: another folder (a restart, a test) starts afresh.
  static void FollowStorage();
  static inline const void* storage_ = nullptr;
  static inline std::map<std::string, std::function<bool()>> pending_;
  static inline std::set<std::string> reported_;  // files whose writers report here
  static bool Rewrite(const std::string& file);
  static inline bool told_ = false;
  static inline bool retrying_ = false;
};

}  // namespace mw
