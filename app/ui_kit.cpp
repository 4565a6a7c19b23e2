/*
 * Builds the shared pieces of the interface as trees of nodes: cards, shadows, labels, pills,
 * chips and round buttons. The builders attach components to new or given nodes and return the
 * part a caller goes on adjusting, and the order in which children are created decides what covers
 * what. Small components then work per frame on the nodes they sit on, dimming, fitting or pulsing
 * them. The rest supplies looks for letter tiles, mesh shapes and the curve and states of pop
 * animations.
 */
#include "app/ui_kit.h"

#include <algorithm>
#include <cmath>

#include "core/letter.h"
#include "core/word_keyboard.h"
#include "framework/uanim_object.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace mw::kit {

// The shadow is created before the face so the face covers it; content added to the returned card
// later lies above both.
Node* DialogCard(Node* root, Vec2 size) {
  Node* card = Place(root, "Card", At({0.5f, 0.5f}, {0, 0}, size));
  DropShadow(card, kTheme.shadow.dialogDrop, colors::kCardShadow, kTheme.radius.dialogShadow, kTheme.shadow.dialogSpread);
  AddImage(Fill(card, "Face"), colors::kCard, kTheme.radius.dialog)->raycastTarget = true;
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

// The shadows are siblings of the card, placed before it, not its children: moving, scaling or
// hiding the returned node leaves them where they are. A lift of zero or less makes none.
Node* Card(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color, float radius, float lift) {
  if (lift > 0) {
    // Two soft layers read as one blurred shadow.
    const auto& sh = kTheme.shadow;
    Node* far = Place(parent, name + "Shadow", At(anchor, offset + Vec2{0, -lift}, size + Vec2{lift, lift * sh.farSpread}));
    // The far layer is wider by lift, half of it on each side, so its corners grow by the same
    // half: with lift 12 and radius 40 it stands out 6 units per side and gets radius 46.
    AddImage(far, colors::kShadowFar, radius + lift / 2);
    Node* near = Place(parent, name + "ShadowNear", At(anchor, offset + Vec2{0, -lift * sh.nearLift}, size));
    AddImage(near, colors::kShadowNear, radius);
  }
  Node* card = Place(parent, name, At(anchor, offset, size));
  AddImage(card, color, radius);
  return card;
}

std::string BoosterName(ItemType type) {
  switch (type) {
    case ItemType::RevealOne: return "Reveal a Letter";
    case ItemType::RevealOneKW: return "Key Word Letter";
    case ItemType::Reveal50: return "Reveal Half";
    case ItemType::Reveal50KW: return "Half a Key Word";
    case ItemType::RemoveExtra: return "Remove Extras";
    default: return "";
  }
}

// Writes the alpha every frame, so an alpha set elsewhere on this node's group does not last. A
// group already present keeps its own raycast setting.
void DimWhenDisabled::LateUpdate() {
  auto* button = node()->GetComponent<Button>();
  if (!button) return;
  auto* group = node()->GetComponent<CanvasGroup>();
  if (!group) {
    group = node()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = true;
  }
  group->alpha = button->IsInteractable() ? 1.f : dimmed;
}

// In canvas units from the lower left. A 1080 x 1920 canvas with insets of 90 at the top and 60 at
// the bottom gives {0, 60, 1080, 1770}. The floor of 1 keeps the size positive when insets exceed
// the canvas.
Rect SafeRect() {
  Engine* e = Engine::Get();
  if (!e) return {0, 0, 1080, 1920};
  const Vec2 c = e->canvasSize();
  const SafeInsets& in = e->safeInsets;
  return {in.left, in.bottom, std::max(1.f, c.x - in.left - in.right), std::max(1.f, c.y - in.top - in.bottom)};
}

void FitSafeArea::LateUpdate() {
  Engine* e = Engine::Get();
  Node* t = target ? target : node();
  if (!e || !t->activeInHierarchy()) return;
  const Rect safe = SafeRect();
  // An animation (a pop) may have set the scale since the last frame: that is the base the fit
  // multiplies; otherwise the base stays what it was.
  if (std::fabs(t->scale - applied_) > 1e-5f) base_ = t->scale;
  // A part scaled down to nothing is left alone, so a hidden pop stays at zero.
  if (base_ <= 1e-3f) return;
  // Where the holder's centre stands, unscaled by its own scale (the parents' scale kept).
  const float own = std::max(t->scale, 1e-3f);
  const Rect now = e->CanvasRect(t);
  const Vec2 centre = now.center();
  // Dividing by the node's own scale leaves that of its parents: 400 canvas units wide at own
  // scale 0.5 and size 800 gives 400 / 0.5 / 800 = 1.
  const float parentScale = now.w / own / std::max(t->size().x, 1e-3f);
  const Vec2 size = t->size() * parentScale;
  // The node is only scaled, never moved, so the nearer edge sets the limit. With a safe width of
  // 1080, centre at 540 and margin 20, 520 is free; a need of 560 gives a factor of about 0.93.
  const float halfW = std::min(centre.x - safe.x, safe.xMax() - centre.x) - margin;
  const float up = safe.yMax() - centre.y - margin, down = centre.y - safe.y - margin;
  const float needW = size.x / 2 + reachX * parentScale;
  const float needUp = size.y / 2 + reachTop * parentScale, needDown = size.y / 2 + reachBottom * parentScale;
  float s = 1;
  if (needW > 0) s = std::min(s, halfW / needW);
  if (needUp > 0) s = std::min(s, up / needUp);
  if (needDown > 0) s = std::min(s, down / needDown);
  // Remembering the written scale lets the next frame tell it from an animation's; otherwise the
  // factor would be applied again each frame and the node would keep shrinking. A centre outside
  // the safe area gives a negative factor, which the clamp raises to 0.2.
  t->scale = applied_ = base_ * std::clamp(s, 0.2f, 1.f);
}

Label* ShrinkToFit(Label* label, float minSize, bool oneLine) {
  label->autoSize = true;
  label->fontSizeMin = minSize;
  if (oneLine) label->wrap = false;
  return label;
}

// The shadow is a child of node and so follows it. Call this before adding the face, or the shadow
// covers it.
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
  // Only the alpha of the component's own colour counts; its red, green and blue are ignored.
  auto a = [&](Color c) { return c.WithAlpha(c.a * color.a * ctx.alpha); };
  m.colors = {a(bottom), a(bottom), a(top), a(top)};
  m.indices = {0, 1, 2, 0, 2, 3};
  ctx.backend->Mesh(m);
}

