#include "app/store_view.h"
#include "app/gameworld_scene.h"

#include <algorithm>
#include <cmath>

#include "app/heart_break.h"
#include "app/level_cleared_view.h"
#include "app/level_keys.h"
#include "app/message_layer.h"
#include "app/services_setup.h"
#include "app/ui_kit.h"
#include "core/board_factory.h"
#include "core/booster_panel.h"
#include "core/game_manager.h"
#include "core/ghost_word.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/ui_manager.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/store.h"
#include "framework/camera_move.h"
#include "framework/ghost_inputfield.h"
#include "framework/letter_layout.h"
#include "framework/uanim_object.h"
#include "meta/level_cleared.h"
#include "platform/clock.h"
#include "services/scene_transition.h"
#include "services/screen_manager.h"

namespace mw {

namespace {

namespace colors = kit::colors;

using gameworld::kSkyBottom;
using gameworld::kSkyTop;
constexpr Color kInk = colors::kInk;

// Panel tints by word type: the hint text is written for light panels.
const PanelLook kWhite{"", Color::RGB(0xEE, 0xF0, 0xF8)};
const PanelLook kBlue{"", Color::RGB(0xE3, 0xEB, 0xFF)};
const PanelLook kYellow{"", Color::RGB(0xFF, 0xEF, 0xB8)};
const PanelLook kGreen{"", Color::RGB(0xDD, 0xF5, 0xE6)};
const PanelLook kBlack{"", Color::RGB(0x2D, 0x2A, 0x4A)};

constexpr float kTopBarPortrait = 300;
constexpr float kTopBarLandscape = 160;
constexpr float kChipHeight = 92;
constexpr float kTopFade = 36;  // the soft edge under the top bar's backdrop

// A translucent counter chip; the counter's text brings its own icon.
Node* Chip(Node* parent, const std::string& name, const std::string& valueName, Label** value) {
  Node* chip = kit::Place(parent, name, {1, 1}, {0, 0}, {220, kChipHeight});
  kit::AddImage(chip, colors::kGlass, kChipHeight / 2);
  Node* text = kit::Fill(chip, valueName);
  text->sizeDelta = {-36, -14};
  Label* l = kit::AddLabel(text, "0", 46, Color(1, 1, 1), kit::kDisplayFont);
  l->autoSize = true;
  l->wrap = false;
  l->fontSizeMin = 22;
  *value = l;
  return chip;
}

// The back control: a glass circle with a chevron.
Node* BackButton(Node* parent) {
  Node* b = kit::Place(parent, gameworld::kBackButton, {0, 1}, {0, 0}, {104, 104});
  Image* img = kit::AddImage(b, colors::kGlass, 52);
  img->raycastTarget = true;
  auto* btn = b->AddComponent<Button>();
  btn->targetGraphic = img;
  btn->normalColor = Color(1, 1, 1, 1);
  Node* chevron = kit::Place(b, "Chevron", {0.5f, 0.5f}, {-4, 0}, {60, 60});
  auto* mesh = chevron->AddComponent<MeshView>();
  const Color white(1, 1, 1, 1);
  mesh->AddLine({12, 22}, {-13, -1}, 10, white);
  mesh->AddLine({-13, 1}, {12, -22}, 10, white);
  btn->onClick = [] { LeaveLevel(); };
  return b;
}

// Tiles: white keys on the tinted panel, soft wells for the empty slots, violet for a placed
// letter and green for a fixed one.
constexpr Color kSlot = colors::kSlot;
constexpr Color kPlaced = colors::kViolet;
constexpr Color kFixed = Color::RGB(0x2F, 0xB3, 0x6A);
constexpr Color kKeyUsed = colors::kKeyUsed;

void StyleKey(LetterTemplate& t) {
  t.idle = {"", Color(1, 1, 1, 1)};
  t.idleTxt = kInk;
  t.active = {"", kKeyUsed};
  t.activeTxt = Color(kInk.r, kInk.g, kInk.b, 0.25f);
  t.solved = {"", kFixed};
  t.solvedTxt = Color(1, 1, 1, 1);
}

void StyleTiles(WordKeyboard& kb) {
  kb.wordLetter.idle = {"", kSlot};
  kb.wordLetter.idleTxt = kInk;
  kb.wordLetter.active = {"", kPlaced};
  kb.wordLetter.activeTxt = Color(1, 1, 1, 1);
  kb.wordLetter.solved = {"", kFixed};
  kb.wordLetter.solvedTxt = Color(1, 1, 1, 1);
  kb.solvedLetter.idle = kb.solvedLetter.active = kb.solvedLetter.solved = {"", kFixed};
  kb.solvedLetter.idleTxt = kb.solvedLetter.activeTxt = kb.solvedLetter.solvedTxt = Color(1, 1, 1, 1);
  StyleKey(kb.keyLetter);
}

void StyleTiles(GhostWord& gw) {
  StyleKey(gw.doubleLetterRef);
  StyleKey(gw.spaceLetterRef);
  gw.spaceLetterRef.idle = {"", Color::RGB(0xD9, 0xDE, 0xF0)};
}

// A vertical gradient drawn as solid bands: a few flat fills cost far less than one
// smoothly shaded mesh on the software renderer, and bands a colour step apart do not show.
class BandedGradient : public Graphic {
 public:
  BandedGradient(Color top_, Color bottom_, int bands_ = 24) : top(top_), bottom(bottom_), bands(bands_) {}
  Color top, bottom;
  int bands;
  void Draw(const DrawContext& ctx) override {
    if (!ctx.backend || bands <= 0) return;
    const Rect r = node()->localRect();
    const float h = r.h / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i) {
      // Band 0 is the top one; each takes the colour at its middle.
      const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(bands);
      Color c = Color::Lerp(top, bottom, t);
      c.a *= color.a * ctx.alpha;
      if (c.a <= 0.002f) continue;
      QuadCmd q;
      q.toPixels = ctx.toPixels;
      q.rect = {r.x, r.yMax() - h * static_cast<float>(i + 1), r.w, h};
      q.color = c;
      ctx.backend->Quad(q);
    }
  }
};

AnimationCurve EaseOut() { return AnimationCurve({{0, 0, 0, 2.2f}, {1, 1, 0, 0}}); }
AnimationCurve EaseIn() { return AnimationCurve({{0, 0, 0, 0}, {1, 1, 2.2f, 0}}); }

}  // namespace

