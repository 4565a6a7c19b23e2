// The quiz puzzle lists: the built-in file's JSON (`quiz/builtin.json`, checked by the authors'
// rules) and the remote list's "answer#assoc#...|..." text form, which writes back the same.
#include "fuzz_support.h"
#include "meta/quiz_content.h"
#include "meta/quiz_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const std::string_view text = fuzz::Text(data, size);
  std::vector<std::string> errors;
  const std::vector<QuizManager::Data> puzzles = QuizContent::ParsePuzzles(text, "fuzz.json", &errors);
  (void)QuizContent::CheckPuzzles(puzzles, "fuzz.json");
  (void)QuizContent::ParseDefaults(text, "fuzz.json", &errors);
  const std::vector<QuizManager::Data> list = QuizManager::Data::DeserializeArray(text);
  const std::string written = QuizManager::Data::ToData(list);
  FUZZ_CHECK(QuizManager::Data::DeserializeArray(written) == list, written);
  return 0;
}
