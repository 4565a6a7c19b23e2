/*
 * Runs the row of word tiles and the keys below it for the selected word. SetupWord either builds
 * both rows anew or, through UpdateKeyboard, brings the tiles on the board in line with the word's
 * current text. Key letters go into slots through AddLetter and come back through TakeBack, and
 * CheckWord or CheckWordQuiz tests what is placed. The live keyboard, the sorted list of empty
 * slots and the pointer into that list are static, so the static methods act on whichever keyboard
 * is live. UpdatePointer must follow a change to the list, because it wraps the pointer and
 * redraws the mark.
 */
#include "core/ui_manager.h"
#include "core/word_keyboard.h"
#include "services/sound_manager.h"

#include <algorithm>

#include "core/booster_panel.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/word.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "framework/uanim.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "framework/uutil.h"
#include "framework/messages.h"
#include "core/quiz_host.h"
#include "platform/box.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {

namespace {

// The panel from the bottom: margin, the rows of keys, a gap, the word row(s), top margin.
constexpr float kPanelMargin = 10, kRowsGap = 16;
constexpr float kApplySeconds = 0.3f;
constexpr float kShakeSeconds = 1.0f;

std::string U8(std::u16string_view s) { return ToU8(s); }

std::u16string Upper(std::u16string_view s) { return ToUpper(s); }

// Both texts are upper-cased first, so a difference in case alone does not count.
int Differences(const WordData& wd) {
  return static_cast<int>(UUtil::GetDifferences(Upper(wd.current), Upper(wd.answer)).size());
}

}  // namespace

// --- building

void WordKeyboard::SetupWord(const WordData& wd, bool rebuild, bool editSize, std::optional<int> keyCount,
                             std::function<void()> callback) {
  const LevelData* level = LevelData::current.get();
  std::u16string letters = KeyboardLetters(wd, level, keyCount);
  Log::Info("<color=magenta>keyboard: " + U8(letters) + " - ltrs: " + U8(wd.GetKeyboardLetters()) +
            " - ans: " + U8(wd.answer) + "</color> <color=white>rebuild: " + (rebuild ? "True" : "False") +
            "</color>");
  // Without a rebuild the tiles stay, so solved letters can fly from their keys. The callback is
  // passed on only here.
  if (!rebuild) {
    UpdateKeyboard(wd, std::nullopt, std::move(callback));
    return;
  }
  letterPointer = 0;
  ControlApplyButton(false, false);
  // The tiles are cleared together with the vectors that point at them. No raw Letter pointer
  // taken from either row before this may be used afterwards.
  if (wordGroup) wordGroup->ClearChilds();
  if (keyboardGroup) keyboardGroup->ClearChilds();
  word.clear();
  keyboardLtrs.clear();
  int keyRows = BuildKeyBoard(letters, wd.seed);
  int wordRows = BuildWord(wd.GetCurrent());
  // The height needs the row counts of both layouts, so it is set only after both rows are built.
  if (editSize && panel) panel->sizeDelta = {-2 * KeyPanelLooks::kSide, PanelHeight(keyRows, wordRows)};
  UpdatePointer();
}

// For 2 rows of keys and 1 word row the fixed part is 2 * 10 + 16 = 36, to which come two key
// heights, one row gap and one slot height.
float WordKeyboard::PanelHeight(int keyRows, int wordRows) {
  // A missing group reports 0 rows. Counting it as 1 keeps the number of gaps, rows - 1, from
  // going negative.
  keyRows = std::max(keyRows, 1);
  wordRows = std::max(wordRows, 1);
  return 2 * kPanelMargin + keyRows * KeyMetrics::kHeight + (keyRows - 1) * KeyMetrics::kRowGap + kRowsGap +
         wordRows * KeyMetrics::kSlotHeight + (wordRows - 1) * KeyMetrics::kRowGap;
}

