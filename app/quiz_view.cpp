#include "app/quiz_view.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/menu_views.h"
#include "app/quiz_end_view.h"
#include "app/ui_kit.h"
#include "core/booster_panel.h"
#include "core/word_keyboard.h"
#include "economy/store.h"
#include "economy/item_manager.h"
#include "framework/letter_layout.h"
#include "framework/uanim_object.h"
#include "meta/challenge_badge.h"
#include "meta/gift_box.h"
#include "meta/level_summary.h"
#include "meta/quiz_content.h"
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
  Vec2 title, timer, exit, gems, keys;
  Vec2 ticks;
  Vec2 assoc;        // centre of the 2 x 2 grid of association chips
  Vec2 assocChip;    // one chip
  Vec2 wordDown, wordUp;
  Vec2 keys2;        // centre of the keyboard
  float rowWidth;    // width of the word row and the keyboard
  Vec2 reveal, cont;
  Vec2 wheel;        // centre of the quiz wheel panel
  Vec2 reward;
  float wheelScale;
};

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
                                .rowWidth = 960,
                                .reveal = {0, -690},
                                .cont = {0, -380},
                                .wheel = {0, -120},
                                .reward = {0, -60},
                                .wheelScale = 1};
constexpr QuizMetrics kLandscape{.card = {1820, 1000},
                                 .title = {-470, 420},
                                 .timer = {-470, 325},
                                 .exit = {840, 425},
                                 .gems = {280, 420},
                                 .keys = {580, 420},
                                 .ticks = {-470, 220},
                                 .assoc = {-470, -20},
                                 .assocChip = {400, 124},
                                 .wordDown = {440, 200},
                                 .wordUp = {-470, 0},
                                 .keys2 = {440, -130},
                                 .rowWidth = 880,
                                 .reveal = {440, -400},
                                 .cont = {440, -110},
                                 .wheel = {150, -5},
                                 .reward = {240, -40},
                                 .wheelScale = 0.68f};

// The numbers that stay the same in both shapes.
struct QuizLooks {
  float radius = kit::kTheme.radius.card;
  float headerHeight = 140;
  float headerShade = 0.3f;  // the header (the quiz's and the free spin's): violet this far towards the sky's top
  Vec2 titleBox{700, 110};
  float titleSize = 76;
  Vec2 timerRow{560, 60};
  kit::Box timerCaption = kit::At({0.5f, 0.5f}, {-90, 0}, {340, 60});
  kit::Box timerValue = kit::At({0.5f, 0.5f}, {150, 0}, {200, 60});
  float timerCaptionSize = 36, timerSize = kit::kTheme.type.label;
  float exitSize = 100;
  // Ticks: five in a row, and their smaller copy on the menu's quiz button.
  Vec2 ticks{480, 90};
  float tickSize = 62, tickStep = 100;
  kit::Box menuTicks = kit::At({0.5f, 0}, {0, 26}, {260, 30});
  float menuTickSize = 26, menuTickStep = 50;
  Vec2 assoc{920, 280};
  float assocGap = 12, assocRowY = 70, assocDrop = kit::kTheme.shadow.chipDrop, assocRadius = kit::kTheme.radius.chip;
  float assocInset = 14, assocText = 54, assocTextMin = 26;
  // The word row and the keyboard (always 16 keys: two rows of eight).
  float letterHeight = 75, letterGap = 10, wordRowHeight = 90, wordUpScale = 1.15f;
  float wordMaxLetter = 100, keyMaxLetter = 96, keysInset = 12, keyboardRadius = 36;
  float keyboardHeight = 2 * 75 + 10 + 36;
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
  Vec2 headingAt{0, 290}, heading{860, 110};
  float headingSize = 68;
  kit::Box glow = kit::At({0.5f, 0.5f}, {0, -20}, {480, 480});
  kit::Box rewardText = kit::At({0.5f, 0.5f}, {0, -20}, {800, 380});
  float rewardSize = 92, rewardMin = 40;
  Vec2 noteAt{0, -330}, note{820, 80};
  float noteSize = kit::kTheme.type.label;
  float wheelRadius = 400;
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
  float popRise = 2.4f, popPeakAt = 0.55f, popOver = 1.07f, popSettleAt = 0.85f, popUnder = 0.98f;
};
constexpr QuizLooks kL{};

