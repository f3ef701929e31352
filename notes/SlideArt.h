#pragma once
// The pictures of the slides, drawn by code and shaded once (ui/FieldPaint, ui/FieldLettering): the arrow
// parts and fan bars of a path (plain and "each" colours), the travelling star, the star heads (plain, each,
// break, EX and the heads of several paths) and the slide judgement pictures. Each is made on first use and
// shared while something holds it.
//
// Orientation: a part is turned to its direction of travel + 90 degrees, so its arrow points to
// the picture's bottom; the star is turned to its direction - 90, so its leading point is the
// picture's top. A fan bar is a sliced sprite whose visible band is BAR_VISIBLE of its drawn width.
// Judgement pictures read left to right: the "R" variant points right (turned by the travel
// angle), "L" left (turned by the angle + 180); the fan variants point down ("UP", for fans ending
// in the lower half) and up ("DOWN").
#include <memory>

#include "notes/NoteArt.h"

namespace korvex {

class Texture;

class SlideArt {
  public:
    static constexpr float PIXELS_PER_UNIT = 100.0f;
    static constexpr float JUDGE_PIXELS_PER_UNIT = 200.0f;  // the judgement pictures: 1.8 x 1 units
    static constexpr float BAR_VISIBLE = 0.3f;
    static constexpr float BAR_HEIGHT_PIXELS = 64.0f;
    static constexpr float BAR_BORDER_PIXELS = 20.0f;

    // MoveSlideStar::SLIDE_JUDGE order.
    enum class Judge { PERFECT = 0, GREAT_FAST, GREAT_LATE, GOOD_FAST, GOOD_LATE, MISS, MAX };
    enum class Variant { L = 0, R, UP, DOWN, MAX };

    static std::shared_ptr<Texture> Part(bool each);
    static std::shared_ptr<Texture> Bar(bool each);
    static std::shared_ptr<Texture> Star(bool each);
    // A slide head: a star, or a double star for a head of several paths; EX heads glow.
    static std::shared_ptr<Texture> Head(NoteArt::Colour colour, bool ex, bool several);
    static std::shared_ptr<Texture> JudgePicture(Variant variant, Judge judge);
};

}  // namespace korvex
