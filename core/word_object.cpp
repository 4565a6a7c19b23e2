/*
 * Runs one word box from record to screen. SetWordData stores the record, makes the label once and
 * hands over to SetState, which turns state and type into text, size, frame and effects. Select
 * and SetActiveWord move the shared activeWord pointer and its glow; SolveLetters writes answer
 * letters into the record, then goes to GameManager when the word is complete or back to SetState
 * when it is not. An animated solve also pays keys and schedules FocusToNearestNeighbour. The
 * label is a separate node beside the box, so size, visibility and scale have to be applied to
 * both.
 */
#include "core/ui_manager.h"
#include "core/word_object.h"
#include "services/sound_manager.h"

#include <cmath>
#include <limits>

#include "core/booster_panel.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "economy/item_manager.h"
#include "framework/camera_move.h"
#include "framework/uanim_object.h"
#include "framework/umath.h"
#include "framework/utf.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {

// Multiplies parent transforms upward and stops before the WorldSpace node's own transform, so
// moving or zooming that root leaves board positions unchanged. A node that is itself the root
// gives the identity, as does null.
Affine BoardTransform(const Node* node) {
  Affine m;
  for (const Node* p = node; p; p = p->parent()) {
    if (p->GetComponent<WorldSpace>()) return m;
    m = p->LocalToParent() * m;
  }
  return node ? node->LocalToWorld() : Affine{};
}

// Moves the node by the difference between where its origin lies in the parent and where it should
// lie, so the anchors need no special handling. The parent's board transform has to be invertible.
void SetBoardPosition(Node* node, Vec2 boardPos) {
  if (!node) return;
  const Affine parentToBoard = node->parent() ? BoardTransform(node->parent()) : Affine{};
  const Vec2 target = parentToBoard.Inverse().Apply(boardPos);
  const Vec2 now = node->LocalToParent().Apply({0, 0});
  node->anchoredPosition += target - now;
}

bool WordObject::IsOpen(WordState s) {
  return s == WordState::Active || s == WordState::ActiveRE || s == WordState::ActiveSH ||
         s == WordState::ActiveRESH;
}

AnimationCurve WordObject::DefaultActivation() {
  return AnimationCurve({{0, 0, 0, 3}, {0.6f, 1.12f, 0, 0}, {1, 1, 0, 0}});
}

Vec2 WordObject::position() const {
  const Node* box = Box();
  return box ? BoardTransform(box).Apply(box->localRect().center()) : Vec2{};
}

bool WordObject::shown() const { return Box() && Box()->activeSelf(); }

// Fills in only what was left unset: an image, button or click handler assigned beforehand is
// kept.
void WordObject::Awake() {
  if (!image) image = Box()->GetComponent<Image>();
  if (!button) button = Box()->GetComponent<Button>();
  if (button && !button->onClick) button->onClick = [this] { Select(); };
}

void WordObject::OnDestroy() {
  // The static pointer and both running tasks refer to this object and would outlive it otherwise.
  if (activeWord == this) activeWord = nullptr;
  popIn_.Stop();
  focus_.Stop();
  // The label lives beside the box and goes with it.
  if (Node* l = labelNode_.get())
    if (Engine* e = Engine::Get()) e->Destroy(l);
}

// --- selection

void WordObject::SetActiveWord(WordObject* wo) {
  // Selecting the same word again does not restart its glow but still refreshes the boosters.
  // Passing null only dims the old word and clears the pointer.
  WordObject* old = activeWord;
  if (old && old != wo) old->ControlGlow(false);
  activeWord = wo;
  if (wo) {
    if (wo != old) wo->ControlGlow(true);
    BoosterPanel::ShowRightBoosters();
  }
}

void WordObject::Select() {
  if (CameraMove::btnLock) return;
  SoundManager::PlayOneShot("word_click");
  if (activeWord && activeWord != this) activeWord->ControlGlow(false);
  if (UIManager::ui)
    UIManager::ui->SelectWord(this);
  else
    SetActiveWord(this);
  // Repeated here because SetActiveWord skips the glow for a word that was already active.
  ControlGlow(true);
}

void WordObject::ControlGlow(bool show) {
  if (!wordGlow || !wordGlow->node()) return;
  if (wordGlowCanvas) wordGlowCanvas->SetAsLastSibling();
  // Needed for hiding too, so that the change to the disabled state starts on an active node.
  wordGlow->node()->SetActive(true);
  wordGlow->ChangeState(show ? "enabled" : "disabled", 0.6f);
}

// --- look

