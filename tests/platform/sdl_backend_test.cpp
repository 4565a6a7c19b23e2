// The SDL backend offscreen: runs with no display (CMake sets SDL_VIDEODRIVER=dummy and
// the offscreen path needs no video at all).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
