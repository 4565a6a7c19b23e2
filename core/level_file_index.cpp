/*
 * Turns a loaded level set into a line-based text index and reads such a text back. Write puts out
 * the header, one tab-separated line per level that qualifies, and a closing count; Read takes the
 * same layout apart and gives up at the first thing that does not match. EntryLine and ParseEntry
 * are the two halves of the entry format and must agree field by field, as must Escape and
 * Unescape. The stamps come from Hash64, so a change to its mixing makes stored stamps stop
 * matching.
 */
#include "core/level_file_index.h"

#include <charconv>
#include <cstring>
#include <set>

#include "core/level_check.h"
#include "core/level_file.h"

namespace mw {

namespace {

// The first line; a new layout of the lines gets a new number, and an old index is then damaged.
constexpr std::string_view kHeader = "mindweave level index 1";
// EntryLine asserts this count at compile time, but ParseEntry picks fields by fixed position, so
// a field added in the middle means renumbering there by hand.
constexpr size_t kFields = 24;  // "level" and the 23 values of an entry line

// A 64-bit hash eight bytes at a time (MurmurHash64A's mixing): the start hashes every level
// file, so it must cost little more than reading them.
uint64_t Hash64(std::string_view text) {
  constexpr uint64_t m = 0xc6a4a7935bd1e995ULL;
  constexpr int r = 47;
  // The length goes into the start value because the tail alone cannot tell "a" from "a" plus a
  // zero byte: both give the tail value 0x61.
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ (static_cast<uint64_t>(text.size()) * m);
  const char* p = text.data();
  const size_t blocks = text.size() / 8;
  for (size_t i = 0; i < blocks; ++i, p += 8) {
    uint64_t k = 0;
    std::memcpy(&k, p, 8);
    k *= m;
    k ^= k >> r;
    k *= m;
    h ^= k;
    h *= m;
  }
  // The tail byte by byte, so the result is the same whatever the machine's byte order.
  const size_t tail = text.size() & 7;
  if (tail) {
    uint64_t k = 0;
    for (size_t i = 0; i < tail; ++i) k |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h ^= k;
    h *= m;
  }
  h ^= h >> r;
  h *= m;
  h ^= h >> r;
  return h;
}

// Fields are separated by tabs and lines by newlines, so those (and the escape) are escaped.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Gives false for a lone backslash at the end or an unknown letter after one; `out` then holds the
// part decoded so far.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// The whole text has to be the number: "12x" fails because parsing stops before the end, and a
// value too large for T fails through `ec`.
template <class T>
bool Number(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
  return ec == std::errc() && ptr == end;
}

bool Flag(std::string_view text, bool& out) {
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

// Sixteen digits hold any 64-bit value; there is no 0x in front, which Number with base 16 would
// not accept.
std::string Hex(uint64_t v) {
  char buffer[17];
  auto [ptr, ec] = std::to_chars(buffer, buffer + 16, v, 16);
  return std::string(buffer, ptr);
}

// Keeps empty pieces, so n separators give n + 1 pieces and an empty text gives one. The pieces
// are views into the text behind `line` and must not outlive it.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == separator) {
      out.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Free text is escaped, while the enum names and the reward data go in as they are, so those must
// never contain a tab or a newline.
std::string EntryLine(const std::string& file, LevelFileStamp stamp, const LevelData& l) {
  const std::string fields[] = {"level",
                                Escape(file),
                                std::to_string(stamp.size),
                                Hex(stamp.hash),
                                Escape(l.name),
                                Escape(l.alternativeScene),
                                LevelHardnessName(l.hardness),
                                UnlockTypeName(l.unlockType),
                                LevelTypeName(l.levelType),
                                l.IsUnlocked() ? "1" : "0",
                                std::to_string(l.unlockPrice),
                                std::to_string(l.unlockTime),
                                std::to_string(l.keyWordValue),
                                std::to_string(l.compKeys),
                                l.bonusRewards.ToData(),
                                l.customExtraLetterSettings ? "1" : "0",
                                std::to_string(l.minKeyboardSize),
                                std::to_string(l.minExtraLetters),
                                std::to_string(l.format),
                                Escape(l.rawDataPath),
                                Escape(l.summary),
                                std::to_string(l.keyWordCount),
                                std::to_string(l.normalCount),
                                std::to_string(l.letterCount)};
  static_assert(std::size(fields) == kFields);
  std::string line;
  // `line` is empty only before "level", so every later field gets its tab even when it is empty
  // itself.
  for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
  return line + "\n";
}

std::optional<LevelIndex::Entry> ParseEntry(std::string_view line) {
  const std::vector<std::string_view> f = Split(line, '\t');
  if (f.size() != kFields || f[0] != "level") return std::nullopt;
  LevelIndex::Entry entry;
  auto level = std::make_shared<LevelData>();
  LevelData& l = *level;
  bool unlocked = false;
  std::optional<LevelHardness> hardness = ParseLevelHardness(f[6]);
  std::optional<UnlockType> unlockType = ParseUnlockType(f[7]);
  std::optional<LevelType> levelType = ParseLevelType(f[8]);
  std::optional<Items> rewards = Items::Parse(f[14]);
  // The chain stops at the first bad field. Numbers are read straight into the members, so one
  // outside a member's range also rejects the line.
  const bool ok = Unescape(f[1], entry.file) && !entry.file.empty() && Number(f[2], entry.stamp.size) &&
                  Number(f[3], entry.stamp.hash, 16) && Unescape(f[4], l.name) && Unescape(f[5], l.alternativeScene) &&
                  hardness && unlockType && levelType && Flag(f[9], unlocked) && Number(f[10], l.unlockPrice) &&
                  Number(f[11], l.unlockTime) && Number(f[12], l.keyWordValue) && Number(f[13], l.compKeys) &&
                  rewards && Flag(f[15], l.customExtraLetterSettings) && Number(f[16], l.minKeyboardSize) &&
                  Number(f[17], l.minExtraLetters) && Number(f[18], l.format) && Unescape(f[19], l.rawDataPath) &&
                  Unescape(f[20], l.summary) && Number(f[21], l.keyWordCount) && Number(f[22], l.normalCount) &&
                  Number(f[23], l.letterCount);
  if (!ok) return std::nullopt;
  // The optionals are dereferenced only from here on, after `ok` has shown that all four hold a
  // value.
  l.hardness = *hardness;
  l.unlockType = *unlockType;
  l.levelType = *levelType;
  l.SetUnlocked(unlocked);
  l.bonusRewards = *rewards;
  entry.level = std::move(level);
  return entry;
}

}  // namespace

LevelFileStamp LevelFileStamp::Of(std::string_view text) { return {text.size(), Hash64(text)}; }

std::string LevelIndex::Write(const LevelSetResult& set) {
  std::string out = std::string(kHeader) + "\n";
  size_t count = 0;
  for (size_t i = 0; i < set.holder.levels.size() && i < set.levelFiles.size(); ++i) {
    const std::shared_ptr<LevelData>& level = set.holder.levels[i];
    // The lists are matched by position; a level whose stamp or clean flag is missing is left out,
    // not written with a made-up one.
    if (!level || i >= set.levelStamps.size() || i >= set.levelClean.size() || !set.levelClean[i]) continue;
    // A level taken from an index was finishable when it went in (and checking it again would
    // parse its words).
    const bool indexed = i < set.fromIndex.size() && set.fromIndex[i];
    if (!indexed && !UnfinishableProblems(*level, set.levelFiles[i]).empty()) continue;
    std::string file = set.levelFiles[i];
    const std::string prefix = set.folder + "/";
    // With folder "levels/free", "levels/free/a.json" becomes "a.json"; the slash in the prefix
    // keeps "levels/free2/a.json" whole.
    if (file.compare(0, prefix.size(), prefix) == 0) file.erase(0, prefix.size());
    out += EntryLine(file, set.levelStamps[i], *level);
    ++count;
  }
  // The count closes the index, so a cut-off file reads as damaged rather than as fewer levels.
  return out + "end\t" + std::to_string(count) + "\n";
}

std::optional<std::vector<LevelIndex::Entry>> LevelIndex::Read(std::string_view text, std::string* error) {
  std::vector<Entry> entries;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  std::vector<std::string_view> lines = Split(text, '\n');
  if (lines.empty() || lines[0] != kHeader) return fail("not a level index of this version");
  // The text ends with a newline, so the last piece is empty.
  if (lines.size() < 3 || !lines.back().empty()) return fail("cut off");
  // An index without entries still has three pieces (header, end line, empty piece), so this
  // cannot land on the header.
  const std::string_view last = lines[lines.size() - 2];
  size_t count = 0;
  if (last.substr(0, 4) != "end\t" || !Number(last.substr(4), count)) return fail("cut off");
  std::set<std::string> files;
  // Piece i is line i + 1 of the text; with two entries there are five pieces and the loop takes 1
  // and 2.
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    std::optional<Entry> entry = ParseEntry(lines[i]);
    if (!entry) return fail("line " + std::to_string(i + 1) + " is damaged");
    if (!files.insert(entry->file).second) return fail("line " + std::to_string(i + 1) + " repeats " + entry->file);
    entries.push_back(std::move(*entry));
  }
  // Catches lines lost from the middle, which leave the header and the end line intact.
  if (entries.size() != count) return fail("holds " + std::to_string(entries.size()) + " of " +
                                           std::to_string(count) + " entries");
  return entries;
}

}  // namespace mw