int WordKeyboard::BuildKeyBoard(const std::u16string& letters, int seed) {
  if (!keyboardGroup) return 0;
  Node* parent = keyboardGroup->node();
  // A space from KeyOrder is a row break, not a key. It gets a tile named SPLIT, and that name is
  // how the searches and the removal of extras tell it from a real key.
  for (char16_t c : KeyOrder(letters, seed)) {
    Letter* tile;
    if (c == u' ') {
      tile = Letter::Instantiate(spaceLetter, parent, "SPLIT");
      tile->SetLetter(u" ");
    } else {
      std::u16string s(1, c);
      tile = Letter::Instantiate(keyLetter, parent, "KL = " + U8(s));
      tile->SetLetter(s);
    }
    keyboardLtrs.push_back(tile);
  }
  return keyboardGroup->UpdateTransforms(false);
}

// Makes one tile per character and returns the layout's row count. For "A_ B" tiles 0, 2 and 3 are
// born solved and emptyWordLetters becomes {1}. Positions are added in ascending order, which the
// pointer logic relies on.
int WordKeyboard::BuildWord(const std::u16string& current) {
  emptyWordLetters.clear();
  word.clear();
  if (!wordGroup) return 0;
  Node* parent = wordGroup->node();
  for (size_t i = 0; i < current.size(); ++i) {
    const char16_t c = current[i];
    const std::string name = "WL = " + std::to_string(i);
    Letter* tile;
    if (c == u'_') {
      tile = Letter::Instantiate(wordLetter, parent, name);
      tile->SetLetter(u"");
      emptyWordLetters.push_back(static_cast<int>(i));
    } else if (c == u' ') {
      tile = Letter::Instantiate(spaceLetter, parent, name);
      tile->SetLetter(u" ");
      // A space counts as solved, so it is never offered as a slot, read as a placed letter or
      // shaken.
      tile->isSolved = true;
    } else {
      tile = Letter::Instantiate(solvedLetter, parent, name);
      tile->SetLetter(std::u16string(1, solvedLetter2UpperCase ? ToUpper(c) : c));
      tile->isSolved = true;
    }
    tile->isWord = true;
    tile->index = tile->wordPos = static_cast<int>(i);
    word.push_back(tile);
  }
  return wordGroup->UpdateTransforms(false);
}

// Compares each unsolved tile with the character wanted at its position. A matching placed letter
// flies in from its key, any other placed letter goes back and the tile shakes, and an empty tile
// whose letter is now known gets a key flown to it. Solved tiles are left alone.
void WordKeyboard::UpdateKeyboard(const WordData& wd, std::optional<std::u16string> letters,
                                  std::function<void()> callback) {
  (void)letters;  // the keys already on the board are brought in line with current
  const std::u16string C = Upper(wd.GetCurrent());
  Log::Info("<color=orange>Update Word: </color>" + U8(C));
  auto leaveEmpty = [](int pos) { std::erase(emptyWordLetters, pos); };
  auto leaveKeyboard = [this](Letter* key) { std::erase(keyboardLtrs, key); };
  float longest = 0;
  for (Letter* tile : std::vector<Letter*>(word)) {
    if (!tile || tile->isSolved) continue;
    const int pos = tile->wordPos;
    // A position outside the text is treated as still unknown, the same as an underscore.
    const char16_t want = pos >= 0 && pos < static_cast<int>(C.size()) ? C[pos] : u'_';
    if (!tile->letter().empty()) {
      Letter* key = tile->partner();
      // A tile that shows a letter but has no partner key cannot be animated, so it takes the
      // other branch and is emptied.
      if (key && tile->firstChar() == want) {
        leaveEmpty(pos);
        leaveKeyboard(key);
        longest = std::max(longest, KeyBoardCorrectAnimation(tile, key, wd.seed + pos));
      } else {
        TakeBack(tile);
        ShakeTile(tile);
      }
    } else if (want != u'_') {
      // Revealed by a booster: the first key with that letter flies in.
      Letter* key = FindFreeKey(want);
      // No unused key has the letter, so one already placed in another slot is taken. If the only
      // E sits in slot 4 and slot 1 is revealed as E, slot 4 is emptied and its key flies to slot
      // 1.
      if (!key) {
        for (Letter* k : keyboardLtrs)
          if (k && k->firstChar() == want && k->node()->name != "SPLIT") {
            // Its slot gives the letter back first, so no tile is left holding a key that left.
            if (Letter* holder = k->partner()) TakeBack(holder);
            key = k;
            break;
          }
      }
      if (!key) {
        Log::Error("<color=red>NOT FOUND: </color>" + U8(std::u16string(1, want)) + "  -  i: " + std::to_string(pos) +
                   "  -  current: " + U8(C));
        continue;
      }
      leaveKeyboard(key);
      leaveEmpty(pos);
      // Adding the position to the word's seed gives each slot its own seed, yet the same one
      // every time for that slot.
      longest = std::max(longest, KeyBoardCorrectAnimation(tile, key, wd.seed + pos));
    }
  }
  // Waits for the longest flight, so the callback does not run while letters are still on their
  // way. With no flights the delay is 0.
  if (callback) UAnim::TimedCallback(node(), std::move(callback), longest);
  if (keyboardGroup) keyboardGroup->UpdateTransforms(true);
  UpdatePointer();
}