void LeaveLevel() {
  // A press while a scene change runs would be lost by the transition: ignore it whole, so the
  // level is not forgotten while it stays on screen.
  if (SceneTransitionManager::st && SceneTransitionManager::st->running()) return;
  if (UIManager::ui) UIManager::ui->SetupMenu();
  Engine* e = Engine::Get();
  if (e && e->HasScene("Menu")) SceneTransitionManager::Change("Menu");
}

// --- layout

void GameWorldLayout::Start() { Layout(); }

void GameWorldLayout::LateUpdate() {
  Engine* e = Engine::Get();
  if (!e) return;
  if (!labelsNamed_ && !GameManager::levelData.empty()) {
    // Each word's label is named after its word, so scripts and tools can read it.
    for (auto& [id, wo] : GameManager::levelData)
      if (wo && wo->word && wo->word->node()) wo->word->node()->name = "word label: [" + std::to_string(id) + "]";
    labelsNamed_ = true;
  }
  if (!laidOut_ || !(e->canvasSize() == canvas_)) Layout();
  if (Label* l = lives ? lives->GetComponentInChildren<Label>(true) : nullptr)
    if (std::fabs(l->preferredWidth() - livesPreferred_) > 1) LayoutTopBar(safeArea->size().x > 0 ? safeArea->size().x : canvas_.x);
  // In landscape the board's view centres in the part left of the open word panel.
  float target = 1;
  if (!portrait_ && ui && ui->keyboardOpen) target = (canvas_.x - kLandscapePanelWidth - 2 * kMargin) / canvas_.x;
  const float dt = Clock::Get().deltaTime();
  viewportWidth_ += (target - viewportWidth_) * std::min(1.f, dt * 9);
  if (std::fabs(target - viewportWidth_) < 0.001f) viewportWidth_ = target;
  if (camera) camera->viewport = {0, 0, viewportWidth_, 1};
}

