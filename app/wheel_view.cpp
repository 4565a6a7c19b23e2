#include "app/wheel_view.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/menu_views.h"
#include "app/quiz_view.h"
#include "app/ui_kit.h"
#include "economy/item_manager.h"
#include "framework/uanim_object.h"
#include "meta/quiz_content.h"
#include "meta/spinner.h"
#include "platform/ui.h"

namespace mw {
namespace {

namespace colors = kit::colors;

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

// The wheel's sectors, around the turn.
constexpr Color kSectors[] = {Color::RGB(0xFF, 0x9F, 0x43), Color::RGB(0x6C, 0x4C, 0xF0), Color::RGB(0x2F, 0xB3, 0x6A),
                              Color::RGB(0xF0, 0x5A, 0x7E), Color::RGB(0xFF, 0xC9, 0x3C), Color::RGB(0x3D, 0x9B, 0xF5),
                              Color::RGB(0xE0, 0x6A, 0x2E), Color::RGB(0x8E, 0x5C, 0xD9)};

}  // namespace

Spinner* BuildWheel(Node* parent, const std::string& name, bool isQuiz, float radius) {
  Node* panel = kit::Fill(parent, name);
  auto* anim = kit::HiddenPart(panel, {kit::PopShown("enabled"), kit::PopHidden()});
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
  for (int i = 0; i < slots; ++i) kit::Sector(mesh, i, slots, radius, kSectors[i % std::size(kSectors)]);
  // Pegs on the rim between the slots: what the pointer knocks against.
  for (int i = 0; i < slots; ++i) {
    const float a = (90.f - 360.f / slots * (static_cast<float>(i) + 0.5f)) * 3.14159265f / 180.f;
    kit::Disc(mesh, {(radius - kW.pegIn) * std::cos(a), (radius - kW.pegIn) * std::sin(a)}, kW.peg, kW.pegColor,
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
  kit::Disc(tri, kW.knobAt, kW.knob, colors::kAccentDeep, kW.knobSegments);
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
  // While the wheel turns neither button takes a press, and both look it.
  sp->spin->node()->AddComponent<kit::DimWhenDisabled>();
  sp->spin2x->node()->AddComponent<kit::DimWhenDisabled>();
  sp->spin->onClick = [sp] { sp->Spin(); };
  sp->spin2x->onClick = [sp] { sp->Spin2X(); };
  return sp;
}

}  // namespace mw
