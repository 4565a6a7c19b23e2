#include "core/ui_manager.h"
#include "core/word_keyboard.h"

#include <algorithm>

#include "core/booster_panel.h"
#include "core/game_manager.h"
#include "core/keyboard_hooks.h"
#include "core/level_hooks.h"
#include "core/word_object.h"
#include "core/level.h"
#include "core/word.h"
#include "economy/item_manager.h"
#include "framework/seeded_random.h"
#include "framework/uanim.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "framework/uutil.h"
#include "meta/level_loader.h"
#include "meta/message_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {

namespace {

// The panel from the bottom: margin, the rows of keys, a gap, the word row(s), top margin.
constexpr float kPanelMargin = 10, kRowsGap = 16;
constexpr float kApplySeconds = 0.3f;
constexpr float kShakeSeconds = 1.0f;
constexpr float kPopSeconds = 0.6f;
constexpr float kExplodeSeconds = 0.2f;

std::string U8(std::u16string_view s) { return ToU8(s); }

std::u16string Upper(std::u16string_view s) { return ToUpper(s); }

int Differences(const WordData& wd) {
  return static_cast<int>(UUtil::GetDifferences(Upper(wd.current), Upper(wd.answer)).size());
}

}  // namespace

// --- templates

LetterTemplate LetterTemplate::WordSlot() {
  LetterTemplate t;
  t.isWord = true;
  t.pointer = true;
  t.idle = {"", Color(1, 1, 1, 1)};
  t.active = {"", Color::RGB(66, 133, 244)};
  t.solved = {"", Color::RGB(52, 168, 83)};
  return t;
}

LetterTemplate LetterTemplate::KeyTile() {
  LetterTemplate t;
  t.size = {KeyMetrics::kMaxWidth, KeyMetrics::kHeight};
  t.fontSize = KeyMetrics::kFont;
  t.idle = {"", Color(1, 1, 1, 1)};
  t.active = {"", Color::RGB(176, 190, 210)};
  t.solved = {"", Color::RGB(52, 168, 83)};
  return t;
}

LetterTemplate LetterTemplate::FixedTile() {
  LetterTemplate t;
  t.isWord = true;
  t.interactable = false;
  t.idle = t.active = t.solved = {"", Color::RGB(52, 168, 83)};
  t.idleTxt = t.activeTxt = t.solvedTxt = Color(1, 1, 1, 1);
  return t;
}

LetterTemplate LetterTemplate::SpaceTile() {
  LetterTemplate t;
  t.type = LetterScaleType::Space;
  t.interactable = false;
  t.idle = t.active = t.solved = {"", Color(1, 1, 1, 0)};
  return t;
}

LetterTemplate LetterTemplate::DoubleKey() {
  LetterTemplate t = KeyTile();
  t.isDoubleLetter = true;  // the same key as the letter keyboard's
  return t;
}

LetterTemplate LetterTemplate::SpaceKey() {
  LetterTemplate t = KeyTile();
  t.text = u"SPACE";  // a key like the others, so it takes a key's width in the row
  t.fontSize = 30;
  return t;
}

// --- Letter