// The gift box and its free spin.
struct GiftMetrics {
  kit::Box portrait = kit::At({1, 0.5f}, {-150, 320}, {210, 250});    // beside the mascot
  kit::Box landscape = kit::At({0.5f, 0.5f}, {-120, -130}, {210, 250});  // between the mascot and the buttons
  Vec2 card{1000, 1700};
  kit::Box header = kit::At({0.5f, 1}, {0, -70}, {1000, 140});
  kit::Box title = kit::At({0.5f, 0.5f}, {0, 780}, {900, 120});
  float titleSize = kit::kTheme.type.title;
  Vec2 gems{0, 630};
  float landscapeScale = 0.58f;
  // The box itself, drawn in rounded blocks: a glow, the box and its lid, the ribbon and bow,
  // and the count-down bar under it; it swells gently while it waits.
  kit::Box glow = kit::At({0.5f, 0.5f}, {0, 30}, {230, 230});
  Color glowColor = Color(1, 0.85f, 0.4f, 0.3f);
  kit::Box box = kit::At({0.5f, 0.5f}, {0, 10}, {150, 120}), lid = kit::At({0.5f, 0.5f}, {0, 80}, {176, 46});
  float boxRadius = 18, lidRadius = 14;
  kit::Box ribbon = kit::At({0.5f, 0.5f}, {0, 30}, {34, 166});
  float ribbonRadius = 6;
  kit::Box bowLeft = kit::At({0.5f, 0.5f}, {-30, 116}, {56, 40}), bowRight = kit::At({0.5f, 0.5f}, {30, 116}, {56, 40});
  float bowRadius = 20;
  kit::Box bar = kit::At({0.5f, 0.5f}, {0, -88}, {170, 26});
  float barInset = 4;
  float swell = 1.06f;
};
constexpr GiftMetrics kG{};

// The prize wheel: the wheel above the body's middle by a part of its radius, its shadow, rim,
// pegs, slots and hub, the pointer over its top, the two spin buttons and the booster counts.
struct WheelMetrics {
  float lift = 0.18f;
  float shadowDrop = 16, shadowOut = 20, rimOut = 22;  // beyond the wheel's radius
  float pegIn = 14, peg = 9;                         // from the rim, radius
  int pegSegments = 16;
  Color pegColor = Color(1, 1, 1, 0.95f);
  float slotAt = 0.6f, slotWidth = 0.5f;  // of the radius out from the hub, and wide
  float slotHeight = 120, slotText = kit::kTheme.type.button, slotTextMin = 24;
  float hub = 140, hubDot = 96;
  float pointerAbove = 34;
  Vec2 pointer{76, 110};
  Vec2 pointerShine{26, 8};  // the inner triangle's half width and its drop from the pointer's top
  float pointerShineTip = 92;
  Color pointerShineColor = Color(1, 1, 1, 0.9f);
  Vec2 knobAt{0, -4};
  float knob = 20;
  int knobSegments = 20;
  float buttonsBelow = 130, buttonX = 215;
  Vec2 button{390, 140};
  float spinText = 62, spin2xText = 56;
  Color notAvailable = Color(0.55f, 0.55f, 0.62f, 0.55f);
  float boostersBelow = 175;
  Vec2 boosters{640, 120};
  float boosterFrom = -240, boosterStep = 160;
  Vec2 booster{140, 110};
  float boosterRadius = 30;
  kit::Box boosterIcon = kit::At({0.5f, 0.5f}, {-22, 4}, {80, 80});
  kit::Box boosterCount = kit::At({0.5f, 0.5f}, {38, -24}, {70, 50});
  float boosterText = kit::kTheme.type.small, boosterTextMin = 20;
};
constexpr WheelMetrics kW{};

// The "!" badge on the menu's quiz button, breathing while the day's quiz waits.
struct BadgeMetrics {
  kit::Box box = kit::At({1, 1}, {-16, -12}, {64, 64});
  Color color = Color::RGB(0xF0, 0x3E, 0x5A);
  float inset = 4, text = kit::kTheme.type.button, swell = 1.12f;
};
constexpr BadgeMetrics kBadge{};

