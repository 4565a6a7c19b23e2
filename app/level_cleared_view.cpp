#include "app/level_cleared_view.h"

#include <algorithm>
#include <cmath>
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
constexpr float kRibbonWidth = 920;  // with its tails it stays inside a portrait screen

// A quick swell past full size that settles: the card and each part pop in with it.
AnimationCurve Pop(float peakAt) {
  return AnimationCurve({{0, 0, 0, 1.3f / peakAt}, {peakAt, 1.07f, 0, 0}, {std::min(1.f, peakAt * 1.6f), 0.98f, 0, 0}, {1, 1, 0, 0}});
}

UAnimObject* Part(Node* n) {
  n->scale = 0;
  return n->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Scale(1).Curve(Pop(0.55f)),
      UAnimState::Make("disabled").Enabled(false).Scale(0)});
}

// Centred at x, its top `top` units below the top of its parent.
void At(Node* n, float x, float top, Vec2 size) {
  n->anchorMin = n->anchorMax = {0.5f, 1};
  n->pivot = {0.5f, 0.5f};
  n->sizeDelta = size;
  n->anchoredPosition = {x, -(top + size.y / 2)};
}

// A four-pointed sparkle.
void AddSparkle(Node* n, float r, Color c) {
  auto* mesh = n->AddComponent<MeshView>();
  mesh->vertices.push_back({0, 0});
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 4;
    const float len = i % 2 ? r * 0.3f : r;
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
  const float inner = side * (bandHalf - 50), outer = side * (bandHalf + 56), notch = side * (bandHalf + 24);
  const float edge = side * bandHalf;
  // The tail (points A B N C D), then the darker fold under the band's corner.
  mesh->vertices = {{inner, 24}, {outer, 24}, {notch, -38}, {outer, -96}, {inner, -96},
                    {edge, -68}, {inner, -68}, {inner, -96}};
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
    const Color palette[] = {colors::kGold, colors::kAccent, colors::kViolet, Color::RGB(0x4C, 0xC9, 0x8F),
                             Color::RGB(0x5B, 0xB8, 0xFF), Color::RGB(0xFF, 0x7D, 0x9C)};
    pieces_.clear();
    for (size_t i = 0; i < node()->childCount(); ++i) {
      Node* n = node()->child(i);
      Piece p;
      p.node = n;
      const float angle = (20 + 140 * u(rng)) * 3.14159265f / 180;
      const float speed = 900 + 900 * u(rng);
      p.velocity = {std::cos(angle) * speed * 1.3f, std::sin(angle) * speed};
      p.spin = (u(rng) - 0.5f) * 900;
      p.phase = u(rng) * 6.28f;
      n->anchoredPosition = origin + Vec2{(u(rng) - 0.5f) * 500, (u(rng) - 0.5f) * 40};
      n->rotation = u(rng) * 360;
      if (auto* im = n->GetComponent<Image>()) im->color = palette[i % 6];
      pieces_.push_back(p);
    }
    age_ = 0;
  }
  void Update() override {
    const float dt = Clock::Get().deltaTime();
    age_ += dt;
    const float fade = std::clamp((kLife - age_) / 0.7f, 0.f, 1.f);
    for (Piece& p : pieces_) {
      Node* n = p.node;
      p.velocity.y -= 2000 * dt;
      p.velocity = p.velocity * std::pow(0.35f, dt);  // air drag
      n->anchoredPosition = n->anchoredPosition + p.velocity * dt + Vec2{std::sin(age_ * 7 + p.phase) * 60 * dt, 0};
      n->rotation += p.spin * dt;
      if (auto* im = n->GetComponent<Image>()) im->color.a = fade;
    }
    if (age_ >= kLife) node()->SetActive(false);
  }

 private:
  static constexpr float kLife = 2.6f;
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
  float length = 0.8f;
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
  const float ribbonW = kRibbonWidth, margin = 60, gap = 24;
  float width = 0, height = 0;
  Vec2 bonusPos, doublePos;
  if (portrait) {
    width = 900;
    const float inner = width - 2 * margin;
    At(p.title, 0, 92, {inner, 84});
    At(p.stats, 0, 196, {inner, 236});
    const float tilesTop = 460, tileH = 210;
    if (bonus) {
      const float w = (inner - gap) / 2;
      At(p.reward, -(w + gap) / 2, tilesTop, {w, tileH});
      At(p.bonus, (w + gap) / 2, tilesTop, {w, tileH});
    } else {
      At(p.reward, 0, tilesTop, {480, tileH});
      At(p.bonus, 0, tilesTop, {480, tileH});
    }
    float y = tilesTop + tileH + 30;
    if (twice) {
      doublePos = {0, -(y + 60)};
      y += 120 + 22;
    }
    At(p.menu, 0, y, {560, 136});
    height = y + 136 + 56;
  } else {
    width = 1480;
    const float column = (width - 2 * margin - 40) / 2;
    const float left = -(column + 40) / 2, right = (column + 40) / 2;
    At(p.title, 0, 92, {width - 2 * margin, 84});
    At(p.stats, left, 196, {column, 236});
    const float tileH = 236;
    if (bonus) {
      const float w = (column - gap) / 2;
      At(p.reward, right - (w + gap) / 2, 196, {w, tileH});
      At(p.bonus, right + (w + gap) / 2, 196, {w, tileH});
    } else {
      At(p.reward, right, 196, {column, tileH});
      At(p.bonus, right, 196, {column, tileH});
    }
    const float rowTop = 196 + tileH + 36;
    if (twice) {
      doublePos = {left, -(rowTop + 68)};
      At(p.menu, right, rowTop, {560, 136});
    } else {
      At(p.menu, 0, rowTop, {560, 136});
    }
    height = rowTop + 136 + 50;
  }
  p.card->sizeDelta = {width, height};
  const float topBar = portrait ? p.looks.topBarPortrait : p.looks.topBarLandscape;
  p.card->anchoredPosition = {0, -topBar / 2 + 20};
  At(p.ribbon, 0, -60, {ribbonW, 136});
  // The double button is the bonus part's child: placed on the card, relative to the part.
  if (p.doubleButton) p.doubleButton->anchoredPosition = doublePos - p.bonus->anchoredPosition;
  if (p.confetti)
    if (auto* c = p.confetti->GetComponent<Confetti>())
      c->origin = p.card->anchoredPosition + Vec2{0, height / 2 + 20};
}