// Sends the key to the target tile and returns the flight time, or 0 when either is null. The
// caller must already have taken the key out of keyboardLtrs and the slot out of emptyWordLetters.
float WordKeyboard::KeyBoardCorrectAnimation(Letter* target, Letter* key, int seed) {
  if (!target || !key) return 0;
  Node* kn = key->node();
  const std::u16string letter = key->letter();
  // Out of the layout and above both rows; where it was on screen.
  Vec2 at = kn->WorldPosition();
  // Changing the parent changes what the local position means, so the world position is read
  // before and written back after.
  kn->SetParent(node());
  kn->SetAsLastSibling();
  kn->SetWorldPosition(at);
  key->ShowLook(key->active, key->activeTxt);
  key->SetInteractable(false);
  target->SetInteractable(false);
  target->EditPointer(false);
  // Marked solved at take-off, not on landing, so an update or a check during the flight already
  // skips this tile.
  target->isSolved = true;

  // An empty node of zero size holds the starting point, since the key itself moves away from it.
  Node* start = node()->CreateChild("FlightStart");
  start->sizeDelta = {0, 0};
  start->SetWorldPosition(at);
  // The row may be rebuilt while the key is in the air. The reference tells whether the tile's
  // node still exists before the raw pointer is used.
  NodeRef targetRef = target->node()->ref();
  float t = UAnim::ParticleExplosionToTarget(
      node(), {kn}, start, target->node(), forceTF, dragTF, boundTF, sizeTF, InQuiz() ? forceMenu : forceGame,
      duration,
      [targetRef, target, letter](int) {
        if (targetRef) target->SetSolved(letter);
        SoundManager::PlayOneShot("keyboard_solve");
      },
      nullptr, seed);
  // The start node is kept 0.2 seconds longer than the flight, which refers to it.
  if (Engine* e = Engine::Get()) e->Destroy(start, t + 0.2f);
  return t;
}

// --- placing letters

int WordKeyboard::GetEmptyLetterIndexAt(int i) {
  if (i < 0 || i >= static_cast<int>(emptyWordLetters.size())) return -1;
  return emptyWordLetters[i];
}

Letter* WordKeyboard::GetLetter(int wordPos) {
  if (!wk) return nullptr;
  for (Letter* l : wk->word)
    if (l && l->wordPos == wordPos) return l;
  return nullptr;
}

// Counts tiles paired with a key, whereas PlacedLetterCount counts tiles that show a letter.
int WordKeyboard::BoundedLetterCount() const {
  return static_cast<int>(std::count_if(word.begin(), word.end(), [](Letter* l) { return l && !l->isSolved && l->partner(); }));
}

int WordKeyboard::PlacedLetterCount() const { return static_cast<int>(PlacedLetters().size()); }

std::map<int, char16_t> WordKeyboard::PlacedLetters() const {
  std::map<int, char16_t> placed;
  for (Letter* l : word)
    if (l && !l->isSolved && !l->letter().empty()) placed[l->wordPos] = l->firstChar();
  return placed;
}

// Skips keys already paired with a slot, so two equal letters in a word need two keys. Keys hidden
// in the tree are not found either.
Letter* WordKeyboard::FindFreeKey(char16_t c) const {
  for (Letter* k : keyboardLtrs)
    if (k && !k->partner() && k->firstChar() == c && k->node()->name != "SPLIT" && k->node()->activeInHierarchy())
      return k;
  return nullptr;
}

