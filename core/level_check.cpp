#include "core/level_check.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <set>

#include "framework/text_format.h"
#include "framework/utf.h"

namespace mw {

BoardBox WordBox(const WordData& word) {
  const float letters = static_cast<float>(word.answer.size());
  return {word.position.x, word.position.y, BoardGeometry::letterWidth * letters + BoardGeometry::boxPadding,
          BoardGeometry::boxHeight};
}

bool BoxesOverlap(const BoardBox& a, const BoardBox& b, float air) {
  return std::fabs(a.cx - b.cx) < (a.width + b.width) / 2 + air &&
         std::fabs(a.cy - b.cy) < (a.height + b.height) / 2 + air;
}

namespace {

std::string Share(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Quoted(std::u16string_view text) { return "\"" + ToU8(text) + "\""; }

}  // namespace

std::vector<std::string> UnfinishableProblems(const LevelData& level, const std::string& file) {
  std::vector<std::string> out;
  auto problem = [&](const std::string& text) { out.push_back(file + ": " + text); };
  auto wordProblem = [&](int32_t id, const std::string& text) {
    out.push_back(file + ": word " + std::to_string(id) + ": " + text);
  };
  // Reachability: solving opens the listed neighbours, starting from the start words.
  std::set<int32_t> reached;
  std::deque<int32_t> open;
  for (const auto& [id, word] : level.levelData)
    if (word.type == WordData::Type::StartWord && reached.insert(id).second) open.push_back(id);
  if (level.levelData.empty())
    problem("has no words");
  else if (open.empty())
    problem("has no start word");
  while (!open.empty()) {
    const WordData* word = level.levelData.find(open.front());
    open.pop_front();
    for (int32_t n : word->neighbours)
      if (level.levelData.contains(n) && reached.insert(n).second) open.push_back(n);
  }
  if (!reached.empty())
    for (const auto& [id, word] : level.levelData)
      if (!reached.count(id)) wordProblem(id, "cannot be reached from a start word");

  for (const auto& [id, word] : level.levelData) {
    int letters = 0;
    for (char16_t c : word.answer) letters += WordData::IsLetter(c);
    if (letters == 0) wordProblem(id, "answer " + Quoted(word.answer) + " has no letters");
    const Vec2 p = word.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > BoardGeometry::farOff ||
        std::fabs(p.y) > BoardGeometry::farOff)
      wordProblem(id, "position (" + FormatFloat(p.x) + ", " + FormatFloat(p.y) + ") is far off the board");
  }
  return out;
}

std::vector<std::string> CheckLevel(const LevelData& level, const std::string& file) {
  std::vector<std::string> out;
  auto problem = [&](const std::string& text) { out.push_back(file + ": " + text); };
  auto wordProblem = [&](int32_t id, const std::string& text) {
    out.push_back(file + ": word " + std::to_string(id) + ": " + text);
  };

  // Neighbours: existing, not repeated, not the word itself, and listed both ways.
  for (const auto& [id, word] : level.levelData) {
    std::set<int32_t> seen;
    for (int32_t n : word.neighbours) {
      if (!seen.insert(n).second) {
        wordProblem(id, "neighbour " + std::to_string(n) + " is listed twice");
        continue;
      }
      if (n == id) {
        wordProblem(id, "lists itself as a neighbour");
        continue;
      }
      const WordData* other = level.levelData.find(n);
      if (!other) {
        wordProblem(id, "neighbour " + std::to_string(n) + " does not exist");
        continue;
      }
      bool mutual = false;
      for (int32_t back : other->neighbours) mutual = mutual || back == id;
      if (!mutual) wordProblem(id, "neighbour " + std::to_string(n) + " does not list " + std::to_string(id) + " back");
    }
  }

  // Reachability, words without letters and far-off positions: what makes a level unfinishable.
  std::vector<std::string> unfinishable = UnfinishableProblems(level, file);
  auto isLetterless = [](const std::string& p) { return p.find(" has no letters") != std::string::npos; };
  for (std::string& p : unfinishable)
    if (!isLetterless(p)) out.push_back(p);

  // Answers: the letter class and spaces only, and something to enter.
  for (const auto& [id, word] : level.levelData) {
    int letters = 0;
    std::set<char16_t> bad;
    for (char16_t c : word.answer) {
      if (WordData::IsLetter(c))
        ++letters;
      else if (c != u' ')
        bad.insert(c);
    }
    for (char16_t c : bad)
      wordProblem(id, "answer " + Quoted(word.answer) + " has " + Quoted(std::u16string(1, c)) +
                          ", which is neither a letter nor a space");
    if (letters == 0) wordProblem(id, "answer " + Quoted(word.answer) + " has no letters");
  }

  // Boxes on the board.
  std::vector<std::pair<int32_t, BoardBox>> boxes;
  for (const auto& [id, word] : level.levelData) boxes.emplace_back(id, WordBox(word));
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (BoxesOverlap(boxes[i].second, boxes[j].second))
        wordProblem(boxes[i].first, "box overlaps the box of word " + std::to_string(boxes[j].first));

  // Shares of clueless and phantom words among the words to solve.
  int toSolve = 0, clueless = 0, phantom = 0;
  for (const auto& [id, word] : level.levelData) {
    if (word.type == WordData::Type::StartWord) continue;
    ++toSolve;
    clueless += word.type == WordData::Type::CluelessWord;
    phantom += word.type == WordData::Type::PhantomWord;
  }
  if (toSolve > 0) {
    float wantClueless = 0, wantPhantom = 0;
    LevelData::GetWordDistributions(level.hardness, wantClueless, wantPhantom);
    constexpr float kTolerance = 0.1f + 1e-4f;
    auto share = [&](const char* kind, int count, float want) {
      const float have = static_cast<float>(count) / static_cast<float>(toSolve);
      if (std::fabs(have - want) > kTolerance)
        problem(std::string(kind) + " share " + Share(have) + " (" + std::to_string(count) + " of " +
                std::to_string(toSolve) + " words) is not within 0.1 of " + Share(want) + " for " +
                LevelHardnessName(level.hardness));
    };
    share("clueless", clueless, wantClueless);
    share("phantom", phantom, wantPhantom);
  } else if (!level.levelData.empty()) {
    problem("has no words to solve");
  }
  return out;
}

}  // namespace mw
