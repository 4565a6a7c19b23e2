// The level details panel.
#include "app/menu_views.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "framework/uanim_object.h"
#include "framework/ugrid_layout_group.h"
#include "meta/level_summary.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "services/behaviours.h"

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

void ArrangeSummary(const SummaryParts& p, bool portrait, float summaryHeight) {
  Engine* engine = Engine::Get();
  const Vec2 canvas = engine ? engine->canvasSize() : Vec2{1080, 1920};
  if (portrait) {
    const float width = std::min(980.f, canvas.x - 60);
    const float s = summaryHeight;
    p.card->sizeDelta = {width, s + 790};
    kit::TopRow(p.title, 40, 84);
    kit::TopRow(p.hardnessTitle, 128, 46);
    kit::TopRow(p.hardness, 176, 84);
    kit::TopRow(p.summary, 272, s);
    kit::TopRow(p.boxes, 288 + s, 190);
    kit::TopRow(p.progressRow, 498 + s, 110);
    kit::TopRow(p.buttons, 626 + s, 150);
  } else {
    // Two columns: what the level is on the left, what it holds and the buttons on the right.
    const float width = std::min(1760.f, canvas.x - 120);
    const float height = std::min(canvas.y - 60, 820.f);
    p.card->sizeDelta = {width, height};
    const float half = width / 2;
    kit::TopRow(p.title, 50, 90, 60, half + 20);
    kit::TopRow(p.hardnessTitle, 150, 50, 60, half + 20);
    kit::TopRow(p.hardness, 204, 90, 60, half + 20);
    kit::TopRow(p.summary, 310, height - 360, 60, half + 20);
    kit::TopRow(p.boxes, 150, 220, half + 20, 60);
    kit::TopRow(p.progressRow, 410, 110, half + 20, 60);
    kit::TopRow(p.buttons, height - 200, 150, half + 20, 60);
  }
  // The boxes share their row in thirds: a grid of three cells stretched across it.
  UGridLayoutGroup* row = p.boxes->GetComponent<UGridLayoutGroup>();
  if (!row) row = p.boxes->AddComponent<UGridLayoutGroup>();
  row->constraint = UGridLayoutGroup::Constraint::FixedColumnCount;
  row->constraintCount = 3;
  row->spacing = {20, 0};
  row->cellSize = {(p.boxes->size().x - 2 * row->spacing.x) / 3, p.boxes->size().y};
  row->SetLayout();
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
  kit::TopRow(n, 12, 36, 16, 16);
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
  around->AddComponent<CachedLayer>();  // the list under the dim stands still while the card is open
  Image* dim = kit::AddImage(around, kit::colors::WithAlpha(kit::colors::kDim, 0));
  dim->raycastTarget = true;
  Button* closePanel = around->AddComponent<Button>();
  closePanel->pressScale = 1;

  Node* card = kit::DialogCard(root, {980, 1500});
  AnimationCurve pop({{0, 0, 0, 2.6f}, {0.72f, 1.05f, 0.3f, 0.3f}, {1, 1, 0, 0}});
  UAnimObject* panel = kit::States(card, {UAnimState::Make("vert").Enabled(true).Scale(1).Curve(pop),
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
  kit::TopRow(ptitle, 0, 50, 0, 0);
  Label* progressTitle = kit::AddLabel(ptitle, "", 40, kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
  Node* pvalue = p.progressRow->CreateChild("Value");
  kit::TopRow(pvalue, 0, 50, 0, 0);
  Label* progress = kit::AddLabel(pvalue, "", 38, kit::colors::kMuted, kit::kBodyFont, TextAlign::Right);
  progress->bold = true;
  Node* track = p.progressRow->CreateChild("Track");
  kit::TopRow(track, 64, 46, 0, 0);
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
  for (Node* c : {gemsChip, keysChip}) c->GetComponent<Image>()->color = kit::colors::kChipOnCard;
  UAnimObject* gemsAO = kit::States(gemsChip, {UAnimState::Make("vert").Anchors({0.5f, 1}, {0.5f, 1}).Pos({-160, 80}),
                                          UAnimState::Make("hort").Anchors({0, 0}, {0, 0}).Pos({200, 80})});
  UAnimObject* keysAO = kit::States(keysChip, {UAnimState::Make("vert").Anchors({0.5f, 1}, {0.5f, 1}).Pos({160, 80}),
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
