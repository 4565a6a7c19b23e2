// mindweave-levels: the level authors' tool.
//   check [PATH...]   validate level files (default: the assets' levels folder)
//   dump [--keyboards] [PATH...]  one JSON object per level per line (with each word's first keyboard)
//   report [--svg FILE] [PATH...]  a table per set: the difficulty curve, prices, repeats
//   suggest FILE      other answers each phantom word could accept (from WordNet)
//   layout FILE       lay out the word graph and write the positions back into FILE
//   draw FILE --out PNG [--size WxH] [--state solved|start]  the board as a picture
//   quiz              one JSON object per shipped quiz puzzle per line; the pool's reach on stderr
//   index [PATH...]   write each set's index.txt (what the game's level list reads at start)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/level_check.h"
#include "core/level_file.h"
#include "core/level_file_index.h"
#include "core/level_layout.h"
#include "advice.h"
#include "draw.h"
#include "dump.h"
#include "inputs.h"
#include "quiz.h"
#include "report.h"
#include "wordnet.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw::levels {
namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: mindweave-levels check [PATH...]\n"
               "       mindweave-levels dump [--keyboards] [PATH...]\n"
               "       mindweave-levels report [--svg FILE] [PATH...]\n"
               "       mindweave-levels suggest FILE\n"
               "       mindweave-levels layout FILE\n"
               "       mindweave-levels draw FILE --out PNG [--size WxH] [--state solved|start]\n"
               "       mindweave-levels quiz\n"
               "       mindweave-levels index [PATH...]\n"
               "PATH is a level file, a set folder with set.json, or a folder of set folders\n"
               "(default: %s/levels).\n",
               Assets::Root().c_str());
  return 2;
}

// Skips the program name and the command. It needs argc of at least 2, which main tests before
// calling.
std::vector<std::string> PathsOrDefault(int argc, char** argv) {
  std::vector<std::string> paths(argv + 2, argv + argc);
  if (paths.empty()) paths.push_back(Assets::Root() + "/levels");
  return paths;
}

void Print(const std::string& line) { std::fprintf(stdout, "%s\n", line.c_str()); }

