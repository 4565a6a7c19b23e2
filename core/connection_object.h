#pragma once
// One line of the word graph: it grows from the solved word to its neighbour and changes
// look once both ends are solved.
#include <functional>
#include <vector>

#include "core/game_manager.h"
#include "framework/uanim.h"
#include "platform/color.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class MeshView;

// The look of a line.
struct LineMaterial {
  Color color{1, 1, 1, 1};
  bool operator==(const LineMaterial&) const = default;
};

class ConnectionObject : public Component {
 public:
  static constexpr float kUvScale = 0.045f;

  // The geometry of one line: two vertices and two texture coordinates per point.
  struct LineMesh {
    std::vector<Vec2> verts;
    std::vector<Vec2> uv;
    LineMesh() = default;
    LineMesh(const std::vector<Vec2>& points, float width, float uvScale);
    // Triangles over the vertices, (0, 2, 3) and (1, 0, 3) for each segment.
    std::vector<int> VertsToTris() const;
    // Writes the line into a mesh view, in the colour of its material.
    void CreateMesh(MeshView& mesh, Color color) const;
  };

  Connection data;
  AnimationCurve lineAnimation = AnimationCurve::EaseInOut(0, 0, 1, 1);
  MeshView* meshRenderer = nullptr;
  LineMesh meshFilter;
  float sectionsPerUnit = 0;  // kept with the template; not read here
  LineMaterial activeLine{Color(1, 1, 1, 0.45f)};
  LineMaterial solvedLine{Color::RGB(255, 214, 102)};
  float activeWidth = 5;
  float solvedWidth = 9;

  void SetConnection(const Connection& connection, bool animate, std::function<void()> callback);
  void SetSolved();
  void LineAnimation(std::function<void()> callback);
  void SetPoints(const std::vector<Vec2>& points, float width, float uvScale);
  static Vec2 GetRight(Vec2 a, Vec2 b);

  // The material and width the line is drawn with now.
  const LineMaterial& material() const { return *material_; }
  float width() const { return width_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  const LineMaterial* material_ = &activeLine;
  float width_ = 0;
  UAnimHandle grow_;
};

}  // namespace mw