constexpr Color kChip = Color::RGB(0xF1, 0xEE, 0xFF);
constexpr Color kTickEmpty = colors::kTickEmpty;
// The wheel's sectors, around the turn.
constexpr Color kSectors[] = {Color::RGB(0xFF, 0x9F, 0x43), Color::RGB(0x6C, 0x4C, 0xF0), Color::RGB(0x2F, 0xB3, 0x6A),
                              Color::RGB(0xF0, 0x5A, 0x7E), Color::RGB(0xFF, 0xC9, 0x3C), Color::RGB(0x3D, 0x9B, 0xF5),
                              Color::RGB(0xE0, 0x6A, 0x2E), Color::RGB(0x8E, 0x5C, 0xD9)};

AnimationCurve Pop() {
  return AnimationCurve(
      {{0, 0, 0, kL.popRise}, {kL.popPeakAt, kL.popOver, 0, 0}, {kL.popSettleAt, kL.popUnder, 0, 0}, {1, 1, 0, 0}});
}

UAnimState Shown(const std::string& name) { return UAnimState::Make(name).Enabled(true).Scale(1).Curve(Pop()); }
UAnimState Hidden(const std::string& name = "disabled") { return UAnimState::Make(name).Enabled(false).Scale(0); }

// An animated part that starts hidden.
UAnimObject* Part(Node* n, std::vector<UAnimState> states) {
  n->scale = 0;
  n->SetActive(false);
  return n->AddComponent<UAnimObject>(std::move(states));
}

UAnimObject* Simple(Node* n) { return Part(n, {Shown("enabled"), Hidden()}); }
UAnimObject* Oriented(Node* n) { return Part(n, {Shown("enabled_port"), Shown("enabled_hort"), Hidden()}); }

void Move(Node* n, Vec2 p) { n->anchoredPosition = p; }


LetterLayoutGroup* Row(Node* parent, const std::string& name, LetterLayoutAlingn align, float maxChild) {
  Node* n = kit::Fill(parent, name);
  auto* g = n->AddComponent<LetterLayoutGroup>();
  g->alingn = align;
  g->childHeight = kL.letterHeight;
  g->lineSpacing = kL.letterGap;
  g->maxChildWidth = maxChild;
  return g;
}

// A filled disc of radius r as a fan, into the mesh.
void Disc(MeshView* mesh, Vec2 c, float r, Color col, int segments = 48) {
  const int base = static_cast<int>(mesh->vertices.size());
  mesh->vertices.push_back(c);
  mesh->colors.push_back(col);
  for (int i = 0; i <= segments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    mesh->vertices.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    mesh->colors.push_back(col);
  }
  for (int i = 0; i < segments; ++i) {
    mesh->indices.push_back(base);
    mesh->indices.push_back(base + 1 + i);
    mesh->indices.push_back(base + 2 + i);
  }
}

// The sector of slot i: centred on 90 - i * 45 degrees, so slot 0 starts under the pointer.
void Sector(MeshView* mesh, int i, int slots, float r, Color col) {
  const float step = 360.f / static_cast<float>(slots);
  const float mid = 90.f - step * static_cast<float>(i);
  const int segs = 10;
  const int base = static_cast<int>(mesh->vertices.size());
  mesh->vertices.push_back({0, 0});
  mesh->colors.push_back(col);
  for (int k = 0; k <= segs; ++k) {
    const float a = (mid - step / 2 + step * static_cast<float>(k) / segs) * 3.14159265f / 180.f;
    mesh->vertices.push_back({r * std::cos(a), r * std::sin(a)});
    mesh->colors.push_back(col);
  }
  for (int k = 0; k < segs; ++k) {
    mesh->indices.push_back(base);
    mesh->indices.push_back(base + 1 + k);
    mesh->indices.push_back(base + 2 + k);
  }
}

Label* Text(Node* parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text, float fontSize,
            Color color, const std::string& font = kit::kBodyFont) {
  Label* l = kit::AddLabel(kit::Place(parent, name, {0.5f, 0.5f}, at, size), text, fontSize, color, font);
  kit::ShrinkToFit(l, fontSize * 0.5f);
  return l;
}

Image* Tick(Node* parent, const std::string& name, Vec2 at, float size) {
  Node* t = kit::Place(parent, name, {0.5f, 0.5f}, at, {size, size});
  return kit::AddImage(t, kTickEmpty, size / 2);
}

