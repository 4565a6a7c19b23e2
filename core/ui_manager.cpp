/*
 * Drives a level's screen around one shared selection, WordObject::activeWord, and one sliding
 * word panel. Selecting a word writes its hint, tints the frames, builds its entry and opens the
 * panel; when another open word is selected, the panel closes first and the new word is filled in
 * by the callback of that slide. keyboardOpen flips when a slide starts and keyboardTransition is
 * reset when it ends, so readiness for typing depends on both. The hint has to be set before
 * SetupWord, because the panel's height is added up from the hint's height and the entry's.
 */
#include "core/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/booster_panel.h"
#include "core/game_manager.h"
#include "core/ghost_word.h"
#include "core/level.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "framework/camera_move.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "core/menu_link.h"
#include "framework/messages.h"
#include "framework/theme.h"
#include "platform/box.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/screen_manager.h"
#include "services/sound_manager.h"
#include "services/analytics.h"

namespace mw {

namespace {
// The word panel's motion and room: how long it takes to open or close (quicker when the chosen
// box is chosen again), the boosters' fade, the hint's padding around its text and the gap
// under the entry.
constexpr float kPanelSeconds = 0.3f, kReclickSeconds = 0.2f, kBoosterSeconds = 0.3f;
constexpr float kHintPadding = 20, kEntryGap = 15;
constexpr float kKeyWordShakeSeconds = 0.6f;
constexpr Vec2 kHeartBreakAt{85, 85};  // from the lives chip's break point: over the heart
constexpr float kHeartBreakSeconds = 1;

bool IsOpen(WordState s) { return WordObject::IsOpen(s); }

// The hint text and the hint frame both ask this about a clueless word, so the clue line and the
// blue frame appear together.
bool ClueShown(WordState s) { return s == WordState::ActiveSH || s == WordState::ActiveRESH; }

void ApplyLook(Image* img, const PanelLook& look) {
  if (!img) return;
  img->sprite = look.sprite;
  img->color = look.color;
}

}  // namespace

// --- hint text

std::u16string UIManager::ClueOf(const std::u16string& hint) {
  // One stop goes and no more: "Wait..." becomes "Wait..", and an empty hint is returned as it is.
  if (!hint.empty() && hint.back() == u'.') return hint.substr(0, hint.size() - 1);
  return hint;
}

// The parts come in a fixed order: associations, clue, then the note of the type. A clueless word
// in state Active gets the association sentence alone; in ActiveSH the clue line follows it.
std::string UIManager::HintText(const WordData& data) {
  std::string text = data.GetAssociations();
  const bool clueHidden = data.type == WordData::Type::CluelessWord && !ClueShown(data.state);
  if (!clueHidden) text += "\n<color=#374CD8>" + ToU8(ClueOf(data.hint)) + "</color>";
  if (data.type == WordData::Type::PhantomWord)
    text += "\n<size=75%><nobr><#4a4a4a>(Phantom Words length is a mystery)</nobr></size>";
  else if (data.type == WordData::Type::KeyWord)
    text += "\n<size=75%><nobr><#4a4a4a>(Key Words require an exact match)</nobr></size>";
  return text;
}

void UIManager::SetHintText(const WordData& data) {
  if (!hintText) return;
  hintText->SetText(HintText(data));
  if (!hintPanel) return;
  const float width = hintText->node()->size().x;
  // Measured after the text is set, at the label's present width, since wrapping decides the
  // height: a text 100 high gives a panel of 120. Whoever sizes the word panel reads this value
  // afterwards.
  hintPanel->sizeDelta.y = hintText->preferredHeight(width) + kHintPadding;
  if (onHintResized) onHintResized();
}

// --- progress

std::string UIManager::ProgressText(float progress) {
  // NaN and infinity would print as words, so both read 0.0%.
  if (!std::isfinite(progress)) progress = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(progress) * 100.0);
  std::string out;
  for (char c : std::string(buf))
    if (c != ' ') out += c;
  return out;
}

