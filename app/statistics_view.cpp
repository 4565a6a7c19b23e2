/*
 * Builds the statistics card once, hidden, and fills it from the stored quiz record when it opens;
 * it also draws the menu's round button and streak chip. BuildStatisticsPanel makes the nodes and
 * hands the labels and bars to a StatisticsView on the same panel. A tap on the button goes
 * through OpenStatistics, which finds that panel by name from the scene's top node and calls Show;
 * Show reads the numbers, arranges the blocks and plays the opening. Update arranges again when
 * the screen or its safe area changes. DailyRecord is the source of the numbers, and nothing here
 * writes to it.
 */
#include "app/statistics_view.h"

#include <algorithm>
#include <string>

#include "app/menu_views.h"
#include "framework/uanim_object.h"
#include "meta/daily_record.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace mw {
namespace {

namespace colors = kit::colors;

// The screen's numbers. Three blocks (the quiz's numbers, the reveal chart, levels by
// difficulty) are laid out once and stacked in portrait, set in two columns in landscape.
struct StatisticsMetrics {
  // The card sizes follow from the blocks and must change with them. Portrait: 50 + 860 + 50 = 960
  // wide, and the stack ends at 160 + 400 + 20 + 480 + 20 + 230 = 1310 of 1370. Landscape: 50 +
  // 860 + 40 + 860 + 50 = 1860 wide, and the left column ends at 800 of 850.
  Vec2 cardPortrait{960, 1370};
  Vec2 cardLandscape{1860, 850};
  float margin = 50, columnGap = 40;
  float titleTop = 36, titleHeight = 100, titleSize = kit::kTheme.type.heading;
  float blocksTopPortrait = 160, blocksTopLandscape = 150, blockGap = 20;
  Vec2 closeOffset{-90, -90};
  float closeSize = 144;  // a thumb's width at a phone's size
  float fitMargin = 40;   // kept free around the card when it must shrink to fit
  // Blocks: width, and each one's height.
  float blockWidth = 860;
  float quizBlock = 400, chartBlock = 480, levelBlock = 230;
  float captionHeight = 50, captionSize = kit::kTheme.type.caption;
  // The quiz's tiles: four in a row, then two wide ones.
  float tilesTop = 60, tileHeight = 200, tileGap = 20;
  // The wide tiles start one gap under the row of four (60 + 200 + 20 = 280) and end at 280 + 120
  // = 400, exactly the height of quizBlock.
  float wideTop = 280, wideHeight = 120;
  float tileRadius = kit::kTheme.radius.chip;
  float numberSize = 64, numberMin = 30, tileCaptionSize = 28;
  // Spans count upwards from the bottom, so the number takes the upper 58% of a tile and the
  // caption the lower 42%. Wide tiles split sideways instead, with the caption in the left 62%.
  kit::Box tileNumber = kit::Span({0, 0.42f}, {1, 1}, {10, 0}, {-10, -14});
  kit::Box tileCaption = kit::Span({0, 0}, {1, 0.42f}, {10, 10}, {-10, 0});
  kit::Box wideNumber = kit::Span({0.62f, 0}, {1, 1}, {0, 10}, {-20, -10});
  kit::Box wideCaption = kit::Span({0, 0}, {0.62f, 1}, {24, 10}, {0, -10});
  // The chart: a row per reveal count.
  float barsTop = 70, barStep = 82, barHeight = 66;
  // barMin keeps a stub visible for a count of zero, so an empty row still reads as a bar.
  float barLabelWidth = 90, barCountWidth = 90, barRadius = 18, barMin = 8;
  float barLabelSize = kit::kTheme.type.label, barCountSize = kit::kTheme.type.small;
  // Levels by difficulty.
  float levelsTop = 60, levelHeight = 160, levelGap = 16;
  float levelNumberSize = 56, levelCaptionSize = 26;
  Color tile = Color::RGB(0xF1, 0xEE, 0xFF);
  Color barTrack = Color(0.16f, 0.14f, 0.36f, 0.07f);
  Color barClean = Color::RGB(0x4C, 0xC9, 0x8F);
  Color bar = colors::kViolet;
  float openTime = 0.3f, closeTime = 0.2f;
  // The statistics button's bars (heights, as parts of the icon) and the flame's drops: a ball
  // with a square turned on its corner above it, the core a smaller drop lifted a little.
  float iconInset = 0.28f, iconBarGap = 0.04f, iconBarRadius = 4;
  float iconBars[3] = {0.35f, 0.7f, 0.5f};
  // Both parts are fractions of the node, so the drop takes the node's proportions. In the chip's
  // 40 by 48 flame the ball comes out 32 by 30.7 and the tip 22.4 by 20.2, both nearly square; a
  // much wider or taller node would stretch them.
  kit::Box flameBall = kit::Span({0.1f, 0}, {0.9f, 0.64f});
  kit::Box flameTip = kit::Span({0.22f, 0.2f}, {0.78f, 0.62f});
  float flameBallRadius = 1000;  // more than half its side: fully round
  float flameTipRadius = 4, flameCore = 0.55f, flameCoreLift = 2;
  Color flameOuter = Color::RGB(0xFF, 0x7A, 0x2E), flameInner = Color::RGB(0xFF, 0xD2, 0x4A);
  kit::Box streakChip = kit::At({1, 1}, {-6, -8}, {126, 62});
  Color streakChipFace = Color::RGB(0x2D, 0x2A, 0x4A);
  kit::Box streakFlame = kit::At({0, 0.5f}, {30, 2}, {40, 48});
  kit::Box streakValue = kit::Span({0, 0}, {1, 1}, {50, 4}, {-10, -4});
  float streakSize = 34;
};
constexpr StatisticsMetrics kS{};

// Both name lists are matched to the record's counts by index, so their order is part of the
// meaning.
const char* const kHardness[5] = {"Easy", "Medium", "Hard", "Crazy", "Nightmare"};
const char* const kBarNames[5] = {"0", "1", "2", "3", "4+"};

Label* Caption(Node* block, const std::string& text) {
  return kit::AddLabel(kit::Place(block, "Caption", kit::TopStrip(0, kS.captionHeight, 4, 0)), text, kS.captionSize,
                       colors::kMuted, kit::kBodyFont, TextAlign::Left);
}

// A rounded tile with a big number over its caption; returns the number.
Label* Tile(Node* parent, const std::string& name, const kit::Box& box, const std::string& caption, bool wide) {
  Node* tile = kit::Place(parent, name, box);
  kit::AddImage(tile, kS.tile, kS.tileRadius);
  Label* number = kit::AddLabel(kit::Place(tile, "Value", wide ? kS.wideNumber : kS.tileNumber), "0", kS.numberSize,
                                colors::kInk, kit::kDisplayFont, wide ? TextAlign::Right : TextAlign::Center);
  // The number and the caption shrink separately, down to 30 for the number and 28 * 0.7 = 19.6
  // for the caption.
  kit::ShrinkToFit(number, kS.numberMin, true);
  Label* cap = kit::AddLabel(kit::Place(tile, "Caption", wide ? kS.wideCaption : kS.tileCaption), caption,
                             kS.tileCaptionSize, colors::kMuted, kit::kBodyFont, wide ? TextAlign::Left : TextAlign::Center);
  kit::ShrinkToFit(cap, kS.tileCaptionSize * 0.7f);
  return number;
}

// A block of the given height, placed later by the layout.
Node* Block(Node* card, const std::string& name, float height) {
  // Anchor and pivot are both the top left corner, so anchoredPosition is that corner's place on
  // the card, which PlaceBlock relies on.
  return kit::Place(card, name, kit::AtPivot({0, 1}, {0, 1}, {0, 0}, {kS.blockWidth, height}));
}

void PlaceBlock(Node* block, float left, float top) {
  // Callers measure top downwards from the card's edge, while the node's y grows upwards, hence
  // the minus.
  block->anchoredPosition = {left, -top};
}

}  // namespace

