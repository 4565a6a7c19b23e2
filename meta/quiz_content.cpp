/*
 * Turns the two quiz JSON assets into puzzles and daily defaults, gathering problems as text
 * instead of throwing. The two parsers treat damage differently: a bad puzzle is dropped and its
 * neighbours stay, while one error in the defaults rejects that whole document. Builtin() and
 * Defaults() share one static state, where an installed value wins over the copy loaded on first
 * use. Neither of them runs CheckPuzzles, which judges the wording of a list that has already been
 * parsed.
 */
#include "meta/quiz_content.h"

#include <set>

#include <nlohmann/json.hpp>

#include "core/word.h"
#include "framework/utf.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

using nlohmann::json;

// Folds the ASCII letters A to Z and leaves other bytes alone, so UTF-8 sequences stay intact.
// Words that differ in the case of an accented letter therefore still count as different.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Returns nullopt just when the value is not an array. An array whose entries are all bad gives an
// empty list plus one error per entry, numbered from 0 as in the file.
std::optional<std::vector<QuizManager::Data>> PuzzleArray(const json& arr, const std::string& where,
                                                          std::vector<std::string>* errors) {
  if (!arr.is_array()) {
    errors->push_back(where + ": not a list of puzzles");
    return std::nullopt;
  }
  std::vector<QuizManager::Data> out;
  for (size_t i = 0; i < arr.size(); ++i) {
    const json& p = arr[i];
    const std::string at = where + " " + std::to_string(i);
    if (!p.is_object() || !p.contains("answer") || !p["answer"].is_string() || !p.contains("associations") ||
        !p["associations"].is_array()) {
      errors->push_back(at + ": wants \"answer\" (text) and \"associations\" (list of texts)");
      continue;
    }
    QuizManager::Data d;
    d.answer = p["answer"].get<std::string>();
    bool ok = true;
    for (const json& a : p["associations"]) {
      if (!a.is_string()) {
        ok = false;
        break;
      }
      d.associations.push_back(a.get<std::string>());
    }
    // The flag carries the failure out of the inner loop, so a puzzle with one bad association is
    // dropped whole rather than kept with a shortened list.
    if (!ok) {
      errors->push_back(at + ": an association is not a text");
      continue;
    }
    out.push_back(std::move(d));
  }
  return out;
}

// A missing key, a value that is not text and a text that does not parse all give nullopt. Callers
// test contains() first, so that an absent key keeps its default without an error.
std::optional<Range> RangeAt(const json& j, const char* key) {
  auto r = j.find(key);
  if (r == j.end() || !r->is_string()) return std::nullopt;
  return Range::Parse(r->get<std::string>());
}

// An absent key is normal and silently gives the fallback; a key of the wrong type gives the
// fallback too, but also an error.
float NumberAt(const json& j, const char* key, float fallback, const std::string& where,
               std::vector<std::string>* errors) {
  auto n = j.find(key);
  if (n == j.end()) return fallback;
  if (!n->is_number()) {
    errors->push_back(where + ": " + key + " wants a number");
    return fallback;
  }
  return n->get<float>();
}

// The first pair holds what Install() was given, the second what the assets gave. Keeping them
// apart lets Reset() uncover the loaded copy without reading the asset again.
struct Installed {
  std::optional<std::vector<QuizManager::Data>> builtin;
  std::optional<DailyDefaults> defaults;
  std::optional<std::vector<QuizManager::Data>> loadedBuiltin;
  std::optional<DailyDefaults> loadedDefaults;
};

Installed& State() {
  static Installed s;
  return s;
}

void LogErrors(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) Log::Error("<color=red>Quiz content: </color>" + e);
}

}  // namespace

std::vector<QuizManager::Data> QuizContent::ParsePuzzles(std::string_view text, const std::string& file,
                                                         std::vector<std::string>* errors) {
  std::vector<std::string> sink;
  // Callers may pass null for the errors; the local list then takes them, so the code below can
  // push without checking.
  if (!errors) errors = &sink;
  // The false argument makes the parser return a discarded value on bad syntax instead of
  // throwing, hence the is_discarded() test.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors->push_back(file + ": not a JSON object");
    return {};
  }
  auto p = doc.find("puzzles");
  if (p == doc.end()) {
    errors->push_back(file + ": no \"puzzles\" list");
    return {};
  }
  return PuzzleArray(*p, file + ": puzzle", errors).value_or(std::vector<QuizManager::Data>{});
}

