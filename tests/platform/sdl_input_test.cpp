/*
 * Feeds hand-built SDL events to SdlInputTranslator and checks the InputEvents it appends. The
 * InputMapping passed with each event holds the window size, the pixel size and the canvas scale,
 * so a mouse position goes from window points to pixels to canvas units. A test collects its
 * events in one vector, so a dropped event shows up as a smaller count. The translator remembers
 * fingers between calls, so a finger's down must come before its other events. The last test
 * passes the translated events on to an Engine.
 */
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {
namespace {

// A which of 0 keeps the event apart from SDL_TOUCH_MOUSEID, the mark of a mouse event made from a
// touch, which the translator drops.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  return e;
}

// Window point in, canvas position out. In the high density case x = 50 in a window 270 wide is
// pixel 100 of 540, and 100 / 0.5 gives 200; y = 25 is pixel 50, and (960 - 50) / 0.5 gives 1820.
struct ClickCase {
  const char* what;
  InputMapping map;
  int x, y;
  Vec2 want;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClickCase.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }

class ClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, LandsOnCanvasCoordinates) {
  const auto& c = GetParam();
  SdlInputTranslator t;
  std::vector<InputEvent> out;
  t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y), c.map, &out);
  t.Translate(MouseButton(SDL_MOUSEBUTTONUP, c.x, c.y), c.map, &out);
  // An ASSERT, since the lines below index out and must not run on a short vector.
  ASSERT_EQ(out.size(), 2u) << c.what;
  EXPECT_EQ(out[0].type, InputEvent::PointerDown);
  EXPECT_EQ(out[1].type, InputEvent::PointerUp);
  EXPECT_EQ(out[0].pointerId, 0);
  EXPECT_EQ(out[0].button, 0);
  EXPECT_NEAR(out[0].position.x, c.want.x, 1e-3) << c.what;
  EXPECT_NEAR(out[0].position.y, c.want.y, 1e-3) << c.what;
}

// Canvas y = (pixel height - pixel y) / scale: the canvas origin is the lower left.
INSTANTIATE_TEST_SUITE_P(
    Mapping, ClickTest,
    ::testing::Values(ClickCase{"phone portrait", {540, 960, 540, 960, 0.5f}, 100, 50, {200, 1820}},
                      ClickCase{"bottom left corner", {540, 960, 540, 960, 0.5f}, 0, 960, {0, 0}},
                      ClickCase{"high density: window points are half the pixels", {270, 480, 540, 960, 0.5f}, 50, 25, {200, 1820}},
                      ClickCase{"landscape", {960, 540, 960, 540, 0.5f}, 480, 270, {960, 540}}));

// SDL numbers the right button 3, while InputEvent has 0 for left and 1 for right. The touch copy
// must add nothing, so the count stays at 1.
TEST(SdlInput, RightButtonAndTouchCopiesOfTheMouse) {
  SdlInputTranslator t;
  InputMapping map{540, 960, 540, 960, 0.5f};
  std::vector<InputEvent> out;
  t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), map, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].button, 1);
  SDL_Event copy = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
  copy.button.which = SDL_TOUCH_MOUSEID;  // the finger event already carries it
  t.Translate(copy, map, &out);
  EXPECT_EQ(out.size(), 1u);
}

// Ids start at 1 because the mouse has pointer 0. Finger 9001 gets 1 and finger 42 gets 2; lifting
// 9001 frees 1, which finger 7 then takes.
TEST(SdlInput, FingersGetSmallPointerIdsInCanvasUnits) {
  SdlInputTranslator t;
  InputMapping map{540, 960, 540, 960, 0.5f};
  std::vector<InputEvent> out;
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  // SDL gives finger positions as fractions of the window: 0.5 * 540 / 0.5 = 540 across, and (960
  // - 0.25 * 960) / 0.5 = 1440 up.
  t.Translate(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), map, &out);
  t.Translate(finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f), map, &out);
  t.Translate(finger(SDL_FINGERUP, 9001, 0.5f, 0.25f), map, &out);
  t.Translate(finger(SDL_FINGERDOWN, 7, 0.2f, 0.2f), map, &out);  // takes the freed id
  t.Translate(finger(SDL_FINGERMOTION, 555, 0.2f, 0.2f), map, &out);  // never went down
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].pointerId, 1);
  EXPECT_NEAR(out[0].position.x, 540, 1e-3);
  EXPECT_NEAR(out[0].position.y, 1440, 1e-3);
  EXPECT_EQ(out[1].pointerId, 2);
  EXPECT_EQ(out[2].type, InputEvent::PointerUp);
  EXPECT_EQ(out[2].pointerId, 1);
  EXPECT_EQ(out[3].pointerId, 1);
}