int Check(const std::vector<std::string>& paths) {
  ToolInput input = CollectLevels(paths);
  std::vector<std::string> problems = input.errors;
  problems.insert(problems.end(), input.indexProblems.begin(), input.indexProblems.end());
  std::map<std::string, std::string> names;  // normalized name -> file
  size_t words = 0;
  for (const ToolLevel& l : input.levels) {
    words += l.level->levelData.size();
    std::vector<std::string> found = CheckLevel(*l.level, l.file);
    problems.insert(problems.end(), found.begin(), found.end());
    auto [it, added] = names.emplace(l.level->normalizedName(), l.file);
    if (!added)
      problems.push_back(l.file + ": level name \"" + l.level->name + "\" is taken by " + it->second +
                         " (both are " + it->first + ")");
  }
  std::vector<LevelSetList> sets;
  for (const auto& group : LevelsBySet(input)) {
    LevelSetList list;
    for (const ToolLevel* l : group) list.push_back({l->level.get(), l->file});
    sets.push_back(std::move(list));
  }
  std::vector<std::string> across = CheckLevelSets(sets);
  problems.insert(problems.end(), across.begin(), across.end());
  std::vector<std::string> curve = CurveProblems(sets);
  problems.insert(problems.end(), curve.begin(), curve.end());
  // Advice that does not fail the check: clueless words with no way in, twins, keys.
  std::vector<std::string> warnings;
  WordNet wordnet;
  std::string wordnetError;
  const bool haveWordNet = wordnet.Load(WordNet::DefaultFolder(), &wordnetError);
  for (const ToolLevel& l : input.levels) {
    std::vector<std::string> w = AcceptedKeyWarnings(*l.level, l.file);
    warnings.insert(warnings.end(), w.begin(), w.end());
    w = LevelWarnings(*l.level, l.file);
    warnings.insert(warnings.end(), w.begin(), w.end());
    if (haveWordNet) {
      w = PathWarnings(*l.level, l.file, wordnet);
      warnings.insert(warnings.end(), w.begin(), w.end());
    }
  }
  if (!haveWordNet) warnings.push_back("mindweave-levels: warning: " + wordnetError + "; clueless paths not checked");
  // The shipped quiz puzzles go with the levels: their answers must not give a start word away.
  QuizCheck quiz = CheckShippedQuiz(input.levels);
  problems.insert(problems.end(), quiz.problems.begin(), quiz.problems.end());
  // One file's problems together, files in name order, each file's in the order found.
  auto fileOf = [](const std::string& p) { return p.substr(0, p.find(": ")); };
  std::stable_sort(problems.begin(), problems.end(),
                   [&](const std::string& a, const std::string& b) { return fileOf(a) < fileOf(b); });
  std::stable_sort(warnings.begin(), warnings.end(),
                   [&](const std::string& a, const std::string& b) { return fileOf(a) < fileOf(b); });
  for (const std::string& w : warnings) Print(w);
  for (const std::string& p : problems) Print(p);
  if (!problems.empty()) {
    std::fprintf(stderr, "%s\n", QuizSummary(quiz).c_str());
    std::fprintf(stderr, "mindweave-levels: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
  }
  Print(QuizSummary(quiz));
  Print("mindweave-levels: " + std::to_string(input.levels.size()) + " levels in " + std::to_string(input.sets) +
        " sets, " + std::to_string(words) + " words, " + std::to_string(quiz.puzzles) +
        " quiz puzzles: no problems" +
        (warnings.empty() ? std::string() : ", " + std::to_string(warnings.size()) + " warning" + (warnings.size() == 1 ? "" : "s")));
  return 0;
}

// Writes the index of every set found; a level with problems is left out of it (the game then
// parses that file at each start and reports its problems there).
int Index(const std::vector<std::string>& paths) {
  ToolInput input = CollectLevels(paths);
  for (const std::string& e : input.errors) std::fprintf(stderr, "%s\n", e.c_str());
  // Load errors do not stop the writing; the indexes that can be built are still written, and the
  // command then returns 1.
  bool failed = !input.errors.empty();
  // LevelsBySet puts the set groups first and in folder order, so sets[i], setFolders[i] and
  // indexTexts[i] speak of the same set.
  const auto sets = LevelsBySet(input);
  for (size_t i = 0; i < input.setFolders.size() && i < input.indexTexts.size(); ++i) {
    if (input.indexTexts[i].empty()) continue;  // no set.json
    const std::string file = input.setFolders[i] + "/" + LevelIndex::kFileName;
    std::string error;
    if (!WriteTextAtomic(file, input.indexTexts[i], &error)) {
      std::fprintf(stderr, "mindweave-levels: %s\n", error.c_str());
      failed = true;
      // One index that cannot be written does not keep the remaining sets from getting theirs.
      continue;
    }
    std::string why;
    // Reads the text just written back to count its entries; text that does not parse counts as 0.
    // With 10 loaded levels and 9 entries the line says "9 of 10 levels indexed" and points to
    // check.
    const size_t entries = LevelIndex::Read(input.indexTexts[i], &why).value_or(std::vector<LevelIndex::Entry>{}).size();
    const size_t levels = i < sets.size() ? sets[i].size() : 0;
    Print(file + ": " + std::to_string(entries) + " of " + std::to_string(levels) + " levels indexed" +
          (entries < levels ? " (the others have problems: see mindweave-levels check)" : ""));
  }
  // Level files named on their own load without a set folder, so a call with only such files ends
  // here and fails.
  if (input.setFolders.empty()) {
    std::fprintf(stderr, "mindweave-levels: no set folder (with set.json) found to index\n");
    failed = true;
  }
  return failed ? 1 : 0;
}

int Dump(std::vector<std::string> paths) {
  DumpOptions options;
  // The flag may stand anywhere among the paths. It has to be removed before collecting, or it
  // would be looked up as a path.
  const auto flag = std::find(paths.begin(), paths.end(), "--keyboards");
  if (flag != paths.end()) {
    options.keyboards = true;
    paths.erase(flag);
  }
  // The default is filled in only after the flag is gone, so "dump --keyboards" alone still covers
  // the default folder.
  if (paths.empty()) paths.push_back(Assets::Root() + "/levels");
  ToolInput input = CollectLevels(paths);
  // Levels that loaded are printed even when others failed. Errors go to stderr, so stdout stays
  // one JSON object per line.
  for (const ToolLevel& l : input.levels) Print(DumpLevel(*l.level, options).dump());
  for (const std::string& e : input.errors) std::fprintf(stderr, "%s\n", e.c_str());
  return input.errors.empty() ? 0 : 1;
}

int Report(std::vector<std::string> args) {
  std::string svgFile;
  const auto flag = std::find(args.begin(), args.end(), "--svg");
  if (flag != args.end()) {
    // Tested before the value is read: with "--svg" as the last argument, flag + 1 is the end and
    // must not be dereferenced.
    if (flag + 1 == args.end()) return Usage();
    svgFile = *(flag + 1);
    // Removes the flag together with its value. The file name was copied first, as erasing shifts
    // the later arguments into their place.
    args.erase(flag, flag + 2);
  }
  if (args.empty()) args.push_back(Assets::Root() + "/levels");
  ToolInput input = CollectLevels(args);
  const std::vector<ReportSet> report = BuildReport(input);
  std::fputs(ReportText(report).c_str(), stdout);
  for (const std::string& e : input.errors) std::fprintf(stderr, "%s\n", e.c_str());
  // The text report is already out by now, so a drawing that cannot be written costs only the
  // drawing and the result code.
  if (!svgFile.empty()) {
    std::string error;
    if (!WriteTextAtomic(svgFile, ReportSvg(report), &error)) {
      std::fprintf(stderr, "mindweave-levels: %s\n", error.c_str());
      return 1;
    }
    Print("curve drawn to " + svgFile);
  }
  return input.errors.empty() ? 0 : 1;
}

// For each phantom word: what it accepts now and WordNet's candidates that fit its keys, for
// the author to add to "accepted" or leave out.
int Suggest(const std::string& file) {
  WordNet wordnet;
  std::string error;
  if (!wordnet.Load(WordNet::DefaultFolder(), &error)) {
    std::fprintf(stderr, "mindweave-levels: %s\n", error.c_str());
    return 1;
  }
  ToolInput input = CollectLevels({file});
  for (const std::string& e : input.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (input.levels.empty()) return 1;
  for (const ToolLevel& l : input.levels)
    for (const std::string& line : SuggestLines(*l.level, l.file, wordnet)) Print(line);
  return input.errors.empty() ? 0 : 1;
}

// Parses the file, computes new positions, puts them into the original text and writes that back.
// Every failure returns before the file is replaced, so the author's file is then left as it was.
int Layout(const std::string& file) {
  std::string text;
  if (!ReadText(file, &text)) {
    Print(file + ": cannot be read");
    return 1;
  }
  LevelFileResult parsed = LevelFile::Parse(text, file);
  // Any error stops the work here, even when a level was loaded; Draw is more lenient and goes on
  // with what it has.
  if (!parsed.level || !parsed.errors.empty()) {
    for (const std::string& e : parsed.errors) Print(e);
    Print(file + ": not laid out; fix the problems above first");
    return 1;
  }
  IdMap<Vec2> positions = LayoutLevel(*parsed.level);
  std::string error;
  std::optional<std::string> rewritten = ReplacePositions(
      text,
      [&](int32_t id) -> std::optional<Vec2> {
        // find gives a null pointer for an id that got no position, which is passed on as an empty
        // optional.
        const Vec2* p = positions.find(id);
        return p ? std::optional<Vec2>(*p) : std::nullopt;
      },
      &error);
  if (!rewritten) {
    Print(file + ": " + error);
    return 1;
  }
  int moved = 0;
  // Compares with the level as parsed before the rewrite. The lookup is dereferenced unchecked, so
  // LayoutLevel must return only ids that the level holds.
  for (const auto& [id, p] : positions)
    if (!(parsed.level->levelData.find(id)->position == p)) ++moved;
  // An unchanged text is not written again, so a second run leaves the file alone, and the note
  // about the index below is skipped too.
  if (*rewritten != text && !WriteTextAtomic(file, *rewritten, &error)) {
    Print(file + ": " + error);
    return 1;
  }
  if (*rewritten != text) {
    // "sets/a/one.json" gives "sets/a"; a bare "one.json" gives ".", so the index is looked for in
    // the current folder.
    const std::string folder = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/'));
    std::string unused;
    // Only whether the index can be read matters, not its content: a folder without one gets no
    // note.
    if (ReadText(folder + "/" + LevelIndex::kFileName, &unused))
      Print(folder + "/" + LevelIndex::kFileName + ": now stale; run mindweave-levels index " + folder);
  }
  // What the new board still breaks (it should be nothing about boxes).
  LevelFileResult after = LevelFile::Parse(*rewritten, file);
  std::vector<std::string> problems = after.level ? CheckLevel(*after.level, file) : after.errors;
  // These lines are for information; the new positions are in place by now, and the result stays
  // 0.
  for (const std::string& p : problems) Print(p);
  Print(file + ": " + std::to_string(positions.size()) + " words laid out, " + std::to_string(moved) + " moved");
  return 0;
}

// Wrong arguments print their reason and then the usage, with result 2; a file that cannot be
// read, loaded or drawn gives 1.
int Draw(const std::vector<std::string>& args) {
  std::string file, error;
  DrawOptions options;
  if (!ParseDrawArgs(args, &file, &options, &error)) {
    std::fprintf(stderr, "mindweave-levels: %s\n", error.c_str());
    return Usage();
  }
  std::string text;
  if (!ReadText(file, &text)) {
    Print(file + ": cannot be read");
    return 1;
  }
  LevelFileResult parsed = LevelFile::Parse(text, file);
  // Printed before the level is tested, because errors can accompany a level that loaded well
  // enough to draw.
  for (const std::string& e : parsed.errors) Print(e);
  if (!parsed.level) {
    Print(file + ": not drawn; fix the problems above first");
    return 1;
  }
  DrawnBoard drawn;
  if (!DrawBoard(*parsed.level, options, &drawn, &error)) {
    Print(file + ": " + error);
    return 1;
  }
  // Adds the plural "s" for every number but 1: "1 word", "0 lines".
  auto count = [](size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
  Print(file + ": " + count(drawn.boxes.size(), "word") + " and " + count(drawn.lines, "line") + " drawn to " +
        options.out + " (" + std::to_string(options.width) + "x" + std::to_string(options.height) + ")");
  // What loaded is drawn, but a file with problems still fails.
  return parsed.errors.empty() ? 0 : 1;
}

}  // namespace
}  // namespace mw::levels

int main(int argc, char** argv) {
  mw::Log::SetMuted(true);
  if (argc < 2) return mw::levels::Usage();
  const std::string command = argv[1];
  if (command == "check") return mw::levels::Check(mw::levels::PathsOrDefault(argc, argv));
  if (command == "dump") return mw::levels::Dump(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "report") return mw::levels::Report(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "draw") return mw::levels::Draw(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "quiz" && argc == 2) return mw::levels::PrintQuiz();
  if (command == "index") return mw::levels::Index(mw::levels::PathsOrDefault(argc, argv));
  if (command == "suggest" && argc == 3) return mw::levels::Suggest(argv[2]);
  if (command == "layout" && argc == 3) return mw::levels::Layout(argv[2]);
  return mw::levels::Usage();
}
