/*
 * Turns the text of a slide path into a list of placed, rotated and scaled parts in travel order.
 * CreateSlide strips the markers and reads the length, then either hands the text to
 * CreateSharpSlide or cuts it into segments itself. Transform moves a segment by mirror and turn
 * or by the random shift, and BuildSegment then lays it out through a PartList that appends to the
 * result. Line and arc segments leave out their end point, so the next one can begin there without
 * a doubled part. Scale is set in a last pass over the finished list.
 */
#include "core/SlidePath.h"

#include <cmath>
#include <cstdlib>

#include "core/SlideText.h"

namespace korvex {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcStep = 45.0 / 7.0;  // 7 parts per 45 degrees of the button circle

double Rad(double deg) {
    return deg * kPi / 180.0;
}

// fmod keeps the sign of its first argument, so a negative angle needs a full turn added: -90
// becomes 270, while 450 becomes 90.
float Normalise(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    return static_cast<float>(r);
}

Vector2 Point(int index) {
    return {Define::posPOINTS[index].x, Define::posPOINTS[index].y};
}
// Wraps first, so callers can write s + 5 or e - 1 without a range check; the minus one is there
// because button 1 sits at index 0.
Vector2 A(int k) {
    return Point(SlideText::Wrap(k) - 1);
}
Vector2 Mid(Vector2 p, Vector2 q) {
    return {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f};
}
double Length(Vector2 v) {
    return std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
}
double Direction(Vector2 from, Vector2 to) {
    return std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x) * 180.0 / kPi;
}
// Splits the ring because "<" and ">" depend on where a path starts: from 7, 8, 1 or 2 a ">" runs
// clockwise, from 3 to 6 it runs counter-clockwise.
bool UpperHalf(int k) {
    const int w = SlideText::Wrap(k);
    return w == 7 || w == 8 || w == 1 || w == 2;
}
// The inner remainder is negative for negative v in C++, so 8 is added before the second one: -3
// gives 5.
int Mod8(int v) {
    return (v % 8 + 8) % 8;
}

// Appends to a vector it does not own, so that vector must outlive this object. Nothing is sorted
// afterwards, which makes the order of calls the travel order.
class PartList {
  public:
    explicit PartList(std::vector<SlidePart>& parts) : parts_(parts) {}

    // Parts at fractions i / denom, i = first..last, of from->to.
    void Line(Vector2 from, Vector2 to, int first, int last, double denom) {
        const float rotation = Normalise(Direction(from, to) + 90.0);
        for (int i = first; i <= last; ++i) {
            // A zero denom puts the parts on the start instead of dividing by it, and the clamp
            // keeps them between the two points.
            double f = denom > 0 ? i / denom : 0.0;
            f = f < 0 ? 0 : (f > 1 ? 1 : f);
            SlidePart p;
            p.pos = {static_cast<float>(from.x + f * (static_cast<double>(to.x) - from.x)),
                     static_cast<float>(from.y + f * (static_cast<double>(to.y) - from.y))};
            p.rotation = rotation;
            parts_.push_back(p);
        }
    }

    // count parts on a circle, at start + i * step degrees; the rotation follows the sense.
    void Arc(Vector2 centre, double radius, double start, double step, int count) {
        const bool clockwise = step < 0;
        for (int i = 0; i < count; ++i) {
            const double angle = start + i * step;
            SlidePart p;
            p.pos = {static_cast<float>(centre.x + radius * std::cos(Rad(angle))),
                     static_cast<float>(centre.y + radius * std::sin(Rad(angle)))};
            // Clockwise travel at a given angle heads for angle - 90, counter-clockwise for angle
            // + 90. With the 90 degrees that part rotations add, this gives angle and angle + 180.
            p.rotation = Normalise(clockwise ? angle : angle + 180.0);
            parts_.push_back(p);
        }
    }

