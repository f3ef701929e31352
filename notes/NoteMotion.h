#pragma once
// The travel of a note, apart from any drawing: the lanes from the appear points near the centre
// to the buttons, the position at a given clock, the appearance test, the line size, and the
// bookkeeping that freezes the travel during chart stops (NoteStops).
#include <array>
#include <vector>

#include "core/Define.h"

namespace korvex {

class NoteMotion {
  public:
    static constexpr int LANE_MAX = 8;
    // Appear point and end point (the button) of each lane; lane k is index k - 1.
    static const std::array<Vector2, LANE_MAX> NoteAppearPos;
    static const std::array<Vector2, LANE_MAX> NoteEndPos;

    // Lane index of a button; buttons outside 1..8 use lane 1, so a bad value never indexes out.
    static int Lane(int no);
    // Degrees, counter-clockwise from +x: the polar angle of the lane's ray.
    static float LaneAngle(int no);
    // end - k * (end - appear) with k = HiSpeed * (arrival - clock): k = 1 at the appear point,
    // 0 at the button.
    static Vector2 Position(int no, float HiSpeed, float arrival, float clock);
    // The computed position has not yet passed the appear point (tested per lane on both
    // coordinates, which is k >= 1).
    static bool InAppearance(int no, Vector2 pos);
    // Twice the appear point's distance from the centre: the length of the growth run.
    static float GrowthDistance(int no);
    // From the appear point to the button.
    static float AppearEndDistance(int no);
    // Drawn size of a guide line for a note `d` past its appear point: 2 at the appear point,
    // 9 at the button.
    static float LineSize(float d, float appearEndDistance);
    static float Distance(Vector2 a, Vector2 b);
};

// A note's share of the chart stops. The lists are the chart build's own (complete when play
// starts); the note keeps pointers to them, never copies. Arrival times are moved by the calls:
// a hold passes its tail's arrival time as `tail`, a tap nullptr.
class NoteStops {
  public:
    const std::vector<float>* StopTiming = nullptr;
    const std::vector<float>* StopLength = nullptr;
    int StopCounter = 0;       // next stop that has not ended yet
    bool StopFlg = false;      // a stop is in progress: the picture is frozen
    bool isStopRange = false;  // the note's own time lies inside stop StopRangeCnt
    int StopRangeCnt = 0;
    float StopDif = 0;  // lengths of the stops wholly before the note

    void Attach(const std::vector<float>* T, const std::vector<float>* L);
    int count() const;
    float T(int i) const { return (*StopTiming)[i]; }
    float L(int i) const { return (*StopLength)[i]; }

    // At initialisation: stops before the note are cut out of its travel in advance; a note
    // inside a stop arrives when that stop begins.
    void PrePass(float timing, float& arrival, float* tail = nullptr);
    // Practice start at `clock`: the stops already begun are caught up. Returns the clock the
    // note's copy freezes at when `clock` lies inside a stop, else `clock`.
    float CatchUp(float clock, float& arrival, float* tail = nullptr);
    // Once per frame, after the position step.
    void Step(float clock, float& arrival, float* tail = nullptr);

  private:
    void Passed(int i, float& arrival, float* tail);
};

}  // namespace korvex