// Shrinks a full-screen wheel's body to fit a landscape screen.
class FitBody : public Component {
 public:
  Node* body = nullptr;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!body || !e) return;
    body->scale = e->portrait() ? 1.f : kG.landscapeScale;
  }
};

// Where the gift waits: beside the mascot in portrait, between the mascot and the menu
// buttons in landscape (clear of the top bar and the buttons in both).
class GiftPlace : public Component {
 public:
  Node* gift = nullptr;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!gift || !e) return;
    kit::Apply(gift, e->portrait() ? kG.portrait : kG.landscape);
  }
};

}  // namespace

// --- the wheel

Spinner* BuildWheel(Node* parent, const std::string& name, bool isQuiz, float radius) {
  Node* panel = kit::Fill(parent, name);
  auto* anim = Part(panel, {Shown("enabled"), Hidden()});
  auto* sp = panel->AddComponent<Spinner>();
  sp->panel = anim;
  sp->isQuiz = isQuiz;
  sp->animData = QuizContent::Defaults().spinAnim;
  const float wheelY = radius * kW.lift;
  // Everything but the panel itself sits in one body, scaled to fit the screen's shape.
  Node* body = kit::Fill(panel, "WheelBody");

  // Rim, shadow and the turning face.
  const float shadowSide = 2 * radius + 2 * kW.shadowOut, rimSide = 2 * radius + 2 * kW.rimOut;
  Node* shadow =
      kit::Place(body, "WheelShadow", {0.5f, 0.5f}, {0, wheelY - kW.shadowDrop}, {shadowSide, shadowSide});
  kit::AddImage(shadow, colors::kWheelShadow, radius + kW.shadowOut);
  Node* rim = kit::Place(body, "WheelRim", {0.5f, 0.5f}, {0, wheelY}, {rimSide, rimSide});
  kit::AddImage(rim, colors::kGold, radius + kW.rimOut);
  rim->AddComponent<CachedLayer>();  // all up to the turning face is copied while it spins
  Node* wheel = kit::Place(body, "Wheel", {0.5f, 0.5f}, {0, wheelY}, {2 * radius, 2 * radius});
  auto* mesh = wheel->AddComponent<MeshView>();
  const int slots = quiz::kWheelSlots;
  for (int i = 0; i < slots; ++i) Sector(mesh, i, slots, radius, kSectors[i % std::size(kSectors)]);
  // Pegs on the rim between the slots: what the pointer knocks against.
  for (int i = 0; i < slots; ++i) {
    const float a = (90.f - 360.f / slots * (static_cast<float>(i) + 0.5f)) * 3.14159265f / 180.f;
    Disc(mesh, {(radius - kW.pegIn) * std::cos(a), (radius - kW.pegIn) * std::sin(a)}, kW.peg, kW.pegColor,
         kW.pegSegments);
  }
  for (int i = 0; i < slots; ++i) {
    const float deg = 90.f - 360.f / slots * static_cast<float>(i);
    const float a = deg * 3.14159265f / 180.f;
    Node* slot = kit::Place(wheel, quiz::kWheelSlot + std::to_string(i), {0.5f, 0.5f},
                            {radius * kW.slotAt * std::cos(a), radius * kW.slotAt * std::sin(a)},
                            {radius * kW.slotWidth, kW.slotHeight});
    slot->rotation = deg - 90.f;
    Label* l = kit::AddLabel(slot, "", kW.slotText, Color(1, 1, 1), kit::kDisplayFont);
    kit::ShrinkToFit(l, kW.slotTextMin);
    sp->reward_texts.push_back(l);
  }
  Node* hub = kit::Place(wheel, "Hub", {0.5f, 0.5f}, {0, 0}, {kW.hub, kW.hub});
  kit::AddImage(hub, Color(1, 1, 1), kW.hub / 2);
  kit::AddImage(kit::Place(hub, "Dot", {0.5f, 0.5f}, {0, 0}, {kW.hubDot, kW.hubDot}), colors::kGold, kW.hubDot / 2);
  sp->spinner = wheel;
  wheel->AddComponent<CachedLayer>();  // a wheel at rest is copied, not drawn again

  // The pointer hangs over the top of the wheel and swings about its top.
  Node* pointer = kit::Place(
      body, "Pointer", kit::AtPivot({0.5f, 0.5f}, {0.5f, 1}, {0, wheelY + radius + kW.pointerAbove}, kW.pointer));
  auto* tri = pointer->AddComponent<MeshView>();
  const Vec2 half{kW.pointer.x / 2, kW.pointer.y}, shine = kW.pointerShine;
  tri->vertices = {{-half.x, 0}, {half.x, 0}, {0, -half.y}, {-shine.x, -shine.y}, {shine.x, -shine.y},
                   {0, -kW.pointerShineTip}};
  tri->colors = {colors::kAccentDeep,  colors::kAccentDeep,  colors::kAccentDeep,
                 kW.pointerShineColor, kW.pointerShineColor, kW.pointerShineColor};
  tri->indices = {0, 1, 2, 3, 4, 5};
  Disc(tri, kW.knobAt, kW.knob, colors::kAccentDeep, kW.knobSegments);
  sp->pointer = pointer;
  sp->tipLength = kW.pointer.y;

  // The two ways to spin.
  const float buttonsY = wheelY - radius - kW.buttonsBelow;
  sp->spin = MakeTextButton(body, quiz::kSpinButton, {0.5f, 0.5f}, {-kW.buttonX, buttonsY}, kW.button, colors::kAccent,
                            "<material=\"CC H3\">SPIN</material>", kW.spinText);
  sp->spin2x = MakeTextButton(body, quiz::kSpin2xButton, {0.5f, 0.5f}, {kW.buttonX, buttonsY}, kW.button,
                              colors::kViolet, "2x <sprite name=filmroll>", kW.spin2xText);
  Node* na = kit::Fill(sp->spin2x->node(), "NotAvailable");
  sp->notAvailable = kit::AddImage(na, kW.notAvailable, kW.button.y / 2);
  // The boosters the wheel can pay, each with its count: where their bursts land.
  Node* row = kit::Place(body, "WheelBoosters", {0.5f, 0.5f}, {0, buttonsY - kW.boostersBelow}, kW.boosters);
  const std::pair<const char*, ItemType> kinds[] = {{"r1", ItemType::RevealOne},
                                                    {"r1kw", ItemType::RevealOneKW},
                                                    {"r50", ItemType::Reveal50},
                                                    {"re", ItemType::RemoveExtra}};
  for (int i = 0; i < 4; ++i) {
    Node* chip = kit::Place(row, std::string("WheelBooster: ") + kinds[i].first, {0.5f, 0.5f},
                            {kW.boosterFrom + kW.boosterStep * i, 0}, kW.booster);
    kit::AddImage(chip, colors::kBoosterWell, kW.boosterRadius);
    kit::AddSprite(kit::Place(chip, "Icon", kW.boosterIcon), kinds[i].first);
    Label* count = kit::AddLabel(kit::Place(chip, "Value", kW.boosterCount), "0", kW.boosterText, colors::kInk,
                                 kit::kDisplayFont);
    kit::ShrinkToFit(count, kW.boosterTextMin, true);
    sp->counters.emplace_back(count, kinds[i].second);
    sp->targets[kinds[i].second] = chip;
  }
  sp->spin->onClick = [sp] { sp->Spin(); };
  sp->spin2x->onClick = [sp] { sp->Spin2X(); };
  return sp;
}