void UIManager::UpdateProgress() {
  float p = GameManager::CalculateProgress();
  // Only the bar is held to 0..1; the label gets the raw value, so 1.2 fills the bar and reads
  // 120.0%.
  if (progressFill) progressFill->fillAmount = std::isfinite(p) ? std::min(std::max(p, 0.f), 1.f) : 0.f;
  if (progressPercent) progressPercent->SetText(ProgressText(p));
}

// --- panel looks

void UIManager::PanelLooks(const WordData& data, PanelLook& hint, PanelLook& keyboardLook) const {
  using T = WordData::Type;
  switch (data.type) {
    case T::KeyWord:
      hint = yellowHP;
      keyboardLook = yellowHP;
      break;
    case T::CluelessWord:
      // Showing the clue changes only the hint frame, from white to blue; the keyboard of a
      // clueless word stays white.
      hint = ClueShown(data.state) ? blueHP : whiteHP;
      keyboardLook = whiteHP;
      break;
    case T::StartWord:
    case T::NormalWord:
    case T::PhantomWord:
    default:
      hint = blueHP;
      keyboardLook = whiteHP;
      break;
  }
}

void UIManager::ApplyLooks(const PanelLook& hint, const PanelLook& keyboardLook) {
  ApplyLook(hintPanelImg, hint);
  ApplyLook(keyboardImg, keyboardLook);
}