Letter* Letter::Instantiate(const LetterTemplate& tpl, Node* parent, const std::string& name) {
  Node* n = parent->CreateChild(name);
  n->sizeDelta = tpl.size;
  auto* img = n->AddComponent<Image>(tpl.idle.color, 14);
  img->sprite = tpl.idle.sprite;
  img->raycastTarget = true;
  Node* tn = n->CreateChild("Text");
  tn->Stretch();
  auto* label = tn->AddComponent<Label>(ToU8(tpl.text), tpl.fontSize, tpl.idleTxt);
  label->wrap = false;
  label->bold = true;
  auto* button = n->AddComponent<Button>();
  button->targetGraphic = img;
  button->interactable = tpl.interactable;
  UAnimObject* pointer = nullptr;
  if (tpl.pointer) {
    Node* pn = n->CreateChild("Pointer");
    pn->anchorMin = {0, 0};
    pn->anchorMax = {1, 0};
    pn->pivot = {0.5f, 1};
    pn->anchoredPosition = {0, -4};
    pn->sizeDelta = {-16, 8};
    pn->AddComponent<Image>(Color::RGB(255, 152, 0), 3);
    pointer = pn->AddComponent<UAnimObject>(
        std::vector<UAnimState>{UAnimState::Make("pointer").Enabled(true), UAnimState::Make("normal").Enabled(false)});
    pointer->SetState("normal");
  }
  Letter* l = tpl.isDoubleLetter ? n->AddComponent<DoubleLetter>() : n->AddComponent<Letter>();
  l->imageAnim = pointer;
  l->rect = n;
  l->text = label;
  l->button = button;
  l->buttonImage = img;
  l->isWord = tpl.isWord;
  l->isDoubleLetter = tpl.isDoubleLetter;
  l->type = tpl.type;
  l->size = tpl.sizeCurve;
  l->expl = tpl.expl;
  l->active = tpl.active;
  l->idle = tpl.idle;
  l->solved = tpl.solved;
  l->activeTxt = tpl.activeTxt;
  l->idleTxt = tpl.idleTxt;
  l->solvedTxt = tpl.solvedTxt;
  l->letter_ = tpl.text;
  button->onClick = [l] {
    if (l->action_)
      l->action_(l->firstChar());
    else
      l->LetterClick();
  };
  return l;
}

void Letter::SetLetter(std::u16string_view letter, std::function<void(char16_t)> action) {
  letter_ = std::u16string(letter);
  if (text) text->SetText(ToU8(letter_));
  if (letter_ == u" ") type = LetterScaleType::Space;
  if (action) action_ = std::move(action);
}

Letter* Letter::partner() const { return partnerRef_ ? boundedLetter : nullptr; }

void Letter::Pair(Letter* other) {
  boundedLetter = other;
  partnerRef_ = other ? other->node()->ref() : NodeRef();
}

void Letter::Unpair() {
  Letter* p = partner();
  BreakConnection();
  if (p) p->BreakConnection();
}

void Letter::Bound(Letter* other) {
  if (!other) return;
  Pair(other);
  other->Pair(this);
  ShowLook(active, activeTxt);
  other->ShowLook(other->active, other->activeTxt);
  Letter* wordTile = isWord ? this : other;
  Letter* key = isWord ? other : this;
  wordTile->SetLetter(key->letter());
}

void Letter::BreakConnection() {
  boundedLetter = nullptr;
  partnerRef_ = NodeRef();
  if (!isSolved) ShowLook(idle, idleTxt);
}

void Letter::ShowLook(const LetterLook& frame, Color txt) {
  if (buttonImage) {
    buttonImage->color = frame.color;
    buttonImage->sprite = frame.sprite;
  }
  if (text) text->color = txt;
}

void Letter::SetInteractable(bool on) {
  if (button) button->interactable = on;
}

void Letter::EditPointer(bool enable) {
  if (isSolved || !imageAnim) return;
  imageAnim->SetState(enable ? "pointer" : "normal");
}

void Letter::SetSolved(std::u16string_view letter) {
  isSolved = true;
  if (imageAnim) imageAnim->SetState("normal");
  SetLetter(letter);
  ShowLook(solved, solvedTxt);
  SetInteractable(false);
  NodeRef ref = node()->ref();
  UAnim::CustomAnim(
      node(), [ref, curve = size](float p) {
        if (Node* n = ref.get()) n->scale = curve.length() > 0 ? curve.Evaluate(p) : 1.0f;
      },
      [ref] {
        if (Node* n = ref.get()) n->scale = 1;
      },
      false, kPopSeconds);
}

void Letter::Explode() {
  NodeRef ref = node()->ref();
  UAnim::CustomAnim(
      node(), [ref, curve = expl](float p) {
        if (Node* n = ref.get()) n->scale = curve.length() > 0 ? curve.Evaluate(p) : 1 - p;
      },
      [ref] {
        if (Node* n = ref.get())
          if (Engine* e = Engine::Get()) e->Destroy(n);
      },
      false, kExplodeSeconds);
}

