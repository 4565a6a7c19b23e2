#include "quiz.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "british.h"
#include "core/word.h"
#include "economy/remote.h"
#include "economy/remote_data.h"
#include "framework/utf.h"
#include "meta/quiz_content.h"
#include "meta/quiz_draw.h"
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

// One word's singular, as near as the spelling tells ("Tickets" and "Ticket", "Berries" and
// "Berry" are one association), so a plural neither hides a shared clue nor a give-away.
std::string Singular(std::string w) {
  auto ends = [&](std::string_view t) {
    return w.size() > t.size() + 2 && w.compare(w.size() - t.size(), t.size(), t) == 0;
  };
  if (ends("ies")) return w.substr(0, w.size() - 3) + "y";
  for (std::string_view t : {"ches", "shes", "sses", "xes"})
    if (ends(t)) return w.substr(0, w.size() - 2);
  if (ends("s") && !ends("ss") && !ends("us") && !ends("is")) return w.substr(0, w.size() - 1);
  return w;
}

std::string At(const QuizList& l, size_t i) {
  return l.file + ": puzzle " + std::to_string(i) + " (" + l.puzzles[i].answer + "): ";
}

// The rules of one puzzle on its own.
void PuzzleRules(const QuizList& l, size_t i, std::vector<std::string>* problems) {
  const QuizManager::Data& d = l.puzzles[i];
  const std::string at = At(l, i);
  const std::string answer = Lower(d.answer);
  const size_t length = ToU16(d.answer).size();
  if (length > kMaxAnswerLength)
    problems->push_back(at + "the answer has " + std::to_string(length) + " characters; the quiz's word row holds " +
                        std::to_string(kMaxAnswerLength));
  if (d.associations.size() < 5 || d.associations.size() > 6)
    problems->push_back(at + "wants five or six associations, has " + std::to_string(d.associations.size()));
  if (std::string american = AmericanWordsIn(d.answer); !american.empty())
    problems->push_back(at + "the answer is not British: " + american);
  std::map<std::string, std::string> singulars;  // one word in two numbers is one clue shown twice
  for (const std::string& a : d.associations) {
    auto [it, added] = singulars.emplace(Singular(Lower(a)), a);
    if (!added && Lower(it->second) != Lower(a))
      problems->push_back(at + "associations \"" + it->second + "\" and \"" + a + "\" are one word");
  }
  for (const std::string& a : d.associations) {
    const std::string lower = Lower(a);
    if (lower.empty() || lower == answer) continue;  // the content rules name these
    if (Singular(lower) == Singular(answer))
      problems->push_back(at + "association \"" + a + "\" is the answer's plural or singular");
    else if (lower.find(answer) != std::string::npos || lower.find(Singular(answer)) != std::string::npos)
      problems->push_back(at + "association \"" + a + "\" contains the answer");
    else if (answer.find(lower) != std::string::npos || answer.find(Singular(lower)) != std::string::npos)
      problems->push_back(at + "association \"" + a + "\" is contained in the answer");
    if (std::string american = AmericanWordsIn(a); !american.empty())
      problems->push_back(at + "association \"" + a + "\" is not British: " + american);
  }
}

// Two puzzles that share more than one association read as the same puzzle.
void SharedAssociations(const QuizList& l, std::vector<std::string>* problems) {
  std::map<std::string, std::vector<size_t>> holders;  // lower-case association -> puzzles
  for (size_t i = 0; i < l.puzzles.size(); ++i) {
    std::set<std::string> own;
    for (const std::string& a : l.puzzles[i].associations) own.insert(Singular(Lower(a)));
    for (const std::string& a : own) holders[a].push_back(i);
  }
  std::map<std::pair<size_t, size_t>, std::vector<std::string>> shared;
  for (const auto& [a, puzzles] : holders)
    for (size_t x = 0; x < puzzles.size(); ++x)
      for (size_t y = x + 1; y < puzzles.size(); ++y) shared[{puzzles[x], puzzles[y]}].push_back(a);
  for (const auto& [pair, words] : shared) {
    if (words.size() < 2) continue;
    std::string list;
    for (const std::string& w : words) list += (list.empty() ? "" : ", ") + w;
    problems->push_back(At(l, pair.second) + "shares " + std::to_string(words.size()) + " associations with puzzle " +
                        std::to_string(pair.first) + " (" + l.puzzles[pair.first].answer + "): " + list);
  }
}

}  // namespace

