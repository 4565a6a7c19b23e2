// The buttons and chips the menu's screens share.
#include "app/menu_views.h"

#include "app/ui_kit.h"

namespace mw {

Button* MakeTextButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                       const std::string& text, float fontSize, Label** label) {
  Node* b = kit::Place(parent, name, anchor, offset, size);
  kit::DropShadow(b, 10, Color(0.08f, 0.02f, 0.2f, 0.25f), size.y / 2);
  Image* face = kit::AddImage(kit::Fill(b, "Face"), color, size.y / 2);
  Node* shine = kit::Place(b, "Shine", {0.5f, 1}, {0, -size.y * 0.2f}, {size.x - size.y * 0.6f, size.y * 0.26f});
  kit::AddImage(shine, Color(1, 1, 1, 0.16f), size.y * 0.13f);
  Node* t = kit::Fill(b, "Label", 10);
  Label* l = kit::AddLabel(t, text, fontSize, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, 22, true);
  if (label) *label = l;
  kit::AddImage(b, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Button* MakeIconButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                       const std::string& sprite) {
  Node* b = kit::Place(parent, name, anchor, offset, {size, size});
  Image* face = kit::AddImage(b, color, size / 2);
  face->raycastTarget = true;
  kit::AddSprite(kit::Fill(b, "Icon", size * 0.2f), sprite);
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Label* MakeCounterChip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, const std::string& sprite,
                       Node** chipOut) {
  Node* chip = kit::Place(parent, name, anchor, offset, {280, 92});
  kit::AddImage(chip, Color(0.07f, 0.04f, 0.22f, 0.35f), 46);
  Node* icon = kit::Place(chip, "Icon", {0, 0.5f}, {50, 2}, {86, 86});
  kit::AddSprite(icon, sprite);
  Node* text = kit::Place(chip, "Value", {0, 0.5f}, {170, 0}, {170, 76});
  Label* l = kit::AddLabel(text, "0", 46, Color(1, 1, 1), kit::kDisplayFont);
  kit::ShrinkToFit(l, 24, true);
  if (chipOut) *chipOut = chip;
  return l;
}

}  // namespace mw
