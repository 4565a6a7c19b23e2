/*
 * Builds the daily quiz's panel as a tree of nodes and hands the parts to a QuizManager, and
 * dresses the menu's quiz button with ticks and a badge. BuildQuizPanel lays everything out in
 * portrait, then gives the manager callbacks for the buttons and an arrange function that moves
 * the same nodes between the two shapes. The word row is the exception: its place comes from its
 * animation states. QuizRowWidth keeps the letter rows as wide as the card allows.
 * DecorateQuizButton takes the same manager, so the menu's ticks land in a list beside the panel's
 * own.
 */
#include "app/quiz_view.h"

#include <memory>
#include <string>
#include <vector>

#include "app/menu_views.h"
#include "app/quiz_end_view.h"
#include "app/ui_kit.h"
#include "app/wheel_view.h"
#include "core/word_keyboard.h"
#include "framework/letter_layout.h"
#include "framework/uanim_object.h"
#include "meta/challenge_badge.h"
#include "meta/quiz_manager.h"
#include "meta/spinner.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {
namespace {

namespace colors = kit::colors;

// --- metrics: where each part sits, per orientation (centres on the card, the card's size)
struct QuizMetrics {
  Vec2 card;
  // Here keys is the chip that counts keys; the keyboard's centre is keys2.
  Vec2 title, timer, exit, gems, keys;
  Vec2 ticks;
  Vec2 assoc;        // centre of the 2 x 2 grid of association chips
  Vec2 assocChip;    // one chip
  // In both shapes wordUp lies over the association grid (y 230 against 235, then 0 against -20),
  // just as cont lies over the keyboard. The two parts of such a pair cover each other if they
  // show together.
  Vec2 wordDown, wordUp;
  Vec2 keys2;        // centre of the keyboard
  float rowWidth;    // width of the word row and the keyboard
  Vec2 reveal, cont;
  Vec2 wheel;        // centre of the quiz wheel panel
  Vec2 reward;
  float wheelScale;
};

// Of the row's 984, the insets leave 984 - 16 = 968. Eight keys with seven gaps of 4 then get (968
// - 28) / 8 = 117.5 each, just under keyMaxLetter.
constexpr QuizMetrics kPortrait{.card = {1000, 1660},
                                .title = {0, 740},
                                .timer = {0, 660},
                                .exit = {430, 745},
                                .gems = {-300, 560},
                                .keys = {300, 560},
                                .ticks = {0, 450},
                                .assoc = {0, 235},
                                .assocChip = {440, 124},
                                .wordDown = {0, -10},
                                .wordUp = {0, 230},
                                .keys2 = {0, -350},
                                .rowWidth = 984,
                                .reveal = {0, -690},
                                .cont = {0, -380},
                                .wheel = {0, -120},
                                .reward = {0, -60},
                                .wheelScale = 1};
// The card is split into halves: title, timer, ticks and associations are centred near x -470, the
// word, keyboard and reveal button at 465. The row's 940 is 8 * 112 for the keys, 7 * 4 for the
// gaps and 2 * 8 for the insets.
constexpr QuizMetrics kLandscape{.card = {1880, 1000},
                                 .title = {-470, 420},
                                 .timer = {-470, 325},
                                 .exit = {840, 425},
                                 .gems = {280, 420},
                                 .keys = {580, 420},
                                 .ticks = {-470, 220},
                                 .assoc = {-470, -20},
                                 .assocChip = {400, 124},
                                 .wordDown = {465, 200},
                                 .wordUp = {-470, 0},
                                 .keys2 = {465, -130},
                                 .rowWidth = 940,  // eight keys of 112, their gaps and insets
                                 .reveal = {465, -400},
                                 .cont = {465, -110},
                                 .wheel = {150, -5},
                                 .reward = {240, -40},
                                 .wheelScale = 0.68f};

// The numbers that stay the same in both shapes.
struct QuizLooks {
  float radius = kit::kTheme.radius.card;
  float headerHeight = 140;
  float headerShade = quiz::kHeaderShade;  // the header (the quiz's and the free spin's): violet this far towards the sky's top
  Vec2 titleBox{700, 110};
  float titleSize = 76;
  Vec2 timerRow{560, 60};
  kit::Box timerCaption = kit::At({0.5f, 0.5f}, {-90, 0}, {340, 60});
  kit::Box timerValue = kit::At({0.5f, 0.5f}, {150, 0}, {200, 60});
  float timerCaptionSize = 36, timerSize = kit::kTheme.type.label;
  float exitSize = kit::kTheme.touch;
  // Ticks: five in a row, and their smaller copy on the menu's quiz button.
  Vec2 ticks{480, 90};
  // Five ticks span 4 * 100 + 62 = 462 of the 480 wide box. The menu's copy spans 4 * 50 + 26 =
  // 226 of 260.
  float tickSize = 62, tickStep = 100;
  kit::Box menuTicks = kit::At({0.5f, 0}, {0, 26}, {260, 30});
  float menuTickSize = 26, menuTickStep = 50;
  Vec2 assoc{920, 280};
  float assocGap = 12, assocRowY = 70, assocDrop = kit::kTheme.shadow.chipDrop, assocRadius = kit::kTheme.radius.chip;
  float assocInset = 14, assocText = 54, assocTextMin = 26;
  // The word row and the keyboard (always 16 keys: two rows of eight).
  // Keys and slots are 44 CSS px or more on a 390 px wide phone: eight keys to a row across
  // the whole card, with the card shrunk to the screen's width at most.
  float letterHeight = 116, letterGap = 8, keyGap = 4, wordRowHeight = 116, wordUpScale = 1.15f;
  float wordMaxLetter = 116, keyMaxLetter = 120, keysInset = 8, keyboardRadius = 36;
  // Two rows of letterHeight, one letterGap between them and keysInset above and below, 256 in
  // all. The numbers are written out, so a change to any of those three has to be made here too.
  float keyboardHeight = 2 * 116 + 8 + 2 * 8;
  float fitMargin = 0;  // the card may reach the screen's edges
  // Reveal and continue.
  Vec2 reveal{500, 124};
  float revealText = kit::kTheme.type.body;
  Vec2 revealCaptionShift{30, 0}, revealCaptionShrink{-150, -20};
  kit::Box revealIcon = kit::At({0, 0.5f}, {62, 2}, {92, 92});
  kit::Box revealCount = kit::At({1, 1}, {-18, -10}, {84, 60});
  float revealCountText = kit::kTheme.type.small;
  Vec2 cont{600, 150};
  float contText = 60;
  // The day's reward.
  Vec2 reward{900, 800};
  // These places hold only while the view is being built: DecorateQuizEnd gives the heading, glow,
  // reward text and note new boxes. The text sizes stay.
  Vec2 headingAt{0, 290}, heading{860, 110};
  float headingSize = 68;
  kit::Box glow = kit::At({0.5f, 0.5f}, {0, -20}, {480, 480});
  kit::Box rewardText = kit::At({0.5f, 0.5f}, {0, -20}, {800, 380});
  float rewardSize = 92, rewardMin = 40;
  Vec2 noteAt{0, -330}, note{820, 80};
  float noteSize = kit::kTheme.type.label;
  float wheelRadius = quiz::kWheelRadius;
  // Colours of its own and the motions.
  Color exitFace = Color(1, 1, 1, 0.2f), revealFace = Color::RGB(76, 132, 255);
  Color rewardGlow = Color(1, 0.79f, 0.24f, 0.2f), correctLetter = Color(1, 0.9f, 0.4f, 0.35f);
  float correctLetterSize = 120;
  float revealCountInset = 4, revealCountMin = 20;
  float usedKeyText = 0.25f;  // the opacity of a placed key's letter
  Vec2 shadowGrow{14, 8};     // the card's far shadow reaches this much past it
  struct Shake {
    float at, offset;
  } shake[4] = {{0.12f, 16}, {0.3f, -13}, {0.5f, 9}, {0.7f, -5}};  // a wrong word's letters, side to side
};
constexpr QuizLooks kL{};

// The "!" badge on the menu's quiz button, breathing while the day's quiz waits.
// The letter rows lay their tiles out across the canvas less their padding: that is the width of
// the quiz's row and keyboard in either shape, whatever the screen's width.
class QuizRowWidth : public Component {
 public:
  LetterLayoutGroup* word = nullptr;
  LetterLayoutGroup* keys = nullptr;
  // Worked out anew each frame, so a turned or resized canvas needs no signal of its own.
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!e) return;
    const QuizMetrics& m = e->portrait() ? kPortrait : kLandscape;
    const float canvas = e->canvasSize().x;
    // Canvas less twice the padding gives the row's width back. On a canvas 1080 wide in portrait
    // the word gets (1080 - 984) / 2 = 48 and the keys (1080 - 968) / 2 = 56. A canvas narrower
    // than the row gives a negative padding, which keeps the row at its full width.
    if (word) word->padding = (canvas - m.rowWidth) / 2;
    if (keys) keys->padding = (canvas - (m.rowWidth - 2 * kL.keysInset)) / 2;
  }
};