// Eases the dim in and sets the confetti off when the ribbon lands.
class ClearedLook : public Component {
 public:
  Image* dim = nullptr;
  Node* ribbon = nullptr;
  Confetti* confetti = nullptr;
  float alpha = 0.66f;
  void OnEnable() override {
    if (dim) dim->color.a = 0;
    ribbonShown_ = false;
  }
  void LateUpdate() override {
    if (dim) dim->color.a += (alpha - dim->color.a) * std::min(1.f, Clock::Get().deltaTime() * 8);
    const bool shown = ribbon && ribbon->activeSelf();
    if (shown && !ribbonShown_ && confetti) confetti->Burst();
    ribbonShown_ = shown;
  }

 private:
  bool ribbonShown_ = false;
};

Label* Caption(Node* parent, const std::string& text) {
  Node* n = parent->CreateChild("Caption");
  n->anchorMin = {0, 1};
  n->anchorMax = {1, 1};
  n->pivot = {0.5f, 1};
  n->sizeDelta = {-24, 44};
  n->anchoredPosition = {0, -16};
  Label* l = kit::AddLabel(n, text, 32, colors::kMuted, kit::kBodyFont);
  l->bold = true;
  return l;
}

// The value of a tile: below its caption, as large as it fits.
Label* TileValue(Node* tile, const std::string& name, float size) {
  Node* n = tile->CreateChild(name);
  n->anchorMin = {0, 0};
  n->anchorMax = {1, 1};
  n->sizeDelta = {-36, -76};
  n->anchoredPosition = {0, -22};
  Label* l = kit::AddLabel(n, "", size, colors::kInk, kit::kDisplayFont);
  l->autoSize = true;
  l->fontSizeMin = 26;
  l->lineSpacing = 1.05f;
  return l;
}

}  // namespace