bool WordKeyboard::InQuiz() {
  Engine* e = Engine::Get();
  return e && e->activeScene() == "Menu";
}

bool WordKeyboard::HasLives() { return !ItemManager::im || ItemManager::LivesCount() > 0; }

// The button opens when at least one letter is placed in a selected word that is not a key word.
// With requireOpenState the word must also be active.
void WordKeyboard::ApplyButtonRule(bool requireOpenState) {
  const WordData* sel = WordObject::Selected();
  bool open = PlacedLetterCount() > 0 && sel && (!requireOpenState || sel->isActive()) &&
              sel->type != WordData::Type::KeyWord;
  ControlApplyButton(open, true);
}

// Writes the key's letter into the pointed empty slot and returns that tile, or null when nothing
// was placed. Outside the quiz a word must be selected.
Letter* WordKeyboard::AddLetter(Letter* key) {
  WordKeyboard* kb = wk;
  if (!kb || !key) return nullptr;
  WordData* sel = WordObject::Selected();
  if (!InQuiz() && !sel) {
    if (UIManager::ui) UIManager::ui->UnselectActiveWord(false);
    return nullptr;
  }
  if (emptyWordLetters.empty()) {
    Log::Info("<color=orange>No empty Spaces in Word</color>");
    return nullptr;
  }
  const std::u16string letter = key->letter();  // the key may be rebuilt away below
  int pos = GetEmptyLetterIndexAt(letterPointer);
  // The pointer is past the end of the list, so the rows are rebuilt, which resets it to 0, and
  // the lookup is tried once more. After this the key passed in must not be touched.
  if (pos == -1) {
    if (sel) kb->SetupWord(*sel, true, true);
    pos = GetEmptyLetterIndexAt(letterPointer);
    if (pos == -1) {
      Log::Error("Double -1");
      if (UIManager::ui) UIManager::ui->UnselectActiveWord(false);
      return nullptr;
    }
    Log::Warning("Fixed -1");
  }
  // Removing the entry moves the pointer on by itself. With {1, 3, 4} and pointer 1 the letter
  // goes to slot 3, the list becomes {1, 4} and pointer 1 now means slot 4. After the last entry
  // the pointer is out of range until UpdatePointer wraps it.
  emptyWordLetters.erase(emptyWordLetters.begin() + letterPointer);
  Letter* tile = GetLetter(pos);
  if (!tile) return nullptr;
  tile->SetLetter(letter);
  kb->ApplyButtonRule(true);
  return tile;
}

// Puts a position back among the empty slots, without duplicates and in sorted order, so the
// pointer keeps walking the word from left to right.
void WordKeyboard::ReturnLetter(int position) {
  if (std::find(emptyWordLetters.begin(), emptyWordLetters.end(), position) == emptyWordLetters.end()) {
    emptyWordLetters.push_back(position);
    std::sort(emptyWordLetters.begin(), emptyWordLetters.end());
  }
  if (wk) wk->ApplyButtonRule(false);
}

void WordKeyboard::TakeBack(Letter* wordTile) {
  if (!wordTile) return;
  wordTile->Unpair();
  // The tile is emptied before ReturnLetter runs, because that counts the placed letters to decide
  // on the apply button.
  wordTile->SetLetter(u"");
  ReturnLetter(wordTile->wordPos);
  // The pointer returns to the first empty slot, but the mark on the tiles moves only with the
  // next UpdatePointer.
  letterPointer = 0;
}

void WordKeyboard::ShakeTile(Letter* tile) {
  if (tile) tile->WrongLetterAnimation(wrongLetters, kShakeSeconds, {});
}

