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

// Plain pointers to nodes that the panel's tree owns. The struct is copied into the arrange
// closure and into SummaryButtonsLayout, so those copies hold only as long as the tree does.
struct SummaryParts {
  Node *card = nullptr, *title = nullptr, *hardnessTitle = nullptr, *hardness = nullptr, *summary = nullptr,
       *boxes = nullptr, *progressRow = nullptr, *buttons = nullptr, *main = nullptr, *advert = nullptr,
       *close = nullptr;
  Node *boxKeys = nullptr, *boxRewards = nullptr, *boxStats = nullptr;
};

// The details panel's numbers: the card's rows in portrait (one column, the summary's own
// height pushing the rows below it down) and in landscape (two columns).
struct SummaryMetrics {
  // Top is measured downwards from the card's top edge.
  struct Row {
    float top, height;
  };
  struct Portrait {
    float maxWidth = 980, margin = 100;  // card width: min(maxWidth, canvas width - margin)
    // The button row ends at 626 + 150 = 776 plus the summary's height, so 790 leaves 14 units
    // under it. Moving or growing the last row means changing this too.
    float height = 790;                 // card height beyond the summary
    Row title{40, 84}, hardnessTitle{128, 46}, hardness{176, 84};
    float summaryTop = 272;
    // The summary starts at 272 and the boxes at 288 plus its height, so the gap between them
    // stays 16 however long the text is.
    Row boxes{288, 190}, progressRow{498, 110}, buttons{626, 150};  // tops below the summary
  } portrait;
  struct Landscape {
    float maxWidth = 1760, marginX = 120, maxHeight = 820, marginY = 60;
    float side = 60, gutter = 20;  // card edge to a column, and half the gap between the columns
    Row title{50, 90}, hardnessTitle{150, 50}, hardness{204, 90};
    // 310 + (height - 360) puts the summary's end 50 above the card's bottom, level with the end
    // of the button row (200 - 150 = 50).
    float summaryTop = 310, summaryBelow = 360;  // the summary fills the column down to this
    Row boxes{150, 220}, progressRow{410, 110};
    float buttonsAbove = 200, buttonsHeight = 150;  // the button row, from the card's bottom
  } landscape;
  Vec2 card{980, 1500};  // before the first arrangement
  float firstSummaryHeight = 100;
  float boxGap = 20;
  int boxColumns = 3;
  float boxRadius = 28;
  // The share splits what is left of the row after the gap; the width limit counts only while the
  // main button stands alone.
  float buttonHeight = 130, buttonGap = 30, mainShare = 0.56f, mainMaxWidth = 700;
  Vec2 advertButton{420, 130};
  Color box = Color::RGB(0xF1, 0xEE, 0xFF);
  // What the rows hold.
  float titleText = 68, titleTextMin = 30;
  Vec2 hardnessChip{520, 50};
  float hardnessChipInset = 4, hardnessText = kit::kTheme.type.caption, hardnessTextMin = 18;
  float summaryText = 36, summaryLines = 1.1f;
  kit::Box caption = kit::TopStrip(12, 36, 16, 16);  // a box's caption
  float captionText = 28, percentText = 32;
  // The 52 cut from the top clears the caption, which ends at 12 + 36 = 48.
  kit::Box value = kit::Span({0, 0}, {1, 1}, {12, 8}, {-12, -52});  // a box's value, under its caption
  float valueTextMin = 16, keysText = kit::kTheme.type.button, statsText = 28, statsLines = 1.05f;
  // The 44 kept free at the bottom is exactly the bonus line below: 8 up from the edge and 36
  // high.
  kit::Box rewardKeys = kit::Span({0, 0}, {1, 1}, {12, 44}, {-12, -52});  // over the bonus line
  kit::Box bonus = {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-24, 36}};
  float rewardKeysText = 30, bonusText = kit::kTheme.type.tiny, bonusTextMin = 14;
  // Title and track together fill the progress row: the title ends at 50, the track runs from 64
  // to 64 + 46 = 110, the row's height in both layouts.
  kit::Box progressTitle = kit::TopStrip(0, 50, 0, 0), progressTrack = kit::TopStrip(64, 46, 0, 0);
  float progressTitleText = kit::kTheme.type.label, progressText = kit::kTheme.type.small;
  float trackInset = 6;
  Color track = Color::RGB(0xE6, 0xE2, 0xF7), notAvailable = Color::RGB(0x9C, 0x97, 0xB8);
  float mainText = 50, mainPulse = 0.025f, advertText = kit::kTheme.type.label;
  Vec2 closeAt{-40, -40};
  float close = kit::kTheme.touch;
  // The counter chips over the card: at its top in portrait, at its lower left in landscape.
  Vec2 gemsPortrait{-160, 80}, keysPortrait{160, 80}, gemsLandscape{200, 80}, keysLandscape{510, 80};
  // The burst as a level opens: sparks flying out from the centre, widening, turning and fading.
  float burst = 40, spark = 22;
  int sparks = 6;
  float burstLength = 0.8f, burstFrom = 10, burstReach = 150, burstTurn = 40, burstGrow = 0.4f;
  float dimAlpha = 0.62f;  // the dim when the card is fully grown
  float popRise = 2.6f, popPeakAt = 0.72f, popOver = 1.05f, popTangent = 0.3f;
};
constexpr SummaryMetrics kM{};