void Letter::WrongLetterAnimation(const AnimationCurve& curve, float seconds, std::function<void()> callback) {
  NodeRef ref = node()->ref();
  UAnim::CustomAnim(
      node(), [ref, curve](float p) {
        if (Node* n = ref.get()) n->rotation = curve.Evaluate(p);
      },
      [ref, callback = std::move(callback)] {
        if (Node* n = ref.get()) n->rotation = 0;
        if (callback) callback();
      },
      false, seconds);
}

std::string Letter::ToString(const std::vector<Letter*>& tiles) {
  std::string out;
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (i) out += "-";
    if (tiles[i]) out += ToU8(tiles[i]->letter());
  }
  return out;
}

void Letter::LetterClick() {
  KeyboardHooks::Play("button_click");
  if (!WordKeyboard::InQuiz() && !WordKeyboard::HasLives()) {
    MessageManager::ShowNoMoreLives();
    return;
  }
  WordKeyboard* kb = WordKeyboard::wk;
  if (!kb) return;
  if (isWord) {
    if (isSolved) return;  // fixed tiles neither take nor give letters
    if (partner()) kb->TakeBack(this);
    kb->UpdatePointer(wordPos);
  } else {
    if (Letter* holder = partner()) {
      kb->TakeBack(holder);
    } else if (Letter* w = WordKeyboard::AddLetter(this)) {
      // A repaired pointer rebuilt the keyboard: this key is gone, its twin takes its place.
      Letter* key = node()->activeInHierarchy() ? this : kb->FindFreeKey(firstChar());
      if (key) key->Bound(w);
    }
    kb->UpdatePointer();
  }
  if (!WordKeyboard::emptyWordLetters.empty()) return;
  if (WordKeyboard::InQuiz())
    kb->CheckWordQuiz(true);
  else if (WordKeyboard::HasLives())
    kb->CheckWord();
}

void Letter::OnDestroy() {
  if (Letter* p = partner())
    if (p->boundedLetter == this) {
      p->boundedLetter = nullptr;
      p->partnerRef_ = NodeRef();
    }
}

// --- the keys of a word

const std::vector<WordKeyboard::LetterApperance> WordKeyboard::english = {
    {0.12702f, u"E"}, {0.09056f, u"T"}, {0.08167f, u"A"}, {0.07507f, u"O"}, {0.06966f, u"I"}, {0.06749f, u"N"},
    {0.06327f, u"S"}, {0.06094f, u"H"}, {0.05987f, u"R"}, {0.04253f, u"D"}, {0.04025f, u"L"}, {0.02782f, u"C"},
    {0.02758f, u"U"}, {0.02406f, u"M"}, {0.0236f, u"W"},  {0.02228f, u"F"}, {0.02015f, u"G"}, {0.01974f, u"Y"},
    {0.01929f, u"P"}, {0.01492f, u"B"}, {0.00978f, u"V"}, {0.00772f, u"K"}, {0.00153f, u"J"}, {0.0015f, u"X"},
    {0.00095f, u"Q"}, {0.00074f, u"Z"},
};

int WordKeyboard::GetCharacterCount(std::u16string_view text, char16_t c) {
  return static_cast<int>(std::count(text.begin(), text.end(), c));
}

std::u16string WordKeyboard::GetRandLetters(std::u16string real, int count, int seed) {
  SeededRandom random(seed);
  if (static_cast<int>(real.size()) >= count) return real;
  while (static_cast<int>(real.size()) < count) {
    // Four copies of every letter leave nothing to draw; a huge authored size must not hang.
    bool drawable = std::any_of(english.begin(), english.end(),
                                [&](const LetterApperance& l) { return GetCharacterCount(real, l.character[0]) <= 3; });
    if (!drawable) {
      Log::Warning("keyboard: no decoy letter left for " + std::to_string(count) + " keys");
      break;
    }
    char16_t letter;
    do {
      int b = random.Next(0, 1000000);
      float x = static_cast<float>(b) / 1000000.0f;
      float sum = 0;
      letter = u'A';
      for (const auto& l : english) {
        sum += l.apperance;
        if (x <= sum) {
          letter = l.character[0];
          break;
        }
      }
    } while (GetCharacterCount(real, letter) > 3);
    real += letter;
  }
  return real;
}

