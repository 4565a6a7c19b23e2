#pragma once
// Small builders and looks shared by the scene builders: the palette, the two font families,
// cards with soft shadows, a vertical gradient and a breathing pulse.
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/node.h"
#include "platform/ui.h"

namespace mw {
class UAnimObject;
struct UAnimState;
}  // namespace mw

namespace mw::kit {

// Fonts as the text engine knows them.
inline const std::string kDisplayFont = "Display";
inline const std::string kBodyFont = "Body";

namespace colors {
inline constexpr Color kSkyTop = Color::RGB(0x2E, 0x2A, 0x8F);     // deep blue
inline constexpr Color kSkyBottom = Color::RGB(0x6A, 0x2C, 0x9E);  // violet
inline constexpr Color kCard = Color::RGB(0xFF, 0xFF, 0xFF);
inline constexpr Color kInk = Color::RGB(0x2D, 0x2A, 0x4A);        // text on cards
inline constexpr Color kMuted = Color::RGB(0x74, 0x70, 0x96);
inline constexpr Color kAccent = Color::RGB(0xFF, 0x9F, 0x43);     // warm orange
inline constexpr Color kAccentDeep = Color::RGB(0xF0, 0x6A, 0x2E);
inline constexpr Color kGold = Color::RGB(0xFF, 0xC9, 0x3C);
inline constexpr Color kViolet = Color::RGB(0x6C, 0x4C, 0xF0);
inline constexpr Color kGlass = Color(1, 1, 1, 0.14f);             // translucent chips on the sky
}  // namespace colors

// A child anchored at a point of its parent (0..1 each way), centred there plus offset.
Node* Place(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
// A child filling its parent, inset on every side.
Node* Fill(Node* parent, const std::string& name, float inset = 0);
// A child anchored to a part of its parent (min..max), inset by offsets: offsetMin from the
// lower-left anchor, offsetMax from the upper-right one.
Node* Stretched(Node* parent, const std::string& name, Vec2 min, Vec2 max, Vec2 offsetMin, Vec2 offsetMax);
// Anchors n across the top of its parent, `top` units down, `height` tall, inset left and right.
void TopRow(Node* n, float top, float height, float left = 60, float right = 60);
// The white card of a dialog panel ("Card"), centred, with its shadow and a face that catches taps.
Node* DialogCard(Node* root, Vec2 size);
// An animated element on node with these states.
UAnimObject* States(Node* node, std::vector<UAnimState> states);

Image* AddImage(Node* node, Color color, float radius = 0);
Image* AddSprite(Node* node, const std::string& sprite, Color tint = Color(1, 1, 1));
Label* AddLabel(Node* node, const std::string& text, float size, Color color, const std::string& font = kBodyFont,
                TextAlign align = TextAlign::Center);
// Lets the label shrink down to minSize to fit its rectangle; oneLine keeps it from wrapping.
Label* ShrinkToFit(Label* label, float minSize, bool oneLine = false);

// A rounded panel with a soft shadow below it; returns the panel (the shadow is its sibling).
Node* Card(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color, float radius,
           float lift = 14);

// A "Shadow" child filling the node (inset on every side), dropped `drop` units and drawn rounded;
// add it before the face so it lies underneath.
Image* DropShadow(Node* node, float drop, Color color, float radius, float inset = 0);

// Colour from top to bottom over the node's rectangle.
class VerticalGradient : public Graphic {
 public:
  VerticalGradient() = default;
  VerticalGradient(Color top_, Color bottom_) : top(top_), bottom(bottom_) {}
  Color top, bottom;
  void Draw(const DrawContext& ctx) override;
};

// Breathes the node's scale around its starting value, driven by game time.
class Pulse : public Component {
 public:
  float amplitude = 0.06f;  // fraction of the scale
  float period = 1.4f;      // seconds
  void Start() override;
  void Update() override;

 private:
  float base_ = 1;
};

}  // namespace mw::kit
