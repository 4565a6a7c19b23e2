// The SDL backend offscreen: runs with no display (CMake sets SDL_VIDEODRIVER=dummy and
// the offscreen path needs no video at all).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/sdl_render.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui.h"
#include "support/png.h"

namespace mw {
namespace {

std::string TempPng(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("mw_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
}

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BackendOptions o;
    o.headless = true;
    o.width = 300;
    o.height = 200;
    std::string error;
    backend = Backend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    backend->Attach(engine);
    sdl = dynamic_cast<SdlRenderBackend*>(&backend->renderer());
    ASSERT_NE(sdl, nullptr);
  }
  void TearDown() override {
    engine.UnloadAll();
    for (auto& f : files) std::filesystem::remove(f);
  }
  // A child of the scene placed in pixels (the canvas is scaled to the screen).
  Node* AddPixelRect(const std::string& name, float x, float y, float w, float h) {
    float s = engine.canvasScale();
    Node* n = engine.sceneRoot()->CreateChild(name);
    n->anchorMin = n->anchorMax = n->pivot = {0, 0};
    n->anchoredPosition = {x / s, (engine.pixelHeight() - y - h) / s};  // y from the top
    n->sizeDelta = {w / s, h / s};
    return n;
  }
  std::string Shoot(const std::string& name) {
    backend->Present(engine);
    std::string path = TempPng(name);
    files.push_back(path);
    EXPECT_TRUE(backend->Screenshot(path));
    return path;
  }
  Engine engine;
  std::unique_ptr<Backend> backend;
  SdlRenderBackend* sdl = nullptr;
  std::vector<std::string> files;
};

TEST_F(OffscreenTest, WritesAPngOfTheScreenSize) {
  AddPixelRect("red", 100, 50, 100, 100)->AddComponent<Image>(Color(1, 0, 0));
  Png png(Shoot("size"));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.w(), 300);
  EXPECT_EQ(png.h(), 200);
  Pixel inside = png.at(150, 100), outside = png.at(20, 20);
  EXPECT_GT(inside.r, 240);
  EXPECT_LT(inside.g, 10);
  EXPECT_EQ(outside.r, 24);  // the engine's clear colour
  EXPECT_EQ(outside.a, 255);
}

TEST_F(OffscreenTest, ResizeChangesTheSurface) {
  backend->Resize(engine, 120, 80);
  engine.Frame(1.0 / 60);
  Png png(Shoot("resize"));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.w(), 120);
  EXPECT_EQ(png.h(), 80);
  EXPECT_EQ(engine.pixelWidth(), 120);
}

TEST_F(OffscreenTest, RoundedCornersAreCutAndFillAmountClips) {
  AddPixelRect("round", 20, 20, 100, 100)->AddComponent<Image>(Color(0, 1, 0), 40 / engine.canvasScale());
  Image* half = AddPixelRect("half", 150, 20, 100, 100)->AddComponent<Image>(Color(0, 0, 1));
  half->fillMethod = FillMethod::Horizontal;
  half->fillAmount = 0.5f;
  Png png(Shoot("shapes"));
  ASSERT_TRUE(png.ok());
  EXPECT_GT(png.at(70, 70).g, 240);   // middle of the rounded square
  EXPECT_EQ(png.at(22, 22).g, 28);    // its corner shows the background
  EXPECT_GT(png.at(24 + 40, 21).g, 240);  // the straight top edge is filled
  EXPECT_GT(png.at(170, 70).b, 240);  // left half filled
  EXPECT_EQ(png.at(230, 70).b, 48);   // right half left empty
}

