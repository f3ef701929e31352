#pragma once
// The pictures of the notes, drawn by code: tap rings, star heads, hold pieces, touch notes and
// the guide and each-lines. Each is made on first use and shared while something holds it. Every
// piece is shaded once into its picture (gradient, rim, relief, glow: ui/FieldPaint), so a note
// costs one sprite however much depth it shows. Families differ by shape as well as colour: taps
// are rings, breaks rings with a white-hot core and a second ring, stars faceted stars, holds
// hexagons on rails, touches pyramids closing in, touch holds notched arrows; EX notes wear a white
// halo.
//
// Sizes (at PIXELS_PER_UNIT): taps and stars 2.2 units across (drawn at 0.5 of that), hold
// pieces 2.56 units (drawn at 0.45); the hold body is stretched along the lane (local x) as a
// sliced sprite. Lines are arcs about the field centre on a square picture that the note stretches
// to its drawn size (2 to 9): the arc sits at 0.88 of the half size, where the note is.
#include <memory>

#include "core/NotePlan.h"

namespace korvex {

class Texture;

class NoteArt {
  public:
    static constexpr float PIXELS_PER_UNIT = 100.0f;
    enum class Colour { TAP = 0, EACH, BREAK, MAX };

    // A tap ring, or a star head when `star`; EX notes carry a white glow.
    static std::shared_ptr<Texture> Note(Colour colour, bool star, bool ex);
    // The head and tail of a hold (a hexagon pointing along the lane) and its body.
    static std::shared_ptr<Texture> HoldEnd(Colour colour, bool ex);
    static std::shared_ptr<Texture> HoldBody(Colour colour, bool ex);
    // A guide line of a lone note (an arc about +x), or one of the four each-lines: index 0..2
    // join buttons 1, 2 or 3 apart (an arc centred on +x), 3 is the whole circle.
    static std::shared_ptr<Texture> Line(NoteLine::TEMPLATE t, int eachIndex = 0);
    // One of the four pieces of a touch note: a wedge pointing down (-y), towards its sensor's
    // centre when turned; 1.0 unit wide. The centre dot of a touch note, 0.5 units across.
    static std::shared_ptr<Texture> TouchPiece(Colour colour);
    static std::shared_ptr<Texture> TouchCentre(Colour colour, bool hold = false);
    // A piece of a touch hold: the same place and size as a touch note's, an arrow of its own.
    static std::shared_ptr<Texture> TouchHoldPiece(Colour colour);
    // The ring of a touch hold, 2 units across: it narrows while the hold is held.
    static std::shared_ptr<Texture> TouchHoldRing();
    // A spark of the firework, 0.4 units across, and its shock ring, 2 units across.
    static std::shared_ptr<Texture> Spark();
    static std::shared_ptr<Texture> BurstRing();
};

}  // namespace korvex