void GameWorldLayout::LayoutTopBar(float width) {
  const float row = -kMargin - 52;
  backButton->anchoredPosition = {kMargin + 52, row};
  // Counters from the right edge: keys, gems, lives.
  const float gap = 16;
  float x = -kMargin;
  // The lives chip grows to hold its count-down ("14:55 - 1/10") at full size.
  float livesW = 210;
  if (Label* l = lives ? lives->GetComponentInChildren<Label>(true) : nullptr) {
    livesPreferred_ = l->preferredWidth();
    const float room = portrait_ ? width - 2 * kMargin - 104 - 3 * gap - 250 - 210 : 400;
    livesW = std::clamp(livesPreferred_ + 44, 210.f, std::max(210.f, room));
  }
  for (Node* chip : {keys, gems, lives}) {
    const float w = chip == gems ? 250 : chip == lives ? livesW : 210;
    chip->sizeDelta = {w, kChipHeight};
    chip->anchoredPosition = {x - w / 2, row};
    x -= w + gap;
  }
  // The level-cleared panel's counters cover the gem and key chips exactly.
  for (auto [label, chip] : {std::pair{clearedGems, gems}, std::pair{clearedKeys, keys}}) {
    if (!label || !label->parent()) continue;
    label->anchorMin = label->anchorMax = {0.5f, 0.5f};
    label->anchoredPosition = chip->anchoredPosition;
    label->sizeDelta = chip->sizeDelta - Vec2{36, 14};
    if (Node* bg = label->parent()->Find(label->name + "Chip")) {
      bg->anchoredPosition = chip->anchoredPosition;
      bg->sizeDelta = chip->sizeDelta;
    }
  }
  if (portrait_) {
    const float cardW = width - 2 * kMargin;
    levelCard->anchorMin = levelCard->anchorMax = {0.5f, 1};
    levelCard->anchoredPosition = {0, -kMargin - 104 - 22 - 70};
    levelCard->sizeDelta = {cardW, 140};
  } else {
    const float left = kMargin + 104 + 24;
    const float right = -x;  // what the counters took
    const float cardW = std::min(820.f, width - left - right - 24);
    levelCard->anchorMin = levelCard->anchorMax = {0, 1};
    levelCard->anchoredPosition = {left + cardW / 2, -kMargin - 62};
    levelCard->sizeDelta = {cardW, 124};
  }
  const float cardW = levelCard->sizeDelta.x, cardH = levelCard->sizeDelta.y;
  levelName->anchoredPosition = {0, cardH / 2 - 40};
  levelName->sizeDelta = {cardW - 60, 60};
  progressTrack->anchoredPosition = {-60, -cardH / 2 + 34};
  progressTrack->sizeDelta = {cardW - 60 - 150, 26};
  progressPercent->anchoredPosition = {cardW / 2 - 30 - 65, -cardH / 2 + 34};
  progressPercent->sizeDelta = {130, 50};
}

