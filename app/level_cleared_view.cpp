#include "app/level_cleared_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "app/gameworld_scene.h"
#include "app/menu_views.h"
#include "app/ui_kit.h"
#include "framework/uanim_object.h"
#include "meta/level_cleared.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace mw {

std::string CountedText(const std::string& text, float p) {
  p = std::clamp(p, 0.f, 1.f);
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    if (inTag || c < '0' || c > '9') {
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    long long value = 0;
    // Runs too long for a count stay as they are.
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - i < 12)
      value = value * 10 + (text[end++] - '0');
    if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      out.append(text, i, end - i);
    } else {
      out += std::to_string(static_cast<long long>(std::floor(static_cast<double>(value) * p)));
    }
    i = end;
  }
  return out;
}

namespace {

namespace colors = kit::colors;

constexpr Color kTile = Color::RGB(0xF1, 0xEE, 0xFF);      // the menu's light boxes
constexpr Color kKeysTile = Color::RGB(0xFF, 0xF3, 0xD1);  // warm, for the keys
constexpr Color kRibbonTail = Color::RGB(0xE0, 0x8E, 0x1C);
constexpr Color kRibbonFold = Color::RGB(0xA8, 0x5E, 0x0C);

// The level-cleared panel's numbers: the card's parts in portrait (stacked) and landscape
// (counts beside the rewards, the buttons in one row), the ribbon and the tiles.
struct ClearedMetrics {
  float ribbonWidth = 920;  // with its tails it stays inside a portrait screen
  float ribbonHeight = 136, ribbonTop = -60;
  float margin = 60, gap = 24;
  float titleTop = 92, titleHeight = 84;
  float statsTop = 196, statsHeight = 236;
  Vec2 menu{560, 136};
  struct Portrait {
    float width = 900;
    float tilesTop = 460, tileHeight = 210, tileWidth = 480;  // one tile alone
    float belowTiles = 30;
    float doubleHeight = 120, doubleGap = 22;
    float bottom = 56;
  } portrait;
  struct Landscape {
    float width = 1480;
    float columnGap = 40;
    float rowGap = 36;
    float doubleDrop = 68;  // the double button's centre below the row's top
    float bottom = 50;
  } landscape;
  float cardLift = 20;  // the card sits this far above the middle under the top bar
  float confettiAbove = 20;
  // The card and its ribbon.
  float tailInner = 50, tailOuter = 56, tailNotch = 24;
  float bandRadius = 22, textInset = 12, textSize = kit::kTheme.type.heading;
  float textDrop = -2, textLift = 5;
  kit::Box bandShade = kit::At({0.5f, 0}, {0, 18}, {ribbonWidth, 36});
  kit::Box bandShine = kit::At({0.5f, 1}, {0, -22}, {ribbonWidth - 100, 24});
  float titleSize = 68, titleMin = 30;
  float tileRadius = 32;
  Vec2 statsInset{40, 20};
  float statsText = kit::kTheme.type.body, statsLineSpacing = 1.2f;
  kit::Box caption = kit::TopStrip(16, 44, 12, 12);
  float captionSize = 32;
  kit::Box tileValue = kit::Span({0, 0}, {1, 1}, {18, 16}, {-18, -60});
  float tileValueMin = 26;
  float keysSize = 96, bonusSize = 72;
  Vec2 doubleButton{560, 120};
  float doubleText = 42, continueText = 58, continuePulse = 0.025f;
  float counterText = kit::kTheme.type.button;
  int confettiPieces = 44;
  Vec2 pieceLong{18, 28}, pieceSquare{22, 22};
  float pieceRadius = 4;  // a long piece's; a square one is round
  // The ribbon: its tails' heights (top, notch, bottom, the fold's top), the band's shade and
  // shine, the pressed-in lettering, and four sparkles that breathe at their own pace.
  float tailTop = 24, tailNotchY = -38, tailBottom = -96, foldTop = -68;
  Color bandShadeColor = Color(0.85f, 0.45f, 0.05f, 0.28f), bandShineColor = Color(1, 1, 1, 0.3f);
  Color textDropColor = Color::RGB(0xC2, 0x6A, 0x0E);
  struct Sparkle {
    Vec2 at;
    float radius, period;
  } sparkles[4] = {{{-400, 84}, 30, 1.3f}, {{-340, 120}, 16, 1.7f}, {{410, 88}, 34, 1.5f}, {{352, 126}, 14, 1.1f}};
  float sparkleWaist = 0.3f;  // the points between the four tips, as a part of the radius
  Color sparkleColor = Color(1, 0.97f, 0.8f, 1);
  float sparklePulse = 0.25f;
  float tileValueLines = 1.05f;
  Color counterChip = Color(1, 1, 1, 0.2f);  // the live counters' chips over the dim
  // The pop: the card peaks at this part of its animation, each part later.
  float cardPeak = 0.4f, partPeak = 0.55f;
  float popRise = 1.3f, popOver = 1.07f, popSettleAt = 1.6f, popUnder = 0.98f;  // scale, and times the peak
  float dimEase = 8;  // the dim eases in at this rate a second
  float countUp = 0.8f;  // seconds for a tile's numbers to count up
};
constexpr ClearedMetrics kM{};

// Paper pieces bursting up from the ribbon: directions (degrees), speeds, the spread of their
// start, gravity, air drag (the speed kept after a second), the sideways flutter, the length
// of the burst and its fade at the end.
struct ConfettiMetrics {
  float angleFrom = 20, angleSpread = 140;
  float speed = 900, speedSpread = 900, sideways = 1.3f;
  float spin = 900;
  Vec2 spread{500, 40};
  float gravity = 2000, drag = 0.35f;
  float flutterRate = 7, flutter = 60;
  float life = 2.6f, fade = 0.7f;
  Color palette[6] = {colors::kGold, colors::kAccent, colors::kViolet, Color::RGB(0x4C, 0xC9, 0x8F),
                      Color::RGB(0x5B, 0xB8, 0xFF), Color::RGB(0xFF, 0x7D, 0x9C)};
};
constexpr ConfettiMetrics kConfetti{};

// A quick swell past full size that settles: the card and each part pop in with it.
AnimationCurve Pop(float peakAt) {
  return AnimationCurve({{0, 0, 0, kM.popRise / peakAt},
                         {peakAt, kM.popOver, 0, 0},
                         {std::min(1.f, peakAt * kM.popSettleAt), kM.popUnder, 0, 0},
                         {1, 1, 0, 0}});
}

UAnimObject* Part(Node* n) {
  n->scale = 0;
  return n->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Scale(1).Curve(Pop(kM.partPeak)),
      UAnimState::Make("disabled").Enabled(false).Scale(0)});
}