// --- the flame and the statistics icon

void DrawFlame(Node* node) {
  auto drop = [node](const std::string& name, float scale, float lift, Color c) {
    // The drop is centred across the node and stands on its bottom edge. For the core, scale 0.55
    // gives 0.225 to 0.775 across and 0 to 0.55 up, then the lift raises both edges by 2 without
    // changing the size.
    Node* d = kit::Place(node, name, kit::Span({0.5f - 0.5f * scale, 0}, {0.5f + 0.5f * scale, scale}, {0, lift}, {0, lift}));
    Node* ball = kit::Place(d, "Ball", kS.flameBall);
    kit::AddImage(ball, c, kS.flameBallRadius);
    Node* tip = kit::Place(d, "Tip", kS.flameTip);
    tip->rotation = 45;  // a corner points up
    kit::AddImage(tip, c, kS.flameTipRadius);
  };
  // The core must come second, or the outer drop would cover it.
  drop("Outer", 1.f, 0, kS.flameOuter);
  drop("Core", kS.flameCore, kS.flameCoreLift, kS.flameInner);
}

// Keeps the streak chip on the quiz button in step with the stored run.
class StreakChip : public Component {
 public:
  Label* value = nullptr;
  void Update() override {
    if (!value) return;
    // The run changes at most a few times a day: a light check every half second is enough.
    waited_ += Clock::Get().unscaledDeltaTime();
    // shown_ starts at -2, which lets the first Update through without the half second's wait, so
    // the chip is right as soon as the menu appears.
    if (shown_ >= -1 && waited_ < 0.5f) return;
    waited_ = 0;
    const int n = DailyRecord::currentStreak();
    if (n == shown_) return;
    shown_ = n;
    value->SetText(std::to_string(n));
    // The label's parent is the chip. Hiding it leaves this component running, since that sits on
    // the button, so a run that starts later brings the chip back.
    if (Node* chip = value->node()->parent()) chip->SetActive(n > 0);
  }

