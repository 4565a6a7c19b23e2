/*
 * Keeps one word's answer, state and progress, and derives keyboard letters, hint sentences and
 * save lines from them. Progress is a mask of the answer: current starts as the answer with '_'
 * for each letter, TestAnswer writes the found letters into it, and the counts, positions and
 * missing letters are read back from it. Spaces and other characters outside the letter class
 * stand in the mask from the start. A mask set from outside may not match the answer's length, so
 * methods that compare the two check their bounds.
 */
#include "core/word.h"

#include <charconv>

#include "core/game_manager.h"
#include "framework/text_format.h"
#include "framework/utf.h"
#include "platform/random.h"

namespace mw {

namespace {

// Indexed by the enumeration's value: the order here must follow WordState, and the limit of 6 in
// the two functions below must follow the number of names. The type names work the same way with
// 5.
constexpr std::string_view kStateNames[] = {"Invisible", "Active", "Solved", "ActiveRE", "ActiveSH", "ActiveRESH"};
constexpr std::string_view kTypeNames[] = {"StartWord", "NormalWord", "KeyWord", "CluelessWord", "PhantomWord"};

// Characters without a lower-case form, such as digits and '+', count as not upper.
bool IsUpperChar(char16_t c) { return ToLower(c) != c; }

int32_t RandomSeed() { return Random::Get().NextSeed(); }

std::string Join(const std::vector<int32_t>& values, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += sep;
    out += std::to_string(values[i]);
  }
  return out;
}

}  // namespace

std::string WordStateName(WordState state) {
  auto v = static_cast<int32_t>(state);
  if (v >= 0 && v < 6) return std::string(kStateNames[v]);
  return std::to_string(v);
}

// Exact, case-sensitive match. The number written for an unknown state is not read back: "9" gives
// nullopt.
std::optional<WordState> ParseWordState(std::string_view name) {
  for (int i = 0; i < 6; ++i)
    if (kStateNames[i] == name) return static_cast<WordState>(i);
  return std::nullopt;
}

std::string WordData::TypeName(Type type) {
  auto v = static_cast<int32_t>(type);
  if (v >= 0 && v < 5) return std::string(kTypeNames[v]);
  return std::to_string(v);
}

std::optional<WordData::Type> WordData::ParseType(std::string_view name) {
  for (int i = 0; i < 5; ++i)
    if (kTypeNames[i] == name) return static_cast<Type>(i);
  return std::nullopt;
}

bool WordData::IsDefaultChar(char16_t c) { return c == u'_' || IsLetter(c); }

WordData::WordData(int32_t id_, Vec2 pos, std::vector<int32_t> neighbours_, std::u16string_view answer_,
                   std::u16string_view hint_, Type type_, std::optional<float> easiness,
                   std::optional<int32_t> seed_)
    : id(id_), type(type_), position(pos), neighbours(std::move(neighbours_)), answer(answer_), hint(hint_) {
  // Done before the mask is made, so a zero in an answer is matched by the letter O.
  for (char16_t& c : answer)
    if (c == u'0') c = u'O';
  // A start word counts as solved from the beginning, which lets its neighbours name it in their
  // association sentence.
  state = type == Type::StartWord ? WordState::Solved : WordState::Invisible;
  current = GetDefault(answer);
  easinessValue = easiness.value_or(-1.0f);
  // A nonzero id wins over a given seed: id 7 with seed 99 keeps 7.
  if (id != 0)
    seed = id;
  else if (seed_)
    seed = *seed_;
  else
    seed = RandomSeed();
}

// Signs of the letter class are masked too: "Rock & Roll" becomes "____ _ ____".
std::u16string WordData::GetDefault(std::u16string_view answer) {
  std::u16string out(answer);
  for (char16_t& c : out)
    if (IsLetter(c)) c = u'_';
  return out;
}