LevelCleared* BuildLevelClearedPanel(Node* parent, const ClearedPanelLooks& looks) {
  auto made = std::make_unique<Node>("LevelClearedPanel");
  Node* root = made.get();
  root->Stretch();
  Node* dimNode = kit::Fill(root, "Dim");
  dimNode->AddComponent<CachedLayer>();  // the board under the dim stands still while the panel shows
  Image* dim = kit::AddImage(dimNode, Color(0.04f, 0.02f, 0.14f, 0.66f));
  dim->raycastTarget = true;

  Parts p;
  p.root = root;
  p.looks = looks;

  Node* confetti = kit::Place(root, "Confetti", {0.5f, 0.5f}, {0, 0}, {0, 0});
  confetti->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  for (int i = 0; i < 44; ++i) {
    Node* piece = confetti->CreateChild("Piece");
    piece->sizeDelta = i % 3 ? Vec2{18, 28} : Vec2{22, 22};
    kit::AddImage(piece, colors::kGold, i % 3 ? 4 : 11);
  }
  auto* burst = confetti->AddComponent<Confetti>();
  confetti->SetActive(false);
  p.confetti = confetti;

  // The card: white, with the menu's soft shadow, popping in from nothing.
  Node* card = kit::Place(root, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 900});
  p.card = card;
  Node* shadow = kit::Fill(card, "Shadow", -6);
  shadow->anchoredPosition = {0, -18};
  kit::AddImage(shadow, Color(0.05f, 0.02f, 0.18f, 0.3f), 66);
  kit::AddImage(kit::Fill(card, "Face"), colors::kCard, 60)->raycastTarget = true;
  card->scale = 0;
  auto* panelAO = card->AddComponent<UAnimObject>(
      std::vector<UAnimState>{UAnimState::Make("vert").Scale(1).Curve(Pop(0.4f)),
                              UAnimState::Make("hort").Scale(1).Curve(Pop(0.4f))},
      UAnimState::Make("hidden").Scale(0));

  p.title = card->CreateChild("Title");
  Label* title = kit::AddLabel(p.title, "", 68, colors::kInk, kit::kDisplayFont);
  title->autoSize = true;
  title->wrap = false;
  title->fontSizeMin = 30;

  // The header: a gold ribbon across the card's top edge, its tails folded behind.
  p.ribbon = card->CreateChild("Ribbon");
  AddTail(p.ribbon, -1, kRibbonWidth / 2);
  AddTail(p.ribbon, 1, kRibbonWidth / 2);
  Node* band = kit::Fill(p.ribbon, "Band");
  kit::AddImage(band, colors::kGold, 22);
  Node* bandShade = kit::Place(band, "Shade", {0.5f, 0}, {0, 18}, {kRibbonWidth, 36});
  kit::AddImage(bandShade, Color(0.85f, 0.45f, 0.05f, 0.28f), 18);
  Node* bandShine = kit::Place(band, "Shine", {0.5f, 1}, {0, -22}, {kRibbonWidth - 100, 24});
  kit::AddImage(bandShine, Color(1, 1, 1, 0.3f), 12);
  // White lettering on a deeper gold drop, as if pressed into the band.
  for (const bool drop : {true, false}) {
    Node* t = kit::Fill(p.ribbon, drop ? "TextDrop" : "Text", 12);
    t->anchoredPosition = {0, drop ? -2.f : 5.f};
    Label* l = kit::AddLabel(t, "Level Cleared!", 72, drop ? Color::RGB(0xC2, 0x6A, 0x0E) : Color(1, 1, 1),
                             kit::kDisplayFont);
    l->autoSize = true;
    l->wrap = false;
  }
  const struct {
    Vec2 pos;
    float r, period;
  } sparkles[] = {{{-400, 84}, 30, 1.3f}, {{-340, 120}, 16, 1.7f}, {{410, 88}, 34, 1.5f}, {{352, 126}, 14, 1.1f}};
  for (const auto& s : sparkles) {
    Node* n = kit::Place(p.ribbon, "Sparkle", {0.5f, 0.5f}, s.pos, {0, 0});
    AddSparkle(n, s.r, Color(1, 0.97f, 0.8f, 1));
    auto* pulse = n->AddComponent<kit::Pulse>();
    pulse->amplitude = 0.25f;
    pulse->period = s.period;
  }

  // What the level held.
  p.stats = card->CreateChild("Stats");
  kit::AddImage(p.stats, kTile, 32);
  Node* captions = kit::Fill(p.stats, "Captions");
  captions->sizeDelta = {-80, -40};
  Label* legend = kit::AddLabel(captions, "Words\nKey words\nLetters", 44, colors::kMuted, kit::kBodyFont, TextAlign::Left);
  legend->bold = true;
  legend->lineSpacing = 1.2f;
  Node* counts = kit::Fill(p.stats, "Counts");
  counts->sizeDelta = {-80, -40};
  Label* stats = kit::AddLabel(counts, "", 44, colors::kInk, kit::kBodyFont, TextAlign::Right);
  stats->bold = true;
  stats->lineSpacing = 1.2f;

  // The completion keys.
  p.reward = card->CreateChild("Reward");
  kit::AddImage(p.reward, kKeysTile, 32);
  Caption(p.reward, "Keys");
  Label* reward = TileValue(p.reward, "Keys", 96);
  reward->wrap = false;
  reward->node()->AddComponent<CountUp>()->label = reward;

  // The level's bonus items, and the offer to get them twice.
  p.bonus = card->CreateChild("BonusRewards");
  p.bonusFace = kit::Fill(p.bonus, "Tile");
  kit::AddImage(p.bonusFace, kTile, 32);
  Caption(p.bonusFace, "Bonus");
  Label* bonus = TileValue(p.bonusFace, "Items", 72);
  bonus->node()->AddComponent<CountUp>()->label = bonus;
  p.bonusText = bonus;
  Button* doubleBtn = MakeTextButton(p.bonus, "DoubleRewardsButton", {0.5f, 0.5f}, {0, 0}, {560, 120}, colors::kViolet,
                                     "<sprite name=filmroll> Double the bonus", 42);
  p.doubleButton = doubleBtn->node();

  // The way back, shown last.
  p.menu = card->CreateChild("Menu");
  Button* cont = MakeTextButton(p.menu, gameworld::kContinueButton, {0.5f, 0.5f}, {0, 0}, {560, 136}, colors::kAccent,
                                "Continue", 58);
  cont->node()->AddComponent<kit::Pulse>()->amplitude = 0.025f;

  // The live counters stand over the top bar's, as bright chips above the dim.
  Node* counters = root->CreateChild("Counters");
  counters->anchorMin = counters->anchorMax = {1, 1};
  counters->sizeDelta = {0, 0};
  auto* gemsAO = counters->AddComponent<UAnimObject>(
      std::vector<UAnimState>{UAnimState::Make("vert").Pos({0, 0}), UAnimState::Make("hort").Pos({0, 0})});
  Label* counterLabels[2] = {};
  const char* names[] = {"Gems", "Keys"};
  for (int i = 0; i < 2; ++i) {
    Node* chip = counters->CreateChild(std::string(names[i]) + "Chip");
    kit::AddImage(chip, Color(1, 1, 1, 0.2f), looks.chipHeight / 2);
    Node* value = counters->CreateChild(names[i]);
    Label* l = kit::AddLabel(value, "", 46, Color(1, 1, 1), kit::kDisplayFont);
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