void WordObject::SetWordData(const WordData& d, const NodeFactory& labelTemplate, Node* labelParent) {
  Node* box = Box();
  // A second call reuses the existing label and replaces only the record. Without a template, or
  // when it yields nothing, a plain label node stands in.
  if (!labelNode_) {
    std::unique_ptr<Node> made = labelTemplate ? labelTemplate() : nullptr;
    if (!made) {
      made = std::make_unique<Node>("Word Text");
      made->AddComponent<Label>();
    }
    Node* parent = labelParent ? labelParent : box->parent();
    Node* l = parent ? parent->AddChild(std::move(made)) : nullptr;
    if (l) {
      l->scale = box->scale;
      l->sizeDelta = box->sizeDelta;
      // position() is the centre of the box, while this places the label's pivot.
      SetBoardPosition(l, position());
      labelNode_ = l->ref();
      word = l->GetComponentInChildren<Label>(true);
    }
  }
  // SetState reads the type and old state from data, so the copy comes first. With both flags
  // false an open word stays hidden until a later call with initialize set, while a solved one
  // shows at once.
  data = d;
  SetState(data.state, false, false);
}

// Only builds the text; the caller puts it on the label. A phantom word is cut at its first gap:
// "ca__" becomes "ca...?". States that are neither solved nor open give no text.
std::string WordObject::SetWordText(WordState s) {
  if (s == WordState::Solved) return ToU8(data.answer);
  if (!IsOpen(s)) return {};
  if (data.type != WordData::Type::PhantomWord) return ToU8(data.GetCurrent()) + " " + data.GetAnswerLengthInformation();
  const std::u16string cur = data.GetCurrent();
  const size_t hole = cur.find(u'_');
  return ToU8(hole == std::u16string::npos ? cur : cur.substr(0, hole)) + "...?";
}

void WordObject::RecalculateWordPanelSize() {
  Node* box = Box();
  // Reads the label's preferred width, so the text and margin must be set before this call.
  const float preferred = word ? word->preferredWidth() : 0;
  float width = std::max(preferred + margin, minWidth);
  // An unsolved clueless box grows in whole steps: a 60 wide text plus margin 30 is 90, which
  // rounds up to 9 steps, 91.125.
  if (data.type == WordData::Type::CluelessWord && data.state != WordState::Solved)
    width = std::ceil(width / kCluelessStep) * kCluelessStep;
  box->sizeDelta = {width, kHeight};
  if (Node* l = labelNode_.get()) l->sizeDelta = box->sizeDelta;
}

void WordObject::ShowBox(bool show) {
  Box()->SetActive(show);
  if (Node* l = labelNode_.get()) l->SetActive(show);
}

void WordObject::ApplyFrame(const WordFrame& f) {
  // Kept even without an image, because SetState takes the label colour from frame_ afterwards.
  frame_ = f;
  if (image) {
    image->color = f.color;
    image->sprite = f.sprite;
    image->cornerRadius = f.cornerRadius;
  }
}

void WordObject::Sparkle(const NodeFactory& effect, Vec2 boardPos) {
  if (!effect) return;
  std::unique_ptr<Node> made = effect();
  if (!made) return;
  // Above the labels, in board space.
  Node* parent = labelNode_ ? labelNode_->parent() : Box()->parent();
  if (!parent) return;
  Node* n = parent->AddChild(std::move(made));
  SetBoardPosition(n, boardPos);
  if (Engine* e = Engine::Get()) e->Destroy(n, 4);
}

void WordObject::PayKeys() {
  // Pays at most once per box. The flag is set before the inventory is looked up, so a missing
  // inventory uses up the payment as well.
  if (keysPaid_) return;
  keysPaid_ = true;
  const int value = LevelData::current ? LevelData::current->keyWordValue : 0;
  if (!ItemManager::im) {
    Log::Warning("<color=yellow>Key word solved with no inventory: </color>" + std::to_string(value) + " keys not paid");
    return;
  }
  Node* target = UIManager::ui ? UIManager::ui->keysTransform : nullptr;
  // Stored with the answer when its progress is saved; the burst only moves the counter.
  ItemManager::im->ValueExplosion(Box(), target, ItemType::Keys, value, false, std::nullopt, true);
}

