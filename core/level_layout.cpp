/*
 * Computes board positions for a level's words and, as a separate job, writes new positions into
 * level file text. LayoutLevel copies the words into Body records, spreads them on a spiral if any
 * two coincide, runs spring and repulsion steps under a shrinking step limit, shifts the board
 * back to its anchor word, then alternates separating boxes and rounding to the grid. Nothing in
 * it is random, and edges and pushes refer to bodies by their place in one list. ReplacePositions
 * has PositionScanner find the byte spans of the numbers and then overwrites just those.
 */
#include "core/level_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <vector>

#include "core/level_check.h"
#include "framework/text_format.h"

namespace mw {

namespace {

struct Body {
  int32_t id;
  Vec2 p;
  float width, height;
};

// Golden-angle spiral in breadth-first order from the start words, so a level whose
// positions are all alike still unfolds the same way every time.
void SeedPositions(const LevelData& level, std::vector<Body>& bodies, const IdMap<size_t>& index, float step) {
  std::vector<size_t> order;
  // Set when a word is queued, not when it is taken out, so a word with two placed neighbours
  // enters `order` once.
  std::vector<bool> placed(bodies.size(), false);
  std::deque<size_t> open;
  for (size_t i = 0; i < bodies.size(); ++i)
    if (level.levelData.find(bodies[i].id)->type == WordData::Type::StartWord) {
      open.push_back(i);
      placed[i] = true;
    }
  auto drain = [&] {
    while (!open.empty()) {
      size_t i = open.front();
      open.pop_front();
      order.push_back(i);
      for (int32_t n : level.levelData.find(bodies[i].id)->neighbours)
        if (const size_t* j = index.find(n); j && !placed[*j]) {
          placed[*j] = true;
          open.push_back(*j);
        }
    }
  };
  drain();
  // Where no start word leads to a word, a new search begins at the first one left, so every body
  // gets a spot on the spiral.
  for (size_t i = 0; i < bodies.size(); ++i)
    if (!placed[i]) {
      placed[i] = true;
      open.push_back(i);
      drain();
    }
  constexpr float kGolden = 2.39996323f;
  for (size_t k = 0; k < order.size(); ++k) {
    // The square root keeps the density even: with a step of 2.24, word 0 sits at the origin, word
    // 1 at 2.24 and word 4 at 4.48.
    const float r = step * std::sqrt(static_cast<float>(k));
    const float a = kGolden * static_cast<float>(k);
    bodies[order[k]].p = {r * std::cos(a), r * std::sin(a)};
  }
}

// Closer than 0.001 counts as the same point. Such a pair gives the forces in LayoutLevel no
// usable direction, so one is enough to reseed the board.
bool AllDistinct(const std::vector<Body>& bodies) {
  for (size_t i = 0; i < bodies.size(); ++i)
    for (size_t j = i + 1; j < bodies.size(); ++j)
      if ((bodies[i].p - bodies[j].p).SqrLength() < 1e-6f) return false;
  return true;
}

BoardBox BoxOf(const Body& b) { return {b.p.x, b.p.y, b.width, b.height}; }

// Pushes overlapping boxes apart along the axis where they overlap least. True when a
// sweep found nothing left to separate.
bool Separate(std::vector<Body>& bodies, float air, int sweeps) {
  // Parting one pair can push a box into a third, hence the repeated sweeps; if they run out,
  // boxes may still overlap.
  for (int s = 0; s < sweeps; ++s) {
    bool moved = false;
    for (size_t i = 0; i < bodies.size(); ++i) {
      for (size_t j = i + 1; j < bodies.size(); ++j) {
        Body& a = bodies[i];
        Body& b = bodies[j];
        if (!BoxesOverlap(BoxOf(a), BoxOf(b), air)) continue;
        const Vec2 d = b.p - a.p;
        // Depth of overlap, air included: widths 2 and 3, air 0.6 and centres 2 apart give 2.5 +
        // 0.6 - 2 = 1.1, so each box moves 0.551.
        const float px = (a.width + b.width) / 2 + air - std::fabs(d.x);
        const float py = (a.height + b.height) / 2 + air - std::fabs(d.y);
        if (px < py) {
          // Equal centres have no direction; the tie sends b the positive way so the pair still
          // parts.
          const float sign = d.x > 0 || (d.x == 0 && i < j) ? 1.f : -1.f;
          const float shift = px / 2 + 1e-3f;
          a.p.x -= sign * shift;
          b.p.x += sign * shift;
        } else {
          const float sign = d.y > 0 || (d.y == 0 && i < j) ? 1.f : -1.f;
          const float shift = py / 2 + 1e-3f;
          a.p.y -= sign * shift;
          b.p.y += sign * shift;
        }
        moved = true;
      }
    }
    if (!moved) return true;
  }
  return false;
}

float Snap(float v, float grid) {
  if (grid <= 0) return v;
  float r = std::round(v / grid) * grid;
  r = std::round(r * 1000.f) / 1000.f;  // drop the float noise of the multiplication
  return r == 0 ? 0.0f : r;              // never write -0
}

}  // namespace

IdMap<Vec2> LayoutLevel(const LevelData& level, const LayoutSettings& settings) {
  std::vector<Body> bodies;
  IdMap<size_t> index;
  for (const auto& [id, word] : level.levelData) {
    BoardBox box = WordBox(word);
    index.insert(id, bodies.size());
    bodies.push_back({id, word.position, box.width, box.height});
  }
  IdMap<Vec2> out;
  if (bodies.empty()) return out;

  // The anchor keeps its place so a re-layout does not drift the whole board.
  size_t anchor = 0;
  for (size_t i = 0; i < bodies.size(); ++i)
    if (level.levelData.find(bodies[i].id)->type == WordData::Type::StartWord) {
      anchor = i;
      break;
    }
  const Vec2 anchorAt = bodies[anchor].p;

  if (!AllDistinct(bodies)) SeedPositions(level, bodies, index, settings.edgeLength * 0.8f);

  std::vector<std::pair<size_t, size_t>> edges;
  for (size_t i = 0; i < bodies.size(); ++i)
    for (int32_t n : level.levelData.find(bodies[i].id)->neighbours)
      if (const size_t* j = index.find(n); j && *j != i) {
        // Both ends may list the link; with the smaller place first, 3-5 and 5-3 are one edge and
        // the spring is not applied twice.
        std::pair<size_t, size_t> e{std::min(i, *j), std::max(i, *j)};
        if (std::find(edges.begin(), edges.end(), e) == edges.end()) edges.push_back(e);
      }

  const float L = settings.edgeLength;
  std::vector<Vec2> push(bodies.size());
  for (int it = 0; it < settings.iterations; ++it) {
    // Falls from 1 towards 0, so with 400 iterations a word may move 0.62 in the first step and
    // 0.0215 in the last.
    const float t = 1.0f - static_cast<float>(it) / static_cast<float>(std::max(settings.iterations, 1));
    const float limit = 0.02f + 0.6f * t;
    std::fill(push.begin(), push.end(), Vec2{});
    for (const auto& [i, j] : edges) {
      Vec2 d = bodies[j].p - bodies[i].p;
      const float dist = std::max(d.Length(), 0.01f);
      // A spring: at distance 4.8 and L 2.8 each end is pulled 0.4 towards the other; below L the
      // sign turns and they are pushed apart.
      const Vec2 f = d * (0.2f * (dist - L) / dist);
      push[i] += f;
      push[j] -= f;
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
      for (size_t j = i + 1; j < bodies.size(); ++j) {
        Vec2 d = bodies[i].p - bodies[j].p;
        // Distances measured in box sizes, so wide boxes keep more room sideways.
        const float sx = (bodies[i].width + bodies[j].width) / 2 + settings.air;
        const float sy = (bodies[i].height + bodies[j].height) / 2 + settings.air;
        const float nx = d.x / sx, ny = d.y / sy;
        // A squared distance in box sizes, so the cut-off of 16 below means four sizes. The floor
        // of 0.01 caps the strength at 5 when centres nearly meet.
        const float n2 = std::max(nx * nx + ny * ny, 0.01f);
        if (n2 > 16.f) continue;  // far apart: no say in the layout
        const float strength = 0.05f / n2;
        const float len = std::max(d.Length(), 0.01f);
        const Vec2 f = d * (strength / len);
        push[i] += f;
        push[j] -= f;
      }
    }
    // Words move only after all pushes are summed, so every force in a step is based on the same
    // positions.
    for (size_t i = 0; i < bodies.size(); ++i) {
      const float len = push[i].Length();
      if (len > limit) push[i] *= limit / len;
      bodies[i].p += push[i];
    }
  }

  const Vec2 shift = anchorAt - bodies[anchor].p;
  for (Body& b : bodies) b.p += shift;

  // Separate, snap to the grid, and separate again while snapping brought boxes too close.
  float air = settings.air;
  for (int round = 0; round < 8; ++round) {
    Separate(bodies, air, 5000);
    for (Body& b : bodies) b.p = {Snap(b.p.x, settings.grid), Snap(b.p.y, settings.grid)};
    bool clear = true;
    // Checked against BoardGeometry::air, not the growing `air`, less a thousandth for rounding
    // noise.
    for (size_t i = 0; i < bodies.size() && clear; ++i)
      for (size_t j = i + 1; j < bodies.size() && clear; ++j)
        clear = !BoxesOverlap(BoxOf(bodies[i]), BoxOf(bodies[j]), BoardGeometry::air - 1e-3f);
    if (clear) break;
    // Rounding can shift two boxes half a step each towards one another, so the next round asks
    // for one step more: 0.6, 0.7 and up to 1.3 in the eighth with the defaults.
    air += settings.grid;
  }
  for (const Body& b : bodies) out.insert(b.id, b.p);
  return out;
}

namespace {

// Follows a level file closely enough to find, for each element of the top-level "words"
// list, its "id" number and the spans of the two numbers of its "position".
class PositionScanner {
 public:
  struct Word {
    std::optional<int32_t> id;
    std::vector<std::pair<size_t, size_t>> numbers;  // [begin, end) of each position number
  };

