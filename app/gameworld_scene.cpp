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

// The level scene's numbers: the top bar (back button, counters, level card) in portrait and
// landscape, the word panel with its hint, boosters and apply button, and the panel's travel.
// The layout's margins and the panel's widths are GameWorldLayout's own (gameworld_scene.h).
struct LevelMetrics {
  float topBarPortrait = 300, topBarLandscape = 160;
  float topFade = 36;  // the soft edge under the top bar's backdrop
  // The top bar's row: the back button, then the counters from the right edge.
  float back = kit::kTheme.touch;
  float chipHeight = kit::kTheme.touch, chipWidth = 210, gemsWidth = 250, chipGap = 16;
  Vec2 chipTextInset{18, 7};
  float chipText = kit::kTheme.type.button, chipTextMin = 22;
  float livesPad = 44, livesLandscapeRoom = 400;  // the lives chip grows to its count-down
  Vec2 livesBreak{-135, -85};  // the heart-break effect lands at (85, 85) from this point
  // The level card: under the row in portrait, beside it in landscape.
  float cardRadius = 36;
  float cardBelowRow = 22, cardPortraitHeight = 140;
  float cardGap = 24, cardMaxWidth = 820, cardLandscapeHeight = 124, cardLandscapeY = 62;
  float nameBelowTop = 40, nameHeight = 60, nameInset = 60, nameText = 48, nameTextMin = 26;
  float trackAboveBottom = 34, trackHeight = 26, trackLeft = 60, percentRoom = 150;
  Vec2 percent{130, 50};
  float percentInset = 30, percentText = kit::kTheme.type.small;
  // The word panel.
  float panelInset = 16;  // portrait: from the screen's sides
  Vec2 panel{1048, 600};
  float panelHidden = -900, panelOpenY = 16, panelClosedBelow = 120;
  float backdropSpread = 6, backdropRadius = 42;
  float hintHeight = 150, hintInset = 10, hintRadius = 34, hintShadowDrop = 8;
  Vec2 hintTextInset{28, 10};
  float hintText = 42, hintLineSpacing = 1.05f;
  float rowsInset = 22;  // the letter rows keep this far inside the panel on each side
  // The booster row over the hint, and the apply button at its right end.
  float boosterWidth = 900, boosterLift = 6, boosterSlot = 186, trayHeight = 188, trayRadius = 48, rimWidth = 3;
  float boosterScalePortrait = 0.8f, boosterScaleLandscape = 0.72f, boosterHiddenScale = 0.9f;
  float applyGap = 18;
  float applyAboveHint = 15 + 18;
  float applyHeight = 96, applyText = kit::kTheme.type.body;
  float viewportEase = 9;
  // Before the first arrangement: a chip's width, the level card and its parts.
  float chipFirstWidth = 220;
  kit::Box card = kit::At({0.5f, 1}, {0, -220}, {1000, cardPortraitHeight});
  kit::Box name = kit::At({0.5f, 0.5f}, {0, 30}, {900, nameHeight});
  kit::Box track = kit::At({0.5f, 0.5f}, {-60, -34}, {700, trackHeight});
  Vec2 percentAt{400, -34};
  // The back button's chevron: two strokes in a box nudged left of the circle's middle.
  kit::Box chevron = kit::At({0.5f, 0.5f}, {-4, 0}, {60, 60});
  Vec2 chevronTop{12, 22}, chevronTip{-13, -1}, chevronBottom{12, -22};  // the tip's two ends 2 units apart
  float chevronStroke = 10;
  // The top bar's sky: bands in the fade and the solid strip, which darkens this far to the sky's bottom.
  int fadeBands = 8, solidBands = 6;
  float solidShade = 0.15f;
  float backdropOpacity = 0.94f;
  Color rim = Color(1, 1, 1, 0.16f);
  float usedKeyText = 0.25f;        // the opacity of a placed key's letter
  float wordSpectateOffset = -0.3f;  // the camera looks this far below a chosen word
  float panelEase = 2.2f;             // the word panel's slide: its speed leaving the start and reaching the end
};
constexpr LevelMetrics kM{};
constexpr float kTopBarPortrait = kM.topBarPortrait;
constexpr float kTopBarLandscape = kM.topBarLandscape;
constexpr float kChipHeight = kM.chipHeight;

