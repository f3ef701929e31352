#include "core/SlideStarSetup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/SlideText.h"

namespace korvex {
namespace {

Vector2 Point(int index) {
    return {Define::posPOINTS[index].x, Define::posPOINTS[index].y};
}
Vector2 A(int k) {
    return Point(SlideText::Wrap(k) - 1);
}
int Mod8(int v) {
    return (v % 8 + 8) % 8;
}

// Seconds of one beat of a tempo; 0 for a tempo that makes no sense, so nothing waits forever.
float Beat(float tempo) {
    // The negated comparison also catches NaN, which a plain tempo <= 0 would let through. A tempo
    // of 120 gives 0.5 seconds.
    if (!(tempo > 0.0f) || !std::isfinite(tempo)) return 0.0f;
    const float beat = 60.0f / tempo;
    return std::isfinite(beat) ? beat : 0.0f;
}

float AngleDeg(Vector2 from, Vector2 to) {
    return static_cast<float>(
        std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x) * 180.0 /
        3.14159265358979323846);
}

// "[W##D]" and "[W##a:b]": the wait in seconds, the travel in seconds or a:b at the chart tempo.
// A wait or travel that does not read, or is negative, counts as none.
SlideStarTimes SecondsTimes(const SlideLengthText& len, float bpm, float timing) {
    SlideStarTimes t;
    float wait = 0;
    if (!SlideText::ParseFloat(len.x, wait) || !(wait > 0.0f) || !std::isfinite(timing + wait)) wait = 0;
    // Both times are set at once, so each early return below yields a star that waits but has no
    // travel.
    t.StartTime = t.FinishTime = timing + wait;
    float travel = 0;
    if (len.travelSeconds) {
        if (!SlideText::ParseFloat(len.a, travel)) return t;
    } else {
        float a = 0, b = 0;
        if (!SlideText::ParseFloat(len.a, a) || !SlideText::ParseFloat(len.b, b)) return t;
        if (!(a > 0.0f) || !(b > 0.0f)) return t;
        // Four beats are divided by a / b: at tempo 120, 4:1 takes 2 / 4 = 0.5 seconds.
        travel = Beat(bpm) * 4.0f / (a / b);
    }
    if (travel > 0.0f && std::isfinite(travel) && std::isfinite(t.StartTime + travel))
        t.FinishTime = t.StartTime + travel;
    return t;
}

}  // namespace

SlideStarTimes SlideStarSetup::Times(std::string_view slideType, float bpm, float timing) {
    const SlideLengthText len = SlideText::ReadLength(slideType);
    if (len.seconds) return SecondsTimes(len, bpm, timing);
    float x = 0;
    const bool tempoForm = len.tempo;
    const float beatX = tempoForm && SlideText::ParseFloat(len.x, x) ? Beat(x) : 0.0f;
    SlideStarTimes t;
    t.StartTime = timing + (tempoForm ? beatX : Beat(bpm));
    t.FinishTime = t.StartTime;
    if (tempoForm && len.travelSeconds) {
        // "[X#D]": D seconds of travel; one that does not read, or is not positive, is none.
        float travel = 0;
        if (SlideText::ParseFloat(len.a, travel) && travel > 0.0f && std::isfinite(travel) &&
            std::isfinite(t.StartTime + travel))
            t.FinishTime = t.StartTime + travel;
        return t;
    }
    float a = 0, b = 0;
    if (!SlideText::ParseFloat(len.a, a) || !SlideText::ParseFloat(len.b, b)) return t;
    if (!(a > 0.0f) || !(b > 0.0f)) return t;  // no travel for a zero or negative length
    const float measure = (tempoForm && !len.sForm ? beatX : Beat(bpm)) * 4.0f;
    const float travel = measure / (a / b);
    if (std::isfinite(travel) && std::isfinite(t.StartTime + travel)) t.FinishTime = t.StartTime + travel;
    return t;
}

