#include "app/ui_kit.h"

#include <cmath>

#include "framework/uanim_object.h"
#include "platform/clock.h"
#include "platform/render.h"

namespace mw::kit {

Node* Place(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  Node* n = parent->CreateChild(name);
  n->anchorMin = n->anchorMax = anchor;
  n->pivot = {0.5f, 0.5f};
  n->anchoredPosition = offset;
  n->sizeDelta = size;
  return n;
}

Node* Fill(Node* parent, const std::string& name, float inset) {
  Node* n = parent->CreateChild(name);
  n->Stretch(inset);
  return n;
}

Node* Stretched(Node* parent, const std::string& name, Vec2 min, Vec2 max, Vec2 offsetMin, Vec2 offsetMax) {
  Node* n = parent->CreateChild(name);
  n->anchorMin = min;
  n->anchorMax = max;
  n->pivot = {0.5f, 0.5f};
  n->sizeDelta = offsetMax - offsetMin;
  n->anchoredPosition = (offsetMin + offsetMax) / 2;
  return n;
}

void TopRow(Node* n, float top, float height, float left, float right) {
  n->anchorMin = {0, 1};
  n->anchorMax = {1, 1};
  n->pivot = {0.5f, 1};
  n->sizeDelta = {-(left + right), height};
  n->anchoredPosition = {(left - right) / 2, -top};
}

Node* DialogCard(Node* root, Vec2 size) {
  Node* card = Place(root, "Card", {0.5f, 0.5f}, {0, 0}, size);
  DropShadow(card, 18, Color(0.05f, 0.02f, 0.18f, 0.3f), 66, -6);
  AddImage(Fill(card, "Face"), colors::kCard, 60)->raycastTarget = true;
  return card;
}

UAnimObject* States(Node* node, std::vector<UAnimState> states) {
  auto* anim = node->AddComponent<UAnimObject>();
  for (auto& s : states) anim->AddState(std::move(s));
  return anim;
}

Image* AddImage(Node* node, Color color, float radius) { return node->AddComponent<Image>(color, radius); }

Image* AddSprite(Node* node, const std::string& sprite, Color tint) {
  Image* im = node->AddComponent<Image>(tint);
  im->sprite = sprite;
  im->preserveAspect = true;
  return im;
}

Label* AddLabel(Node* node, const std::string& text, float size, Color color, const std::string& font, TextAlign align) {
  Label* l = node->AddComponent<Label>(text, size, color);
  l->font = font;
  l->align = align;
  return l;
}

Node* Card(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color, float radius, float lift) {
  if (lift > 0) {
    // Two soft layers read as one blurred shadow.
    Node* far = Place(parent, name + "Shadow", anchor, offset + Vec2{0, -lift}, size + Vec2{lift, lift * 0.6f});
    AddImage(far, Color(0.08f, 0.02f, 0.2f, 0.12f), radius + lift / 2);
    Node* near = Place(parent, name + "ShadowNear", anchor, offset + Vec2{0, -lift * 0.45f}, size);
    AddImage(near, Color(0.08f, 0.02f, 0.2f, 0.16f), radius);
  }
  Node* card = Place(parent, name, anchor, offset, size);
  AddImage(card, color, radius);
  return card;
}

Label* ShrinkToFit(Label* label, float minSize, bool oneLine) {
  label->autoSize = true;
  label->fontSizeMin = minSize;
  if (oneLine) label->wrap = false;
  return label;
}

Image* DropShadow(Node* node, float drop, Color color, float radius, float inset) {
  Node* shadow = Fill(node, "Shadow", inset);
  shadow->anchoredPosition = {0, -drop};
  return AddImage(shadow, color, radius);
}

void VerticalGradient::Draw(const DrawContext& ctx) {
  if (!ctx.backend) return;
  Rect r = node()->localRect();
  MeshCmd m;
  m.toPixels = ctx.toPixels;
  m.vertices = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  auto a = [&](Color c) { return c.WithAlpha(c.a * color.a * ctx.alpha); };
  m.colors = {a(bottom), a(bottom), a(top), a(top)};
  m.indices = {0, 1, 2, 0, 2, 3};
  ctx.backend->Mesh(m);
}

void Pulse::Start() { base_ = node()->scale; }

void Pulse::Update() {
  double t = Clock::Get().ambientTime();
  node()->scale = base_ * (1 + amplitude * static_cast<float>(std::sin(t * 2 * 3.14159265358979 / period)));
}

}  // namespace mw::kit
