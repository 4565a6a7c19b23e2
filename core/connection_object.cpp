/*
 * Turns a connection between two word boxes into a flat strip of triangles and redraws it as its
 * state changes. SetConnection stores the data and picks the look, then either draws the full line
 * or lets LineAnimation grow it from the parent end. Every path ends in SetPoints, which rebuilds
 * the mesh with the colour of material_, so material_ has to be set first.
 */
#include "core/connection_object.h"

#include <algorithm>

#include "core/word_object.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace mw {

Vec2 ConnectionObject::GetRight(Vec2 a, Vec2 b) {
  const Vec2 d = b - a;
  return Vec2{d.y, -d.x}.Normalized();
}

// Fewer than two points leave the mesh empty. Points (0,0) and (10,0) with width 4 give the
// vertices (0,-2), (0,2), (10,-2), (10,2).
ConnectionObject::LineMesh::LineMesh(const std::vector<Vec2>& points, float width, float uvScale) {
  if (points.size() < 2) return;
  float along = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    // Each point takes the side direction of its segment (the last point that of the one before).
    const Vec2 a = points[i < points.size() - 1 ? i : i - 1];
    const Vec2 b = points[i < points.size() - 1 ? i + 1 : i];
    const Vec2 right = GetRight(a, b);
    if (i > 0) along += Vec2::Distance(points[i - 1], points[i]);
    verts.push_back(points[i] + right * (width / 2));
    verts.push_back(points[i] - right * (width / 2));
    uv.push_back(Vec2{0, along} * uvScale);
    uv.push_back(Vec2{1, along} * uvScale);
  }
}

std::vector<int> ConnectionObject::LineMesh::VertsToTris() const {
  std::vector<int> tris;
  // Steps one point, two vertices, at a time; four vertices give one pass, and an empty mesh gives
  // none.
  for (int s = 0; s + 3 < static_cast<int>(verts.size()); s += 2) {
    const int tri[6] = {s + 0, s + 2, s + 3, s + 1, s + 0, s + 3};
    tris.insert(tris.end(), std::begin(tri), std::end(tri));
  }
  return tris;
}

void ConnectionObject::LineMesh::CreateMesh(MeshView& mesh, Color color) const {
  mesh.Clear();
  mesh.vertices = verts;
  mesh.colors = {color};
  mesh.indices = VertsToTris();
}

void ConnectionObject::Awake() {
  if (!meshRenderer) meshRenderer = node()->GetComponent<MeshView>();
}

// The growth task captures this, so it must not outlive the component.
void ConnectionObject::OnDestroy() { grow_.Stop(); }

void ConnectionObject::SetPoints(const std::vector<Vec2>& points, float width, float uvScale) {
  // Board points into the line's own space.
  const Affine toLocal = BoardTransform(node()).Inverse();
  std::vector<Vec2> local;
  local.reserve(points.size());
  for (Vec2 p : points) local.push_back(toLocal.Apply(p));
  meshFilter = LineMesh(local, width, uvScale);
  width_ = width;
  if (meshRenderer) meshFilter.CreateMesh(*meshRenderer, material_->color);
}

// A connection that arrives solved is drawn at once, without animation and without calling the
// callback.
void ConnectionObject::SetConnection(const Connection& connection, bool animate, std::function<void()> callback) {
  data = connection;
  if (data.state == ConnectionState::Solved) {
    SetSolved();
    return;
  }
  material_ = &activeLine;
  if (animate) {
    LineAnimation(std::move(callback));
    return;
  }
  SetPoints({data.parentPos, data.childPos}, activeWidth, kUvScale);
  if (callback) callback();
}

void ConnectionObject::SetSolved() {
  // A growth task left running would redraw the line at activeWidth on its next frame; stopping it
  // also drops its callback.
  grow_.Stop();
  data.state = ConnectionState::Solved;
  material_ = &solvedLine;
  SetPoints({data.parentPos, data.childPos}, solvedWidth, kUvScale);
}

void ConnectionObject::LineAnimation(std::function<void()> callback) {
  grow_.Stop();
  const double start = Clock::Get().time();
  grow_ = UAnim::StartTask(node(), [this, start, callback = std::move(callback)]() -> UAnimWait {
    // Growth lasts one second; the cap makes the last step land exactly on the child before the
    // callback runs.
    const float t = std::min(1.f, static_cast<float>(Clock::Get().time() - start));
    const Vec2 end = data.parentPos + (data.childPos - data.parentPos) * lineAnimation.Evaluate(t);
    SetPoints({data.parentPos, end}, activeWidth, kUvScale);
    if (t < 1) return UAnimWait::NextFrame();
    if (callback) callback();
    return UAnimWait::Done();
  });
}

}  // namespace mw
