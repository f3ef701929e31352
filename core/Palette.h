#pragma once
// The colours of the menus, in one place: every menu screen, the in-window dialogs and the
// generated menu pictures take theirs from here. A night-blue ground, glassy panels edged in a
// cooler blue, one warm gold for "you are here" and a cyan for secondary marks.
#include "core/Define.h"

namespace korvex::Palette {

// The ground behind every menu: a gradient from the top colour down to the bottom one.
constexpr Color BackdropTop{0.075f, 0.06f, 0.17f, 1};
constexpr Color BackdropBottom{0.012f, 0.016f, 0.045f, 1};
// What the camera clears to, under the backdrop (the bottom colour, so a wide window stays even).
constexpr Color Clear = BackdropBottom;

// Panels hold lists and details; rows are the entries of a list, the current one lifted.
constexpr Color Panel{0.06f, 0.07f, 0.16f, 0.9f};
constexpr Color PanelEdge{0.42f, 0.52f, 0.9f, 0.55f};
constexpr Color Row{0.11f, 0.13f, 0.26f, 0.95f};
constexpr Color RowCurrent{0.19f, 0.24f, 0.47f, 1};
// A field the player types into or a value is set in: light, so that the option values' red and
// blue read on it as well as dark text does.
constexpr Color Well{0.86f, 0.89f, 0.97f, 1};
constexpr Color WellText{0.07f, 0.09f, 0.2f, 1};
// The shade inside the play field that details and explanations stand on.
constexpr Color FieldShade{0.02f, 0.025f, 0.07f, 0.84f};

// Accents: gold marks the selection, cyan the secondary marks and captions that belong to it.
constexpr Color Gold{1.0f, 0.8f, 0.3f, 1};
constexpr Color GoldLight{1.0f, 0.93f, 0.66f, 1};
constexpr Color Cyan{0.45f, 0.86f, 1.0f, 1};
constexpr Color Warm{1.0f, 0.62f, 0.26f, 1};
constexpr Color Danger{1.0f, 0.36f, 0.42f, 1};

// Text: the main colour, a softer one for what goes with it, a muted one for hints and captions.
constexpr Color Text{0.95f, 0.96f, 1.0f, 1};
constexpr Color TextSoft{0.76f, 0.82f, 0.96f, 1};
constexpr Color TextMuted{0.55f, 0.61f, 0.78f, 1};
// Text on a gold or light plate.
constexpr Color TextOnLight{0.08f, 0.08f, 0.17f, 1};

// The rim buttons' faces: at rest, pressed, at a limit (nothing more to do), "go" (start a song)
// and a switch that is on.
constexpr Color ButtonIdle{0.2f, 0.42f, 0.9f, 1};
constexpr Color ButtonPressed{0.62f, 0.9f, 1.0f, 1};
constexpr Color ButtonLimit{0.3f, 0.31f, 0.38f, 1};
constexpr Color ButtonGo{1.0f, 0.56f, 0.16f, 1};
constexpr Color ButtonGoPressed{1.0f, 0.84f, 0.46f, 1};
constexpr Color ButtonOn{1.0f, 0.8f, 0.22f, 1};

// The dialogs' dimmed backdrop.
constexpr Color Dim{0.0f, 0.0f, 0.03f, 0.62f};

// Type scale (font sizes, hundredths of a world unit): one step each, largest first.
constexpr int TypeDisplay = 120;  // the title's name
constexpr int TypeTitle = 56;     // the one big thing a screen is about
constexpr int TypeHeading = 42;   // the current entry of a list
constexpr int TypeBody = 34;      // entries and values
constexpr int TypeLabel = 28;     // secondary values
constexpr int TypeCaption = 22;   // captions and hints
constexpr int TypeSmall = 20;     // button captions

}  // namespace korvex::Palette
