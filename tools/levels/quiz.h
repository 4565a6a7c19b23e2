#pragma once
// The quiz side of the level tool: the shipped puzzle lists printed and checked.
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
};

// The built-in list and the remote-defaults list from the assets; read problems as "file: what".
std::vector<QuizList> ShippedQuizLists(std::vector<std::string>* errors);
// One line per puzzle: {"list", "index", "answer", "associations"}.
std::vector<std::string> QuizLines(const std::vector<QuizList>& lists);
// The puzzle rules of every list, and no answer that is a start word of one of the levels.
QuizCheck CheckQuizLists(const std::vector<QuizList>& lists, const std::vector<ToolLevel>& levels);
QuizCheck CheckShippedQuiz(const std::vector<ToolLevel>& levels);
int PrintQuiz();

}  // namespace mw::levels
