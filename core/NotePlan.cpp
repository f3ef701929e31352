/*
 * Maps a note's template to the component that moves it and to its object name. Both follow the
 * TEMPLATE enumeration, so a new template has to be entered in the switch and in the name table
 * together.
 */
#include "core/NotePlan.h"

namespace korvex {

NotePlan::COMPONENT NotePlan::Component() const {
    switch (Template) {
        case HOLD:
        case EX_HOLD:
        case HOLD_EACH:
        case EX_HOLD_EACH:
            return MOVE_HOLD;
        case SLIDE:
        case EX_SLIDE:
        case SLIDE_EACH:
        case EX_SLIDE_EACH:
        case SLIDE2:
        case EX_SLIDE2:
        case SLIDE_EACH2:
        case EX_SLIDE_EACH2:
        case BREAK_SLIDE:
        case BREAK_SLIDE2:
            return MOVE_SLIDE;
        case TOUCH:
            return MOVE_TOUCH;
        case TOUCH_HOLD:
            return MOVE_TOUCH_HOLD;
        // BREAK and the SLIDE_TAP_ONLY templates end here with the plain taps, as they have no
        // path to follow. A template missing from the cases above would silently become a tap too.
        default:
            return MOVE_TAP;
    }
}

const char* NotePlan::TemplateName(TEMPLATE t) {
    // Indexed by the enumeration value, so the order must match TEMPLATE exactly; a name left out
    // would shift those after it and leave a null pointer at the end.
    static const char* const names[MAX] = {
        "objTap",
        "objExTap",
        "objEach",
        "objExEach",
        "objHold",
        "objExHold",
        "objHoldEach",
        "objExHoldEach",
        "objSlide",
        "objExSlide",
        "objSlideEach",
        "objExSlideEach",
        "objSlide2",
        "objExSlide2",
        "objSlideEach2",
        "objExSlideEach2",
        "objBreak",
        "objBreakSlide",
        "objBreakSlide2",
        "objSlideTapOnly",
        "objExSlideTapOnly",
        "objSlideTapOnlyEach",
        "objExSlideTapOnlyEach",
        "objSlideTapOnlyBreak",
        "objTouch",
        "objTouchHold",
    };
    return t >= 0 && t < MAX ? names[t] : "";
}

}  // namespace korvex