// A translucent counter chip; the counter's text brings its own icon.
Node* Chip(Node* parent, const std::string& name, const std::string& valueName, Label** value) {
  Node* chip = kit::Place(parent, name, {1, 1}, {0, 0}, {kM.chipFirstWidth, kChipHeight});
  kit::AddImage(chip, colors::kGlass, kChipHeight / 2);
  Node* text = kit::Place(chip, valueName, kit::Span({0, 0}, {1, 1}, kM.chipTextInset, -kM.chipTextInset));
  Label* l = kit::AddLabel(text, "0", kM.chipText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, kM.chipTextMin, true);
  *value = l;
  return chip;
}

// The back control: a glass circle with a chevron.
Node* BackButton(Node* parent) {
  Node* b = kit::Place(parent, gameworld::kBackButton, {0, 1}, {0, 0}, {kM.back, kM.back});
  Image* img = kit::AddImage(b, colors::kGlass, kM.back / 2);
  img->raycastTarget = true;
  auto* btn = b->AddComponent<Button>();
  btn->targetGraphic = img;
  btn->normalColor = Color(1, 1, 1, 1);
  Node* chevron = kit::Place(b, "Chevron", kM.chevron);
  auto* mesh = chevron->AddComponent<MeshView>();
  const Color white(1, 1, 1, 1);
  mesh->AddLine(kM.chevronTop, kM.chevronTip, kM.chevronStroke, white);
  mesh->AddLine({kM.chevronTip.x, -kM.chevronTip.y}, kM.chevronBottom, kM.chevronStroke, white);
  btn->onClick = [] { LeaveLevel(); };
  return b;
}

void StyleTiles(GhostWord& gw) {
  kit::StyleKey(gw.doubleLetterRef, kM.usedKeyText);
  kit::StyleKey(gw.spaceLetterRef, kM.usedKeyText);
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

AnimationCurve EaseOut() { return AnimationCurve({{0, 0, 0, kM.panelEase}, {1, 1, 0, 0}}); }
AnimationCurve EaseIn() { return AnimationCurve({{0, 0, 0, 0}, {1, 1, kM.panelEase, 0}}); }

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

// What UIManager holds: a counter's chip is its label's parent, a panel its animation's node.
Node* GameWorldLayout::topBar() const { return ui ? ui->topGUI : nullptr; }
Node* GameWorldLayout::levelName() const { return ui && ui->lvlName ? ui->lvlName->node() : nullptr; }
Node* GameWorldLayout::progressPercent() const {
  return ui && ui->progressPercent ? ui->progressPercent->node() : nullptr;
}
Node* GameWorldLayout::lives() const { return ui ? ui->livesPulse : nullptr; }
Node* GameWorldLayout::gems() const { return ui && ui->gemsTransform ? ui->gemsTransform->parent() : nullptr; }
Node* GameWorldLayout::keys() const { return ui && ui->keysTransform ? ui->keysTransform->parent() : nullptr; }
Node* GameWorldLayout::wordPanel() const { return ui && ui->wordPanel ? ui->wordPanel->node() : nullptr; }
Node* GameWorldLayout::boosterRow() const { return ui && ui->boosterPanel ? ui->boosterPanel->node() : nullptr; }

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
  if (Label* l = lives() ? lives()->GetComponentInChildren<Label>(true) : nullptr)
    if (std::fabs(l->preferredWidth() - livesPreferred_) > 1) LayoutTopBar(safeArea->size().x > 0 ? safeArea->size().x : canvas_.x);
  // In landscape the board's view centres in the part left of the open word panel.
  float target = 1;
  if (!portrait_ && ui && ui->keyboardOpen) target = (canvas_.x - kLandscapePanelWidth - 2 * kMargin) / canvas_.x;
  const float dt = Clock::Get().deltaTime();
  viewportWidth_ += (target - viewportWidth_) * std::min(1.f, dt * kM.viewportEase);
  if (std::fabs(target - viewportWidth_) < 0.001f) viewportWidth_ = target;
  if (camera) camera->viewport = {0, 0, viewportWidth_, 1};
}