// Moves the pointer to the given word position if that slot is empty, otherwise keeps it, then
// marks exactly the pointed slot. With no empty slots all marks are removed.
void WordKeyboard::UpdatePointer(std::optional<int> position) {
  if (emptyWordLetters.empty()) {
    for (Letter* l : word)
      if (l) l->EditPointer(false);
    return;
  }
  if (position) {
    auto it = std::find(emptyWordLetters.begin(), emptyWordLetters.end(), *position);
    if (it != emptyWordLetters.end()) letterPointer = static_cast<int>(it - emptyWordLetters.begin());
  }
  const int n = static_cast<int>(emptyWordLetters.size());
  // Wraps in both directions, as % keeps the sign in C++. With 3 empty slots -1 becomes 2 and 3
  // becomes 0. The empty list was handled above, so n is not 0.
  letterPointer = ((letterPointer % n) + n) % n;
  const int pointed = emptyWordLetters[letterPointer];
  for (Letter* l : word)
    if (l) l->EditPointer(l->wordPos == pointed);
}

void WordKeyboard::ControlApplyButton(bool open, bool animate) {
  // An animated change to the state it already shows would only flash it.
  if (animate && applyStateKnown_ && applyOpen_ == open) return;
  // The state is recorded even without a button node, so applyButtonOpen still answers correctly.
  applyOpen_ = open;
  applyStateKnown_ = true;
  if (!checkButton) return;
  if (auto* b = checkButton->node()->GetComponent<Button>()) b->interactable = open;
  const std::string state = open ? "active" : "disabled";
  if (animate)
    checkButton->ChangeState(state, kApplySeconds);
  else
    checkButton->SetState(state);
}

// --- checks

void WordKeyboard::LoseLife() {
  if (!ItemManager::im) return;
  ItemManager::SetLives(ItemManager::LivesCount() - 1, true);
  ItemManager::StartLifeRegain();
}

// Tests the placed letters of the selected word. A solved word is recorded. A wrong guess that
// revealed something costs nothing, and one that revealed nothing costs a life unless spareLife
// grants it.
void WordKeyboard::CheckWord() {
  SoundManager::PlayOneShot("button_click");
  if (!HasLives()) {
    Messages::ShowNoMoreLives();
    return;
  }
  std::map<int, char16_t> placed = PlacedLetters();
  // Nothing placed means nothing to judge, so no life is at risk.
  if (placed.empty()) return;
  WordData* sel = WordObject::Selected();
  if (!sel) return;
  // Taken before TestAnswer, which works on the word's own record. If the count then falls from 3
  // to 2, the guess revealed a letter.
  const int before = Differences(*sel);
  std::vector<bool> correct;
  if (sel->TestAnswer(placed, true, correct)) {
    // Counted (with its reward) when the progress is saved below, after the word itself.
    GameManager::SetSolved(sel->id, true);
    SetupWord(*sel, false, true);
    SoundManager::PlayOneShot(sel->type == WordData::Type::KeyWord ? "keyword_solve" : "word_solve");
  } else {
    const int after = Differences(*sel);
    const bool revealed = after < before;
    // The order matters: spareLife is called only when a life is really about to be lost, so a
    // one-time pardon is not used up by a partly right guess.
    if (!revealed && spareLife && spareLife()) {
      SoundManager::PlayOneShot("word_partial_solve");
    } else if (!revealed) {
      LoseLife();
      if (UIManager::ui) UIManager::ui->StartHearthBreakAnimation();
      SoundManager::PlayOneShot("lose_life");
    } else {
      SoundManager::PlayOneShot("word_partial_solve");
    }
    if (WordObject* wo = WordObject::activeWord) wo->SetState(wo->data.state, revealed, true);
    if (UIManager::ui) UIManager::ui->UpdateProgress();
    // No rebuild, so right letters fly into place while wrong ones return to their keys and their
    // tiles shake.
    SetupWord(*sel, false, true);
  }
  BoosterPanel::ShowRightBoosters();
  // Saved last, after the word, the lives and the board have taken their new state.
  GameManager::SerializeProgress();
}