int WordKeyboard::KeyCount(const WordData& wd, const LevelData* level, std::optional<int> keyCount) {
  int correct = 0, letters = 0;
  wd.GetCorrectCount(correct, letters);
  if (keyCount) return *keyCount;
  if (level && level->customExtraLetterSettings)
    return std::max(letters + level->minExtraLetters, level->minKeyboardSize) - correct;
  return std::max(letters + minExtraLetters, minKeyboardSize) - correct;
}

std::u16string WordKeyboard::KeyboardLetters(const WordData& wd, const LevelData* level, std::optional<int> keyCount) {
  std::u16string missing = wd.GetKeyboardLetters();
  if (wd.state == WordState::ActiveRE || wd.state == WordState::ActiveRESH) return missing;
  return GetRandLetters(missing, KeyCount(wd, level, keyCount), wd.seed);
}

int WordKeyboard::KeyRowCount(int letterCount) { return std::max((letterCount + 7) / 8, 2); }

std::u16string WordKeyboard::KeyOrder(std::u16string_view letters, int seed) {
  SeededRandom random(seed);
  std::u16string remaining(letters);
  const int n = static_cast<int>(letters.size());
  const int rows = KeyRowCount(n);
  const int period = (n + rows - 1) / rows + 1;
  std::u16string out;
  for (int i = 0; !remaining.empty(); ++i) {
    if (i == 0) continue;
    if (i % period == 0) {
      out += u' ';
      continue;
    }
    int k = random.Next(0, static_cast<int>(remaining.size()));
    out += remaining[k];
    remaining.erase(remaining.begin() + k);
  }
  return out;
}

std::u16string WordKeyboard::KeysFor(const WordData& wd, const LevelData* level, std::optional<int> keyCount) {
  return KeyOrder(KeyboardLetters(wd, level, keyCount), wd.seed);
}

// --- building

void WordKeyboard::SetupWord(const WordData& wd, bool rebuild, bool editSize, std::optional<int> keyCount,
                             std::function<void()> callback) {
  const LevelData* level = LevelData::current.get();
  std::u16string letters = KeyboardLetters(wd, level, keyCount);
  Log::Info("<color=magenta>keyboard: " + U8(letters) + " - ltrs: " + U8(wd.GetKeyboardLetters()) +
            " - ans: " + U8(wd.answer) + "</color> <color=white>rebuild: " + (rebuild ? "True" : "False") +
            "</color>");
  if (!rebuild) {
    UpdateKeyboard(wd, std::nullopt, std::move(callback));
    return;
  }
  letterPointer = 0;
  ControlApplyButton(false, false);
  if (wordGroup) wordGroup->ClearChilds();
  if (keyboardGroup) keyboardGroup->ClearChilds();
  word.clear();
  keyboardLtrs.clear();
  int keyRows = BuildKeyBoard(letters, wd.seed);
  int wordRows = BuildWord(wd.GetCurrent());
  if (editSize && panel) panel->sizeDelta = {-20, PanelHeight(keyRows, wordRows)};
  UpdatePointer();
}

float WordKeyboard::PanelHeight(int keyRows, int wordRows) {
  keyRows = std::max(keyRows, 1);
  wordRows = std::max(wordRows, 1);
  return 2 * kPanelMargin + keyRows * KeyMetrics::kHeight + (keyRows - 1) * KeyMetrics::kRowGap + kRowsGap +
         wordRows * KeyMetrics::kSlotHeight + (wordRows - 1) * KeyMetrics::kRowGap;
}