// Centred at x, its top `top` units below the top of its parent.
void At(Node* n, float x, float top, Vec2 size) { kit::Apply(n, kit::BelowTop(x, top, size)); }

// A four-pointed sparkle.
void AddSparkle(Node* n, float r, Color c) {
  auto* mesh = n->AddComponent<MeshView>();
  mesh->vertices.push_back({0, 0});
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 4;
    const float len = i % 2 ? r * kM.sparkleWaist : r;
    mesh->vertices.push_back({len * std::cos(a), len * std::sin(a)});
  }
  for (int i = 0; i < 8; ++i) {
    mesh->indices.insert(mesh->indices.end(), {0, 1 + i, 1 + (i + 1) % 8});
  }
  mesh->colors.assign(mesh->vertices.size(), c);
}

// One ribbon tail behind the band's end, notched at its outer end (side -1 left, 1 right).
void AddTail(Node* ribbon, float side, float bandHalf) {
  Node* n = ribbon->CreateChild(side < 0 ? "TailL" : "TailR");
  n->sizeDelta = {0, 0};
  auto* mesh = n->AddComponent<MeshView>();
  const float inner = side * (bandHalf - kM.tailInner), outer = side * (bandHalf + kM.tailOuter),
              notch = side * (bandHalf + kM.tailNotch);
  const float edge = side * bandHalf;
  // The tail (points A B N C D), then the darker fold under the band's corner.
  mesh->vertices = {{inner, kM.tailTop},    {outer, kM.tailTop},  {notch, kM.tailNotchY},
                    {outer, kM.tailBottom}, {inner, kM.tailBottom}, {edge, kM.foldTop},
                    {inner, kM.foldTop},    {inner, kM.tailBottom}};
  mesh->colors = {kRibbonTail, kRibbonTail, kRibbonTail, kRibbonTail, kRibbonTail,
                  kRibbonFold, kRibbonFold, kRibbonFold};
  mesh->indices = {0, 1, 2, 0, 2, 4, 2, 3, 4, 5, 6, 7};
}