// The quiz check touches no lives and saves nothing itself. A wrong answer leaves the letters
// where they are and at most shakes the unsolved tiles.
void WordKeyboard::CheckWordQuiz(bool animateIfIncorrect) {
  WordData* sel = WordObject::Selected();
  if (!sel) return;
  std::vector<bool> correct;
  if (sel->TestAnswer(PlacedLetters(), false, correct)) {
    SoundManager::PlayOneShot("keyword_solve");
    QuizHost* quiz = QuizHost::Get();
    if (quiz) quiz->CountSolvedWord();
    // The quiz host is looked up again when the timer fires, because it may be gone by then.
    UAnim::TimedCallback(node(), [] {
      if (QuizHost* q = QuizHost::Get()) q->LiftWordUp();
    }, 0.2f);
    int revealed = 0, letters = 0;
    sel->GetCorrectCount(revealed, letters);
    WordData shown = *sel;
    // A copy with the full answer as its current text makes UpdateKeyboard treat each right letter
    // as solved, while the record's own text is not changed by this.
    shown.current = Upper(shown.answer);
    std::optional<int> keys;
    if (quiz) keys = quiz->KeyboardKeys() - revealed;
    SetupWord(shown, false, false, keys, [] {
      if (QuizHost* q = QuizHost::Get()) q->CelebrateLetters();
    });
  } else if (animateIfIncorrect) {
    for (Letter* l : word)
      if (l && !l->isSolved) ShakeTile(l);
  }
}

void WordKeyboard::ClearBoundedLetters() {
  for (Letter* l : std::vector<Letter*>(word))
    if (l && !l->isSolved && l->partner()) TakeBack(l);
  // TakeBack only resets the pointer index, so the mark is redrawn once after all letters are
  // back.
  UpdatePointer();
}

// --- boosters and rebuilds

std::vector<Letter*> WordKeyboard::GetExtraKeyboardLetters() {
  const WordData* sel = WordObject::Selected();
  if (!sel) return {};
  std::u16string missing = sel->GetKeyboardLetters();
  std::vector<Letter*> extra;
  for (Letter* k : keyboardLtrs) {
    if (!k) continue;
    size_t at = k->letter() == u" " || k->letter().empty() ? std::u16string::npos : missing.find(k->firstChar());
    if (at != std::u16string::npos)
      missing.erase(at, 1);
    else
      extra.push_back(k);
  }
  return extra;
}

void WordKeyboard::RemoveExtraLetters() {
  for (Letter* x : GetExtraKeyboardLetters()) {
    if (x->node()->name == "SPLIT") continue;
    std::erase(keyboardLtrs, x);
    x->SetInteractable(false);
    Node* n = x->node();
    Vec2 at = n->WorldPosition();
    // Moved out of the key row so that the layout below can close the gap while the key bursts
    // where it stood.
    n->SetParent(node());
    n->SetWorldPosition(at);
    x->Explode();
  }
  if (keyboardGroup) keyboardGroup->UpdateTransforms(true);
}

// Places remembered letters again after a rebuild. A slot that is solved by now is skipped, and a
// letter with no free key is dropped, which leaves its slot empty.
void WordKeyboard::SetLetters(const std::map<int, char16_t>& map) {
  for (const auto& [pos, c] : map) {
    Letter* tile = GetLetter(pos);
    if (!tile || !tile->isWord || tile->isSolved || tile->partner()) continue;
    if (Letter* key = FindFreeKey(c)) key->Bound(tile);
  }
  // The list is worked out afresh from the tiles, so it is right however many letters found a key.
  emptyWordLetters.clear();
  for (Letter* l : word)
    if (l && !l->isSolved && !l->partner()) emptyWordLetters.push_back(l->wordPos);
  std::sort(emptyWordLetters.begin(), emptyWordLetters.end());
}

void WordKeyboard::RebuildKeepingEntry(const WordData& wd) {
  // Read before SetupWord, which throws away the tiles that hold the entry.
  std::map<int, char16_t> remembered = PlacedLetters();
  const bool applyWasOpen = applyOpen_;
  SetupWord(wd, true, true);
  SetLetters(remembered);
  UpdatePointer();
  // The rebuild closed the apply button; the letters are back, so it shows as it did before.
  ControlApplyButton(applyWasOpen && PlacedLetterCount() > 0, false);
}

void WordKeyboard::OrientationChange() {
  if (!node()->activeInHierarchy()) return;
  WordData* sel = WordObject::Selected();
  if (!sel) return;
  RebuildKeepingEntry(*sel);
  if (UIManager::ui) UIManager::ui->SetHintText(*sel);
}