int WordKeyboard::BuildKeyBoard(const std::u16string& letters, int seed) {
  if (!keyboardGroup) return 0;
  Node* parent = keyboardGroup->node();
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
    const char16_t want = pos >= 0 && pos < static_cast<int>(C.size()) ? C[pos] : u'_';
    if (!tile->letter().empty()) {
      Letter* key = tile->partner();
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
      longest = std::max(longest, KeyBoardCorrectAnimation(tile, key, wd.seed + pos));
    }
  }
  if (callback) UAnim::TimedCallback(node(), std::move(callback), longest);
  if (keyboardGroup) keyboardGroup->UpdateTransforms(true);
  UpdatePointer();
}

float WordKeyboard::KeyBoardCorrectAnimation(Letter* target, Letter* key, int seed) {
  if (!target || !key) return 0;
  Node* kn = key->node();
  const std::u16string letter = key->letter();
  // Out of the layout and above both rows; where it was on screen.
  Vec2 at = kn->WorldPosition();
  kn->SetParent(node());
  kn->SetAsLastSibling();
  kn->SetWorldPosition(at);
  key->ShowLook(key->active, key->activeTxt);
  key->SetInteractable(false);
  target->SetInteractable(false);
  target->EditPointer(false);
  target->isSolved = true;

  Node* start = node()->CreateChild("FlightStart");
  start->sizeDelta = {0, 0};
  start->SetWorldPosition(at);
  NodeRef targetRef = target->node()->ref();
  float t = UAnim::ParticleExplosionToTarget(
      node(), {kn}, start, target->node(), forceTF, dragTF, boundTF, sizeTF, InQuiz() ? forceMenu : forceGame,
      duration,
      [targetRef, target, letter](int) {
        if (targetRef) target->SetSolved(letter);
        KeyboardHooks::Play("keyboard_solve");
      },
      nullptr, seed);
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

void WordKeyboard::ApplyButtonRule(bool requireOpenState) {
  const WordData* sel = KeyboardHooks::Selected();
  bool open = PlacedLetterCount() > 0 && sel && (!requireOpenState || sel->isActive()) &&
              sel->type != WordData::Type::KeyWord;
  ControlApplyButton(open, true);
}

Letter* WordKeyboard::AddLetter(Letter* key) {
  WordKeyboard* kb = wk;
  if (!kb || !key) return nullptr;
  WordData* sel = KeyboardHooks::Selected();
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
  emptyWordLetters.erase(emptyWordLetters.begin() + letterPointer);
  Letter* tile = GetLetter(pos);
  if (!tile) return nullptr;
  tile->SetLetter(letter);
  kb->ApplyButtonRule(true);
  return tile;
}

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
  wordTile->SetLetter(u"");
  ReturnLetter(wordTile->wordPos);
  letterPointer = 0;
}

void WordKeyboard::ShakeTile(Letter* tile) {
  if (tile) tile->WrongLetterAnimation(wrongLetters, kShakeSeconds, {});
}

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
  letterPointer = ((letterPointer % n) + n) % n;
  const int pointed = emptyWordLetters[letterPointer];
  for (Letter* l : word)
    if (l) l->EditPointer(l->wordPos == pointed);
}