  explicit PositionScanner(std::string_view text) : s_(text) {}

  bool Run(std::vector<Word>& words, std::string* error) {
    words_ = &words;
    Space();
    if (!Value(Ctx::Top)) return Fail(error);
    Space();
    if (i_ != s_.size()) {
      problem_ = "text after the level object";
      return Fail(error);
    }
    return true;
  }

 private:
  // Says where in the file a value sits. Only the path Top, Words, Word, Position is tracked;
  // anything else is Other, so a "position" nested elsewhere is parsed but not recorded.
  enum class Ctx { Top, Words, Word, Position, Other };

  bool Fail(std::string* error) {
    if (error) {
      int line = 1;
      for (size_t k = 0; k < i_ && k < s_.size(); ++k) line += s_[k] == '\n';
      *error = "line " + std::to_string(line) + ": " + (problem_.empty() ? "not valid JSON" : problem_);
    }
    return false;
  }

  void Space() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++i_;
      } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
        size_t end = s_.find("*/", i_ + 2);
        i_ = end == std::string_view::npos ? s_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  bool String(std::string* out) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    size_t start = ++i_;
    while (i_ < s_.size() && s_[i_] != '"') i_ += s_[i_] == '\\' ? 2 : 1;
    // The two-character step over a backslash can pass the end, which counts as an unclosed
    // string.
    if (i_ >= s_.size()) return false;
    if (out) *out = std::string(s_.substr(start, i_ - start));
    ++i_;
    return true;
  }