void GameWorldLayout::LayoutTopBar(float width) {
  const float row = -kMargin - kM.back / 2;
  backButton->anchoredPosition = {kMargin + kM.back / 2, row};
  // Counters from the right edge: keys, gems, lives.
  const float gap = kM.chipGap;
  float x = -kMargin;
  // The lives chip grows to hold its count-down ("14:55 - 1/10") at full size.
  float livesW = kM.chipWidth;
  if (Label* l = lives() ? lives()->GetComponentInChildren<Label>(true) : nullptr) {
    livesPreferred_ = l->preferredWidth();
    const float room = portrait_ ? width - 2 * kMargin - kM.back - 3 * gap - kM.gemsWidth - kM.chipWidth
                                 : kM.livesLandscapeRoom;
    livesW = std::clamp(livesPreferred_ + kM.livesPad, kM.chipWidth, std::max(kM.chipWidth, room));
  }
  for (Node* chip : {keys(), gems(), lives()}) {
    const float w = chip == gems() ? kM.gemsWidth : chip == lives() ? livesW : kM.chipWidth;
    chip->sizeDelta = {w, kChipHeight};
    chip->anchoredPosition = {x - w / 2, row};
    x -= w + gap;
  }
  // The level-cleared panel's counters cover the gem and key chips exactly.
  for (auto [label, chip] : {std::pair{clearedGems, gems()}, std::pair{clearedKeys, keys()}}) {
    if (!label || !label->parent()) continue;
    kit::Apply(label, kit::At({0.5f, 0.5f}, chip->anchoredPosition, chip->sizeDelta - kM.chipTextInset * 2));
    if (Node* bg = label->parent()->Find(label->name + "Chip")) {
      bg->anchoredPosition = chip->anchoredPosition;
      bg->sizeDelta = chip->sizeDelta;
    }
  }
  if (portrait_) {
    const float cardW = width - 2 * kMargin;
    const float h = kM.cardPortraitHeight;
    kit::Apply(levelCard, kit::At({0.5f, 1}, {0, -kMargin - kM.back - kM.cardBelowRow - h / 2}, {cardW, h}));
  } else {
    const float left = kMargin + kM.back + kM.cardGap;
    const float right = -x;  // what the counters took
    const float cardW = std::min(kM.cardMaxWidth, width - left - right - kM.cardGap);
    kit::Apply(levelCard, kit::At({0, 1}, {left + cardW / 2, -kMargin - kM.cardLandscapeY}, {cardW, kM.cardLandscapeHeight}));
  }
  const float cardW = levelCard->sizeDelta.x, cardH = levelCard->sizeDelta.y;
  const float barY = -cardH / 2 + kM.trackAboveBottom;
  kit::Apply(levelName(), kit::At({0.5f, 0.5f}, {0, cardH / 2 - kM.nameBelowTop}, {cardW - kM.nameInset, kM.nameHeight}));
  kit::Apply(progressTrack,
             kit::At({0.5f, 0.5f}, {-kM.trackLeft, barY}, {cardW - kM.trackLeft - kM.percentRoom, kM.trackHeight}));
  kit::Apply(progressPercent(), kit::At({0.5f, 0.5f}, {cardW / 2 - kM.percentInset - kM.percent.x / 2, barY}, kM.percent));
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

  topBarHeight_ = portrait_ ? kM.topBarPortrait : kM.topBarLandscape;
  topBar()->sizeDelta = {0, topBarHeight_};
  if (topShade) {
    const float safeTop = ScreenManager::safeArea.top;
    // A solid backdrop under the whole bar, then a short fade onto the board.
    topShade->sizeDelta.y = topBarHeight_ + safeTop + kM.topFade;
    if (Node* solid = topShade->child(0)) solid->sizeDelta.y = topBarHeight_ + safeTop;
  }
  LayoutTopBar(area.x);

  const float panelW = portrait_ ? area.x - 2 * kM.panelInset : kLandscapePanelWidth;
  wordPanel()->pivot = portrait_ ? Vec2{0.5f, 0} : Vec2{1, 0};
  wordPanel()->anchorMin = wordPanel()->anchorMax = portrait_ ? Vec2{0.5f, 0} : Vec2{1, 0};
  wordPanel()->sizeDelta.x = panelW;
  if (boosterRow()) {
    // The row's own "enabled" and "disabled" states carry its size for this shape.
    const float k = portrait_ ? kM.boosterScalePortrait : kM.boosterScaleLandscape;
    if (auto* anim = boosterRow()->GetComponent<UAnimObject>()) {
      anim->states["enabled"] = UAnimState::Make("enabled").Enabled(true).Scale(k);
      anim->states["disabled"] = UAnimState::Make("disabled").Enabled(false).Scale(kM.boosterHiddenScale * k);
      if (!anim->transition.IsRunning()) boosterRow()->scale = boosterRow()->activeSelf() ? k : kM.boosterHiddenScale * k;
    }
    // The group keeps clear of the apply button at the panel's right end.
    boosterRow()->anchoredPosition.x = 0;
    if (auto* bp = boosterRow()->GetComponent<BoosterPanel>()) {
      const float edge = (panelW / 2 - kApplyInset - kApplyWidth - kM.applyGap) / k;
      const bool moved = bp->rightEdge != edge;
      bp->rightEdge = edge;
      // A turned screen lays the shown group out again for its new room.
      if (moved && WordObject::activeWord && bp->node()->activeInHierarchy()) BoosterPanel::ShowRightBoosters();
    }
  }

  // The letter rows spread across the panel, not the whole canvas.
  const float inner = panelW - 2 * kM.rowsInset;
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
  PanelResized(wordPanel()->sizeDelta.y);
  if (turned) viewportWidth_ = 1;
  if (relaid && ui) ui->Reframe();
}