// Paper pieces that burst from a point, flutter down and fade.
class Confetti : public Component {
 public:
  Vec2 origin;
  void Burst() {
    node()->SetActive(true);
    std::mt19937 rng(7);  // the same burst every time
    std::uniform_real_distribution<float> u(0, 1);
    pieces_.clear();
    for (size_t i = 0; i < node()->childCount(); ++i) {
      Node* n = node()->child(i);
      Piece p;
      p.node = n;
      const float angle = (kConfetti.angleFrom + kConfetti.angleSpread * u(rng)) * 3.14159265f / 180;
      const float speed = kConfetti.speed + kConfetti.speedSpread * u(rng);
      p.velocity = {std::cos(angle) * speed * kConfetti.sideways, std::sin(angle) * speed};
      p.spin = (u(rng) - 0.5f) * kConfetti.spin;
      p.phase = u(rng) * 6.28f;
      n->anchoredPosition = origin + Vec2{(u(rng) - 0.5f) * kConfetti.spread.x, (u(rng) - 0.5f) * kConfetti.spread.y};
      n->rotation = u(rng) * 360;
      if (auto* im = n->GetComponent<Image>()) im->color = kConfetti.palette[i % std::size(kConfetti.palette)];
      pieces_.push_back(p);
    }
    age_ = 0;
  }
  void Update() override {
    const float dt = Clock::Get().deltaTime();
    age_ += dt;
    const float fade = std::clamp((kConfetti.life - age_) / kConfetti.fade, 0.f, 1.f);
    for (Piece& p : pieces_) {
      Node* n = p.node;
      p.velocity.y -= kConfetti.gravity * dt;
      p.velocity = p.velocity * std::pow(kConfetti.drag, dt);
      n->anchoredPosition = n->anchoredPosition + p.velocity * dt +
                            Vec2{std::sin(age_ * kConfetti.flutterRate + p.phase) * kConfetti.flutter * dt, 0};
      n->rotation += p.spin * dt;
      if (auto* im = n->GetComponent<Image>()) im->color.a = fade;
    }
    if (age_ >= kConfetti.life) node()->SetActive(false);
  }

 private:
  struct Piece {
    Node* node = nullptr;
    Vec2 velocity;
    float spin = 0, phase = 0;
  };
  std::vector<Piece> pieces_;
  float age_ = 0;
};

// Counts the numbers of its label up from 0 each time its part pops in.
class CountUp : public Component {
 public:
  Label* label = nullptr;
  float length = kM.countUp;
  void OnEnable() override {
    if (!label) return;
    target_ = label->text();
    age_ = 0;
    Write(0);
  }
  void Update() override {
    if (!label || age_ >= length) return;
    // Whoever writes the label meanwhile sets what it counts to.
    if (label->text() != written_) target_ = label->text();
    age_ += Clock::Get().deltaTime();
    const float t = std::min(age_ / length, 1.f);
    Write(1 - (1 - t) * (1 - t));
  }

 private:
  void Write(float p) {
    written_ = p >= 1 ? target_ : CountedText(target_, p);
    label->SetText(written_);
  }
  std::string target_, written_;
  float age_ = 0;
};

struct Parts {
  Node *root = nullptr, *card = nullptr, *title = nullptr, *ribbon = nullptr, *stats = nullptr, *reward = nullptr,
       *bonus = nullptr, *bonusFace = nullptr, *doubleButton = nullptr, *menu = nullptr, *confetti = nullptr;
  Label* bonusText = nullptr;
  ClearedPanelLooks looks;
};