void WordKeyboard::ControlApplyButton(bool open, bool animate) {
  // An animated change to the state it already shows would only flash it.
  if (animate && applyStateKnown_ && applyOpen_ == open) return;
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

void WordKeyboard::CheckWord() {
  KeyboardHooks::Play("button_click");
  if (!HasLives()) {
    MessageManager::ShowNoMoreLives();
    return;
  }
  std::map<int, char16_t> placed = PlacedLetters();
  if (placed.empty()) return;
  WordData* sel = KeyboardHooks::Selected();
  if (!sel) return;
  const int before = Differences(*sel);
  std::vector<bool> correct;
  if (sel->TestAnswer(placed, true, correct)) {
    LevelLoader::WordSolved();
    GameManager::SetSolved(sel->id, true);
    SetupWord(*sel, false, true);
    KeyboardHooks::Play(sel->type == WordData::Type::KeyWord ? "keyword_solve" : "word_solve");
  } else {
    const int after = Differences(*sel);
    const bool revealed = after < before;
    if (!revealed) {
      LoseLife();
      if (UIManager::ui) UIManager::ui->StartHearthBreakAnimation();
      KeyboardHooks::Play("lose_life");
    } else {
      KeyboardHooks::Play("word_partial_solve");
    }
    if (WordObject* wo = WordObject::activeWord) wo->SetState(wo->data.state, revealed, true);
    if (UIManager::ui) UIManager::ui->UpdateProgress();
    SetupWord(*sel, false, true);
  }
  BoosterPanel::ShowRightBoosters();
  GameManager::SerializeProgress();
}

void WordKeyboard::CheckWordQuiz(bool animateIfIncorrect) {
  auto& hooks = KeyboardHooks::Get();
  WordData* sel = KeyboardHooks::Selected();
  if (!sel) return;
  std::vector<bool> correct;
  if (sel->TestAnswer(PlacedLetters(), false, correct)) {
    KeyboardHooks::Play("keyword_solve");
    if (hooks.QuizWordSolved) hooks.QuizWordSolved();
    if (hooks.QuizLiftUp) UAnim::TimedCallback(node(), hooks.QuizLiftUp, 0.2f);
    int revealed = 0, letters = 0;
    sel->GetCorrectCount(revealed, letters);
    WordData shown = *sel;
    shown.current = Upper(shown.answer);
    std::optional<int> keys;
    if (hooks.QuizKeyboardSize) keys = hooks.QuizKeyboardSize() - revealed;
    SetupWord(shown, false, false, keys, hooks.QuizCorrectLetterAnim);
  } else if (animateIfIncorrect) {
    for (Letter* l : word)
      if (l && !l->isSolved) ShakeTile(l);
  }
}

void WordKeyboard::ClearBoundedLetters() {
  for (Letter* l : std::vector<Letter*>(word))
    if (l && !l->isSolved && l->partner()) TakeBack(l);
  UpdatePointer();
}

// --- boosters and rebuilds

std::vector<Letter*> WordKeyboard::GetExtraKeyboardLetters() {
  const WordData* sel = KeyboardHooks::Selected();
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
    n->SetParent(node());
    n->SetWorldPosition(at);
    x->Explode();
  }
  if (keyboardGroup) keyboardGroup->UpdateTransforms(true);
}

void WordKeyboard::SetLetters(const std::map<int, char16_t>& map) {
  for (const auto& [pos, c] : map) {
    Letter* tile = GetLetter(pos);
    if (!tile || !tile->isWord || tile->isSolved || tile->partner()) continue;
    if (Letter* key = FindFreeKey(c)) key->Bound(tile);
  }
  emptyWordLetters.clear();
  for (Letter* l : word)
    if (l && !l->isSolved && !l->partner()) emptyWordLetters.push_back(l->wordPos);
  std::sort(emptyWordLetters.begin(), emptyWordLetters.end());
}

void WordKeyboard::RebuildKeepingEntry(const WordData& wd) {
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
  WordData* sel = KeyboardHooks::Selected();
  if (!sel) return;
  RebuildKeepingEntry(*sel);
  if (UIManager::ui) UIManager::ui->SetHintText(*sel);
}

void WordKeyboard::Refresh() {
  WordData* sel = KeyboardHooks::Selected();
  if (!sel || !sel->isActive() || sel->type == WordData::Type::PhantomWord) {
    if (UIManager::ui) UIManager::ui->UnselectActiveWord(true);
    return;
  }
  RebuildKeepingEntry(*sel);
}

// --- lifecycle

void WordKeyboard::Awake() {
  wk = this;
  // What the board and the boosters ask of the keyboard.
  LevelHooks& h = LevelHooks::Get();
  h.PointedEmptyPosition = [] { return GetEmptyLetterIndexAt(letterPointer); };
  h.ClearBoundedLetters = [this] { ClearBoundedLetters(); };
  h.UpdateKeyboard = [this](const WordData& data) { SetupWord(data, false, true); };
  h.ResetLetterPointer = [] { letterPointer = 0; };
  h.RemoveExtraLetters = [this] { RemoveExtraLetters(); };
}

