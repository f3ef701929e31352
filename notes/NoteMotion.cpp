/*
 * Works out where a note is from the clock, on a straight line through two fixed points per lane,
 * and shifts the arrival time that feeds it so that chart stops hold the note back. PrePass first
 * takes the stops before the note out of its arrival time; CatchUp and Step then give each length
 * back as its stop ends, with StopCounter marking how far they have got. Attach must come before
 * these, or count() is 0 and they change nothing.
 */
#include "notes/NoteMotion.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

std::array<Vector2, NoteMotion::LANE_MAX> LaneTable(float p, float q) {
    // One point mirrored into eight, clockwise from the upper right, so the lanes are all equally
    // long.
    return {{{p, q}, {q, p}, {q, -p}, {p, -q}, {-p, -q}, {-q, -p}, {-q, p}, {-p, q}}};
}

}  // namespace

const std::array<Vector2, NoteMotion::LANE_MAX> NoteMotion::NoteAppearPos = LaneTable(0.336f, 0.813f);
const std::array<Vector2, NoteMotion::LANE_MAX> NoteMotion::NoteEndPos = LaneTable(1.52f, 3.67f);

int NoteMotion::Lane(int no) {
    return no >= 1 && no <= LANE_MAX ? no - 1 : 0;
}

float NoteMotion::LaneAngle(int no) {
    return 67.5f - 45.0f * static_cast<float>(Lane(no));
}

Vector2 NoteMotion::Position(int no, float HiSpeed, float arrival, float clock) {
    const Vector2 a = NoteAppearPos[Lane(no)];
    const Vector2 e = NoteEndPos[Lane(no)];
    // Not clamped: at speed 2, 0.25 s before arrival gives k = 0.5, halfway; after arrival k is
    // negative and the position runs on past the button.
    const float k = HiSpeed * (arrival - clock);
    return {e.x - k * (e.x - a.x), e.y - k * (e.y - a.y)};
}

bool NoteMotion::InAppearance(int no, Vector2 pos) {
    const int lane = Lane(no);
    const Vector2 a = NoteAppearPos[lane];
    switch (lane) {
        case 0:
        case 1:
            return pos.x <= a.x && pos.y <= a.y;
        case 2:
        case 3:
            return pos.x <= a.x && pos.y >= a.y;
        case 4:
        case 5:
            return pos.x >= a.x && pos.y >= a.y;
        default:
            return pos.x >= a.x && pos.y <= a.y;
    }
}

float NoteMotion::Distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

float NoteMotion::GrowthDistance(int no) {
    return 2.0f * Distance(NoteAppearPos[Lane(no)], {0, 0});
}

float NoteMotion::AppearEndDistance(int no) {
    return Distance(NoteAppearPos[Lane(no)], NoteEndPos[Lane(no)]);
}

float NoteMotion::LineSize(float d, float appearEndDistance) {
    // Halfway, 1.55 of about 3.09, gives size 5.5. A lane length of zero or less counts as
    // arrived, which avoids the division.
    float f = appearEndDistance > 0 ? d / appearEndDistance : 1.0f;
    if (!(f >= 0)) f = std::isnan(f) ? 1.0f : 0.0f;  // NaN: as at the button, hidden
    return 2.0f + 7.0f * std::min(f, 1.0f);
}

void NoteStops::Attach(const std::vector<float>* T, const std::vector<float>* L) {
    StopTiming = T;
    StopLength = L;
}

int NoteStops::count() const {
    if (!StopTiming || !StopLength) return 0;
    // Parallel lists; a shorter one bounds both.
    return static_cast<int>(std::min(StopTiming->size(), StopLength->size()));
}

void NoteStops::PrePass(float timing, float& arrival, float* tail) {
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // With stops at 2 lasting 1 and at 5 lasting 2, a note at 6 first drops to 5, then lands
        // in the second stop and gets 5 - 1 = 4. A note exactly at a stop's start is not inside
        // it.
        if (T(i) < timing && timing <= T(i) + L(i)) {
            isStopRange = true;
            StopRangeCnt = i;
            arrival = T(i) - StopDif;
            if (tail) *tail = arrival;
            return;
        }
        if (timing > T(i)) {
            arrival -= L(i);
            if (tail) *tail -= L(i);
            StopDif += L(i);
        }
    }
}

void NoteStops::Passed(int i, float& arrival, float* tail) {
    arrival += L(i);
    if (tail) *tail += L(i);
    ++StopCounter;
    if (isStopRange && StopCounter == StopRangeCnt) {
        // Adding lengths back can leave a rounding error, so the arrival is set to the exact start
        // of the note's own stop.
        arrival = T(StopRangeCnt);
        if (tail) *tail = arrival;
    }
    StopFlg = false;
}

float NoteStops::CatchUp(float clock, float& arrival, float* tail) {
    const int n = count();
    for (int i = StopCounter; i < n && clock >= T(i); ++i) {
        if (clock < T(i) + L(i)) {
            StopFlg = true;
            if (isStopRange && i == StopRangeCnt) {
                StopCounter = i;
                arrival = T(i);
                if (tail) *tail = arrival;
            }
            // This stop is still running, so it stays uncounted and Step ends it later.
            return T(i);
        }
        Passed(i, arrival, tail);
    }
    return clock;
}

void NoteStops::Step(float clock, float& arrival, float* tail) {
    if (StopCounter >= count()) return;
    const int c = StopCounter;
    if (clock >= T(c)) StopFlg = true;
    // At most one stop ends per call; a longer backlog needs CatchUp.
    if (clock >= T(c) + L(c)) Passed(c, arrival, tail);
}

}  // namespace korvex