std::u16string WordData::GetCurrent() const {
  // TestAnswer stores found letters in upper case; the answer's own casing is put back here. With
  // the answer "McCoy", "MC___" reads "Mc___".
  std::u16string out = current;
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = i < answer.size() && IsUpperChar(answer[i]) ? ToUpper(out[i]) : ToLower(out[i]);
  return out;
}

std::vector<int> WordData::lengthInformation() const {
  // One count per part between spaces: "New York" gives 3 and 4. A hyphen is a letter here, so
  // "ice-cream" is one part of 9; an empty answer gives a single 0.
  std::vector<int> parts{0};
  for (char16_t c : GetDefault(answer)) {
    if (c == u' ')
      parts.push_back(0);
    else if (c == u'_' || c == u'+')
      ++parts.back();
  }
  return parts;
}

std::string WordData::GetAnswerLengthInformation() const {
  // A phantom word reveals only its number of parts: "New York" reads "(2 parts)" where another
  // type reads "(3+4)".
  if (type == Type::PhantomWord) {
    int spaces = 0;
    for (char16_t c : GetDefault(answer))
      if (c == u' ') ++spaces;
    return spaces == 0 ? "(1 part)" : "(" + std::to_string(spaces + 1) + " parts)";
  }
  std::string out = "(";
  std::vector<int> parts = lengthInformation();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += "+";
    out += std::to_string(parts[i]);
  }
  return out + ")";
}

std::u16string WordData::GetKeyboardLetters(std::u16string_view answer, std::u16string_view current) {
  // Both texts lose their spaces in the same way, so equal indexes mean the same letter. The
  // answer "New York" with "N__ Y___" leaves "EWORK".
  std::u16string a, c, out;
  for (char16_t ch : answer)
    if (IsLetter(ch)) a += ToUpper(ch);
  for (char16_t ch : current)
    if (IsDefaultChar(ch)) c += ToUpper(ch);
  // A current that does not line up (a damaged progress line) yields only the positions both have.
  for (size_t i = 0; i < a.size() && i < c.size(); ++i)
    if (c[i] == u'_') out += a[i];
  return out;
}

void WordData::GetCorrectCount(int& correct, int& letters) const {
  letters = 0;
  correct = 0;
  for (char16_t c : answer)
    if (IsLetter(c)) ++letters;
  for (char16_t c : current)
    if (IsLetter(c)) ++correct;
}

std::u16string WordData::GetCorrectLtrs() const {
  std::u16string out;
  for (char16_t c : current)
    if (IsLetter(c)) out += ToUpper(c);
  return out;
}

std::vector<int> WordData::CorrectIDs() const {
  std::vector<int> out;
  // Tests only for '_', so a space counts as a filled position: "N__ ____" gives 0 and 3.
  for (size_t i = 0; i < current.size(); ++i)
    if (current[i] != u'_') out.push_back(static_cast<int>(i));
  return out;
}

bool WordData::isActive() const {
  switch (state) {
    case WordState::Active: case WordState::ActiveRE: case WordState::ActiveSH: case WordState::ActiveRESH:
      return true;
    default:
      return false;
  }
}

bool WordData::showClue() const {
  return type == Type::NormalWord || state == WordState::ActiveSH || state == WordState::ActiveRESH;
}

std::string WordData::GetAssociations() const { return GetAssociations(GameManager::RunningWord); }

std::string WordData::GetAssociations(const WordLookup& lookup) const {
  std::vector<std::string> solved;
  // Ids that are not found and neighbours not yet solved are passed over; the sentence names
  // solved words only.
  for (int32_t nid : neighbours) {
    const WordData* w = lookup ? lookup(nid) : nullptr;
    if (w && w->state == WordState::Solved) solved.push_back(ToU8(w->answer));
  }
  const std::string R = "<color=#BC0808>", E = "</color>";
  if (solved.empty()) return "<color=red>ERROR: </color>NO NEIGHBOURS";
  if (solved.size() == 1) return "Associated with " + R + solved[0] + E;
  std::string out = "Associated with " + R;
  // Joins all names but the last, which the return adds after "and": three solved words read "A, B
  // and C", each in its own colour tag.
  for (size_t i = 0; i + 1 < solved.size(); ++i) {
    if (i) out += "</color>, " + R;
    out += solved[i];
  }
  return out + "</color> and " + R + solved.back() + E;
}