void WordKeyboard::OnDestroy() {
  if (wk != this) return;
  wk = nullptr;
  emptyWordLetters.clear();
  letterPointer = 0;
  LevelHooks& h = LevelHooks::Get();
  h.PointedEmptyPosition = nullptr;
  h.ClearBoundedLetters = nullptr;
  h.UpdateKeyboard = nullptr;
  h.ResetLetterPointer = nullptr;
  h.RemoveExtraLetters = nullptr;
}

void WordKeyboard::OnApplicationFocus(bool focus) {
  // The quiz rebuilds its own keyboard; in a level the shown keyboard is rebuilt on return.
  if (focus && !InQuiz() && node()->activeInHierarchy() && !word.empty()) Refresh();
}

WordKeyboard* WordKeyboard::Create(Node* parent) {
  Node* root = parent->CreateChild("WordKeyboard");
  root->anchorMin = {0, 0};
  root->anchorMax = {1, 0};
  root->pivot = {0.5f, 0};
  root->anchoredPosition = {0, 20};
  root->sizeDelta = {-20, PanelHeight(2, 1)};
  root->AddComponent<Image>(Color::RGB(236, 239, 244), 28);

  Node* wg = root->CreateChild("WordGroup");
  wg->anchorMin = {0, 1};
  wg->anchorMax = {1, 1};
  wg->pivot = {0.5f, 1};
  wg->anchoredPosition = {0, -10};
  wg->sizeDelta = {0, 0};
  auto* wordLayout = wg->AddComponent<LetterLayoutGroup>();
  wordLayout->alingn = LetterLayoutGroup::Alingn::Top;
  wordLayout->childHeight = KeyMetrics::kSlotHeight;
  wordLayout->lineSpacing = KeyMetrics::kRowGap;
  wordLayout->maxChildWidth = KeyMetrics::kSlotMaxWidth;

  Node* kg = root->CreateChild("KeyboardGroup");
  kg->anchorMin = {0, 0};
  kg->anchorMax = {1, 0};
  kg->pivot = {0.5f, 0};
  kg->anchoredPosition = {0, 10};
  kg->sizeDelta = {0, 0};
  auto* keyLayout = kg->AddComponent<LetterLayoutGroup>();
  keyLayout->alingn = LetterLayoutGroup::Alingn::Bottom;
  keyLayout->childHeight = KeyMetrics::kHeight;
  keyLayout->lineSpacing = KeyMetrics::kRowGap;
  keyLayout->maxChildWidth = KeyMetrics::kMaxWidth;
  keyLayout->minChildWidth = KeyMetrics::kMinWidth;
  keyLayout->spacing = KeyMetrics::kSpacing;
  keyLayout->forceSplit = true;  // every row break of the keyboard is a line

  Node* cb = root->CreateChild("CheckButton");
  cb->anchorMin = cb->anchorMax = {1, 1};
  cb->pivot = {1, 0};
  cb->anchoredPosition = {-10, 10};
  cb->sizeDelta = {170, 80};
  auto* cbImage = cb->AddComponent<Image>(Color::RGB(52, 168, 83), 24);
  cbImage->raycastTarget = true;
  Node* cbText = cb->CreateChild("Text");
  cbText->Stretch();
  cbText->AddComponent<Label>("APPLY", 40, Color(1, 1, 1, 1));
  auto* button = cb->AddComponent<Button>();
  button->targetGraphic = cbImage;
  auto* anim = cb->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("active").Enabled(true).Scale(1), UAnimState::Make("disabled").Enabled(false).Scale(0)});

  auto* kb = root->AddComponent<WordKeyboard>();
  kb->panel = root;
  kb->wordGroup = wordLayout;
  kb->keyboardGroup = keyLayout;
  kb->checkButton = anim;
  kb->wrongLetters = AnimationCurve(
      {{0, 0, 0, 0}, {0.12f, 16, 0, 0}, {0.3f, -13, 0, 0}, {0.5f, 9, 0, 0}, {0.7f, -5, 0, 0}, {1, 0, 0, 0}});
  button->onClick = [kb] { kb->CheckWord(); };
  kb->ControlApplyButton(false, false);
  return kb;
}

}  // namespace mw