void GameWorldLayout::Layout() {
  Engine* e = Engine::Get();
  if (!e || !safeArea) return;
  const bool turned = laidOut_ && portrait_ != e->portrait();
  const bool relaid = laidOut_;  // a canvas that changed size or turned
  canvas_ = e->canvasSize();
  portrait_ = e->portrait();
  laidOut_ = true;
  // The safe area may not be applied yet on the first frame; it then fills the canvas.
  const Vec2 area = safeArea->size().x > 0 ? safeArea->size() : canvas_;

  topBarHeight_ = portrait_ ? kTopBarPortrait : kTopBarLandscape;
  topBar->sizeDelta = {0, topBarHeight_};
  if (topShade) {
    const float safeTop = ScreenManager::safeArea.top;
    // A solid backdrop under the whole bar, then a short fade onto the board.
    topShade->sizeDelta.y = topBarHeight_ + safeTop + kTopFade;
    if (Node* solid = topShade->child(0)) solid->sizeDelta.y = topBarHeight_ + safeTop;
  }
  LayoutTopBar(area.x);

  const float panelW = portrait_ ? area.x - 2 * 16 : kLandscapePanelWidth;
  wordPanel->pivot = portrait_ ? Vec2{0.5f, 0} : Vec2{1, 0};
  wordPanel->anchorMin = wordPanel->anchorMax = portrait_ ? Vec2{0.5f, 0} : Vec2{1, 0};
  wordPanel->sizeDelta.x = panelW;
  if (boosterRow) {
    // The row's own "enabled" and "disabled" states carry its size for this shape.
    const float k = portrait_ ? 0.8f : 0.72f;
    if (auto* anim = boosterRow->GetComponent<UAnimObject>()) {
      anim->states["enabled"] = UAnimState::Make("enabled").Enabled(true).Scale(k);
      anim->states["disabled"] = UAnimState::Make("disabled").Enabled(false).Scale(0.9f * k);
      if (!anim->transition.IsRunning()) boosterRow->scale = boosterRow->activeSelf() ? k : 0.9f * k;
    }
    // The group keeps clear of the apply button at the panel's right end.
    boosterRow->anchoredPosition.x = 0;
    if (auto* bp = boosterRow->GetComponent<BoosterPanel>()) {
      const float edge = (panelW / 2 - kApplyInset - kApplyWidth - 18) / k;
      const bool moved = bp->rightEdge != edge;
      bp->rightEdge = edge;
      // A turned screen lays the shown group out again for its new room.
      if (moved && WordObject::activeWord && bp->node()->activeInHierarchy()) BoosterPanel::ShowRightBoosters();
    }
  }

  // The letter rows spread across the panel, not the whole canvas.
  const float inner = panelW - 20 - 24;
  const float padding = (canvas_.x - inner) / 2;
  if (ui && ui->keyboard) {
    if (ui->keyboard->wordGroup) ui->keyboard->wordGroup->padding = padding;
    if (ui->keyboard->keyboardGroup) ui->keyboard->keyboardGroup->padding = padding;
  }
  if (ui && ui->ghostWord && ui->ghostWord->letterLayoutGroup) ui->ghostWord->letterLayoutGroup->padding = padding;

  if (ui) {
    WordObject* wo = WordObject::activeWord;
    const bool open = ui->keyboardOpen && wo;
    if (open && ui->keyboardPanel && ui->keyboardPanel->activeInHierarchy() && ui->keyboard)
      ui->keyboard->OrientationChange();
    else if (open && ui->ghostWord)
      ui->ghostWord->Relayout();
    if (wo) ui->SetHintText(wo->data);
    ui->RefreshPanelHeight();
  }
  PanelResized(wordPanel->sizeDelta.y);
  if (turned) viewportWidth_ = 1;
  if (relaid && ui) ui->Reframe();
}

void GameWorldLayout::PanelResized(float height) {
  if (!wordPanel) return;
  auto* anim = wordPanel->GetComponent<UAnimObject>();
  const float x = portrait_ ? 0 : -kMargin;
  const Vec2 open{x, 16};
  const Vec2 closed{x, -height - kBoosterRowHeight - 120};
  if (anim) {
    anim->states["open"] = UAnimState::Make("open").Pos(open).Curve(EaseOut());
    anim->states["closed"] = UAnimState::Make("closed").Pos(closed).Curve(EaseIn());
    if (!anim->transition.IsRunning()) anim->SetState(ui && ui->keyboardOpen ? "open" : "closed");
  }
  if (applyButton && ui && ui->hintPanel) applyButton->anchoredPosition.y = ui->hintPanel->sizeDelta.y + 15 + 18;
  // The camera looks past a selected word so that it sits in the middle of the free board.
  if (ui && canvas_.y > 0) {
    const float safeBottom = ScreenManager::safeArea.bottom, safeTop = ScreenManager::safeArea.top;
    const float panelTop = portrait_ ? safeBottom + 16 + height + kBoosterRowHeight * 0.8f : 0;
    const float boardTop = canvas_.y - safeTop - topBarHeight_;
    const float wanted = (panelTop + boardTop) / 2;
    ui->wordSpectateOffset = 1 - wanted / (canvas_.y / 2);
  }
}

// --- the scene

