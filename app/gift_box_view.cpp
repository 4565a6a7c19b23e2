#include "app/gift_box_view.h"

#include <algorithm>

#include "app/menu_views.h"
#include "app/quiz_view.h"
#include "app/ui_kit.h"
#include "app/wheel_view.h"
#include "economy/store.h"
#include "framework/uanim_object.h"
#include "meta/gift_box.h"
#include "meta/level_summary.h"
#include "meta/quiz_content.h"
#include "meta/spinner.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {
namespace {

namespace colors = kit::colors;

// The gift box and its free spin.
struct GiftMetrics {
  kit::Box portrait = kit::At({1, 0.5f}, {-150, 220}, {210, 250});    // beside the mascot, under the clouds
  kit::Box landscape = kit::At({0.5f, 0.5f}, {-120, -200}, {210, 250});  // between the mascot and the buttons
  Vec2 card{1000, 1700};
  kit::Box header = kit::At({0.5f, 1}, {0, -70}, {1000, 140});
  kit::Box title = kit::At({0.5f, 0.5f}, {0, 780}, {900, 120});
  float titleSize = kit::kTheme.type.title;
  Vec2 gems{0, 630};
  float fitMargin = 16;  // the card stays this far inside the safe area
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

// Shrinks a full-screen wheel's body so its card stands inside the safe area of any screen.
class FitBody : public Component {
 public:
  Node* body = nullptr;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!body || !e) return;
    const Rect safe = kit::SafeRect();
    const Vec2 c = e->canvasSize() / 2;
    const float halfW = std::min(c.x - safe.x, safe.xMax() - c.x) - kG.fitMargin;
    const float halfH = std::min(c.y - safe.y, safe.yMax() - c.y) - kG.fitMargin;
    body->scale = std::clamp(std::min(halfW / (kG.card.x / 2), halfH / (kG.card.y / 2)), 0.2f, 1.f);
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

GiftBox* BuildGiftBox(Node& root, Node* boxParent) {
  const DailyDefaults& d = QuizContent::Defaults();
  Node* controllers = root.CreateChild("GiftControllers");
  auto* gift = controllers->AddComponent<GiftBox>();
  gift->advertShowDelays = d.advertShowDelays;
  gift->delayOffsetRange = d.delayOffsetRange;

  Node* box = kit::Place(boxParent ? boxParent : &root, quiz::kGiftBox, kG.portrait);
  box->AddComponent<TurnLayer>();  // it swells and pops as one image, drawn again when its bar moves
  controllers->AddComponent<GiftPlace>()->gift = box;
  gift->giftBox = kit::HiddenPart(box, {UAnimState::Make("enabled").Enabled(true).Scale(1).Curve(kit::PopCurve()).IdleScale([] {
                                AnimationCurve c({{0, 1, 0, 0}, {0.5f, kG.swell, 0, 0}, {1, 1, 0, 0}});
                                c.postWrapMode = WrapMode::Loop;
                                return c;
                              }()),
                              kit::PopHidden()});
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
  Spinner* wheel = BuildWheel(overlay, quiz::kFreeSpinner, false, quiz::kWheelRadius);
  Node* shade = kit::Fill(wheel->node(), "Shade");
  shade->SetAsFirstSibling();
  kit::AddImage(shade, colors::kShadeDeep)->raycastTarget = true;
  Node* body = wheel->node()->Find("WheelBody");
  // A card like the quiz's under the wheel, with a ribbon title and the gem counter.
  Node* card = kit::Card(body, "FreeSpinCard", {0.5f, 0.5f}, {0, 0}, kG.card, colors::kCard, kit::kTheme.radius.card);
  for (const char* n : {"FreeSpinCard", "FreeSpinCardShadowNear", "FreeSpinCardShadow"})
    if (Node* part = body->Find(n)) part->SetAsFirstSibling();
  kit::AddImage(card, Color(0, 0, 0, 0))->raycastTarget = true;
  Node* ribbon = kit::Place(card, "Header", kG.header);
  kit::AddImage(ribbon, Color::Lerp(colors::kViolet, colors::kSkyTop, quiz::kHeaderShade), kit::kTheme.radius.card);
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

}  // namespace mw