    void Bar(Vector2 pos, double rotation, float width, bool flip) {
        SlidePart p;
        p.pos = pos;
        p.rotation = Normalise(rotation);
        p.bar = true;
        p.size = {width, 0.64f};
        p.flipX = flip;
        parts_.push_back(p);
    }

  private:
    std::vector<SlidePart>& parts_;
};

// Distances d and 8 - d span chords of equal length and so share a count: 1-3 and 1-7 both get 14.
// The default serves opposite buttons, but also neighbours and a button joined to itself.
int StraightCount(int distance) {
    switch (distance) {
        case 2:
        case 6:
            return 14;
        case 3:
        case 5:
            return 18;
        default:
            return 20;
    }
}

// One stretch between two buttons. It holds its own copies of the written digits, so Transform can
// change them while the text stays as written.
struct Segment {
    int s = 0;
    int e = 0;
    int t = 0;          // turning button of "V"
    std::string shape;  // "-", "^", "<", ">", "v", "p", "q", "pp", "qq", "s", "z", "V", "w"
};

void SwapSense(std::string& shape) {
    if (shape == "<")
        shape = ">";
    else if (shape == ">")
        shape = "<";
}

// Mirroring reverses the sense of rotation, so the handed shapes trade places. "-", "^", "v", "V"
// and "w" stay, because their course follows from their buttons alone.
void SwapMirror(std::string& shape) {
    if (shape == "<" || shape == ">")
        SwapSense(shape);
    else if (shape == "p")
        shape = "q";
    else if (shape == "q")
        shape = "p";
    else if (shape == "pp")
        shape = "qq";
    else if (shape == "qq")
        shape = "pp";
    else if (shape == "s")
        shape = "z";
    else if (shape == "z")
        shape = "s";
}

// The shift the random table gives the head: 0 when the head or its entry is not a button.
int RandomShift(int head, const SlidePlacement& pl) {
    if (head < 1 || head > 8) return 0;
    const int to = pl.randomPos[head - 1];
    if (to < 1 || to > 8) return 0;
    // Counted forwards round the ring: head 3 with entry 6 gives 3, head 3 with entry 1 gives 6.
    return Mod8(to - head);
}

// Maps written buttons to played ones. A path's segments all get the same shift, so the end of one
// still meets the start of the next. Mirror comes before turn: with turn 2, button 1 becomes 8 and
// then 2.
void Transform(Segment& seg, int head, const SlidePlacement& pl) {
    int c = pl.turn;
    if (pl.mirror == 1) {
        seg.s = SlideText::Wrap(9 - seg.s);
        seg.e = SlideText::Wrap(9 - seg.e);
        seg.t = SlideText::Wrap(9 - seg.t);
        SwapMirror(seg.shape);
    } else if (pl.mirror == 2) {
        // The path turns with its head. Like a turn, "<" and ">" are swapped when the segment's
        // own start changes half; comparing with the head instead would flip later segments.
        c = RandomShift(head, pl);
    }
    // Taken after mirroring, which keeps a button in its half (1 to 8, 3 to 6), so only the shift
    // can make the two halves differ.
    const int before = seg.s;
    seg.s = SlideText::Wrap(seg.s + c);
    seg.e = SlideText::Wrap(seg.e + c);
    seg.t = SlideText::Wrap(seg.t + c);
    // Keeps the real direction of travel: "1>3" is clockwise, and after a turn of 2 it starts at 3
    // in the other half, where clockwise is written "<".
    if (c > 0 && UpperHalf(before) != UpperHalf(seg.s)) SwapSense(seg.shape);
}

// Around the button circle from A(s): steps of 45 degrees, 7 parts each.
void CircleArc(PartList& out, int s, int steps, bool clockwise) {
    // Button 1 lies at 67.5 degrees and each further button 45 degrees clockwise, so button 3
    // gives -22.5.
    const double J = 67.5 - 45.0 * (s - 1);
    out.Arc({0, 0}, Length(A(s)), J, clockwise ? -kArcStep : kArcStep, steps * 7);
}

