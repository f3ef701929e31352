#pragma once
// One note as a chart writes it, read with the whole grammar: button notes with their marks in
// any order and combination ("1bx", "2hb[4:1]", "3xh[4:1]", "1b-5[8:1]", "1?-5[8:1]"), touch
// notes and touch holds on a sensor ("B3", "C", "E7h[2:1]", "Cf", "Chx[4:1]"), marks written
// twice ("5hh[8:1]"), and lengths in seconds.
//
// The timeline build reads the cells that use none of this with its seven creators, exactly as
// before; a cell with a token they do not read goes through these records instead (Legacy()).
#include <string>
#include <string_view>

namespace korvex {

struct NoteToken {
    enum KIND { UNREADABLE = 0, TAP, HOLD, SLIDE, TOUCH, TOUCH_HOLD };

    KIND kind = UNREADABLE;
    int button = 0;   // written button 1..8 (button notes)
    int sensor = -1;  // Define sensor index (touch notes)
    bool isBreak = false;
    bool isEx = false;
    bool isStar = false;       // "$": a star tap (taps); a slide without its head (slides)
    bool firework = false;     // "f"
    bool noHead = false;       // slides: "?", "!" or "$": the path and its star only
    bool starOnStart = false;  // slides: "!": the star shows only when it starts to travel
    bool sharp = false;        // a sharp slide path, written from "#"
    std::string length;        // holds: the "[...]" length, "" when none is written
    std::string path;          // slides: from the first shape on (further paths after "*" included)

    static NoteToken Read(std::string_view token);

    // The token is written in the forms that the seven creators have always read, so a cell
    // made only of such tokens (and of ones nobody reads) builds as it always did.
    bool Legacy() const { return legacy_; }

    // Seconds of a hold length: "[a:b]" at `bpm`, "[X#a:b]" at tempo X, "[#S]" and "[X#S]" S
    // seconds; "" is 0. False when it does not read as a finite length that is not negative.
    static bool HoldSeconds(std::string_view length, float bpm, float& seconds);
    // A "[...]" length written in seconds without ":" ("[#S]", "[W##D]", "[X#S]"): the checker's
    // forms.
    static bool SecondsLength(std::string_view length);

  private:
    bool legacy_ = false;
};

}  // namespace korvex
