#pragma once
// The board's default pieces: the word box, its label, the connection line, the sparkle
// effects, and a board root drawn through its own camera. The level scene uses these
// unless it brings templates of its own.
#include <memory>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class Camera;
class CameraMove;
class GameManager;
class WordObject;

// A small bright speck that drifts, shrinks and fades; its owner removes it.
class BoardSparkle : public Component {
 public:
  Vec2 velocity;     // board units per second
  float life = 0.8f;  // seconds to fade out
  float spin = 0;    // degrees per second
  void Update() override;

 private:
  float age_ = 0;
  float startScale_ = -1;
  float startAlpha_ = 1;
};

struct BoardFactory {
  // A box is laid out at 46.5 units high and drawn this much larger on the board, where a
  // level unit is 100 board units and a box about 110 high.
  static constexpr float kBoxScale = 110.f / 46.5f;
  static constexpr float kLabelSize = 26;

  static std::unique_ptr<Node> WordButton();
  static std::unique_ptr<Node> WordText();
  static std::unique_ptr<Node> ConnectionLine();
  // The solve burst (one copy per stretch of box width) and the sparkle of one revealed letter.
  static std::unique_ptr<Node> SolveBurst();
  static std::unique_ptr<Node> LetterSparkle();
  // The frames of the five word types, open and solved.
  static void ApplyLooks(WordObject& wo);

  struct Board {
    Node* root = nullptr;         // the board space (WorldSpace)
    Node* connections = nullptr;  // lines, under the boxes
    Node* words = nullptr;        // boxes
    Node* texts = nullptr;        // labels and sparkles, over the boxes
    Camera* camera = nullptr;
    CameraMove* cameraMove = nullptr;
    GameManager* gameManager = nullptr;
  };
  // A camera node and a board root under parent, in that order, with the running level on
  // the board root. The running level starts on the next frame.
  static Board Build(Node* parent);
};

}  // namespace mw
