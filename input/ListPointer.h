#pragma once
// The mouse and its wheel on a list of rows: a press and a release within one row click it, and
// the wheel's notches step through the list. A finger counts as the mouse does (the mouse is
// finger 0 while no finger is down, Input.h), so the rows answer taps on a touch screen too. The
// rows are areas of the field; the screen's main camera maps the pointer onto them.
#include <span>

#include "core/Define.h"

namespace korvex {

class SpriteRenderer;

class ListPointer {
  public:
    // A row's area in field units: its centre and half extents. An empty area is no row.
    struct Area {
        Vector2 centre{};
        Vector2 half{};
        bool Contains(Vector2 p) const;
        // The drawn rectangle of a sprite (unrotated); empty when it is null or not on show.
        static Area Of(const SpriteRenderer* sprite);
    };

    // This frame's click: the index in `rows` of the row that a press began in and has now ended
    // in, or -1. Call it once per frame while the list is on show, with its rows; a press that
    // begins on no row, or ends on another, clicks nothing. A press that begins on a row is the
    // list's: the screen's sensors do not feel it (InputManager::SetListRows).
    int Clicked(std::span<const Area> rows);
    // This frame's whole wheel steps: positive toward later rows (the wheel rolled toward the
    // player), negative toward earlier ones. Fractions of a notch carry to later frames.
    int WheelSteps();
    // Forgets a press in progress and the wheel's fraction (the list was hidden or changed).
    void Reset();

  private:
    int finger_ = -1;  // the finger of the press in progress
    int row_ = -1;     // the row it began in
    float wheel_ = 0;
};

}  // namespace korvex
