#pragma once
// What the letter keyboard and the phantom-word entry need from parts of the game that
// have no class of their own yet. Each owner sets its entries when it is created and clears
// them when it goes; an unset entry is skipped.
//
// Everything else is reached by name: the selected word (WordObject::activeWord), the
// running level (GameManager::SetSolved, GameManager::SerializeProgress), the catalogue
// (LevelLoader::WordSolved), the booster row (BoosterPanel::ShowRightBoosters), the
// no-more-lives offer (MessageManager::ShowNoMoreLives), the inventory (ItemManager), sounds
// (SoundManager::PlayOneShot), the daily quiz (QuizManager::qm) and the in-level interface
// (UIManager::ui).
#include <functional>
#include <string>

namespace mw {

class WordData;

struct KeyboardHooks {
  static KeyboardHooks& Get();
  // Forgets every entry (a scene that set them goes away; tests start clean).
  static void Reset();

  // The selected word's record: the word box's own copy; null while none is selected.
  static WordData* Selected();
  static void Call(const std::function<void()>& f) {
    if (f) f();
  }
};

}  // namespace mw
