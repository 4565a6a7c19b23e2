// The buttons and chips the menu's screens share.
#include "app/menu_views.h"

#include "app/ui_kit.h"

namespace mw {
namespace {

// The shared buttons' and chips' numbers (parts of a button's height where they scale).
struct ButtonMetrics {
  float drop = kit::kTheme.shadow.buttonDrop;
  float shineTop = 0.2f, shineHeight = 0.26f, shineNarrower = 0.6f;
  float labelInset = 10, labelMin = 22;
  float iconInset = 0.2f;  // of an icon button's size
  Vec2 chip{236, 92};  // three of them and the gear across a narrow phone
  // Both boxes are placed by their centres, measured from the chip's left edge: the icon spans 7
  // to 93 and the value 78 to 226 of the chip's 236 units.
  kit::Box chipIcon = kit::At({0, 0.5f}, {50, 2}, {86, 86});
  kit::Box chipValue = kit::At({0, 0.5f}, {152, 0}, {148, 76});
  float chipText = kit::kTheme.type.button, chipTextMin = 24;
};
constexpr ButtonMetrics kM{};

}  // namespace

// The box's size must be the button's real size, because the corner radii and the shine are worked
// out from it; a box that stretches with its parent would give wrong numbers here.
Button* MakeTextButton(Node* parent, const std::string& name, const kit::Box& box, Color color, const std::string& text,
                       float fontSize, Label** label) {
  Node* b = kit::Place(parent, name, box);
  const Vec2 size = box.size;
  kit::DropShadow(b, kM.drop, kit::colors::kShadow, size.y / 2);
  Image* face = kit::AddImage(kit::Fill(b, "Face"), color, size.y / 2);
  // A 400 by 100 button gets a shine 340 wide and 26 high, centred 20 below the top edge;
  // narrowing it by a part of the height keeps it clear of the round ends.
  Node* shine = kit::Place(b, "Shine", {0.5f, 1}, {0, -size.y * kM.shineTop},
                           {size.x - size.y * kM.shineNarrower, size.y * kM.shineHeight});
  kit::AddImage(shine, kit::colors::kShine, size.y * kM.shineHeight / 2);
  Node* t = kit::Fill(b, "Label", kM.labelInset);
  Label* l = kit::AddLabel(t, text, fontSize, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, kM.labelMin, true);
  if (label) *label = l;
  // This clear image makes the whole box take taps; the visible face is a child, so the button is
  // pointed at it below.
  kit::AddImage(b, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Button* MakeTextButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                       const std::string& text, float fontSize, Label** label) {
  return MakeTextButton(parent, name, kit::At(anchor, offset, size), color, text, fontSize, label);
}

Button* MakeIconButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                       const std::string& sprite) {
  Node* b = kit::Place(parent, name, anchor, offset, {size, size});
  // Half the size as radius makes a circle, and here one image is both the look and the tap area.
  Image* face = kit::AddImage(b, color, size / 2);
  face->raycastTarget = true;
  // The inset applies to each side, so a button of 100 leaves 60 for the icon.
  kit::AddSprite(kit::Fill(b, "Icon", size * kM.iconInset), sprite);
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

// The value starts at "0" and changes only through the returned label; the chip gets no button
// here, and chipOut may be null.
Label* MakeCounterChip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, const std::string& sprite,
                       Node** chipOut) {
  Node* chip = kit::Place(parent, name, anchor, offset, kM.chip);
  kit::AddImage(chip, kit::colors::kChip, kM.chip.y / 2);
  kit::AddSprite(kit::Place(chip, "Icon", kM.chipIcon), sprite);
  Label* l = kit::AddLabel(kit::Place(chip, "Value", kM.chipValue), "0", kM.chipText, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, kM.chipTextMin, true);
  if (chipOut) *chipOut = chip;
  return l;
}

}  // namespace mw