void GameWorldLayout::PanelResized(float height) {
  if (!wordPanel()) return;
  auto* anim = wordPanel()->GetComponent<UAnimObject>();
  const float x = portrait_ ? 0 : -kMargin;
  const Vec2 open{x, kM.panelOpenY};
  const Vec2 closed{x, -height - kBoosterRowHeight - kM.panelClosedBelow};
  if (anim) {
    anim->states["open"] = UAnimState::Make("open").Pos(open).Curve(EaseOut());
    anim->states["closed"] = UAnimState::Make("closed").Pos(closed).Curve(EaseIn());
    if (!anim->transition.IsRunning()) anim->SetState(ui && ui->keyboardOpen ? "open" : "closed");
  }
  if (applyButton && ui && ui->hintPanel) applyButton->anchoredPosition.y = ui->hintPanel->sizeDelta.y + kM.applyAboveHint;
  // The camera looks past a selected word so that it sits in the middle of the free board.
  if (ui && canvas_.y > 0) {
    const float safeBottom = ScreenManager::safeArea.bottom, safeTop = ScreenManager::safeArea.top;
    const float panelTop =
        portrait_ ? safeBottom + kM.panelOpenY + height + kBoosterRowHeight * kM.boosterScalePortrait : 0;
    const float boardTop = canvas_.y - safeTop - topBarHeight_;
    const float wanted = (panelTop + boardTop) / 2;
    ui->wordSpectateOffset = 1 - wanted / (canvas_.y / 2);
    ui->openPanelTop = panelTop;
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
  Node* topShade = kit::Place(&root, "TopShade", kit::TopStrip(0, kM.topBarPortrait + kM.topFade, 0, 0));
  topShade->AddComponent<BandedGradient>(kSkyTop, kSkyTop.WithAlpha(0), kM.fadeBands);
  Node* topSolid = kit::Place(topShade, "Solid", kit::TopStrip(0, kM.topBarPortrait, 0, 0));
  topSolid->AddComponent<BandedGradient>(kSkyTop, Color::Lerp(kSkyTop, kSkyBottom, kM.solidShade), kM.solidBands);
  topShade->SetSiblingIndex(safe->GetSiblingIndex());

  Node* top = kit::Place(safe, gameworld::kTopBar, kit::TopStrip(0, kM.topBarPortrait, 0, 0));
  Node* back = BackButton(top);

  Label *livesLabel = nullptr, *gemsLabel = nullptr, *keysLabel = nullptr;
  Node* lives = Chip(top, "LivesCounter", gameworld::kLivesCount, &livesLabel);
  Node* gems = Chip(top, "GemsCounter", gameworld::kGemsCount, &gemsLabel);
  Chip(top, "KeysCounter", gameworld::kKeysCount, &keysLabel);
  // The heart-break effect lands at (85, 85) from this point: over the heart at the end of
  // the lives text.
  Node* livesTR = kit::Place(lives, "LivesBreakPoint", {1, 0.5f}, kM.livesBreak, {0, 0});

  // The level card's parts; the layout sizes them to the card.
  Node* card = kit::Place(top, "LevelCard", kM.card);
  kit::AddImage(card, colors::kGlass, kM.cardRadius);
  Node* name = kit::Place(card, gameworld::kLevelName, kM.name);
  Label* nameLabel = kit::AddLabel(name, "", kM.nameText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(nameLabel, kM.nameTextMin, true);
  Node* track = kit::Place(card, "ProgressTrack", kM.track);
  kit::AddImage(track, kit::colors::kTrack, kM.trackHeight / 2);
  Node* fillNode = kit::Fill(track, "ProgressFill");
  Image* fill = kit::AddImage(fillNode, colors::kGold, kM.trackHeight / 2);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;
  Node* pct = kit::Place(card, gameworld::kProgressPercent, {0.5f, 0.5f}, kM.percentAt, kM.percent);
  Label* pctLabel = kit::AddLabel(pct, "0.0%", kM.percentText, Color(1, 1, 1), kit::kBodyFont, TextAlign::Right);
  pctLabel->bold = true;
  pctLabel->wrap = false;

  // --- the word panel, slid below the screen until a word is selected
  Node* wordPanel =
      kit::Place(safe, gameworld::kWordPanel, kit::AtPivot({0.5f, 0}, {0.5f, 0}, {0, kM.panelHidden}, kM.panel));

  // One tray behind the hint and the entry, so no box peeks through the gap between them.
  Node* backdrop = kit::Fill(wordPanel, "PanelBackdrop", -kM.backdropSpread);
  kit::AddImage(backdrop, kSkyBottom.WithAlpha(kM.backdropOpacity), kM.backdropRadius)->raycastTarget = true;
  Node* hintShadow =
      kit::Place(wordPanel, "HintShadow", kit::TopStrip(kM.hintShadowDrop, kM.hintHeight, kM.hintInset, kM.hintInset));
  Node* hint = kit::Place(wordPanel, gameworld::kHintPanel, kit::TopStrip(0, kM.hintHeight, kM.hintInset, kM.hintInset));
  Image* hintImg = kit::AddImage(hint, kBlue.color, kM.hintRadius);
  hintImg->raycastTarget = true;  // taps on the hint do not fall through to the board
  kit::AddImage(hintShadow, kit::colors::kHintShadow, kM.hintRadius);
  Node* hintTextNode = kit::Place(hint, gameworld::kHintText, kit::Span({0, 0}, {1, 1}, kM.hintTextInset, -kM.hintTextInset));
  Label* hintLabel = kit::AddLabel(hintTextNode, "", kM.hintText, kInk, kit::kBodyFont);
  hintLabel->lineSpacing = kM.hintLineSpacing;

  WordKeyboard* kb = WordKeyboard::Create(wordPanel);
  kit::StyleTiles(*kb, kM.usedKeyText);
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

  BoosterPanel* boosters = BoosterPanel::Build(wordPanel, kM.boosterWidth);
  Node* boosterRow = boosters->node();
  kit::Apply(boosterRow, kit::AtPivot({0.5f, 1}, {0.5f, 0}, {0, kM.boosterLift}, boosterRow->sizeDelta));
  if (boosters->title) boosters->title->SetActive(false);
  // The shown boosters stand together on a tray of their own width, centred over the hint.
  boosters->slotWidth = kM.boosterSlot;
  if (Node* tray = boosters->holder) {
    tray->sizeDelta = {0, kM.trayHeight};
    kit::AddImage(tray, kit::colors::kTray, kM.trayRadius);
    kit::AddImage(kit::Fill(tray, "Rim"), kM.rim, kM.trayRadius)->outline = kM.rimWidth;
    tray->Find("Rim")->SetAsFirstSibling();
  }
  // The apply button of the letter keyboard stands at the right of the booster row (it stays
  // with the keyboard, so it goes when the phantom entry shows).
  Node* apply = kbNode->FindDeep("CheckButton");
  if (apply) {
    kit::Apply(apply, kit::AtPivot({1, 1}, {1, 0}, {-GameWorldLayout::kApplyInset, kM.hintHeight + kM.applyAboveHint},
                                   {GameWorldLayout::kApplyWidth, kM.applyHeight}));
    if (auto* img = apply->GetComponent<Image>()) {
      img->color = colors::kLetterFixed;
      img->cornerRadius = kM.applyHeight / 2;
    }
    if (Label* l = apply->GetComponentInChildren<Label>(true)) {
      l->font = kit::kDisplayFont;
      l->fontSize = kM.applyText;
    }
  }
  auto* panelAnim = wordPanel->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("open").Pos({0, kM.panelOpenY}), UAnimState::Make("closed").Pos({0, kM.panelHidden})});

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
  ui->wordSpectateOffset = kM.wordSpectateOffset;
  // The hint's shadow follows the hint's height.
  ui->onHintResized = [hint, hintShadow] { hintShadow->sizeDelta.y = hint->sizeDelta.y; };
  if (!LevelData::current && fallback) nameLabel->SetText(fallback->name);

  for (Node* blocking : {top, wordPanel, cleared->node()}) board.cameraMove->blockingUI.push_back(blocking->ref());

  auto* layout = root.AddComponent<GameWorldLayout>();
  layout->safeArea = safe;
  layout->topShade = topShade;
  layout->backButton = back;
  layout->levelCard = card;
  layout->progressTrack = track;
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
  kit::Apply(transition, kit::Inset());
  transition->AddComponent<SceneTransitionManager>();
}

}  // namespace mw
