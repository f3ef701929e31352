#pragma once
// The pictures of the judgement displays, drawn by code: the white ring that the displays tint and
// grow, the burst sequences of each grade and the judgement words. Each is made on first use and
// shared while something holds it. A sequence's last frame is blank: the display hides the sprite
// on the tick that reaches it.
//
// Bursts: PERFECT gold, CRITICAL PERFECT the same shape brighter (a white core, more rays), GREAT
// magenta shards, GOOD a green ring; a break's burst of each grade is heavier (a hot double shock
// ring, a flare and fragments flying further) and as long as the plain one of its grade, so the
// display's timing never depends on which picture it shows.
//
// Words: the grade texts, the break scores and FAST/LATE in the field's lettering
// (ui/FieldLettering), one picture per text and colour, WORD_LINE_PIXELS high per line.
#include <memory>
#include <string>
#include <vector>

#include "core/Define.h"

namespace korvex {

class Texture;

class JudgeArt {
  public:
    static constexpr float PIXELS_PER_UNIT = 100.0f;
    // Bursts are drawn at 0.675 of their size: this makes them about two units across there.
    static constexpr float ANIME_PIXELS_PER_UNIT = 50.0f;
    static constexpr int CIRCLE_PIXELS = 128;
    static constexpr int ANIME_PIXELS = 160;
    static constexpr int PERFECT_FRAMES = 24;
    static constexpr int GREAT_FRAMES = 20;
    static constexpr int GOOD_FRAMES = 18;
    static constexpr float WORD_LINE_PIXELS = 64.0f;

    using Sequence = std::vector<std::shared_ptr<Texture>>;

    static std::shared_ptr<Texture> Circle();
    static Sequence PerfectAnime();
    static Sequence CriticalAnime();
    static Sequence GreatAnime();
    static Sequence GoodAnime();
    // grade 1 PERFECT, 2 GREAT, 3 GOOD (other values: GOOD).
    static Sequence BreakAnime(int grade);

    // The picture of a judgement text in `colour`; null for an empty text.
    static std::shared_ptr<Texture> Word(const std::string& text, Color colour);
    // The letters' margin in a word picture, in pixels (each side).
    static float WordMargin();
};

}  // namespace korvex
