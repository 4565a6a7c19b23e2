/*
 * Turns a loaded level and WordNet into advice for level authors. For phantom words, SuggestLines
 * takes the list from CandidateAnswers and splits it by what the word's fresh keyboard can type,
 * and AcceptedKeyWarnings puts the spellings already accepted to the same key test. For clueless
 * words, PathWarnings asks OpenersOf which neighbours can be reached first, then looks for a
 * WordNet relation or a hint that ties a lone opener to the word. Words are compared as lower-case
 * UTF-8, keys as UTF-16.
 */
#include "advice.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>

#include "dump.h"
#include "framework/utf.h"

namespace mw::levels {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Upper case, letters only: how two answers are told apart.
std::string Plain(const std::string& s) {
  std::string out;
  // Spaces and hyphens drop out while digits stay, so "Ice cream", "ice-cream" and "icecream" all
  // give "ICECREAM".
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// CANDIDATE in the case style of ANSWER: a capital first letter, the rest as WordNet has it.
std::string LikeAnswer(std::string candidate, const std::string& answer) {
  if (!candidate.empty() && !answer.empty() && std::isupper(static_cast<unsigned char>(answer[0])))
    candidate[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(candidate[0])));
  return candidate;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The other side's spelling of a word: colour/color, centre/center, organise/organize...
// A changed ending counts only where WordNet knows the result (it holds both sides' words), so
// "hour" never becomes "hor"; the whole words listed are known pairs.
std::vector<std::string> SpellingVariants(const std::string& w, const WordNet& wordnet) {
  std::vector<std::string> out;
  static const std::pair<const char*, const char*> kEnds[] = {
      {"our", "or"}, {"tre", "ter"}, {"ise", "ize"}, {"ised", "ized"}, {"ising", "izing"}, {"isation", "ization"},
      {"yse", "yze"}, {"ogue", "og"}, {"ence", "ense"}, {"lled", "led"}, {"lling", "ling"}};
  for (const auto& [gb, us] : kEnds) {
    std::string v;
    if (EndsWith(w, gb)) v = w.substr(0, w.size() - std::char_traits<char>::length(gb)) + us;
    if (EndsWith(w, us)) v = w.substr(0, w.size() - std::char_traits<char>::length(us)) + gb;
    if (!v.empty() && wordnet.Knows(v)) out.push_back(v);
  }
  static const std::pair<const char*, const char*> kWhole[] = {
      {"grey", "gray"}, {"tyre", "tire"}, {"kerb", "curb"}, {"plough", "plow"}, {"pyjamas", "pajamas"},
      {"aeroplane", "airplane"}, {"programme", "program"}, {"moustache", "mustache"}, {"doughnut", "donut"}, {"cheque", "check"}};
  for (const auto& [gb, us] : kWhole) {
    if (w == gb) out.push_back(us);
    if (w == us) out.push_back(gb);
  }
  return out;
}

// The plural of one English noun: the common irregular ones, -ies, -es and -s.
std::string Plural(const std::string& w) {
  static const std::pair<const char*, const char*> kIrregular[] = {
      {"man", "men"}, {"woman", "women"}, {"child", "children"}, {"tooth", "teeth"}, {"foot", "feet"},
      {"mouse", "mice"}, {"goose", "geese"}, {"person", "people"}, {"knife", "knives"}, {"wife", "wives"},
      {"leaf", "leaves"}, {"loaf", "loaves"}, {"wolf", "wolves"}, {"sheep", "sheep"}, {"fish", "fish"}};
  for (const auto& [one, many] : kIrregular) {
    const std::string o = one;
    // Compounds take the irregular form too, but only with at least three letters in front:
    // "postman" gives "postmen", while "human" has two before "man" and goes on to the plain rule,
    // "humans".
    if (w == o || (EndsWith(w, o) && w.size() > o.size() + 2)) return w.substr(0, w.size() - o.size()) + many;
  }
  const auto vowel = [](char c) { return std::string("aeiou").find(c) != std::string::npos; };
  if (w.size() > 2 && w.back() == 'y' && !vowel(w[w.size() - 2])) return w.substr(0, w.size() - 1) + "ies";
  // Words in -s need no case here, because CandidateAnswers asks for no plural of an answer that
  // ends in s.
  if (EndsWith(w, "sh") || EndsWith(w, "ch") || EndsWith(w, "x") || EndsWith(w, "z")) return w + "es";
  return w + "s";
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s + " ") {
    if (c == ' ' || c == '-') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// Looks for WORD as a whole word in TEXT, allowing one plural s after it. "two cats" names "cat"
// but "category" does not; for "tea" in "tease" the s is skipped and the e behind it refuses the
// match. Both strings must already be in the same case.
bool NamesWord(const std::string& text, const std::string& word) {
  if (word.size() < 2) return false;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
    size_t stop = at + word.size();
    if (stop < text.size() && text[stop] == 's') ++stop;
    if (startOk && (stop >= text.size() || !std::isalpha(static_cast<unsigned char>(text[stop])))) return true;
  }
  return false;
}

// True when a hint of the level ties A and B: the hint of one names the other, or one hint
// names both.
bool HintsLink(const LevelData& level, const WordData& a, const WordData& b) {
  const std::string aw = Lower(ToU8(a.answer)), bw = Lower(ToU8(b.answer));
  auto names = [](const std::string& hint, const std::string& answer) {
    // A word of a phrase counts from three letters ("in" and "of" name nothing).
    for (const std::string& w : Words(answer))
      if (w.size() >= 3 && NamesWord(hint, w)) return true;
    // The whole answer is tried as well, which lets a two-letter answer such as "ox" count
    // although the loop skips it.
    return NamesWord(hint, answer);
  };
  if (names(Lower(ToU8(a.hint)), bw) || names(Lower(ToU8(b.hint)), aw)) return true;
  for (const auto& [id, w] : level.levelData) {
    const std::string h = Lower(ToU8(w.hint));
    if (names(h, aw) && names(h, bw)) return true;
  }
  return false;
}

}  // namespace

// Collects raw candidates first and filters them once at the end, so a source may add repeats, the
// answer itself or unusable spellings. The order of the sources is the order of the result,
// synonyms first.
std::vector<std::string> CandidateAnswers(const std::string& answer, const WordNet& wordnet) {
  const std::string lower = Lower(answer);
  std::vector<std::string> raw;
  for (const std::string& s : wordnet.Synonyms(lower)) raw.push_back(s);
  const std::vector<std::string> words = Words(lower);
  if (words.size() > 1) {
    // A word of the phrase on its own, where WordNet knows it as a word.
    for (const std::string& w : words)
      if (w.size() >= 3 && wordnet.Knows(w)) raw.push_back(w);
    // Unlike the single words, the closed-up form needs no WordNet entry: "ice cream" puts forward
    // "icecream".
    std::string closed;
    for (const std::string& w : words) closed += w;
    raw.push_back(closed);
  }
  // A closed-up compound written as two words, where WordNet knows the two words.
  for (const std::string& s : wordnet.Synonyms(lower))
    if (s.find(' ') != std::string::npos) raw.push_back(s);
  // Singular and plural.
  for (const std::string& base : BaseForms(lower))
    if (base != lower && wordnet.Knows(base)) raw.push_back(base);
  // A plural for a word or a two-word name, not for a saying ("Pigs might flies").
  if (!words.empty() && words.size() <= 2 && !EndsWith(lower, "s")) raw.push_back(lower.substr(0, lower.size() - words.back().size()) + Plural(words.back()));
  // The other side's spelling of the last word.
  if (!words.empty()) {
    // Everything before the last word, separators included, so "garden centre" can become "garden
    // center". Cutting by length relies on the answer ending in its last word, with no space or
    // hyphen behind it.
    const std::string head = lower.substr(0, lower.size() - words.back().size());
    for (const std::string& v : SpellingVariants(words.back(), wordnet)) raw.push_back(head + v);
  }
  std::vector<std::string> out;
  // The space mark keeps "ice cream" ("ICECREAM ") apart from "icecream" ("ICECREAM"); without it
  // the closed-up form of a phrase would be taken for the answer itself and dropped.
  auto seenKey = [](const std::string& s) { return Plain(s) + (s.find(' ') != std::string::npos ? " " : ""); };
  std::set<std::string> seen{seenKey(answer)};
  for (const std::string& r : raw) {
    // Accepted spellings are letters and single spaces.
    if (r.size() < 2 || std::any_of(r.begin(), r.end(), [](char c) { return !std::isalpha(static_cast<unsigned char>(c)) && c != ' '; }))
      continue;
    const std::string shown = LikeAnswer(r, answer);
    if (!seen.insert(seenKey(shown)).second) continue;
    out.push_back(shown);
  }
  return out;
}

// Tests which letters occur, not how often: one key serves any number of uses. KEYS must be in
// upper case, since only the text is raised. Empty text fits any keys.
bool FitsKeys(const std::u16string& text, const std::u16string& keys) {
  for (char16_t c : text) {
    const char16_t up = ToUpper(c);
    if (keys.find(up) == std::u16string::npos) return false;
  }
  return true;
}

std::vector<std::string> SuggestLines(const LevelData& level, const std::string& file, const WordNet& wordnet) {
  std::vector<std::string> out;
  for (const auto& [id, w] : level.levelData) {
    if (w.type != WordData::Type::PhantomWord) continue;
    // A word without a fresh keyboard counts as having no keys, so its candidates land in "not on
    // its keys".
    const std::u16string keys = FreshKeyboard(w, &level).value_or(u"");
    std::string line = file + ": word " + std::to_string(id) + " \"" + ToU8(w.answer) + "\"";
    std::string accepted;
    for (const std::u16string& a : w.accepted) accepted += (accepted.empty() ? "" : ", ") + ToU8(a);
    line += accepted.empty() ? " accepts nothing else" : " accepts " + accepted;
    std::string fit, other;
    std::set<std::string> taken;
    // Compared without the space mark used in CandidateAnswers: once "ice cream" is accepted,
    // "icecream" is not suggested.
    for (const std::u16string& a : w.accepted) taken.insert(Plain(ToU8(a)));
    for (const std::string& c : CandidateAnswers(ToU8(w.answer), wordnet)) {
      if (taken.count(Plain(c))) continue;
      std::string& into = FitsKeys(ToU16(c), keys) ? fit : other;
      into += (into.empty() ? "" : ", ") + c;
    }
    line += "; candidates on its keys: " + (fit.empty() ? std::string("none") : fit);
    if (!other.empty()) line += "; not on its keys: " + other;
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> AcceptedKeyWarnings(const LevelData& level, const std::string& file) {
  std::vector<std::string> out;
  for (const auto& [id, w] : level.levelData) {
    if (w.type != WordData::Type::PhantomWord || w.accepted.empty()) continue;
    const std::u16string keys = FreshKeyboard(w, &level).value_or(u"");
    for (const std::u16string& a : w.accepted) {
      // Keeps spaces and the characters that have two cases, so signs and digits cause no warning:
      // "rock 'n' roll" is tested as "rock n roll" and needs a space key.
      std::u16string letters;
      for (char16_t c : a)
        if (c == u' ' || ToUpper(c) != ToLower(c)) letters += c;
      if (!FitsKeys(letters, keys))
        out.push_back(file + ": word " + std::to_string(id) + ": warning: accepted spelling \"" + ToU8(a) +
                      "\" needs a letter the word's keys (" + ToU8(keys) + ") do not have");
    }
  }
  return out;
}

// Spreads breadth-first from the start words along the neighbour lists as if WORD were not there,
// then returns those of its neighbours that were reached. Leaving WORD out keeps a neighbour that
// can only be reached through it from counting as an opener.
std::vector<int32_t> OpenersOf(const LevelData& level, int32_t word) {
  std::set<int32_t> reached;
  std::deque<int32_t> open;
  for (const auto& [id, w] : level.levelData)
    if (w.type == WordData::Type::StartWord && id != word && reached.insert(id).second) open.push_back(id);
  while (!open.empty()) {
    const WordData* w = level.levelData.find(open.front());
    open.pop_front();
    // An id is queued only when the level holds it and it is newly reached, so the lookup above
    // always finds its word and a ring of neighbours comes to an end.
    for (int32_t n : w->neighbours)
      if (n != word && level.levelData.contains(n) && reached.insert(n).second) open.push_back(n);
  }
  std::vector<int32_t> out;
  const WordData* w = level.levelData.find(word);
  if (!w) return out;
  for (int32_t n : w->neighbours)
    if (reached.count(n)) out.push_back(n);
  return out;
}

std::vector<std::string> PathWarnings(const LevelData& level, const std::string& file, const WordNet& wordnet) {
  std::vector<std::string> out;
  for (const auto& [id, w] : level.levelData) {
    if (w.type != WordData::Type::CluelessWord) continue;
    const std::vector<int32_t> openers = OpenersOf(level, id);
    // With two or more openers the player has another way in, and with none there is no pair to
    // judge.
    if (openers.size() != 1) continue;
    const WordData* from = level.levelData.find(openers[0]);
    if (wordnet.Related(Lower(ToU8(from->answer)), Lower(ToU8(w.answer))) || HintsLink(level, *from, w)) continue;
    out.push_back(file + ": word " + std::to_string(id) + ": warning: clueless \"" + ToU8(w.answer) +
                  "\" opens only from \"" + ToU8(from->answer) +
                  "\", and neither WordNet nor a hint of the level links the two");
  }
  return out;
}

}  // namespace mw::levels
