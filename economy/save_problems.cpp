#include "economy/save_problems.h"

#include <optional>
#include <vector>

#include "framework/messages.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {

std::string SaveProblems::DialogText(const std::string& reason) {
  return "Your progress can't be saved: " + (reason.empty() ? std::string("the storage refused it") : reason) +
         ". The game keeps trying; what you do now may be lost if you close it.";
}

void SaveProblems::ShowDialog(const std::string& reason) {
  Log::Error("<color=red>" + std::string(kTitle) + ": </color>" + reason);
  reason_ = reason;
  // Before a scene with dialogs exists (start-up) the dialog waits for the first one.
  if (!Messages::Get()) {
    dialogWaiting_ = true;
    return;
  }
  ++dialogsShown;
  dialogWaiting_ = false;
  Messages::Get()->ShowText(kTitle, DialogText(reason), "OK");
}

void SaveProblems::ShowWaitingDialog() {
  if (!pending_.empty() && Messages::Get() && dialogWaiting_) ShowDialog(reason_);
}

bool SaveProblems::ExplainRefusal() {
  if (pending_.empty()) return false;
  ShowDialog(Storage::Get().lastError());
  return true;
}

void SaveProblems::DialogLost() {
  // Its scene went while the dialog was still up (often before the player could read it): the
  // next scene shows it, if saving still fails.
  if (!pending_.empty()) dialogWaiting_ = true;
}

void SaveProblems::FollowStorage() {
  const void* now = &Storage::Get();
  if (now == storage_) return;
  storage_ = now;
  Storage::SetOutcomeListener(&SaveProblems::Outcome);
  Storage::SetWriteReporter(&SaveProblems::Stored);
  pending_.clear();
  told_ = false;
}

bool SaveProblems::Report(const std::string& name, bool written, std::function<bool()> retry) {
  // One name per file, the storage's own: its late word on "items.txt" is about "/items.txt".
  const std::string file = CleanPath(name);
  FollowStorage();
  reported_.insert(file);
  if (written) {
    pending_.erase(file);
  } else {
    pending_[file] = std::move(retry);
    if (!told_) {
      told_ = true;
      ShowDialog(Storage::Get().lastError());
    }
  }
  if (!retrying_) Retry(file);
  ShowWaitingDialog();
  // Once every file is on disk again, a later failure is news again.
  if (pending_.empty()) told_ = false;
  return written;
}

void SaveProblems::Outcome(const std::string& name, bool written) {
  const std::string file = CleanPath(name);
  FollowStorage();
  if (!reported_.count(file)) return;
  if (written) {
    if (!pending_.erase(file) || !pending_.empty()) return;
    told_ = false;
    Log::Info("<color=green>Progress saved again</color>");
    return;
  }
  // The others are tried at the next change, as after any failure; trying them from here would
  // write every frame while the disk refuses.
  if (!pending_.count(file)) pending_[file] = [file] { return Rewrite(file); };
  if (!told_) {
    told_ = true;
    ShowDialog(Storage::Get().lastError());
  }
  ShowWaitingDialog();
}

bool SaveProblems::Rewrite(const std::string& file) {
  std::optional<std::string> content = Storage::Get().Read(file);
  const bool written = !content || Storage::Get().Write(file, *content);
  return Report(file, written, [file] { return Rewrite(file); });
}

void SaveProblems::Stored(const std::string& name, bool written) {
  const std::string file = CleanPath(name);
  Report(file, written, [file] { return Rewrite(file); });
}

bool SaveProblems::RetryPending() { return Retry(""); }

bool SaveProblems::Retry(const std::string& except) {
  FollowStorage();
  if (retrying_ || pending_.empty()) return pending_.empty();
  retrying_ = true;
  std::vector<std::function<bool()>> tries;
  for (auto& [file, retry] : pending_)
    if (file != except) tries.push_back(retry);
  for (auto& retry : tries)
    if (retry) retry();  // each reports again, which keeps or clears its entry
  retrying_ = false;
  if (pending_.empty()) {
    told_ = false;
    Log::Info("<color=green>Progress saved again</color>");
  }
  return pending_.empty();
}

void SaveProblems::Reset() {
  pending_.clear();
  storage_ = nullptr;  // the next save follows whatever storage is installed then
  reported_.clear();
  told_ = false;
  retrying_ = false;
  dialogWaiting_ = false;
  reason_.clear();
  dialogsShown = 0;
}

}  // namespace mw