// What the card holds decides its size: the bonus tile only with bonus items, the double
// button only while it is offered. Portrait stacks everything; landscape puts the counts
// beside the rewards and the buttons in one row below.
void Arrange(const Parts& p, bool portrait) {
  const bool bonus = p.bonusText && !p.bonusText->text().empty();
  const bool twice = p.doubleButton && p.doubleButton->activeSelf();
  p.bonusFace->SetActive(bonus);
  const float margin = kM.margin, gap = kM.gap;
  float width = 0, height = 0;
  Vec2 doublePos;
  if (portrait) {
    const auto& m = kM.portrait;
    width = m.width;
    const float inner = width - 2 * margin;
    At(p.title, 0, kM.titleTop, {inner, kM.titleHeight});
    At(p.stats, 0, kM.statsTop, {inner, kM.statsHeight});
    const float tilesTop = m.tilesTop, tileH = m.tileHeight;
    if (bonus) {
      const float w = (inner - gap) / 2;
      At(p.reward, -(w + gap) / 2, tilesTop, {w, tileH});
      At(p.bonus, (w + gap) / 2, tilesTop, {w, tileH});
    } else {
      At(p.reward, 0, tilesTop, {m.tileWidth, tileH});
      At(p.bonus, 0, tilesTop, {m.tileWidth, tileH});
    }
    float y = tilesTop + tileH + m.belowTiles;
    if (twice) {
      doublePos = {0, -(y + m.doubleHeight / 2)};
      y += m.doubleHeight + m.doubleGap;
    }
    At(p.menu, 0, y, kM.menu);
    height = y + kM.menu.y + m.bottom;
  } else {
    const auto& m = kM.landscape;
    width = m.width;
    const float column = (width - 2 * margin - m.columnGap) / 2;
    const float left = -(column + m.columnGap) / 2, right = (column + m.columnGap) / 2;
    At(p.title, 0, kM.titleTop, {width - 2 * margin, kM.titleHeight});
    At(p.stats, left, kM.statsTop, {column, kM.statsHeight});
    const float tileH = kM.statsHeight;
    if (bonus) {
      const float w = (column - gap) / 2;
      At(p.reward, right - (w + gap) / 2, kM.statsTop, {w, tileH});
      At(p.bonus, right + (w + gap) / 2, kM.statsTop, {w, tileH});
    } else {
      At(p.reward, right, kM.statsTop, {column, tileH});
      At(p.bonus, right, kM.statsTop, {column, tileH});
    }
    const float rowTop = kM.statsTop + tileH + m.rowGap;
    if (twice) {
      doublePos = {left, -(rowTop + m.doubleDrop)};
      At(p.menu, right, rowTop, kM.menu);
    } else {
      At(p.menu, 0, rowTop, kM.menu);
    }
    height = rowTop + kM.menu.y + m.bottom;
  }
  p.card->sizeDelta = {width, height};
  const float topBar = portrait ? p.looks.topBarPortrait : p.looks.topBarLandscape;
  p.card->anchoredPosition = {0, -topBar / 2 + kM.cardLift};
  At(p.ribbon, 0, kM.ribbonTop, {kM.ribbonWidth, kM.ribbonHeight});
  // The double button is the bonus part's child: placed on the card, relative to the part.
  if (p.doubleButton) p.doubleButton->anchoredPosition = doublePos - p.bonus->anchoredPosition;
  if (p.confetti)
    if (auto* c = p.confetti->GetComponent<Confetti>())
      c->origin = p.card->anchoredPosition + Vec2{0, height / 2 + kM.confettiAbove};
}

// Eases the dim in and sets the confetti off when the ribbon lands.
class ClearedLook : public Component {
 public:
  Image* dim = nullptr;
  Node* ribbon = nullptr;
  Confetti* confetti = nullptr;
  float alpha = kit::colors::kDimDeep.a;
  void OnEnable() override {
    if (dim) dim->color.a = 0;
    ribbonShown_ = false;
  }
  void LateUpdate() override {
    if (dim) dim->color.a += (alpha - dim->color.a) * std::min(1.f, Clock::Get().deltaTime() * kM.dimEase);
    const bool shown = ribbon && ribbon->activeSelf();
    if (shown && !ribbonShown_ && confetti) confetti->Burst();
    ribbonShown_ = shown;
  }

 private:
  bool ribbonShown_ = false;
};

Label* Caption(Node* parent, const std::string& text) {
  Label* l = kit::AddLabel(kit::Place(parent, "Caption", kM.caption), text, kM.captionSize, colors::kMuted,
                           kit::kBodyFont);
  l->bold = true;
  return l;
}

// The value of a tile: below its caption, as large as it fits.
Label* TileValue(Node* tile, const std::string& name, float size) {
  Label* l = kit::AddLabel(kit::Place(tile, name, kM.tileValue), "", size, colors::kInk, kit::kDisplayFont);
  kit::ShrinkToFit(l, kM.tileValueMin);
  l->lineSpacing = kM.tileValueLines;
  return l;
}

}  // namespace