// Lays the parts of one transformed segment. A fault is returned before any part of that segment
// is added, but parts of earlier segments are still in the list and are left to the caller.
SlidePathFault BuildSegment(PartList& out, const Segment& seg) {
    const int s = seg.s, e = seg.e;
    const int distance = std::abs(s - e);
    const std::string& shape = seg.shape;
    if (shape == "-") {
        const int n = StraightCount(distance);
        out.Line(A(s), A(e), 0, n - 1, n);
    } else if (shape == "^") {
        int steps = 0;
        if (distance == 1 || distance == 7)
            steps = 1;
        else if (distance == 2 || distance == 6)
            steps = 2;
        else if (distance == 3 || distance == 5)
            steps = 3;
        if (steps == 0) return SlidePathFault::NONE;  // equal or opposite buttons: no path of its own
        // Stepping forwards reaches e only if the short way is clockwise. Both 1^3 and 1^7 have 2
        // steps; Wrap(3) equals 3 in the first, but not 7 in the second, which therefore runs
        // counter-clockwise.
        CircleArc(out, s, steps, SlideText::Wrap(s + steps) == e);
    } else if (shape == "<" || shape == ">") {
        const bool clockwise = UpperHalf(s) == (shape == ">");
        int steps = clockwise ? Mod8(e - s) : Mod8(s - e);
        // Equal buttons mean a full circle: "1>1" gets 8 steps and 56 parts, where 0 would lay
        // nothing.
        if (steps == 0) steps = 8;
        CircleArc(out, s, steps, clockwise);
    } else if (shape == "v") {
        if (distance == 4) return SlidePathFault::V_OPPOSITE;
        // Goes in along one diameter and out along another. The first line stops at 9/20 and the
        // second starts at 10/20, so the centre gets one part.
        out.Line(A(s), A(s + 4), 0, 9, 20);
        out.Line(A(e + 4), A(e), 10, 19, 20);
    } else if (shape == "p") {
        // The chord from s to s + 5 touches an inner circle at its midpoint M. Parts 0 to 8 of 18
        // stop just short of M, the arc starts on it, and the last line takes over at 9/18, the
        // midpoint of the chord into e.
        out.Line(A(s), A(s + 5), 0, 8, 18);
        const Vector2 M = Mid(A(s), A(s + 5));
        const int s1 = SlideText::Wrap(s - 1);
        // Eighths of the inner circle, at three parts of 15 degrees each. 1p4 gives 2, so 6 parts;
        // 1p6 gives 0, which stands for a whole round of 24.
        int n = Mod8(s + 5 - e);
        if (n == 0) n = 8;
        out.Arc({0, 0}, Length(M), 90.0 - 45.0 * (s1 - 1), 15.0, 3 * n);
        out.Line(A(e + 3), A(e), 9, 17, 18);
    } else if (shape == "q") {
        // Mirror image of "p": the chord leads to s + 3 and the inner circle is run clockwise.
        out.Line(A(s), A(s + 3), 0, 8, 18);
        const Vector2 M = Mid(A(s), A(s + 3));
        const int s1 = s == 8 ? 0 : s;
        int n = Mod8(e - (s + 3));
        if (n == 0) n = 8;
        out.Arc({0, 0}, Length(M), 45.0 - 45.0 * s1, -15.0, 3 * n);
        out.Line(A(e + 5), A(e), 9, 17, 18);
    } else if (shape == "pp" || shape == "qq") {
        // Both tables are indexed by j, the distance from s to e counted so that "pp" and "qq"
        // share them. For 1pp4 j is 3: 34 loop parts of 12 degrees make 408, more than one round,
        // followed by 8 parts to the button.
        static constexpr int kArcParts[8] = {19, 16, 10, 34, 30, 27, 24, 22};
        static constexpr int kLegParts[8] = {9, 5, 4, 8, 12, 14, 15, 12};
        const bool ccw = shape == "pp";
        // The loop's centre Q lies this far from the field centre and the loop has the same
        // radius, so it passes through the field centre, at angle u + 180.
        const double rho = std::hypot(0.68, 1.635);
        const double u = ccw ? -45.0 * (s - 1) : -45.0 * (s - 4);
        const Vector2 Q = {static_cast<float>(rho * std::cos(Rad(u))),
                           static_cast<float>(rho * std::sin(Rad(u)))};
        // Joins the loop 24 degrees before the field centre, which is therefore reached two parts
        // later in either sense.
        const double L = u + (ccw ? 156.0 : 204.0);
        auto onLoop = [&](double angle) {
            return Vector2{static_cast<float>(Q.x + rho * std::cos(Rad(angle))),
                           static_cast<float>(Q.y + rho * std::sin(Rad(angle)))};
        };
        const int j = ccw ? Mod8(e - s) : Mod8(s - e);
        const int U = kArcParts[j], W = kLegParts[j];
        const double step = ccw ? 12.0 : -12.0;
        out.Line(A(s), onLoop(L), 0, 8, 9);
        out.Arc(Q, rho, L, step, U);
        // The leg starts one step beyond the last arc part, so that point is not laid twice.
        out.Line(onLoop(L + step * U), A(e), 0, W - 1, W);
    } else if (shape == "s" || shape == "z") {
        if (distance != 4)
            return shape == "s" ? SlidePathFault::S_NOT_OPPOSITE : SlidePathFault::Z_NOT_OPPOSITE;
        const bool s_ = shape == "s";
        // Three pieces cut from longer chords: 11 parts beside the start, 8 along the diameter
        // through the centre, 11 towards e. The ranges are fitted to each other, so changing one
        // opens a gap or an overlap at the joints.
        out.Line(A(s), A(s + (s_ ? 5 : 3)), 0, 10, 19);
        out.Line(s_ ? A(s + 6) : A(s + 2), s_ ? A(s + 2) : A(s + 6), 6, 13, 20);
        out.Line(A(s + (s_ ? 1 : 7)), A(e), 8, 18, 19);
    } else if (shape == "V") {
        out.Line(A(s), A(seg.t), 0, 13, 14);
        const int n = StraightCount(std::abs(seg.t - e));
        out.Line(A(seg.t), A(e), 0, n - 1, n);
    } else if (shape == "w") {
        if (distance != 4) return SlidePathFault::W_NOT_OPPOSITE;
        const Vector2 start = A(s);
        const Vector2 M1 = Mid(A(e), A(e + 1));
        const Vector2 M2 = Mid(A(e), A(e - 1));
        const double r1 = Direction(start, A(e + 1)) + 90.0;
        const double r2 = Direction(start, A(e - 1)) + 90.0;
        // Two fans of bars from the start, one towards the gap between e and e + 1, the other
        // towards the gap between e and e - 1. The list holds the whole first set before the
        // second.
        for (int set = 0; set < 2; ++set) {
            const Vector2 M = set == 0 ? M1 : M2;
            // Starts at 1 because bar 0 would have no width; width grows with distance up to 10.1
            // at i = 11.
            for (int i = 1; i <= 11; ++i) {
                const double f = i / 11.0;
                out.Bar({static_cast<float>(start.x + f * (static_cast<double>(M.x) - start.x)),
                         static_cast<float>(start.y + f * (static_cast<double>(M.y) - start.y))},
                        set == 0 ? r1 : r2, static_cast<float>(10.1 * i / 11.0), set == 1);
            }
        }
    }
    return SlidePathFault::NONE;
}

