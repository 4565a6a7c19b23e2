#include "app/level_keys.h"

#include "app/back_navigation.h"
#include "app/gameworld_scene.h"
#include "core/ghost_word.h"
#include "core/ui_manager.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/store.h"
#include "platform/input.h"

namespace mw {

void LevelKeys::Update() {
  UIManager* ui = UIManager::ui;
  for (const KeyEvent& k : Input::Get().keyEvents()) {
    if (!k.down) continue;
    // Back closes the topmost panel over the level first (a dialog, an offer, the shop).
    if (k.key == Key::Escape && Engine::Get() && CloseTopPanel(*Engine::Get())) continue;
    // The open shop covers the level: Escape closes it, other keys wait for the level.
    if (Store::IsOpen()) {
      if (k.key == Key::Escape) Store::s->CloseStore();
      continue;
    }
    if (k.key == Key::Escape) {
      if (ui && ui->keyboardOpen)
        ui->UnselectActiveWord(true);
      else
        LeaveLevel();
      continue;
    }
    if (!ui || !ui->panelReady() || !WordObject::activeWord) continue;
    const bool phantom = ui->ghostPanel && ui->ghostPanel->activeInHierarchy();
    if (phantom) {
      // The entry field types letters itself; Return is its check, here only.
      if (k.key == Key::Return && GhostWord::gw) GhostWord::gw->Check();
      continue;
    }
    WordKeyboard* kb = WordKeyboard::wk;
    if (!kb) continue;
    if (k.key == Key::Letter || (k.key == Key::Other && k.ch)) {
      const char16_t ch = static_cast<char16_t>(k.ch);
      for (Letter* key : kb->keyboardLtrs) {
        if (!key || key->partner() || key->node()->name == "SPLIT" || !key->node()->activeInHierarchy()) continue;
        if (key->firstChar() != ch) continue;
        key->LetterClick();
        break;
      }
    } else if (k.key == Key::Backspace) {
      for (auto it = kb->word.rbegin(); it != kb->word.rend(); ++it)
        if (*it && !(*it)->isSolved && (*it)->partner()) {
          (*it)->LetterClick();
          break;
        }
    } else if (k.key == Key::Return) {
      ui->ReturnOnKeyboard();
    }
  }
}

}  // namespace mw