int64_t DaysWithoutRepeat(size_t poolSize, int days) {
  std::vector<int64_t> last(poolSize, -1);
  int64_t shortest = days;
  for (int64_t d = 0; d < days; ++d)
    for (int index : QuizDraw::Day(poolSize, QuizDraw::DateOf(d))) {
      if (index < 0 || static_cast<size_t>(index) >= poolSize) continue;
      int64_t& seen = last[static_cast<size_t>(index)];
      if (seen >= 0) shortest = std::min(shortest, d - seen);
      seen = d;
    }
  return poolSize == 0 ? 0 : shortest;
}

std::string QuizSummary(const QuizCheck& check) {
  return "quiz: " + std::to_string(check.pool) + " built-in puzzles, a window of " + std::to_string(check.windowDays) +
         " days: no puzzle comes back within " + std::to_string(check.daysWithoutRepeat) + " days (" +
         std::to_string(kSimulatedDays) + " days drawn from " + QuizDraw::kFirstDay.ToString().substr(0, 10) + "); " +
         std::to_string(check.levelAnswers) + " answers are also answers of a level";
}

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
  for (const ToolLevel& l : levels)
    for (const auto& [id, w] : l.level->levelData)
      if (w.type == WordData::Type::StartWord) starts.emplace(Lower(ToU8(w.answer)), l.file);
  std::set<std::string> levelAnswers;
  for (const ToolLevel& l : levels)
    for (const auto& [id, w] : l.level->levelData) levelAnswers.insert(Lower(ToU8(w.answer)));
  for (const QuizList& l : lists) {
    check.puzzles += l.puzzles.size();
    std::vector<std::string> found = QuizContent::CheckPuzzles(l.puzzles, l.file);
    check.problems.insert(check.problems.end(), found.begin(), found.end());
    for (size_t i = 0; i < l.puzzles.size(); ++i) {
      PuzzleRules(l, i, &check.problems);
      auto s = starts.find(Lower(l.puzzles[i].answer));
      if (s != starts.end()) check.problems.push_back(At(l, i) + "the answer is a start word of " + s->second);
    }
    SharedAssociations(l, &check.problems);
    if (l.name != "builtin") continue;
    check.pool = l.puzzles.size();
    check.windowDays = QuizDraw::WindowDays(check.pool);
    check.daysWithoutRepeat = DaysWithoutRepeat(check.pool, kSimulatedDays);
    for (const QuizManager::Data& d : l.puzzles) check.levelAnswers += levelAnswers.count(Lower(d.answer));
    if (check.levelAnswers * 4 > check.pool)
      check.problems.push_back(l.file + ": " + std::to_string(check.levelAnswers) + " of " +
                               std::to_string(check.pool) +
                               " answers are also answers of a level; at most a quarter may be");
  }
  return check;
}

std::vector<std::string> PoolReachProblems(const QuizCheck& check, const std::string& file) {
  std::vector<std::string> problems;
  if (check.pool < kMinPoolSize)
    problems.push_back(file + ": " + std::to_string(check.pool) + " puzzles; the daily quiz wants at least " +
                       std::to_string(kMinPoolSize));
  if (check.daysWithoutRepeat < kMinDaysWithoutRepeat)
    problems.push_back(file + ": a puzzle comes back within " + std::to_string(check.daysWithoutRepeat) +
                       " days; the daily quiz wants at least " + std::to_string(kMinDaysWithoutRepeat));
  return problems;
}

QuizCheck CheckShippedQuiz(const std::vector<ToolLevel>& levels) {
  std::vector<std::string> errors;
  std::vector<QuizList> lists = ShippedQuizLists(&errors);
  QuizCheck check = CheckQuizLists(lists, levels);
  for (const QuizList& l : lists)
    if (l.name == "builtin") {
      std::vector<std::string> reach = PoolReachProblems(check, l.file);
      check.problems.insert(check.problems.end(), reach.begin(), reach.end());
    }
  check.problems.insert(check.problems.begin(), errors.begin(), errors.end());
  return check;
}

int PrintQuiz() {
  std::vector<std::string> errors;
  std::vector<QuizList> lists = ShippedQuizLists(&errors);
  for (const std::string& line : QuizLines(lists)) std::fprintf(stdout, "%s\n", line.c_str());
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  // The pool's reach goes beside the lines (which stay one JSON object each).
  ToolInput input = CollectLevels({Assets::Root() + "/levels"});
  const QuizCheck check = CheckQuizLists(lists, input.levels);
  std::fprintf(stderr, "%s\n", QuizSummary(check).c_str());
  return errors.empty() ? 0 : 1;
}

}  // namespace mw::levels