TEST_F(OffscreenTest, SpritesDrawAndAMissingOneIsReportedOnce) {
  AddPixelRect("gem", 10, 10, 120, 120)->AddComponent<Image>()->sprite = "gems";
  AddPixelRect("none", 150, 10, 50, 50)->AddComponent<Image>()->sprite = "no_such_sprite";
  LogCapture logs;
  Shoot("sprite1");
  Png png(Shoot("sprite2"));
  ASSERT_TRUE(png.ok());
  Pixel gem = png.at(70, 80);
  EXPECT_GT(gem.b, 150);  // the gem is blue
  int reports = 0;
  for (const auto& l : logs.lines()) reports += l.text.find("no_such_sprite") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(OffscreenTest, TextIsRasterisedOnceNotEveryFrame) {
  Node* n = AddPixelRect("label", 0, 50, 300, 100);
  n->AddComponent<Label>("Hello <#F00>there</color>", 40 / engine.canvasScale());  // 40 pixels
  int before = sdl->stats().textRasterised;
  for (int i = 0; i < 30; ++i) {
    engine.Frame(1.0 / 60);
    backend->Present(engine);
  }
  EXPECT_EQ(sdl->stats().textRasterised - before, 2);  // two runs, once each

  // A label whose scale animates (37 to 43 pixels) reuses near sizes: fewer textures than the
  // 14 whole pixel sizes it passes through, far fewer than one per frame.
  before = sdl->stats().textRasterised;
  for (int i = 0; i < 60; ++i) {
    n->scale = 1 + 0.08f * std::sin(i * 0.2f);
    engine.Frame(1.0 / 60);
    backend->Present(engine);
  }
  EXPECT_LE(sdl->stats().textRasterised - before, 10);
}

TEST_F(OffscreenTest, TextPixelsAppearInTheRunColour) {
  Node* n = AddPixelRect("label", 0, 0, 300, 200);
  Label* l = n->AddComponent<Label>("<#00FF00>MMMM</color>", 120 / engine.canvasScale());
  l->wrap = false;
  Png png(Shoot("text"));
  ASSERT_TRUE(png.ok());
  int green = 0;
  for (int y = 0; y < png.h(); y += 2)
    for (int x = 0; x < png.w(); x += 2) {
      Pixel p = png.at(x, y);
      if (p.g > 200 && p.r < 60) ++green;
    }
  EXPECT_GT(green, 200);
}

// A rectangle given in pixels from the top left, in a local space with y upwards on a
// screen kHeight pixels tall, as the engine hands its quads over.
constexpr float kHeight = 200;
QuadCmd PixelQuad(float x, float y, float w, float h, Color c, float radius = 0, float outline = 0) {
  QuadCmd q;
  q.toPixels = Affine{1, 0, 0, -1, 0, kHeight};
  q.rect = {x, kHeight - y - h, w, h};
  q.color = c;
  q.cornerRadius = radius;
  q.outline = outline;
  return q;
}

// A backend's frame, read back through its screenshot.
std::unique_ptr<Png> Frame(SdlRenderBackend& b, const std::string& name) {
  std::string path = TempPng(name);
  EXPECT_TRUE(b.SavePNG(path));
  auto png = std::make_unique<Png>(path);
  std::filesystem::remove(path);
  return png;
}

bool Same(const Pixel& p, const Pixel& q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }

TEST(SdlBackendPixels, FillsCoverAndBlendAsSdlItselfDoes) {
  // Stripes of every grey and colour under translucent and opaque fills of many alphas, some off
  // the edge; the reference is SDL's own fill on the same pixels.
  constexpr int W = 256, H = static_cast<int>(kHeight);
  std::string error;
  auto backend = SdlRenderBackend::Offscreen(W, H, nullptr, &error);
  ASSERT_TRUE(backend) << error;
  SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(ref, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(ref);
  ASSERT_NE(sdl, nullptr);
  const Color clear(0.1f, 0.1f, 0.2f);
  backend->Begin(W, H, clear);
  SDL_SetRenderDrawColor(sdl, 26, 26, 51, 255);
  SDL_RenderClear(sdl);
  for (int x = 0; x < W; ++x) {
    const Color c(x / 255.f, (255 - x) / 255.f, (x * 7 % 256) / 255.f);
    backend->Quad(PixelQuad(x, 0, 1, H, c));
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, x, 255 - x, x * 7 % 256, 255);
    SDL_Rect r{x, 0, 1, H};
    SDL_RenderFillRect(sdl, &r);
  }
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  int n = 0;
  // Translucent fills, then opaque ones over them (some off the edge, the backend writes those
  // itself as well), then translucent ones again over both.
  for (int pass = 0; pass < 3; ++pass)
    for (int a = 1; a < 255; a += 11)
      for (int c = 0; c < 256; c += 85, ++n) {
        const int x = (n * 37) % (W + 40) - 30, y = (n * 13) % (H + 20) - 10, w = 20 + n % 50, h = 6 + n % 30;
        const int alpha = pass == 1 ? 255 : a;
        if (pass == 1 && n % 3) continue;
        backend->Quad(PixelQuad(x, y, w, h, Color(c / 255.f, (255 - c) / 255.f, 0.5f, alpha / 255.f)));
        SDL_SetRenderDrawBlendMode(sdl, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, c, 255 - c, 128, alpha);
        SDL_Rect r{x, y, w, h};
        SDL_RenderFillRect(sdl, &r);
      }
  backend->End();
  SDL_RenderPresent(sdl);
  std::string pa = TempPng("blend_ours");
  ASSERT_TRUE(backend->SavePNG(pa));
  Png ours(pa);
  std::filesystem::remove(pa);
  ASSERT_TRUE(ours.ok());
  int differing = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Uint32 p = static_cast<Uint32*>(ref->pixels)[y * (ref->pitch / 4) + x];
      Pixel o = ours.at(x, y);
      differing += o.r != static_cast<int>((p >> 16) & 255) || o.g != static_cast<int>((p >> 8) & 255) ||
                   o.b != static_cast<int>(p & 255);
    }
  EXPECT_EQ(differing, 0);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(ref);
}