// Follows the details card: the dim around it shows while the card does, as dark as the
// card is grown.
class DimFollow : public Component {
 public:
  Node* card = nullptr;
  Image* dim = nullptr;
  float alpha = kM.dimAlpha;
  // The component sits on the root, not on the dim node that it switches on and off.
  void LateUpdate() override {
    if (!card || !dim) return;
    const bool on = card->activeSelf();
    if (dim->node()->activeSelf() != on) dim->node()->SetActive(on);
    // The card's pop swells to 1.05, so without the clamp the dim would briefly go darker than
    // alpha. At scale 0.5 the dim is 0.31.
    dim->color.a = alpha * std::clamp(card->scale, 0.f, 1.f);
  }
};

// Works everything out afresh from the canvas, the orientation and the advert button's state, so
// it can be called again at any time. The rows must be placed first: the grid and the buttons
// below read the sizes those rows were given. The card and every row, the main button and the
// advert must exist.
void ArrangeSummary(const SummaryParts& p, bool portrait, float summaryHeight) {
  Engine* engine = Engine::Get();
  // Without an engine a 1080 x 1920 canvas stands in, which gives the portrait card its full
  // width: 1080 - 100 = 980.
  const Vec2 canvas = engine ? engine->canvasSize() : Vec2{1080, 1920};
  // Turns a row into a strip across the card. The default 60 on each side makes a row 860 wide on
  // a 980 card; landscape passes its own sides to pick a column.
  auto row = [](Node* n, SummaryMetrics::Row r, float left = 60, float right = 60) {
    kit::Apply(n, kit::TopStrip(r.top, r.height, left, right));
  };
  if (portrait) {
    const auto& m = kM.portrait;
    const float width = std::min(m.maxWidth, canvas.x - m.margin);
    const float s = summaryHeight;
    // A summary 100 high makes a card of 890, and each row below the summary moves down by the
    // same 100.
    p.card->sizeDelta = {width, s + m.height};
    row(p.title, m.title);
    row(p.hardnessTitle, m.hardnessTitle);
    row(p.hardness, m.hardness);
    row(p.summary, {m.summaryTop, s});
    row(p.boxes, {m.boxes.top + s, m.boxes.height});
    row(p.progressRow, {m.progressRow.top + s, m.progressRow.height});
    row(p.buttons, {m.buttons.top + s, m.buttons.height});
  } else {
    // Two columns: what the level is on the left, what it holds and the buttons on the right.
    const auto& m = kM.landscape;
    const float width = std::min(m.maxWidth, canvas.x - m.marginX);
    // On a 1920 x 1080 canvas the card is min(1760, 1800) = 1760 wide and min(1020, 820) = 820
    // high.
    const float height = std::min(canvas.y - m.marginY, m.maxHeight);
    p.card->sizeDelta = {width, height};
    // The distance from a card edge to the far column's near side. At 1760 it is 880 + 20 = 900,
    // so the left column spans 60 to 860 and the right one 900 to 1700, with twice the gutter
    // between them.
    const float inner = width / 2 + m.gutter;
    row(p.title, m.title, m.side, inner);
    row(p.hardnessTitle, m.hardnessTitle, m.side, inner);
    row(p.hardness, m.hardness, m.side, inner);
    // The height comes from the card here; summaryHeight has no effect in landscape.
    row(p.summary, {m.summaryTop, height - m.summaryBelow}, m.side, inner);
    row(p.boxes, m.boxes, inner, m.side);
    row(p.progressRow, m.progressRow, inner, m.side);
    row(p.buttons, {height - m.buttonsAbove, m.buttonsHeight}, inner, m.side);
  }
  // The boxes share their row in thirds: a grid of three cells stretched across it.
  UGridLayoutGroup* grid = p.boxes->GetComponent<UGridLayoutGroup>();
  // Added on the first arrangement and found again on later ones, so repeated calls do not pile up
  // layout groups.
  if (!grid) grid = p.boxes->AddComponent<UGridLayoutGroup>();
  grid->constraint = UGridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = kM.boxColumns;
  grid->spacing = {kM.boxGap, 0};
  // The gaps come off before the split: a row of 860 gives (860 - 2 * 20) / 3, about 273 for each
  // box.
  grid->cellSize = {(p.boxes->size().x - (kM.boxColumns - 1) * grid->spacing.x) / kM.boxColumns, p.boxes->size().y};
  grid->SetLayout();
  // Main button, and the advert button beside it while it shows.
  const float rw = p.buttons->size().x;
  if (p.advert->activeSelf()) {
    // With a row of 860, 830 is shared out: 464.8 for the main button and 365.2 for the advert.
    // Each is then pushed against its own end of the row, which leaves the gap of 30 between them.
    p.main->sizeDelta = {(rw - kM.buttonGap) * kM.mainShare, kM.buttonHeight};
    p.main->anchoredPosition = {-rw / 2 + p.main->sizeDelta.x / 2, 0};
    p.advert->sizeDelta = {(rw - kM.buttonGap) * (1 - kM.mainShare), kM.buttonHeight};
    p.advert->anchoredPosition = {rw / 2 - p.advert->sizeDelta.x / 2, 0};
  } else {
    // Alone, the main button is centred and stops growing at 700, even in a row of 860.
    p.main->sizeDelta = {std::min(rw, kM.mainMaxWidth), kM.buttonHeight};
    p.main->anchoredPosition = {0, 0};
  }
}