 private:
  int shown_ = -2;
  float waited_ = 0;
};

void DecorateStreak(Node* quizButton) {
  if (!quizButton) return;
  Node* chip = kit::Place(quizButton, "Streak", kS.streakChip);
  // Half the height as radius (31 of 62) makes the ends fully round.
  kit::AddImage(chip, kS.streakChipFace, kS.streakChip.size.y / 2);
  DrawFlame(kit::Place(chip, "Flame", kS.streakFlame));
  Label* value = kit::AddLabel(kit::Place(chip, stats::kStreakCount, kS.streakValue), "0", kS.streakSize, Color(1, 1, 1),
                               kit::kDisplayFont);
  // The checker stays on the button: the chip itself hides while there is no run.
  quizButton->AddComponent<StreakChip>()->value = value;
  // Stays hidden until StreakChip's first Update has read the run, so the placeholder "0" is not
  // shown.
  chip->SetActive(false);
}

Button* MakeStatisticsButton(Node* parent, Vec2 anchor, Vec2 offset, float size, Color face) {
  Button* b = MakeIconButton(parent, stats::kButton, anchor, offset, size, face, "");
  if (Node* sprite = b->node()->Find("Icon")) sprite->SetActive(false);  // the bars are drawn instead
  Node* icon = kit::Place(b->node(), "Bars", kit::Inset(size * kS.iconInset));
  for (int i = 0; i < 3; ++i) {
    // Each bar has a third of the width, less a gap on both sides: the middle one runs from 0.373
    // to 0.627.
    const float x0 = i / 3.f + kS.iconBarGap, x1 = (i + 1) / 3.f - kS.iconBarGap;
    Node* bar = kit::Place(icon, "Bar", kit::Span({x0, 0}, {x1, kS.iconBars[i]}));
    kit::AddImage(bar, Color(1, 1, 1), kS.iconBarRadius);
  }
  // The panel is looked up at the tap and not here, so the button may be built before the
  // statistics panel exists.
  b->onClick = [n = b->node()] { OpenStatistics(n); };
  return b;
}

void OpenStatistics(Node* anyNode) {
  Node* root = anyNode;
  while (root && root->parent()) root = root->parent();
  // A null node ends here; a scene without the panel, or a panel without its view, also leaves the
  // tap without effect.
  if (!root) return;
  if (Node* panel = root->FindDeep(stats::kPanel))
    if (auto* view = panel->GetComponent<StatisticsView>()) view->Show();
}

