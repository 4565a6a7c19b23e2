#pragma once
// Screen metrics for layout code: the screen in pixels, the interface canvas in canvas units
// and the safe-area insets (notches, rounded corners), applied to the rectangles that must
// stay clear of them. Recomputed at start and whenever the canvas size changes.
#include <functional>
#include <vector>

#include "framework/camera_move.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class ScreenManager : public Component {
 public:
  static inline ScreenManager* sm = nullptr;
  static inline Vec2 canvasSize;
  static inline Vec2 resolution;
  static inline Bounds2D safeArea;  // the four insets in canvas units

  // Rectangles kept inside the safe area (anchored at the canvas's lower-left corner).
  std::vector<NodeRef> safeAreaRects;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Reads the screen and applies the safe area now.
  void Refresh();

 private:
  Vec2 lastCanvas_{-1, -1};
};

}  // namespace mw