// --- the quiz panel

QuizManager* BuildQuizPanel(Node& root) {
  Node* controllers = root.CreateChild("QuizControllers");
  Node* panel = kit::Fill(&root, quiz::kPanel);
  auto* panelControl = Part(panel, {Shown("enabled_port"), Shown("enabled_hort"), Hidden()});
  panelControl->node()->scale = 0;

  Node* around = kit::Fill(panel, "QuizAround");
  around->AddComponent<CachedLayer>();  // what the quiz covers stands still under it
  Image* shade = kit::AddImage(around, colors::kShadeDeep);
  shade->raycastTarget = true;
  Button* exit2 = around->AddComponent<Button>();
  exit2->pressScale = 1;

  Node* card = kit::Card(panel, "QuizCard", {0.5f, 0.5f}, {0, 0}, kPortrait.card, colors::kCard, kL.radius);
  kit::AddImage(card, Color(0, 0, 0, 0))->raycastTarget = true;  // taps on the card stay on it
  Node* ribbon = kit::Place(card, "Header", {{0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -kL.headerHeight / 2}, {0, kL.headerHeight}});
  kit::AddImage(ribbon, Color::Lerp(colors::kViolet, colors::kSkyTop, kL.headerShade), kL.radius);

  auto* qm = controllers->AddComponent<QuizManager>();
  qm->panelControl = panelControl;
  qm->emptyColor = kTickEmpty;
  qm->filledColor = colors::kGold;
  qm->emptyBGColor = colors::kTickWell;
  qm->filledBGColor = Color(1, 1, 1, 1);
  Label* title = Text(card, "QuizTitle", kPortrait.title, kL.titleBox, "<material=\"CC H3\">Daily Quiz</material>",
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
  for (Node* chip : {gemChip, keyChip}) chip->GetComponent<Image>()->color = colors::kChipOnWhite;
  gems->color = keys->color = colors::kInk;
  qm->gemsCount = gems;
  qm->keyCount = keys;
  qm->gemsTR = gemChip;
  qm->keysTR = keyChip;

  // Five ticks, one per puzzle of the day.
  Node* ticks = kit::Place(card, "QuizTicks", {0.5f, 0.5f}, kPortrait.ticks, kL.ticks);
  for (int i = 0; i < QuizManager::ticksInQuiz; ++i)
    qm->progressTics.push_back(
        Tick(ticks, "QuizTick: " + std::to_string(i), {-2 * kL.tickStep + kL.tickStep * i, 0}, kL.tickSize));
  qm->prog = ticks->AddComponent<UAnimObject>(std::vector<UAnimState>{
      UAnimState::Make("down_port").Enabled(true).Scale(1), UAnimState::Make("down_hort").Enabled(true).Scale(1),
      UAnimState::Make("up").Enabled(true).Scale(1)});

  // The puzzle: association chips, word row, keyboard, reveal and continue.
  Node* quizPart = kit::Fill(card, "QuizBody");
  qm->quiz = quizPart->AddComponent<UAnimObject>(std::vector<UAnimState>{Shown("enabled"), Hidden()});

  Node* assoc = kit::Place(quizPart, "QuizAssociations", {0.5f, 0.5f}, kPortrait.assoc, kL.assoc);
  qm->associ = Simple(assoc);
  for (int i = 0; i < 4; ++i) {
    const Vec2 at{(i % 2 ? 1.f : -1.f) * (kPortrait.assocChip.x / 2 + kL.assocGap), i < 2 ? kL.assocRowY : -kL.assocRowY};
    Node* chip = kit::Place(assoc, quiz::kAssociation + std::to_string(i), {0.5f, 0.5f}, at, kPortrait.assocChip);
    kit::DropShadow(chip, kL.assocDrop, colors::kChipShadow, kL.assocRadius);
    kit::AddImage(kit::Fill(chip, "Face"), kChip, kL.assocRadius);
    Label* l = kit::AddLabel(kit::Fill(chip, "Text", kL.assocInset), "", kL.assocText, colors::kInk, kit::kDisplayFont);
    kit::ShrinkToFit(l, kL.assocTextMin, true);
    qm->associations.push_back(l);
  }

  Node* word = kit::Place(quizPart, "QuizWord", {0.5f, 0.5f}, kPortrait.wordDown, {kPortrait.rowWidth, kL.wordRowHeight});
  qm->word = Part(word, {UAnimState::Make("down_port").Enabled(true).Scale(1).Pos(kPortrait.wordDown),
                         UAnimState::Make("down_hort").Enabled(true).Scale(1).Pos(kLandscape.wordDown),
                         UAnimState::Make("up_port").Enabled(true).Scale(kL.wordUpScale).Pos(kPortrait.wordUp),
                         UAnimState::Make("up_hort").Enabled(true).Scale(kL.wordUpScale).Pos(kLandscape.wordUp),
                         Hidden()});
  Node* keysNode =
      kit::Place(quizPart, "QuizKeyboard", {0.5f, 0.5f}, kPortrait.keys2, {kPortrait.rowWidth, kL.keyboardHeight});
  kit::AddImage(keysNode, colors::kKeyboardWell, kL.keyboardRadius);
  qm->keyboard = Oriented(keysNode);

  auto* kb = controllers->CreateChild("QuizLetters")->AddComponent<WordKeyboard>();
  kb->wordGroup = Row(word, "WordGroup", LetterLayoutAlingn::Top, kL.wordMaxLetter);
  kb->keyboardGroup =
      Row(kit::Fill(keysNode, "Keys", kL.keysInset), "KeyboardGroup", LetterLayoutAlingn::Top, kL.keyMaxLetter);
  kb->keyboardGroup->forceSplit = true;
  std::vector<Keyframe> shake{{0, 0, 0, 0}};
  for (const auto& k : kL.shake) shake.push_back({k.at, k.offset, 0, 0});
  shake.push_back({1, 0, 0, 0});
  kb->wrongLetters = AnimationCurve(shake);
  kit::StyleTiles(*kb, kL.usedKeyText);
  qm->wordKeyboard = kb;

  Label* revealCaption = nullptr;
  Button* reveal = MakeTextButton(quizPart, quiz::kReveal, {0.5f, 0.5f}, kPortrait.reveal, kL.reveal,
                                  kL.revealFace, "Reveal a letter", kL.revealText, &revealCaption);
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
  qm->spinner = wheel->panel;

  Node* reward = kit::Place(card, quiz::kReward, {0.5f, 0.5f}, kPortrait.reward, kL.reward);
  qm->reward = Simple(reward);
  Text(reward, "Heading", kL.headingAt, kL.heading, "<material=\"CC H3\">Daily quiz complete!</material>",
       kL.headingSize, colors::kViolet, kit::kDisplayFont);
  kit::AddImage(kit::Place(reward, "Glow", kL.glow), kL.rewardGlow, kL.glow.size.x / 2);
  qm->rewardText = kit::AddLabel(kit::Place(reward, "RewardText", kL.rewardText), "", kL.rewardSize, colors::kInk,
                                 kit::kDisplayFont);
  kit::ShrinkToFit(qm->rewardText, kL.rewardMin);
  Text(reward, "Note", kL.noteAt, kL.note, "Five new puzzles every day", kL.noteSize, colors::kMuted);
  DecorateQuizEnd(reward);

  qm->exitBtn1 = exit1;
  qm->exitBtn2 = exit2;
  exit1->onClick = [qm] { qm->ControlPanel(false); };
  exit2->onClick = [qm] {
    if (qm->exitBtn1 && qm->exitBtn1->interactable) qm->ControlPanel(false);
  };
  reveal->onClick = [qm] { qm->RevealLetter(); };
  cont->onClick = [qm] { qm->Continue(); };
  qm->correctLetterEffect = [] {
    auto fx = std::make_unique<Node>("CorrectLetter");
    fx->sizeDelta = {kL.correctLetterSize, kL.correctLetterSize};
    fx->AddComponent<Image>(kL.correctLetter, kL.correctLetterSize / 2);
    return fx;
  };

  // Portrait and landscape: the card's shape and where each part sits.
  qm->arrange = [card, title, timerRow, exit1, gemChip, keyChip, ticks, assoc, keysNode, reveal, cont,
                 reward](bool portrait) {
    const QuizMetrics& m = portrait ? kPortrait : kLandscape;
    card->sizeDelta = m.card;
    if (Node* p = card->parent()) {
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
    if (Node* w = card->Find(quiz::kSpinner))
      if (Node* body = w->Find("WheelBody")) {
        body->anchoredPosition = m.wheel;
        body->scale = m.wheelScale;
      }
  };
  return qm;
}

// --- the gift and its free spin

GiftBox* BuildGiftBox(Node& root, Node* boxParent) {
  const DailyDefaults& d = QuizContent::Defaults();
  Node* controllers = root.CreateChild("GiftControllers");
  auto* gift = controllers->AddComponent<GiftBox>();
  gift->advertShowDelays = d.advertShowDelays;
  gift->delayOffsetRange = d.delayOffsetRange;

  Node* box = kit::Place(boxParent ? boxParent : &root, quiz::kGiftBox, kG.portrait);
  controllers->AddComponent<GiftPlace>()->gift = box;
  gift->giftBox = Part(box, {UAnimState::Make("enabled").Enabled(true).Scale(1).Curve(Pop()).IdleScale([] {
                                AnimationCurve c({{0, 1, 0, 0}, {0.5f, kG.swell, 0, 0}, {1, 1, 0, 0}});
                                c.postWrapMode = WrapMode::Loop;
                                return c;
                              }()),
                              Hidden()});
  kit::AddImage(kit::Place(box, "Glow", kG.glow), kG.glowColor, kG.glow.size.x / 2);
  kit::AddImage(kit::Place(box, "Box", kG.box), colors::kAccentDeep, kG.boxRadius);
  kit::AddImage(kit::Place(box, "Lid", kG.lid), colors::kAccent, kG.lidRadius);
  kit::AddImage(kit::Place(box, "RibbonV", kG.ribbon), colors::kGold, kG.ribbonRadius);
  kit::AddImage(kit::Place(box, "BowL", kG.bowLeft), colors::kGold, kG.bowRadius);
  kit::AddImage(kit::Place(box, "BowR", kG.bowRight), colors::kGold, kG.bowRadius);
  Node* bar = kit::Place(box, "FillBar", kG.bar);
  kit::AddImage(bar, colors::kBarTrack, kG.bar.size.y / 2);
  Image* fill = kit::AddImage(kit::Fill(bar, "Fill", kG.barInset), colors::kGold, kG.bar.size.y / 2 - kG.barInset);
  fill->fillMethod = FillMethod::Horizontal;
  gift->fill = fill;
  kit::AddImage(box, Color(0, 0, 0, 0))->raycastTarget = true;
  gift->giftBoxClick = box->AddComponent<Button>();
  gift->giftBoxClick->onClick = [gift] { gift->AcquireReward(); };

  // The free spin: the wheel over a dimmed menu, closing itself after paying.
  Node* overlay = kit::Fill(&root, "FreeSpinOverlay");
  Spinner* wheel = BuildWheel(overlay, quiz::kFreeSpinner, false, kL.wheelRadius);
  Node* shade = kit::Fill(wheel->node(), "Shade");
  shade->SetAsFirstSibling();
  kit::AddImage(shade, colors::kShadeDeep)->raycastTarget = true;
  Node* body = wheel->node()->Find("WheelBody");
  // A card like the quiz's under the wheel, with a ribbon title and the gem counter.
  Node* card = kit::Card(body, "FreeSpinCard", {0.5f, 0.5f}, {0, 0}, kG.card, colors::kCard, kL.radius);
  for (const char* n : {"FreeSpinCard", "FreeSpinCardShadowNear", "FreeSpinCardShadow"})
    if (Node* part = body->Find(n)) part->SetAsFirstSibling();
  kit::AddImage(card, Color(0, 0, 0, 0))->raycastTarget = true;
  Node* ribbon = kit::Place(card, "Header", kG.header);
  kit::AddImage(ribbon, Color::Lerp(colors::kViolet, colors::kSkyTop, kL.headerShade), kL.radius);
  Node* title = kit::Place(body, "Title", kG.title);
  kit::AddLabel(title, "<material=\"CC H3\">Free Spin!</material>", kG.titleSize, Color(1, 1, 1), kit::kDisplayFont);
  Node* gemChip = nullptr;
  wheel->gems = MakeCounterChip(body, "FreeSpinGems", {0.5f, 0.5f}, kG.gems, "gems", &gemChip);
  gemChip->GetComponent<Image>()->color = colors::kChipOnWhite;
  wheel->gems->color = colors::kInk;
  overlay->AddComponent<FitBody>()->body = body;
  wheel->gemsTR = gemChip;
  if (Node* keys = root.Find("KeysCount")) wheel->keys = keys->parent();
  gift->spinner = wheel;
  gift->blocked = [] {
    const bool details = LevelSummary::ls && LevelSummary::ls->shown();
    const bool shop = Store::IsOpen();
    return details || shop;
  };
  return gift;
}

// --- the menu's quiz button

void DecorateQuizButton(Node* button, QuizManager* qm) {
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
        AnimationCurve c({{0, 1, 0, 0}, {0.5f, kBadge.swell, 0, 0}, {1, 1, 0, 0}});
        c.postWrapMode = WrapMode::Loop;
        return c;
      }()),
      Hidden()});
  badge->AddComponent<ChallengeBadge>()->obj = anim;
  (void)size;
}

}  // namespace mw