// A kept image stands for the whole frame as it was kept (its own clear too), whatever the new
// frame's clear and whatever came before it; a frame with nothing drawn is its clear.
TEST(SdlBackendPixels, AKeptImageCoversTheWholeFrameAndAFrameWithoutOneIsCleared) {
  constexpr int W = 64, H = static_cast<int>(kHeight);
  std::string error;
  auto backend = SdlRenderBackend::Offscreen(W, H, nullptr, &error);
  ASSERT_TRUE(backend) << error;
  const Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), yellow(1, 1, 0);
  auto at = [&](const char* name, int x, int y) { return Frame(*backend, name)->at(x, y); };
  backend->Begin(W, H, red);
  backend->Quad(PixelQuad(0, 0, W / 2, H, blue));
  backend->KeepImage(1);
  backend->End();

  backend->Begin(W, H, green);
  ASSERT_TRUE(backend->ReuseImage(1));
  backend->Quad(PixelQuad(W - 8, 0, 8, 8, yellow));
  backend->End();
  EXPECT_TRUE(Same(at("kept_left", 4, 100), Pixel{0, 0, 255, 255}));
  EXPECT_TRUE(Same(at("kept_right", 40, 100), Pixel{255, 0, 0, 255})) << "the kept frame's own clear";
  EXPECT_TRUE(Same(at("kept_drawn", W - 4, 4), Pixel{255, 255, 0, 255}));

  backend->Begin(W, H, green);
  backend->End();
  EXPECT_TRUE(Same(at("nothing", 40, 100), Pixel{0, 255, 0, 255}));

  backend->Begin(W, H, green);
  backend->Quad(PixelQuad(0, 0, 8, 8, yellow));
  ASSERT_TRUE(backend->ReuseImage(1));  // drawn over what came before, as asked
  backend->End();
  EXPECT_TRUE(Same(at("over", 4, 4), Pixel{0, 0, 255, 255}));
  EXPECT_FALSE(backend->ReuseImage(2)) << "never kept";
}