struct BadgeMetrics {
  // The centre is 16 left of and 12 below the button's top right corner, so with a half size of 32
  // the badge hangs 16 past the right edge and 20 past the top.
  kit::Box box = kit::At({1, 1}, {-16, -12}, {64, 64});
  Color color = Color::RGB(0xF0, 0x3E, 0x5A);
  float inset = 4, text = kit::kTheme.type.button, swell = 1.12f;
};
constexpr BadgeMetrics kBadge{};

constexpr Color kChip = Color::RGB(0xF1, 0xEE, 0xFF);
constexpr Color kTickEmpty = colors::kTickEmpty;

// For a part with a single shown state, whatever the shape.
UAnimObject* Simple(Node* n) { return kit::HiddenPart(n, {kit::PopShown("enabled"), kit::PopHidden()}); }
// The two shown states differ only in name, because arrange sets the place. Both names are still
// needed, so that a part can be asked for by the shape it is shown in.
UAnimObject* Oriented(Node* n) {
  return kit::HiddenPart(n, {kit::PopShown("enabled_port"), kit::PopShown("enabled_hort"), kit::PopHidden()});
}

void Move(Node* n, Vec2 p) { n->anchoredPosition = p; }

// The node fills its parent, but the tiles' width follows from the padding that QuizRowWidth sets.
// The gap between tiles in a row, spacing, is left for the caller; lineSpacing is the gap between
// rows.
LetterLayoutGroup* Row(Node* parent, const std::string& name, LetterLayoutAlingn align, float maxChild) {
  Node* n = kit::Fill(parent, name);
  auto* g = n->AddComponent<LetterLayoutGroup>();
  g->alingn = align;
  g->childHeight = kL.letterHeight;
  g->lineSpacing = kL.letterGap;
  g->maxChildWidth = maxChild;
  return g;
}