SlideStarInit SlideStarSetup::SetInit(std::string_view slideType, const std::vector<SlidePart>& parts,
                                      int slideWCnt, float bpm, float timing, const SlidePlacement& pl) {
    SlideStarInit st;
    std::string text(slideType);
    if (!text.empty() && text.front() == '#') {
        st.sharp = true;
        text.erase(0, 1);
    }
    // The markers must go before text[1] is read, or the shape character would not be at that
    // place.
    std::erase(text, 'b');
    std::erase(text, '$');
    if (st.sharp)
        std::erase(text, 'A');
    else if (text.size() > 1)
        st.type = text[1];
    st.Slide_w_Cnt = slideWCnt;
    st.StarTapTiming = timing;

    // Start: the first digit; the shift d of the random table, or the turn c.
    const size_t first = text.find_first_of("0123456789");
    const int start = first == std::string::npos ? 0 : SlideText::Wrap(text[first] - '0');
    int c = pl.turn, d = 0;
    bool mirror = false;
    if (start != 0) {
        if (pl.mirror == 2) {
            const int to = pl.randomPos[start - 1];
            st.startNo = to >= 1 && to <= 8 ? to : start;
            d = Mod8(st.startNo - start);
            // The random shift takes the place of the turn, so at most one of c and d is non-zero
            // and their sum below is the one shift to apply.
            c = 0;
        } else if (pl.mirror == 1) {
            mirror = true;
            st.startNo = 9 - start;
        } else {
            st.startNo = start;
        }
        // Mirror first, then turn: start 2 mirrored is 7, and a turn of 1 makes it 8.
        st.startNo = SlideText::Wrap(st.startNo + c);
        st.startpos = A(st.startNo);
    }

    // End: the digit before the length (the text's end when it has none).
    const size_t open = std::min(text.find('['), text.size());
    if (open >= 1) {
        const char last = text[open - 1];
        if (st.sharp && last == 'C') {
            st.endNo = 17;
        } else if (last >= '0' && last <= '9') {
            int e = SlideText::Wrap(last - '0');
            if (mirror) e = 9 - e;
            e = SlideText::Wrap(e + c + d);
            // Added after wrapping, since Wrap works on button numbers within one ring. B3 becomes
            // 11, and Point(11 - 1) then picks index 10.
            if (st.sharp && open >= 2 && text[open - 2] == 'B') e += 8;
            st.endNo = e;
        }
    }

    const SlideStarTimes times = Times(text, bpm, timing);
    st.StartTime = times.StartTime;
    st.FinishTime = times.FinishTime;
    const float travel = st.FinishTime - st.StartTime;

    const Vector2 end = st.endNo >= 1 ? Point(st.endNo - 1) : st.startpos;
    const bool fan = text.find('w') != std::string::npos;
    if (fan) {
        // Without a usable end button the fan falls back on its start, so A() still gets a button
        // number if there was a head digit.
        const int e = st.endNo >= 1 && st.endNo <= 8 ? st.endNo : st.startNo;
        st.endpos = slideWCnt == 1 ? A(e + 1) : slideWCnt == 3 ? A(e - 1) : A(e);
        st.haveScore = slideWCnt == 2;
        st.PartsPos = {st.endpos};
        st.onepartstime = travel / 20.0f;
        // Fans count 20 equal steps whatever their bars, and judgement falls at 17 of them: a
        // start at 1 second and a travel of 2 give 2.7.
        st.JudgeTiming = st.StartTime + 17.0f * st.onepartstime;
        if (slideWCnt == 2 && st.startNo >= 1) {
            const int s = st.startNo;
            auto a = [](int k) { return SlideText::Wrap(k) - 1; };
            auto b = [](int k) { return 8 + SlideText::Wrap(k) - 1; };
            // Each route lists its sensors in the order they are passed. The outer two run through
            // the inner ring to s + 3 and s - 3, the middle one through the centre. For s = 1 the
            // first is 0, 9, 10, 3.
            st.PassSensor_W = {{{a(s), b(s + 1), b(s + 2), a(s + 3)},
                                {a(s), b(s), Define::C, b(s + 4)},
                                {a(s), b(s - 1), b(s - 2), a(s - 3)}}};
            st.isUp = e >= 3 && e <= 6;
            st.judgePos = A(e);
            switch (e) {
                case 2:
                case 6:
                    st.judgeRotation = -67.5f;
                    break;
                case 3:
                case 7:
                    st.judgeRotation = 67.5f;
                    break;
                case 4:
                case 8:
                    st.judgeRotation = 22.5f;
                    break;
                default:
                    st.judgeRotation = -22.5f;
                    break;
            }
        }
        return st;
    }

    // A sharp path may begin at an inner sensor or the centre: the star waits where its path begins.
    if (st.sharp && !parts.empty()) st.startpos = parts.front().pos;
    st.endpos = end;
    st.PartsPos.reserve(parts.size() + 1);
    for (const SlidePart& p : parts) st.PartsPos.push_back(p.pos);
    // The parts stop short of the end button, so it is added as the last travel point.
    st.PartsPos.push_back(end);
    const int n = static_cast<int>(st.PartsPos.size());
    // A path without parts has only its end: the star jumps there over the whole length.
    st.onepartstime = n >= 2 ? travel / static_cast<float>(n - 1) : travel;
    // Judged two gaps before the end. With 18 parts n is 19, so 1.8 seconds of travel makes gaps
    // of 0.1 and the moment comes 16 gaps after the start. The max keeps a path of one part from
    // being judged before it starts.
    st.JudgeTiming =
        n >= 2 ? st.StartTime + st.onepartstime * static_cast<float>(std::max(n - 3, 0)) : st.FinishTime;
    st.haveScore = true;
    // Takes the heading from six points back to the end, which evens out a curved finish; a short
    // sharp path looks back three. The max holds the index at 0 when there are fewer points.
    const int from = std::max(st.sharp && n < 7 ? n - 4 : n - 7, 0);
    const float h = AngleDeg(st.PartsPos[from], end);
    st.isRight = h > -90.0f && h <= 90.0f;
    // A heading to the left gets half a turn, so the picture does not stand on its head: 135
    // becomes 315, the same as -45.
    st.judgeRotation = st.isRight ? h : h + 180.0f;
    st.judgePos = end;
    return st;
}

}  // namespace korvex
