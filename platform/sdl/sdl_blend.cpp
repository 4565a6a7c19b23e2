#include "platform/sdl/sdl_blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mw {

// dst = src * a + dst * (1 - a) per channel, as SDL's blended fill works it out on 8-bit
// channels: (255 - a) * d / 255 + c * a / 255, and the alpha (255 - a) * d / 255 + a.
// x / 255 is (x + 1 + (x >> 8)) >> 8 for every product of two bytes.
Uint32 BlendPixel(Uint32 d, unsigned inva, Uint32 add) {
  auto m = [&](Uint32 v) {
    const Uint32 x = inva * v;
    return (x + 1 + (x >> 8)) >> 8;
  };
  return ((m(d >> 24) + (add >> 24)) << 24) | ((m((d >> 16) & 255) + ((add >> 16) & 255)) << 16) |
         ((m((d >> 8) & 255) + ((add >> 8) & 255)) << 8) | (m(d & 255) + (add & 255));
}

void BlendRow(Uint32* p, int n, unsigned inva, Uint32 add) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, a channel to each 16-bit lane.
  const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<short>(inva)), one = _mm_set1_epi16(1);
  const __m128i addv = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(add)), zero);
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k), hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(_mm_add_epi16(lo, addv), _mm_add_epi16(hi, addv)));
  }
#endif
  for (; i < n; ++i) p[i] = BlendPixel(p[i], inva, add);
}

// SDL's tinted blended copy of a white texel of cover v: alpha a = v * ta / 255, source
// channel c * a / 255 (c itself when a is 255, a on the alpha channel), then on every channel
// dst = src + (255 - a) * dst / 255. argb holds the tint.
Uint32 CoverPixel(Uint32 d, Uint32 v, Uint32 argb) {
  auto div = [](Uint32 x) { return (x + 1 + (x >> 8)) >> 8; };
  const Uint32 a = div(v * (argb >> 24)), inv = 255 - a;
  return ((a + div(inv * (d >> 24))) << 24) | ((div(((argb >> 16) & 255) * a) + div(inv * ((d >> 16) & 255))) << 16) |
         ((div(((argb >> 8) & 255) * a) + div(inv * ((d >> 8) & 255))) << 8) | (div((argb & 255) * a) + div(inv * (d & 255)));
}

// n pixels under n texel covers (or one cover for all).
void CoverRow(Uint32* p, const Uint8* cover, bool one, int n, Uint32 argb) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one16 = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
  const __m128i tintAlpha = _mm_set1_epi16(static_cast<short>(argb >> 24));
  // The tint per channel, 255 on the alpha lane: the source is then tint * a / 255 throughout.
  const __m128i tint = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(argb | 0xFF000000u)), zero);
  auto div16 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one16), _mm_srli_epi16(x, 8)), 8); };
  auto two = [&](__m128i d, __m128i a) {  // two pixels, a channel to a lane, each pixel's alpha on its lanes
    return _mm_add_epi16(div16(_mm_mullo_epi16(tint, a)), div16(_mm_mullo_epi16(_mm_sub_epi16(full, a), d)));
  };
  for (; i + 4 <= n; i += 4) {
    Uint32 four = one ? cover[0] * 0x01010101u : 0;
    if (!one) std::memcpy(&four, cover + i, 4);
    if (four == 0) continue;  // nothing covered: the pixels stay
    // a = cover * tint alpha / 255 for the four pixels, then each spread over its four lanes.
    const __m128i a = div16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), tintAlpha));
    const __m128i pairs = _mm_unpacklo_epi16(a, a);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i lo = two(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i hi = two(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) p[i] = CoverPixel(p[i], cover[one ? 0 : i], argb);
}

}  // namespace mw
