#pragma once
// Interface elements as components.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/node.h"
#include "platform/render.h"

namespace mw {

// Something drawn for its node. raycastTarget makes it take part in hit tests.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = false;
  virtual void Draw(const DrawContext& ctx) = 0;
  bool BlocksPointer() const override { return raycastTarget; }
};

// A filled rectangle: plain colour, rounded frame or named sprite, with a fill amount.
class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Color c, float radius = 0) { color = c; cornerRadius = radius; }
  std::string sprite;
  float cornerRadius = 0;
  float outline = 0;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  bool fillFromEnd = false;
  bool preserveAspect = false;
  void Draw(const DrawContext& ctx) override;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextLayout;
struct RichText;
struct TextSettings;

// The rich-text label: tags <color>, <#RGB>, <size=%>, <font>, <material>, <nobr>, <sprite name=>.
class Label : public Graphic {
 public:
  Label();
  ~Label() override;
  explicit Label(std::string text, float fontSize = 48, Color c = Color(1, 1, 1));

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  float fontSize = 48;  // canvas units
  std::string font;     // empty = the default font
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true;
  bool autoSize = false;  // shrink between fontSizeMin and fontSize to fit the rectangle
  float fontSizeMin = 18;
  float lineSpacing = 1.0f;
  bool bold = false;
  Color outlineColor{0, 0, 0, 0};

  // Size the text wants without wrapping (width) and when wrapped at the given width (height).
  float preferredWidth();
  float preferredHeight(float width = -1);
  // The layout for the current rectangle, computed once per change.
  const TextLayout* Layout();
  float renderedFontSize();  // after autoSize
  void Draw(const DrawContext& ctx) override;

 private:
  const RichText& Parsed();
  TextSettings Settings(float size, Rect rect) const;
  uint64_t Key(Rect rect, uint64_t salt) const;
  std::string text_;
  std::unique_ptr<TextLayout> layout_;
  uint64_t layoutKey_ = 0;
  std::unique_ptr<RichText> parsed_;  // reparsed only when the text changes
  float renderedSize_ = 0;
  uint64_t prefWidthKey_ = 0, prefHeightKey_ = 0;
  float prefWidth_ = 0, prefHeight_ = 0;
};

class Button : public Component {
 public:
  std::function<void()> onClick;
  bool interactable = true;
  Graphic* targetGraphic = nullptr;  // tinted while pressed or disabled
  Color normalColor{1, 1, 1, 1}, pressedColor{0.85f, 0.85f, 0.85f, 1}, disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  float pressScale = 0.96f;  // a little squeeze while held, as players expect on phones
  bool IsInteractable() const;
  void Click();  // as if tapped (respects interactable)

  bool BlocksPointer() const override { return true; }
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool pressed_ = false;
  float baseScale_ = -1;
};

class Toggle : public Component {
 public:
  bool isOn = false;
  bool interactable = true;
  std::function<void(bool)> onValueChanged;
  Node* checkmark = nullptr;  // shown while on
  void SetIsOn(bool on, bool notify = true);
  bool BlocksPointer() const override { return true; }
  bool HandlesPointer() const override { return true; }
  void OnPointerClick(const PointerEvent&) override;
  void OnEnable() override;
};

// Everything the frame draws up to and including this subtree (the sky, its glows, a list
// at rest) is kept as one image and copied while none of it changes: blending large soft
// shapes pixel by pixel is what a phone's frame would otherwise spend most on.
class CachedLayer : public Component {
 public:
  CachedLayer();
  uint64_t id() const { return id_; }
  // The node itself paints the whole screen opaque (a full-screen panel's sky): nothing drawn
  // before it can show, so it is left out of the frame.
  bool coversScreen = false;

 private:
  uint64_t id_;
};

// The subtree is drawn upright once into a kept image, which each frame then draws turned,
// scaled and moved as the node is: a swaying card or a turning wheel costs one image per
// frame instead of its every shape again, until something inside it changes. On a backend
// that keeps no such images the subtree is drawn as ever.
class TurnLayer : public Component {
 public:
  TurnLayer();
  uint64_t id() const { return id_; }

 private:
  uint64_t id_;
};

// Alpha, interactivity and hit blocking for a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Scrolls its content child by drag and wheel, with inertia and elastic edges.
class ScrollRect : public Component {
 public:
  Node* content = nullptr;
  bool horizontal = false, vertical = true;
  float elasticity = 0.1f;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 60;
  std::function<void(Vec2)> onValueChanged;
  Vec2 velocity;
  // 0 = bottom, 1 = top (as the level list stores it)
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);

  bool BlocksPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return true; }
  void OnBeginDrag(const PointerEvent&) override;
  void OnDrag(const PointerEvent&) override;
  void OnEndDrag(const PointerEvent&) override;
  void OnScroll(const PointerEvent&) override;
  void LateUpdate() override;
  bool dragging() const { return dragging_; }

 private:
  Vec2 Overflow(Vec2 pos) const;  // how far content is past its limits
  Vec2 Limits() const;            // scrollable distance on each axis
  bool dragging_ = false;
  Vec2 dragStartContent_, dragStartPointer_, lastPos_;
};

// Triangles in local space (connection lines, custom shapes).
class MeshView : public Graphic {
 public:
  std::vector<Vec2> vertices;
  std::vector<Color> colors;
  std::vector<int> indices;
  void Clear() { vertices.clear(); colors.clear(); indices.clear(); }
  // A thick segment from a to b (two triangles), coloured c.
  void AddLine(Vec2 a, Vec2 b, float width, Color c);
  void Draw(const DrawContext& ctx) override;
};

// Orthographic camera looking at a WorldSpace subtree; its node position is the eye.
class Camera : public Component {
 public:
  float orthographicSize = 500;  // half the visible height, board units
  Vec2 position;                 // board point at the centre of the view
  Color background{0, 0, 0, 0};
  Rect viewport{0, 0, 1, 1};     // normalised part of the canvas
  static Camera* main;
  Affine WorldToCanvas() const;
  Vec2 ScreenToWorldPoint(Vec2 canvasPoint) const;
  Vec2 WorldToScreenPoint(Vec2 worldPoint) const;
  void Awake() override;
  void OnDestroy() override;
};

class WorldSpace : public Component {
 public:
  Camera* camera = nullptr;
};

// What a full-screen pass draws with: it is handed the backend once the frame is drawn,
// with the screen's size in pixels.
class ImageEffectMaterial {
 public:
  virtual ~ImageEffectMaterial() = default;
  virtual void Render(RenderBackend& backend, int pixelWidth, int pixelHeight) = 0;
  // True when the pass paints every pixel opaquely: the frame under it is then not drawn.
  virtual bool CoversScreen() const { return false; }
};

// A full-screen pass over every rendered frame while a material is set; nothing without one.
// Passes run in the order they were enabled, after the whole scene.
class ImageEffect : public Component {
 public:
  std::shared_ptr<ImageEffectMaterial> imageEffect;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace mw