// A corner radius of half the size makes the square a disc.
Image* Tick(Node* parent, const std::string& name, Vec2 at, float size) {
  Node* t = kit::Place(parent, name, {0.5f, 0.5f}, at, {size, size});
  return kit::AddImage(t, kTickEmpty, size / 2);
}

}  // namespace

// --- the quiz panel

QuizManager* BuildQuizPanel(Node& root) {
  // The manager and the keyboard's logic live beside the panel, not inside it, so hiding or
  // scaling the panel does not touch the nodes they run on.
  Node* controllers = root.CreateChild("QuizControllers");
  Node* panel = kit::Fill(&root, quiz::kPanel);
  auto* panelControl =
      kit::HiddenPart(panel, {kit::PopShown("enabled_port"), kit::PopShown("enabled_hort"), kit::PopHidden()});
  // Scale 0 keeps the panel from being seen before one of its enabled states is played.
  panelControl->node()->scale = 0;

  Node* around = kit::Fill(panel, "QuizAround");
  around->AddComponent<CachedLayer>();  // what the quiz covers stands still under it
  Image* shade = kit::AddImage(around, colors::kShadeDeep);
  // The shade is the panel's first child, so it lies behind the card and takes the taps that land
  // beside it.
  shade->raycastTarget = true;
  Button* exit2 = around->AddComponent<Button>();
  // A press scale of 1 keeps the whole shade from shrinking under the finger and baring the scene
  // at its edges.
  exit2->pressScale = 1;

  // The card with its shadows in a holder that shrinks them together on a small screen.
  Node* fitHolder = kit::Place(panel, "QuizFit", {0.5f, 0.5f}, {0, 0}, kPortrait.card);
  auto* fit = panel->AddComponent<kit::FitSafeArea>();
  fit->target = fitHolder;
  fit->margin = kL.fitMargin;
  Node* card = kit::Card(fitHolder, "QuizCard", {0.5f, 0.5f}, {0, 0}, kPortrait.card, colors::kCard, kL.radius);
  kit::AddImage(card, Color(0, 0, 0, 0))->raycastTarget = true;  // taps on the card stay on it
  Node* ribbon = kit::Place(card, "Header", {{0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -kL.headerHeight / 2}, {0, kL.headerHeight}});
  kit::AddImage(ribbon, Color::Lerp(colors::kViolet, colors::kSkyTop, kL.headerShade), kL.radius);

  auto* qm = controllers->AddComponent<QuizManager>();
  qm->panelControl = panelControl;
  qm->emptyColor = kTickEmpty;
  qm->filledColor = colors::kGold;
  qm->emptyBGColor = colors::kTickWell;
  qm->filledBGColor = Color(1, 1, 1, 1);
  Label* title = kit::FittedText(card, "QuizTitle", kPortrait.title, kL.titleBox, "<material=\"CC H3\">Daily Quiz</material>",
                      kL.titleSize, Color(1, 1, 1), kit::kDisplayFont);
  Node* timerRow = kit::Place(card, "QuizTimerRow", {0.5f, 0.5f}, kPortrait.timer, kL.timerRow);
  kit::AddLabel(kit::Place(timerRow, "Caption", kL.timerCaption), "New quiz in", kL.timerCaptionSize, colors::kMuted);
  qm->timer = kit::AddLabel(kit::Place(timerRow, quiz::kTimer, kL.timerValue), "", kL.timerSize, colors::kAccentDeep,
                            kit::kDisplayFont);
  Button* exit1 =
      MakeIconButton(card, quiz::kExit, {0.5f, 0.5f}, kPortrait.exit, kL.exitSize, kL.exitFace, "close");

  // Counters of the panel: gems and keys, where the wheel's bursts land.
  Node* gemChip = nullptr;
  Node* keyChip = nullptr;
  Label* gems = MakeCounterChip(card, "QuizGems", {0.5f, 0.5f}, kPortrait.gems, "gems", &gemChip);
  Label* keys = MakeCounterChip(card, "QuizKeys", {0.5f, 0.5f}, kPortrait.keys, "keys1", &keyChip);
  // The Image is used without a check, so MakeCounterChip has to put one on the chip's own node
  // and fill in both node pointers.
  for (Node* chip : {gemChip, keyChip}) chip->GetComponent<Image>()->color = colors::kChipOnWhite;
  gems->color = keys->color = colors::kInk;
  qm->gemsCount = gems;
  qm->keyCount = keys;
  qm->gemsTR = gemChip;
  qm->keysTR = keyChip;

  // Five ticks, one per puzzle of the day.
  Node* ticks = kit::Place(card, "QuizTicks", {0.5f, 0.5f}, kPortrait.ticks, kL.ticks);
  // Centres run from -200 to 200 in steps of 100. The start is fixed at two steps left of the
  // middle, so the row is centred only with five ticks.
  for (int i = 0; i < QuizManager::ticksInQuiz; ++i)
    qm->progressTics.push_back(
        Tick(ticks, "QuizTick: " + std::to_string(i), {-2 * kL.tickStep + kL.tickStep * i, 0}, kL.tickSize));
  // These states too are alike but for their names; it is arrange that moves the ticks.
  qm->prog = ticks->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("down_port").Enabled(true).Scale(1), UAnimState::Make("down_hort").Enabled(true).Scale(1),
      UAnimState::Make("up").Enabled(true).Scale(1)});

  // The puzzle: association chips, word row, keyboard, reveal and continue.
  Node* quizPart = kit::Fill(card, "QuizBody");
  // This one object shows or hides the whole puzzle. The wheel and the reward view hang from the
  // card instead, so they can show while the puzzle is hidden.
  qm->quiz = quizPart->AddComponent<UAnimObject>(std::vector<UAnimState>{kit::PopShown("enabled"), kit::PopHidden()});

  Node* assoc = kit::Place(quizPart, "QuizAssociations", {0.5f, 0.5f}, kPortrait.assoc, kL.assoc);
  qm->associ = Simple(assoc);
  for (int i = 0; i < 4; ++i) {
    // Odd numbers go right and the first two on top: chip 0 is at (-232, 70) and chip 3 at (232,
    // -70). With chips of 440 by 124 that leaves 24 between the columns and 16 between the rows.
    const Vec2 at{(i % 2 ? 1.f : -1.f) * (kPortrait.assocChip.x / 2 + kL.assocGap), i < 2 ? kL.assocRowY : -kL.assocRowY};
    Node* chip = kit::Place(assoc, quiz::kAssociation + std::to_string(i), {0.5f, 0.5f}, at, kPortrait.assocChip);
    kit::DropShadow(chip, kL.assocDrop, colors::kChipShadow, kL.assocRadius);
    kit::AddImage(kit::Fill(chip, "Face"), kChip, kL.assocRadius);
    Label* l = kit::AddLabel(kit::Fill(chip, "Text", kL.assocInset), "", kL.assocText, colors::kInk, kit::kDisplayFont);
    kit::ShrinkToFit(l, kL.assocTextMin, true);
    // Pushed in the order of the chips' numbers, so associations[i] is the text on chip i.
    qm->associations.push_back(l);
  }

  Node* word = kit::Place(quizPart, "QuizWord", {0.5f, 0.5f}, kPortrait.wordDown, {kPortrait.rowWidth, kL.wordRowHeight});
  // The word has two places in each shape, down and up, so its states carry the position as well
  // as the scale. That is why arrange leaves this node alone: a position set there would be at
  // odds with the state being played.
  qm->word = kit::HiddenPart(word, {UAnimState::Make("down_port").Enabled(true).Scale(1).Pos(kPortrait.wordDown),
                         UAnimState::Make("down_hort").Enabled(true).Scale(1).Pos(kLandscape.wordDown),
                         UAnimState::Make("up_port").Enabled(true).Scale(kL.wordUpScale).Pos(kPortrait.wordUp),
                         UAnimState::Make("up_hort").Enabled(true).Scale(kL.wordUpScale).Pos(kLandscape.wordUp),
                         kit::PopHidden()});
  Node* keysNode =
      kit::Place(quizPart, "QuizKeyboard", {0.5f, 0.5f}, kPortrait.keys2, {kPortrait.rowWidth, kL.keyboardHeight});
  kit::AddImage(keysNode, colors::kKeyboardWell, kL.keyboardRadius);
  qm->keyboard = Oriented(keysNode);

  auto* kb = controllers->CreateChild("QuizLetters")->AddComponent<WordKeyboard>();
  kb->wordGroup = Row(word, "WordGroup", LetterLayoutAlingn::Top, kL.wordMaxLetter);
  kb->keyboardGroup =
      Row(kit::Fill(keysNode, "Keys", kL.keysInset), "KeyboardGroup", LetterLayoutAlingn::Top, kL.keyMaxLetter);
  // Set after Row, which leaves the gap between tiles alone. The key widths reckoned in the
  // metrics count on this value.
  kb->keyboardGroup->spacing = kL.keyGap;
  auto* rowWidth = kb->node()->AddComponent<QuizRowWidth>();
  rowWidth->word = kb->wordGroup;
  rowWidth->keys = kb->keyboardGroup;
  kb->keyboardGroup->forceSplit = true;
  // The curve starts and ends at 0, so the letters come back to their own places after swinging
  // 16, -13, 9 and -5.
  std::vector<Keyframe> shake{{0, 0, 0, 0}};
  for (const auto& k : kL.shake) shake.push_back({k.at, k.offset, 0, 0});
  shake.push_back({1, 0, 0, 0});
  kb->wrongLetters = AnimationCurve(shake);
  kit::StyleTiles(*kb, kL.usedKeyText);
  qm->wordKeyboard = kb;

  Label* revealCaption = nullptr;
  Button* reveal = MakeTextButton(quizPart, quiz::kReveal, {0.5f, 0.5f}, kPortrait.reveal, kL.reveal,
                                  kL.revealFace, "Reveal a letter", kL.revealText, &revealCaption);
  // The caption moves right and gives up width to make room for the icon at the button's left end.
  revealCaption->node()->anchoredPosition = kL.revealCaptionShift;
  revealCaption->node()->sizeDelta = kL.revealCaptionShrink;
  kit::AddSprite(kit::Place(reveal->node(), "Icon", kL.revealIcon), "r1");
  Node* pill = kit::Place(reveal->node(), "Count", kL.revealCount);
  kit::AddImage(pill, colors::kAccentDeep, kL.revealCount.size.y / 2);
  Label* revealCount =
      kit::AddLabel(kit::Fill(pill, "Value", kL.revealCountInset), "0", kL.revealCountText, Color(1, 1, 1),
                    kit::kDisplayFont);
  kit::ShrinkToFit(revealCount, kL.revealCountMin, true);
  qm->solveOne = Oriented(reveal->node());
  qm->revealBtn = reveal;
  qm->revealOneCount = revealCount;
  qm->revealOneTR = reveal->node();

  Label* contText = nullptr;
  Button* cont = MakeTextButton(quizPart, quiz::kContinue, {0.5f, 0.5f}, kPortrait.cont, kL.cont, colors::kAccent,
                                "Next Puzzle", kL.contText, &contText);
  qm->cont = Simple(cont->node());
  qm->continueBtn = cont;
  qm->continueTxt = contText;

  // The day's wheel and what it paid.
  Spinner* wheel = BuildWheel(card, quiz::kSpinner, true, kL.wheelRadius);
  wheel->gemsTR = gemChip;
  wheel->keys = keyChip;
  // The manager gets the wheel's own panel object, so both work on the same states.
  qm->spinner = wheel->panel;

  Node* reward = kit::Place(card, quiz::kReward, {0.5f, 0.5f}, kPortrait.reward, kL.reward);
  qm->reward = Simple(reward);
  kit::FittedText(reward, "Heading", kL.headingAt, kL.heading, "<material=\"CC H3\">Daily quiz complete!</material>",
       kL.headingSize, colors::kViolet, kit::kDisplayFont);
  kit::AddImage(kit::Place(reward, "Glow", kL.glow), kL.rewardGlow, kL.glow.size.x / 2);
  qm->rewardText = kit::AddLabel(kit::Place(reward, "RewardText", kL.rewardText), "", kL.rewardSize, colors::kInk,
                                 kit::kDisplayFont);
  kit::ShrinkToFit(qm->rewardText, kL.rewardMin);
  kit::FittedText(reward, "Note", kL.noteAt, kL.note, "Five new puzzles every day", kL.noteSize, colors::kMuted);
  // Has to follow the parts above, since it finds Heading, Glow, RewardText and Note by name and
  // would pass over one not yet made. It also grows the view from 800 to 820 high.
  DecorateQuizEnd(reward);

  qm->exitBtn1 = exit1;
  qm->exitBtn2 = exit2;
  exit1->onClick = [qm] { qm->ControlPanel(false); };
  // A tap beside the card counts only while the X can be pressed, so switching off exitBtn1 closes
  // both ways out.
  exit2->onClick = [qm] {
    if (qm->exitBtn1 && qm->exitBtn1->interactable) qm->ControlPanel(false);
  };
  reveal->onClick = [qm] { qm->RevealLetter(); };
  cont->onClick = [qm] { qm->Continue(); };
  // Each call makes a new node that belongs to the caller, who has to put it in the tree. Nothing
  // is captured, as the sizes and colours are constants.
  qm->correctLetterEffect = [] {
    auto fx = std::make_unique<Node>("CorrectLetter");
    fx->sizeDelta = {kL.correctLetterSize, kL.correctLetterSize};
    fx->AddComponent<Image>(kL.correctLetter, kL.correctLetterSize / 2);
    return fx;
  };

  // Portrait and landscape: the card's shape and where each part sits.
  qm->arrange = [card, title, timerRow, exit1, gemChip, keyChip, ticks, assoc, keysNode, reveal, cont,
                 reward](bool portrait) {
    // Nothing in BuildQuizPanel calls this, so the parts stand in their portrait places until
    // arrange first runs. A part added to the card needs a line here if its place differs between
    // the shapes.
    const QuizMetrics& m = portrait ? kPortrait : kLandscape;
    card->sizeDelta = m.card;
    if (Node* p = card->parent()) {
      // The holder is what FitSafeArea fits to the screen, so it has to take the card's new size,
      // or the scale would be reckoned from the old shape.
      p->sizeDelta = m.card;
      // The shadows are the card's siblings and do not follow its size. The far one is larger than
      // the card by shadowGrow, 1014 by 1668 in portrait; the near one matches it.
      for (const char* s : {"QuizCardShadow", "QuizCardShadowNear"})
        if (Node* sh = p->Find(s)) sh->sizeDelta = m.card + (std::string(s) == "QuizCardShadow" ? kL.shadowGrow : Vec2{0, 0});
    }
    Move(title->node(), m.title);
    Move(timerRow, m.timer);
    Move(exit1->node(), m.exit);
    Move(gemChip, m.gems);
    Move(keyChip, m.keys);
    Move(ticks, m.ticks);
    Move(assoc, m.assoc);
    Move(keysNode, m.keys2);
    keysNode->sizeDelta = {m.rowWidth, kL.keyboardHeight};
    Move(reveal->node(), m.reveal);
    Move(cont->node(), m.cont);
    Move(reward, m.reward);
    // Place and scale go to the body inside the spinner's node, not to that node itself. If either
    // is not found, the wheel stays as it was built.
    if (Node* w = card->Find(quiz::kSpinner))
      if (Node* body = w->Find("WheelBody")) {
        body->anchoredPosition = m.wheel;
        body->scale = m.wheelScale;
      }
  };
  return qm;
}

