#pragma once
// Small builders and looks shared by the scene builders: the two font families, cards with soft
// shadows, a vertical gradient and a breathing pulse; the theme (framework/theme.h) and the one
// way to place a node (platform/box.h) come with it.
#include <string>
#include <vector>

#include "economy/items.h"
#include "framework/theme.h"
#include "platform/box.h"
#include "platform/color.h"
#include "platform/node.h"
#include "platform/ui.h"

namespace mw {
class AnimationCurve;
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

// What a player calls a booster, wherever it is offered ("Reveal a Letter"); empty for an
// item that is no booster.
std::string BoosterName(ItemType type);

// Draws its node's button faded while the button takes no press (a wheel's buttons while it turns).
class DimWhenDisabled : public Component {
 public:
  float dimmed = 0.45f;  // the opacity while disabled
  void LateUpdate() override;
};

// The screen's sky: the vertical gradient, drawn once into a cached layer, and two faint glows.
Node* SkyBackdrop(Node& root, const Box& glowA, const Box& glowB);

// Letter tiles, the same on the level's keyboard and the quiz's: white keys, soft wells for the
// empty slots, violet for a placed letter and green for a fixed one. `usedKeyText` is the
// opacity of a placed key's letter.
void StyleKey(LetterTemplate& t, float usedKeyText);
void StyleTiles(WordKeyboard& kb, float usedKeyText);

// --- shapes and parts of the quiz, the wheel, the gift, the shop and the offers

// A filled disc of radius r as a fan, into the mesh.
void Disc(MeshView* mesh, Vec2 c, float r, Color col, int segments = 48);
// The sector of slot i of a wheel of `slots`: centred on 90 - i * (360 / slots) degrees, so slot
// 0 starts under a pointer at the top.
void Sector(MeshView* mesh, int i, int slots, float r, Color col);
// A centred label at `at` that shrinks to half its size to fit.
Label* FittedText(Node* parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text, float fontSize,
                  Color color, const std::string& font = kBodyFont);

// The pop a part appears with: up past its size, a little under it, then settled.
struct PopLooks {
  float rise = 2.4f, peakAt = 0.55f, over = 1.07f, settleAt = 0.85f, under = 0.98f;
};
AnimationCurve PopCurve(const PopLooks& looks = {});
UAnimState PopShown(const std::string& name);
UAnimState PopHidden(const std::string& name = "disabled");
// An animated part with these states that starts hidden (scale 0, inactive).
UAnimObject* HiddenPart(Node* n, std::vector<UAnimState> states);

// A block of a list, hung from the top centre; its layout gives it its width and place.
Node* TopAnchored(Node* parent, const std::string& name, float height);

// A pill with a label, for prices and buy buttons: its soft shadow, the shine across its top.
struct PillLooks {
  float drop = 6, inset = 10, textMin = 20;
  float shineTop = 0.2f, shineNarrower = 0.6f, shineHeight = 0.24f;  // parts of its height
  Color shine = Color(1, 1, 1, 0.18f);
};
// Returns the label; face, when given, gets the pill's face.
Label* Pill(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
            const std::string& text, float fontSize, Image** face = nullptr, const PillLooks& looks = {});

// A counter chip of the shop's header and the offer pop-ups: sprite and value.
struct CountChipLooks {
  float width = 300, height = 90;
  float text = kTheme.type.body, textMin = 20;
  Box icon = At({0, 0.5f}, {48, 2}, {80, 80});
  float valueLeft = 48, valueNarrower = 110, valueHeight = 74;
};
// The chip is "<name>Chip" (into chipOut), the value's node `name`; returns the value.
Label* CountChip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float width,
                 const std::string& sprite, Node** chipOut, const CountChipLooks& looks = {});

// A round button with a sprite; iconInset is a part of its size.
Button* RoundButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                    const std::string& sprite, float iconInset = 0.24f);

}  // namespace mw::kit
