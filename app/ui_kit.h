#pragma once
// Small builders and looks shared by the scene builders: the two font families, cards with soft
// shadows, a vertical gradient and a breathing pulse; the theme (framework/theme.h) and the one
// way to place a node (platform/box.h) come with it.
#include <string>
#include <vector>

#include "framework/theme.h"
#include "platform/box.h"
#include "platform/color.h"
#include "platform/node.h"
#include "platform/ui.h"

namespace mw {
class UAnimObject;
class WordKeyboard;
struct LetterTemplate;
struct UAnimState;
}  // namespace mw

namespace mw::kit {

// Fonts as the text engine knows them.
inline const std::string kDisplayFont = "Display";
inline const std::string kBodyFont = "Body";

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

// The safe area of the screen (clear of notches and rounded corners) in canvas units, origin at
// the lower left, as the engine's rectangles are.
Rect SafeRect();

// Shrinks a panel uniformly, never grows it, so that its rectangle with `reach` beyond it
// (a close button standing out of a corner, a ribbon over the top) and `margin` around it
// stands inside the safe area where the panel is centred. A scale an animation gives the
// panel (a pop) is kept and multiplied; the panel's own size is its design.
class FitSafeArea : public Component {
 public:
  Node* target = nullptr;  // the holder that is scaled (default: this node)
  float margin = 24;
  float reachX = 0, reachTop = 0, reachBottom = 0;
  void LateUpdate() override;

 private:
  float base_ = 1, applied_ = -1;
};

// The screen's sky: the vertical gradient, drawn once into a cached layer, and two faint glows.
Node* SkyBackdrop(Node& root, const Box& glowA, const Box& glowB);

// Letter tiles, the same on the level's keyboard and the quiz's: white keys, soft wells for the
// empty slots, violet for a placed letter and green for a fixed one. `usedKeyText` is the
// opacity of a placed key's letter.
void StyleKey(LetterTemplate& t, float usedKeyText);
void StyleTiles(WordKeyboard& kb, float usedKeyText);

}  // namespace mw::kit
