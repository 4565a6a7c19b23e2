// A screen's looks file: every kind of value reads, and a missing or mistyped one is an error
// naming the file and the key while the built-in value stands.
#include "framework/looks_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"

namespace mw {
namespace {

// Each lookup's result is compared with what the text holds, and the two checks at the end need
// the whole run: no lookup may record an error, and no key may be left unasked for.
TEST(LooksFile, ReadsEveryKindOfValue) {
  LooksFile f = LooksFile::FromText("layouts/a.json", R"({
    "n": 2.5, "p": [3, -4], "c": "#4CC98F", "ca": "#FF000080", "list": [1, 2, 3],
    "at": {"at": [1, 0.5], "offset": [-110, 0], "size": [190, 96]},
    "span": {"span": [[0, 0], [1, 1]], "from": [30, 0], "to": [-230, 0]},
    "top": {"top": 50, "height": 90}})");
  EXPECT_EQ(f.Number("n", 0), 2.5f);
  EXPECT_EQ(f.Pair("p", {}), (Vec2{3, -4}));
  EXPECT_EQ(f.Colour("c", {}), Color::RGB(0x4C, 0xC9, 0x8F));
  // Eight digits carry the alpha last: #FF000080 is red 0xFF, green 0, blue 0, alpha 0x80.
  EXPECT_EQ(f.Colour("ca", {}), Color::RGB(0xFF, 0, 0, 0x80));
  float list[3] = {};
  f.Numbers("list", list, 3);
  EXPECT_EQ(list[2], 3.f);
  auto same = [](const kit::Box& a, const kit::Box& b) {
    return a.anchorMin == b.anchorMin && a.anchorMax == b.anchorMax && a.pivot == b.pivot && a.offset == b.offset &&
           a.size == b.size;
  };
  // The keys inside a place choose its form: "at" with offset and size, "span" with from and to,
  // "top" with height. Each must equal the box its kit function builds from the same numbers.
  EXPECT_TRUE(same(f.Place("at", {}), kit::At({1, 0.5f}, {-110, 0}, {190, 96})));
  EXPECT_TRUE(same(f.Place("span", {}), kit::Span({0, 0}, {1, 1}, {30, 0}, {-230, 0})));
  EXPECT_TRUE(same(f.Place("top", {}), kit::TopStrip(50, 90)));
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(f.errors().empty()) << f.errors().front();
  EXPECT_TRUE(f.Unread().empty());
}

TEST(LooksFile, AMissingOrMistypedValueNamesTheFileAndTheKeyAndKeepsTheBuiltIn) {
  struct Case {
    const char* text;
    const char* error;  // what the one error says
  } cases[] = {
      {R"({})", "layouts/s.json: \"width\" is missing"},
      {R"({"width": "wide"})", "layouts/s.json: \"width\" is \"wide\", not a number"},
      {R"({"width": [1, 2]})", "layouts/s.json: \"width\" is [1,2], not a number"},
      {R"({"width": 1, "widht": 2})", ""},  // the misspelt key is left unread
      {R"([1, 2])", "layouts/s.json: not a JSON object"},
      {R"({"width": 1,)", "layouts/s.json: not a JSON object"},
  };
  for (const Case& c : cases) {
    LogCapture logs;
    LooksFile f = LooksFile::FromText("layouts/s.json", c.text);
    // The built-in 7 differs from the 1 in the good texts, so the result tells which of the two
    // was used.
    const float width = f.Number("width", 7);
    if (!*c.error) {
      EXPECT_EQ(width, 1.f);
      EXPECT_TRUE(f.errors().empty());
      // Unread() is asked after Number(), since it is the lookup of "width" that takes that key
      // off the list.
      EXPECT_EQ(f.Unread(), std::vector<std::string>{"widht"});
      continue;
    }
    EXPECT_EQ(width, 7.f) << c.text;
    // Stops the test here, because front() below needs at least one error.
    ASSERT_FALSE(f.errors().empty()) << c.text;
    EXPECT_EQ(f.errors().front(), c.error) << c.text;
    EXPECT_TRUE(logs.Contains(LogLevel::Error, c.error)) << c.text;
  }
}

// Each key is wrong in its own way: a pair of one number, a colour without its #, one of three
// digits, a list shorter than asked for, a place without an offset, a strip with a key too many.
TEST(LooksFile, EachKindRefusesTheOthers) {
  LooksFile f = LooksFile::FromText("layouts/k.json", R"({
    "pair": [1], "colour": "4CC98F", "short": "#FFF", "list": [1, 2], "place": {"at": [0, 0], "size": [1, 1]},
    "strip": {"top": 1, "height": 2, "left": 3}})");
  EXPECT_EQ(f.Pair("pair", {9, 9}), (Vec2{9, 9}));
  EXPECT_EQ(f.Colour("colour", Color(0, 0, 0)), Color(0, 0, 0));
  EXPECT_EQ(f.Colour("short", Color(0, 0, 0)), Color(0, 0, 0));
  float list[3] = {5, 5, 5};
  f.Numbers("list", list, 3);
  // A list of the wrong length writes nothing, not even the numbers it has: the first stays 5 and
  // does not become 1.
  EXPECT_EQ(list[0], 5.f);
  EXPECT_EQ(f.Place("place", kit::TopStrip(1, 1)).size, kit::TopStrip(1, 1).size);
  EXPECT_EQ(f.Place("strip", kit::TopStrip(1, 1)).size, kit::TopStrip(1, 1).size);
  // Six lookups, one error each; this also guards the index below.
  ASSERT_EQ(f.errors().size(), 6u);
  // Errors keep the order of the lookups, so the second one belongs to "colour".
  EXPECT_EQ(f.errors()[1], "layouts/k.json: \"colour\" is \"4CC98F\", not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
}

TEST(LooksFile, AMissingFileIsOneErrorNamingIt) {
  LogCapture logs;
  LooksFile f = LooksFile::Load("layouts/no_such_screen.json");
  EXPECT_EQ(f.errors(), std::vector<std::string>{"layouts/no_such_screen.json: the file is missing"});
  // Lookups still work without a file and give the built-in value.
  EXPECT_EQ(f.Number("x", 3), 3.f);
}

// Every looks file shipped reads whole: each key it holds is one its screen reads.
TEST(LooksFile, TheShippedSettingsFileIsComplete) {
  LogCapture logs;
  LooksFile f = LooksFile::Load("layouts/settings.json");
  ASSERT_TRUE(f.errors().empty()) << f.errors().front();
}

}  // namespace
}  // namespace mw
