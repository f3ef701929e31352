#pragma once
// What a slide star works out when the chart is built (MoveSlideStar.SetInit without the
// scene: start and end buttons, times, the points it travels through, the judge moment and
// which way its judgement picture faces). The star component copies these values; the
// sensor route (which collision areas the parts cover) stays with the component, because
// it depends on the sensor layout of the screen.
#include <array>
#include <string_view>
#include <vector>

#include "core/Define.h"
#include "core/SlidePath.h"

namespace korvex {

// Times of a star, seconds on the game clock. Always finite: a zero, negative or unreadable
// tempo makes no wait, an unreadable or non-positive length makes no travel.
struct SlideStarTimes {
    float StartTime = 0.f;
    float FinishTime = 0.f;
};

struct SlideStarInit {
    bool sharp = false;
    char type = 0;        // the shape character after the start digit; 0 for sharp paths
    int startNo = 0;      // 1..8 (0 when the text has no head digit)
    int endNo = 0;        // 1..8; sharp ends: 9..16 for B1..B8, 17 for C
    int Slide_w_Cnt = 0;  // 1..3 for the stars of a fan, else 0
    bool haveScore = false;
    float StarTapTiming = 0.f;
    float StartTime = 0.f;
    float FinishTime = 0.f;
    float onepartstime = 0.f;
    float JudgeTiming = 0.f;
    Vector2 startpos;               // A(startNo)
    Vector2 endpos;                 // this star's end (fans: A(endNo + 1), A(endNo), A(endNo - 1))
    std::vector<Vector2> PartsPos;  // travel points: every part, then the end (fans: the end only)
    // Judgement picture: normal paths use the "R" variant when isRight, else "L"; fans use
    // "UP" when isUp, else "DOWN". Placed at judgePos, turned by judgeRotation degrees.
    bool isRight = false;
    bool isUp = false;
    Vector2 judgePos;
    float judgeRotation = 0.f;
    // Fan scoring star: the three sensor routes, Define::POINT indexes.
    std::array<std::array<int, 4>, 3> PassSensor_W{};
};

class SlideStarSetup {
  public:
    // Times from the length text of slideType ("[a:b]", "[X#a:b]", "[SX#a:b]").
    static SlideStarTimes Times(std::string_view slideType, float bpm, float timing);

    // MoveSlideStar.SetInit steps 1, 2 and 4 to 7. slideType is the path text as for
    // SlidePath::CreateSlide; parts are that path's parts (empty when it did not build);
    // slideWCnt 1..3 for the stars of a fan, else 0.
    static SlideStarInit SetInit(std::string_view slideType, const std::vector<SlidePart>& parts,
                                 int slideWCnt, float bpm, float timing, const SlidePlacement& placement);
};

}  // namespace korvex
