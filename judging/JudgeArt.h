#pragma once
// The pictures of the judgement displays, drawn by code: the white ring that the displays tint and
// grow, and the three burst sequences of PERFECT (gold), GREAT (magenta) and GOOD (green). Each is
// made on first use and shared while something holds it. A sequence's last frame is blank: the
// display hides the sprite on the tick that reaches it.
#include <memory>
#include <vector>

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

    using Sequence = std::vector<std::shared_ptr<Texture>>;

    static std::shared_ptr<Texture> Circle();
    static Sequence PerfectAnime();
    static Sequence GreatAnime();
    static Sequence GoodAnime();
};

}  // namespace korvex
