/*
 * Checks conversion between UTF-8 and UTF-16, the UTF-8 validity test and the case mapping.
 * Malformed input does not stop a conversion: the bad part becomes U+FFFD and the text after it is
 * kept. Casing maps one 16-bit unit to one unit, so a string keeps its length.
 */
#include "framework/utf.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

TEST(Utf, RoundTrip) {
  // One character for each UTF-8 length, from one to four bytes.
  const std::string text = "A\xC3\x89\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, É, €, an emoji
  std::u16string u = ToU16(text);
  EXPECT_EQ(u, std::u16string(u"AÉ€\U0001F600"));
  EXPECT_EQ(u.size(), 5u);  // the emoji is two units
  EXPECT_EQ(ToU8(u), text);
  EXPECT_EQ(ToU16(""), u"");
  EXPECT_EQ(ToU8(u""), "");
}

// A run of bad bytes gives one mark, not one per byte: the four bytes past U+10FFFF and the two
// stray continuation bytes each end up as a single U+FFFD.
TEST(Utf, MalformedInputBecomesReplacementMarks) {
  struct Row {
    std::string utf8;
    std::u16string utf16;
  };
  const Row rows[] = {
      {"\xFF", u"\uFFFD"},
      {"A\xC3", u"A\uFFFD"},                 // cut short at the end
      {"\xC3" "A", u"\uFFFD" "A"},             // lead byte without continuation
      {"\xC0\x80", u"\uFFFD"},               // overlong
      {"\xED\xA0\x80x", u"\uFFFDx"},         // a surrogate written as UTF-8
      {"\xF4\x90\x80\x80", u"\uFFFD"},       // past U+10FFFF
      {"\x80\x80" "b", u"\uFFFD" "b"},          // stray continuation bytes
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ToU16(row.utf8), row.utf16);
    EXPECT_FALSE(IsValidUtf8(row.utf8));
  }
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xC3\x89t\xC3\xA9"));
  EXPECT_TRUE(IsValidUtf8(""));
}

TEST(Utf, LoneSurrogatesBecomeReplacementMarks) {
  // EF BF BD is U+FFFD written in UTF-8.
  EXPECT_EQ(ToU8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(ToU8(std::u16string{char16_t(0xDC00), u'a'}), "\xEF\xBF\xBD" "a");
}

TEST(Utf, CasingOfAsciiAndLatin1) {
  for (char16_t c = u'a'; c <= u'z'; ++c) {
    EXPECT_EQ(ToUpper(c), c - 32);
    EXPECT_EQ(ToLower(char16_t(c - 32)), c);
  }
  for (char16_t c = 0xC0; c <= 0xDE; ++c) {
    // 0xD7 is the multiplication sign and 0xF7, its value plus 0x20, the division sign. They sit
    // among the letters but are no case pair.
    if (c == 0xD7) continue;
    EXPECT_EQ(ToLower(c), c + 0x20) << int(c);
    EXPECT_EQ(ToUpper(char16_t(c + 0x20)), c) << int(c);
    EXPECT_EQ(ToUpper(c), c) << int(c);
  }
  // Signs and letters without a single-unit partner stay.
  for (char16_t c : {char16_t(0xD7), char16_t(0xF7), char16_t(0xDF), char16_t(0xFF), char16_t(0xB5), u'1', u' ',
                     u'_', char16_t(0x100)}) {
    EXPECT_EQ(ToUpper(c), c) << int(c);
    EXPECT_EQ(ToLower(c), c) << int(c);
  }
  EXPECT_EQ(ToUpper(u"crème brûlée"), u"CRÈME BRÛLÉE");
  EXPECT_EQ(ToLower(u"ÇA VA ×2"), u"ça va ×2");
}

}  // namespace
}  // namespace mw