  bool Value(Ctx ctx) {
    Space();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(ctx);
    if (c == '[') return Array(ctx);
    if (c == '"') return String(nullptr);
    if (c == '-' || (c >= '0' && c <= '9')) {
      size_t start = i_;
      while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' || s_[i_] == '+' ||
                                s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E'))
        ++i_;
      // For "position": [1.5, -2] this records the spans of 1.5 and -2 as offsets into the full
      // text.
      if (ctx == Ctx::Position && !words_->empty()) words_->back().numbers.emplace_back(start, i_);
      last_number_ = s_.substr(start, i_ - start);
      return true;
    }
    for (std::string_view word : {"true", "false", "null"})
      if (s_.substr(i_, word.size()) == word) {
        i_ += word.size();
        return true;
      }
    return false;
  }

  bool Object(Ctx ctx) {
    ++i_;
    // Added before its members are read, so that words_->back() is this word when its id and
    // position turn up, in either order.
    if (ctx == Ctx::Word) words_->push_back({});
    Space();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return true;
    }
    while (true) {
      Space();
      std::string key;
      if (!String(&key)) return false;
      Space();
      if (i_ >= s_.size() || s_[i_] != ':') return false;
      ++i_;
      Ctx inner = Ctx::Other;
      if (ctx == Ctx::Top && key == "words") inner = Ctx::Words;
      if (ctx == Ctx::Word && key == "position") inner = Ctx::Position;
      // Cleared so that an id written as a string does not pick up the number of the key before
      // it.
      last_number_ = {};
      if (!Value(inner)) return false;
      if (ctx == Ctx::Word && key == "id" && !last_number_.empty()) {
        int id = 0;
        if (ParseInt(last_number_, &id)) words_->back().id = id;
      }
      Space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        return true;
      }
      return false;
    }
  }

  bool Array(Ctx ctx) {
    ++i_;
    Space();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return true;
    }
    while (true) {
      Ctx inner = ctx == Ctx::Words ? Ctx::Word : ctx == Ctx::Position ? Ctx::Position : Ctx::Other;
      if (ctx == Ctx::Words) {
        Space();
        // A word that is not an object still takes its place in the list.
        if (i_ < s_.size() && s_[i_] != '{') words_->push_back({});
      }
      if (!Value(inner)) return false;
      Space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        return true;
      }
      return false;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::vector<Word>* words_ = nullptr;
  std::string_view last_number_;
  std::string problem_;
};

}  // namespace

std::optional<std::string> ReplacePositions(std::string_view text,
                                            const std::function<std::optional<Vec2>(int32_t id)>& newPosition,
                                            std::string* error) {
  std::vector<PositionScanner::Word> words;
  if (!PositionScanner(text).Run(words, error)) return std::nullopt;
  struct Edit {
    size_t begin, end;
    std::string with;
  };
  std::vector<Edit> edits;
  for (const PositionScanner::Word& w : words) {
    // A word without an id, or whose position does not hold exactly two numbers, stays as it is.
    if (!w.id || w.numbers.size() != 2) continue;
    std::optional<Vec2> p = newPosition(*w.id);
    if (!p) continue;
    edits.push_back({w.numbers[0].first, w.numbers[0].second, FormatFloat(p->x)});
    edits.push_back({w.numbers[1].first, w.numbers[1].second, FormatFloat(p->y)});
  }
  std::string out(text);
  // From the last span to the first: a replacement of another length, such as 1 by 10.5, moves
  // only the text behind it, so offsets still to be used stay right.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  for (const Edit& e : edits) out.replace(e.begin, e.end - e.begin, e.with);
  return out;
}

}  // namespace mw
