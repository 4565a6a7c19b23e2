#pragma once
// One word of a level: a node of the association graph with the player's progress on it.
// Word text is UTF-16 and every operation works unit by unit; the text forms are UTF-8.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace mw {

enum class WordState : int32_t {
  Invisible = 0,
  Active = 1,
  Solved = 2,
  ActiveRE = 3,
  ActiveSH = 4,
  ActiveRESH = 5,
};

enum class SelectMode : int32_t { Random = 0, First = 1, Selected = 2 };

// Enumeration names as the files and the debug dump write them; a value outside the
// enumeration is written as its number.
std::string WordStateName(WordState state);
std::optional<WordState> ParseWordState(std::string_view name);

class WordData {
 public:
  enum class Type : int32_t {
    StartWord = 0,
    NormalWord = 1,
    KeyWord = 2,
    CluelessWord = 3,
    PhantomWord = 4,
  };

  // The characters of an answer the player has to enter, and their complements.
  static constexpr std::u16string_view ltrsRGX = u"[A-Za-z0-9\u00C0-\u00FF+&'/,.!?-]";
  static constexpr std::u16string_view ltrsRGX_inv = u"[^A-Za-z0-9\u00C0-\u00FF+&'/,.!?-]";
  static constexpr std::u16string_view defRGX_inv = u"[^A-Za-z0-9\u00C0-\u00FF+&'_/,.!?-]";
  // Matches ltrsRGX. Inline: every word's letters are counted at every save.
  static bool IsLetter(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
    if (c >= 0x00C0 && c <= 0x00FF) return true;
    switch (c) {
      case u'+': case u'&': case u'\'': case u'/': case u',': case u'.': case u'!': case u'?': case u'-':
        return true;
      default:
        return false;
    }
  }
  static bool IsDefaultChar(char16_t c);    // letter class or '_' (the complement of defRGX_inv)

  int32_t id = 0;
  Type type = Type::StartWord;
  Vec2 position;
  std::vector<int32_t> neighbours;
  std::u16string answer;
  std::u16string hint;
  // Other spellings a free-text (phantom) entry may use for the answer, as authored.
  std::vector<std::u16string> accepted;
  int32_t seed = 0;
  std::u16string current;
  WordState state = WordState::Invisible;
  float easinessValue = -1;

  WordData() = default;
  // For words made at run time: zeros of the answer become the letter O, the state and
  // the current text follow the type, and a word with id 0 gets the given or a random seed.
  WordData(int32_t id, Vec2 pos, std::vector<int32_t> neighbours, std::u16string_view answer,
           std::u16string_view hint, Type type, std::optional<float> easinessValue = std::nullopt,
           std::optional<int32_t> seed = std::nullopt);

  static std::string TypeName(Type type);
  static std::optional<Type> ParseType(std::string_view name);

  // Text operations.
  static std::u16string GetDefault(std::u16string_view answer);
  std::u16string GetDefault() const { return GetDefault(answer); }
  std::u16string GetCurrent() const;
  std::vector<int> lengthInformation() const;
  std::string GetAnswerLengthInformation() const;
  static std::u16string GetKeyboardLetters(std::u16string_view answer, std::u16string_view current);
  std::u16string GetKeyboardLetters() const { return GetKeyboardLetters(answer, current); }
  void GetCorrectCount(int& correct, int& letters) const;
  std::u16string GetCorrectLtrs() const;
  std::vector<int> CorrectIDs() const;
  bool isActive() const;
  bool showClue() const;

  // Word records by id: nullptr when there is no such word.
  using WordLookup = std::function<const WordData*(int32_t id)>;
  // The associations among the running level's words (none without a running level).
  std::string GetAssociations() const;
  std::string GetAssociations(const WordLookup& lookup) const;

  // Answer tests. `word` maps answer positions to the entered characters.
  bool TestAnswer(const std::map<int, char16_t>& word, bool setState, std::vector<bool>& correct);
  bool IsRightAnswer(std::u16string_view entry) const;
  // True when an upper-cased, trimmed free-text entry is one of the accepted spellings.
  bool IsAcceptedSpelling(std::u16string_view upperEntry) const;

  // Text forms.
  std::string ToProgressData() const;  // id#state#current
  void AppendProgressData(std::string& out) const;  // the same, added to out (a save after an answer)
  std::string ToData() const;          // id|type|answer|x#y|n1#n2|hint
  std::string ToString() const;        // ten-line debug dump
};

}  // namespace mw
