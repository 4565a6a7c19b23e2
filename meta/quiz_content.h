#pragma once
// The authored content of the daily quiz, the prize wheels and the gift box that is not a
// remote setting: the built-in puzzles (assets/quiz/builtin.json) and the daily defaults
// (assets/quiz/defaults.json: the gift delays and the wheel's motion). The onboarding puzzles,
// the wheel tables and the gift's visible time and advert rate are remote settings
// (assets/remote_defaults.json). Loaded once from the assets; tests install their own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/range.h"
#include "meta/quiz_manager.h"
#include "meta/spinner.h"

namespace mw {

struct DailyDefaults {
  std::vector<float> advertShowDelays{300, 900, 1800, 3600};
  Range delayOffsetRange{-10, 10};
  SpinAnimData spinAnim = SpinAnimData::Default();
};

struct QuizContent {
  static constexpr const char* kBuiltinPath = "quiz/builtin.json";
  static constexpr const char* kDefaultsPath = "quiz/defaults.json";

  // {"puzzles": [{"answer": ..., "associations": [...]}, ...]}; problems as "file: what".
  static std::vector<QuizManager::Data> ParsePuzzles(std::string_view text, const std::string& file,
                                                     std::vector<std::string>* errors);
  static std::optional<DailyDefaults> ParseDefaults(std::string_view text, const std::string& file,
                                                    std::vector<std::string>* errors);
  // The authors' rules: answer of the letter class and spaces, at least four distinct
  // associations, none equal to the answer, no answer twice in the list; "file: puzzle N: what".
  static std::vector<std::string> CheckPuzzles(const std::vector<QuizManager::Data>& list, const std::string& file);

  // The shipped content, read from the assets on first use.
  static const std::vector<QuizManager::Data>& Builtin();
  static const DailyDefaults& Defaults();
  // Replaces what Builtin() and Defaults() answer (tests); nullopt goes back to the assets.
  static void Install(std::optional<std::vector<QuizManager::Data>> builtin, std::optional<DailyDefaults> defaults);
  static void Reset() { Install(std::nullopt, std::nullopt); }
};

}  // namespace mw
