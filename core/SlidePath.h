#pragma once
// Slide path geometry: the path text of one slide (for example "1-4q7[4:1]") becomes the list
// of arrow parts its star travels along and the player traces. Pure rules, no scene: the
// slide note copies these records into part objects (alpha 0, inactive, draw order = slidenum).
//
// Input text is what the note creator hands to MoveSlide.CreateSlide: head digit, segments
// and length, with "#", "$" and "b" still in it; "x" already removed; a further path after
// "*" already has the head digit (and "$") put in front. Sharp paths begin with "#".
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/Define.h"

namespace korvex {

// One arrow part (or fan bar) of a path, in travel order.
struct SlidePart {
    Vector2 pos;           // field position
    float rotation = 0.f;  // degrees, counter-clockwise: direction of travel + 90
    Vector2 scale;         // arrows: (conf_SlideSize * 0.175, 0.175); bars: (1, 1) = template scale;
                           // (0, 0) for every part when conf_SlideSize is 0
    bool bar = false;      // a fan ("w") bar, made from SlideParts_w / EachSlideParts_w
    Vector2 size;          // drawn size of a bar (width 10.1 * i / 11, height 0.64); unused for arrows
    bool flipX = false;    // bar of the second fan set: horizontally mirrored
};

// The placement options the path and its star apply themselves (stored preferences, Part of
// the option catalogue): the creator has only mirrored and turned the head button.
struct SlidePlacement {
    int mirror = 0;  // conf_Mirror: 0 off, 1 mirror, 2 random
    int turn = 0;    // conf_Turn, 0..7 (ignored in random mode)
    // CreateNotes.RandomPos: written button n lands on randomPos[n - 1]. Identity when random is off.
    std::array<int, 8> randomPos{1, 2, 3, 4, 5, 6, 7, 8};
    float slideSize = 1.0f;  // conf_SlideSize; 0 hides every part
};

// Why a path stopped building. These are not player-visible chart errors: the chart keeps
// playing, the path simply has no parts list (see SlidePathData::built).
enum class SlidePathFault {
    NONE,
    V_OPPOSITE,      // "v" between opposite buttons
    S_NOT_OPPOSITE,  // "s" whose ends are not opposite
    Z_NOT_OPPOSITE,  // "z" whose ends are not opposite
    W_NOT_OPPOSITE,  // "w" whose ends are not opposite
    NO_HEAD,         // the text has no head button digit 1..8 (or sharp start sensor)
};

struct SlidePathData {
    // false when building stopped (fault != NONE): MoveSlide adds no list to AllSlideParts.
    bool built = false;
    SlidePathFault fault = SlidePathFault::NONE;
    bool sharp = false;      // began with "#"
    bool slideOnly = false;  // contained "$": no head tap
    bool fan = false;        // contains "w": three stars, only the middle one scores
    float rotSpeed = 0.f;    // a / b of the length (0 when it does not read)
    std::vector<SlidePart> parts;
};

class SlidePath {
  public:
    // MoveSlide.CreateSlide. headButton is the head after mirror and turn as the creator
    // hands it to MoveSlide.SetInit (BufNoteNo, 1..8); in random mode the path is rotated by
    // the shift the random table gives that head.
    static SlidePathData CreateSlide(std::string_view slide, int headButton, const SlidePlacement& placement);

    // 9 - no for 1..8, else 0.
    static int ChangeMirror(int no);

    // Readable name of a fault, for logs and the chart inspector.
    static const char* FaultName(SlidePathFault fault);
};

}  // namespace korvex