void WordObject::SetState(WordState s, bool animate, bool initialize) {
  // Once a clue state has been seen, as the old or the new state, clueShown_ stays set, and a
  // clueless word then uses the normal frames. Below, a solved word takes the full answer, an open
  // word keeps its letters, and any other state resets the letters to their default and hides the
  // box.
  if (data.state == WordState::ActiveSH || data.state == WordState::ActiveRESH || s == WordState::ActiveSH ||
      s == WordState::ActiveRESH)
    clueShown_ = true;
  Node* box = Box();
  using T = WordData::Type;

  if (s == WordState::Solved) {
    ShowBox(true);
    data.current = data.answer;
    if (word) {
      word->SetText(SetWordText(s));
      word->color = Color(1, 1, 1, 1);
    }
    // Replaces the margin for good and has to precede the sizing: a 100 wide text gives a 136 wide
    // box with the default of 36.
    margin = solvedMargin;
    RecalculateWordPanelSize();
    switch (data.type) {
      case T::StartWord: ApplyFrame(wordboxStartWord); break;
      case T::NormalWord: ApplyFrame(wordboxSolved); break;
      case T::KeyWord: ApplyFrame(wordboxKeySolved); break;
      case T::CluelessWord: ApplyFrame(clueShown_ ? wordboxSolved : wordboxCluelessSolved); break;
      case T::PhantomWord: ApplyFrame(wordboxGhostSolved); break;
    }
    if (!animate) {
      keysPaid_ = true;  // a word restored as solved has been paid for already
    } else {
      focus_.Stop();
      focus_ = UAnim::TimedCallback(
          box,
          [this] {
            // Checked when the delay ends, not at the solve: if another word has been selected
            // meanwhile, the focus is left there.
            const bool keyboardOpen = UIManager::ui && UIManager::ui->keyboardOpen;
            if (activeWord == this || (!activeWord && keyboardOpen)) FocusToNearestNeighbour();
          },
          1);
      const Rect r = box->localRect();
      // One sparkle per expDensity units of width: 200 / 40 gives 5, at -100, -50, 0, 50 and 100
      // from the centre. A density of zero or less turns them off.
      const int n = static_cast<int>(std::lround(expDensity > 0 ? r.w / expDensity : 0));
      const Affine toBoard = BoardTransform(box);
      for (int i = 0; i < n; ++i) {
        // One copy sits in the middle; more spread from edge to edge.
        const float x = n == 1 ? 0 : r.w * static_cast<float>(i) / static_cast<float>(n - 1) - r.w / 2;
        Sparkle(correctExpl, toBoard.Apply(r.center() + Vec2{x, 0}));
      }
      if (data.type == T::KeyWord) PayKeys();
    }
    data.state = s;
    return;
  }

  if (IsOpen(s)) {
    // Taken before ShowBox changes it, so that the pop-in below plays only when the box goes from
    // hidden to shown.
    const bool wasShown = shown();
    ShowBox(initialize);
    // The old label text must be read before it is overwritten; the sparkles below compare against
    // it.
    const std::u16string before = word ? ToU16(word->text()) : std::u16string();
    if (word) {
      word->SetText(SetWordText(s));
      word->color = data.type == T::PhantomWord ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
    }
    RecalculateWordPanelSize();
    if (animate && word) {
      const std::u16string shownText = ToUpper(before);
      const std::u16string revealed = ToUpper(data.current);
      const std::u16string labelNow = ToU16(word->text());
      // At least 1, so an empty label cannot cause a division by zero.
      const float L = static_cast<float>(std::max<size_t>(labelNow.size(), 1));
      const Rect r = box->localRect();
      const float w = r.w - margin;
      const Affine toBoard = BoardTransform(box);
      // Compares position by position, ignoring case, and stops at the shorter text, so the length
      // information after the word is not compared. With a width of 100 inside the margin and a 5
      // character label, position 2 sparkles at 100 * 2 / 5 - 50 = -10.
      const size_t n = std::min(shownText.size(), revealed.size());
      for (size_t i = 0; i < n; ++i)
        if (shownText[i] != revealed[i])
          Sparkle(partialExp, toBoard.Apply(r.center() + Vec2{w * static_cast<float>(i) / L - w / 2, 0}));
    }
    switch (data.type) {
      case T::StartWord: ApplyFrame(wordboxStartWord); break;
      case T::NormalWord: ApplyFrame(wordbox); break;
      case T::KeyWord: ApplyFrame(wordboxKey); break;
      case T::CluelessWord: ApplyFrame(clueShown_ ? wordbox : wordboxClueless); break;
      case T::PhantomWord: ApplyFrame(wordboxGhost); break;
    }
    // Replaces the black set above, so it must follow ApplyFrame. Phantom words keep white.
    if (word && data.type != T::PhantomWord) word->color = frame_.text;
    data.state = s;
    if (!wasShown && shown()) ActivationAnimation();
    return;
  }

  // Invisible, or a value outside the enumeration.
  data.current = WordData::GetDefault(data.answer);
  ShowBox(false);
  data.state = s;
}

// --- after a solve

