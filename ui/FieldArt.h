#pragma once
// The pictures of the play field, drawn by code: the field disc, the judgement ring, the rim
// buttons and the finger circle. Each is made on first use and shared while something holds it.
#include <memory>

namespace korvex {

class Texture;

class FieldArt {
  public:
    static constexpr float PIXELS_PER_UNIT = 100.0f;
    static constexpr float FIELD_RADIUS = 4.45f;
    static constexpr float RING_RADIUS = 3.97f;  // the buttons sit on it
    static constexpr float BUTTON_RADIUS = 0.42f;

    static std::shared_ptr<Texture> FieldDisc();
    // White, so the screen tints it with the difficulty's colour.
    static std::shared_ptr<Texture> JudgeRing();
    static std::shared_ptr<Texture> Button();
    // A white disc of radius 1 unit, scaled to the finger radius.
    static std::shared_ptr<Texture> FingerDisc();
};

}  // namespace korvex
