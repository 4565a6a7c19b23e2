#pragma once
// Drawing with SDL_Renderer into a window or into an offscreen software surface (no display
// needed). Shapes are anti-aliased rounded rectangles from cached per-radius textures drawn as
// nine slices through the element's affine transform; text runs are rasterised once into cached
// textures (keyed by text, face, pixel size and colour); sprites come from
// assets/sprites/<name>.png with a chain of smaller copies. Offscreen, fills and tinted shape
// copies are written into the surface by the rasteriser in platform/sdl/sdl_raster.h.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render.h"
#include "platform/sdl/sdl_raster.h"

namespace mw {

class SdlTextEngine;
struct TextRun;

class SdlRenderBackend : public RenderBackend {
 public:
  // Draws into a software surface: needs neither the video subsystem nor a display.
  static std::unique_ptr<SdlRenderBackend> Offscreen(int width, int height, SdlTextEngine* text, std::string* error);
  // A window with a vsynced renderer; the software renderer when no accelerated one opens.
  static std::unique_ptr<SdlRenderBackend> Window(int width, int height, const std::string& title, bool resizable,
                                                  bool vsync, SdlTextEngine* text, std::string* error);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  void Begin(int pixelWidth, int pixelHeight, Color clear) override;
  void Quad(const QuadCmd& q) override;
  void Text(const TextCmd& t) override;
  void Mesh(const MeshCmd& m) override;
  void QuadWithHole(const QuadCmd& q, const Rect& hole) override;
  bool ReuseImage(uint64_t id) override;
  void KeepImage(uint64_t id) override;
  void ForgetImage(uint64_t id) override;
  void End() override;
  bool SavePNG(const std::string& path) override;

  bool offscreen() const { return surface_ != nullptr; }
  // The device lost what textures held: everything is made again as it is drawn.
  void ForgetImages() { DropTextures(); }
  SDL_Window* window() const { return window_; }
  // Pixels of the drawing area (a window's may exceed its size in screen points).
  void OutputSize(int* w, int* h) const;

  struct Stats {
    uint64_t frames = 0;
    int textRasterised = 0;  // run textures made since the start
    int textTextures = 0;    // run textures alive now
    int shapeTextures = 0;
    int spriteTextures = 0;
    int imagesKept = 0;  // frame images stored since the start
    int gradientTextures = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  SdlRenderBackend() = default;
  struct LocalVertex {
    Vec2 p, uv;
  };
  using Polygon = std::vector<LocalVertex>;
  struct ShapeTex {
    SDL_Texture* tex = nullptr;
    int size = 0, corner = 0;
    uint64_t used = 0;
    // Per row of the top left quarter: the first texel from which the shape is fully covered.
    std::vector<int> solidFrom;
    std::vector<Uint8> alpha;  // every texel's cover, row by row
  };
  struct SpriteTex {
    std::vector<SDL_Texture*> levels;  // full size first, each half the last
    std::vector<int> widths;
    int w = 0, h = 0;
    bool missing = false;
    bool opaque = false;  // every pixel: drawn without blending when untinted
  };
  struct CachedTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  struct KeptImage {
    SDL_Texture* tex = nullptr;      // a window's frame lives in a texture
    SDL_Surface* surface = nullptr;  // an offscreen frame in a surface
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  void FreeImage(KeptImage& k);
  struct TextTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0, pixelSize = 0, outline = 0;
    float ascent = 0;
    uint64_t created = 0, used = 0;
  };

  bool InitRenderer(std::string* error);
  void ResizeSurface(int w, int h);
  void DropTextures();
  void EvictUnused();
  const ShapeTex* Shape(int radius, float outline);
  SpriteTex* Sprite(const std::string& name);
  const TextTex* RunTexture(const TextRun& run, float pixelSize, int outline, SDL_Color rgb);
  // Clips local polygons to the fill regions, maps them to pixels and draws them.
  void Draw(SDL_Texture* tex, std::vector<Polygon>& polys, const Affine& m, Color c,
            const std::vector<std::vector<Vec2>>* clip, const ShapeTex* shape = nullptr);
  bool FilledRoundRect(const ShapeTex& st, const Rect& r, float scale, const Affine& m, Color c);
  // One corner of an opaque shape, texel for pixel: its fully covered part as a plain fill.
  void OpaqueCorner(const ShapeTex& st, int cp, SDL_Rect src, float px, float py, bool right, bool bottom, SDL_Color c);
  // The whole-pixel rectangle a four-corner polygon covers under m, with its top-left and
  // bottom-right corners; false when it is not a rectangle on the pixel axes.
  static bool PixelRect(const Polygon& poly, const Affine& m, SDL_FRect* px, const LocalVertex** tl,
                        const LocalVertex** br);
  bool Blit(SDL_Texture* tex, const Polygon& poly, const Affine& m, SDL_Color c, const ShapeTex* shape = nullptr);
  // Offscreen, a tinted copy of part of a shape, texel for pixel or one texel stretched across,
  // blended here with the sums SDL's tinted copy uses; false when SDL has to do it.
  bool ShapeCopy(const ShapeTex& st, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c);
  // A shape's edge slice (one texel across, stretched along its length): its empty texels left
  // out, its covered ones filled when the colour is opaque, the rest blitted as before.
  bool EdgeSlice(const ShapeTex& st, const Polygon& poly, const Affine& m, SDL_Color c);
  void DrawRun(const TextRun& run, const Affine& m, float scale, Color c, Vec2 offset, int outline);
  // A rectangle shaded from top to bottom, as a stretched column of pixels.
  bool GradientRect(const MeshCmd& m);
  void FillRect(const SDL_FRect& r, SDL_Color c);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Texture* target_ = nullptr;   // window: frames are drawn here, then shown
  int targetW_ = 0, targetH_ = 0;
  SdlTextEngine* text_ = nullptr;
  bool videoInit_ = false;
  uint64_t frame_ = 0;
  Stats stats_;
  std::map<std::pair<int, int>, ShapeTex> shapes_;
  std::map<std::string, SpriteTex> sprites_;
  std::unordered_map<std::string, std::vector<TextTex>> texts_;  // face, outline, text -> sizes
  std::map<uint64_t, KeptImage> images_;
  std::map<std::tuple<uint32_t, uint32_t, int>, CachedTex> gradients_;  // top, bottom, height
  // Pixels the quad being drawn may leave out: a later opaque fill paints them (w 0: none).
  SDL_FRect hole_{0, 0, 0, 0};
  // The frame's clear waits for the first thing drawn: a kept image of the whole frame (most
  // frames start with one) makes it needless.
  SDL_Color clear_{0, 0, 0, 255};
  bool clearPending_ = false;
  void ClearIfPending();
  // Runs of triangles that are all opaque, or not, each drawn as one batch in its blend mode.
  void Geometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices);
  std::vector<int> run_;
  CoverScratch scratch_;  // a scaled shape copy's rows
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};

}  // namespace mw
