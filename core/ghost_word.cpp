#include "core/ui_manager.h"
#include "core/ghost_word.h"
#include "services/sound_manager.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/level_loader.h"
#include "core/word.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "framework/ghost_inputfield.h"
#include "framework/letter_layout.h"
#include "framework/seeded_random.h"
#include "framework/uanim.h"
#include "framework/umath.h"
#include "framework/utf.h"
#include "framework/messages.h"
#include "platform/box.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {

namespace {

constexpr float kShakeSeconds = 0.3f;
constexpr float kLayoutMoveSeconds = 0.5f;  // the layout's animated re-lay
// The panel from the top: margin, field, gap, the rows of keys, bottom margin.
constexpr float kTopMargin = 10, kFieldHeight = 110, kFieldGap = 24, kBottomMargin = 15;
// The entry field across the top, left of the two buttons at its right end (check, then erase).
constexpr float kFieldLeft = 10, kFieldRight = 350;
constexpr float kEraseRight = 190, kEraseWidth = 150;
constexpr Color kEraseColor = Color::RGB(176, 190, 210);
constexpr float kKeysPadding = 22;  // 12 inside the panel's edges on a full-width panel
// A wrong answer shakes the entry side to side.
constexpr struct {
  float at, offset;
} kShake[] = {{0.2f, 8}, {0.45f, -7}, {0.7f, 4}};
constexpr std::u16string_view kPrefixOpen = u"<font=\"Curse Casual SDF\" material=\"CC H3\"><#E9AA21>";
constexpr std::u16string_view kPrefixClose = u"</font></color>";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

std::u16string Trim(std::u16string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

size_t CommonPrefix(std::u16string_view a, std::u16string_view b) {
  size_t n = std::min(a.size(), b.size()), i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

std::u16string GhostWord::DefaultInputFieldText(const WordData& wd) {
  const std::u16string current = wd.GetCurrent();
  const size_t i = current.find(u'_');
  if (i == 0) return {};
  std::u16string prefix = Trim(i == std::u16string::npos ? std::u16string_view(wd.answer)
                                                          : std::u16string_view(wd.answer).substr(0, i));
  return std::u16string(kPrefixOpen) + prefix + std::u16string(kPrefixClose);
}

std::u16string GhostWord::GetCharacters(const WordData& wd, bool addRandom, int size) {
  std::u16string chars;
  for (char16_t c : ToUpper(wd.answer))
    if (c != u' ' && chars.find(c) == std::u16string::npos) chars += c;
  if (!addRandom) return chars;
  std::vector<WordKeyboard::LetterApperance> pool;
  for (const auto& l : WordKeyboard::english)
    if (chars.find(l.character[0]) == std::u16string::npos) pool.push_back(l);
  SeededRandom random(wd.seed);
  while (static_cast<int>(chars.size()) < size && !pool.empty()) {
    std::vector<float> weights;
    weights.reserve(pool.size());
    for (const auto& l : pool) weights.push_back(l.apperance);
    int pick = UMath::WeigtedRandomSelection(weights, random);
    if (pick < 0) break;
    chars += pool[pick].character[0];
    pool.erase(pool.begin() + pick);
  }
  return chars;
}

std::u16string GhostWord::KeyboardOrder(const WordData& wd) {
  const bool addRandom = wd.state == WordState::Active || wd.state == WordState::ActiveSH;
  std::u16string chars = GetCharacters(wd, addRandom, keyboardSize);
  SeededRandom random(wd.seed);
  std::vector<std::pair<int, char16_t>> keyed;
  keyed.reserve(chars.size());
  for (char16_t c : chars) keyed.push_back({random.Next(), c});
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::u16string out;
  for (auto& [draw, c] : keyed) out += c;
  return out;
}

void GhostWord::Initialize(const WordData& wd) {
  if (inputfield) {
    inputfield->ActivateInputField();
    const std::u16string prefix = DefaultInputFieldText(wd);
    // The revealed prefix is read-only: the caret never goes inside it.
    inputfield->m_ReadOnlyPrefix = 0;
    inputfield->SetText(prefix);
    inputfield->m_ReadOnlyPrefix = static_cast<int>(prefix.size());
    inputfield->MoveTextEnd(false);
    // The letter keys take the focus from the field; its caret is forced on a frame later.
    GhostInputfield* field = inputfield;
    NodeRef fieldNode = field->node()->ref();
    UAnim::TimedCallback(
        node(),
        [field, fieldNode] {
          if (!fieldNode) return;
          field->m_AllowInput = true;
          field->m_CaretVisible = true;
          field->m_BlinkStartTime = Clock::Get().unscaledTime();
          field->SetCaretActive();
        },
        0);
  }
  if (wd.state == WordState::Solved) return;
  BuildKeyboard(KeyboardOrder(wd));
}

Letter* GhostWord::MakeKey(char16_t c) {
  std::u16string s(1, c);
  Letter* key = Letter::Instantiate(doubleLetterRef, letterLayoutGroup->node(), "KL = " + ToU8(s));
  key->SetLetter(s, [this](char16_t ch) { AppendCharacter(ch); });
  keyboardLetters.push_back(key);
  return key;
}

void GhostWord::BuildKeyboard(const std::u16string& chars) {
  Log::Info("Build Keyboard: " + ToU8(chars));
  if (!letterLayoutGroup) return;
  letterLayoutGroup->ClearChilds();
  keyboardLetters.clear();
  const size_t half = chars.size() / 2;
  for (size_t i = 0; i < half; ++i) MakeKey(chars[i]);
  Letter* space = Letter::Instantiate(spaceLetterRef, letterLayoutGroup->node(), "KL = SPACE");
  space->SetLetter(space->letter(), [this](char16_t) { Space(); });
  for (size_t i = half; i < chars.size(); ++i) MakeKey(chars[i]);
  FitPanel(letterLayoutGroup->UpdateTransforms(false));
}

void GhostWord::Relayout() {
  if (letterLayoutGroup) FitPanel(letterLayoutGroup->UpdateTransforms(false));
}

float GhostWord::PanelHeight(int lines) const {
  const float rowHeight = letterLayoutGroup ? letterLayoutGroup->childHeight : 0;
  const float lineSpacing = letterLayoutGroup ? letterLayoutGroup->lineSpacing : 0;
  lines = std::max(lines, 1);
  return kTopMargin + kFieldHeight + kFieldGap + lines * rowHeight + (lines - 1) * lineSpacing + kBottomMargin;
}

void GhostWord::FitPanel(int lines) {
  keyRows_ = lines;
  node()->sizeDelta.y = PanelHeight(lines);
}

void GhostWord::AppendCharacter(char16_t c) {
  if (!inputfield) return;
  SoundManager::PlayOneShot("word_click");
  // The field's validator gives the letter its case.
  inputfield->Append(c);
  inputfield->UpdateLabel();
}

void GhostWord::Backspace() {
  SoundManager::PlayOneShot("word_click");
  if (inputfield) inputfield->Backspace();
}

void GhostWord::Space() {
  SoundManager::PlayOneShot("word_click");
  if (!inputfield || Trim(inputfield->m_Text).empty()) return;
  inputfield->Append(u' ');
  inputfield->UpdateLabel();
}

std::u16string GhostWord::NormalizeEntry(std::u16string_view entry) {
  return GhostInputfield::StripTags(ToUpper(Trim(entry)));
}

void GhostWord::Check(std::optional<std::u16string> entry) {
  // A check driven by the reveal booster can only reveal, so it is never refused.
  if (!entry && !WordKeyboard::HasLives()) {
    Messages::ShowNoMoreLives();
    return;
  }
  WordData* sel = WordObject::Selected();
  if (!sel) return;
  const std::u16string A = ToUpper(sel->answer);
  const std::u16string C = ToUpper(sel->current);
  std::u16string raw = entry ? *entry : (inputfield ? inputfield->m_Text : std::u16string());
  const std::u16string E = NormalizeEntry(raw);
  // Nothing typed after the revealed part: nothing to check, like an empty letter row.
  if (!entry && E.size() <= NormalizeEntry(DefaultInputFieldText(*sel)).size()) {
    Shake();
    return;
  }
  if (E == A || sel->IsAcceptedSpelling(E)) {
    CorrectAnswer(sel);
    return;
  }
  const size_t k = CommonPrefix(E, A);
  const size_t j = CommonPrefix(C, A);
  if (j >= k) {
    WrongAnswer();
    return;
  }
  for (size_t i = 0; i < k && i < sel->current.size(); ++i) sel->current[i] = E[i];
  // An entry running past the answer's end can reveal all of it: that is the answer.
  if (ToUpper(sel->current) == A) {
    CorrectAnswer(sel);
    return;
  }
  if (WordObject* wo = WordObject::activeWord) wo->SetState(wo->data.state, true, true);
  if (UIManager::ui) UIManager::ui->UpdateProgress();
  Initialize(*sel);
  GameManager::SerializeProgress();
}

void GhostWord::CorrectAnswer(WordData* wo) {
  if (!wo) return;
  GameManager::SetSolved(wo->id, true);
  Initialize(*wo);
  SoundManager::PlayOneShot("word_solve");
  // The word is saved first; its gems and its count are stored right after it, with it.
  GameManager::SerializeProgress();
  if (!ItemManager::im) return;
  Node* target = UIManager::ui ? UIManager::ui->gemsTransform : nullptr;
  Node* start = inputfield ? inputfield->m_TextViewport : nullptr;
  if (target && start)
    ItemManager::im->ValueExplosion(start, target, ItemType::Gems, solveGems, false, std::nullopt, true);
  else  // no counter on screen to fly to: the counter shows them at once
    ItemManager::AddVisual(ItemType::Gems, solveGems);
}

void GhostWord::WrongAnswer() {
  if (ItemManager::im) {
    ItemManager::SetLives(ItemManager::LivesCount() - 1, true);
    ItemManager::StartLifeRegain();
  }
  SoundManager::PlayOneShot("lose_life");
  if (UIManager::ui) UIManager::ui->StartHearthBreakAnimation();
  if (!inputfield) return;
  // The entry stays to be mended, the caret after it.
  inputfield->MoveTextEnd(false);
  inputfield->UpdateLabel();
  Shake();
}

void GhostWord::Shake() {
  if (!inputfield) return;
  Node* area = inputfield->m_TextViewport;
  if (!area) return;
  NodeRef ref = area->ref();
  UAnim::CustomAnim(
      area, [ref, curve = wrongAnswer](float p) {
        if (Node* n = ref.get()) n->rotation = curve.Evaluate(p);
      },
      [ref] {
        if (Node* n = ref.get()) n->rotation = 0;
      },
      false, kShakeSeconds);
}

void GhostWord::RemoveExtraLetters() {
  const WordData* sel = WordObject::Selected();
  if (!sel || !letterLayoutGroup) return;
  const std::u16string A = ToUpper(sel->answer);
  for (Letter* key : std::vector<Letter*>(keyboardLetters)) {
    if (!key || key->node()->name == "SPLIT") continue;
    if (A.find(key->firstChar()) != std::u16string::npos) continue;
    std::erase(keyboardLetters, key);
    key->SetInteractable(false);
    Node* n = key->node();
    Vec2 at = n->WorldPosition();
    n->SetParent(node());
    n->SetWorldPosition(at);
    key->Explode();
  }
  if (letterLayoutGroup->UpdateTransforms(true) == keyRows_) return;
  // Fewer rows: the panel closes up once the keys have settled, with the rows it has then.
  UAnim::TimedCallback(
      node(),
      [this] {
        if (!letterLayoutGroup) return;
        FitPanel(letterLayoutGroup->CalculateTransforms().lines);
        if (UIManager::ui && UIManager::ui->ghostPanel == node()) UIManager::ui->RefreshPanelHeight();
      },
      kLayoutMoveSeconds);
}

void GhostWord::Awake() {
  gw = this;
}

void GhostWord::OnDisable() {
  if (inputfield) inputfield->DeactivateInputField();
}

void GhostWord::OnDestroy() {
  if (gw != this) return;
  gw = nullptr;
}

GhostWord* GhostWord::Create(Node* parent) {
  using L = KeyPanelLooks;
  // The height follows the rows of keys.
  Node* root = kit::Place(parent, "GhostWord", kit::BottomStrip(L::kBottom, 0, L::kSide, L::kSide));
  root->AddComponent<Image>(L::kTray, L::kRadius);

  GhostInputfield* field = GhostInputfield::Create(root, "InputField");
  Node* fn = field->node();
  kit::Apply(fn, kit::TopStrip(kTopMargin, kFieldHeight, kFieldLeft, kFieldRight));
  field->m_OnFocusSelectAll = false;  // the player types after the revealed prefix
  field->m_EndEditOnReturn = false;   // Return is the level's check, once; the field keeps its caret

  Node* check = kit::Place(root, "GhostCheck",
                           kit::AtPivot({1, 1}, {1, 1}, {-L::kInset, -kTopMargin}, {L::kCheck.x, kFieldHeight}));
  auto* checkImage = check->AddComponent<Image>(L::kCheckColor, L::kButtonRadius);
  checkImage->raycastTarget = true;
  kit::Fill(check, "Text")->AddComponent<Label>("CHECK", L::kButtonText, Color(1, 1, 1, 1));
  auto* checkButton = check->AddComponent<Button>();
  checkButton->targetGraphic = checkImage;

  Node* erase = kit::Place(root, "GhostBackspace",
                           kit::AtPivot({1, 1}, {1, 1}, {-kEraseRight, -kTopMargin}, {kEraseWidth, kFieldHeight}));
  auto* eraseImage = erase->AddComponent<Image>(kEraseColor, L::kButtonRadius);
  eraseImage->raycastTarget = true;
  kit::Fill(erase, "Text")->AddComponent<Label>("DEL", L::kButtonText, Color(1, 1, 1, 1));
  auto* eraseButton = erase->AddComponent<Button>();
  eraseButton->targetGraphic = eraseImage;

  Node* keys = kit::Place(root, "Keyboard", kit::BottomStrip(kBottomMargin, 0, 0, 0));
  auto* layout = keys->AddComponent<LetterLayoutGroup>();
  layout->alingn = LetterLayoutGroup::Alingn::Bottom;
  // Fifteen keys in one row would be too narrow for a finger: they wrap into rows instead.
  layout->wrapTiles = true;
  layout->padding = kKeysPadding;
  // The same keys as the letter keyboard.
  layout->childHeight = KeyMetrics::kHeight;
  layout->lineSpacing = KeyMetrics::kRowGap;
  layout->minChildWidth = KeyMetrics::kMinWidth;
  layout->maxChildWidth = KeyMetrics::kMaxWidth;
  layout->spacing = KeyMetrics::kSpacing;

  auto* g = root->AddComponent<GhostWord>();
  g->inputfield = field;
  g->letterLayoutGroup = layout;
  root->sizeDelta.y = g->PanelHeight(1);
  std::vector<Keyframe> shake{{0, 0, 0, 0}};
  for (const auto& k : kShake) shake.push_back({k.at, k.offset, 0, 0});
  shake.push_back({1, 0, 0, 0});
  g->wrongAnswer = AnimationCurve(shake);
  checkButton->onClick = [g] { g->Check(); };
  // Typed on a desktop keyboard or on the keys: every word of the entry starts with a capital.
  field->onValidateInput = [](const std::u16string& text, int pos, char16_t c) -> char16_t {
    const std::u16string before =
        GhostInputfield::StripTags(std::u16string_view(text).substr(0, static_cast<size_t>(std::max(pos, 0))));
    return before.empty() || before.back() == u' ' ? ToUpper(c) : ToLower(c);
  };
  eraseButton->onClick = [g] { g->Backspace(); };
  return g;
}

}  // namespace mw
