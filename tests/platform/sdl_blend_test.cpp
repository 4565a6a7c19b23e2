// The offscreen backend's own blending against SDL's software renderer doing the same: every
// fill alpha, colour step and background value, and every texel cover under several tints,
// on rows whose length is not a multiple of four (the tail is summed one pixel at a time).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_blend.h"

namespace mw {
namespace {

constexpr int kWidth = 259;  // backgrounds 0..255, then three more

// The background of pixel x: every channel value once, alpha included.
Uint32 Background(int x) {
  const Uint32 v = static_cast<Uint32>(x % 256);
  return (v << 24) | (v << 16) | ((255 - v) << 8) | (v * 7 % 256);
}

class SdlBlendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  Uint32* Row(int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch); }
  void PaintBackground() {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < kWidth; ++x) Row(y)[x] = Background(x);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(SdlBlendTest, AFillBlendsAsSdlsOwnFill) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  long differing = 0;
  for (int a = 0; a < 256; ++a) {
    PaintBackground();
    // Row c: the colour (c, 255 - c, c / 2) at alpha a, by SDL.
    for (int c = 0; c < 256; ++c) {
      SDL_SetRenderDrawColor(renderer, c, 255 - c, c / 2, a);
      SDL_Rect r{0, c, kWidth, 1};
      SDL_RenderFillRect(renderer, &r);
    }
    SDL_RenderFlush(renderer);
    for (int c = 0; c < 256; ++c) {
      std::vector<Uint32> ours(kWidth);
      for (int x = 0; x < kWidth; ++x) ours[x] = Background(x);
      const Uint32 ua = static_cast<Uint32>(a);
      const Uint32 add = (ua << 24) | ((c * ua / 255) << 16) | (((255 - c) * ua / 255) << 8) | (c / 2 * ua / 255);
      BlendRow(ours.data(), kWidth, 255 - ua, add);
      for (int x = 0; x < kWidth; ++x) differing += ours[x] != Row(c)[x];
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(SdlBlendTest, ATintedCoverBlendsAsSdlsTintedCopy) {
  // A white texture whose row v has the cover v, copied by SDL with a tint over the background.
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(white, nullptr);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < kWidth; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(white->pixels) + y * white->pitch)[x] = (static_cast<Uint32>(y) << 24) | 0xFFFFFFu;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, white);
  SDL_FreeSurface(white);
  ASSERT_NE(tex, nullptr);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  const Uint8 tints[][4] = {{255, 201, 61, 255}, {255, 255, 255, 128}, {13, 250, 128, 77}, {0, 0, 0, 1},
                            {37, 38, 39, 254}, {255, 0, 255, 200}};
  long differing = 0;
  for (const auto& t : tints) {
    PaintBackground();
    SDL_SetTextureColorMod(tex, t[0], t[1], t[2]);
    SDL_SetTextureAlphaMod(tex, t[3]);
    SDL_RenderCopy(renderer, tex, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    const Uint32 argb = (static_cast<Uint32>(t[3]) << 24) | (t[0] << 16) | (t[1] << 8) | t[2];
    std::vector<Uint8> cover(kWidth);
    for (int v = 0; v < 256; ++v) {
      std::vector<Uint32> ours(kWidth), one(kWidth);
      for (int x = 0; x < kWidth; ++x) ours[x] = one[x] = Background(x);
      std::fill(cover.begin(), cover.end(), static_cast<Uint8>(v));
      CoverRow(ours.data(), cover.data(), false, kWidth, argb);
      const Uint8 single = static_cast<Uint8>(v);
      CoverRow(one.data(), &single, true, kWidth, argb);
      for (int x = 0; x < kWidth; ++x) differing += (ours[x] != Row(v)[x]) + (one[x] != Row(v)[x]);
    }
  }
  SDL_DestroyTexture(tex);
  EXPECT_EQ(differing, 0);
}

TEST_F(SdlBlendTest, AScaledCopyTakesTheTexelsSdlTakes) {
  // Texel (x, y) holds x in red and y in green; a tinted copy (blue only, so red and green pass
  // unchanged) scaled from s texels to d pixels shows which texel each pixel took.
  SDL_Surface* index = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(index, nullptr);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(index->pixels) + y * index->pitch)[x] = 0xFF000000u | (x << 16) | (y << 8) | 200;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, index);
  SDL_FreeSurface(index);
  ASSERT_NE(tex, nullptr);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  SDL_SetTextureColorMod(tex, 255, 255, 100);
  const int sizes[][2] = {{16, 15}, {15, 16}, {2, 107}, {28, 27}, {27, 28}, {1, 40}, {33, 64}, {64, 33}, {7, 3}, {3, 7}, {57, 58}};
  int wrong = 0;
  for (const auto& sx : sizes)
    for (const auto& sy : sizes) {
      if (sx[1] > kWidth || sy[1] > 256) continue;
      PaintBackground();
      SDL_Rect from{64 - sx[0], 64 - sy[0], sx[0], sy[0]}, to{0, 0, sx[1], sy[1]};
      SDL_RenderCopy(renderer, tex, &from, &to);
      SDL_RenderFlush(renderer);
      for (int y = 0; y < sy[1]; ++y)
        for (int x = 0; x < sx[1]; ++x) {
          const Uint32 p = Row(y)[x];
          wrong += static_cast<int>((p >> 16) & 255) != from.x + NearestTexel(sx[0], sx[1], x) ||
                   static_cast<int>((p >> 8) & 255) != from.y + NearestTexel(sy[0], sy[1], y);
        }
    }
  SDL_DestroyTexture(tex);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace mw