std::optional<DailyDefaults> QuizContent::ParseDefaults(std::string_view text, const std::string& file,
                                                        std::vector<std::string>* errors) {
  std::vector<std::string> sink;
  if (!errors) errors = &sink;
  // The caller's list may already hold errors from elsewhere, so success is judged by whether it
  // grew here, not by whether it is empty.
  const size_t before = errors->size();
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors->push_back(file + ": not a JSON object");
    return std::nullopt;
  }
  DailyDefaults d;
  if (auto g = doc.find("gift"); g != doc.end() && g->is_object()) {
    const std::string where = file + ": gift";
    if (auto delays = g->find("advertShowDelays"); delays != g->end()) {
      if (!delays->is_array()) {
        errors->push_back(where + ": advertShowDelays wants a list of seconds");
      } else {
        // A list in the file replaces the default delays rather than extending them: [60, 120]
        // leaves two delays, not six.
        d.advertShowDelays.clear();
        for (const json& s : *delays) {
          if (!s.is_number() || s.get<float>() <= 0) {
            errors->push_back(where + ": advertShowDelays wants seconds above 0");
            break;
          }
          d.advertShowDelays.push_back(s.get<float>());
        }
      }
    }
    if (g->contains("delayOffsetRange")) {
      if (auto r = RangeAt(*g, "delayOffsetRange"))
        d.delayOffsetRange = *r;
      else
        errors->push_back(where + ": delayOffsetRange wants \"min|max\"");
    }
  }
  if (auto s = doc.find("spin"); s != doc.end() && s->is_object()) {
    const std::string where = file + ": spin";
    SpinAnimData& a = d.spinAnim;
    a.amplitude = NumberAt(*s, "amplitude", a.amplitude, where, errors);
    a.accelerateTime = NumberAt(*s, "accelerateTime", a.accelerateTime, where, errors);
    a.slowDownTime = NumberAt(*s, "slowDownTime", a.slowDownTime, where, errors);
    if (s->contains("randTime")) {
      if (auto r = RangeAt(*s, "randTime"))
        a.randTime = *r;
      else
        errors->push_back(where + ": randTime wants \"min|max\"");
    }
    // Pairs the key names with pointers into the result, so one loop body can fill three curves. A
    // curve that is absent from the file keeps its default.
    for (auto [key, curve] : {std::pair{"spinSpeed", &a.spinSpeed}, std::pair{"pointerAng", &a.pointerAng},
                              std::pair{"sizeChange", &a.sizeChange}}) {
      if (!s->contains(key)) continue;
      if (auto c = AnimationCurve::FromJson((*s)[key]))
        *curve = *c;
      else
        errors->push_back(where + ": " + key + " is not a curve");
    }
    // Tested after the fallbacks are applied, so it judges the values that would really be used.
    // Zero is refused as well as negative times.
    if (a.accelerateTime <= 0 || a.slowDownTime <= 0) errors->push_back(where + ": phase times want seconds above 0");
  }
  if (errors->size() != before) return std::nullopt;
  return d;
}

std::vector<std::string> QuizContent::CheckPuzzles(const std::vector<QuizManager::Data>& list,
                                                   const std::string& file) {
  std::vector<std::string> problems;
  std::set<std::string> answers;
  for (size_t i = 0; i < list.size(); ++i) {
    const QuizManager::Data& d = list[i];
    const std::string at = file + ": puzzle " + std::to_string(i) + " (" + d.answer + "): ";
    std::u16string answer = ToU16(d.answer);
    // A space at either end fails the answer here, while a double space inside passes this test
    // and is reported separately below.
    bool letters = !answer.empty() && answer.front() != u' ' && answer.back() != u' ';
    bool hasLetter = false;
    for (char16_t c : answer) {
      if (WordData::IsLetter(c))
        hasLetter = true;
      else if (c != u' ')
        letters = false;
    }
    if (!letters || !hasLetter) problems.push_back(at + "the answer wants letters and single spaces between words");
    if (answer.find(u"  ") != std::u16string::npos) problems.push_back(at + "the answer has two spaces in a row");
    if (d.answer.find('#') != std::string::npos || d.answer.find('|') != std::string::npos)
      problems.push_back(at + "\"#\" and \"|\" cannot stand in a puzzle");
    // Counts associations without regard to ASCII case: "Sun", "sun", "Moon", "Star" makes three,
    // one short of the four required.
    std::set<std::string> distinct;
    for (const std::string& a : d.associations) {
      if (a.empty() || a.find('#') != std::string::npos || a.find('|') != std::string::npos)
        problems.push_back(at + "association \"" + a + "\" is empty or holds \"#\" or \"|\"");
      if (Lower(a) == Lower(d.answer)) problems.push_back(at + "association \"" + a + "\" is the answer itself");
      distinct.insert(Lower(a));
    }
    if (distinct.size() < 4)
      problems.push_back(at + "wants at least four different associations, has " + std::to_string(distinct.size()));
    // insert() reports false in .second when the folded answer is already in the set, so the later
    // of two equal answers gets the message.
    if (!answers.insert(Lower(d.answer)).second) problems.push_back(at + "the answer is already in this list");
  }
  return problems;
}

const std::vector<QuizManager::Data>& QuizContent::Builtin() {
  Installed& s = State();
  if (s.builtin) return *s.builtin;
  // The result is stored even when reading failed, as an empty list. The error is therefore logged
  // once, and later calls do not try the asset again.
  if (!s.loadedBuiltin) {
    std::vector<std::string> errors;
    std::optional<std::string> text = Assets::Read(kBuiltinPath);
    if (!text) errors.push_back(std::string(kBuiltinPath) + ": cannot be read");
    s.loadedBuiltin = text ? ParsePuzzles(*text, kBuiltinPath, &errors) : std::vector<QuizManager::Data>{};
    LogErrors(errors);
  }
  return *s.loadedBuiltin;
}

const DailyDefaults& QuizContent::Defaults() {
  Installed& s = State();
  if (s.defaults) return *s.defaults;
  if (!s.loadedDefaults) {
    std::vector<std::string> errors;
    std::optional<std::string> text = Assets::Read(kDefaultsPath);
    if (!text) errors.push_back(std::string(kDefaultsPath) + ": cannot be read");
    // A failed parse gives nullopt, so the compiled-in DailyDefaults are used entire, never a mix
    // of file values and defaults.
    std::optional<DailyDefaults> d = text ? ParseDefaults(*text, kDefaultsPath, &errors) : std::nullopt;
    LogErrors(errors);
    s.loadedDefaults = d.value_or(DailyDefaults{});
  }
  return *s.loadedDefaults;
}

// Both values are replaced on every call, so passing nullopt for one clears an earlier install of
// it. References obtained from Builtin() or Defaults() should not be kept across this call,
// because the installed values they may point at are overwritten or destroyed.
void QuizContent::Install(std::optional<std::vector<QuizManager::Data>> builtin,
                          std::optional<DailyDefaults> defaults) {
  Installed& s = State();
  s.builtin = std::move(builtin);
  s.defaults = std::move(defaults);
}

}  // namespace mw
