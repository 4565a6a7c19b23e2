// The driver's `enter-quiz TEXT` and `solve-quiz`: the daily quiz's keys tapped as a player would.
#include "app/driver.h"

#include "app/app.h"
#include "core/word_keyboard.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "meta/quiz_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {

bool Driver::EnterQuiz(const ScriptCommand& c, const std::string& text) {
  // The keyboard must be up and resting: it rises after the panel opens or the next puzzle.
  auto ready = [] {
    QuizManager* q = QuizManager::qm;
    if (!q || !q->panelShown() || q->wordActive || !q->wordKeyboard || !q->keyboard) return false;
    Node* k = q->keyboard->node();
    return k->activeInHierarchy() && !q->keyboard->transition.IsRunning() && k->scale > 0.99f;
  };
  if (!WaitFor(ready, 5.0)) return Fail(c, "the quiz keyboard is not shown (open the quiz with QuizButton first)");
  WordKeyboard* kb = QuizManager::qm->wordKeyboard;
  std::u16string letters;
  for (char16_t ch : ToU16(text))
    if (ch != u' ') letters += ToUpper(ch);
  return TypeOnKeyboard(c, *kb, letters, "on the quiz keyboard");
}

bool Driver::SolveQuiz(const ScriptCommand& c) {
  // Days of play in a script outlast the onboarding list; the built-in puzzle of a day is the shown one.
  QuizManager* q = QuizManager::qm;
  if (!q || !q->panelShown() || q->currentPuzzle().answer.empty())
    return Fail(c, "no quiz puzzle is shown (open the quiz with QuizButton first)");
  return EnterQuiz(c, q->currentPuzzle().answer);
}

}  // namespace mw
