/*
 * Pins down how ParseFloatChars reads a character range: the value, the error code and the place
 * where reading stopped. One table covers plain numbers, trailing text, range limits and malformed
 * input, and a second test covers the words for infinity and NaN. A failed parse must leave the
 * caller's float alone.
 */
#include "platform/float_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mw {
namespace {

struct FloatCase {
  std::string text;
  std::errc ec;
  float value;    // expected when ec is success; otherwise the untouched sentinel
  size_t length;  // characters taken
};

TEST(ParseFloatChars, ReadsNumbersAndReportsWhatTheStandardCallsOutOfRange) {
  const float sentinel = 42.f;
  const FloatCase cases[] = {
      {"1.5", std::errc(), 1.5f, 3},
      {"-0.25", std::errc(), -0.25f, 5},
      {".5", std::errc(), 0.5f, 2},
      {"3e2", std::errc(), 300.f, 3},
      {"2.5x", std::errc(), 2.5f, 3},
      {"0", std::errc(), 0.f, 1},
      {"0.000e7", std::errc(), 0.f, 7},
      {"1e-40", std::errc(), 1e-40f, 5},  // below the normal range, still a float
      {"3.4028235e38", std::errc(), 3.4028235e38f, 12},
      {"1e40", std::errc::result_out_of_range, sentinel, 4},
      {"-1e40", std::errc::result_out_of_range, sentinel, 5},
      {"1e-50", std::errc::result_out_of_range, sentinel, 5},
      {"abc", std::errc::invalid_argument, sentinel, 0},
      {"", std::errc::invalid_argument, sentinel, 0},
      {" 1", std::errc::invalid_argument, sentinel, 0},
      {"+1", std::errc::invalid_argument, sentinel, 0},
  };
  for (const auto& c : cases) {
    // Reset for each case, so a failure that wrote to the output shows up as something other than
    // 42.
    float v = sentinel;
    auto r = ParseFloatChars(c.text.data(), c.text.data() + c.text.size(), v);
    EXPECT_EQ(r.ec, c.ec) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    // The end position is compared on success alone; the lengths in the failing rows are not
    // checked. For "2.5x" reading stops at the x, giving 3.
    if (c.ec == std::errc()) {
      EXPECT_EQ(static_cast<size_t>(r.ptr - c.text.data()), c.length) << c.text;
    }
  }
}

TEST(ParseFloatChars, InfinityAndNanAreWordsNotOverflow) {
  for (std::string text : {"inf", "-Infinity", "INF"}) {
    float v = 0;
    auto r = ParseFloatChars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_TRUE(std::isinf(v)) << text;
  }
  std::string nan = "nan";
  float v = 0;
  EXPECT_EQ(ParseFloatChars(nan.data(), nan.data() + nan.size(), v).ec, std::errc());
  // NaN compares unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(v));
}

}  // namespace
}  // namespace mw
