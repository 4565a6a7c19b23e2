/*
 * Turns the paths given on the command line into one ToolInput. A level file is parsed by itself,
 * a set folder is loaded through its set.json, and any other folder is searched one level down for
 * sets. Problems do not stop the collecting: they are added as text lines, index problems apart
 * from the rest, and the caller decides what they mean. Each set takes one slot in setFolders and
 * indexTexts, and its levels carry that slot's number.
 */
#include "inputs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "core/level_file.h"

namespace fs = std::filesystem;

namespace mw::levels {

namespace {

// Lets callers append "/" and a name without doubling the slash: "levels//" becomes "levels". The
// size test keeps the root "/" whole.
std::string Clean(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The error_code form does not throw on a failed lookup, so a path that cannot be examined simply
// counts as no folder. IsFile works the same way.
bool IsDir(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool IsFile(const std::string& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Lists one folder without descending. A folder that cannot be opened gives an empty list, and an
// error midway ends the list early.
std::vector<std::string> Entries(const std::string& dir, bool dirs) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (dirs ? it->is_directory(e2) : it->is_regular_file(e2)) out.push_back(it->path().filename().string());
  }
  // Directory order is unspecified, so sorting keeps the order of sets and messages the same from
  // run to run.
  std::sort(out.begin(), out.end());
  return out;
}

// The length test makes a bare ".json" no level file, and the match is case-sensitive.
bool IsJson(const std::string& name) { return name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0; }

// An empty file gives an empty string; only a file that cannot be opened or read gives nothing.
// Binary mode keeps the bytes as stored, which the exact comparison with the index text relies on.
std::optional<std::string> ReadDiskFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  // fread returns 0 both at the end and on an error, so the stream must be asked which it was
  // before it is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

void AddSet(const std::string& dir, ToolInput& input) {
  LevelSetResult set = LevelFile::LoadSet(ReadDiskFile, dir);
  // The slot is taken even when no set.json is found, and an empty index text is pushed below, so
  // setFolders and indexTexts stay parallel.
  const int index = input.sets++;
  input.setFolders.push_back(dir);
  input.errors.insert(input.errors.end(), set.errors.begin(), set.errors.end());
  for (size_t i = 0; i < set.holder.levels.size(); ++i)
    input.levels.push_back({set.levelFiles[i], set.holder.levels[i], index});
  input.indexTexts.push_back(set.found ? LevelIndex::Write(set) : std::string());
  if (!set.found) return;
  // The game reads the list from the index: one that no longer says what the files say would
  // make it parse every changed file at each start.
  const std::string indexFile = dir + "/" + LevelIndex::kFileName;
  const std::string fix = "; run mindweave-levels index " + dir;
  // An index equal to the expected text needs no parsing. Only a differing one is read, to tell a
  // damaged file from a readable but outdated one.
  if (std::optional<std::string> current = ReadDiskFile(indexFile); !current) {
    input.indexProblems.push_back(indexFile + ": missing" + fix);
  } else if (*current != input.indexTexts.back()) {
    std::string why;
    if (!LevelIndex::Read(*current, &why))
      input.indexProblems.push_back(indexFile + ": damaged (" + why + ")" + fix);
    else
      input.indexProblems.push_back(indexFile + ": stale, the set or its level files changed since it was written" +
                                    fix);
  }
  // A level file the set does not list would never ship: most likely a forgotten entry.
  std::set<std::string> listed(set.listedFiles.begin(), set.listedFiles.end());
  for (const std::string& name : Entries(dir, false)) {
    if (!IsJson(name) || name == "set.json") continue;
    const std::string path = dir + "/" + name;
    // The lookup compares whole path strings, so the loader's listedFiles must be built as folder,
    // "/", name, just like path here.
    if (!listed.count(path)) input.errors.push_back(path + ": not listed in " + dir + "/set.json");
  }
}

void AddLevelFile(const std::string& path, ToolInput& input) {
  std::string text;
  if (!ReadText(path, &text)) {
    input.errors.push_back(path + ": cannot be read");
    return;
  }
  LevelFileResult r = LevelFile::Parse(text, path);
  input.errors.insert(input.errors.end(), r.errors.begin(), r.errors.end());
  // Errors and a level can come together, so the level is kept whenever there is one. Its set
  // stays -1.
  if (r.level) input.levels.push_back({path, r.level});
}

}  // namespace

bool ReadText(const std::string& path, std::string* out) {
  std::optional<std::string> text = ReadDiskFile(path);
  if (!text) return false;
  *out = std::move(*text);
  return true;
}

// Writes everything to "path.tmp" and renames it over the target only once that succeeded, so a
// failed write leaves the old file as it was. Each failure after opening removes the temporary
// file.
bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    *error = "cannot write " + tmp;
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed write.
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (!written || !closed) {
    fs::remove(tmp, ec);
    *error = "cannot write " + tmp;
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    *error = "cannot replace " + path;
    return false;
  }
  return true;
}

// The first setFolders.size() groups match the set folders by index, empty sets included; files
// named on their own follow after them. The pointers lead into input.levels, so the input must
// outlive the result and its levels must not be added to meanwhile.
std::vector<std::vector<const ToolLevel*>> LevelsBySet(const ToolInput& input) {
  std::vector<std::vector<const ToolLevel*>> out(input.setFolders.size());
  for (const ToolLevel& l : input.levels) {
    if (l.set >= 0 && static_cast<size_t>(l.set) < out.size())
      out[l.set].push_back(&l);
    else
      out.push_back({&l});
  }
  return out;
}

// Paths are handled in the order given and not compared with each other, so one named twice is
// loaded twice.
ToolInput CollectLevels(const std::vector<std::string>& paths) {
  ToolInput input;
  for (const std::string& raw : paths) {
    const std::string path = Clean(raw);
    if (IsFile(path)) {
      if (fs::path(path).filename() == "set.json")
        AddSet(Clean(fs::path(path).parent_path().string()), input);
      else
        AddLevelFile(path, input);
      continue;
    }
    if (!IsDir(path)) {
      input.errors.push_back(path + ": no such file or folder");
      continue;
    }
    // A set.json makes the folder itself the set, and its subfolders are then not searched.
    if (IsFile(path + "/set.json")) {
      AddSet(path, input);
      continue;
    }
    // A folder of set folders.
    int found = 0;
    for (const std::string& sub : Entries(path, true)) {
      const std::string dir = path + "/" + sub;
      bool hasJson = false;
      for (const std::string& name : Entries(dir, false)) hasJson = hasJson || IsJson(name);
      // Subfolders without any level-like file are passed over silently.
      if (!hasJson) continue;
      AddSet(dir, input);  // without set.json this reports it
      ++found;
    }
    // Level files lying directly in such a folder are reported but not loaded.
    bool looseLevels = false;
    for (const std::string& name : Entries(path, false)) looseLevels = looseLevels || IsJson(name);
    if (looseLevels) input.errors.push_back(path + "/set.json: missing, so its level files belong to no set");
    if (!found && !looseLevels) input.errors.push_back(path + ": holds no level files");
  }
  return input;
}

}  // namespace mw::levels