// Keeps the button row laid out as the advert button comes and goes.
class SummaryButtonsLayout : public Component {
 public:
  SummaryParts parts;
  // The orientation and height last given to ls->arrange, kept so that a change of the advert
  // button repeats the same layout.
  bool portrait = true;
  float summaryHeight = 0;
  void LateUpdate() override {
    // Polls the advert button's state and arranges only when it differs from the last one seen, so
    // whoever shows or hides the button need not ask for a new layout.
    if (parts.advert && parts.advert->activeSelf() != advertShown_) {
      advertShown_ = parts.advert->activeSelf();
      ArrangeSummary(parts, portrait, summaryHeight);
    }
  }

 private:
  // Starts false to match the builder, which hides the advert button before its first arrangement.
  bool advertShown_ = false;
};

// Sparks that fly out of the centre and fade.
class SparkBurst : public Component {
 public:
  float length = kM.burstLength;
  // Everything is derived from the age, not added up frame by frame. Past the length t stays at 1,
  // so the sparks remain invisible; the class does not remove its node.
  void Update() override {
    age_ += Clock::Get().deltaTime();
    const float t = std::clamp(age_ / length, 0.f, 1.f);
    // Fast at first, then slowing: halfway through, ease is already 0.75, so the range is 10 + 150
    // * 0.75 = 122.5 and the scale 1.3, while turn and fade follow t evenly and stand at half.
    const float ease = 1 - (1 - t) * (1 - t);
    if (auto* circle = node()->GetComponent<SetChildsToCircle>()) {
      circle->range = kM.burstFrom + kM.burstReach * ease;
      circle->angOffset = kM.burstTurn * t;
      // Has to come after the new range and angle are set, so that the sparks are placed with this
      // frame's values.
      circle->UpdateChilds();
    }
    for (size_t i = 0; i < node()->childCount(); ++i)
      if (auto* im = node()->child(i)->GetComponent<Image>()) im->color.a = 1 - t;
    node()->scale = 1 + kM.burstGrow * ease;
  }

