#pragma once
// The quiz side of the level tool: the shipped puzzle lists printed and checked.
#include <cstdint>
#include <string>
#include <vector>

#include "inputs.h"
#include "meta/quiz_manager.h"

namespace mw::levels {

struct QuizList {
  std::string name;  // "builtin" or "remote"
  std::string file;
  std::vector<QuizManager::Data> puzzles;
};

struct QuizCheck {
  std::vector<std::string> problems;
  size_t puzzles = 0;
  size_t pool = 0;                // the built-in list, which the days draw from
  int windowDays = 0;             // days before today whose puzzles are not drawn again
  int64_t daysWithoutRepeat = 0;  // the shortest return of a puzzle over the simulated days
  size_t levelAnswers = 0;        // built-in answers that are also answers of a level
};

// Days over which the draw is followed to find the shortest return.
inline constexpr int kSimulatedDays = 730;
// The longest answer the quiz's word row shows whole on a portrait phone (ten tiles run off it).
inline constexpr size_t kMaxAnswerLength = 9;

// What the shipped pool must reach: a day shows five, so 1,000 puzzles last half a year.
inline constexpr size_t kMinPoolSize = 1000;
inline constexpr int64_t kMinDaysWithoutRepeat = 180;
// The pool's reach as problem lines: too few puzzles, or too few days before one comes back.
std::vector<std::string> PoolReachProblems(const QuizCheck& check, const std::string& file);

// The shortest number of days between two showings of one puzzle when the days from the first
// day on draw from a pool of this size; `days` when no puzzle comes back within them.
int64_t DaysWithoutRepeat(size_t poolSize, int days);
// "builtin: 1000 puzzles, a window of 180 days: no puzzle comes back within 181 days ..."
std::string QuizSummary(const QuizCheck& check);

// The built-in list and the remote-defaults list from the assets; read problems as "file: what".
std::vector<QuizList> ShippedQuizLists(std::vector<std::string>* errors);
// One line per puzzle: {"list", "index", "answer", "associations"}.
std::vector<std::string> QuizLines(const std::vector<QuizList>& lists);
// The puzzle rules of every list (five or six associations, none holding the answer or held in
// it, no two puzzles sharing more than one, British words, an answer the word row holds), no
// answer that is a start word of a level, and at most a quarter of the built-in answers that
// are answers of a level.
QuizCheck CheckQuizLists(const std::vector<QuizList>& lists, const std::vector<ToolLevel>& levels);
QuizCheck CheckShippedQuiz(const std::vector<ToolLevel>& levels);
int PrintQuiz();

}  // namespace mw::levels