// --- the screen

void StatisticsView::Show() {
  SoundManager::PlayOneShot("button_click", 1);
  node()->SetActive(true);
  Refresh();
  Arrange();
  // Jumping to "closed" first makes the card grow from nothing at each opening, whatever state the
  // last one left. A card without an animator simply appears.
  if (auto* pop = card ? card->GetComponent<UAnimObject>() : nullptr) {
    pop->SetState("closed");
    pop->ChangeState("open", kS.openTime);
  }
}

void StatisticsView::Hide() {
  SoundManager::PlayOneShot("button_click", 1);
  auto* pop = card ? card->GetComponent<UAnimObject>() : nullptr;
  if (!pop) {
    node()->SetActive(false);
    return;
  }
  // The panel is switched off when the closing has finished; doing it at once would cut the
  // animation. Without an animator there is nothing to wait for, so the branch above hides it
  // directly.
  pop->ChangeState("closed", kS.closeTime, [this] { node()->SetActive(false); });
}

void StatisticsView::Refresh() {
  const DailyRecord::Streak s = DailyRecord::streak();
  // Labels are optional: one that was never built is passed over.
  auto set = [](Label* l, int v) {
    if (l) l->SetText(std::to_string(v));
  };
  set(played, DailyRecord::daysPlayed());
  set(finished, DailyRecord::daysFinished());
  set(current, DailyRecord::currentStreak());
  set(longest, s.longest);
  set(clean, DailyRecord::cleanSolves());
  set(words, DailyRecord::WordsSolved());
  const auto chart = DailyRecord::Distribution(DailyRecord::history(), DailyRecord::Today());
  // At least 1, so a month without puzzles does not divide by zero below. The chart needs one to
  // five counts, as there are five rows to fill.
  const int most = std::max(1, *std::max_element(chart.begin(), chart.end()));
  for (size_t i = 0; i < chart.size(); ++i) {
    set(barCounts[i], chart[i]);
    // Bars are scaled to the largest count, not to the total. With counts 4, 2, 0, 1, 0 and a full
    // width of 680 they become 680, 340, 8, 170 and 8 wide.
    if (bars[i]) bars[i]->sizeDelta.x = std::max(kS.barMin, barFull * static_cast<float>(chart[i]) / most);
  }
  const auto lv = DailyRecord::LevelsFinishedByHardness();
  for (size_t i = 0; i < lv.size(); ++i) set(levels[i], lv[i]);
}

void StatisticsView::Arrange() {
  Engine* e = Engine::Get();
  // With no engine to ask, portrait is assumed.
  portrait_ = !e || e->portrait();
  if (!card) return;
  Node* quizBlock = card->Find("QuizNumbers");
  Node* chart = card->Find("RevealChart");
  Node* lv = card->Find("LevelsFinished");
  const Vec2 size = portrait_ ? kS.cardPortrait : kS.cardLandscape;
  card->sizeDelta = size;
  if (portrait_) {
    float top = kS.blocksTopPortrait;
    // The list's order is the order on screen. The tops come out at 160, 580 and 1080, each from
    // the height of the block before it, so a missing block leaves no hole.
    for (Node* b : {quizBlock, chart, lv}) {
      if (!b) continue;
      PlaceBlock(b, kS.margin, top);
      top += b->sizeDelta.y + kS.blockGap;
    }
  } else {
    const float top = kS.blocksTopLandscape;
    if (quizBlock) PlaceBlock(quizBlock, kS.margin, top);
    // Levels go under the quiz's numbers at 150 + 400 + 20 = 570, and the chart takes the second
    // column at 50 + 860 + 40 = 950.
    if (lv && quizBlock) PlaceBlock(lv, kS.margin, top + quizBlock->sizeDelta.y + kS.blockGap);
    if (chart) PlaceBlock(chart, kS.margin + kS.blockWidth + kS.columnGap, top);
  }
  // Smaller screens: the whole card shrinks to fit the safe area (clear of a notch and a home
  // bar), never grows, and stands in its middle.
  const SafeInsets in = e ? e->safeInsets : SafeInsets{};
  // Room is what the insets and a margin of 40 on each side leave. A 1920 by 1080 panel without
  // insets gives 1840 by 1000, and the landscape card then shrinks to 1840 / 1860, about 0.99.
  const Vec2 room = node()->size() - Vec2{in.left + in.right + 2 * kS.fitMargin, in.top + in.bottom + 2 * kS.fitMargin};
  const float fit = std::min({1.f, room.x / size.x, room.y / size.y});
  if (Node* holder = card->parent()) {
    // The holder takes the fit because the card's own scale belongs to the open and closed
    // animation, which would overwrite it. The floor of 0.1 keeps the scale positive when the
    // insets leave no room.
    holder->scale = std::max(fit, 0.1f);
    // Moves the middle by half the difference of opposite insets: 80 at the top and 40 at the
    // bottom shift it down by 20.
    holder->anchoredPosition = {(in.left - in.right) / 2, (in.bottom - in.top) / 2};
  }
  // Update compares against these, so they must hold exactly what this layout was made for.
  screen_ = node()->size();
  insets_ = in;
}

