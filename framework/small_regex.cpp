/*
 * Searches UTF-16 text for a small regular expression dialect. SmallRegexMatch splits the pattern
 * at its top-level bars, CompileRe turns each alternative into a flat list of atoms with repeat
 * counts, and MatchHere tries that list at each start position by backtracking. There are no
 * groups or counted repeats: parentheses and braces match themselves.
 */
#include "framework/small_regex.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/utf.h"

namespace mw {

namespace {

// One pattern element: an anchor, or a test for a single UTF-16 unit repeated min to max times.
struct ReAtom {
  enum Kind { Any, Set, Begin, End } kind = Any;
  std::vector<std::pair<char16_t, char16_t>> ranges;
  bool negate = false;
  int min = 1, max = 1;
  bool Matches(char16_t c) const {
    if (kind == Any) return c != u'\n';
    bool in = std::any_of(ranges.begin(), ranges.end(), [&](auto& r) { return c >= r.first && c <= r.second; });
    return in != negate;
  }
};

void AddClassEscape(char16_t e, ReAtom& a) {
  switch (e) {
    case u'd': a.ranges.push_back({u'0', u'9'}); break;
    case u'w':
      a.ranges.push_back({u'a', u'z'});
      a.ranges.push_back({u'A', u'Z'});
      a.ranges.push_back({u'0', u'9'});
      a.ranges.push_back({u'_', u'_'});
      break;
    case u's':
      for (char16_t c : {u' ', u'\t', u'\n', u'\r', u'\f', u'\v'}) a.ranges.push_back({c, c});
      break;
    case u'n': a.ranges.push_back({u'\n', u'\n'}); break;
    case u't': a.ranges.push_back({u'\t', u'\t'}); break;
    // Other escaped characters stand for themselves, so "\." is a plain dot.
    default: a.ranges.push_back({e, e}); break;
  }
}

std::vector<ReAtom> CompileRe(std::u16string_view p) {
  std::vector<ReAtom> atoms;
  for (size_t i = 0; i < p.size(); ++i) {
    char16_t c = p[i];
    ReAtom a;
    if (c == u'^') {
      a.kind = ReAtom::Begin;
      atoms.push_back(a);
      continue;
    }
    if (c == u'$') {
      a.kind = ReAtom::End;
      atoms.push_back(a);
      continue;
    }
    if (c == u'.') {
      a.kind = ReAtom::Any;
    } else if (c == u'\\' && i + 1 < p.size()) {
      char16_t e = p[++i];
      a.kind = ReAtom::Set;
      if (e == u'D' || e == u'W' || e == u'S') {
        a.negate = true;
        e = ToLower(e);
      }
      AddClassEscape(e, a);
    } else if (c == u'[') {
      a.kind = ReAtom::Set;
      size_t j = i + 1;
      if (j < p.size() && p[j] == u'^') {
        a.negate = true;
        ++j;
      }
      bool first = true;
      // The first flag lets a bracket right after the opening count as a member of the class.
      for (; j < p.size() && (p[j] != u']' || first); ++j) {
        first = false;
        char16_t lo = p[j];
        if (lo == u'\\' && j + 1 < p.size()) {
          AddClassEscape(p[++j], a);
          continue;
        }
        // A hyphen just before the closing bracket is literal: "[a-]" holds "a" and "-".
        if (j + 2 < p.size() && p[j + 1] == u'-' && p[j + 2] != u']') {
          a.ranges.push_back({lo, p[j + 2]});
          j += 2;
        } else {
          a.ranges.push_back({lo, lo});
        }
      }
      i = j;  // at the closing bracket (or the end)
    } else {
      a.kind = ReAtom::Set;
      a.ranges.push_back({c, c});
    }
    // The anchors have already left the loop, so a repeat sign after one becomes a literal, as
    // does one at the very start.
    if (i + 1 < p.size()) {
      char16_t q = p[i + 1];
      if (q == u'*') a.min = 0, a.max = 1 << 30, ++i;
      else if (q == u'+') a.min = 1, a.max = 1 << 30, ++i;
      else if (q == u'?') a.min = 0, a.max = 1, ++i;
    }
    atoms.push_back(std::move(a));
  }
  return atoms;
}

bool MatchHere(const std::vector<ReAtom>& atoms, size_t i, std::u16string_view t, size_t pos) {
  if (i == atoms.size()) return true;
  const ReAtom& a = atoms[i];
  if (a.kind == ReAtom::Begin) return pos == 0 && MatchHere(atoms, i + 1, t, pos);
  if (a.kind == ReAtom::End) return pos == t.size() && MatchHere(atoms, i + 1, t, pos);
  size_t count = 0;
  while (static_cast<int>(count) < a.max && pos + count < t.size() && a.Matches(t[pos + count])) ++count;
  // Longest run first, then shorter ones down to min. For "a*ab" on "aab", taking both letters
  // fails, and giving one back matches. Counting from count + 1 lets the unsigned c reach 0 and
  // still stop.
  for (size_t c = count + 1; c-- > 0;) {
    if (static_cast<int>(c) < a.min) break;
    if (MatchHere(atoms, i + 1, t, pos + c)) return true;
  }
  return false;
}

}  // namespace

bool SmallRegexMatch(std::u16string_view pattern, std::u16string_view text) {
  // Top-level alternatives, outside classes and escapes.
  std::vector<std::u16string_view> alts;
  size_t start = 0;
  bool inClass = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char16_t c = pattern[i];
    if (c == u'\\') {
      // Steps over the escaped character, so "\|" does not split the pattern.
      ++i;
    } else if (c == u'[') {
      inClass = true;
    } else if (c == u']') {
      inClass = false;
    } else if (c == u'|' && !inClass) {
      alts.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  alts.push_back(pattern.substr(start));
  for (auto alt : alts) {
    auto atoms = CompileRe(alt);
    // Includes the end of the text, so "$" or an empty alternative matches even an empty text.
    for (size_t pos = 0; pos <= text.size(); ++pos)
      if (MatchHere(atoms, 0, text, pos)) return true;
  }
  return false;
}

}  // namespace mw