TEST(SdlBackendPixels, AnOutlineOnScreenAxesIsTheOutlineDrawnAsSlices) {
  // A fill amount just short of whole takes the general path (every slice a stretched copy of
  // the shape), cut a hair from its right or, filled from the end, from its left: the side it
  // keeps is drawn as before. The whole outline, drawn edge by edge, matches one of the two at
  // every pixel: opaque and translucent, on whole and fractional positions, over a cut-out.
  std::string error;
  auto sliced = SdlRenderBackend::Offscreen(320, 200, nullptr, &error);
  auto fromStart = SdlRenderBackend::Offscreen(320, 200, nullptr, &error);
  auto fromEnd = SdlRenderBackend::Offscreen(320, 200, nullptr, &error);
  ASSERT_TRUE(sliced && fromStart && fromEnd) << error;
  const Color clear(0.2f, 0.3f, 0.5f);
  for (auto* b : {sliced.get(), fromStart.get(), fromEnd.get()}) b->Begin(320, 200, clear);
  auto draw = [&](QuadCmd q, const Rect* hole) {
    if (hole)
      sliced->QuadWithHole(q, *hole);
    else
      sliced->Quad(q);
    q.fill = FillMethod::Horizontal;
    q.fillAmount = 0.9999999f;
    fromStart->Quad(q);
    q.fillFromEnd = true;
    fromEnd->Quad(q);
  };
  draw(PixelQuad(10, 10, 90, 70, Color(1, 0.79f, 0.24f), 24, 4), nullptr);
  draw(PixelQuad(120.5f, 12.25f, 80.5f, 60.75f, Color(1, 1, 1, 0.6f), 18, 2.5f), nullptr);
  draw(PixelQuad(220, 10, 90, 90, Color(0, 0, 0, 0.3f), 45, 6), nullptr);
  draw(PixelQuad(10, 110, 140, 80, Color(0.3f, 1, 0.4f), 8, 1.25f), nullptr);
  draw(PixelQuad(170.25f, 105.5f, 130, 85, Color(1, 0.2f, 0.2f, 0.9f), 30, 10), nullptr);
  const Rect hole{12, 112, 136, 76};
  draw(PixelQuad(5, 100, 150, 95, Color(0.9f, 0.9f, 1), 20, 5), &hole);
  for (auto* b : {sliced.get(), fromStart.get(), fromEnd.get()}) {
    b->Quad(PixelQuad(hole.x, hole.y, hole.w, hole.h, Color(0.1f, 0.1f, 0.1f)));
    b->End();
  }
  auto a = Frame(*sliced, "outline_sliced"), b = Frame(*fromStart, "outline_start"), c = Frame(*fromEnd, "outline_end");
  ASSERT_TRUE(a->ok() && b->ok() && c->ok());
  int differing = 0, drawn = 0;
  const Pixel background = a->at(0, 0);
  for (int y = 0; y < a->h(); ++y)
    for (int x = 0; x < a->w(); ++x) {
      differing += !Same(a->at(x, y), b->at(x, y)) && !Same(a->at(x, y), c->at(x, y));
      drawn += !Same(a->at(x, y), background);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 10000);
}

TEST(SdlText, FontNamesMapOntoTheBundledFamilies) {
  SdlTextEngine text;
  ASSERT_TRUE(text.ok());
  int display = text.Resolve("Display").index, body = text.Resolve("Body").index;
  EXPECT_NE(display, body);
  EXPECT_EQ(text.Resolve("Curse Casual SDF").index, display);
  EXPECT_EQ(text.Resolve("curse casual sdf").index, display);
  EXPECT_EQ(text.Resolve("Some Font Nobody Ships").index, body);
  EXPECT_EQ(text.Resolve("").index, body);
  EXPECT_NE(text.Resolve("Body Bold").index, body);
  EXPECT_EQ(text.Resolve("Bold").index, text.Resolve("Body Bold").index);
  ASSERT_NE(text.Font(text.Resolve("Display"), 32), nullptr);
}

TEST(SdlText, MeasuringScalesWithSizeAndTestsGlyphs) {
  SdlTextEngine text;
  float w20 = text.Measure("Mindweave", "Body", 20), w40 = text.Measure("Mindweave", "Body", 40);
  EXPECT_GT(w20, 40);
  EXPECT_NEAR(w40, 2 * w20, 0.01f);
  EXPECT_LT(text.Measure("iii", "Body", 40), text.Measure("MMM", "Body", 40));
  EXPECT_GT(text.LineHeight("Body", 40), 40);
  EXPECT_GT(text.Ascent("Body", 40), 25);
  EXPECT_TRUE(text.HasCharacter("Body", U'A'));
  EXPECT_TRUE(text.HasCharacter("Display", U'\u00E9'));
  EXPECT_FALSE(text.HasCharacter("Body", U'\U0001F600'));
}

}  // namespace
}  // namespace mw
