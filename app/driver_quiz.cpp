// The driver's `enter-quiz TEXT`: the daily quiz's keys tapped as a player would.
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
  Engine& e = app_.engine();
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
  // A whole answer skips the letters that are already revealed.
  std::vector<Letter*> row;
  for (Letter* t : kb->word)
    if (t && t->type != LetterScaleType::Space) row.push_back(t);
  std::u16string toType;
  if (letters.size() == row.size()) {
    for (size_t i = 0; i < row.size(); ++i)
      if (!row[i]->isSolved) toType += letters[i];
  } else {
    toType = letters;
  }
  for (char16_t ch : toType) {
    Letter* key = nullptr;
    for (Letter* k : kb->keyboardLtrs) {
      if (!k || k->partner() || !k->node()->activeInHierarchy() || k->node()->name == "SPLIT") continue;
      if (ToUpper(k->firstChar()) != ch) continue;
      if (k->button && !k->button->IsInteractable()) continue;
      key = k;
      break;
    }
    if (!key) {
      std::string keys;
      for (Letter* k : kb->keyboardLtrs)
        if (k && !k->partner() && k->node()->name != "SPLIT") keys += ToU8(k->letter());
      return Fail(c, "no free quiz key \"KL = " + ToU8(std::u16string(1, ch)) + "\" (free keys: " + keys + ")");
    }
    Tap(TopLeftRect(e, key->node()).center());
  }
  return true;
}

}  // namespace mw