void BuildGameWorldScene(Node& root) {
  // A level chosen nowhere (the scene started directly) falls back to the first free level.
  std::shared_ptr<LevelData> fallback;
  if (!LevelData::current) {
    if (LevelLoader::levels.empty()) LevelLoader::LoadShippedLevels();
    for (const auto& lvl : LevelLoader::freeLevels.levels)
      if (lvl && lvl->normalizedName() != "welcome") {
        fallback = lvl;
        break;
      }
  }

  // The start-up scene made the lasting services; a level scene started on its own brings them.
  if (Engine* e = Engine::Get()) EnsureServices(*e);

  Node* sky = kit::Fill(&root, "Sky");
  sky->AddComponent<CachedLayer>();  // drawn once, copied every frame
  sky->AddComponent<BandedGradient>(kSkyTop, kSkyBottom);

  // --- the board
  BoardFactory::Board board = BoardFactory::Build(&root);
  board.gameManager->loadLevel = fallback;
  board.cameraMove->minSize = gameworld::kClosestZoom;

  // --- the interface, inside the safe area
  Node* safe = kit::Fill(&root, "SafeArea");
  auto* screen = root.AddComponent<ScreenManager>();
  screen->safeAreaRects.push_back(safe->ref());

  // The top bar stands on a solid strip of sky across the screen; boxes pass under it and
  // fade out just below it. It takes hits, so a press on the bar never reaches the board.
  Node* topShade = root.CreateChild("TopShade");
  topShade->anchorMin = {0, 1};
  topShade->anchorMax = {1, 1};
  topShade->pivot = {0.5f, 1};
  topShade->sizeDelta = {0, kTopBarPortrait + kTopFade};
  topShade->AddComponent<BandedGradient>(kSkyTop, kSkyTop.WithAlpha(0), 8);
  Node* topSolid = topShade->CreateChild("Solid");
  topSolid->anchorMin = {0, 1};
  topSolid->anchorMax = {1, 1};
  topSolid->pivot = {0.5f, 1};
  topSolid->sizeDelta = {0, kTopBarPortrait};
  topSolid->AddComponent<BandedGradient>(kSkyTop, Color::Lerp(kSkyTop, kSkyBottom, 0.15f), 6);
  topShade->SetSiblingIndex(safe->GetSiblingIndex());

  Node* top = safe->CreateChild(gameworld::kTopBar);
  top->anchorMin = {0, 1};
  top->anchorMax = {1, 1};
  top->pivot = {0.5f, 1};
  top->sizeDelta = {0, kTopBarPortrait};
  Node* back = BackButton(top);

  Label *livesLabel = nullptr, *gemsLabel = nullptr, *keysLabel = nullptr;
  Node* lives = Chip(top, "LivesCounter", gameworld::kLivesCount, &livesLabel);
  Node* gems = Chip(top, "GemsCounter", gameworld::kGemsCount, &gemsLabel);
  Node* keys = Chip(top, "KeysCounter", gameworld::kKeysCount, &keysLabel);
  // The heart-break effect lands at (85, 85) from this point: over the heart at the end of
  // the lives text.
  Node* livesTR = kit::Place(lives, "LivesBreakPoint", {1, 0.5f}, {-50 - 85, -85}, {0, 0});

  Node* card = kit::Place(top, "LevelCard", {0.5f, 1}, {0, -220}, {1000, 140});
  kit::AddImage(card, colors::kGlass, 36);
  Node* name = kit::Place(card, gameworld::kLevelName, {0.5f, 0.5f}, {0, 30}, {900, 60});
  Label* nameLabel = kit::AddLabel(name, "", 48, Color(1, 1, 1), kit::kDisplayFont);
  nameLabel->autoSize = true;
  nameLabel->wrap = false;
  nameLabel->fontSizeMin = 26;
  Node* track = kit::Place(card, "ProgressTrack", {0.5f, 0.5f}, {-60, -34}, {700, 26});
  kit::AddImage(track, kit::colors::kTrack, 13);
  Node* fillNode = kit::Fill(track, "ProgressFill");
  Image* fill = kit::AddImage(fillNode, colors::kGold, 13);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;
  Node* pct = kit::Place(card, gameworld::kProgressPercent, {0.5f, 0.5f}, {400, -34}, {130, 50});
  Label* pctLabel = kit::AddLabel(pct, "0.0%", 38, Color(1, 1, 1), kit::kBodyFont, TextAlign::Right);
  pctLabel->bold = true;
  pctLabel->wrap = false;

  // --- the word panel, slid below the screen until a word is selected
  Node* wordPanel = safe->CreateChild(gameworld::kWordPanel);
  wordPanel->anchorMin = wordPanel->anchorMax = {0.5f, 0};
  wordPanel->pivot = {0.5f, 0};
  wordPanel->sizeDelta = {1048, 600};
  wordPanel->anchoredPosition = {0, -900};

  // One tray behind the hint and the entry, so no box peeks through the gap between them.
  Node* backdrop = kit::Fill(wordPanel, "PanelBackdrop", -6);
  kit::AddImage(backdrop, kSkyBottom.WithAlpha(0.94f), 42)->raycastTarget = true;
  Node* hintShadow = wordPanel->CreateChild("HintShadow");
  Node* hint = wordPanel->CreateChild(gameworld::kHintPanel);
  hint->anchorMin = {0, 1};
  hint->anchorMax = {1, 1};
  hint->pivot = {0.5f, 1};
  hint->sizeDelta = {-20, 150};
  Image* hintImg = kit::AddImage(hint, kBlue.color, 34);
  hintImg->raycastTarget = true;  // taps on the hint do not fall through to the board
  hintShadow->anchorMin = {0, 1};
  hintShadow->anchorMax = {1, 1};
  hintShadow->pivot = {0.5f, 1};
  hintShadow->anchoredPosition = {0, -8};
  hintShadow->sizeDelta = {-20, 150};
  kit::AddImage(hintShadow, kit::colors::kHintShadow, 34);
  Node* hintTextNode = hint->CreateChild(gameworld::kHintText);
  hintTextNode->Stretch();
  hintTextNode->anchorMin = {0, 0};
  hintTextNode->anchorMax = {1, 1};
  hintTextNode->sizeDelta = {-56, -20};
  Label* hintLabel = kit::AddLabel(hintTextNode, "", 42, kInk, kit::kBodyFont);
  hintLabel->lineSpacing = 1.05f;

  WordKeyboard* kb = WordKeyboard::Create(wordPanel);
  StyleTiles(*kb);
  Node* kbNode = kb->node();
  kbNode->anchoredPosition = {0, 0};
  if (auto* img = kbNode->GetComponent<Image>()) img->raycastTarget = true;
  GhostWord* gw = GhostWord::Create(wordPanel);
  StyleTiles(*gw);
  Node* gwNode = gw->node();
  gwNode->anchoredPosition = {0, 0};
  if (auto* img = gwNode->GetComponent<Image>()) img->raycastTarget = true;
  gwNode->SetActive(false);
  // Keep the hint's shadow under the hint and the hint under nothing else.
  hintShadow->SetAsLastSibling();
  hint->SetAsLastSibling();

  BoosterPanel* boosters = BoosterPanel::Build(wordPanel, 900);
  Node* boosterRow = boosters->node();
  boosterRow->anchorMin = boosterRow->anchorMax = {0.5f, 1};
  boosterRow->pivot = {0.5f, 0};
  boosterRow->anchoredPosition = {0, 6};
  if (boosters->title) boosters->title->SetActive(false);
  // The shown boosters stand together on a tray of their own width, centred over the hint.
  boosters->slotWidth = 186;
  if (Node* tray = boosters->holder) {
    tray->sizeDelta = {0, 188};
    kit::AddImage(tray, kit::colors::kTray, 48);
    kit::AddImage(kit::Fill(tray, "Rim"), Color(1, 1, 1, 0.16f), 48)->outline = 3;
    tray->Find("Rim")->SetAsFirstSibling();
  }
  // The apply button of the letter keyboard stands at the right of the booster row (it stays
  // with the keyboard, so it goes when the phantom entry shows).
  Node* apply = kbNode->FindDeep("CheckButton");
  if (apply) {
    apply->anchorMin = apply->anchorMax = {1, 1};
    apply->pivot = {1, 0};
    apply->anchoredPosition = {-GameWorldLayout::kApplyInset, 150 + 15 + 18};
    apply->sizeDelta = {GameWorldLayout::kApplyWidth, 96};
    if (auto* img = apply->GetComponent<Image>()) {
      img->color = kFixed;
      img->cornerRadius = 48;
    }
    if (Label* l = apply->GetComponentInChildren<Label>(true)) {
      l->font = kit::kDisplayFont;
      l->fontSize = 44;
    }
  }
  auto* panelAnim = wordPanel->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("open").Pos({0, 16}), UAnimState::Make("closed").Pos({0, -900})});

  // --- the heart break, the level-cleared panel and the scene change
  LevelCleared* cleared = BuildLevelClearedPanel(safe, {kTopBarPortrait, kTopBarLandscape, kChipHeight});
  if (Node* cont = cleared->node()->FindDeep(gameworld::kContinueButton))
    if (auto* btn = cont->GetComponent<Button>()) btn->onClick = [] { LeaveLevel(); };
  board.gameManager->levelClearedPanel = cleared;

  // --- the in-level interface
  Node* uiNode = root.CreateChild("UIManager");
  uiNode->sizeDelta = {0, 0};
  auto* ui = uiNode->AddComponent<UIManager>();
  ui->keysTransform = keysLabel->node();
  ui->gemsTransform = gemsLabel->node();
  ui->hearthbreakAnim = MakeHeartBreak;
  ui->progressFill = fill;
  ui->hintPanelImg = hintImg;
  ui->keyboardImg = kbNode->GetComponent<Image>();
  ui->keyboard = kb;
  ui->ghostWord = gw;
  ui->lvlName = nameLabel;
  ui->hintText = hintLabel;
  ui->progressPercent = pctLabel;
  ui->livesCount = livesLabel;
  ui->keysCount = keysLabel;
  ui->gemsCount = gemsLabel;
  ui->livesTR = livesTR;
  ui->livesPulse = lives;
  ui->hintPanel = hint;
  ui->topGUI = top;
  ui->keyboardPanel = kbNode;
  ui->checkBtn = nullptr;
  ui->ghostPanel = gwNode;
  ui->whiteHP = kWhite;
  ui->yellowHP = kYellow;
  ui->greenHP = kGreen;
  ui->blackHP = kBlack;
  ui->blueHP = kBlue;
  ui->wordPanel = panelAnim;
  ui->boosterPanel = boosters->panel;
  ui->wordSpectateOffset = -0.3f;
  // The hint's shadow follows the hint's height.
  ui->onHintResized = [hint, hintShadow] { hintShadow->sizeDelta.y = hint->sizeDelta.y; };
  if (!LevelData::current && fallback) nameLabel->SetText(fallback->name);

  for (Node* blocking : {top, wordPanel, cleared->node()}) board.cameraMove->blockingUI.push_back(blocking->ref());

  auto* layout = root.AddComponent<GameWorldLayout>();
  layout->safeArea = safe;
  layout->topBar = top;
  layout->topShade = topShade;
  layout->backButton = back;
  layout->levelCard = card;
  layout->levelName = name;
  layout->progressTrack = track;
  layout->progressPercent = pct;
  layout->lives = lives;
  layout->gems = gems;
  layout->keys = keys;
  layout->wordPanel = wordPanel;
  layout->boosterRow = boosterRow;
  layout->applyButton = apply;
  layout->clearedGems = cleared->gems ? cleared->gems->node() : nullptr;
  layout->clearedKeys = cleared->keys ? cleared->keys->node() : nullptr;
  layout->ui = ui;
  layout->camera = board.camera;
  ui->onPanelResized = [layout](float h) { layout->PanelResized(h); };

  BuildMessageLayer(root);
  // The shop sheet stands over the board like a dialog: a drag across it moves nothing below.
  if (Store* store = BuildStore(root)) board.cameraMove->blockingUI.push_back(store->node()->ref());
  // The counters lead to the shop, as on every phone game.
  for (auto [chip, type] : {std::pair{gems, ItemType::Gems}, std::pair{lives, ItemType::Life}}) {
    chip->GetComponent<Image>()->raycastTarget = true;
    const ItemType at = type;
    chip->AddComponent<Button>()->onClick = [at] {
      if (Store::s) Store::s->OpenStore(at, true);
    };
  }
  root.AddComponent<LevelKeys>();
  Node* transition = root.CreateChild("SceneTransition");
  transition->Stretch();
  transition->AddComponent<SceneTransitionManager>();
}

}  // namespace mw
