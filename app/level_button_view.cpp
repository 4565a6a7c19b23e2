// One level card of the level list.
#include "app/menu_views.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "core/level.h"
#include "framework/uanim_object.h"
#include "meta/level_button.h"

namespace mw {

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

// A level card's numbers, top to bottom: the card, the gold ring of an affordable level, the
// body and its sheen, the difficulty pill, the state icon, the title, the progress strip with
// its thin fill, and the "NEW" tag.
struct LevelCardMetrics {
  Vec2 card{300, 330};  // the level list's grid spaces cards by its own copy of this size
  float ringOut = 10, ringRadius = 48, ringWidth = 8, ringPulse = 0.015f;
  float drop = 12, radius = 40;
  kit::Box sheen = kit::Span({0, 0.55f}, {1, 1}, {10, 0}, {-10, -10});
  float sheenRadius = 32;
  Color sheenColor = Color(1, 1, 1, 0.08f);
  float unlocking = 0.55f, closed = 0.8f;  // how far a waiting and a locked card fade to night
  kit::Box pill = kit::Span({0, 1}, {1, 1}, {18, -66}, {-70, -18});
  float pillRadius = 24, pillInset = 4, pillText = 28, pillTextMin = 16;
  kit::Box icon = kit::At({1, 1}, {-40, -40}, {92, 92});
  kit::Box title = kit::Span({0, 0}, {1, 1}, {16, 92}, {-16, -76});
  float titleText = kit::kTheme.type.body, titleTextMin = 22, titleLines = 0.95f;
  kit::Box progress = kit::Span({0, 0}, {1, 0}, {16, 18}, {-16, 80});
  float progressRadius = 31;
  Color progressLight = Color(1, 1, 1, 0.22f);  // its shades are the theme's card wells
  kit::Box fill = kit::Span({0, 0}, {1, 0}, {14, 6}, {-14, 16});
  float fillRadius = 5;
  Color fillTime = Color::RGB(0x5B, 0xD1, 0xFF);  // sky blue while a level unlocks
  float percentInset = 6, percentText = 32, percentTextMin = 16;
  kit::Box fresh = kit::At({0, 1}, {54, 6}, {120, 52});
  float freshTilt = 8, freshText = 30;
  float pressScale = 0.97f;
};
constexpr LevelCardMetrics kM{};

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

}  // namespace

// --- level button

std::unique_ptr<Node> MakeLevelButton(const LevelData& level) {
  auto made = std::make_unique<Node>("Level: " + level.name);
  Node* b = made.get();
  kit::Apply(b, kit::AtPivot({0, 1}, {0, 1}, {0, 0}, kM.card));

  const int h = std::clamp(static_cast<int>(level.hardness), 0, 4);
  // The body's looks for every difficulty: the list hands a card that scrolled away to the
  // next level that scrolls in, whatever its difficulty.
  std::vector<UAnimState> bodyStates;
  for (int d = 0; d < 5; ++d) {
    const std::string k = std::to_string(d);
    bodyStates.push_back(UAnimState::Make("open_" + k).Color(kHardness[d]));
    bodyStates.push_back(UAnimState::Make("unlocking_" + k).Color(Mix(kHardness[d], kNight, kM.unlocking)));
    bodyStates.push_back(UAnimState::Make("close_" + k).Color(Mix(kHardness[d], kNight, kM.closed)));
  }

  // The highlight of an affordable level: a gold ring that breathes.
  Node* glow = kit::Fill(b, "Unlockable", -kM.ringOut);
  Image* ring = kit::AddImage(glow, kit::colors::kGold, kM.ringRadius);
  ring->outline = kM.ringWidth;
  glow->AddComponent<kit::Pulse>()->amplitude = kM.ringPulse;
  UAnimObject* unlockable = kit::States(glow, {UAnimState::Make("enabled").Enabled(true).Color(kit::colors::kGold),
                                          UAnimState::Make("disabled").Enabled(false)});

  kit::DropShadow(b, kM.drop, kit::colors::kCardShadow, kM.radius);
  Node* bodyNode = kit::Fill(b, "Body");
  Image* body = kit::AddImage(bodyNode, kHardness[h], kM.radius);
  body->raycastTarget = true;
  UAnimObject* panel = kit::States(bodyNode, bodyStates);
  kit::AddImage(kit::Place(bodyNode, "Sheen", kM.sheen), kM.sheenColor, kM.sheenRadius);

  Node* pill = kit::Place(b, "Hardness", kM.pill);
  kit::AddImage(pill, kit::colors::kPill, kM.pillRadius);
  Label* hardness = kit::AddLabel(kit::Fill(pill, "Text", kM.pillInset), LevelData::HardnessToString(level.hardness),
                                  kM.pillText, Color(1, 1, 1), kit::kBodyFont);
  hardness->bold = true;
  kit::ShrinkToFit(hardness, kM.pillTextMin);

  Node* iconNode = kit::Place(b, "Icon", kM.icon);
  Image* iconImage = kit::AddSprite(iconNode, "lock");
  UAnimObject* icon = kit::States(iconNode, {UAnimState::Make("ribbon").Enabled(true).Sprite("ribbon"),
                                        UAnimState::Make("clock").Enabled(true).Sprite("hourglass"),
                                        UAnimState::Make("unlock").Enabled(true).Sprite("unlock"),
                                        UAnimState::Make("lock").Enabled(true).Sprite("lock"),
                                        UAnimState::Make("disabled").Enabled(false)});
  icon->image = iconImage;

  Label* title = kit::AddLabel(kit::Place(b, "Title", kM.title), level.name, kM.titleText, Color(1, 1, 1),
                               kit::kDisplayFont);
  kit::ShrinkToFit(title, kM.titleTextMin);
  title->lineSpacing = kM.titleLines;

  Node* holderNode = kit::Place(b, "Progress", kM.progress);
  kit::AddImage(holderNode, kit::colors::kCardWell, kM.progressRadius);
  UAnimObject* holder = kit::States(holderNode, {UAnimState::Make("light").Color(kM.progressLight),
                                                 UAnimState::Make("dark").Color(kit::colors::kCardWellDark),
                                                 UAnimState::Make("price").Color(kit::colors::kCardWellPrice)});
  // The fill is a thin bar along the strip's foot, so the text above it stays readable.
  Node* fillNode = kit::Place(holderNode, "Fill", kM.fill);
  Image* fill = kit::AddImage(fillNode, kit::colors::kGold, kM.fillRadius);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;
  UAnimObject* fillAnim = kit::States(fillNode, {UAnimState::Make("progress").Color(kit::colors::kGold),
                                            UAnimState::Make("time").Color(kM.fillTime)});
  Label* percent = kit::AddLabel(kit::Fill(holderNode, "Text", kM.percentInset), "", kM.percentText, Color(1, 1, 1),
                                 kit::kBodyFont);
  percent->bold = true;
  kit::ShrinkToFit(percent, kM.percentTextMin, true);

  Node* fresh = kit::Place(b, "New", kM.fresh);
  fresh->rotation = kM.freshTilt;
  kit::AddImage(fresh, kit::colors::kGold, kM.fresh.size.y / 2);
  kit::AddLabel(kit::Fill(fresh, "Text"), "NEW", kM.freshText, kit::colors::kInk, kit::kDisplayFont);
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
  button->pressScale = kM.pressScale;
  button->onClick = [lb] { lb->OpenLevelSummary(); };
  return made;
}

}  // namespace mw
