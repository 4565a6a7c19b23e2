/*
 * Checks authored levels and returns findings as text lines that start with the file concerned; an
 * empty list means nothing was found. CheckLevel looks at one level and takes in
 * UnfinishableProblems, while CheckLevelSets and CurveProblems compare the levels of a set in list
 * order, so a finding falls on the later level. LevelWarnings reports ambiguous clueless words
 * separately. The reachability walks share one pattern: a queue of word ids plus a set of ids
 * already reached. Levels are passed as const, yet the first look at a level's words may still run
 * its loader.
 */
#include "core/level_check.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <deque>
#include <set>

#include "framework/text_format.h"
#include "framework/utf.h"

namespace mw {

// The position is the centre of the box. The width grows with each UTF-16 unit of the answer,
// spaces included, while the height is fixed.
BoardBox WordBox(const WordData& word) {
  const float letters = static_cast<float>(word.answer.size());
  return {word.position.x, word.position.y, BoardGeometry::letterWidth * letters + BoardGeometry::boxPadding,
          BoardGeometry::boxHeight};
}

// Boxes overlap when their centres are closer than half the summed sizes plus air on both axes.
// The test is strict: widths 100 and 60 with no air touch at 80 apart and do not overlap, but at
// 79 they do if the heights meet too.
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

// Follows neighbour links only in the direction they are listed. If start word 1 lists 2, and 3
// lists 2 but no word lists 3, then 3 is reported although it has a link.
std::vector<std::string> UnfinishableProblems(const LevelData& level, const std::string& file) {
  std::vector<std::string> out;
  auto problem = [&](const std::string& text) { out.push_back(file + ": " + text); };
  auto wordProblem = [&](int32_t id, const std::string& text) {
    out.push_back(file + ": word " + std::to_string(id) + ": " + text);
  };
  // Reachability: solving opens the listed neighbours, starting from the start words.
  std::set<int32_t> reached;
  // An id is marked as reached when it is queued, not when it is taken out, so it enters the queue
  // once and circles of neighbours end.
  std::deque<int32_t> open;
  for (const auto& [id, word] : level.levelData)
    if (word.type == WordData::Type::StartWord && reached.insert(id).second) open.push_back(id);
  // An empty level gets only the first finding, not the missing start word as well.
  if (level.levelData.empty())
    problem("has no words");
  else if (open.empty())
    problem("has no start word");
  while (!open.empty()) {
    // The lookup cannot give null: the queue holds only start words of this level and neighbours
    // that contains() has confirmed.
    const WordData* word = level.levelData.find(open.front());
    open.pop_front();
    for (int32_t n : word->neighbours)
      if (level.levelData.contains(n) && reached.insert(n).second) open.push_back(n);
  }
  // With no start word nothing is reached, and the single finding above stands in for one line per
  // word.
  if (!reached.empty())
    for (const auto& [id, word] : level.levelData)
      if (!reached.count(id)) wordProblem(id, "cannot be reached from a start word");

  for (const auto& [id, word] : level.levelData) {
    int letters = 0;
    for (char16_t c : word.answer) letters += WordData::IsLetter(c);
    if (letters == 0) wordProblem(id, "answer " + Quoted(word.answer) + " has no letters");
    const Vec2 p = word.position;
    // The finite test is needed for NaN, which compares false with everything and would pass the
    // distance tests. A position exactly at farOff is accepted.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > BoardGeometry::farOff ||
        std::fabs(p.y) > BoardGeometry::farOff)
      wordProblem(id, "position (" + FormatFloat(p.x) + ", " + FormatFloat(p.y) + ") is far off the board");
  }
  return out;
}

