#pragma once
// The render commands on the page's canvas (2D context): one imported JavaScript call per
// shape, sprite, text run or mesh, in pixels with the origin at the top left.
#include <string>
#include <unordered_map>

#include "platform/render.h"

namespace mw {

class WebTextEngine;

class WebRenderBackend : public RenderBackend {
 public:
  explicit WebRenderBackend(WebTextEngine* text) : text_(text) {}
  void Begin(int pixelWidth, int pixelHeight, Color clear) override;
  void Quad(const QuadCmd& q) override;
  void Text(const TextCmd& t) override;
  void Mesh(const MeshCmd& m) override;
  bool ReuseImage(uint64_t id) override;
  void KeepImage(uint64_t id) override;
  void ForgetImage(uint64_t id) override;
  bool BeginRegion(int pixelWidth, int pixelHeight, Color clear, const std::vector<Rect>& rects) override;
  bool KeepsLayers() const override { return true; }
  void BeginLayer(uint64_t id, int width, int height) override;
  void EndLayer() override;
  void Layer(const LayerCmd& l) override;
  void ForgetLayer(uint64_t id) override;
  void End() override;
  bool SavePNG(const std::string& path) override;  // the page takes screenshots, not the module

  uint64_t frames() const { return frames_; }

 private:
  int SpriteId(const std::string& name);
  void Run(const float* m, const struct TextRun& run, int face, Color c, float outline, float dx, float dy);

  WebTextEngine* text_;
  std::unordered_map<std::string, int> sprites_;
  uint64_t frames_ = 0;
};

}  // namespace mw