// --- the menu's quiz button

void DecorateQuizButton(Node* button, QuizManager* qm) {
  // Without a button there is nothing to dress. Without a manager the ticks are still drawn, but
  // they are entered in no list and keep the empty colour they start with.
  if (!button) return;
  const Vec2 size = button->size();
  Node* ticks = kit::Place(button, "QuizMenuTicks", kL.menuTicks);
  for (int i = 0; i < QuizManager::ticksInQuiz; ++i) {
    Image* t = Tick(ticks, "QuizMenuTick: " + std::to_string(i), {-2 * kL.menuTickStep + kL.menuTickStep * i, 0},
                    kL.menuTickSize);
    if (qm) qm->progressTics_menu.push_back(t);
  }
  Node* badge = kit::Place(button, quiz::kBadge, kBadge.box);
  kit::AddImage(badge, kBadge.color, kBadge.box.size.y / 2);
  kit::AddLabel(kit::Fill(badge, "Mark", kBadge.inset), "!", kBadge.text, Color(1, 1, 1), kit::kDisplayFont);
  auto* anim = badge->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("enabled").Enabled(true).Scale(1).IdleScale([] {
        // The scale goes from 1 to 1.12 at the half and back to 1. The first and last keys are
        // equal, so the loop runs on without a jump.
        AnimationCurve c({{0, 1, 0, 0}, {0.5f, kBadge.swell, 0, 0}, {1, 1, 0, 0}});
        c.postWrapMode = WrapMode::Loop;
        return c;
      }()),
      kit::PopHidden()});
  // ChallengeBadge works the badge through this object, whose two states show and hide it.
  badge->AddComponent<ChallengeBadge>()->obj = anim;
  (void)size;
}

}  // namespace mw