void StatisticsView::Update() {
  Engine* e = Engine::Get();
  if (!e) return;
  const SafeInsets& in = e->safeInsets;
  const bool same = e->portrait() == portrait_ && node()->size() == screen_ && in.top == insets_.top &&
                    in.right == insets_.right && in.bottom == insets_.bottom && in.left == insets_.left;
  if (!same) Arrange();
}

StatisticsView* BuildStatisticsPanel(Node& root) {
  // The tree is built detached and owned by made; the raw pointers stay good after root takes it
  // over at the end.
  auto made = std::make_unique<Node>(stats::kPanel);
  Node* panel = made.get();
  kit::Apply(panel, kit::Inset());
  Node* around = kit::Fill(panel, "StatisticsAround");
  kit::AddImage(around, colors::kDim)->raycastTarget = true;
  Button* aroundButton = around->AddComponent<Button>();
  // Switches off the press effect, which would otherwise scale the full-screen dim under the
  // finger.
  aroundButton->pressScale = 1;

  // Added after the dim so that it lies over it.
  Node* holder = kit::Fill(panel, "Holder");
  Node* card = kit::DialogCard(holder, kS.cardPortrait);
  auto* pop = card->AddComponent<UAnimObject>();
  // Show and Hide refer to these two states by name.
  pop->AddState(UAnimState::Make("open").Scale(1));
  pop->AddState(UAnimState::Make("closed").Scale(0));

  auto* view = panel->AddComponent<StatisticsView>();
  view->card = card;
  kit::AddLabel(kit::Place(card, "Title", kit::TopStrip(kS.titleTop, kS.titleHeight)), "Statistics", kS.titleSize,
                colors::kInk, kit::kDisplayFont);
  Button* close = MakeIconButton(card, stats::kClose, {1, 1}, kS.closeOffset, kS.closeSize, colors::kViolet, "close");

  // The quiz's numbers.
  Node* quizBlock = Block(card, "QuizNumbers", kS.quizBlock);
  Caption(quizBlock, "Daily quiz");
  // (860 - 3 * 20) / 4 = 200, so the four tiles and three gaps fill the block exactly.
  const float tileW = (kS.blockWidth - 3 * kS.tileGap) / 4;
  const char* names[4] = {"StatPlayed", "StatFinished", "StatCurrentStreak", "StatLongestStreak"};
  const char* captions[4] = {"Played", "Finished", "Current\nstreak", "Longest\nstreak"};
  // Pointers to the view's fields, so that the loop can store each new label where Refresh looks
  // for it. The three arrays must keep the same order.
  Label** numbers[4] = {&view->played, &view->finished, &view->current, &view->longest};
  for (int i = 0; i < 4; ++i)
    *numbers[i] = Tile(quizBlock, names[i],
                       kit::AtPivot({0, 1}, {0, 1}, {i * (tileW + kS.tileGap), -kS.tilesTop}, {tileW, kS.tileHeight}),
                       captions[i], false);
  const float wideW = (kS.blockWidth - kS.tileGap) / 2;
  view->clean = Tile(quizBlock, "StatClean", kit::AtPivot({0, 1}, {0, 1}, {0, -kS.wideTop}, {wideW, kS.wideHeight}),
                     "Solved without a reveal", true);
  view->words = Tile(quizBlock, "StatWords",
                     kit::AtPivot({0, 1}, {0, 1}, {wideW + kS.tileGap, -kS.wideTop}, {wideW, kS.wideHeight}),
                     "Words solved in all", true);

  // Reveals per puzzle over the last 30 days.
  Node* chart = Block(card, "RevealChart", kS.chartBlock);
  Caption(chart, "Reveals per puzzle, last 30 days");
  const float trackW = kS.blockWidth - kS.barLabelWidth;
  // The count's column is kept free at the right end: 860 - 90 - 90 = 680, so the longest bar does
  // not run under its number.
  view->barFull = trackW - kS.barCountWidth;
  for (int i = 0; i < 5; ++i) {
    Node* row = kit::Place(chart, "Bar: " + std::string(kBarNames[i]),
                           kit::AtPivot({0, 1}, {0, 1}, {0, -(kS.barsTop + i * kS.barStep)}, {kS.blockWidth, kS.barHeight}));
    kit::AddLabel(kit::Place(row, "Name", kit::AtPivot({0, 0.5f}, {0, 0.5f}, {0, 0}, {kS.barLabelWidth, kS.barHeight})),
                  kBarNames[i], kS.barLabelSize, colors::kInk, kit::kDisplayFont);
    Node* track = kit::Place(row, "Track", kit::AtPivot({0, 0.5f}, {0, 0.5f}, {kS.barLabelWidth, 0}, {trackW, kS.barHeight}));
    kit::AddImage(track, kS.barTrack, kS.barRadius);
    // Anchored and pivoted at the left edge, so Refresh changes the width alone and the bar grows
    // to the right.
    Node* bar = kit::Place(track, "Fill", kit::AtPivot({0, 0.5f}, {0, 0.5f}, {0, 0}, {kS.barMin, kS.barHeight}));
    // Row 0, puzzles solved with no reveal, has its own colour.
    kit::AddImage(bar, i == 0 ? kS.barClean : kS.bar, kS.barRadius);
    view->bars[i] = bar;
    view->barCounts[i] = kit::AddLabel(
        kit::Place(track, "Count", kit::AtPivot({1, 0.5f}, {1, 0.5f}, {-12, 0}, {kS.barCountWidth, kS.barHeight})), "0",
        kS.barCountSize, colors::kInk, kit::kDisplayFont, TextAlign::Right);
  }

  // Levels finished by difficulty.
  Node* lv = Block(card, "LevelsFinished", kS.levelBlock);
  Caption(lv, "Levels finished");
  // (860 - 4 * 16) / 5 = 159.2 for each of the five tiles.
  const float levelW = (kS.blockWidth - 4 * kS.levelGap) / 5;
  for (int i = 0; i < 5; ++i) {
    Label* n = Tile(lv, std::string("StatLevels: ") + kHardness[i],
                    kit::AtPivot({0, 1}, {0, 1}, {i * (levelW + kS.levelGap), -kS.levelsTop}, {levelW, kS.levelHeight}),
                    kHardness[i], false);
    // Tile sets the quiz's larger sizes; these narrower tiles override them afterwards. Tile
    // returns just the number, so the caption is reached through their shared parent by name.
    n->fontSize = kS.levelNumberSize;
    if (Node* cap = n->node()->parent()->Find("Caption")) cap->GetComponent<Label>()->fontSize = kS.levelCaptionSize;
    view->levels[i] = n;
  }

  // The view lives on the same panel as both buttons, so the captured pointer lasts as long as
  // they do.
  close->onClick = [view] { view->Hide(); };
  aroundButton->onClick = [view] { view->Hide(); };
  // Hidden before it joins the scene, so it does not flash up while the menu is built.
  panel->SetActive(false);
  root.AddChild(std::move(made));
  return view;
}

}  // namespace mw
