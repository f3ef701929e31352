#pragma once
// The pictures of the play field, drawn by code and shaded once (ui/FieldPaint): the field disc,
// the judgement ring, the rim buttons and the finger circle. Each is made on first use and shared
// while something holds it.
//
// The disc is a dark glass: the song's picture (dimmed by its option) shows through it, darker
// towards the middle where the notes are read, with the sensor rings engraved in it. The ring is
// white so the screen tints it with the difficulty's colour; its shading is in its brightness.
#include <memory>

#include "platform/Image.h"

namespace korvex {

class Texture;

class FieldArt {
  public:
    static constexpr float PIXELS_PER_UNIT = 100.0f;
    static constexpr float FIELD_RADIUS = 4.45f;
    static constexpr float RING_RADIUS = 3.97f;  // the buttons sit on it
    static constexpr float BUTTON_RADIUS = 0.42f;
    // Where a background picture starts to fade (fraction of its half size) and is gone (1).
    static constexpr float SOFT_EDGE_START = 0.78f;

    // `seeThrough`: the glass over a background picture or movie; otherwise the same glass on
    // black, opaque (nothing shows through it, and an opaque picture is the cheapest to draw).
    static std::shared_ptr<Texture> FieldDisc(bool seeThrough = false);
    // White, so the screen tints it with the difficulty's colour.
    static std::shared_ptr<Texture> JudgeRing();
    static std::shared_ptr<Texture> Button();
    // A white disc of radius 1 unit, scaled to the finger radius.
    static std::shared_ptr<Texture> FingerDisc();

    // The game screen's read-outs: a glass panel of `width` x `height` units (drawn whole at
    // PIXELS_PER_UNIT, not sliced), and the pill of the level, in greys for the difficulty's tint.
    static std::shared_ptr<Texture> Panel(float width, float height);
    static std::shared_ptr<Texture> LevelPlate();

    // Fades a background picture out towards its edges (a rounded square), so it ends softly
    // instead of as a hard rectangle. Works on the picture's own alpha; any size.
    static void SoftenEdges(Image& picture);
};

}  // namespace korvex
