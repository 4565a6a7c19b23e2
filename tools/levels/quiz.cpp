/*
 * Loads the two quiz puzzle lists from the assets, then either prints them as JSON lines or checks
 * them. Both paths start from the same loader, which turns the two sources into one puzzle type
 * and gathers read problems in a vector the caller owns. The check runs the general puzzle rules,
 * compares answers with the start words of the given levels, and reports the loader's problems
 * ahead of its own.
 */
#include "quiz.h"

#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "core/word.h"
#include "framework/utf.h"
#include "economy/remote.h"
#include "economy/remote_data.h"
#include "meta/quiz_content.h"
#include "platform/storage.h"

namespace mw::levels {
namespace {

// Folds only A to Z. The bytes of a multi-byte UTF-8 character fall outside that range, so the
// text stays valid.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// `errors` must not be null. An unreadable file adds an error and no list, so the result can hold
// two lists, one or none.
std::vector<QuizList> ShippedQuizLists(std::vector<std::string>* errors) {
  std::vector<QuizList> lists;
  const std::string builtinFile = Assets::Path(QuizContent::kBuiltinPath);
  const std::string defaultsFile = Assets::Path(Remote::kDefaultsFile);
  std::string text;
  if (ReadText(builtinFile, &text))
    lists.push_back({"builtin", builtinFile, QuizContent::ParsePuzzles(text, builtinFile, errors)});
  else
    errors->push_back(builtinFile + ": cannot be read");
  if (ReadText(defaultsFile, &text)) {
    Remote remote;
    std::string why;
    // Unlike an unreadable file, a failed parse still adds the "remote" list, with whatever
    // puzzles `remote` then holds.
    if (!Remote::Parse(text, remote, &why)) errors->push_back(defaultsFile + ": " + why);
    std::vector<QuizManager::Data> puzzles;
    for (const QuizPuzzle& p : remote._data->challengePuzzles) puzzles.push_back({p.answer, p.associations});
    lists.push_back({"remote", defaultsFile, puzzles});
  } else {
    errors->push_back(defaultsFile + ": cannot be read");
  }
  return lists;
}

std::vector<std::string> QuizLines(const std::vector<QuizList>& lists) {
  std::vector<std::string> out;
  for (const QuizList& l : lists)
    for (size_t i = 0; i < l.puzzles.size(); ++i) {
      // The ordered type keeps the keys as inserted, where plain json would sort them by name.
      nlohmann::ordered_json j;
      j["list"] = l.name;
      j["index"] = i;
      j["answer"] = l.puzzles[i].answer;
      j["associations"] = l.puzzles[i].associations;
      out.push_back(j.dump());
    }
  return out;
}

QuizCheck CheckQuizLists(const std::vector<QuizList>& lists, const std::vector<ToolLevel>& levels) {
  QuizCheck check;
  std::map<std::string, std::string> starts;  // lower-case start word -> level file
  // When levels share a start word, emplace keeps the first, so a problem names the earliest level
  // file in `levels`.
  for (const ToolLevel& l : levels)
    for (const auto& [id, w] : l.level->levelData)
      if (w.type == WordData::Type::StartWord) starts.emplace(Lower(ToU8(w.answer)), l.file);
  for (const QuizList& l : lists) {
    check.puzzles += l.puzzles.size();
    std::vector<std::string> found = QuizContent::CheckPuzzles(l.puzzles, l.file);
    check.problems.insert(check.problems.end(), found.begin(), found.end());
    for (size_t i = 0; i < l.puzzles.size(); ++i) {
      auto s = starts.find(Lower(l.puzzles[i].answer));
      if (s != starts.end())
        check.problems.push_back(l.file + ": puzzle " + std::to_string(i) + " (" + l.puzzles[i].answer +
                                 "): the answer is a start word of " + s->second);
    }
  }
  return check;
}

QuizCheck CheckShippedQuiz(const std::vector<ToolLevel>& levels) {
  std::vector<std::string> errors;
  std::vector<QuizList> lists = ShippedQuizLists(&errors);
  QuizCheck check = CheckQuizLists(lists, levels);
  check.problems.insert(check.problems.begin(), errors.begin(), errors.end());
  return check;
}

// Puzzles go to stdout and errors to stderr, so piped output holds nothing but JSON lines. Any
// error makes the result 1, even though the puzzles that were read are still printed.
int PrintQuiz() {
  std::vector<std::string> errors;
  std::vector<QuizList> lists = ShippedQuizLists(&errors);
  for (const std::string& line : QuizLines(lists)) std::fprintf(stdout, "%s\n", line.c_str());
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  return errors.empty() ? 0 : 1;
}

}  // namespace mw::levels