// The scale found here is the middle of the swing. Update overwrites the scale each frame, so
// later changes made elsewhere are lost. With base 1 and amplitude 0.05 it runs between 0.95 and
// 1.05.
void Pulse::Start() { base_ = node()->scale; }

void Pulse::Update() {
  double t = Clock::Get().ambientTime();
  node()->scale = base_ * (1 + amplitude * static_cast<float>(std::sin(t * 2 * 3.14159265358979 / period)));
}

Node* SkyBackdrop(Node& root, const Box& glowA, const Box& glowB) {
  Node* sky = Fill(&root, "Sky");
  sky->AddComponent<CachedLayer>();  // drawn once, copied every frame
  sky->AddComponent<VerticalGradient>(colors::kSkyTop, colors::kSkyBottom);
  AddImage(Place(sky, "GlowA", glowA), colors::kSkyGlow, glowA.size.x / 2);
  AddImage(Place(sky, "GlowB", glowB), colors::kSkyGlowPink, glowB.size.x / 2);
  return sky;
}

void StyleKey(LetterTemplate& t, float usedKeyText) {
  t.idle = {"", Color(1, 1, 1, 1)};
  t.idleTxt = colors::kInk;
  t.active = {"", colors::kKeyUsed};
  t.activeTxt = colors::WithAlpha(colors::kInk, usedKeyText);
  t.solved = {"", colors::kLetterFixed};
  t.solvedTxt = Color(1, 1, 1, 1);
}

void StyleTiles(WordKeyboard& kb, float usedKeyText) {
  kb.wordLetter.idle = {"", colors::kSlot};
  kb.wordLetter.idleTxt = colors::kInk;
  kb.wordLetter.active = {"", colors::kViolet};
  kb.wordLetter.activeTxt = Color(1, 1, 1, 1);
  kb.wordLetter.solved = {"", colors::kLetterFixed};
  kb.wordLetter.solvedTxt = Color(1, 1, 1, 1);
  // Solved letters look the same in all three states, so a change of state never alters them.
  kb.solvedLetter.idle = kb.solvedLetter.active = kb.solvedLetter.solved = {"", colors::kLetterFixed};
  kb.solvedLetter.idleTxt = kb.solvedLetter.activeTxt = kb.solvedLetter.solvedTxt = Color(1, 1, 1, 1);
  StyleKey(kb.keyLetter, usedKeyText);
}