bool WordData::TestAnswer(const std::map<int, char16_t>& word, bool setState, std::vector<bool>& correct) {
  const std::u16string A = ToUpper(answer);
  correct.assign(A.size(), false);
  for (const auto& [pos, ch] : word) {
    // The keyboard only sends answer positions; anything else is ignored rather than read past the end.
    if (pos < 0 || static_cast<size_t>(pos) >= A.size()) continue;
    // Entered characters are compared as they come, so they must be upper case already. The flags
    // cover this entry only, not letters found earlier.
    correct[pos] = A[pos] == ch;
  }
  // Starts from the letters already found, or from a blank mask when the lengths differ. For
  // "Tiger" with "T____", entering I, G and A at positions 1 to 3 gives "TIG__", which is not yet
  // right.
  std::u16string C = current.size() == A.size() ? current : GetDefault(answer);
  for (size_t i = 0; i < A.size(); ++i)
    if (correct[i]) C[i] = A[i];
  const bool right = ToUpper(C) == A;
  if (right && setState) state = WordState::Solved;
  // A wrong key word keeps none of its matching letters, while other types keep theirs. Without
  // setState the word stays unchanged.
  if (setState && (right || type != Type::KeyWord)) current = C;
  return right;
}

// Case counts here, and an empty answer is matched by nothing, not even an empty entry.
bool WordData::IsRightAnswer(std::u16string_view entry) const { return !answer.empty() && entry == answer; }

bool WordData::IsAcceptedSpelling(std::u16string_view upperEntry) const {
  if (upperEntry.empty()) return false;
  for (const std::u16string& a : accepted)
    if (ToUpper(a) == upperEntry) return true;
  return false;
}

std::string WordData::ToProgressData() const {
  std::string out;
  AppendProgressData(out);
  return out;
}

void WordData::AppendProgressData(std::string& out) const {
  // Written for every word at every answer: no temporary strings.
  AppendInt(out, id);
  out += '#';
  AppendInt(out, static_cast<int32_t>(state));
  out += '#';
  // Plain ASCII can be copied unit by unit as bytes; a single accented letter sends the whole text
  // through the UTF-8 conversion. Id 12 in state Active with "N__" gives "12#1#N__".
  bool ascii = true;
  for (char16_t c : current) ascii = ascii && c < 0x80;
  if (!ascii) {
    out += ToU8(current);
    return;
  }
  for (char16_t c : current) out += static_cast<char>(c);
}

std::string WordData::ToData() const {
  // Works on a copy, since commas become slashes in the written hint only: "big, red" is written
  // "big/ red". State, seed, easiness and accepted spellings are not part of this form.
  std::u16string h = hint;
  for (char16_t& c : h)
    if (c == u',') c = u'/';
  return std::to_string(id) + "|" + std::to_string(static_cast<int32_t>(type)) + "|" + ToU8(answer) + "|" +
         FormatFloat(position.x) + "#" + FormatFloat(position.y) + "|" + Join(neighbours, "#") + "|" + ToU8(h);
}

std::string WordData::ToString() const {
  return "WORD_DATA: \nid: " + std::to_string(id) + "\ntype: " + TypeName(type) + "\nposition: (" +
         FormatFloat(position.x) + ", " + FormatFloat(position.y) + ")\nneighbours: " +
         std::to_string(neighbours.size()) + "\nanswer: " + ToU8(answer) + "\ncurrent: " + ToU8(current) +
         "\nhint: " + ToU8(hint) + "\nstate: " + WordStateName(state) + "\nseed: " + std::to_string(seed);
}

}  // namespace mw