void WordObject::FocusToNearestNeighbour() {
  // Neighbours are tried first, so an unsolved neighbour wins over a closer word elsewhere. Only
  // when none is left is the whole board searched, and then just for open words. Squared distances
  // are enough for comparing.
  WordObject* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (int32_t id : data.neighbours) {
    WordObject* wo = GameManager::Word(id);
    if (!wo || wo == this || wo->data.state == WordState::Solved) continue;
    const float d = (wo->data.position - data.position).SqrLength();
    if (d < bestD) {
      bestD = d;
      best = wo;
    }
  }
  if (!best) {
    for (auto& [id, wo] : GameManager::levelData) {
      if (!wo || wo == this || !IsOpen(wo->data.state)) continue;
      const float d = (wo->data.position - data.position).SqrLength();
      if (d < bestD) {
        bestD = d;
        best = wo;
      }
    }
  }
  const int32_t target = best ? best->data.id : 0;
  const bool found = best != nullptr;
  // Holds the id and no pointer to either box, since it may run after the keyboard has closed.
  auto selectFound = [target, found] {
    if (!found) return;
    WordObject* wo = GameManager::Word(target);  // it may have gone meanwhile
    if (!wo) return;
    if (UIManager::ui)
      UIManager::ui->SelectWord(wo);
    else
      SetActiveWord(wo);
  };
  if (UIManager* ui = UIManager::ui) {
    ui->UnselectActiveWord(false);
    ui->ControlKeyboard(false, selectFound, 0.3f);
  } else {
    SetActiveWord(nullptr);
    selectFound();
  }
}

// --- letters

std::vector<int> WordObject::UnsolvedIDs() const {
  std::vector<int> out;
  for (size_t i = 0; i < data.current.size(); ++i)
    if (data.current[i] == u'_') out.push_back(static_cast<int>(i));
  return out;
}

std::u16string WordObject::SolveLetters(int count, SelectMode selectMode, int select, bool replace) {
  // Random and First draw from the gaps only. Selected takes count consecutive positions whether
  // solved or not: select 4 with count 2 gives 4 and 5. Positions outside the word are skipped
  // when the letters are copied.
  const std::vector<int> unsolved = UnsolvedIDs();
  std::vector<int> chosen;
  switch (selectMode) {
    case SelectMode::Random:
      chosen = UMath::RandChoose(unsolved, std::max(count, 0));
      break;
    case SelectMode::First:
      chosen.assign(unsolved.begin(), unsolved.begin() + std::min<size_t>(unsolved.size(), std::max(count, 0)));
      break;
    case SelectMode::Selected: {
      const int from = select < 0 ? 0 : select;
      for (int i = 0; i < count; ++i) chosen.push_back(from + i);
      break;
    }
  }
  std::u16string text = data.current;
  for (int p : chosen)
    if (p >= 0 && static_cast<size_t>(p) < text.size() && static_cast<size_t>(p) < data.answer.size())
      text[static_cast<size_t>(p)] = data.answer[static_cast<size_t>(p)];
  // Without replace the result is a preview; the record and the box stay as they were.
  if (!replace) return text;
  data.current = text;
  // Case is ignored, so "Cat" completes "cat". An incomplete word keeps its state and is only
  // redrawn, with sparkles.
  if (ToUpper(data.current) == ToUpper(data.answer))
    GameManager::SetSolved(data.id, true);
  else
    SetState(data.state, true, true);
  return data.current;
}

void WordObject::ActivationAnimation() {
  Node* box = Box();
  if (!box->activeInHierarchy()) return;
  popIn_.Stop();
  // The resting scale is captured once: a restart in the middle of a pop would otherwise take the
  // shrunken scale as the new rest. The label has its own, for the same reason.
  if (baseScale_ < 0) baseScale_ = box->scale;
  Node* label = labelNode_.get();
  if (label && labelBaseScale_ < 0) labelBaseScale_ = label->scale;
  const double start = Clock::Get().time();
  NodeRef labelRef = labelNode_;
  popIn_ = UAnim::StartTask(box, [this, box, labelRef, start]() -> UAnimWait {
    // The curve runs 1.2 times as fast as the clock: its peak at 0.6 comes after 0.5 and its end
    // after about 0.83. The cap makes the last frame land exactly on the end value.
    const float t = std::min(1.f, static_cast<float>(1.2 * (Clock::Get().time() - start)));
    const float s = activation.Evaluate(t);
    box->scale = baseScale_ * s;
    if (Node* l = labelRef.get()) l->scale = labelBaseScale_ * s;
    return t >= 1 ? UAnimWait::Done() : UAnimWait::NextFrame();
  });
}

}  // namespace mw