Rect UIManager::FreeBoardArea() const {
  Engine* e = Engine::Get();
  // With a 1080 by 1920 canvas, no safe insets and no visible top bar, the result is x 24, y 24,
  // width 1032 and height 1872.
  const Vec2 canvas = e ? e->canvasSize() : Vec2{1080, 1920};
  const Bounds2D& safe = ScreenManager::safeArea;
  float top = canvas.y - safe.top;
  // The bar's lower edge can only bring the top down; a hidden bar leaves the safe area as the
  // limit.
  if (e && topGUI && topGUI->activeInHierarchy()) top = std::min(top, e->CanvasRect(topGUI).y);
  const float left = safe.left + kBoardMargin, right = canvas.x - safe.right - kBoardMargin;
  const float bottom = safe.bottom + kBoardMargin;
  top -= kBoardMargin;
  // Sizes stop at zero, so a very small canvas gives an empty area and not a negative one.
  return {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
}

// --- selection

void UIManager::Spectate(WordObject* wordObj) {
  Engine* e = Engine::Get();
  CameraMove* cam = CameraMove::cm;
  if (IsOpen(wordObj->data.state) && openPanelTop > 0 && e && cam && CameraMove::orthSize > 0) {
    // Only as far as needed: the box, with a margin, between the top bar and the open panel
    // (its booster row included); a box already there keeps the board still.
    const Vec2 canvas = e->canvasSize();
    // orthSize is half the height of the view in board units: a canvas 1920 high with orthSize 480
    // gives 960 / 480 = 2. The test above keeps this from dividing by zero.
    const float s = canvas.y / 2 / CameraMove::orthSize;  // canvas units per board unit
    Rect free = FreeBoardArea();
    const float bottom = std::max(free.y, openPanelTop + kBoardMargin);
    free = {free.x, bottom, free.w, std::max(0.f, free.yMax() - bottom)};
    const Vec2 extent = wordObj->Box()->sizeDelta * wordObj->restScale() * s;
    // The box's centre on the canvas, with camTargetPos taken to stand at the canvas centre.
    const Vec2 at = canvas / 2 + (wordObj->position() - cam->camTargetPos) * s;
    // How far a span must move along one axis to fit the free span. For a free span of 100 to 500,
    // a box at 450 to 550 gives -50, one at 50 to 150 gives 50, and one at 200 to 300 gives 0.
    auto shift = [](float lo, float hi, float freeLo, float freeHi) {
      if (hi - lo > freeHi - freeLo) return (freeLo + freeHi) / 2 - (lo + hi) / 2;  // too big: centred
      if (lo < freeLo) return freeLo - lo;
      if (hi > freeHi) return freeHi - hi;
      return 0.f;
    };
    const Vec2 move{shift(at.x - extent.x / 2, at.x + extent.x / 2, free.x, free.xMax()),
                    shift(at.y - extent.y / 2, at.y + extent.y / 2, free.y, free.yMax())};
    // The camera goes the opposite way to the box: to raise the box by 60 canvas units at s = 2,
    // the target drops by 30 board units.
    if (move.x != 0 || move.y != 0) CameraMove::SpectateTarget(cam->camTargetPos - move / s, false);
    return;
  }
  Vec2 target = wordObj->position();
  // The camera looks past an open word so that it stays clear of the word panel.
  if (IsOpen(wordObj->data.state)) target += Vec2{0, 1} * (CameraMove::orthSize * wordSpectateOffset);
  CameraMove::SpectateTarget(target, false);
}

// The selection changes at once unless an open word is already selected; then it changes only when
// the panel has closed, so until that moment activeWord is still the old word. The camera starts
// towards the new box in either case.
void UIManager::SelectWord(WordObject* wordObj) {
  Log::Info("Select Word");
  if (!wordObj) {
    Log::Error("wordObj Cannot Be Null");
    return;
  }
  PanelLook hint, keys;
  PanelLooks(wordObj->data, hint, keys);

  WordObject* selected = WordObject::activeWord;
  if (!selected) {
    WordObject::SetActiveWord(wordObj);
    // The hint and the frames are set even for a word that is not open; only the entry and the
    // slide depend on its state.
    SetHintText(wordObj->data);
    ApplyLooks(hint, keys);
    if (IsOpen(wordObj->data.state)) {
      SetupWord(wordObj->data, true);
      ControlKeyboard(true, {}, kPanelSeconds);
    }
  } else {
    // Choosing the selected box again closes the panel and opens it with a rebuilt entry, each
    // slide taking 0.2 seconds and not 0.3.
    const bool reclick = selected == wordObj;
    const float length = reclick ? kReclickSeconds : kPanelSeconds;
    // The callback may run after the box is destroyed, so it holds a reference it can test and
    // looks the component up again.
    NodeRef target = wordObj->node()->ref();
    auto goOn = [this, target, length] {
      Node* n = target.get();
      WordObject* wo = n ? n->GetComponent<WordObject>() : nullptr;
      if (!wo) return;  // the box went while the panel closed
      WordObject::SetActiveWord(wo);
      if (!IsOpen(wo->data.state)) return;
      // The looks are worked out again here, because the word's state may have changed while the
      // panel was closing.
      PanelLook h, k;
      PanelLooks(wo->data, h, k);
      SetHintText(wo->data);
      ApplyLooks(h, k);
      SetupWord(wo->data, true);
      ControlKeyboard(true, {}, length);
    };
    if (IsOpen(selected->data.state)) {
      ControlKeyboard(false, goOn, length);
      // For a solved target goOn returns before SetupWord and the panel stays closed, so the
      // booster row is switched off here.
      if (wordObj->data.state == WordState::Solved && boosterPanel) boosterPanel->ChangeState("disabled", kBoosterSeconds);
    } else {
      goOn();
    }
  }
  Spectate(wordObj);
  if (IsOpen(wordObj->data.state)) ShowWordTipOnce(wordObj);
}

void UIManager::ShowWordTipOnce(WordObject* wordObj) {
  // The first clueless and the first phantom word a player meets each get a short tip, once
  // (remembered in the settings file), on the open panel: it takes no touch, so it never
  // stands in a dialog's way.
  const char* key = nullptr;
  const char* text = nullptr;
  if (wordObj->data.type == WordData::Type::CluelessWord) {
    key = kCluelessTipSeen;
    text = "No hint here: the bulb booster buys its clue";
  } else if (wordObj->data.type == WordData::Type::PhantomWord) {
    key = kPhantomTipSeen;
    text = "A phantom word: type it in the field, spaces and all";
  }
  // Other word types leave key null and end here, as does a tip that has been seen.
  if (!key || Prefs::GetInt(key, 0) == 1) return;
  NodeRef target = wordObj->node()->ref();
  // The tip waits 0.5 seconds. When the panel has to close first, the new word becomes active
  // after 0.3 seconds, so the test inside already finds it selected.
  UAnim::TimedCallback(node(), [this, target, key, text] {
    Node* n = target.get();
    // The tip is marked as seen only when it is about to be shown: a player who has moved on or
    // closed the panel by then gets it at a later selection.
    if (!n || WordObject::activeWord != n->GetComponent<WordObject>() || !keyboardOpen) return;
    Prefs::SetInt(key, 1);
    ShowPanelNote(text);
  }, kPanelSeconds + 0.2f);
}

void UIManager::UnselectActiveWord(bool forceUnselect) {
  if (!WordObject::activeWord && !forceUnselect) return;
  // Forcing skips only the test for a selected word. A closed or still sliding panel makes this do
  // nothing, forced or not.
  if (!keyboardOpen || keyboardTransition.IsRunning()) return;
  ControlKeyboard(false, {}, kPanelSeconds);
  WordObject::SetActiveWord(nullptr);
  if (boosterPanel) boosterPanel->ChangeState("disabled", kBoosterSeconds);
  // The look-ahead for the panel goes with it: the board comes back into the free area.
  GameManager::FrameBoard(false, false);
}

// An open apply button wins for each word type; without it only a key word reacts.
void UIManager::ReturnOnKeyboard() {
  WordKeyboard* kb = keyboard;
  WordObject* wo = WordObject::activeWord;
  if (!kb || !wo) return;
  if (kb->applyButtonOpen()) {
    kb->CheckWord();
    return;
  }
  if (wo->data.type != WordData::Type::KeyWord) return;
  // Counts tiles that are neither solved nor paired with a placed letter. With five tiles, one
  // solved and two filled, two are free and the row shakes; with nothing placed, or no tile free,
  // nothing happens.
  int free = 0;
  for (Letter* tile : kb->word)
    if (tile && !tile->isSolved && !tile->partner()) ++free;
  if (kb->PlacedLetters().empty() || free == 0) return;
  // Partly filled: a key word is only checked whole.
  for (Letter* tile : kb->word)
    if (tile && !tile->isSolved) tile->WrongLetterAnimation(kb->wrongLetters, kKeyWordShakeSeconds, {});
  SoundManager::PlayOneShot("button_click");
  ShowPanelNote(kKeyWordNote);
}

namespace {
// The note over the word panel: a dark pill where the boosters stand, shown for a while and
// faded out over the last part of it.
struct PanelNoteLooks {
  kit::Box pill = kit::AtPivot({0.5f, 1}, {0.5f, 0}, {0, 24}, {720, 84});
  Color color = kit::colors::kPanelNote;
  Vec2 textInset{20, 5};
  float text = 40, textMin = 24;
  // fadeFrom and fade must add up to 1 for the alpha to end at 0. Of the 2 seconds, the note is
  // steady for 1.6 and fades for 0.4; at 0.9 of the time its alpha is 0.5.
  float shown = 2, fadeFrom = 0.8f, fade = 0.2f;  // seconds, and the parts of them: steady, then fading
};
constexpr PanelNoteLooks kNote{};
}  // namespace

void UIManager::ShowPanelNote(const std::string& text) {
  Node* panel = wordPanel ? wordPanel->node() : nullptr;
  if (!panel) return;
  // The pill is built once, as a child of the word panel, and reused; later calls only change its
  // text and start its time again.
  if (!note_) {
    note_ = kit::Place(panel, "PanelNote", kNote.pill);
    note_->AddComponent<Image>(kNote.color, kNote.pill.size.y / 2);
    Node* label = kit::Place(note_, "Text", kit::Span({0, 0}, {1, 1}, kNote.textInset, -kNote.textInset));
    auto* l = label->AddComponent<Label>(text, kNote.text, Color(1, 1, 1, 1));
    l->wrap = false;
    l->autoSize = true;
    l->fontSizeMin = kNote.textMin;
    auto* group = note_->AddComponent<CanvasGroup>();
    // Touches pass through the note to whatever lies under it.
    group->blocksRaycasts = false;
  }
  if (Label* l = note_->GetComponentInChildren<Label>(true)) l->SetText(text);
  // Above the hint, where the boosters stand; they are hidden under it for the moment.
  note_->anchoredPosition = kNote.pill.offset;
  note_->SetActive(true);
  note_->SetAsLastSibling();
  auto* group = note_->GetComponent<CanvasGroup>();
  group->alpha = 1;
  // An earlier fade still running would go on writing the alpha and hide the note before its new
  // time is up.
  noteFade_.Stop();
  Node* n = note_;
  noteFade_ = UAnim::CustomAnim(
      n, [group](float t) { group->alpha = t < kNote.fadeFrom ? 1 : 1 - (t - kNote.fadeFrom) / kNote.fade; },
      [n] { n->SetActive(false); }, false, kNote.shown);
}

void UIManager::Reframe() {
  WordObject* wo = WordObject::activeWord;
  // A word can be selected with the panel closed, for example a solved one, so keyboardOpen is
  // tested too; without an open panel the whole board is framed.
  if (wo && keyboardOpen) {
    Vec2 target = wo->position();
    if (IsOpen(wo->data.state)) target += Vec2{0, 1} * (CameraMove::orthSize * wordSpectateOffset);
    CameraMove::SpectateTarget(target, true);
  } else {
    GameManager::FrameBoard(true, false);
  }
}

void UIManager::ControlKeyboard(bool show, std::function<void()> callback, float duration) {
  // Set before the slide begins, so during a closing slide the panel already counts as closed.
  keyboardOpen = show;
  if (!wordPanel) {
    // Without a panel the callback still runs, at once, so a change of selection waiting on it
    // goes through.
    if (callback) callback();
    return;
  }
  keyboardTransition = wordPanel->ChangeState(show ? "open" : "closed", duration, [this, callback] {
    // Reset before the callback: that one may start the next slide and store its handle here, as
    // SelectWord does when it reopens the panel, and a later reset would wipe it.
    keyboardTransition.Reset();
    if (callback) callback();
  });
}

void UIManager::SetPanelHeight(float height) {
  if (!wordPanel) return;
  Node* panel = wordPanel->node();
  panel->sizeDelta.y = height;
  if (onPanelResized) onPanelResized(height);
}

void UIManager::RefreshPanelHeight() {
  const float hintHeight = hintPanel ? hintPanel->sizeDelta.y : 0;
  // Picks the entry by its own active flag, which SetupWord sets, whatever the state of its
  // parents. A hint 120 high and an entry of 500 give 120 + 500 + 15 = 635.
  Node* entry = ghostPanel && ghostPanel->activeSelf() ? ghostPanel : keyboardPanel;
  SetPanelHeight(hintHeight + (entry ? entry->sizeDelta.y : 0) + kEntryGap);
}

void UIManager::SetupWord(const WordData& wd, bool rebuild) {
  if (checkBtn) checkBtn->SetActive(false);
  const float hintHeight = hintPanel ? hintPanel->sizeDelta.y : 0;
  // The two entries exclude each other: showing one hides the other, and the height is taken from
  // the one shown.
  if (wd.type == WordData::Type::PhantomWord) {
    if (ghostPanel) ghostPanel->SetActive(true);
    if (keyboardPanel) keyboardPanel->SetActive(false);
    if (boosterPanel) boosterPanel->ChangeState("enabled", kBoosterSeconds);
    if (ghostWord) ghostWord->SetupWord(wd);
    SetPanelHeight(hintHeight + (ghostPanel ? ghostPanel->sizeDelta.y : 0) + kEntryGap);
  } else {
    if (ghostPanel) ghostPanel->SetActive(false);
    if (keyboardPanel) keyboardPanel->SetActive(true);
    if (boosterPanel) boosterPanel->ChangeState("enabled", kBoosterSeconds);
    // rebuild matters to the letter keyboard only; the phantom entry is set up afresh at each
    // call.
    if (keyboard) keyboard->SetupWord(wd, rebuild, true);
    SetPanelHeight(hintHeight + (keyboardPanel ? keyboardPanel->sizeDelta.y : 0) + kEntryGap);
  }
}

// --- leaving and losing

void UIManager::SetupMenu() {
  // Does the bookkeeping for leaving and loads no scene itself. From GameWorld a premium level
  // gives ReturnPremium, while another level, or none at all, gives ReturnFree.
  if (LevelData::current) AnalyticsSender::SendLevelStats(*LevelData::current);
  SoundManager::PlayOneShot("button_click", 1);
  Prefs::SetString("active_level", std::nullopt);
  Engine* e = Engine::Get();
  if (e && e->activeScene() == "GameWorld")
    MenuEntry::gameState = LevelData::current && LevelData::current->levelType == LevelType::Premium
                                  ? GameState::ReturnPremium
                                  : GameState::ReturnFree;
  else
    MenuEntry::gameState = GameState::None;
  // Back from the tutorial goes to the menu; the next start brings the tutorial again.
  if (e && e->activeScene() == "Tutorial") MenuEntry::tutorialLeft = true;
}

void UIManager::StartHearthBreakAnimation() {
  // The last heart broke: the offer opens now, not at the next tap on a key.
  if (ItemManager::im && ItemManager::LivesCount() <= 0) Messages::ShowNoMoreLives();
  if (!hearthbreakAnim || !livesTR) return;
  std::unique_ptr<Node> made = hearthbreakAnim();
  if (!made) return;
  made->anchoredPosition = kHeartBreakAt;
  // Ownership passes to livesTR here; the plain pointer that comes back is used only to have the
  // copy destroyed a second later.
  Node* copy = livesTR->AddChild(std::move(made));
  if (Engine* e = Engine::Get()) e->Destroy(copy, kHeartBreakSeconds);
}

// --- lifecycle

void UIManager::Awake() {
  ui = this;
  if (lvlName && LevelData::current) lvlName->SetText(LevelData::current->name);
}

void UIManager::OnEnable() {
  // Each label is registered with the node that pulses, the label's own when none is set.
  // OnDisable takes the same labels out again, so the two must list the same counters.
  if (livesCount) ItemManager::AddLabel(livesCount, livesPulse ? livesPulse : livesCount->node(), ItemType::Life, true);
  if (gemsCount)
    ItemManager::AddLabel(gemsCount, gemsTransform ? gemsTransform : gemsCount->node(), ItemType::Gems, true);
  if (keysCount)
    ItemManager::AddLabel(keysCount, keysTransform ? keysTransform : keysCount->node(), ItemType::Keys, true);
}

void UIManager::OnDisable() {
  if (livesCount) ItemManager::RemoveLabel(livesCount, ItemType::Life);
  if (gemsCount) ItemManager::RemoveLabel(gemsCount, ItemType::Gems);
  if (keysCount) ItemManager::RemoveLabel(keysCount, ItemType::Keys);
}

void UIManager::OnDestroy() {
  // The end callback of a running slide uses this object, so the slide must not outlive it.
  keyboardTransition.Stop();
  // Another manager may have woken and taken the pointer already; only its present owner clears
  // it.
  if (ui == this) ui = nullptr;
}

}  // namespace mw