bool IsShape(char c) {
    switch (c) {
        case '-':
        case '^':
        case '<':
        case '>':
        case 'v':
        case 'p':
        case 'q':
        case 's':
        case 'z':
        case 'V':
        case 'w':
            return true;
        default:
            return false;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sensor name of a sharp path: "A1".."A8", "B1".."B8", "C", or a bare digit for the A ring.
// Returns the posPOINTS index, or -1.
int SensorIndex(std::string_view name) {
    if (name == "C") return Define::C;
    if (name.size() == 1 && SlideText::ButtonDigit(name[0])) return name[0] - '1';
    if (name.size() == 2 && (name[0] == 'A' || name[0] == 'B') && SlideText::ButtonDigit(name[1]))
        return (name[0] == 'B' ? 8 : 0) + name[1] - '1';
    return -1;
}

// Mirrors and shifts within the sensor's own ring; the centre stays put. B3 is index 10: mirrored
// it is digit 6, a shift of 1 makes 7, and the result is 14.
int PlaceSensor(int index, int shift, bool mirror) {
    if (index == Define::C) return index;
    const int ring = index / 8 * 8;
    int digit = index % 8 + 1;
    if (mirror) digit = 9 - digit;
    return ring + SlideText::Wrap(digit + shift) - 1;
}

int SharpStraightCount(int from, int to) {
    const bool cFrom = from == Define::C, cTo = to == Define::C;
    if (cFrom && cTo) return -1;
    if (cFrom || cTo) return (cFrom ? to : from) < 8 ? 10 : 5;
    // The shorter way round, 0 to 4. The ring offset of 8 drops out, so A1 to B3 (0 and 10) gives
    // 2 and 11 parts.
    const int k = std::min(Mod8(from - to), Mod8(to - from));
    const bool aFrom = from < 8, aTo = to < 8;
    static constexpr int kAA[5] = {-1, 8, 14, 18, 20};
    static constexpr int kBB[5] = {-1, 4, 7, 9, 10};
    static constexpr int kAB[5] = {5, 7, 11, 14, 15};
    if (aFrom && aTo) return kAA[k];
    if (!aFrom && !aTo) return kBB[k];
    return kAB[k];
}

void CreateSharpSlide(std::string_view text, int shift, bool mirror, std::vector<SlidePart>& parts) {
    PartList out(parts);
    const size_t open = text.find('[');
    // Cuts the length off first, so a "-" or "^" inside the brackets cannot be taken for a
    // segment.
    const std::string_view body = open == std::string_view::npos ? text : text.substr(0, open);
    int count = -1;  // the previous segment's count; none yet
    int steps = 0;
    size_t pos = 0;
    while (true) {
        const size_t op = body.find_first_of("-^", pos);
        if (op == std::string_view::npos) return;
        const size_t next = body.find_first_of("-^", op + 1);
        const std::string_view startName = body.substr(pos, op - pos);
        const std::string_view endName =
            body.substr(op + 1, next == std::string_view::npos ? std::string_view::npos : next - op - 1);
        int from = SensorIndex(startName), to = SensorIndex(endName);
        if (from < 0 || to < 0) return;  // the rest of the path is dropped
        from = PlaceSensor(from, shift, mirror);
        to = PlaceSensor(to, shift, mirror);
        const Vector2 p = Point(from), q = Point(to);
        if (body[op] == '-') {
            // A pair without a count of its own keeps the count of the segment before it; if there
            // was none yet, no parts are laid.
            if (const int n = SharpStraightCount(from, to); n > 0) count = n;
            if (count > 0) out.Line(p, q, 0, count - 1, count);
        } else {
            static constexpr int kSteps[8] = {0, 1, 2, 3, 0, 3, 2, 1};
            const int k = std::abs(from - to);
            if (k < 8 && kSteps[k] != 0) {
                steps = kSteps[k];
                count = steps * 7;
            }
            if (count > 0) {
                const bool clockwise = (from + steps) % 8 == to;
                out.Arc({0, 0}, Length(p), 67.5 - 45.0 * from, clockwise ? -kArcStep : kArcStep, count);
            }
        }
        if (next == std::string_view::npos) return;
        // Steps past the operator only, so the end name just read is read again as the next start.
        pos = op + 1;
    }
}

}  // namespace

int SlidePath::ChangeMirror(int no) {
    return no >= 1 && no <= 8 ? 9 - no : 0;
}

const char* SlidePath::FaultName(SlidePathFault fault) {
    switch (fault) {
        case SlidePathFault::NONE:
            return "";
        case SlidePathFault::V_OPPOSITE:
            return "v between opposite buttons";
        case SlidePathFault::S_NOT_OPPOSITE:
            return "s between buttons that are not opposite";
        case SlidePathFault::Z_NOT_OPPOSITE:
            return "z between buttons that are not opposite";
        case SlidePathFault::W_NOT_OPPOSITE:
            return "w between buttons that are not opposite";
        case SlidePathFault::NO_HEAD:
            return "no head button";
    }
    return "";
}

SlidePathData SlidePath::CreateSlide(std::string_view slide, int headButton,
                                     const SlidePlacement& placement) {
    SlidePathData data;
    std::string text(slide);
    if (!text.empty() && text.front() == '#') {
        data.sharp = true;
        text.erase(0, 1);
    }
    if (text.find('$') != std::string::npos) {
        data.slideOnly = true;
        std::erase(text, '$');
    }
    const SlideLengthText length = SlideText::ReadLength(text);
    float a = 0, b = 0;
    if (SlideText::ParseFloat(length.a, a) && SlideText::ParseFloat(length.b, b) && b != 0)
        data.rotSpeed = a / b;
    // Removed because the loop below expects a shape right after a digit. Only the lower-case
    // letter goes, so sharp names such as B3 survive.
    std::erase(text, 'b');
    data.fan = !data.sharp && text.find('w') != std::string::npos;

    const int shift = placement.mirror == 2 ? RandomShift(headButton, placement) : placement.turn;
    if (data.sharp) {
        CreateSharpSlide(text, shift, placement.mirror == 1, data.parts);
    } else {
        if (text.empty() || !SlideText::ButtonDigit(text[0])) {
            data.fault = SlidePathFault::NO_HEAD;
            return data;
        }
        PartList out(data.parts);
        size_t i = 0;
        // Segment by segment: the end digit of one is the start of the next, up to the length.
        while (i + 1 < text.size() && IsDigit(text[i]) && IsShape(text[i + 1])) {
            Segment seg;
            seg.s = text[i] - '0';
            seg.shape = std::string(1, text[i + 1]);
            size_t end = i + 2;
            // A doubled letter is one shape, so "1pp4" needs one character more before its end
            // digit.
            if ((seg.shape == "p" || seg.shape == "q") && end < text.size() && text[end] == text[i + 1]) {
                seg.shape += text[i + 1];
                ++end;
            } else if (seg.shape == "V") {
                if (end >= text.size() || !IsDigit(text[end])) break;
                seg.t = text[end] - '0';
                ++end;
            }
            // An incomplete segment ends the path quietly and the parts before it stay.
            if (end >= text.size() || !IsDigit(text[end])) break;
            seg.e = text[end] - '0';
            seg.s = SlideText::Wrap(seg.s);
            seg.e = SlideText::Wrap(seg.e);
            if (seg.shape == "V") seg.t = SlideText::Wrap(seg.t);
            Transform(seg, headButton, placement);
            if (const SlidePathFault f = BuildSegment(out, seg); f != SlidePathFault::NONE) {
                data.fault = f;
                // One faulty segment discards the whole path, so callers do not get half of it.
                data.parts.clear();
                return data;
            }
            i = end;
        }
    }

    // Only the width of an arrow follows slideSize: 0.5 gives 0.0875 by 0.175. Bars ignore the
    // size unless it is 0, which hides them too.
    const bool hidden = placement.slideSize == 0.0f;
    for (SlidePart& p : data.parts) {
        if (hidden)
            p.scale = {0, 0};
        else if (p.bar)
            p.scale = {1, 1};
        else
            p.scale = {placement.slideSize * 0.175f, 0.175f};
    }
    data.built = true;
    return data;
}

}  // namespace korvex