// Gathers the findings of all its checks rather than stopping at the first, in the order the
// blocks run.
std::vector<std::string> CheckLevel(const LevelData& level, const std::string& file) {
  std::vector<std::string> out;
  auto problem = [&](const std::string& text) { out.push_back(file + ": " + text); };
  auto wordProblem = [&](int32_t id, const std::string& text) {
    out.push_back(file + ": word " + std::to_string(id) + ": " + text);
  };

  // Neighbours: existing, not repeated, not the word itself, and listed both ways.
  for (const auto& [id, word] : level.levelData) {
    // The repeat test comes first and each entry gives at most one finding. Word 5 with neighbours
    // 5, 5 is told once for listing itself and once for the repeat.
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
      // A one-way link is told on the word that has it: if 3 lists 4 and 4 does not list 3, the
      // finding names word 3.
      bool mutual = false;
      for (int32_t back : other->neighbours) mutual = mutual || back == id;
      if (!mutual) wordProblem(id, "neighbour " + std::to_string(n) + " does not list " + std::to_string(id) + " back");
    }
  }

  // Reachability, words without letters and far-off positions: what makes a level unfinishable.
  std::vector<std::string> unfinishable = UnfinishableProblems(level, file);
  // Matches the wording used in UnfinishableProblems, so the two must change together. The answer
  // check below reports letterless words itself, and without this filter they would be told twice.
  auto isLetterless = [](const std::string& p) { return p.find(" has no letters") != std::string::npos; };
  for (std::string& p : unfinishable)
    if (!isLetterless(p)) out.push_back(p);

  // Answers: the letter class and spaces only, and something to enter.
  for (const auto& [id, word] : level.levelData) {
    int letters = 0;
    // A set, so a character that occurs several times in an answer is told once.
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

  // Accepted spellings: only a free-text entry can use them, and each must be a new spelling.
  for (const auto& [id, word] : level.levelData) {
    if (word.accepted.empty()) continue;
    if (word.type != WordData::Type::PhantomWord) {
      wordProblem(id, "has accepted spellings, but only a phantom word is typed freely");
      continue;
    }
    // Starts with the answer itself, and case is levelled, so "Cat" as an accepted spelling of
    // "CAT" counts as a repeat.
    std::set<std::u16string> seen{ToUpper(word.answer)};
    for (const std::u16string& a : word.accepted) {
      bool letters = false, bad = false;
      for (char16_t c : a) {
        letters = letters || WordData::IsLetter(c);
        bad = bad || (!WordData::IsLetter(c) && c != u' ');
      }
      // The empty test must stay first, because front() and back() are undefined on an empty
      // string. A malformed spelling gets this finding only and is not entered in seen.
      const bool spaced = a.empty() || a.front() == u' ' || a.back() == u' ' || a.find(u"  ") != std::u16string::npos;
      if (!letters || bad || spaced)
        wordProblem(id, "accepted spelling " + Quoted(a) +
                            " must be letters and single spaces, like an answer, with no space at either end");
      else if (!seen.insert(ToUpper(a)).second)
        wordProblem(id, "accepted spelling " + Quoted(a) + " repeats the answer or another accepted spelling");
    }
  }

  // Boxes on the board.
  std::vector<std::pair<int32_t, BoardBox>> boxes;
  // Boxes keep the stored word order and each pair is compared once, so an overlap is told on the
  // earlier word and names the later one. The work grows with the square of the words: 100 words
  // make 4950 pairs.
  for (const auto& [id, word] : level.levelData) boxes.emplace_back(id, WordBox(word));
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (BoxesOverlap(boxes[i].second, boxes[j].second))
        wordProblem(boxes[i].first, "box overlaps the box of word " + std::to_string(boxes[j].first));

  // Shares of clueless and phantom words among the words to solve.
  int toSolve = 0, clueless = 0, phantom = 0;
  for (const auto& [id, word] : level.levelData) {
    // Start words are not solved by the player, so they count neither in the shares nor in their
    // total.
    if (word.type == WordData::Type::StartWord) continue;
    ++toSolve;
    clueless += word.type == WordData::Type::CluelessWord;
    phantom += word.type == WordData::Type::PhantomWord;
  }
  // Guards the division in share. A level without any words is left out of the other branch, as
  // UnfinishableProblems has already told it.
  if (toSolve > 0) {
    float wantClueless = 0, wantPhantom = 0;
    LevelData::GetWordDistributions(level.hardness, wantClueless, wantPhantom);
    // The small extra keeps float rounding from reporting a share that is a tenth off. With 0.3
    // wanted, 4 of 10 passes and 5 of 10 is told.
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

namespace mw {

// Reduces an answer to upper-case letters without punctuation, so "Ice-cream" and "ICECREAM" share
// one key. An answer with nothing left gives an empty key, which AnswerUses skips.
std::u16string AnswerKey(std::u16string_view answer) {
  std::u16string key;
  for (char16_t c : answer)
    if (WordData::IsLetter(c) && c != u'\'' && c != u'-' && c != u'.' && c != u',' && c != u'!' && c != u'?')
      key += c;
  return ToUpper(key);
}

namespace {

// A hint as a reader sees it: case, runs of spaces and the closing full stop do not matter.
std::u16string HintKey(std::u16string_view hint) {
  // A space is written only after a non-space, which drops leading ones and joins runs. Closing
  // spaces and full stops go in any mix, so "A  big cat. " becomes "A BIG CAT". A hint made only
  // of these ends up empty, and the caller passes over it.
  std::u16string key;
  for (char16_t c : hint) {
    if (c == u' ' || c == u'\t') {
      if (!key.empty() && key.back() != u' ') key += u' ';
    } else {
      key += c;
    }
  }
  while (!key.empty() && (key.back() == u' ' || key.back() == u'.')) key.pop_back();
  return ToUpper(key);
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Price(const LevelData& l) {
  const std::string unit = l.unlockType == UnlockType::Keys    ? "keys"
                           : l.unlockType == UnlockType::Gems  ? "gems"
                                                               : "completed levels";
  return std::to_string(l.unlockPrice) + " " + unit;
}

// Where a locked card sits in the list (the list sorts locked levels by this).
int64_t LockedKey(const LevelData& l) {
  // The offset puts levels priced in completed levels after those priced in keys or gems, as long
  // as the prices stay below a million: 500 keys give 500, 3 completed levels give 1000003. Keys
  // and gems share one scale. The cast comes before the addition so that it cannot overflow 32
  // bits.
  return static_cast<int64_t>(l.unlockPrice) + (l.unlockType == UnlockType::Levels ? 1000000 : 0);
}

}  // namespace

// Lists the files that use each answer, in set order and then list order. CheckLevelSets relies on
// that order to tell the first two uses from the later ones.
std::map<std::u16string, std::vector<std::string>> AnswerUses(const std::vector<LevelSetList>& sets) {
  std::map<std::u16string, std::vector<std::string>> uses;
  for (const LevelSetList& set : sets)
    for (const SetLevel& s : set) {
      // A level that has the same answer twice still adds its file once, so the count is of levels
      // and not of words.
      std::set<std::u16string> inLevel;
      for (const auto& [id, word] : s.level->levelData) {
        const std::u16string key = AnswerKey(word.answer);
        if (!key.empty() && inLevel.insert(key).second) uses[key].push_back(s.file);
      }
    }
  return uses;
}

// Runs two passes: answers and hints are compared across all the sets together, then order,
// prices, letters and word types within each set. Every entry must hold a level, since it is
// dereferenced without a test.
std::vector<std::string> CheckLevelSets(const std::vector<LevelSetList>& sets) {
  std::vector<std::string> out;
  auto problem = [&](const std::string& file, const std::string& text) { out.push_back(file + ": " + text); };
  auto wordProblem = [&](const std::string& file, int32_t id, const std::string& text) {
    out.push_back(file + ": word " + std::to_string(id) + ": " + text);
  };

  // Answers in more than two levels: the third level on and every later one is told.
  const auto uses = AnswerUses(sets);
  std::map<std::u16string, std::pair<std::string, int32_t>> hints;  // hint -> first file and word
  for (const LevelSetList& set : sets)
    for (const SetLevel& s : set) {
      // Keeps an answer that occurs twice in one level from being told twice for it.
      std::set<std::u16string> told;
      for (const auto& [id, word] : s.level->levelData) {
        const std::u16string key = AnswerKey(word.answer);
        auto it = uses.find(key);
        if (it != uses.end() && it->second.size() > 2 && told.insert(key).second) {
          const auto& files = it->second;
          // The place of this file among the uses, counted from 0. With files a, b, c, d, the
          // first two are passed over, c is told with "a, b" and d with "a, b, c".
          const size_t at = std::find(files.begin(), files.end(), s.file) - files.begin();
          if (at >= 2) {
            std::string others;
            for (size_t i = 0; i < at; ++i) others += (i ? ", " : "") + FileName(files[i]);
            wordProblem(s.file, id,
                        "answer " + Quoted(word.answer) + " is also in " + others +
                            "; an answer belongs in two levels at most");
          }
        }
        const std::u16string hint = HintKey(word.hint);
        if (hint.empty()) continue;
        // emplace keeps the existing entry, so every later copy is told against the first word
        // with that hint, not against the copy before it. The file is named only when it differs.
        auto [first, added] = hints.emplace(hint, std::make_pair(s.file, id));
        if (!added)
          wordProblem(s.file, id,
                      "hint " + Quoted(word.hint) + " copies the hint of word " + std::to_string(first->second.second) +
                          (first->second.first == s.file ? "" : " of " + first->second.first));
      }
    }

  for (const LevelSetList& set : sets) {
    // These three start afresh for each set, because each set is a list of its own.
    const SetLevel* hardest = nullptr;     // the hardest level so far
    const SetLevel* lastLocked = nullptr;  // the locked level that sorts last so far
    const SetLevel* previous = nullptr;
    for (const SetLevel& s : set) {
      const LevelData& l = *s.level;
      // Compared with the hardest level so far, not the one before: in Easy, Hard, Medium, Medium,
      // both Medium levels are told against the Hard one.
      if (hardest && l.hardness < hardest->level->hardness)
        problem(s.file, LevelHardnessName(l.hardness) + " level after the " +
                            LevelHardnessName(hardest->level->hardness) + " " + FileName(hardest->file) +
                            "; the list reads Easy to Nightmare");
      if (!hardest || l.hardness > hardest->level->hardness) hardest = &s;
      if (l.IsUnlocked()) {
        if (lastLocked)
          problem(s.file, "open from the start but listed after the locked " + FileName(lastLocked->file) +
                              ", so its card sorts before it");
      } else {
        if (lastLocked && LockedKey(l) < LockedKey(*lastLocked->level))
          problem(s.file, "price " + Price(l) + " sorts it before " + FileName(lastLocked->file) + " (" +
                              Price(*lastLocked->level) + ") though it is listed after it");
        // Moves on only when the price does not sort lower, so a misplaced level does not lower
        // the bar. With 10, 30, 20 and 25 keys, both 20 and 25 are told against 30.
        if (!lastLocked || LockedKey(l) >= LockedKey(*lastLocked->level)) lastLocked = &s;
      }
      // Cleared and new cards sort by their letters: growing letters keep every card in its place.
      if (previous && l.letterCount <= previous->level->letterCount)
        problem(s.file, std::to_string(l.letterCount) + " letters, not more than the " +
                            std::to_string(previous->level->letterCount) + " of " + FileName(previous->file) +
                            ", so its card moves once the two are cleared");
      // Moves on even after a finding: with 100, 80 and 90 letters only the 80 is told.
      // letterCount is read as stored, so it has to be filled before this check; two levels still
      // at the default -1 count as equal and are told.
      previous = &s;

      int normal = 0;
      for (const auto& [id, word] : l.levelData) normal += word.type == WordData::Type::NormalWord;
      // Key, clueless and phantom words do not count as normal. A level without words is not told
      // here, as CheckLevel reports it.
      if (normal == 0 && !l.levelData.empty()) problem(s.file, "has no normal words");

      // Solving only what is not a phantom word from the start words must open something to guess on tiles.
      std::set<int32_t> reached;
      std::deque<int32_t> open;
      int32_t firstStart = -1;
      for (const auto& [id, word] : l.levelData)
        if (word.type == WordData::Type::StartWord) {
          if (firstStart < 0) firstStart = id;
          reached.insert(id);
          open.push_back(id);
        }
      bool tiles = false;
      while (!open.empty()) {
        const WordData* word = l.levelData.find(open.front());
        open.pop_front();
        for (int32_t n : word->neighbours) {
          const WordData* next = l.levelData.find(n);
          if (!next || !reached.insert(n).second) continue;
          // A phantom word is marked as reached but not queued, so nothing opens through it. If
          // start word 1 lists only phantom word 2, and 2 lists normal word 3, the walk ends with
          // tiles still false and the finding names word 1.
          if (next->type == WordData::Type::PhantomWord) continue;
          tiles = tiles || next->type != WordData::Type::StartWord;
          open.push_back(n);
        }
      }
      // A level with a start word alone has nothing to open and is passed over, as is one with no
      // start word, which UnfinishableProblems tells.
      if (firstStart >= 0 && !tiles && l.levelData.size() > 1)
        wordProblem(s.file, firstStart, "the start words open only phantom words, so nothing is reachable without free typing");
    }
  }
  return out;
}

}  // namespace mw

namespace mw {

// The part of the words to solve that are normal or key words: with 10 to solve, 6 of them normal
// and 1 key, it is 0.7. With nothing to solve it is 1, which also avoids dividing by zero.
float ClueShare(const LevelData& level) {
  int toSolve = 0, clued = 0;
  for (const auto& [id, word] : level.levelData) {
    if (word.type == WordData::Type::StartWord) continue;
    ++toSolve;
    clued += word.type == WordData::Type::NormalWord || word.type == WordData::Type::KeyWord;
  }
  return toSolve ? static_cast<float>(clued) / static_cast<float>(toSolve) : 1.0f;
}

// Looks for clueless words of equal length that open from the same word. Such a pair can be
// solved, so it is told as a warning and apart from CheckLevel.
std::vector<std::string> LevelWarnings(const LevelData& level, const std::string& file) {
  // The word that opens each word first: breadth first from the start words.
  std::map<int32_t, int32_t> opener;
  std::set<int32_t> reached;
  std::deque<int32_t> open;
  for (const auto& [id, word] : level.levelData)
    if (word.type == WordData::Type::StartWord && reached.insert(id).second) open.push_back(id);
  while (!open.empty()) {
    const int32_t from = open.front();
    open.pop_front();
    for (int32_t n : level.levelData.find(from)->neighbours)
      if (level.levelData.contains(n) && reached.insert(n).second) {
        // Set only on the first reach, so a word listed by several others belongs to the one taken
        // from the queue first. Start words get no opener.
        opener[n] = from;
        open.push_back(n);
      }
  }
  std::vector<std::string> out;
  std::map<std::pair<int32_t, size_t>, int32_t> seen;  // (opener, length) -> first clueless word
  for (const auto& [id, word] : level.levelData) {
    // Words without an opener must be left out before opener[id] is read below, because that
    // operator would add an entry with id 0. The length compared is that of the whole answer,
    // spaces included.
    if (word.type != WordData::Type::CluelessWord || !opener.count(id)) continue;
    auto [it, added] = seen.emplace(std::make_pair(opener[id], word.answer.size()), id);
    // Only the first word of each opener and length is stored, so three alike give two warnings,
    // both naming the first.
    if (added) continue;
    const WordData* other = level.levelData.find(it->second);
    const WordData* parent = level.levelData.find(opener[id]);
    out.push_back(file + ": word " + std::to_string(id) + ": warning: clueless " + Quoted(word.answer) +
                  " and " + Quoted(other->answer) + " both open from " + Quoted(parent->answer) + " with " +
                  std::to_string(word.answer.size()) + " letters: nothing tells the player which is which");
  }
  return out;
}

// Compares each level's ClueShare with that of the level before it in the same set. Only falls are
// told; a rise of any size passes.
std::vector<std::string> CurveProblems(const std::vector<LevelSetList>& sets) {
  std::vector<std::string> out;
  for (const LevelSetList& set : sets) {
    const SetLevel* previous = nullptr;
    for (const SetLevel& s : set) {
      // An entry without a level does not become previous, so the next one is compared with the
      // last entry that had a level.
      if (!s.level) continue;
      if (previous) {
        const float before = ClueShare(*previous->level) * 100, now = ClueShare(*s.level) * 100;
        // The small extra absorbs float rounding, so a fall of 10 points passes. From 80% to 69%
        // is told as 11 points below.
        if (before - now > 10.0f + 1e-3f) {
          char buf[160];
          std::snprintf(buf, sizeof buf, "%.0f%% of its words show their clue, %.0f points below the %.0f%% of ",
                        now, before - now, before);
          // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
          std::string prev = previous->file.substr(previous->file.rfind('/') + 1);
          out.push_back(s.file + ": " + buf + prev + "; the curve should fall 10 points at most");
        }
      }
      // Each step is judged alone, so a steady slide such as 80, 71, 62 percent gives no finding.
      previous = &s;
    }
  }
  return out;
}

}  // namespace mw
