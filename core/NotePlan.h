#pragma once
// What the timeline build hands out for every note: its template, judge kind, button, times,
// speed, flags, lines and, for slides, every path with its parts and stars.
#include <string>
#include <vector>

#include "core/Define.h"
#include "core/SlidePath.h"
#include "core/SlideStarSetup.h"

namespace korvex {

// A guide line or each-line: the sprite a note shows while it travels (Property_NoteLine).
struct NoteLine {
    enum TEMPLATE {
        NONE = 0,
        NOTE_LINE,       // objNoteLine: single tap, EX tap, single hold
        HOLD_EACH_LINE,  // objHoldEachLine: hold inside a group
        STAR_LINE,       // objStarLine: single slide head, star tap
        BREAK_LINE,      // objBreakLine: single break, break slide head, break star tap
        EACH_LINE,       // objEachLine[eachIndex]: joins simultaneous notes
        MAX
    };
    TEMPLATE Template = NONE;
    int eachIndex = 0;  // EACH_LINE: 0..3 by button distance (1/7, 2/6, 3/5, 4 or three and more)
    float angle = 0;    // degrees, counter-clockwise from +x, about the field centre
};

struct SlideStarPlan {
    enum TEMPLATE { SLIDE_STAR = 0, SLIDE_EACH_STAR, MAX };  // objSlideStar, objSlideEachStar
    TEMPLATE Template = SLIDE_STAR;
    int Slide_w_Cnt = 0;  // 1..3 for the stars of a fan, else 0
    SlideStarInit init;   // what MoveSlideStar.SetInit works out (times, points, judge moment)
};

struct SlidePathPlan {
    std::string SlideType;  // the path text as handed to CreateSlide
    int slideNum = 0;       // draw order of its parts (SlideNum before this path)
    SlidePathData path;     // parts; path.built is false for a path that stopped building
    std::vector<SlideStarPlan> stars;
};

struct NotePlan {
    // The template the note is copied from; also names the component (tap, hold or slide head).
    enum TEMPLATE {
        TAP = 0,
        EX_TAP,
        EACH,
        EX_EACH,
        HOLD,
        EX_HOLD,
        HOLD_EACH,
        EX_HOLD_EACH,
        SLIDE,
        EX_SLIDE,
        SLIDE_EACH,
        EX_SLIDE_EACH,
        SLIDE2,
        EX_SLIDE2,
        SLIDE_EACH2,
        EX_SLIDE_EACH2,
        BREAK,
        BREAK_SLIDE,
        BREAK_SLIDE2,
        SLIDE_TAP_ONLY,
        EX_SLIDE_TAP_ONLY,
        SLIDE_TAP_ONLY_EACH,
        EX_SLIDE_TAP_ONLY_EACH,
        SLIDE_TAP_ONLY_BREAK,
        TOUCH,       // touch note on a sensor: judged and scored as a tap
        TOUCH_HOLD,  // touch hold on a sensor: judged and scored as a hold
        MAX
    };
    enum COMPONENT { MOVE_TAP = 0, MOVE_HOLD, MOVE_SLIDE, MOVE_TOUCH, MOVE_TOUCH_HOLD };

    TEMPLATE Template = TAP;
    // Registered with the judge engine as judgeType; false only for slides written with "$"
    // (made, but never judged, counted or given an answer time).
    bool registered = true;
    Define::JUDGENOTE_TYPE judgeType = Define::JUDGENOTE_TYPE::TAP;
    // The button the note travels to and is judged on, after mirror, random and turn.
    int button = 0;
    // Slides: the head after mirror and turn only (MoveSlide.SetInit's `no`); the slide note
    // applies the random table itself. Equal to `button` for other notes.
    int setInitButton = 0;
    float time = 0;        // the cell time
    float holdLength = 0;  // holds: seconds (end = time + holdLength)
    float HiSpeed = 1;     // speed factor in force at the cell
    float bpm = 0;         // tempo in force at the cell (slide stars)
    bool isEach = false;   // made as part of a group of simultaneous notes; slides: the each flag of SetInit
    bool isEx = false;
    bool isBreak = false;
    bool isStar = false;  // star-shaped: slide heads and star taps
    // Touch notes: the Define sensor index (0..32, after mirror, random and turn); -1 for the
    // notes of the buttons. A touch note has no button (0).
    int sensor = -1;
    bool firework = false;             // "f": a burst over the whole field when the note is judged
    bool starOnStart = false;          // slides written with "!": the star shows when it starts to travel
    NoteLine line;                     // its guide line or each-line
    int cell = 0;                      // index of the cell in NotePos
    std::vector<SlidePathPlan> paths;  // slides: one per path, in build order

    COMPONENT Component() const;
    static const char* TemplateName(TEMPLATE t);  // "objTap", "objExSlideEach2", ...
};

}  // namespace korvex