LevelCleared* BuildLevelClearedPanel(Node* parent, const ClearedPanelLooks& looks) {
  auto made = std::make_unique<Node>("LevelClearedPanel");
  Node* root = made.get();
  kit::Apply(root, kit::Inset());
  Node* dimNode = kit::Fill(root, "Dim");
  dimNode->AddComponent<CachedLayer>();  // the board under the dim stands still while the panel shows
  Image* dim = kit::AddImage(dimNode, kit::colors::kDimDeep);
  dim->raycastTarget = true;

  Parts p;
  p.root = root;
  p.looks = looks;

  Node* confetti = kit::Place(root, "Confetti", {0.5f, 0.5f}, {0, 0}, {0, 0});
  confetti->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  for (int i = 0; i < kM.confettiPieces; ++i) {
    Node* piece = kit::Place(confetti, "Piece", {0.5f, 0.5f}, {0, 0}, i % 3 ? kM.pieceLong : kM.pieceSquare);
    kit::AddImage(piece, colors::kGold, i % 3 ? kM.pieceRadius : kM.pieceSquare.x / 2);
  }
  auto* burst = confetti->AddComponent<Confetti>();
  confetti->SetActive(false);
  p.confetti = confetti;

  // The card: white, with the menu's soft shadow, popping in from nothing.
  Node* card = kit::Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {kM.portrait.width, kM.portrait.width});
  p.card = card;
  kit::DropShadow(card, kit::kTheme.shadow.dialogDrop, kit::colors::kCardShadow, kit::kTheme.radius.dialogShadow,
                  kit::kTheme.shadow.dialogSpread);
  kit::AddImage(kit::Fill(card, "Face"), colors::kCard, kit::kTheme.radius.dialog)->raycastTarget = true;
  card->scale = 0;
  auto* panelAO = card->AddComponent<UAnimObject>(
      std::vector<UAnimState>{UAnimState::Make("vert").Scale(1).Curve(Pop(kM.cardPeak)),
                              UAnimState::Make("hort").Scale(1).Curve(Pop(kM.cardPeak))},
      UAnimState::Make("hidden").Scale(0));

  p.title = card->CreateChild("Title");
  Label* title = kit::AddLabel(p.title, "", kM.titleSize, colors::kInk, kit::kDisplayFont);
  kit::ShrinkToFit(title, kM.titleMin, true);

  // The header: a gold ribbon across the card's top edge, its tails folded behind.
  p.ribbon = card->CreateChild("Ribbon");
  AddTail(p.ribbon, -1, kM.ribbonWidth / 2);
  AddTail(p.ribbon, 1, kM.ribbonWidth / 2);
  Node* band = kit::Fill(p.ribbon, "Band");
  kit::AddImage(band, colors::kGold, kM.bandRadius);
  Node* bandShade = kit::Place(band, "Shade", kM.bandShade);
  kit::AddImage(bandShade, kM.bandShadeColor, kM.bandShade.size.y / 2);
  Node* bandShine = kit::Place(band, "Shine", kM.bandShine);
  kit::AddImage(bandShine, kM.bandShineColor, kM.bandShine.size.y / 2);
  // White lettering on a deeper gold drop, as if pressed into the band.
  for (const bool drop : {true, false}) {
    Node* t = kit::Fill(p.ribbon, drop ? "TextDrop" : "Text", kM.textInset);
    t->anchoredPosition = {0, drop ? kM.textDrop : kM.textLift};
    Label* l = kit::AddLabel(t, "Level Cleared!", kM.textSize, drop ? kM.textDropColor : Color(1, 1, 1),
                             kit::kDisplayFont);
    l->autoSize = true;
    l->wrap = false;
  }
  for (const auto& s : kM.sparkles) {
    Node* n = kit::Place(p.ribbon, "Sparkle", {0.5f, 0.5f}, s.at, {0, 0});
    AddSparkle(n, s.radius, kM.sparkleColor);
    auto* pulse = n->AddComponent<kit::Pulse>();
    pulse->amplitude = kM.sparklePulse;
    pulse->period = s.period;
  }

  // What the level held.
  p.stats = card->CreateChild("Stats");
  kit::AddImage(p.stats, kTile, kM.tileRadius);
  const kit::Box statsText = kit::Span({0, 0}, {1, 1}, kM.statsInset, -kM.statsInset);
  Label* legend = kit::AddLabel(kit::Place(p.stats, "Captions", statsText), "Words\nKey words\nLetters", kM.statsText,
                                colors::kMuted, kit::kBodyFont, TextAlign::Left);
  legend->bold = true;
  legend->lineSpacing = kM.statsLineSpacing;
  Label* stats = kit::AddLabel(kit::Place(p.stats, "Counts", statsText), "", kM.statsText, colors::kInk, kit::kBodyFont,
                               TextAlign::Right);
  stats->bold = true;
  stats->lineSpacing = kM.statsLineSpacing;

  // The completion keys.
  p.reward = card->CreateChild("Reward");
  kit::AddImage(p.reward, kKeysTile, kM.tileRadius);
  Caption(p.reward, "Keys");
  Label* reward = TileValue(p.reward, "Keys", kM.keysSize);
  reward->wrap = false;
  reward->node()->AddComponent<CountUp>()->label = reward;

  // The level's bonus items, and the offer to get them twice.
  p.bonus = card->CreateChild("BonusRewards");
  p.bonusFace = kit::Fill(p.bonus, "Tile");
  kit::AddImage(p.bonusFace, kTile, kM.tileRadius);
  Caption(p.bonusFace, "Bonus");
  Label* bonus = TileValue(p.bonusFace, "Items", kM.bonusSize);
  bonus->node()->AddComponent<CountUp>()->label = bonus;
  p.bonusText = bonus;
  Button* doubleBtn = MakeTextButton(p.bonus, "DoubleRewardsButton", {0.5f, 0.5f}, {0, 0}, kM.doubleButton,
                                     colors::kViolet, "<sprite name=filmroll> Double the bonus", kM.doubleText);
  p.doubleButton = doubleBtn->node();

  // The way back, shown last.
  p.menu = card->CreateChild("Menu");
  Button* cont = MakeTextButton(p.menu, gameworld::kContinueButton, {0.5f, 0.5f}, {0, 0}, kM.menu, colors::kAccent,
                                "Continue", kM.continueText);
  cont->node()->AddComponent<kit::Pulse>()->amplitude = kM.continuePulse;

  // The live counters stand over the top bar's, as bright chips above the dim.
  Node* counters = kit::Place(root, "Counters", {1, 1}, {0, 0}, {0, 0});
  auto* gemsAO = counters->AddComponent<UAnimObject>(
      std::vector<UAnimState>{UAnimState::Make("vert").Pos({0, 0}), UAnimState::Make("hort").Pos({0, 0})});
  Label* counterLabels[2] = {};
  const char* names[] = {"Gems", "Keys"};
  for (int i = 0; i < 2; ++i) {
    Node* chip = counters->CreateChild(std::string(names[i]) + "Chip");
    kit::AddImage(chip, kM.counterChip, looks.chipHeight / 2);
    Node* value = counters->CreateChild(names[i]);
    Label* l = kit::AddLabel(value, "", kM.counterText, Color(1, 1, 1), kit::kDisplayFont);
    l->autoSize = true;
    l->wrap = false;
    counterLabels[i] = l;
  }

  auto* look = root->AddComponent<ClearedLook>();
  look->dim = dim;
  look->ribbon = p.ribbon;
  look->confetti = burst;

  auto* lc = root->AddComponent<LevelCleared>();
  lc->title = title;
  lc->stats = stats;
  lc->reward = reward;
  lc->bonusRewards = bonus;
  lc->gems = counterLabels[0];
  lc->keys = counterLabels[1];
  lc->panel = panelAO;
  lc->statsP = Part(p.stats);
  lc->ribbon = Part(p.ribbon);
  lc->rewardP = Part(p.reward);
  lc->bonusRewardsP = Part(p.bonus);
  lc->menuP = Part(p.menu);
  lc->doubleReward = doubleBtn;
  lc->keysTR = lc->keys->node();
  lc->gemsTR = lc->gems->node();
  lc->bonusRewardTR = bonus->node();
  lc->gemsAO = gemsAO;
  lc->arrange = [p](bool portrait) { Arrange(p, portrait); };
  Arrange(p, true);
  root->SetActive(false);
  Node* n = parent->AddChild(std::move(made));
  return n->GetComponent<LevelCleared>();
}

}  // namespace mw
