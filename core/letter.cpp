// A tile: its label, its look, its partner across the rows and its click.
#include "core/letter.h"

#include "core/word_keyboard.h"
#include "framework/uanim.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "framework/messages.h"
#include "platform/box.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace mw {

namespace {

constexpr float kPopSeconds = 0.6f;
constexpr float kExplodeSeconds = 0.2f;
constexpr float kTileRadius = 14;
// The orange bar under the slot the next letter goes to, just below the tile.
constexpr kit::Box kPointer = {{0, 0}, {1, 0}, {0.5f, 1}, {0, -4}, {-16, 8}};
constexpr Color kPointerColor = Color::RGB(255, 152, 0);
constexpr float kPointerRadius = 3;

}  // namespace


// Builds the whole tile under parent before the Letter component exists, then copies the
// template's looks, curves and flags into it, so the template is not needed afterwards. Without
// tpl.pointer no mark is made and imageAnim stays null, which EditPointer and SetSolved test for.
Letter* Letter::Instantiate(const LetterTemplate& tpl, Node* parent, const std::string& name) {
  Node* n = parent->CreateChild(name);
  n->sizeDelta = tpl.size;
  auto* img = n->AddComponent<Image>(tpl.idle.color, kTileRadius);
  img->sprite = tpl.idle.sprite;
  // A space (a row break of the keyboard, a gap of the word row) is layout only: a tap on it
  // reaches the key it may lie over.
  img->raycastTarget = tpl.type != LetterScaleType::Space;
  Node* tn = kit::Fill(n, "Text");
  auto* label = tn->AddComponent<Label>(ToU8(tpl.text), tpl.fontSize, tpl.idleTxt);
  label->wrap = false;
  label->bold = true;
  auto* button = n->AddComponent<Button>();
  button->targetGraphic = img;
  button->interactable = tpl.interactable;
  UAnimObject* pointer = nullptr;
  if (tpl.pointer) {
    Node* pn = kit::Place(n, "Pointer", kPointer);
    pn->AddComponent<Image>(kPointerColor, kPointerRadius);
    pointer = pn->AddComponent<UAnimObject>(
        std::vector<UAnimState>{UAnimState::Make("pointer").Enabled(true), UAnimState::Make("normal").Enabled(false)});
    // A new mark starts in "normal", the disabled state, until EditPointer(true) shows it.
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
  // action_ is read at click time, not now, so an action handed to SetLetter after the build still
  // takes over the click. Without one the tile plays by LetterClick.
  button->onClick = [l] {
    if (l->action_)
      l->action_(l->firstChar());
    else
      l->LetterClick();
  };
  if (tpl.type == LetterScaleType::Space) button->SetEnabled(false);  // layout only, as its image
  return l;
}

// A single space turns the tile into the Space type, and nothing here turns it back for a later
// letter. An empty action keeps the earlier one, so Bound can relabel a slot without changing its
// click.
void Letter::SetLetter(std::u16string_view letter, std::function<void(char16_t)> action) {
  letter_ = std::u16string(letter);
  if (text) text->SetText(ToU8(letter_));
  if (letter_ == u" ") type = LetterScaleType::Space;
  if (action) action_ = std::move(action);
}

// boundedLetter is a raw pointer that cannot tell when the partner's node is destroyed, so the
// node reference decides whether it may be used.
Letter* Letter::partner() const { return partnerRef_ ? boundedLetter : nullptr; }

// Sets this side only; Bound calls it once on each tile. A null other clears the link.
void Letter::Pair(Letter* other) {
  boundedLetter = other;
  partnerRef_ = other ? other->node()->ref() : NodeRef();
}

void Letter::Unpair() {
  // The partner is fetched first because BreakConnection clears the two fields partner() reads.
  Letter* p = partner();
  BreakConnection();
  if (p) p->BreakConnection();
}

// May be called on either tile of the pair. The slot takes the key's letter while the key keeps
// its own: a key "A" bound to an empty slot leaves "A" on both, in their active looks.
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

// Frees this side only and leaves the letter as it is. A solved tile keeps its solved look instead
// of falling back to idle.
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

// Shrinks the node and destroys it at the end, so the tile still exists for 0.2 s. An empty curve
// gives a straight shrink: a quarter of the way through, the scale is 0.75.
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
        // Called outside the node test, so it does not depend on the tile still being there.
        if (callback) callback();
      },
      false, seconds);
}

// A null tile adds no text but keeps its dash: A, null, B gives "A--B".
std::string Letter::ToString(const std::vector<Letter*>& tiles) {
  std::string out;
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (i) out += "-";
    if (tiles[i]) out += ToU8(tiles[i]->letter());
  }
  return out;
}

// A slot gives its letter back and takes the pointer; a key takes its letter back or goes to the
// slot AddLetter returns. If no slot is open afterwards, the word is checked at once. Outside the
// quiz, a player without lives is stopped before any tile changes.
void Letter::LetterClick() {
  SoundManager::PlayOneShot("button_click");
  if (!WordKeyboard::InQuiz() && !WordKeyboard::HasLives()) {
    Messages::ShowNoMoreLives();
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
  // The list is shared with the keyboard and read after the branches above have changed it.
  if (!WordKeyboard::emptyWordLetters.empty()) return;
  if (WordKeyboard::InQuiz())
    kb->CheckWordQuiz(true);
  else if (WordKeyboard::HasLives())
    kb->CheckWord();
}

// Clears the partner's link only if it still points here, since the partner may have been paired
// anew. Its look is left alone.
void Letter::OnDestroy() {
  if (Letter* p = partner())
    if (p->boundedLetter == this) {
      p->boundedLetter = nullptr;
      p->partnerRef_ = NodeRef();
    }
}

}  // namespace mw