 private:
  float age_ = 0;
};

Label* Caption(Node* box, const std::string& text) {
  Node* n = kit::Place(box, "Caption", kM.caption);
  Label* l = kit::AddLabel(n, text, kM.captionText, kit::colors::kMuted, kit::kBodyFont);
  l->bold = true;
  return l;
}

// Starts empty and shrinks its text down to valueTextMin when it does not fit; callers may still
// change the box, alignment or colour.
Label* BoxValue(Node* box, const std::string& name, float size) {
  Node* n = kit::Place(box, name, kM.value);
  Label* l = kit::AddLabel(n, "", size, kit::colors::kInk, kit::kBodyFont);
  kit::ShrinkToFit(l, kM.valueTextMin);
  return l;
}

}  // namespace

// Builds the whole panel as a detached tree, arranges it once in portrait, hands its parts to
// LevelSummary, and only then gives the tree to the parent. The returned pointer belongs to that
// tree, so the caller must not delete it.
LevelSummary* BuildLevelSummary(Node& parent) {
  auto made = std::make_unique<Node>(menu::kSummary);
  Node* root = made.get();
  kit::Apply(root, kit::Inset());

  Node* around = kit::Fill(root, menu::kSummaryAround);
  around->AddComponent<CachedLayer>();  // the list under the dim stands still while the card is open
  // Starts fully transparent; DimFollow sets the alpha from the card's scale.
  Image* dim = kit::AddImage(around, kit::colors::WithAlpha(kit::colors::kDim, 0));
  // The dim catches touches beside the card, and the button on it makes them a way to close the
  // panel.
  dim->raycastTarget = true;
  Button* closePanel = around->AddComponent<Button>();
  // Keeps the full-screen dim at its size while pressed, as shrinking would bare the screen's
  // edges.
  closePanel->pressScale = 1;

  Node* card = kit::DialogCard(root, kM.card);
  auto* fit = root->AddComponent<kit::FitSafeArea>();
  fit->target = card;
  // How far the close button sticks out past the card's corner: half its size less the 40 its
  // centre lies inside. One value serves both directions because closeAt has equal x and y; if
  // they differ, each reach needs its own.
  fit->reachX = fit->reachTop = kM.close / 2 + kM.closeAt.y;
  AnimationCurve pop({{0, 0, 0, kM.popRise}, {kM.popPeakAt, kM.popOver, kM.popTangent, kM.popTangent}, {1, 1, 0, 0}});
  // Both orientations share the same pop; the card's size and rows come from ArrangeSummary, not
  // from these states.
  UAnimObject* panel = kit::States(card, {UAnimState::Make("vert").Enabled(true).Scale(1).Curve(pop),
                                     UAnimState::Make("hort").Enabled(true).Scale(1).Curve(pop),
                                     UAnimState::Make("disabled").Enabled(false).Scale(0)});

  SummaryParts p;
  p.card = card;
  p.title = card->CreateChild("Title");
  Label* title = kit::AddLabel(p.title, "", kM.titleText, kit::colors::kInk, kit::kDisplayFont);
  kit::ShrinkToFit(title, kM.titleTextMin, true);
  p.hardnessTitle = card->CreateChild("DifficultyTitle");
  Node* chip = kit::Place(p.hardnessTitle, "Chip", {0.5f, 0.5f}, {0, 0}, kM.hardnessChip);
  kit::AddImage(chip, kit::colors::kInk, kM.hardnessChip.y / 2);
  Label* hardnessTitle =
      kit::AddLabel(kit::Fill(chip, "Text", kM.hardnessChipInset), "", kM.hardnessText, Color(1, 1, 1), kit::kBodyFont);
  hardnessTitle->bold = true;
  hardnessTitle->autoSize = true;
  p.hardness = card->CreateChild("Difficulty");
  Label* hardness = kit::AddLabel(p.hardness, "", kM.hardnessText, kit::colors::kMuted, kit::kBodyFont);
  kit::ShrinkToFit(hardness, kM.hardnessTextMin);
  p.summary = card->CreateChild("Summary");
  Label* summary = kit::AddLabel(p.summary, "", kM.summaryText, kit::colors::kInk, kit::kBodyFont);
  summary->lineSpacing = kM.summaryLines;
  summary->valign = TextVAlign::Top;

  p.boxes = card->CreateChild("Boxes");
  // Uses p.boxes, which must be set before the first call.
  auto box = [&](const std::string& name) {
    Node* b = p.boxes->CreateChild(name);
    kit::AddImage(b, kM.box, kM.boxRadius);
    return b;
  };
  p.boxKeys = box("KeysBox");
  Caption(p.boxKeys, "Keys found");
  Label* keys2BF = BoxValue(p.boxKeys, "Value", kM.keysText);
  p.boxRewards = box("RewardsBox");
  Caption(p.boxRewards, "Rewards");
  Node* rewardsColumn = p.boxRewards->CreateChild("Column");
  kit::Apply(rewardsColumn, kit::Inset());
  Label* keysBD = BoxValue(rewardsColumn, "Keys", kM.rewardKeysText);
  // Replaces the box BoxValue gave the label, which would run down over the bonus line.
  kit::Apply(keysBD->node(), kM.rewardKeys);
  Label* bonus = kit::AddLabel(kit::Place(rewardsColumn, "Bonus", kM.bonus), "", kM.bonusText, kit::colors::kInk,
                               kit::kBodyFont);
  kit::ShrinkToFit(bonus, kM.bonusTextMin);
  p.boxStats = box("StatsBox");
  // The box's caption is the level's solved share.
  Label* percent = Caption(p.boxStats, "0.00%");
  percent->color = kit::colors::kAccentDeep;
  percent->fontSize = kM.percentText;
  Label* stats = BoxValue(p.boxStats, "Value", kM.statsText);
  stats->lineSpacing = kM.statsLines;
  stats->align = TextAlign::Right;
  // Lies over the counts in the same box, one aligned left and the other right. Their lines pair
  // up as rows only while both keep the same font size and line spacing, so change them together.
  Label* legend = BoxValue(p.boxStats, "Legend", kM.statsText);
  legend->SetText("Words\nKey words\nLetters");
  legend->align = TextAlign::Left;
  legend->color = kit::colors::kMuted;
  legend->lineSpacing = kM.statsLines;

  p.progressRow = card->CreateChild("ProgressRow");
  Label* progressTitle = kit::AddLabel(kit::Place(p.progressRow, "Title", kM.progressTitle), "", kM.progressTitleText,
                                      kit::colors::kInk, kit::kDisplayFont, TextAlign::Left);
  // Shares the title's strip, aligned to the other end.
  Label* progress = kit::AddLabel(kit::Place(p.progressRow, "Value", kM.progressTitle), "", kM.progressText,
                                 kit::colors::kMuted, kit::kBodyFont, TextAlign::Right);
  progress->bold = true;
  Node* track = kit::Place(p.progressRow, "Track", kM.progressTrack);
  kit::AddImage(track, kM.track, kM.progressTrack.size.y / 2);
  Node* fillNode = kit::Fill(track, "Fill", kM.trackInset);
  // The radius loses the same 6 as the inset (23 - 6 = 17), so the fill's round ends run parallel
  // to the track's.
  Image* fill = kit::AddImage(fillNode, kit::colors::kAccent, kM.progressTrack.size.y / 2 - kM.trackInset);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;

  p.buttons = card->CreateChild("Buttons");
  Label* buttonTxt = nullptr;
  Button* mainButton = MakeTextButton(p.buttons, menu::kStartLevelButton, {0.5f, 0.5f}, {0, 0},
                                      {kM.mainMaxWidth, kM.buttonHeight}, kit::colors::kAccent, "Play!", kM.mainText, &buttonTxt);
  buttonTxt->wrap = false;
  p.main = mainButton->node();
  mainButton->node()->AddComponent<kit::Pulse>()->amplitude = kM.mainPulse;
  // Created after the button's label and so lands on top of it, which is why the label is moved to
  // the end below.
  Node* grey = kit::Fill(p.main, "NotAvailable");
  Image* notAvailable = kit::AddImage(grey, kM.notAvailable, kM.buttonHeight / 2);
  // The label stays readable above the grey look.
  p.main->Find("Label")->SetAsLastSibling();
  Label* fastForwardTxt = nullptr;
  Button* advert = MakeTextButton(p.buttons, menu::kFastForwardButton, {0.5f, 0.5f}, {0, 0}, kM.advertButton,
                                  kit::colors::kViolet, "Fast Forward 4h <sprite name=filmroll>", kM.advertText, &fastForwardTxt);
  p.advert = advert->node();
  // Hidden before the first arrangement, so the main button is laid out alone.
  p.advert->SetActive(false);

  Button* closeX = MakeIconButton(card, menu::kCloseButton, {1, 1}, kM.closeAt, kM.close, kit::colors::kViolet, "close");
  p.close = closeX->node();

  Node* gemsChip = nullptr;
  Node* keysChip = nullptr;
  Label* gemsLabel = MakeCounterChip(card, "Gems", {0.5f, 1}, kM.gemsPortrait, "gems", &gemsChip);
  Label* keysLabel = MakeCounterChip(card, "Keys", {0.5f, 1}, kM.keysPortrait, "keys1", &keysChip);
  for (Node* c : {gemsChip, keysChip}) c->GetComponent<Image>()->color = kit::colors::kChipOnCard;
  // Each orientation sets the anchors along with the position, since the offsets are measured from
  // different places: the middle of the card's top edge in portrait, its lower left corner in
  // landscape.
  auto chipStates = [](Node* counter, Vec2 portrait, Vec2 landscape) {
    return kit::States(counter, {UAnimState::Make("vert").Anchors({0.5f, 1}, {0.5f, 1}).Pos(portrait),
                                 UAnimState::Make("hort").Anchors({0, 0}, {0, 0}).Pos(landscape)});
  };
  UAnimObject* gemsAO = chipStates(gemsChip, kM.gemsPortrait, kM.gemsLandscape);
  UAnimObject* keysAO = chipStates(keysChip, kM.keysPortrait, kM.keysLandscape);

  // Needs all the parts above to be filled in. The real summary height arrives later through
  // ls->arrange.
  ArrangeSummary(p, true, kM.firstSummaryHeight);
  auto* follow = root->AddComponent<DimFollow>();
  follow->card = card;
  follow->dim = dim;
  auto* buttonsLayout = root->AddComponent<SummaryButtonsLayout>();
  // This is a copy, so p has to be complete by now; later changes to p would not reach it.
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
  // The pulse added to the main button above, handed over so that LevelSummary can reach it.
  ls->availableAnim = mainButton->node()->GetComponent<kit::Pulse>();
  ls->keys = keysLabel;
  ls->gems = gemsLabel;
  // The chip's node, while keys above is the label inside it; the same goes for the gems.
  ls->keysTR = keysChip;
  ls->gemsTR = gemsChip;
  ls->keysAO = keysAO;
  ls->gemsAO = gemsAO;
  // Makes a fresh burst on every call and hands it to the caller, who owns it and decides where it
  // goes.
  ls->expl = [] {
    auto burst = std::make_unique<Node>("Burst");
    burst->sizeDelta = {kM.burst, kM.burst};
    for (int i = 0; i < kM.sparks; ++i) {
      Node* spark = burst->CreateChild("Spark");
      spark->sizeDelta = {kM.spark, kM.spark};
      kit::AddImage(spark, i % 2 ? kit::colors::kGold : Color(1, 1, 1), kM.spark / 2);
    }
    auto* circle = burst->AddComponent<SetChildsToCircle>();
    // The same range SparkBurst starts from at t = 0, so the sparks do not jump on its first
    // update.
    circle->range = kM.burstFrom;
    burst->AddComponent<SparkBurst>();
    return burst;
  };
  // Takes p by value because the local is gone once the builder returns. The arguments are stored
  // as well, so SummaryButtonsLayout can repeat this layout when the advert button comes or goes.
  ls->arrange = [p, buttonsLayout](bool portrait, float summaryHeight) {
    buttonsLayout->portrait = portrait;
    buttonsLayout->summaryHeight = summaryHeight;
    ArrangeSummary(p, portrait, summaryHeight);
  };
  // Moving the owner leaves the node where it is in memory, so ls and the pointers held by the
  // components stay valid.
  parent.AddChild(std::move(made));
  return ls;
}

}  // namespace mw
