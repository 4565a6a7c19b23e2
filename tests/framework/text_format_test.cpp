#include "framework/text_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mw {
namespace {

// Plain digits serve magnitudes from 0.0001 up to but not including 10000000; outside that the
// exponent form takes over, with a sign and at least two exponent digits. Negative zero loses its
// sign.
TEST(FormatFloat, GeneralFormOfSevenDigits) {
  struct Row {
    float value;
    const char* text;
  };
  const Row rows[] = {
      {0.5f, "0.5"},
      {1.f, "1"},
      {0.f, "0"},
      {-0.f, "0"},
      {100.f, "100"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {1.f / 3, "0.3333333"},
      {2.f / 3, "0.6666667"},
      {0.001f, "0.001"},
      {0.0001f, "0.0001"},
      {0.00012345678f, "0.0001234568"},
      {0.00001f, "1E-05"},
      {0.000099999f, "9.9999E-05"},
      {1234567.f, "1234567"},
      {9999999.f, "9999999"},
      {10000000.f, "1E+07"},
      {15000000.f, "1.5E+07"},
      {12345678.f, "1.234568E+07"},
      {123456789.f, "1.234568E+08"},
      {-0.00000123f, "-1.23E-06"},
      {1.f / 1024 / 1024 / 1024 / 1024, "9.094947E-13"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {12345.67f, "12345.67"},
      {0.99999994f, "0.9999999"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatFloat(row.value), row.text) << row.text;
}

TEST(FormatFloat, FormIsChosenAfterRounding) {
  // The float nearest 0.0001 lies just below it; rounded to seven digits it is 0.0001.
  EXPECT_LT(static_cast<double>(0.0001f), 0.0001);
  EXPECT_EQ(FormatFloat(0.0001f), "0.0001");
  EXPECT_EQ(FormatFloat(9.9999996e-5f), "0.0001");
  EXPECT_EQ(FormatFloat(0.01f), "0.01");
  EXPECT_LT(static_cast<double>(0.00001f), 0.00001);
  EXPECT_EQ(FormatFloat(0.00001f), "1E-05");
  // The form is chosen by magnitude, so a negative value rounds up to the same edge.
  EXPECT_EQ(FormatFloat(-9.9999996e-5f), "-0.0001");
}

// FormatFloat takes an integer route of its own through most of the range: it must give what
// the standard library's conversion gives, digit for digit, ties and decade edges included.
TEST(FormatFloat, IntegerRouteMatchesTheGeneralOne) {
  std::vector<float> values;
  // A spread over every bit pattern, both signs, every exponent.
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 7919) {
    float f = 0;
    // The counter is 64 bits wide so that it can pass 0xFFFFFFFF and end the loop. The narrowed
    // copy gives memcpy exactly the four bytes of a float, whatever the byte order.
    const uint32_t b = static_cast<uint32_t>(bits);
    std::memcpy(&f, &b, sizeof f);
    values.push_back(f);
  }
  // Every float beside each power of ten, and beside the ends of the route.
  for (int p = -8; p <= 8; ++p) {
    float f = std::pow(10.0f, static_cast<float>(p));
    // Stepping back 40 floats and then forward through 80 covers both sides of the power of ten.
    for (int i = 0; i < 40; ++i) f = std::nextafter(f, 0.0f);
    for (int i = 0; i < 80; ++i, f = std::nextafter(f, 1e30f)) values.push_back(f);
  }
  // Exact halves at the eighth digit, which go to the even neighbour.
  for (float f : {1234567.5f, 1234568.5f, 2097152.5f, 9999999.5f, 0.5f, 0.25f, 0.125f, 3.0517578125e-05f,
                  1.52587890625e-05f, 7.62939453125e-06f})
    values.push_back(f);
  // What a save writes: shares of a board, camera points and zooms.
  for (int letters = 1; letters <= 400; ++letters)
    for (int correct = 0; correct <= letters; ++correct)
      values.push_back(static_cast<float>(correct) / static_cast<float>(letters));
  size_t differing = 0;
  for (float f : values) {
    for (float v : {f, -f}) {
      if (FormatFloat(v) == FormatFloatGeneral(v)) continue;
      // Every mismatch is counted but only the first ten are printed, since a broken route could
      // differ on hundreds of thousands of values.
      if (++differing <= 10) ADD_FAILURE() << FormatFloat(v) << " != " << FormatFloatGeneral(v);
    }
  }
  EXPECT_EQ(differing, 0u) << "of " << values.size() * 2;
}

// A saved value's text is the text of the value it reads back as, so it stays the same from one
// save to the next. Seven digits name such a float almost everywhere; where floats are sparser
// than the digits (below the normal range, and at spots just above a power of two) the nearest
// float to the digits has other digits, and then the shortest text of the very float is written.
TEST(FormatFloat, ATextReadsBackAsAFloatWithTheSameText) {
  size_t wrong = 0, checked = 0;
  auto check = [&](float f) {
    if (!std::isfinite(f)) return;
    ++checked;
    const std::string text = FormatFloat(f);
    float back = 0;
    if (ParseFloat(text, &back) && FormatFloat(back) == text) return;
    if (++wrong <= 10) ADD_FAILURE() << text << " reads back as " << FormatFloat(back);
  };
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 7919) {
    float f = 0;
    const uint32_t b = static_cast<uint32_t>(bits);
    std::memcpy(&f, &b, sizeof f);
    check(f);
  }
  // Every float beside each power of ten, the normal range's end among them.
  for (int p = -44; p <= 38; ++p) {
    float f = static_cast<float>(std::pow(10.0, p));
    for (int i = 0; i < 200; ++i) f = std::nextafter(f, 0.0f);
    for (int i = 0; i < 400; ++i, f = std::nextafter(f, 1e38f)) check(f);
  }
  EXPECT_EQ(wrong, 0u) << "of " << checked;
  // Where the fallback is taken, the text names the very float.
  float back = 0;
  const float sparse = 1.0000001e-38f;
  ASSERT_TRUE(ParseFloat(FormatFloat(sparse), &back));
  EXPECT_EQ(back, sparse) << FormatFloat(sparse);
}

TEST(ParseFloat, AcceptsTheWrittenForms) {
  struct Row {
    const char* text;
    float value;
  };
  const Row rows[] = {
      {"0.5", 0.5f},   {"1", 1.f},          {"-2", -2.f},         {"+3", 3.f},
      {" 4 ", 4.f},    {".5", 0.5f},        {"1E-05", 0.00001f},  {"1.5E+07", 15000000.f},
      {"1e5", 1e5f},   {"12345.67", 12345.67f}, {"-0", -0.f},     {"3.402823E+38", 3.402823e38f},
  };
  for (const Row& row : rows) {
    // A value no row expects, so a parser that returns true without writing is caught.
    float v = -99;
    ASSERT_TRUE(ParseFloat(row.text, &v)) << row.text;
    EXPECT_EQ(v, row.value) << row.text;
  }
  float v = 0;
  ASSERT_TRUE(ParseFloat("Infinity", &v));
  EXPECT_TRUE(std::isinf(v) && v > 0);
  ASSERT_TRUE(ParseFloat("-Infinity", &v));
  EXPECT_TRUE(std::isinf(v) && v < 0);
  ASSERT_TRUE(ParseFloat("NaN", &v));
  EXPECT_TRUE(std::isnan(v));
}

TEST(ParseFloat, RejectsOtherText) {
  // A comma is no decimal point, a suffix or second sign is refused, and 1e40 fails because it
  // exceeds the float range, although the word Infinity is accepted.
  for (const char* bad : {"", " ", "1,5", "abc", "1.0f", "--1", "+-1", "++1", "0x10", "1e40", "1 2", "1.2.3", "E5"}) {
    float v = 7;
    EXPECT_FALSE(ParseFloat(bad, &v)) << bad;
    // A failed parse must leave the caller's value as it was, so callers can preset a default.
    EXPECT_EQ(v, 7) << bad;
  }
}

TEST(ParseFloat, ReadsBackEveryWrittenValue) {
  for (float f : {0.5f, 1.f, 1e-5f, 1.5e7f, -123.25f, 0.0001f, 9999999.f, 3.3333333e-9f}) {
    float back = 0;
    ASSERT_TRUE(ParseFloat(FormatFloat(f), &back)) << FormatFloat(f);
    // The texts are compared, not the floats: seven digits do not single out every float, so the
    // value may come back as a close neighbour that is written the same.
    EXPECT_EQ(FormatFloat(back), FormatFloat(f));
  }
}

TEST(ParseInt, Table) {
  struct Row {
    const char* text;
    bool ok;
    int value;
  };
  // Both ends of the int range are accepted and 2147483648, one past the top, is refused instead
  // of wrapping.
  const Row rows[] = {
      {"57", true, 57},       {"-3", true, -3},       {"+4", true, 4},
      {" 12 ", true, 12},     {"0", true, 0},         {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"", false, 0},         {"1.5", false, 0},      {"2147483648", false, 0},
      {"12a", false, 0},      {"- 1", false, 0},      {"0x1F", false, 0},
      {"+-1", false, 0},      {"1 2", false, 0},
  };
  for (const Row& row : rows) {
    int v = -99;
    EXPECT_EQ(ParseInt(row.text, &v), row.ok) << row.text;
    // On failure the preset -99 must survive.
    EXPECT_EQ(v, row.ok ? row.value : -99) << row.text;
  }
}

TEST(ParseBool, AnyCaseWithBlanks) {
  struct Row {
    const char* text;
    bool ok;
    bool value;
  };
  const Row rows[] = {{"True", true, true},   {"False", true, false}, {" true ", true, true},
                      {"TRUE", true, true},   {"fAlSe", true, false}, {"\ttrue\r", true, true},
                      {"1", false, false},    {"yes", false, false},  {"", false, false},
                      {"truex", false, false}, {"tru e", false, false}};
  for (const Row& row : rows) {
    // Starting from the opposite value shows that an accepted text really wrote its result.
    bool v = !row.value;
    EXPECT_EQ(ParseBool(row.text, &v), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(v, row.value) << row.text;
    }
  }
  EXPECT_EQ(FormatBool(true), "True");
  EXPECT_EQ(FormatBool(false), "False");
}

}  // namespace
}  // namespace mw