struct KeyCase {
  SDL_Keycode sym;
  Key key;
  char32_t ch;
};
// Printable ASCII is shown quoted, the rest, space included, in hex. The stream is set back to
// decimal afterwards, or the number in the default case would come out in hex too.
void PrintTo(const KeyCase& c, std::ostream* os) {
  if (c.sym > 0x20 && c.sym < 0x7f)
    *os << "'" << static_cast<char>(c.sym) << "'";
  else
    *os << "0x" << std::hex << std::uppercase << c.sym << std::dec << std::nouppercase;
  *os << " as ";
  switch (c.key) {
    case Key::Letter: *os << "Letter"; break;
    case Key::Space: *os << "Space"; break;
    case Key::Backspace: *os << "Backspace"; break;
    case Key::Return: *os << "Return"; break;
    case Key::Escape: *os << "Escape"; break;
    case Key::Left: *os << "Left"; break;
    case Key::Down: *os << "Down"; break;
    case Key::Other: *os << "Other"; break;
    default: *os << "key " << static_cast<int>(c.key);
  }
}

class KeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, Maps) {
  // Starts at 0, the value expected for keys without a character, so the test passes whether KeyOf
  // writes 0 or leaves ch alone.
  char32_t ch = 0;
  EXPECT_EQ(SdlInputTranslator::KeyOf(GetParam().sym, &ch), GetParam().key);
  EXPECT_EQ(ch, GetParam().ch);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{SDLK_a, Key::Letter, U'A'}, KeyCase{SDLK_z, Key::Letter, U'Z'},
                                           KeyCase{SDLK_SPACE, Key::Space, U' '}, KeyCase{SDLK_BACKSPACE, Key::Backspace, 0},
                                           KeyCase{SDLK_RETURN, Key::Return, 0}, KeyCase{SDLK_KP_ENTER, Key::Return, 0},
                                           KeyCase{SDLK_ESCAPE, Key::Escape, 0}, KeyCase{SDLK_LEFT, Key::Left, 0},
                                           KeyCase{SDLK_DOWN, Key::Down, 0}, KeyCase{SDLK_7, Key::Other, U'7'},
                                           KeyCase{SDLK_F5, Key::Other, 0}));

TEST(SdlInput, WindowEventsAndText) {
  SdlInputTranslator t;
  // The window is half the pixel size each way, so the new size of 300 by 200 points must be
  // reported as 600 by 400 pixels.
  InputMapping map{270, 480, 540, 960, 0.5f};
  std::vector<InputEvent> out;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  t.Translate(e, map, &out);
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 300;
  e.window.data2 = 200;
  t.Translate(e, map, &out);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Five bytes of UTF-8 that must decode to three code points.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA9t\xC3\xA9");
  t.Translate(text, map, &out);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  t.Translate(quit, map, &out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].type, InputEvent::FocusLost);
  EXPECT_EQ(out[1].type, InputEvent::Resize);
  EXPECT_EQ(out[1].width, 600);  // in pixels
  EXPECT_EQ(out[1].height, 400);
  EXPECT_EQ(out[2].text, std::u32string(U"\u00E9t\u00E9"));
  EXPECT_EQ(out[3].type, InputEvent::Quit);
}

// A translated click reaches a button through the engine's hit test.
TEST(SdlInput, ClickPressesTheButtonUnderIt) {
  Engine engine;
  engine.SetScreenSize(540, 960);
  Node* n = engine.sceneRoot()->CreateChild("button");
  n->anchorMin = n->anchorMax = n->pivot = {0, 0};
  n->anchoredPosition = {100, 1700};  // canvas units: pixels (50..150, 0..60) from the top
  n->sizeDelta = {200, 200};
  int clicks = 0;
  n->AddComponent<Button>()->onClick = [&] { ++clicks; };

  SdlInputTranslator t;
  // Sizes and scale come from the engine itself, so the translated positions are in the same
  // canvas units as its hit test.
  InputMapping map{540, 960, engine.pixelWidth(), engine.pixelHeight(), engine.canvasScale()};
  std::vector<InputEvent> out;
  t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60), map, &out);
  t.Translate(MouseButton(SDL_MOUSEBUTTONUP, 100, 60), map, &out);
  t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 400, 600), map, &out);  // misses
  t.Translate(MouseButton(SDL_MOUSEBUTTONUP, 400, 600), map, &out);
  for (auto& e : out) engine.QueueInput(e);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace mw
