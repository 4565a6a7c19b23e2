// A recorded frame replayed into a backend: what later opaque fills hide is left out, yet the
// picture is the same pixel for pixel; a slowly filling bar changes the frame only when a
// pixel of it does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/sdl_render.h"
#include "support/png.h"

namespace mw {
namespace {

// Pixels with the origin at the top left, as the engine hands them over.
QuadCmd Fill(float x, float y, float w, float h, Color c, float radius = 0) {
  QuadCmd q;
  q.rect = {x, y, w, h};
  q.color = c;
  q.cornerRadius = radius;
  return q;
}

class Calls : public RenderBackend {
 public:
  std::vector<std::string> seen;
  void Begin(int, int, Color) override {}
  void Quad(const QuadCmd& q) override { seen.push_back("quad " + std::to_string(static_cast<int>(q.rect.w))); }
  void QuadWithHole(const QuadCmd& q, const Rect&) override {
    seen.push_back("holed " + std::to_string(static_cast<int>(q.rect.w)));
  }
  void Text(const TextCmd&) override { seen.push_back("text"); }
  void Mesh(const MeshCmd&) override { seen.push_back("mesh"); }
  void End() override {}
  bool SavePNG(const std::string&) override { return false; }
};

struct CullCase {
  const char* name;
  std::vector<QuadCmd> quads;
  std::vector<std::string> replayed;
};

TEST(DrawListReplay, LeavesOutWhatALaterOpaqueFillHides) {
  const Color white(1, 1, 1), glass(1, 1, 1, 0.5f), red(1, 0, 0);
  const CullCase cases[] = {
      {"under an opaque card", {Fill(20, 20, 30, 30, red), Fill(10, 10, 100, 100, white)}, {"quad 100"}},
      {"under a translucent card", {Fill(20, 20, 30, 30, red), Fill(10, 10, 100, 100, glass)}, {"quad 30", "quad 100"}},
      {"over the card", {Fill(10, 10, 100, 100, white), Fill(20, 20, 30, 30, red)}, {"holed 100", "quad 30"}},
      {"partly under it", {Fill(0, 0, 200, 200, glass), Fill(10, 10, 100, 100, white)}, {"holed 200", "quad 100"}},
      {"in a rounded corner", {Fill(10, 10, 8, 8, red), Fill(10, 10, 100, 100, white, 20)}, {"holed 8", "quad 100"}},
      {"inside the rounded card", {Fill(50, 50, 8, 8, red), Fill(10, 10, 100, 100, white, 20)}, {"quad 100"}},
  };
  for (const CullCase& c : cases) {
    DrawList list;
    list.Begin(300, 200, Color(0, 0, 0));
    for (const QuadCmd& q : c.quads) list.Quad(q);
    Calls into;
    list.ReplayRange(into, 0, list.size());
    EXPECT_EQ(into.seen, c.replayed) << c.name;
  }
}

TEST(DrawListReplay, APartlyHiddenDrawLeavesOutWhatCoversMostOfIt) {
  // A card's shadow, the card just over it, then a wider bar elsewhere: the shadow's hole is
  // the card, not the largest cover of the frame.
  class Holes : public Calls {
   public:
    std::vector<Rect> holes;
    void QuadWithHole(const QuadCmd& q, const Rect& hole) override {
      Calls::QuadWithHole(q, hole);
      holes.push_back(hole);
    }
  };
  DrawList list;
  list.Begin(300, 200, Color(0, 0, 0));
  list.Quad(Fill(40, 46, 100, 100, Color(0, 0, 0, 0.3f)));
  list.Quad(Fill(40, 40, 100, 100, Color(1, 1, 1)));
  list.Quad(Fill(0, 150, 300, 50, Color(0.2f, 0.2f, 0.6f)));
  Holes into;
  list.ReplayRange(into, 0, list.size());
  ASSERT_EQ(into.seen, (std::vector<std::string>{"holed 100", "holed 100", "quad 300"}));
  ASSERT_EQ(into.holes.size(), 2u);
  const Rect& h = into.holes[0];
  EXPECT_GE(h.x, 40);
  EXPECT_GE(h.y, 40);
  EXPECT_LE(h.xMax(), 140);
  EXPECT_LE(h.yMax(), 140);
  EXPECT_GT(h.w * h.h, 90 * 90);
}

TEST(DrawListReplay, ACoverInALaterRangeHidesNothing) {
  // The range up to a kept layer is replayed on its own: its image must be whole.
  DrawList list;
  list.Begin(300, 200, Color(0, 0, 0));
  list.Quad(Fill(20, 20, 30, 30, Color(1, 0, 0)));
  list.Quad(Fill(10, 10, 100, 100, Color(1, 1, 1)));
  Calls into;
  list.ReplayRange(into, 0, 1);
  list.ReplayRange(into, 1, 2);
  EXPECT_EQ(into.seen, (std::vector<std::string>{"quad 30", "quad 100"}));
}

TEST(DrawListRecord, AChangeUnderALargeOpaqueCardLeavesTheFrameAsItWas) {
  // A decoration moving under a card (and under a translucent one), before a kept layer.
  auto frame = [](float mascotX, float cardAlpha) {
    DrawList list;
    list.Begin(300, 200, Color(0, 0, 0));
    list.Quad(Fill(0, 0, 300, 200, Color(0.3f, 0.5f, 0.9f)));
    list.Quad(Fill(mascotX, 60, 40, 40, Color(1, 0.6f, 0.2f)));
    list.Quad(Fill(20, 20, 260, 160, Color(1, 1, 1, cardAlpha), 16));
    list.Mark(7);
    list.Quad(Fill(100, 90, 20, 20, Color(1, 0, 0)));
    list.DropHidden();
    return list;
  };
  DrawList a = frame(100, 1), b = frame(130, 1);
  EXPECT_TRUE(a == b);
  ASSERT_EQ(a.marks().size(), 1u);
  EXPECT_EQ(a.marks()[0].end, 2u);  // the sky and the card; the hidden mascot is left out
  EXPECT_EQ(a.size(), 3u);
  EXPECT_FALSE(frame(100, 0.9f) == frame(130, 0.9f));
  // Moved out from under the card, it shows again.
  EXPECT_FALSE(frame(100, 1) == frame(5, 1));
}

// Draws the same frame straight and through the recording, and compares every pixel.
TEST(DrawListReplay, TheCulledFrameIsThePictureDrawnInFull) {
  auto shoot = [](const std::function<void(RenderBackend&)>& draw, const std::string& name) {
    std::string error;
    auto backend = SdlRenderBackend::Offscreen(300, 200, nullptr, &error);
    EXPECT_TRUE(backend) << error;
    if (!backend) return std::string();
    backend->Begin(300, 200, Color(0.1f, 0.1f, 0.2f));
    draw(*backend);
    backend->End();
    std::string path = (std::filesystem::temp_directory_path() / ("mw_cull_" + name + "_" + std::to_string(::getpid()) + ".png")).string();
    EXPECT_TRUE(backend->SavePNG(path));
    return path;
  };
  std::vector<QuadCmd> frame = {
      Fill(0, 0, 300, 200, Color(0.3f, 0.5f, 0.9f)),             // sky
      Fill(40, 30, 90, 60, Color(1, 0.6f, 0.2f), 12),             // a button under the dialog
      Fill(0, 0, 300, 200, Color(0.02f, 0.01f, 0.1f, 0.62f)),    // the dim
      Fill(47.5f, 17.5f, 211, 171, Color(0, 0, 0, 0.16f), 24),    // the card's shadow
      Fill(50, 20, 200.5f, 160.25f, Color(1, 1, 1), 22),          // the card
      Fill(70, 60, 160, 40, Color(0.5f, 0.3f, 0.9f, 0.8f), 20),   // a translucent chip on it
  };
  MeshCmd pie;
  pie.vertices = {{150, 150}, {120, 190}, {180, 190}, {150, 150}, {180, 190}, {200, 150}};
  pie.colors = {Color(1, 0, 0), Color(1, 0, 0), Color(1, 0, 0), Color(0, 1, 0, 0.5f), Color(0, 1, 0, 0.5f), Color(0, 1, 0, 0.5f)};
  pie.indices = {0, 1, 2, 3, 4, 5};
  std::string full = shoot(
      [&](RenderBackend& b) {
        for (const QuadCmd& q : frame) b.Quad(q);
        b.Mesh(pie);
      },
      "full");
  std::string culled = shoot(
      [&](RenderBackend& b) {
        DrawList list;
        list.Begin(300, 200, Color(0.1f, 0.1f, 0.2f));
        for (const QuadCmd& q : frame) list.Quad(q);
        list.Mesh(pie);
        list.ReplayRange(b, 0, list.size());
      },
      "culled");
  Png a(full), b(culled);
  ASSERT_TRUE(a.ok() && b.ok());
  int differing = 0;
  for (int y = 0; y < a.h(); ++y)
    for (int x = 0; x < a.w(); ++x) {
      Pixel p = a.at(x, y), q = b.at(x, y);
      differing += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
    }
  EXPECT_EQ(differing, 0);
  std::filesystem::remove(full);
  std::filesystem::remove(culled);
}

TEST(DrawListRecord, AFillingBarMovesOnWholePixels) {
  // A 60-pixel bar drains over 600 frames: it shows 61 different lengths at most.
  std::set<float> amounts;
  class Amounts : public Calls {
   public:
    std::vector<QuadCmd> quads;
    void Quad(const QuadCmd& q) override { quads.push_back(q); }
  };
  for (int f = 0; f <= 600; ++f) {
    DrawList list;
    list.Begin(300, 200, Color(0, 0, 0));
    QuadCmd q = Fill(10.25f, 5, 60, 10, Color(1, 1, 1));
    q.fill = FillMethod::Horizontal;
    q.fillAmount = 1 - f / 600.f;
    list.Quad(q);
    Amounts into;
    list.ReplayRange(into, 0, 1);
    ASSERT_EQ(into.quads.size(), 1u);
    const QuadCmd& got = into.quads[0];
    const float edge = got.rect.x + got.rect.w * got.fillAmount;
    if (got.fillAmount > 0 && got.fillAmount < 1) {
      EXPECT_NEAR(edge, std::round(edge), 1e-3f) << f;
    }
    EXPECT_LE(std::fabs(got.fillAmount - q.fillAmount) * 60, 0.5f + 1e-3f) << f;
    amounts.insert(got.fillAmount);
  }
  EXPECT_LE(amounts.size(), 62u);
  EXPECT_GE(amounts.size(), 55u);
}

}  // namespace
}  // namespace mw
