#include "app/menu_views.h"

#include <algorithm>

#include "app/developer_views.h"
#include "app/ui_kit.h"
#include "core/level.h"
#include "framework/uanim_object.h"
#include "meta/level_button.h"
#include "meta/level_summary.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/behaviours.h"
#include "services/settings.h"
#include "services/sound_manager.h"

namespace mw {

const char* const kHowToPlayText =
    "Every level is a web of words. Solved words <b>open their neighbours</b>.\n\n"
    "Tap an open word, read its hint and spell it with the letter keys. A wrong guess that "
    "reveals no new letter costs a <sprite name=hearth> life.\n\n"
    "<#E9AA21>Key words</color> pay <sprite name=keys1> keys, and keys unlock new levels. "
    "Boosters reveal letters or clear away the decoy keys.";

namespace {

// The five difficulties: a colour each for the level cards.
constexpr Color kHardness[] = {
    Color::RGB(0x2F, 0xA8, 0x74),  // Easy
    Color::RGB(0x2F, 0x7C, 0xD9),  // Medium
    Color::RGB(0xE0, 0x84, 0x2A),  // Hard
    Color::RGB(0xD2, 0x3F, 0x52),  // Crazy
    Color::RGB(0xA4, 0x3F, 0xCF),  // Nightmare
};
constexpr Color kNight = Color::RGB(0x1E, 0x1A, 0x4A);

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

Node* Stretched(Node* parent, const std::string& name, Vec2 min, Vec2 max, Vec2 offsetMin, Vec2 offsetMax) {
  // Anchored to a part of the parent, inset by offsets (offsetMin from the lower-left anchor,
  // offsetMax from the upper-right one).
  Node* n = parent->CreateChild(name);
  n->anchorMin = min;
  n->anchorMax = max;
  n->pivot = {0.5f, 0.5f};
  n->sizeDelta = offsetMax - offsetMin;
  n->anchoredPosition = (offsetMin + offsetMax) / 2;
  return n;
}

// The white card of a dialog panel, centred, with its shadow and a face that catches taps.
Node* DialogCard(Node* root, Vec2 size) {
  Node* card = kit::Place(root, "Card", {0.5f, 0.5f}, {0, 0}, size);
  kit::DropShadow(card, 18, Color(0.05f, 0.02f, 0.18f, 0.3f), 66, -6);
  kit::AddImage(kit::Fill(card, "Face"), kit::colors::kCard, 60)->raycastTarget = true;
  return card;
}

UAnimObject* States(Node* node, std::vector<UAnimState> states) {
  auto* anim = node->AddComponent<UAnimObject>();
  for (auto& s : states) anim->AddState(std::move(s));
  return anim;
}

}  // namespace

Button* MakeTextButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                       const std::string& text, float fontSize, Label** label) {
  Node* b = kit::Place(parent, name, anchor, offset, size);
  kit::DropShadow(b, 10, Color(0.08f, 0.02f, 0.2f, 0.25f), size.y / 2);
  Image* face = kit::AddImage(kit::Fill(b, "Face"), color, size.y / 2);
  Node* shine = kit::Place(b, "Shine", {0.5f, 1}, {0, -size.y * 0.2f}, {size.x - size.y * 0.6f, size.y * 0.26f});
  kit::AddImage(shine, Color(1, 1, 1, 0.16f), size.y * 0.13f);
  Node* t = kit::Fill(b, "Label", 10);
  Label* l = kit::AddLabel(t, text, fontSize, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, 22, true);
  if (label) *label = l;
  kit::AddImage(b, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Button* MakeIconButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                       const std::string& sprite) {
  Node* b = kit::Place(parent, name, anchor, offset, {size, size});
  Image* face = kit::AddImage(b, color, size / 2);
  face->raycastTarget = true;
  kit::AddSprite(kit::Fill(b, "Icon", size * 0.2f), sprite);
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Label* MakeCounterChip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, const std::string& sprite,
                       Node** chipOut) {
  Node* chip = kit::Place(parent, name, anchor, offset, {280, 92});
  kit::AddImage(chip, Color(0.07f, 0.04f, 0.22f, 0.35f), 46);
  Node* icon = kit::Place(chip, "Icon", {0, 0.5f}, {50, 2}, {86, 86});
  kit::AddSprite(icon, sprite);
  Node* text = kit::Place(chip, "Value", {0, 0.5f}, {170, 0}, {170, 76});
  Label* l = kit::AddLabel(text, "0", 46, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, 24, true);
  if (chipOut) *chipOut = chip;
  return l;
}

// --- level button

std::unique_ptr<Node> MakeLevelButton(const LevelData& level) {
  auto made = std::make_unique<Node>("Level: " + level.name);
  Node* b = made.get();
  b->anchorMin = b->anchorMax = b->pivot = {0, 1};
  b->sizeDelta = {300, 330};

  const int h = std::clamp(static_cast<int>(level.hardness), 0, 4);
  // The body's looks for this level's difficulty (the only ones it asks for).
  const std::string k = std::to_string(h);
  std::vector<UAnimState> bodyStates = {
      UAnimState::Make("open_" + k).Color(kHardness[h]),
      UAnimState::Make("unlocking_" + k).Color(Mix(kHardness[h], kNight, 0.55f)),
      UAnimState::Make("close_" + k).Color(Mix(kHardness[h], kNight, 0.8f)),
  };

  // The highlight of an affordable level: a gold ring that breathes.
  Node* glow = kit::Fill(b, "Unlockable", -10);
  Image* ring = kit::AddImage(glow, kit::colors::kGold, 48);
  ring->outline = 8;
  glow->AddComponent<kit::Pulse>()->amplitude = 0.015f;
  UAnimObject* unlockable = States(glow, {UAnimState::Make("enabled").Enabled(true).Color(kit::colors::kGold),
                                          UAnimState::Make("disabled").Enabled(false)});

  kit::DropShadow(b, 12, Color(0.05f, 0.02f, 0.18f, 0.3f), 40);
  Node* bodyNode = kit::Fill(b, "Body");
  Image* body = kit::AddImage(bodyNode, kHardness[h], 40);
  body->raycastTarget = true;
  UAnimObject* panel = States(bodyNode, bodyStates);
  Node* sheen = Stretched(bodyNode, "Sheen", {0, 0.55f}, {1, 1}, {10, 0}, {-10, -10});
  kit::AddImage(sheen, Color(1, 1, 1, 0.08f), 32);

  Node* pill = Stretched(b, "Hardness", {0, 1}, {1, 1}, {18, -66}, {-70, -18});
  kit::AddImage(pill, Color(0.05f, 0.03f, 0.16f, 0.55f), 24);
  Label* hardness = kit::AddLabel(kit::Fill(pill, "Text", 4), LevelData::HardnessToString(level.hardness), 28,
                                  Color(1, 1, 1), kit::kBodyFont);
  hardness->bold = true;
  kit::ShrinkToFit(hardness, 16);

  Node* iconNode = kit::Place(b, "Icon", {1, 1}, {-40, -40}, {92, 92});
  Image* iconImage = kit::AddSprite(iconNode, "lock");
  UAnimObject* icon = States(iconNode, {UAnimState::Make("ribbon").Enabled(true).Sprite("ribbon"),
                                        UAnimState::Make("clock").Enabled(true).Sprite("hourglass"),
                                        UAnimState::Make("unlock").Enabled(true).Sprite("unlock"),
                                        UAnimState::Make("lock").Enabled(true).Sprite("lock"),
                                        UAnimState::Make("disabled").Enabled(false)});
  icon->image = iconImage;

  Node* titleNode = Stretched(b, "Title", {0, 0}, {1, 1}, {16, 92}, {-16, -76});
  Label* title = kit::AddLabel(titleNode, level.name, 44, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(title, 22);
  title->lineSpacing = 0.95f;

  Node* holderNode = Stretched(b, "Progress", {0, 0}, {1, 0}, {16, 18}, {-16, 80});
  kit::AddImage(holderNode, Color(0, 0, 0, 0.25f), 31);
  UAnimObject* holder = States(holderNode, {UAnimState::Make("light").Color(Color(1, 1, 1, 0.22f)),
                                            UAnimState::Make("dark").Color(Color(0, 0, 0, 0.3f)),
                                            UAnimState::Make("price").Color(Color(0, 0, 0, 0.38f))});
  // The fill is a thin bar along the strip's foot, so the text above it stays readable.
  Node* fillNode = Stretched(holderNode, "Fill", {0, 0}, {1, 0}, {14, 6}, {-14, 16});
  Image* fill = kit::AddImage(fillNode, kit::colors::kGold, 5);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;
  UAnimObject* fillAnim = States(fillNode, {UAnimState::Make("progress").Color(kit::colors::kGold),
                                            UAnimState::Make("time").Color(Color::RGB(0x5B, 0xD1, 0xFF))});
  Label* percent = kit::AddLabel(kit::Fill(holderNode, "Text", 6), "", 32, Color(1, 1, 1), kit::kBodyFont);
  percent->bold = true;
  kit::ShrinkToFit(percent, 16, true);

  Node* fresh = kit::Place(b, "New", {0, 1}, {54, 6}, {120, 52});
  fresh->rotation = 8;
  kit::AddImage(fresh, kit::colors::kGold, 26);
  kit::AddLabel(kit::Fill(fresh, "Text"), "NEW", 30, kit::colors::kInk, kit::kDisplayFont);
  fresh->SetActive(false);

  auto* lb = b->AddComponent<LevelButton>();
  lb->panel = panel;
  lb->progressHolder = holder;
  lb->progressFill = fillAnim;
  lb->progressFillImage = fill;
  lb->icon = icon;
  lb->newLevel = fresh;
  lb->title = title;
  lb->percent = percent;
  lb->hardness = hardness;
  lb->unlockable = unlockable;
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = body;
  button->pressScale = 0.97f;
  button->onClick = [lb] { lb->OpenLevelSummary(); };
  return made;
}

}  // namespace mw

namespace mw {
namespace {

// Follows the details card: the dim around it shows while the card does, as dark as the
// card is grown.
class DimFollow : public Component {
 public:
  Node* card = nullptr;
  Image* dim = nullptr;
  float alpha = 0.62f;
  void LateUpdate() override {
    if (!card || !dim) return;
    const bool on = card->activeSelf();
    if (dim->node()->activeSelf() != on) dim->node()->SetActive(on);
    dim->color.a = alpha * std::clamp(card->scale, 0.f, 1.f);
  }
};

struct SummaryParts {
  Node *card = nullptr, *title = nullptr, *hardnessTitle = nullptr, *hardness = nullptr, *summary = nullptr,
       *boxes = nullptr, *progressRow = nullptr, *buttons = nullptr, *main = nullptr, *advert = nullptr,
       *close = nullptr;
  Node *boxKeys = nullptr, *boxRewards = nullptr, *boxStats = nullptr;
};

// A node anchored across the top of its parent, `top` units down, `height` tall.
void TopRow(Node* n, float top, float height, float left = 60, float right = 60) {
  n->anchorMin = {0, 1};
  n->anchorMax = {1, 1};
  n->pivot = {0.5f, 1};
  n->sizeDelta = {-(left + right), height};
  n->anchoredPosition = {(left - right) / 2, -top};
}

void ArrangeSummary(const SummaryParts& p, bool portrait, float summaryHeight) {
  Engine* engine = Engine::Get();
  const Vec2 canvas = engine ? engine->canvasSize() : Vec2{1080, 1920};
  if (portrait) {
    const float width = std::min(980.f, canvas.x - 60);
    const float s = summaryHeight;
    p.card->sizeDelta = {width, s + 790};
    TopRow(p.title, 40, 84);
    TopRow(p.hardnessTitle, 128, 46);
    TopRow(p.hardness, 176, 84);
    TopRow(p.summary, 272, s);
    TopRow(p.boxes, 288 + s, 190);
    TopRow(p.progressRow, 498 + s, 110);
    TopRow(p.buttons, 626 + s, 150);
  } else {
    // Two columns: what the level is on the left, what it holds and the buttons on the right.
    const float width = std::min(1760.f, canvas.x - 120);
    const float height = std::min(canvas.y - 60, 820.f);
    p.card->sizeDelta = {width, height};
    const float half = width / 2;
    TopRow(p.title, 50, 90, 60, half + 20);
    TopRow(p.hardnessTitle, 150, 50, 60, half + 20);
    TopRow(p.hardness, 204, 90, 60, half + 20);
    TopRow(p.summary, 310, height - 360, 60, half + 20);
    TopRow(p.boxes, 150, 220, half + 20, 60);
    TopRow(p.progressRow, 410, 110, half + 20, 60);
    TopRow(p.buttons, height - 200, 150, half + 20, 60);
  }
  // The boxes share their row in thirds.
  const float bw = p.boxes->size().x;
  const float each = (bw - 40) / 3;
  Node* boxes[] = {p.boxKeys, p.boxRewards, p.boxStats};
  for (int i = 0; i < 3; ++i) {
    boxes[i]->anchorMin = boxes[i]->anchorMax = {0, 0.5f};
    boxes[i]->pivot = {0, 0.5f};
    boxes[i]->sizeDelta = {each, p.boxes->size().y};
    boxes[i]->anchoredPosition = {i * (each + 20), 0};
  }
  // Main button, and the advert button beside it while it shows.
  const float rw = p.buttons->size().x;
  if (p.advert->activeSelf()) {
    p.main->sizeDelta = {(rw - 30) * 0.56f, 130};
    p.main->anchoredPosition = {-rw / 2 + p.main->sizeDelta.x / 2, 0};
    p.advert->sizeDelta = {(rw - 30) * 0.44f, 130};
    p.advert->anchoredPosition = {rw / 2 - p.advert->sizeDelta.x / 2, 0};
  } else {
    p.main->sizeDelta = {std::min(rw, 700.f), 130};
    p.main->anchoredPosition = {0, 0};
  }
}

// Keeps the button row laid out as the advert button comes and goes.
class SummaryButtonsLayout : public Component {
 public:
  SummaryParts parts;
  bool portrait = true;
  float summaryHeight = 0;
  void LateUpdate() override {
    if (parts.advert && parts.advert->activeSelf() != advertShown_) {
      advertShown_ = parts.advert->activeSelf();
      ArrangeSummary(parts, portrait, summaryHeight);
    }
  }

 private:
  bool advertShown_ = false;
};

// Sparks that fly out of the centre and fade.
class SparkBurst : public Component {
 public:
  float length = 0.8f;
  void Update() override {
    age_ += Clock::Get().deltaTime();
    const float t = std::clamp(age_ / length, 0.f, 1.f);
    const float ease = 1 - (1 - t) * (1 - t);
    if (auto* circle = node()->GetComponent<SetChildsToCircle>()) {
      circle->range = 10 + 150 * ease;
      circle->angOffset = 40 * t;
      circle->UpdateChilds();
    }
    for (size_t i = 0; i < node()->childCount(); ++i)
      if (auto* im = node()->child(i)->GetComponent<Image>()) im->color.a = 1 - t;
    node()->scale = 1 + 0.4f * ease;
  }

 private:
  float age_ = 0;
};

Label* Caption(Node* box, const std::string& text) {
  Node* n = box->CreateChild("Caption");
  TopRow(n, 12, 36, 16, 16);
  Label* l = kit::AddLabel(n, text, 28, kit::colors::kMuted, kit::kBodyFont);
  l->bold = true;
  return l;
}

Label* BoxValue(Node* box, const std::string& name, float size) {
  Node* n = box->CreateChild(name);
  n->anchorMin = {0, 0};
  n->anchorMax = {1, 1};
  n->sizeDelta = {-24, -60};
  n->anchoredPosition = {0, -22};
  Label* l = kit::AddLabel(n, "", size, kit::colors::kInk, kit::kBodyFont);
  kit::ShrinkToFit(l, 16);
  return l;
}

}  // namespace

LevelSummary* BuildLevelSummary(Node& parent) {
  auto made = std::make_unique<Node>(menu::kSummary);
  Node* root = made.get();
  root->Stretch();

  Node* around = kit::Fill(root, menu::kSummaryAround);
  Image* dim = kit::AddImage(around, Color(0.04f, 0.02f, 0.14f, 0));
  dim->raycastTarget = true;
  Button* closePanel = around->AddComponent<Button>();
  closePanel->pressScale = 1;

  Node* card = DialogCard(root, {980, 1500});
  AnimationCurve pop({{0, 0, 0, 2.6f}, {0.72f, 1.05f, 0.3f, 0.3f}, {1, 1, 0, 0}});
  UAnimObject* panel = States(card, {UAnimState::Make("vert").Enabled(true).Scale(1).Curve(pop),
                                     UAnimState::Make("hort").Enabled(true).Scale(1).Curve(pop),
                                     UAnimState::Make("disabled").Enabled(false).Scale(0)});

  SummaryParts p;
  p.card = card;
  p.title = card->CreateChild("Title");
  Label* title = kit::AddLabel(p.title, "", 68, kit::colors::kInk, kit::kDisplayFont);
  kit::ShrinkToFit(title, 30, true);
  p.hardnessTitle = card->CreateChild("DifficultyTitle");
  Node* chip = kit::Place(p.hardnessTitle, "Chip", {0.5f, 0.5f}, {0, 0}, {520, 50});
  kit::AddImage(chip, kit::colors::kInk, 25);
  Label* hardnessTitle = kit::AddLabel(kit::Fill(chip, "Text", 4), "", 34, Color(1, 1, 1), kit::kBodyFont);
  hardnessTitle->bold = true;
  hardnessTitle->autoSize = true;
  p.hardness = card->CreateChild("Difficulty");
  Label* hardness = kit::AddLabel(p.hardness, "", 34, kit::colors::kMuted, kit::kBodyFont);
  kit::ShrinkToFit(hardness, 18);
  p.summary = card->CreateChild("Summary");
  Label* summary = kit::AddLabel(p.summary, "", 36, kit::colors::kInk, kit::kBodyFont);
  summary->lineSpacing = 1.1f;
  summary->valign = TextVAlign::Top;

  p.boxes = card->CreateChild("Boxes");
  auto box = [&](const std::string& name) {
    Node* b = p.boxes->CreateChild(name);
    kit::AddImage(b, Color::RGB(0xF1, 0xEE, 0xFF), 28);
    return b;
  };
  p.boxKeys = box("KeysBox");
  Caption(p.boxKeys, "Keys found");
  Label* keys2BF = BoxValue(p.boxKeys, "Value", 46);
  p.boxRewards = box("RewardsBox");
  Caption(p.boxRewards, "Rewards");
  Node* rewardsColumn = p.boxRewards->CreateChild("Column");
  rewardsColumn->Stretch();
  Label* keysBD = BoxValue(rewardsColumn, "Keys", 30);
  keysBD->node()->sizeDelta = {-24, -96};
  keysBD->node()->anchoredPosition = {0, -4};
  Node* bonusNode = rewardsColumn->CreateChild("Bonus");
  bonusNode->anchorMin = {0, 0};
  bonusNode->anchorMax = {1, 0};
  bonusNode->pivot = {0.5f, 0};
  bonusNode->sizeDelta = {-24, 36};
  bonusNode->anchoredPosition = {0, 8};
  Label* bonus = kit::AddLabel(bonusNode, "", 26, kit::colors::kInk, kit::kBodyFont);
  kit::ShrinkToFit(bonus, 14);
  p.boxStats = box("StatsBox");
  // The box's caption is the level's solved share.
  Label* percent = Caption(p.boxStats, "0.00%");
  percent->color = kit::colors::kAccentDeep;
  percent->fontSize = 32;
  Label* stats = BoxValue(p.boxStats, "Value", 28);
  stats->lineSpacing = 1.05f;
  stats->align = TextAlign::Right;
  Label* legend = BoxValue(p.boxStats, "Legend", 28);
  legend->SetText("Words\nKey words\nLetters");
  legend->align = TextAlign::Left;
  legend->color = kit::colors::kMuted;
  legend->lineSpacing = 1.05f;

  p.progressRow = card->CreateChild("ProgressRow");
  Node* ptitle = p.progressRow->CreateChild("Title");
  TopRow(ptitle, 0, 50, 0, 0);
  Label* progressTitle = kit::AddLabel(ptitle, "", 40, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
  Node* pvalue = p.progressRow->CreateChild("Value");
  TopRow(pvalue, 0, 50, 0, 0);
  Label* progress = kit::AddLabel(pvalue, "", 38, kit::colors::kMuted, kit::kBodyFont, TextAlign::Right);
  progress->bold = true;
  Node* track = p.progressRow->CreateChild("Track");
  TopRow(track, 64, 46, 0, 0);
  kit::AddImage(track, Color::RGB(0xE6, 0xE2, 0xF7), 23);
  Node* fillNode = kit::Fill(track, "Fill", 6);
  Image* fill = kit::AddImage(fillNode, kit::colors::kAccent, 17);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;

  p.buttons = card->CreateChild("Buttons");
  Label* buttonTxt = nullptr;
  Button* mainButton = MakeTextButton(p.buttons, menu::kStartLevelButton, {0.5f, 0.5f}, {0, 0}, {700, 130},
                                      kit::colors::kAccent, "Play!", 50, &buttonTxt);
  buttonTxt->wrap = false;
  p.main = mainButton->node();
  mainButton->node()->AddComponent<kit::Pulse>()->amplitude = 0.025f;
  Node* grey = kit::Fill(p.main, "NotAvailable");
  Image* notAvailable = kit::AddImage(grey, Color::RGB(0x9C, 0x97, 0xB8), 65);
  // The label stays readable above the grey look.
  p.main->Find("Label")->SetAsLastSibling();
  Label* fastForwardTxt = nullptr;
  Button* advert = MakeTextButton(p.buttons, menu::kFastForwardButton, {0.5f, 0.5f}, {0, 0}, {420, 130},
                                  kit::colors::kViolet, "Fast Forward 4h <sprite name=filmroll>", 40, &fastForwardTxt);
  p.advert = advert->node();
  p.advert->SetActive(false);

  Button* closeX = MakeIconButton(card, menu::kCloseButton, {1, 1}, {-40, -40}, 104, kit::colors::kViolet, "close");
  p.close = closeX->node();

  Node* gemsChip = nullptr;
  Node* keysChip = nullptr;
  Label* gemsLabel = MakeCounterChip(card, "Gems", {0.5f, 1}, {-160, 80}, "gems", &gemsChip);
  Label* keysLabel = MakeCounterChip(card, "Keys", {0.5f, 1}, {160, 80}, "keys1", &keysChip);
  for (Node* c : {gemsChip, keysChip}) c->GetComponent<Image>()->color = Color(0.07f, 0.04f, 0.22f, 0.6f);
  UAnimObject* gemsAO = States(gemsChip, {UAnimState::Make("vert").Anchors({0.5f, 1}, {0.5f, 1}).Pos({-160, 80}),
                                          UAnimState::Make("hort").Anchors({0, 0}, {0, 0}).Pos({200, 80})});
  UAnimObject* keysAO = States(keysChip, {UAnimState::Make("vert").Anchors({0.5f, 1}, {0.5f, 1}).Pos({160, 80}),
                                          UAnimState::Make("hort").Anchors({0, 0}, {0, 0}).Pos({510, 80})});

  ArrangeSummary(p, true, 100);
  auto* follow = root->AddComponent<DimFollow>();
  follow->card = card;
  follow->dim = dim;
  auto* buttonsLayout = root->AddComponent<SummaryButtonsLayout>();
  buttonsLayout->parts = p;

  auto* ls = root->AddComponent<LevelSummary>();
  ls->panel = panel;
  ls->title = title;
  ls->summary = summary;
  ls->keysBD = keysBD;
  ls->keys2BF = keys2BF;
  ls->bonus = bonus;
  ls->percent = percent;
  ls->progress = progress;
  ls->progressTitle = progressTitle;
  ls->stats = stats;
  ls->hardnessTitle = hardnessTitle;
  ls->hardness = hardness;
  ls->buttonTxt = buttonTxt;
  ls->fastForwardTxt = fastForwardTxt;
  ls->progressFill = fill;
  ls->progressRow = p.progressRow;
  ls->button = mainButton;
  ls->advertButton = advert;
  ls->closeBtnPanel = closePanel;
  ls->closeBtnX = closeX;
  ls->notAvailable = notAvailable;
  ls->availableAnim = mainButton->node()->GetComponent<kit::Pulse>();
  ls->keys = keysLabel;
  ls->gems = gemsLabel;
  ls->keysTR = keysChip;
  ls->gemsTR = gemsChip;
  ls->keysAO = keysAO;
  ls->gemsAO = gemsAO;
  ls->expl = [] {
    auto burst = std::make_unique<Node>("Burst");
    burst->sizeDelta = {40, 40};
    for (int i = 0; i < 6; ++i) {
      Node* spark = burst->CreateChild("Spark");
      spark->sizeDelta = {22, 22};
      kit::AddImage(spark, i % 2 ? kit::colors::kGold : Color(1, 1, 1), 11);
    }
    auto* circle = burst->AddComponent<SetChildsToCircle>();
    circle->range = 10;
    burst->AddComponent<SparkBurst>();
    return burst;
  };
  ls->arrange = [p, buttonsLayout](bool portrait, float summaryHeight) {
    buttonsLayout->portrait = portrait;
    buttonsLayout->summaryHeight = summaryHeight;
    ArrangeSummary(p, portrait, summaryHeight);
  };
  parent.AddChild(std::move(made));
  return ls;
}

}  // namespace mw

namespace mw {
namespace {

// A sound switch drawn the way players read it: the knob right and green while the sound
// plays; the toggle underneath is on when the sound is muted.
class MuteSwitchLook : public Component {
 public:
  Toggle* toggle = nullptr;
  Node* knob = nullptr;
  Image* track = nullptr;
  Label* state = nullptr;
  bool onMeansMuted = true;  // the sound switches; the developer switch is on when on
  void LateUpdate() override {
    if (!toggle || !knob || !track) return;
    const bool playing = onMeansMuted ? !toggle->isOn : toggle->isOn;
    const float target = playing ? 46.f : -46.f;
    knob->anchoredPosition.x += (target - knob->anchoredPosition.x) * 0.35f;
    track->color = playing ? Color::RGB(0x4C, 0xC9, 0x8F) : Color::RGB(0xC9, 0xC4, 0xE0);
    if (state) state->SetText(playing ? "On" : "Off");
  }
};

Toggle* MuteSwitch(Node* card, const std::string& name, const std::string& caption, float y) {
  Node* row = card->CreateChild(name + " Row");
  TopRow(row, y, 120);
  kit::AddImage(row, Color::RGB(0xF1, 0xEE, 0xFF), 36);
  Node* text = row->CreateChild("Caption");
  text->anchorMin = {0, 0};
  text->anchorMax = {1, 1};
  text->sizeDelta = {-260, 0};
  text->anchoredPosition = {-100, 0};
  kit::AddLabel(text, caption, 44, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
  Node* sw = kit::Place(row, name, {1, 0.5f}, {-110, 0}, {190, 96});
  Image* track = kit::AddImage(sw, Color::RGB(0x4C, 0xC9, 0x8F), 48);
  track->raycastTarget = true;
  Node* knob = kit::Place(sw, "Knob", {0.5f, 0.5f}, {46, 0}, {80, 80});
  kit::AddImage(knob, Color(1, 1, 1), 40);
  Label* state = kit::AddLabel(kit::Place(knob, "State", {0.5f, 0.5f}, {0, 0}, {80, 80}), "On", 26, kit::colors::kInk,
                               kit::kBodyFont);
  state->bold = true;
  Toggle* toggle = sw->AddComponent<Toggle>();
  auto* look = sw->AddComponent<MuteSwitchLook>();
  look->toggle = toggle;
  look->knob = knob;
  look->track = track;
  look->state = state;
  return toggle;
}

// Pops the settings card open when shown; Close() shrinks it and hides the panel.
class PopPanel : public Component {
 public:
  UAnimObject* card = nullptr;
  void OnEnable() override {
    if (!card) return;
    card->SetState("closed");
    card->ChangeState("open", 0.35f);
  }
  void Close() {
    if (!card) return;
    card->ChangeState("closed", 0.25f, [this] { node()->SetActive(false); });
  }
};

}  // namespace

Settings* BuildSettingsPanel(Node& parent) {
  auto made = std::make_unique<Node>(menu::kSettingsPanel);
  Node* root = made.get();
  root->Stretch();
  Node* around = kit::Fill(root, "SettingsAround");
  kit::AddImage(around, Color(0.04f, 0.02f, 0.14f, 0.6f))->raycastTarget = true;
  Button* aroundButton = around->AddComponent<Button>();
  aroundButton->pressScale = 1;

  // Taller with the developer switch, so the buttons below stay clear of it.
  constexpr bool kShowDebug = true;
  Node* card = DialogCard(root, {860, kShowDebug ? 960.f : 760.f});
  auto* pop = card->AddComponent<UAnimObject>();
  pop->AddState(UAnimState::Make("open").Scale(1).Curve(AnimationCurve({{0, 0, 0, 2.4f}, {0.7f, 1.05f, 0.3f, 0.3f}, {1, 1, 0, 0}})));
  pop->AddState(UAnimState::Make("closed").Scale(0));

  Node* title = card->CreateChild("Title");
  TopRow(title, 50, 90);
  kit::AddLabel(title, "Settings", 72, kit::colors::kInk, kit::kDisplayFont);
  Toggle* music = MuteSwitch(card, menu::kToggleMusic, "Music", 180);
  Toggle* sfx = MuteSwitch(card, menu::kToggleEffects, "Sound effects", 320);
  Toggle* debug = MuteSwitch(card, menu::kToggleDebug, "Developer tools", 460);
  Node* debugRow = debug->node()->parent();
  debug->node()->GetComponent<MuteSwitchLook>()->onMeansMuted = false;
  Button* info = MakeTextButton(card, menu::kInfoButton, {0.5f, 0}, {0, 240}, {560, 120}, kit::colors::kViolet,
                                "How to Play", 46);
  Button* done = MakeTextButton(card, menu::kSettingsClose, {0.5f, 0}, {0, 100}, {400, 120}, kit::colors::kAccent,
                                "Done", 48);
  Button* x = MakeIconButton(card, "SettingsX", {1, 1}, {-40, -40}, 104, kit::colors::kViolet, "close");

  auto* panel = root->AddComponent<PopPanel>();
  panel->card = pop;
  auto* s = root->AddComponent<Settings>();
  s->sfxToggle = sfx;
  s->musicToggle = music;
  s->debugToggle = debug;
  s->infoText = kHowToPlayText;
  s->fPSCounter = MakeFPSCounter;
  s->showDBG = kShowDebug;
  // The debug switch shows only with showDBG; its row goes with it.
  debugRow->SetActive(s->showDBG);
  debug->node()->SetActive(true);
  music->onValueChanged = [s](bool) { s->MusicSwitch(); };
  sfx->onValueChanged = [s](bool) { s->SFXSwitch(); };
  debug->onValueChanged = [s](bool) { s->EnableDebug(); };
  info->onClick = [s] { s->ShowInfo(); };
  auto close = [panel] {
    SoundManager::PlayOneShot("button_click", 1);
    panel->Close();
  };
  done->onClick = close;
  x->onClick = close;
  aroundButton->onClick = close;
  root->SetActive(false);
  parent.AddChild(std::move(made));
  return s;
}

}  // namespace mw