// Rebuilds only for an active word that is not a phantom word. Otherwise the selection is dropped.
void WordKeyboard::Refresh() {
  WordData* sel = WordObject::Selected();
  if (!sel || !sel->isActive() || sel->type == WordData::Type::PhantomWord) {
    if (UIManager::ui) UIManager::ui->UnselectActiveWord(true);
    return;
  }
  RebuildKeepingEntry(*sel);
}

// --- lifecycle

void WordKeyboard::Awake() {
  wk = this;
}

void WordKeyboard::OnDestroy() {
  // If another keyboard has already made itself the live one, the shared list and pointer belong
  // to it and must not be cleared.
  if (wk != this) return;
  wk = nullptr;
  emptyWordLetters.clear();
  letterPointer = 0;
}

void WordKeyboard::OnApplicationFocus(bool focus) {
  // The quiz rebuilds its own keyboard; in a level the shown keyboard is rebuilt on return.
  if (focus && !InQuiz() && node()->activeInHierarchy() && !word.empty()) Refresh();
}

WordKeyboard* WordKeyboard::Create(Node* parent) {
  using L = KeyPanelLooks;
  // Starts at the height for two key rows and one word row. SetupWord sets the real height when
  // called with editSize.
  Node* root = kit::Place(parent, "WordKeyboard", kit::BottomStrip(L::kBottom, PanelHeight(2, 1), L::kSide, L::kSide));
  root->AddComponent<Image>(L::kTray, L::kRadius);

  Node* wg = kit::Place(root, "WordGroup", kit::TopStrip(L::kInset, 0, 0, 0));
  auto* wordLayout = wg->AddComponent<LetterLayoutGroup>();
  wordLayout->alingn = LetterLayoutGroup::Alingn::Top;
  wordLayout->childHeight = KeyMetrics::kSlotHeight;
  wordLayout->lineSpacing = KeyMetrics::kRowGap;
  wordLayout->maxChildWidth = KeyMetrics::kSlotMaxWidth;

  Node* kg = kit::Place(root, "KeyboardGroup", kit::BottomStrip(L::kInset, 0, 0, 0));
  auto* keyLayout = kg->AddComponent<LetterLayoutGroup>();
  keyLayout->alingn = LetterLayoutGroup::Alingn::Bottom;
  keyLayout->childHeight = KeyMetrics::kHeight;
  keyLayout->lineSpacing = KeyMetrics::kRowGap;
  keyLayout->maxChildWidth = KeyMetrics::kMaxWidth;
  keyLayout->minChildWidth = KeyMetrics::kMinWidth;
  keyLayout->spacing = KeyMetrics::kSpacing;
  keyLayout->forceSplit = true;  // every row break of the keyboard is a line

  Node* cb = kit::Place(root, "CheckButton", kit::AtPivot({1, 1}, {1, 0}, {-L::kInset, L::kInset}, L::kCheck));
  auto* cbImage = cb->AddComponent<Image>(L::kCheckColor, L::kButtonRadius);
  cbImage->raycastTarget = true;
  kit::Fill(cb, "Text")->AddComponent<Label>("APPLY", L::kButtonText, Color(1, 1, 1, 1));
  auto* button = cb->AddComponent<Button>();
  button->targetGraphic = cbImage;
  // The state names must match the strings that ControlApplyButton passes, or the button would not
  // change its look.
  auto* anim = cb->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("active").Enabled(true).Scale(1), UAnimState::Make("disabled").Enabled(false).Scale(0)});

  auto* kb = root->AddComponent<WordKeyboard>();
  kb->panel = root;
  kb->wordGroup = wordLayout;
  kb->keyboardGroup = keyLayout;
  kb->checkButton = anim;
  // A swing that dies down: 16, -13, 9, -5 and back to 0, so the shaken tile ends where it began.
  kb->wrongLetters = AnimationCurve(
      {{0, 0, 0, 0}, {0.12f, 16, 0, 0}, {0.3f, -13, 0, 0}, {0.5f, 9, 0, 0}, {0.7f, -5, 0, 0}, {1, 0, 0, 0}});
  button->onClick = [kb] { kb->CheckWord(); };
  // Sets the closed look at once and makes the state known, so a later animated request to close
  // does nothing.
  kb->ControlApplyButton(false, false);
  return kb;
}

}  // namespace mw