// Appends a triangle fan, so several shapes can share one mesh; base shifts the indices past the
// vertices already there. The rim has segments + 1 points, the last repeating the first to close
// the circle: 4 segments give 6 vertices and 4 triangles. Segments must be above zero.
void Disc(MeshView* mesh, Vec2 c, float r, Color col, int segments) {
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

// Slot 0 is centred at the top and the others follow clockwise, around the mesh's origin. With 8
// slots the step is 45 degrees, so slot 2 has its middle at 90 - 90 = 0, pointing right, and spans
// -22.5 to 22.5.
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

Label* FittedText(Node* parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text, float fontSize,
                  Color color, const std::string& font) {
  Label* l = AddLabel(Place(parent, name, {0.5f, 0.5f}, at, size), text, fontSize, color, font);
  ShrinkToFit(l, fontSize * 0.5f);
  return l;
}

// Rises from 0 past the target, dips back and ends at exactly 1, so the animation lands on the
// state's own values. The keys must stay in time order: 0 < peakAt < settleAt < 1.
AnimationCurve PopCurve(const PopLooks& p) {
  return AnimationCurve({{0, 0, 0, p.rise}, {p.peakAt, p.over, 0, 0}, {p.settleAt, p.under, 0, 0}, {1, 1, 0, 0}});
}

UAnimState PopShown(const std::string& name) { return UAnimState::Make(name).Enabled(true).Scale(1).Curve(PopCurve()); }
UAnimState PopHidden(const std::string& name) { return UAnimState::Make(name).Enabled(false).Scale(0); }

// Hides the node at once, with the same values as PopHidden, so it does not show before a state is
// set. No state is chosen here; the caller does that.
UAnimObject* HiddenPart(Node* n, std::vector<UAnimState> states) {
  n->scale = 0;
  n->SetActive(false);
  return n->AddComponent<UAnimObject>(std::move(states));
}

Node* TopAnchored(Node* parent, const std::string& name, float height) {
  return Place(parent, name, AtPivot({0.5f, 1}, {0.5f, 1}, {0, 0}, {100, height}));
}

// Shadow, face, shine and label are created in drawing order. The label is returned; the face is
// handed out only if asked for, for callers that recolour it.
Label* Pill(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
            const std::string& text, float fontSize, Image** face, const PillLooks& k) {
  Node* pill = Place(parent, name, anchor, offset, size);
  DropShadow(pill, k.drop, colors::kShadowSoft, size.y / 2);
  Image* f = AddImage(Fill(pill, "Face"), color, size.y / 2);
  AddImage(Place(pill, "Shine", {0.5f, 1}, {0, -size.y * k.shineTop}, {size.x - size.y * k.shineNarrower, size.y * k.shineHeight}),
           k.shine, size.y * k.shineHeight / 2);
  Label* l = AddLabel(Fill(pill, "Label", k.inset), text, fontSize, Color(1, 1, 1), kDisplayFont);
  ShrinkToFit(l, k.textMin, true);
  if (face) *face = f;
  return l;
}

Label* CountChip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float width,
                 const std::string& sprite, Node** chipOut, const CountChipLooks& k) {
  Node* chip = Place(parent, name + "Chip", anchor, offset, {width, k.height});
  AddImage(chip, colors::kChipDeep, k.height / 2);
  AddSprite(Place(chip, "Icon", k.icon), sprite);
  // The plain name goes to the number and the chip gets the suffix. With width 200, valueLeft 20
  // and valueNarrower 60 the text is centred at 120 and 140 wide, from 50 to 190.
  Node* text = Place(chip, name, {0, 0.5f}, {k.valueLeft + width / 2, 0}, {width - k.valueNarrower, k.valueHeight});
  Label* l = AddLabel(text, "0", k.text, Color(1, 1, 1), kDisplayFont);
  ShrinkToFit(l, k.textMin, true);
  if (chipOut) *chipOut = chip;
  return l;
}

// The icon's inset is a fraction of the size: 0.2 on a button of 100 gives 20 units.
Button* RoundButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                    const std::string& sprite, float iconInset) {
  Node* b = Place(parent, name, anchor, offset, {size, size});
  Image* face = AddImage(b, color, size / 2);
  face->raycastTarget = true;
  AddSprite(Fill(b, "Icon", size * iconInset), sprite);
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

}  // namespace mw::kit
