#pragma once
// The game's one theme: the palette (every dark shade among it) and the corner radii, shadows and
// type sizes that several screens share. The interface kit's screens (app/) and the game's own
// parts (the board, the keyboards, the boosters in core/) draw with these.
#include "platform/color.h"

namespace mw::kit {

namespace colors {
inline constexpr Color kSkyTop = Color::RGB(0x2E, 0x2A, 0x8F);     // deep blue
inline constexpr Color kSkyBottom = Color::RGB(0x6A, 0x2C, 0x9E);  // violet
inline constexpr Color kCard = Color::RGB(0xFF, 0xFF, 0xFF);
inline constexpr Color kInk = Color::RGB(0x2D, 0x2A, 0x4A);        // text on cards
inline constexpr Color kMuted = Color::RGB(0x74, 0x70, 0x96);
inline constexpr Color kAccent = Color::RGB(0xFF, 0x9F, 0x43);     // warm orange
inline constexpr Color kAccentDeep = Color::RGB(0xF0, 0x6A, 0x2E);
inline constexpr Color kGold = Color::RGB(0xFF, 0xC9, 0x3C);
inline constexpr Color kViolet = Color::RGB(0x6C, 0x4C, 0xF0);
inline constexpr Color kGlass = Color(1, 1, 1, 0.14f);             // translucent chips on the sky
inline constexpr Color kShine = Color(1, 1, 1, 0.16f);             // the light band across a button's top
inline constexpr Color kTagline = Color(0.86f, 0.83f, 1);          // the line under the game's name
inline constexpr Color kSkyGlow = Color(1, 1, 1, 0.05f);           // the sky's two faint glows
inline constexpr Color kSkyGlowPink = Color(1, 0.7f, 0.9f, 0.06f);

// The dark shades: night violets at the strength each role wants. Shadows, dims, glass and
// wells are drawn with these and with no hand-written dark colour elsewhere.
inline constexpr Color kShadow = Color(0.08f, 0.02f, 0.2f, 0.25f);         // under buttons, dialogs, notes
inline constexpr Color kShadowFar = Color(0.08f, 0.02f, 0.2f, 0.12f);      // a card's soft outer shadow
inline constexpr Color kShadowNear = Color(0.08f, 0.02f, 0.2f, 0.16f);     // a card's close shadow
inline constexpr Color kCardShadow = Color(0.05f, 0.02f, 0.18f, 0.3f);     // under level and dialog cards
inline constexpr Color kHintShadow = Color(0.06f, 0.02f, 0.2f, 0.22f);     // under the word panel's hint
inline constexpr Color kDim = Color(0.04f, 0.02f, 0.14f, 0.6f);            // behind a panel (settings, details)
inline constexpr Color kDimDeep = Color(0.04f, 0.02f, 0.14f, 0.66f);       // behind the level-cleared panel
inline constexpr Color kHeaderEdge = Color(0.05f, 0.02f, 0.2f, 0.35f);     // the level list's header edge
inline constexpr Color kChip = Color(0.07f, 0.04f, 0.22f, 0.35f);          // counter chips on the sky
inline constexpr Color kChipOnCard = Color(0.07f, 0.04f, 0.22f, 0.6f);     // counter chips on a card
inline constexpr Color kPill = Color(0.05f, 0.03f, 0.16f, 0.55f);          // a level card's status pill
inline constexpr Color kTrack = Color(0.05f, 0.04f, 0.2f, 0.35f);          // the level progress track
inline constexpr Color kTray = Color(0.09f, 0.07f, 0.28f, 0.86f);          // the booster tray
inline constexpr Color kSlot = Color(0.16f, 0.14f, 0.36f, 0.11f);          // an empty slot of the word row
inline constexpr Color kLetterFixed = Color::RGB(0x2F, 0xB3, 0x6A);  // a letter placed for good
inline constexpr Color kKeyUsed = Color(0.16f, 0.14f, 0.36f, 0.08f);       // a key whose letter is placed
inline constexpr Color kShadowSoft = Color(0.08f, 0.02f, 0.2f, 0.22f);     // under the shop's rows, pills and offers
inline constexpr Color kShade = Color(0.05f, 0.02f, 0.18f, 0.62f);         // behind an offer pop-up
inline constexpr Color kChipDeep = Color(0.07f, 0.04f, 0.22f, 0.5f);       // the shop's counter chips
inline constexpr Color kWell = Color(0.18f, 0.16f, 0.35f, 0.9f);           // an offer's time-left chip
inline constexpr Color kShadeDeep = Color(0.03f, 0.01f, 0.12f, 0.62f);     // behind the quiz and the free spin
inline constexpr Color kWheelShadow = Color(0.05f, 0.02f, 0.18f, 0.25f);   // under the prize wheel's rim
inline constexpr Color kChipShadow = Color(0.1f, 0.05f, 0.3f, 0.18f);      // under the quiz's clue chips
inline constexpr Color kBarTrack = Color(0.05f, 0.02f, 0.18f, 0.45f);      // the gift's count-down bar
inline constexpr Color kTickEmpty = Color(0.16f, 0.14f, 0.36f, 0.14f);     // a quiz tick not yet won
inline constexpr Color kChipOnWhite = Color(0.16f, 0.14f, 0.36f, 0.12f);   // counter chips on the quiz card
inline constexpr Color kBoosterWell = Color(0.16f, 0.14f, 0.36f, 0.1f);    // the wheel's booster counts
inline constexpr Color kKeyboardWell = Color(0.16f, 0.14f, 0.36f, 0.07f);  // behind the quiz's keys
inline constexpr Color kDimDeveloper = Color(0.04f, 0.03f, 0.12f, 0.6f);   // behind the developer panel
inline constexpr Color kBoosterNight = Color(0.1f, 0.05f, 0.25f, 1);    // booster tiles' lips and count rims lean to it
inline constexpr Color kPanelNote = Color(0.1f, 0.07f, 0.3f, 0.94f);    // the note over the word panel
inline constexpr Color kTickWell = Color(0.18f, 0.1f, 0.02f, 0.22f);     // behind a quiz tick not yet won
inline constexpr Color kFPSChip = Color(0.05f, 0.05f, 0.12f, 0.72f);       // the frame-rate chip
// Plain black shades, on coloured faces where a violet would tint them.
inline constexpr Color kCardWell = Color(0, 0, 0, 0.25f);       // a level card's progress strip
inline constexpr Color kCardWellDark = Color(0, 0, 0, 0.3f);    // ... on a locked card
inline constexpr Color kCardWellPrice = Color(0, 0, 0, 0.38f);  // ... showing its price
inline constexpr Color kAdvertWell = Color(0, 0, 0, 0.28f);     // the house advert's count-down
inline constexpr Color kAdvertShadow = Color(0, 0, 0, 0.35f);   // under the house advert's card
inline constexpr Color kAdvertTrack = Color(0, 0, 0, 0.08f);    // the house advert's empty bar
inline constexpr Color kSheetDim = Color(0, 0, 0, 0.45f);       // behind the payment sheet

// The colour with another opacity (a shade that fades in from clear).
constexpr Color WithAlpha(Color c, float a) { return Color(c.r, c.g, c.b, a); }
}  // namespace colors

// The rest of the theme: the corner radii, shadows and type sizes the screens share. A number
// that only one screen uses lives in that screen's metrics struct instead.
struct Theme {
  struct Radii {
    float dialog = 60;     // a dialog or panel card's face
    float dialogShadow = 66;
    float card = 48;       // cards and rows inside a panel
    float button = 40;     // a text button's face (most are 120 tall)
    float chip = 34;       // counters and small chips
    float bar = 12;        // thin progress bars
  } radius;
  struct Shadows {
    float dialogDrop = 18;  // how far a dialog card's shadow falls
    float dialogSpread = -6;  // its shadow reaches this far past the card (negative inset)
    float buttonDrop = 10;
    float chipDrop = 8;
    float cardLift = 14;    // Card(): the two soft layers under a card
    float farSpread = 0.6f;  // ... the far layer grows by lift this much upwards
    float nearLift = 0.45f;  // ... the near layer falls this fraction of lift
  } shadow;
  struct TypeSizes {
    float title = 80;      // a panel's big title
    float heading = 72;    // a dialog's title
    float subheading = 64;
    float button = 46;     // text on a text button
    float body = 44;       // running text
    float label = 40;
    float small = 38;
    float caption = 34;
    float tiny = 26;       // text on a switch knob, tab badges
  } type;
  // The least a control a thumb presses measures each way: 44 CSS px on a phone 390 px wide,
  // whose canvas is 979 units across (110 units), with room for a panel shrunk a little.
  float touch = 116;
};
inline constexpr Theme kTheme{};

}  // namespace mw::kit
