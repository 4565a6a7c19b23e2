/*
 * Turns the data folder into one checksummed text and back again. Saving goes from Collect through
 * Pack to the host's Port. Loading takes the Port's text through Unpack and Summarize to a
 * question in a dialog, and only the player's yes calls Replace. After a successful Replace a flag
 * is raised, which the host collects with TakeRestart. The port and the flag are static, and the
 * messages go to whichever MessageManager is current, or only to the log if there is none.
 */
#include "meta/progress_transfer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "economy/item_manager.h"
#include "framework/text_format.h"
#include "meta/message_manager.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "services/sound_manager.h"

namespace mw {
namespace {

constexpr const char* kFolders[] = {"", "progress"};
constexpr size_t kLargest = 64u << 20;  // no data folder comes near; a larger file is not ours

// The common CRC-32 with the reflected polynomial, as zlib computes it: "123456789" gives
// cbf43926. The table is built once, on the first call.
uint32_t Crc32(std::string_view data) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The eight lowercase digits keep their leading zeros, so 0x1a2b becomes "00001a2b". Unpack
// compares this text as it stands, so the format must not change.
std::string Hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// A path the data folder may hold: a plain name in the top folder or in progress/.
bool SafePath(std::string_view p) {
  // Collect and Unpack both apply this rule, so a path that was packed is also accepted on
  // loading. "items.txt" and "progress/a.txt" pass; "other/a.txt", "progress/a/b.txt" and names
  // starting with a dot, ".." among them, do not. Control characters are refused too, as a line
  // break would split the header line that holds the path.
  if (p.empty() || p.size() > 200) return false;
  std::string_view name = p;
  if (size_t slash = p.find('/'); slash != std::string_view::npos) {
    if (p.substr(0, slash) != "progress") return false;
    name = p.substr(slash + 1);
  }
  if (name.empty() || name[0] == '.' || name.find('/') != std::string_view::npos) return false;
  for (char c : p)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':') return false;
  return true;
}

// Reads one "\n"-ended line from `at`; false at the end of the text.
bool Line(std::string_view text, size_t* at, std::string_view* line) {
  size_t end = text.find('\n', *at);
  if (end == std::string_view::npos) return false;
  *line = text.substr(*at, end - *at);
  *at = end + 1;
  return true;
}

// Takes plain decimal digits only, and the whole text has to be used up: "12" passes, while "",
// "-1" and "12a" fail, as does a value too large for size_t.
bool Number(std::string_view s, size_t* out) {
  if (s.empty() || s.size() > 12) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

ProgressTransfer::Files ProgressTransfer::Collect(Storage& storage) {
  Files files;
  for (const char* folder : kFolders) {
    std::string prefix = *folder ? std::string(folder) + "/" : std::string();
    for (const std::string& name : storage.List(folder)) {
      std::string path = prefix + name;
      if (!SafePath(path)) continue;  // temporaries and the commit list are the store's own
      if (auto content = storage.Read(path)) files[path] = std::move(*content);
    }
  }
  return files;
}

// Each content is preceded by its length in bytes, so it may hold line breaks or text that looks
// like a header. A file "items.txt" with the content "ab" is written as "file 2 items.txt", a line
// break, "ab" and another line break.
std::string ProgressTransfer::Pack(const Files& files) {
  std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
  out += "files " + std::to_string(files.size()) + "\n";
  for (const auto& [path, content] : files) {
    out += "file " + std::to_string(content.size()) + " " + path + "\n";
    out += content;
    out += "\n";
  }
  // The right side is worked out before anything is appended, so the checksum covers everything up
  // to the line break in front of "crc32".
  out += "crc32 " + Hex8(Crc32(out)) + "\n";
  return out;
}

std::optional<ProgressTransfer::Files> ProgressTransfer::Unpack(std::string_view text, std::string* why) {
  auto fail = [why](std::string reason) -> std::optional<Files> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  const std::string magic = std::string(kMagic) + " ";
  if (text.size() > kLargest) return fail("the file is far too large to be a Mindweave progress file");
  if (text.substr(0, magic.size()) != magic) return fail("this is not a Mindweave progress file");
  size_t at = 0;
  std::string_view line;
  size_t version = 0;
  // The text is known to start with the magic, which has no line break, so the first line is at
  // least that long and substr stays in range.
  if (!Line(text, &at, &line) || !Number(line.substr(magic.size()), &version))
    return fail("this is not a Mindweave progress file");
  // The version is judged before the checksum and the layout, so a file in a newer format gets
  // this reason and isn't called damaged.
  if (version > static_cast<size_t>(kVersion)) return fail("the file was saved by a newer version of Mindweave");
  if (version != static_cast<size_t>(kVersion)) return fail("this is not a Mindweave progress file");
  // The checksum line closes the file; it covers every byte before it.
  const std::string_view tag = "crc32 ";
  // The search starts before the closing line break and so finds the one in front of the last
  // line. For "ab", a line break and "crc32 00000000" with its line break, 18 bytes in all, last
  // is 2 and the sum is the 8 characters from position 9.
  size_t last = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
  if (text.empty() || text.back() != '\n' || last == std::string_view::npos ||
      text.substr(last + 1, tag.size()) != tag)
    return fail("the file is cut short");
  std::string_view sum = text.substr(last + 1 + tag.size(), text.size() - last - 2 - tag.size());
  if (sum != Hex8(Crc32(text.substr(0, last + 1)))) return fail("the file is damaged (its checksum does not match)");
  const std::string_view body = text.substr(0, last + 1);
  size_t count = 0;
  if (!Line(body, &at, &line) || line.substr(0, 6) != "files " || !Number(line.substr(6), &count))
    return fail("the file is damaged");
  Files files;
  // The count comes from the file, but a count that is too high only fails at the first missing
  // header line.
  for (size_t i = 0; i < count; ++i) {
    size_t size = 0;
    if (!Line(body, &at, &line) || line.substr(0, 5) != "file ") return fail("the file is damaged");
    std::string_view rest = line.substr(5);
    size_t space = rest.find(' ');
    // Only the first space separates, so a path may contain spaces itself.
    if (space == std::string_view::npos || !Number(rest.substr(0, space), &size)) return fail("the file is damaged");
    std::string path(rest.substr(space + 1));
    if (!SafePath(path)) return fail("the file names a place outside the game's data (" + path + ")");
    // Written with subtractions so that a huge size can't wrap around. With 10 bytes left a size
    // of 9 passes if the last byte is a line break; a size of 10 fails, as it leaves no room for
    // one.
    if (size > body.size() - at || body.size() - at - size < 1 || body[at + size] != '\n') return fail("the file is damaged");
    // emplace refuses a path that is already there, so a file naming the same path twice is
    // rejected.
    if (!files.emplace(path, std::string(body.substr(at, size))).second) return fail("the file is damaged");
    at += size + 1;
  }
  if (at != body.size()) return fail("the file is damaged");
  return files;
}

ProgressTransfer::Summary ProgressTransfer::Summarize(const Files& files) {
  Summary s;
  if (auto items = files.find("items.txt"); items != files.end()) s.gems = ItemManager::ParseItemsText(items->second)[0];
  // A level's progress file starts "progress#...": 1 is the whole level.
  const std::string_view folder = "progress/", suffix = "_progress.txt";
  for (const auto& [path, content] : files) {
    // The length test comes before the subtraction in the suffix comparison, which would wrap
    // around for a shorter path.
    if (path.rfind(folder, 0) != 0 || path.size() < suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    float progress = 0;
    // The part before the first '#' or line break is the level's progress: "1#..." counts as
    // finished, "0.5#..." doesn't, and neither does a text that is no number.
    std::string_view head = std::string_view(content).substr(0, content.find_first_of("#\n"));
    if (ParseFloat(head, &progress) && progress >= 1) ++s.levelsFinished;
  }
  return s;
}

std::string ProgressTransfer::Describe(const Summary& s) {
  auto n = [](int v, const char* one, const char* many) { return std::to_string(v) + " " + (v == 1 ? one : many); };
  return n(s.levelsFinished, "level finished", "levels finished") + " and " + n(s.gems, "gem", "gems");
}

// Writes everything first and removes the leftovers only when each write has gone through, so a
// refused write returns before any old file is deleted.
bool ProgressTransfer::Replace(Storage& storage, const Files& files, std::string* why) {
  if (!storage.DirExists("progress")) storage.MakeDir("progress");
  for (const auto& [path, content] : files)
    if (!storage.Write(path, content)) {
      if (why) *why = storage.lastError().empty() ? "the storage refused it" : storage.lastError();
      return false;
    }
  // Collect returns a copy of the listing, so removing files doesn't disturb the loop. It also
  // skips the names SafePath refuses, so the store's own files are left alone.
  for (const auto& [path, content] : Collect(storage))
    if (!files.count(path)) storage.Remove(path);
  return true;
}

void ProgressTransfer::SetPort(std::unique_ptr<Port> port) { port_ = std::move(port); }
ProgressTransfer::Port* ProgressTransfer::port() { return port_.get(); }

std::string ProgressTransfer::FileName() {
  DateTime t = WallClock::Get().LocalNow();
  char buf[64];
  std::snprintf(buf, sizeof buf, "mindweave-progress-%04d%02d%02d-%02d%02d%02d.txt", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

void ProgressTransfer::SaveToFile() {
  SoundManager::PlayOneShot("button_click", 1);
  MessageManager* mm = MessageManager::mm;
  Files files = Collect(Storage::Get());
  std::string where, why;
  // Without a port why stays empty, and the message then says that there is nowhere to keep the
  // file.
  if (!port_ || !port_->Save(FileName(), Pack(files), &where, &why)) {
    Log::Error("Progress transfer: not saved: " + why);
    if (mm) mm->ShowText("Progress not saved", "The progress file could not be saved: " + (why.empty() ? std::string("there is nowhere to keep it") : why) + ".", "OK");
    return;
  }
  Log::Info("Progress transfer: saved to " + where);
  if (mm) mm->ShowText("Progress saved", "Your progress (" + Describe(Summarize(files)) + ") is saved to " + where + ".", "OK");
}

void ProgressTransfer::LoadFromFile() {
  SoundManager::PlayOneShot("button_click", 1);
  if (!port_) return;
  // The answer may come after a scene change, so the callback looks up MessageManager::mm when it
  // runs and captures no pointer. An empty reason means no file was chosen, and nothing is shown.
  port_->Load([](std::optional<std::string> text, std::string why) {
    if (text) {
      Offer(*text);
    } else if (!why.empty()) {
      Log::Error("Progress transfer: no file read: " + why);
      if (MessageManager::mm) MessageManager::mm->ShowText("Progress not loaded", "The file could not be read: " + why + ".", "OK");
    }
  });
}

void ProgressTransfer::Offer(std::string_view text) {
  MessageManager* mm = MessageManager::mm;
  std::string why;
  auto files = Unpack(text, &why);
  if (!files) {
    Log::Error("Progress transfer: refused a file: " + why);
    if (mm) mm->ShowText("Progress not loaded", "This file can't be loaded: " + why + ". Your progress is unchanged.", "OK");
    return;
  }
  // Both summaries are taken before the files are moved into the closure below, which has to own
  // them because the dialog is answered after this function has returned.
  Summary now = Summarize(Collect(Storage::Get())), incoming = Summarize(*files);
  auto replace = [files = std::move(*files)] {
    std::string reason;
    if (!Replace(Storage::Get(), files, &reason)) {
      Log::Error("Progress transfer: not loaded: " + reason);
      if (MessageManager::mm) MessageManager::mm->ShowText("Progress not loaded", "The progress could not be stored: " + reason + ".", "OK");
      return;
    }
    Log::Info("Progress transfer: loaded " + std::to_string(files.size()) + " files; starting again");
    // Only a flag is set, because this still runs inside the dialog's button handler.
    restart_ = true;
  };
  if (!mm) return;
  mm->ShowDoubleAction("Load progress?",
                       "The file holds " + Describe(incoming) + ". It replaces your progress here (" + Describe(now) + ").",
                       "Replace", "Cancel", replace, [] {}, true, true);
}

// Reading clears the flag, so one load leads to one restart.
bool ProgressTransfer::TakeRestart() {
  bool r = restart_;
  restart_ = false;
  return r;
}

}  // namespace mw
