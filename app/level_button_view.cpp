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

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

}  // namespace

// --- level button

std::unique_ptr<Node> MakeLevelButton(const LevelData& level) {
  auto made = std::make_unique<Node>("Level: " + level.name);
  Node* b = made.get();
  b->anchorMin = b->anchorMax = b->pivot = {0, 1};
  b->sizeDelta = {300, 330};

  const int h = std::clamp(static_cast<int>(level.hardness), 0, 4);
  // The body's looks for every difficulty: the list hands a card that scrolled away to the
  // next level that scrolls in, whatever its difficulty.
  std::vector<UAnimState> bodyStates;
  for (int d = 0; d < 5; ++d) {
    const std::string k = std::to_string(d);
    bodyStates.push_back(UAnimState::Make("open_" + k).Color(kHardness[d]));
    bodyStates.push_back(UAnimState::Make("unlocking_" + k).Color(Mix(kHardness[d], kNight, 0.55f)));
    bodyStates.push_back(UAnimState::Make("close_" + k).Color(Mix(kHardness[d], kNight, 0.8f)));
  }

  // The highlight of an affordable level: a gold ring that breathes.
  Node* glow = kit::Fill(b, "Unlockable", -10);
  Image* ring = kit::AddImage(glow, kit::colors::kGold, 48);
  ring->outline = 8;
  glow->AddComponent<kit::Pulse>()->amplitude = 0.015f;
  UAnimObject* unlockable = kit::States(glow, {UAnimState::Make("enabled").Enabled(true).Color(kit::colors::kGold),
                                          UAnimState::Make("disabled").Enabled(false)});

  kit::DropShadow(b, 12, kit::colors::kCardShadow, 40);
  Node* bodyNode = kit::Fill(b, "Body");
  Image* body = kit::AddImage(bodyNode, kHardness[h], 40);
  body->raycastTarget = true;
  UAnimObject* panel = kit::States(bodyNode, bodyStates);
  Node* sheen = kit::Stretched(bodyNode, "Sheen", {0, 0.55f}, {1, 1}, {10, 0}, {-10, -10});
  kit::AddImage(sheen, Color(1, 1, 1, 0.08f), 32);

  Node* pill = kit::Stretched(b, "Hardness", {0, 1}, {1, 1}, {18, -66}, {-70, -18});
  kit::AddImage(pill, kit::colors::kPill, 24);
  Label* hardness = kit::AddLabel(kit::Fill(pill, "Text", 4), LevelData::HardnessToString(level.hardness), 28,
                                  Color(1, 1, 1), kit::kBodyFont);
  hardness->bold = true;
  kit::ShrinkToFit(hardness, 16);

  Node* iconNode = kit::Place(b, "Icon", {1, 1}, {-40, -40}, {92, 92});
  Image* iconImage = kit::AddSprite(iconNode, "lock");
  UAnimObject* icon = kit::States(iconNode, {UAnimState::Make("ribbon").Enabled(true).Sprite("ribbon"),
                                        UAnimState::Make("clock").Enabled(true).Sprite("hourglass"),
                                        UAnimState::Make("unlock").Enabled(true).Sprite("unlock"),
                                        UAnimState::Make("lock").Enabled(true).Sprite("lock"),
                                        UAnimState::Make("disabled").Enabled(false)});
  icon->image = iconImage;

  Node* titleNode = kit::Stretched(b, "Title", {0, 0}, {1, 1}, {16, 92}, {-16, -76});
  Label* title = kit::AddLabel(titleNode, level.name, 44, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(title, 22);
  title->lineSpacing = 0.95f;

  Node* holderNode = kit::Stretched(b, "Progress", {0, 0}, {1, 0}, {16, 18}, {-16, 80});
  kit::AddImage(holderNode, Color(0, 0, 0, 0.25f), 31);
  UAnimObject* holder = kit::States(holderNode, {UAnimState::Make("light").Color(Color(1, 1, 1, 0.22f)),
                                            UAnimState::Make("dark").Color(Color(0, 0, 0, 0.3f)),
                                            UAnimState::Make("price").Color(Color(0, 0, 0, 0.38f))});
  // The fill is a thin bar along the strip's foot, so the text above it stays readable.
  Node* fillNode = kit::Stretched(holderNode, "Fill", {0, 0}, {1, 0}, {14, 6}, {-14, 16});
  Image* fill = kit::AddImage(fillNode, kit::colors::kGold, 5);
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;
  UAnimObject* fillAnim = kit::States(fillNode, {UAnimState::Make("progress").Color(kit::colors::kGold),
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
