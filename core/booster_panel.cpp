/*
 * Picks the boosters that fit the selected word, runs them when tapped, and builds and lays out
 * their tiles. A tap on an item booster goes through ItemManager::UseItem, whose callback looks
 * the word up again by id, changes its letters or state, saves progress and calls
 * ShowRightBoosters. That asks OfferFor what the word still allows, switches the tiles through
 * ShowBoosters and spreads them with Relayout. The clue takes another path, paid by an advert or
 * gems, and ends in RevealClueNow. The static entry points reach the panel through m_boosters,
 * which Awake sets and OnDestroy clears, and the word through WordObject::activeWord.
 */
#include "core/ui_manager.h"
#include "core/booster_panel.h"
#include "services/sound_manager.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/game_manager.h"
#include "core/ghost_word.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "economy/store.h"
#include "framework/messages.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "framework/theme.h"
#include "platform/box.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/ad_manager.h"
#include "services/analytics.h"

namespace mw {

namespace {
// Counts the letters still to be found: a word of 8 letters with 3 correct gives 5.
int Hidden(const WordData& d) {
  int correct = 0, letters = 0;
  d.GetCorrectCount(correct, letters);
  return letters - correct;
}

// False when there is no engine, so the boosters are then offered as in a normal level.
bool InTutorial() {
  Engine* e = Engine::Get();
  return e && e->activeScene() == "Tutorial";
}

// A count pill that turns green with a white "+" when the count is out: a tap buys more.
class CountBadge : public Component {
 public:
  Label* text = nullptr;
  Image* pill = nullptr;
  Color plusColor, ink;
  // Reads the label's text on every late update, so the code that writes the count needs no link
  // to the badge. Colours set on the pill or text elsewhere last only until the next pass here.
  void LateUpdate() override {
    if (!text || !pill) return;
    const bool plus = text->text().find('+') != std::string::npos;
    pill->color = plus ? plusColor : Color(1, 1, 1, 1);
    text->color = plus ? Color(1, 1, 1, 1) : ink;
  }
};
}  // namespace

// These four return the icon nodes of the tiles, and null while no panel is registered, so callers
// must check the result.
Node* BoosterPanel::r1TR() { return m_boosters ? m_boosters->revealOneTR : nullptr; }
Node* BoosterPanel::r50TR() { return m_boosters ? m_boosters->reveal50TR : nullptr; }
Node* BoosterPanel::r1KWTR() { return m_boosters ? m_boosters->revealOneKWTR : nullptr; }
Node* BoosterPanel::reTR() { return m_boosters ? m_boosters->removeExtraTR : nullptr; }

// --- which boosters

BoosterPanel::Offer BoosterPanel::OfferFor(const WordObject& wo, bool tutorial) {
  // Every offer starts as false, so a solved word or the tutorial returns an empty row.
  Offer o;
  const WordData& d = wo.data;
  if (d.state == WordState::Solved || tutorial) return o;
  const int hidden = Hidden(d);
  using T = WordData::Type;
  switch (d.type) {
    case T::NormalWord:
      o.r1 = hidden > 0;
      // Half is offered from 6 hidden letters up, where it reveals at least 3; with 5 or fewer
      // only the single reveal is offered.
      o.r50 = hidden > 5;
      break;
    case T::KeyWord:
      o.r1kw = hidden > 0;
      break;
    case T::CluelessWord:
      o.r1 = hidden > 0;
      o.r50 = hidden > 5;
      // A hint of "0" counts as no clue to sell. The two SH states mean the clue is already shown,
      // so it cannot be bought twice.
      o.rc = d.hint != u"0" && d.state != WordState::ActiveSH && d.state != WordState::ActiveRESH;
      break;
    case T::PhantomWord:
      o.r1 = hidden > 0;
      break;
    case T::StartWord:
      break;
  }
  // Applies to every word type, the start word included. RemoveExtra moves these two states on to
  // ActiveRE and ActiveRESH, which ends the offer after one use.
  o.re = d.state == WordState::Active || d.state == WordState::ActiveSH;
  return o;
}

std::string BoosterPanel::ClueLabel() {
  // RevealClue makes the same test to choose between advert and gems; keep the two alike or the
  // label shows the wrong price. The + binds before the ?:, so the number is joined to the gem
  // sprite only.
  const bool advert = ADManager::IsAvailableAndAdsTodayLessThan(ADManager::kRevealClue, revealClueLimit);
  return advert ? "<sprite name=filmroll>" : "<sprite name=gems>" + std::to_string(revealCluePrice);
}

void BoosterPanel::ShowRightBoosters() {
  BoosterPanel* bp = m_boosters;
  WordObject* wo = WordObject::activeWord;
  // Without a selected word the row is left as it is. The flag stops the nested call that OnEnable
  // makes when SetActive below switches the panel on.
  if (!bp || !wo || bp->showingRight_) return;
  bp->showingRight_ = true;
  bp->node()->SetActive(true);
  const bool tutorial = InTutorial();
  const Offer o = OfferFor(*wo, tutorial);
  if (o.rc && bp->revealClueTxt) bp->revealClueTxt->SetText(ClueLabel());
  bp->ShowBoosters(o.r1, o.r1kw, o.r50, o.re, o.rc);
  // ShowBoosters has just set each button by its offer, and ShowPlus(true) then makes the four
  // item buttons interactable again; tiles not offered are kept away by their "disabled" state.
  // For a solved word or in the tutorial this is skipped, so the buttons stay off.
  if (wo->data.state != WordState::Solved && !tutorial) bp->ShowPlus(true);
  bp->showingRight_ = false;
}

// Sets the buttons and tile states at once, then hands the open tiles to Relayout. Any missing
// button or frame is skipped.
void BoosterPanel::ShowBoosters(bool show_r1, bool show_r1kw, bool show_r50, bool show_re, bool show_rc) {
  const std::pair<Button*, bool> buttons[] = {
      {revealOne, show_r1}, {revealOneKW, show_r1kw}, {reveal50, show_r50}, {removeExtra, show_re}, {revealClue, show_rc}};
  for (auto [b, on] : buttons)
    if (b) b->interactable = on;
  // The order of this list is the order on screen from left to right, so the clue stands before
  // remove extra. It differs from the button list above, where order does not matter.
  const std::pair<UAnimObject*, bool> frames[] = {
      {r1AO, show_r1}, {r1kwAO, show_r1kw}, {r50AO, show_r50}, {rcAO, show_rc}, {reAO, show_re}};
  std::vector<UAnimObject*> shown;
  for (auto [f, on] : frames) {
    if (!f) continue;
    ControlBooster(f, on);
    if (on) shown.push_back(f);
  }
  Relayout(shown);
}

// Returns the tile's node only when it is opened, null when it is closed or there is no frame.
Node* BoosterPanel::ControlBooster(UAnimObject* frame, bool open) {
  if (!frame) return nullptr;
  frame->ChangeState(open ? "active" : "disabled", 0.3f);
  return open ? frame->node() : nullptr;
}

// Gives each shown tile an equal slot and slides it from where it is now to the slot's centre.
// Three tiles in a holder 900 wide get slots of 300 and go to -300, 0 and 300.
void BoosterPanel::Relayout(const std::vector<UAnimObject*>& shown) {
  // The previous slide is stopped first, since two running at once would both write the same
  // positions.
  layout_.Stop();
  if (!holder) return;
  const bool fitted = slotWidth > 0;
  // A fixed holder with nothing shown has nothing to move. A fitted one goes on with n = 0 to
  // shrink to width 0; the division by n below sits in a loop that then does not run.
  if (shown.empty() && !fitted) return;
  const float n = static_cast<float>(shown.size());
  // A fitted holder shrinks to the shown group (to nothing when none is shown) and moves
  // left only as far as the right edge asks.
  const float w = fitted ? slotWidth * n : holder->size().x;
  // These vectors pack two separate values: x is the holder's horizontal position and y its width.
  const Vec2 holderFrom{holder->anchoredPosition.x, holder->sizeDelta.x};
  // With slotWidth 170, three tiles and rightEdge 200, w is 510 and x becomes min(0, 200 - 255) =
  // -55, which puts the right end exactly at 200. The default infinite rightEdge always leaves x
  // at 0.
  const Vec2 holderTo = fitted ? Vec2{std::min(0.f, rightEdge - w / 2), w} : holderFrom;
  std::vector<NodeRef> nodes;
  std::vector<Vec2> from, to;
  for (size_t i = 0; i < shown.size(); ++i) {
    Node* f = shown[i]->node();
    nodes.push_back(f->ref());
    from.push_back(f->anchoredPosition);
    to.push_back({(w / n) * (static_cast<float>(i) + 0.5f) - w / 2, 0});
  }
  // The animation holds node references and checks them on each step, so a tile or holder
  // destroyed midway is skipped.
  NodeRef holderRef = holder->ref();
  layout_ = UAnim::CustomAnim(
      node(),
      [this, nodes, from, to, holderRef, holderFrom, holderTo](float p) {
        // The curve is read from the panel through the captured this, which is why OnDestroy stops
        // layout_.
        const float t = positionTransition.Evaluate(p);
        for (size_t i = 0; i < nodes.size(); ++i)
          if (Node* f = nodes[i].get()) f->anchoredPosition = Vec2::Lerp(from[i], to[i], t);
        if (Node* h = holderRef.get()) {
          const Vec2 v = Vec2::Lerp(holderFrom, holderTo, t);
          h->anchoredPosition.x = v.x;
          h->sizeDelta.x = v.y;
        }
      },
      nullptr, false, 0.3f);
}

// Registers the count labels with ItemManager and switches the four item buttons with the same
// flag: true for a row that can be tapped, false for one that only shows counts. The clue has no
// item count and is not touched.
void BoosterPanel::ShowPlus(bool showplus) {
  const std::tuple<Label*, Node*, ItemType, Button*> items[] = {
      {revealOneCount, revealOneTR, ItemType::RevealOne, revealOne},
      {reveal50Count, reveal50TR, ItemType::Reveal50, reveal50},
      {revealOneKWCount, revealOneKWTR, ItemType::RevealOneKW, revealOneKW},
      {removeExtraCount, removeExtraTR, ItemType::RemoveExtra, removeExtra}};
  for (auto [label, tr, type, button] : items) {
    // Without an icon node the label's own node stands in for it.
    if (label) ItemManager::AddLabel(label, tr ? tr : label->node(), type, showplus);
    if (button) button->interactable = showplus;
  }
}

// Shows the four item boosters as a display of counts, whatever word is selected.
void BoosterPanel::ShowAll() {
  BoosterPanel* bp = m_boosters;
  if (!bp) return;
  if (bp->title) bp->title->SetActive(false);
  // Comes before ShowBoosters because enabling the panel can run ShowRightBoosters from OnEnable;
  // the full set must be applied after that to win.
  bp->node()->SetActive(true);
  if (!bp->onlyVisual) bp->ShowBoosters(true, true, true, true, false);
  // Must follow ShowBoosters(true, ...), which has just made these buttons interactable; this
  // turns them off again.
  bp->ShowPlus(false);
  if (bp->panel) bp->panel->ChangeState("enabled", 0.6f);
}

// With a word still selected the row goes back to that word's boosters instead of closing.
void BoosterPanel::TryClose() {
  if (!m_boosters) return;
  if (!WordObject::activeWord)
    m_boosters->Close();
  else
    ShowRightBoosters();
}

void BoosterPanel::Close() {
  // The closing animation is started only on a panel that is visible in the hierarchy.
  if (panel && panel->node() && panel->node()->activeInHierarchy()) panel->ChangeState("disabled", 0.6f);
}

// --- the boosters

void BoosterPanel::RevealOne(bool keyWord) {
  WordObject* wo = WordObject::activeWord;
  // Checked before UseItem, so no item is spent on a word with nothing hidden.
  if (!wo || Hidden(wo->data) <= 0) return;
  // The callback keeps the id, not the pointer, and does nothing if the word can no longer be
  // found.
  const int32_t id = wo->data.id;
  ItemManager::UseItem(
      keyWord ? ItemType::RevealOneKW : ItemType::RevealOne,
      [id] {
        WordObject* w = GameManager::Word(id);
        if (!w) return;
        WordKeyboard* keys = WordKeyboard::wk;
        if (w->data.type != WordData::Type::PhantomWord) {
          // Read before ClearBoundedLetters below, so the position comes from the keyboard as the
          // player left it.
          int pos = keys ? WordKeyboard::GetEmptyLetterIndexAt(WordKeyboard::letterPointer) : -1;
          // With no pointed position the first hidden letter is revealed, so the booster never goes to waste.
          if (pos < 0 || pos >= static_cast<int>(w->data.current.size()) || w->data.current[static_cast<size_t>(pos)] != u'_') {
            const std::vector<int> unsolved = w->UnsolvedIDs();
            // If the pointed cell is already filled and UnsolvedIDs gives 2 and 4, cell 2 is
            // revealed.
            pos = unsolved.empty() ? 0 : unsolved.front();
          }
          if (keys) keys->ClearBoundedLetters();
          w->SolveLetters(1, SelectMode::Selected, pos, true);
          // Read after SolveLetters, since this letter may have been the last one and the sound
          // depends on it.
          const bool solved = w->data.state == WordState::Solved;
          SoundManager::PlayOneShot(!solved ? "booster_click"
                                        : w->data.type == WordData::Type::KeyWord ? "keyword_solve" : "word_solve");
          Log::Info("<color=green>R1: " + ToU8(w->data.current) + "</color>");
          GameManager::SerializeProgress();
          if (keys) keys->SetupWord(w->data, false, true);
        } else {
          // A phantom word has no pointed position, so the letter is chosen by SelectMode::First,
          // and the resulting text goes to GhostWord to be checked.
          const std::u16string text = w->SolveLetters(1, SelectMode::First, -1, false);
          SoundManager::PlayOneShot("booster_click");
          Log::Info("<color=green>R1: " + ToU8(text) + "</color>");
          if (GhostWord::gw)
            GhostWord::gw->Check(text);
          else
            Log::Error("RevealOne: no phantom-word entry to check " + ToU8(text));
          GameManager::SerializeProgress();
        }
        if (UIManager::ui) UIManager::ui->UpdateProgress();
        // Runs last, because the fewer hidden letters or a solved state may change what is
        // offered.
        ShowRightBoosters();
      },
      false);
}

void BoosterPanel::Reveal50() {
  WordObject* wo = WordObject::activeWord;
  if (!wo) return;
  const int32_t id = wo->data.id;
  ItemManager::UseItem(
      ItemType::Reveal50,
      [id] {
        WordObject* w = GameManager::Word(id);
        if (!w) return;
        WordKeyboard* keys = WordKeyboard::wk;
        if (keys) keys->ClearBoundedLetters();
        SoundManager::PlayOneShot("booster_click");
        // Integer division rounds down: 6 or 7 hidden letters reveal 3. The count is taken here,
        // not at the tap, so it fits the word as it is when the item is used.
        w->SolveLetters(Hidden(w->data) / 2, SelectMode::Random, -1, true);
        // The random reveal may have filled the pointed cell, so the pointer goes back to the
        // start before SetupWord rebuilds the keyboard.
        if (keys) WordKeyboard::letterPointer = 0;
        GameManager::SerializeProgress();
        if (keys) keys->SetupWord(w->data, false, true);
        if (UIManager::ui) UIManager::ui->UpdateProgress();
        ShowRightBoosters();
      },
      false);
}

void BoosterPanel::RemoveExtra() {
  WordObject* wo = WordObject::activeWord;
  if (!wo) return;
  Log::Info("REMOVE_EXTRA: " + WordData::TypeName(wo->data.type));
  const int32_t id = wo->data.id;
  ItemManager::UseItem(
      ItemType::RemoveExtra,
      [id] {
        WordObject* w = GameManager::Word(id);
        if (!w) return;
        WordKeyboard* keys = WordKeyboard::wk;
        const bool phantom = w->data.type == WordData::Type::PhantomWord;
        if (!phantom && keys) keys->ClearBoundedLetters();
        SoundManager::PlayOneShot("booster_click");
        // The state carries two facts at once: RE for decoys removed and SH for clue shown, with
        // RESH for both. Moving ActiveSH to ActiveRESH keeps the clue that was already paid for;
        // other states stay as they are.
        if (w->data.state == WordState::Active)
          w->data.state = WordState::ActiveRE;
        else if (w->data.state == WordState::ActiveSH)
          w->data.state = WordState::ActiveRESH;
        // Stored, so every later keyboard of the word has no decoys.
        GameManager::SerializeProgress();
        // A phantom word's letters belong to GhostWord, so its decoys are removed there and not on
        // the word keyboard.
        if (phantom) {
          if (GhostWord::gw) GhostWord::gw->RemoveExtraLetters();
        } else if (keys) {
          keys->RemoveExtraLetters();
        }
        ShowRightBoosters();
      },
      false);
}

// Pays for the clue with an advert when one can be shown within the limit, otherwise with gems.
// The choice is made anew at the tap, not taken from the label.
void BoosterPanel::RevealClue() {
  WordObject* wo = WordObject::activeWord;
  if (!wo) return;
  const int32_t id = wo->data.id;
  auto log = [](const std::string& how, int price) { AnalyticPluginsManager::LogSoftBuy("reveal_clue", how, price); };
  if (ADManager::IsAvailableAndAdsTodayLessThan(ADManager::kRevealClue, revealClueLimit)) {
    // An advert that does not complete reveals nothing.
    ADManager::ShowAd(
        [id, log] {
          RevealClueNow(id);
          log("advert", 0);
        },
        ADManager::kRevealClue, nullptr);
    // Leaves here even if the advert is broken off, so an advert attempt never goes on to charge
    // gems.
    return;
  }
  switch (ItemManager::BuyWithGems(revealCluePrice)) {
    case BuyResult::Completed:
      // The clue is revealed and logged only after the gems have been taken.
      RevealClueNow(id);
      log("gems", revealCluePrice);
      break;
    case BuyResult::NotEnoughGems:
      if (Messages::Get())
        Messages::Get()->ShowActionText(
            "Not Enough Gems", "Buy more at the shop.", "Go to store!", [] { Store::OpenSceneStore(ItemType::Gems, true); },
            true, true);
      break;
    default:
      break;
  }
}

// The shared end of the advert and gem paths. It marks the clue as shown while keeping the mark
// for removed decoys: ActiveRE becomes ActiveRESH, Active becomes ActiveSH.
void BoosterPanel::RevealClueNow(int32_t id) {
  WordObject* w = GameManager::Word(id);
  if (!w) return;
  SoundManager::PlayOneShot("booster_click");
  if (w->data.state == WordState::ActiveRE)
    w->data.state = WordState::ActiveRESH;
  else if (w->data.state == WordState::Active)
    w->data.state = WordState::ActiveSH;
  // The state is changed above first, so the redraw and the hint text work from the new one.
  w->UpdateWord(true);
  if (UIManager* ui = UIManager::ui) {
    // The word is selected again because ShowRightBoosters below works on the active word, not on
    // w.
    ui->SelectWord(w);
    ui->SetHintText(w->data);
  } else {
    WordObject::SetActiveWord(w);
  }
  ShowRightBoosters();
  GameManager::SerializeProgress();
}

// --- lifecycle

void BoosterPanel::Awake() {
  // The panel that wakes last becomes the one the static methods use.
  m_boosters = this;
  Install(this);
}

Node* BoosterPanel::BoosterTarget(ItemType type) {
  switch (type) {
    case ItemType::RevealOne: return r1TR();
    case ItemType::RevealOneKW: return r1KWTR();
    case ItemType::Reveal50: return r50TR();
    case ItemType::RemoveExtra: return reTR();
    default: return nullptr;
  }
}

// ShowPlus goes first because it makes all four item buttons interactable; ShowRightBoosters then
// narrows them to the selected word's offer.
void BoosterPanel::OnEnable() {
  ShowPlus(true);
  if (!onlyVisual) ShowRightBoosters();
}

// Takes back the labels that ShowPlus registered, with the same label and type pairs; a new item
// booster must be added in both places.
void BoosterPanel::OnDisable() {
  const std::pair<Label*, ItemType> labels[] = {{revealOneCount, ItemType::RevealOne},
                                                {reveal50Count, ItemType::Reveal50},
                                                {revealOneKWCount, ItemType::RevealOneKW},
                                                {removeExtraCount, ItemType::RemoveExtra}};
  for (auto [label, type] : labels)
    if (label) ItemManager::RemoveLabel(label, type);
}

void BoosterPanel::OnDestroy() {
  layout_.Stop();
  // An older panel destroyed after a newer one has woken must not clear the newer one's
  // registration.
  if (m_boosters == this) {
    m_boosters = nullptr;
  }
  Uninstall(this);
}

// --- default looks

namespace {
// The booster tiles' looks, built by BoosterPanel::Build: the row, its title, and per tile the
// raised face on its darker lip, the shine, the icon and the count pill over the lower right.
struct BoosterLooks {
  float rowHeight = 190, holderHeight = 150;
  float titleY = 110, titleHeight = 40, titleText = 34;
  float tile = 150, radius = 40;
  Color night = kit::colors::kBoosterNight;  // the lip and the pill's rim: the tile's colour towards this
  float lipShade = 0.35f, rimShade = 0.5f;
  float lip = 8;  // the face stands this much above the lip's bottom
  kit::Box shine = kit::At({0.5f, 1}, {0, -22}, {104, 26});
  Color shineColor = Color(1, 1, 1, 0.18f);
  kit::Box icon = kit::At({0.5f, 0.5f}, {-4, 10}, {112, 112});
  float countWidth = 78, clueWidth = 112, countHeight = 58;  // a count, and the clue's price
  float countRight = 8, countY = -52;  // the pill's right end past the tile's, its centre below the tile's
  // The inner radius is half of countHeight less the rim, 58 / 2 - 4 = 25, which keeps the rim
  // evenly thick round the ends. Change the three together.
  float rimWidth = 4, pillRadius = 25;
  Vec2 textInset{7, 3};
  float text = 40, textMin = 20;
  Color ink = Color::RGB(45, 42, 74), plus = Color::RGB(47, 179, 106);
  float hiddenScale = 0.9f;
  // Reveal one, reveal one (key word), reveal half, remove extra letters, reveal the clue.
  Color colors[5] = {Color::RGB(76, 132, 255), Color::RGB(240, 172, 40), Color::RGB(52, 182, 112),
                     Color::RGB(232, 92, 92), Color::RGB(146, 104, 228)};
};
constexpr BoosterLooks kLooks{};
}  // namespace

// Builds the whole row under a detached root, wires it to a new BoosterPanel and then gives the
// root to parent, which owns it. The returned pointer is not for the caller to delete.
BoosterPanel* BoosterPanel::Build(Node* parent, float width) {
  auto root = std::make_unique<Node>("BoosterPanel");
  root->sizeDelta = {width, kLooks.rowHeight};
  Node* title = kit::Place(root.get(), "Title", {0.5f, 0.5f}, {0, kLooks.titleY}, {width, kLooks.titleHeight});
  title->AddComponent<Label>("Boosters", kLooks.titleText, Color(1, 1, 1, 1));
  Node* holder = kit::Place(root.get(), "Holder", {0.5f, 0.5f}, {0, 0}, {width, kLooks.holderHeight});

  struct Row {
    const char* name;
    const char* icon;
    Color color;
  };
  // The order of these rows fixes the indices made[0] to made[4] used in the wiring below, and the
  // colours follow it too. A row moved here without changing those would tie buttons to the wrong
  // boosters.
  const Row table[] = {{"RevealOne", "r1", kLooks.colors[0]},
                        {"RevealOneKW", "r1kw", kLooks.colors[1]},
                        {"Reveal50", "r50", kLooks.colors[2]},
                        {"RemoveExtra", "re", kLooks.colors[3]},
                        {"RevealClue", "clue", kLooks.colors[4]}};
  // The parts of one finished tile that the panel needs to reach later.
  struct Made {
    UAnimObject* ao;
    Button* button;
    Label* count;
    Node* icon;
  };
  std::vector<Made> made;
  for (const Row& s : table) {
    const bool clue = std::string_view(s.name) == "RevealClue";
    Node* f = kit::Place(holder, std::string("Booster: ") + s.name, {0.5f, 0.5f}, {0, 0}, {kLooks.tile, kLooks.tile});
    // A raised tile: the frame's own image is the darker lip under the face.
    auto* lip = f->AddComponent<Image>(Color::Lerp(s.color, kLooks.night, kLooks.lipShade), kLooks.radius);
    lip->raycastTarget = true;
    Node* faceNode = kit::Place(f, "Face", kit::Span({0, 0}, {1, 1}, {0, kLooks.lip}, {0, 0}));
    auto* face = faceNode->AddComponent<Image>(s.color, kLooks.radius);
    Node* shine = kit::Place(faceNode, "Shine", kLooks.shine);
    shine->AddComponent<Image>(kLooks.shineColor, kLooks.shine.size.y / 2);
    auto* btn = f->AddComponent<Button>();
    // The button's target graphic is the face, while the lip behind it takes the raycasts over the
    // whole tile.
    btn->targetGraphic = face;
    auto* ao = f->AddComponent<UAnimObject>(std::vector<UAnimState>{
        UAnimState::Make("active").Enabled(true).Scale(1), UAnimState::Make("disabled").Enabled(false).Scale(0)});
    // Starts in the same condition as the "disabled" state, so the first change to "active" grows
    // the tile from nothing.
    f->scale = 0;
    f->SetActive(false);
    Node* icon = kit::Place(f, "Icon", kLooks.icon);
    auto* iconImg = icon->AddComponent<Image>(Color(1, 1, 1, 1));
    iconImg->sprite = s.icon;
    iconImg->preserveAspect = true;
    // The count (or price) on a pill over the lower right corner, white on the tile's colour.
    const float countWidth = clue ? kLooks.clueWidth : kLooks.countWidth;
    // The centre is worked back from the right end: a count pill gets 75 - 39 + 8 = 44, the wider
    // clue pill 75 - 56 + 8 = 27, and both end at 83, 8 past the tile's edge.
    Node* count = kit::Place(f, "Count", {0.5f, 0.5f},
                             {kLooks.tile / 2 - countWidth / 2 + kLooks.countRight, kLooks.countY},
                             {countWidth, kLooks.countHeight});
    count->AddComponent<Image>(Color::Lerp(s.color, kLooks.night, kLooks.rimShade), kLooks.countHeight / 2);
    Node* pill = kit::Fill(count, "Pill", kLooks.rimWidth);
    auto* pillImg = pill->AddComponent<Image>(Color(1, 1, 1, 1), kLooks.pillRadius);
    Node* countText = kit::Place(count, "Text", kit::Span({0, 0}, {1, 1}, kLooks.textInset, -kLooks.textInset));
    auto* label = countText->AddComponent<Label>("0", kLooks.text, kLooks.ink);
    label->bold = true;
    label->wrap = false;
    label->autoSize = true;
    label->fontSizeMin = kLooks.textMin;
    // The clue's label is a price, not a count that can run out, so it gets no badge and its pill
    // stays white.
    if (!clue) {
      auto* look = count->AddComponent<CountBadge>();
      look->text = label;
      look->pill = pillImg;
      look->plusColor = kLooks.plus;
      look->ink = kLooks.ink;
    }
    made.push_back({ao, btn, label, icon});
  }

  auto* panelAO = root->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Scale(1), UAnimState::Make("disabled").Enabled(false).Scale(kLooks.hiddenScale)});
  auto* bp = root->AddComponent<BoosterPanel>();
  bp->panel = panelAO;
  bp->title = title;
  bp->holder = holder;
  bp->r1AO = made[0].ao;
  bp->r1kwAO = made[1].ao;
  bp->r50AO = made[2].ao;
  bp->reAO = made[3].ao;
  bp->rcAO = made[4].ao;
  bp->revealOne = made[0].button;
  bp->revealOneKW = made[1].button;
  bp->reveal50 = made[2].button;
  bp->removeExtra = made[3].button;
  bp->revealClue = made[4].button;
  bp->revealOneCount = made[0].count;
  bp->revealOneKWCount = made[1].count;
  bp->reveal50Count = made[2].count;
  bp->removeExtraCount = made[3].count;
  bp->revealClueTxt = made[4].count;
  bp->revealOneTR = made[0].icon;
  bp->revealOneKWTR = made[1].icon;
  bp->reveal50TR = made[2].icon;
  bp->removeExtraTR = made[3].icon;
  // The handlers hold the raw panel pointer; the buttons live in the panel's own subtree.
  bp->revealOne->onClick = [bp] { bp->RevealOne(false); };
  bp->revealOneKW->onClick = [bp] { bp->RevealOne(true); };
  bp->reveal50->onClick = [bp] { bp->Reveal50(); };
  bp->removeExtra->onClick = [bp] { bp->RemoveExtra(); };
  bp->revealClue->onClick = [bp] { bp->RevealClue(); };
  Node* n = parent->AddChild(std::move(root));
  return n->GetComponent<BoosterPanel>();
}

}  // namespace mw
