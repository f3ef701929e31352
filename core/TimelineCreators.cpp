// The seven note creators of TimelineBuilder and their helpers: each recognises the notes of
// its kind in the current cell, places them and hands them to the factory.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/ChartText.h"
#include "core/TimelineBuilder.h"

namespace korvex {
namespace {

// A token holding one of these characters is a slide; each creator uses this, or a check of its
// own, to tell its tokens from the others' when a "/" cell mixes kinds. The set is matched
// character by character, so "-^" at the front is two plain characters, not a range or a negation.
// A creator finds its tokens, maps written buttons through the placement, raises its note count,
// adds answer times to StorageTiming and hands finished plans to the factory. Adding a character
// here changes what CreateSlideTap takes and what CreateSlideTapOnly leaves alone.
constexpr std::string_view kSlideChars = TimelineBuilder::SlidePattern;

// Empty parts are kept: "1//2" gives "1", "" and "2", and an empty text gives one empty part.
// Callers can therefore count on at least one part, but must cope with empty ones.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (true) {
        const size_t hit = s.find(sep, pos);
        parts.emplace_back(s.substr(pos, hit == std::string_view::npos ? s.npos : hit - pos));
        if (hit == std::string_view::npos) return parts;
        pos = hit + 1;
    }
}

std::string Without(std::string_view s, std::string_view chars) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (chars.find(c) == std::string_view::npos) out += c;
    }
    return out;
}

bool IsSlidePart(std::string_view part) {
    return part.find_first_of(kSlideChars) != std::string_view::npos;
}

// The button a token is written on: its first character once every "#" and "A" is dropped.
// 0 when that is not a button digit (0 and 9 included: they would lie off the field).
int HeadDigit(std::string_view token) {
    for (char c : token) {
        if (c == '#' || c == 'A') continue;
        return c >= '1' && c <= '8' ? c - '0' : 0;
    }
    return 0;
}

// Stricter than HeadDigit: nothing is skipped, so "A3" gives 0 here and 3 there.
int FirstDigit(std::string_view token) {
    return !token.empty() && token.front() >= '1' && token.front() <= '8' ? token.front() - '0' : 0;
}

// A button 1..8 read as a whole number from the text.
int ReadButton(std::string_view text) {
    int n = 0;
    return ChartText::ParseInt(text, n) && n >= 1 && n <= 8 ? n : 0;
}

// Degrees from the positive x axis, in the range of atan2 (-180 to 180). The origin is answered by
// hand as 0, since it has no direction.
float PointAngle(Vector3 p) {
    if (p.x == 0 && p.y == 0) return 0;
    return std::atan2(p.y, p.x) * 180.0f / static_cast<float>(M_PI);
}

}  // namespace

// The button is the placed one, not the written one. Outside 1..8 the line keeps its template but
// its default angle, which also keeps the posPOINTS index in range.
NoteLine TimelineBuilder::GuideLine(NoteLine::TEMPLATE t, int button) const {
    NoteLine line;
    line.Template = t;
    if (button >= 1 && button <= 8) line.angle = PointAngle(Define::posPOINTS[button - 1]);
    return line;
}

// Takes the buttons as written and places them itself, so the line follows mirror, turn and
// shuffle; passing placed buttons would move them twice. With fewer than two buttons, two equal
// ones, or one that places to 0, the returned line keeps its default template and bCreatedLine is
// left alone.
NoteLine TimelineBuilder::CreateEachLine(const std::vector<int>& written) {
    NoteLine line;
    if (written.size() < 2) return line;
    if (written.size() == 2) {
        const int first = placement.Place(written[0]), second = placement.Place(written[1]);
        const int d = std::abs(first - second);
        if (first == 0 || second == 0 || d == 0) return line;
        // The buttons form a ring of eight, so a difference d and 8 - d are the same gap. Buttons
        // 1 and 8 differ by 7 yet are neighbours: index 0. 1 and 3 give index 1, 1 and 4 give
        // index 2, and the opposite pair 1 and 5 gives index 3.
        line.eachIndex = (d == 1 || d == 7) ? 0 : (d == 2 || d == 6) ? 1 : (d == 3 || d == 5) ? 2 : 3;
        const Vector3& p = Define::posPOINTS[first - 1];
        const Vector3& q = Define::posPOINTS[second - 1];
        // Opposite buttons meet at the centre, whose angle is 0.
        line.angle = d == 4 ? 0.0f : PointAngle({(p.x + q.x) / 2, (p.y + q.y) / 2, 0});
    } else {
        // Three or more buttons have no single midpoint to aim at, so they share the index of the
        // opposite pair and the angle stays at its default. Repeated buttons count: "1/1/2"
        // arrives here with three entries.
        line.eachIndex = 3;
    }
    line.Template = NoteLine::EACH_LINE;
    bCreatedLine = true;
    return line;
}

// Copies the time, speed and tempo in force at this cell into the plan, so later changes in the
// stream do not reach notes already made. The button must already be placed. Creators that change
// Template or judgeType afterwards must also set the flags derived from them here.
NotePlan TimelineBuilder::MakeNote(NotePlan::TEMPLATE t, Define::JUDGENOTE_TYPE judge, int button,
                                   int cell) const {
    NotePlan n;
    n.Template = t;
    n.judgeType = judge;
    n.button = n.setInitButton = button;
    n.time = nextTiming;
    n.HiSpeed = HiSpeed;
    n.bpm = BPM;
    n.cell = cell;
    using J = Define::JUDGENOTE_TYPE;
    n.isEx = judge == J::EX_TAP || judge == J::EX_HOLD || judge == J::EX_STAR;
    n.isBreak = judge == J::BREAK || judge == J::STARBREAK;
    // The comparison depends on the order of the TEMPLATE enum: SLIDE_TAP_ONLY and every value
    // after it count as stars. The notes of CreateSlideTapOnly are judged as TAP, EX_TAP or BREAK,
    // so this is the only thing that marks them as stars. A new non-star template must go before
    // it.
    n.isStar =
        judge == J::STAR || judge == J::STARBREAK || judge == J::EX_STAR || t >= NotePlan::SLIDE_TAP_ONLY;
    return n;
}

// The two buttons differ here: `button` goes through RandomPos, while setInitButton keeps `head`,
// from which BuildPaths builds the path. `head` must be 1..8, as it indexes RandomPos without a
// check.
NotePlan TimelineBuilder::MakeSlide(int head, int cell) const {
    NotePlan n = MakeNote(NotePlan::SLIDE, Define::JUDGENOTE_TYPE::STAR, placement.RandomPos[head - 1], cell);
    n.setInitButton = head;
    n.isStar = true;
    return n;
}

// Grouped notes are collected first and sent together because the line joining them is put on the
// last one, which is known only once the whole cell has been read. They reach the factory in
// writing order.
void TimelineBuilder::Emit(std::vector<NotePlan>& notes) {
    for (const NotePlan& n : notes) factory_.CreateNote(n);
    notes.clear();
}

// Reads the text after the "h", brackets included. For "[4:1]" a is 4 and b is 1; at 120 BPM that
// is (60 / 120) * 4 / (4 / 1) = 0.5 seconds. No text at all is a valid hold of length 0, whereas a
// missing colon, closing bracket or number returns false and the caller makes no note.
bool TimelineBuilder::HoldLength(std::string_view text, float& length) const {
    length = 0;
    if (text.empty()) return true;
    const size_t colon = text.find(':');
    const size_t close = text.find(']');
    if (colon == std::string_view::npos || colon == 0 || close == std::string_view::npos || close < colon)
        return false;
    float a = 0, b = 0;
    // The substring starts at 1 to step over the opening bracket; the colon == 0 test above keeps
    // colon - 1 from wrapping round.
    if (!ChartText::ParseFloat(text.substr(1, colon - 1), a) ||
        !ChartText::ParseFloat(text.substr(colon + 1, close - colon - 1), b))
        return false;
    length = MeasureLength(a, b);
    return true;
}

// The whole cell must be one button. "12" is out of range for ReadButton, gives 0 and is left for
// CreateEach to read as two taps. The early return relies on Place passing that 0 through, and it
// comes before the answer time and the count so that both match the notes made.
void TimelineBuilder::CreateTap(int cell) {
    const int button = placement.Place(ReadButton(cell_));
    if (!button) return;
    NotePlan n = MakeNote(NotePlan::TAP, Define::JUDGENOTE_TYPE::TAP, button, cell);
    n.line = GuideLine(NoteLine::NOTE_LINE, button);
    factory_.CreateNote(n);
    StorageTiming.push_back(nextTiming);
    ++TapNum;
}

void TimelineBuilder::CreateExTap(int cell) {
    const int button = placement.Place(ReadButton(Without(cell_, "x")));
    if (!button) return;
    NotePlan n = MakeNote(NotePlan::EX_TAP, Define::JUDGENOTE_TYPE::EX_TAP, button, cell);
    n.line = GuideLine(NoteLine::NOTE_LINE, button);
    factory_.CreateNote(n);
    StorageTiming.push_back(nextTiming);
    ++TapNum;
}

// Makes the plain and "x" taps of a cell with several notes, written either as "1/2" or as a run
// of digits such as "12". Taps are counted as they are collected, and the cell adds a single
// answer time however many there are.
void TimelineBuilder::CreateEach(int cell) {
    std::vector<int> group;
    std::vector<NotePlan> notes;
    auto tap = [&](int written, bool ex) {
        const int button = placement.Place(written);
        if (!button) return;
        NotePlan n =
            MakeNote(ex ? NotePlan::EX_EACH : NotePlan::EACH,
                     ex ? Define::JUDGENOTE_TYPE::EX_TAP : Define::JUDGENOTE_TYPE::TAP, button, cell);
        n.isEach = true;
        notes.push_back(std::move(n));
        ++TapNum;
    };
    if (ChartText::Contains(cell_, '/')) {
        for (std::string& part : Split(cell_, '/')) {
            const bool ex = ChartText::Contains(part, 'x');
            if (ex) ChartText::RemoveAll(part, 'x');
            // Once any "x" is gone, only a lone digit is a tap. Other parts still put their head
            // button in the group: in "1/3h[4:1]" the tap on 1 is made here, and the line joins 1
            // and 3 although the hold comes from CreateHold.
            if (part.size() == 1) tap(ReadButton(part), ex);
            if (const int head = HeadDigit(part)) group.push_back(head);
        }
    } else {
        // A cell without "/" must be digits throughout, or it belongs to another creator. 0 and 9
        // pass this test but are skipped below, as they are no buttons.
        if (!std::all_of(cell_.begin(), cell_.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
        for (char c : cell_) {
            const int written = c >= '1' && c <= '8' ? c - '0' : 0;
            if (!written) continue;
            group.push_back(written);
            tap(written, false);
        }
    }
    if (notes.empty()) return;
    notes.back().line = CreateEachLine(group);
    Emit(notes);
    StorageTiming.push_back(nextTiming);
}

void TimelineBuilder::CreateBreak(int cell) {
    // Counts the note as it makes it, so it may be called only once the button is known to be
    // valid.
    auto make = [&](int button) {
        NotePlan n = MakeNote(NotePlan::BREAK, Define::JUDGENOTE_TYPE::BREAK, button, cell);
        ++BreakNum;
        return n;
    };
    if (cell_.size() == 2) {
        if (const int button = placement.Place(ReadButton(Without(cell_, "b")))) {
            NotePlan n = make(button);
            n.line = GuideLine(NoteLine::BREAK_LINE, button);
            factory_.CreateNote(n);
        }
    } else if (ChartText::Contains(cell_, '/')) {
        std::vector<int> group;
        std::vector<NotePlan> notes;
        for (const std::string& part : Split(cell_, '/')) {
            if (const int head = HeadDigit(part)) group.push_back(head);
            // Break slides and "$" notes also contain a "b", but CreateSlideTap and
            // CreateSlideTapOnly make and count those; taking them here would count them twice in
            // BreakNum. Their heads are already in the group, so the joining line still reaches
            // them.
            if (part.find_first_of("-^><pqszvVw*$") != std::string::npos || !ChartText::Contains(part, 'b'))
                continue;
            if (const int button = placement.Place(ReadButton(Without(part, "b")))) {
                notes.push_back(make(button));
                notes.back().isEach = true;
            }
        }
        if (!notes.empty()) notes.back().line = CreateEachLine(group);
        Emit(notes);
    }
    StorageTiming.push_back(nextTiming);
}

// The cell's start time is stored once here, and each hold then adds its own end time. A hold of
// 0.5 seconds starting at 10 leaves 10 and 10.5 in StorageTiming and moves LastTiming to at least
// 10.5.
void TimelineBuilder::CreateHold(int cell) {
    StorageTiming.push_back(nextTiming);
    // `text` must have lost its "x" already, because everything before the "h" is read as the
    // button. HoldNum, LastTiming and the end time change only after both button and length have
    // been read, so a rejected hold leaves no trace in them.
    auto make = [&](std::string_view text, bool ex, bool each) -> std::optional<NotePlan> {
        const size_t h = text.find('h');
        float length = 0;
        const int button = placement.Place(ReadButton(text.substr(0, h)));
        if (!button || !HoldLength(text.substr(h + 1), length)) return std::nullopt;
        // An end past the largest time would keep the chart from ever ending: no length then.
        if (!std::isfinite(nextTiming + length)) length = 0;
        using J = Define::JUDGENOTE_TYPE;
        const NotePlan::TEMPLATE t = each ? (ex ? NotePlan::EX_HOLD_EACH : NotePlan::HOLD_EACH)
                                          : (ex ? NotePlan::EX_HOLD : NotePlan::HOLD);
        NotePlan n = MakeNote(t, ex ? J::EX_HOLD : J::HOLD, button, cell);
        n.holdLength = length;
        n.isEach = each;
        n.line = GuideLine(each ? NoteLine::HOLD_EACH_LINE : NoteLine::NOTE_LINE, button);
        const float end = nextTiming + length;
        LastTiming = std::max(LastTiming, end);
        StorageTiming.push_back(end);
        ++HoldNum;
        return n;
    };
    if (ChartText::Contains(cell_, '/')) {
        std::vector<int> group;
        std::vector<NotePlan> notes;
        int holdParts = 0;
        for (std::string& part : Split(cell_, '/')) {
            if (const int head = HeadDigit(part)) group.push_back(head);
            if (!ChartText::Contains(part, 'h')) continue;
            const bool ex = ChartText::Contains(part, 'x');
            if (ex) ChartText::RemoveAll(part, 'x');
            ++holdParts;
            if (auto n = make(part, ex, true)) notes.push_back(std::move(*n));
        }
        // With a single hold part the note keeps its own hold line; CreateEach and CreateBreak
        // work out a joining line of their own when they make a note from the same cell. The count
        // includes hold parts that could not be read.
        if (holdParts > 1 && !notes.empty()) notes.back().line = CreateEachLine(group);
        Emit(notes);
    } else {
        const bool ex = ChartText::Contains(cell_, 'x');
        // This changes cell_ itself, so whatever reads the cell afterwards no longer sees the "x".
        if (ex) ChartText::RemoveAll(cell_, 'x');
        if (auto n = make(cell_, ex, false)) factory_.CreateNote(*n);
    }
}

// Adds one path per text to the slide, with its stars, and extends LastTiming to the end of the
// travel. The slide's setInitButton, time and cell must be set beforehand, as they decide the
// path, the star timing and the cell of a warning.
void TimelineBuilder::BuildPaths(NotePlan& slide, const std::vector<std::string>& paths,
                                 SlideStarPlan::TEMPLATE star) {
    for (const std::string& text : paths) {
        SlidePathPlan path;
        path.SlideType = text;
        // The number is the count before this path, so the first is 0. A path that does not build
        // leaves the count alone, and the next path gets the same number.
        path.slideNum = SlideNum;
        path.path = SlidePath::CreateSlide(text, slide.setInitButton, slidePlacement_);
        // A path that stopped building has nothing to travel or judge: it gets no star and no
        // count, or the chart's maximum score could never be reached.
        if (!path.path.built) {
            Warn(slide.cell, PathWarning(CheckerNumber(slide.cell), text));
            slide.paths.push_back(std::move(path));
            continue;
        }
        ++SlideNum;
        const bool fan = ChartText::Contains(text, 'w');
        // A "w" path gets three stars, numbered 1 to 3; every other path gets one, numbered 0.
        for (int w = fan ? 1 : 0; w <= (fan ? 3 : 0); ++w) {
            SlideStarPlan s;
            s.Template = star;
            s.Slide_w_Cnt = w;
            s.init = SlideStarSetup::SetInit(text, path.path.parts, w, BPM, slide.time, slidePlacement_);
            // Of a fan's three stars only the first can move the end of the chart. A finish time
            // that is not finite is ignored, since the chart could then never end.
            if (w <= 1 && std::isfinite(s.init.FinishTime))
                LastTiming = std::max(LastTiming, s.init.FinishTime);
            path.stars.push_back(std::move(s));
        }
        slide.paths.push_back(std::move(path));
    }
}

namespace {
// Paths after a "*" that do not begin with "#" take the head's text in front.
std::vector<std::string> SplitPaths(std::string_view text, std::string_view prefix) {
    std::vector<std::string> paths = Split(text, '*');
    for (size_t i = 1; i < paths.size(); ++i) {
        if (paths[i].empty() || paths[i].front() != '#') paths[i].insert(0, prefix);
    }
    return paths;
}
}  // namespace

// Makes each slide as one plan: the head note plus the paths that start from it. The marks decide
// the head: "b" makes a break star counted in BreakNum, "$" leaves it unregistered, uncounted and
// without an answer time, and otherwise it counts as a tap. In every case the paths are counted
// separately, in SlideNum.
void TimelineBuilder::CreateSlideTap(int cell) {
    using J = Define::JUDGENOTE_TYPE;
    using S = SlideStarPlan;
    if (ChartText::Contains(cell_, '/')) {
        std::vector<std::string> parts = Split(cell_, '/');
        // True only when two or more parts are slides, so "1-5[8:1]/3" does not qualify although
        // it has two notes. It selects the star template and isEach for parts without "*"; parts
        // with "*" are always treated as each.
        isSlideEach = std::count_if(parts.begin(), parts.end(),
                                    [](const std::string& p) { return IsSlidePart(p); }) >= 2;
        // A "$" anywhere in the cell leaves the group empty, and CreateEachLine then returns a
        // line without a template.
        const bool collectGroup = !ChartText::Contains(cell_, '$');
        const S::TEMPLATE partStar = isSlideEach ? S::SLIDE_EACH_STAR : S::SLIDE_STAR;
        std::vector<int> group;
        std::vector<NotePlan> notes;
        for (std::string& part : parts) {
            if (collectGroup) {
                if (const int head = HeadDigit(part)) group.push_back(head);
            }
            if (!IsSlidePart(part)) continue;
            const bool ex = ChartText::Contains(part, 'x');
            if (ex) ChartText::RemoveAll(part, 'x');
            const int written = HeadDigit(part);
            if (!written) continue;
            NoteNo = placement.PlaceSlideHead(written);
            NotePlan n = MakeSlide(NoteNo, cell);
            // The prefix is the written digit rather than the placed head, so that added paths
            // read like the first one, whose text still has the button as written.
            const std::string digit(1, static_cast<char>('0' + written));
            const bool star = ChartText::Contains(part, '*');
            bool timed = true;
            // The order of these tests matters: "*" with "b" or "$" must be caught before plain
            // "*", and the "*" cases before the single-path ones, or a part would get the wrong
            // head and its paths would not be split.
            if (star && ChartText::Contains(part, 'b')) {
                ++BreakNum;
                n.Template = NotePlan::BREAK_SLIDE2;
                n.judgeType = J::STARBREAK;
                n.isBreak = n.isEach = true;
                if (part.size() > 1) part.erase(1, 1);  // the "b" written after the head digit
                BuildPaths(n, SplitPaths(part, digit), S::SLIDE_EACH_STAR);
            } else if (star && ChartText::Contains(part, '$')) {
                n.registered = false;
                n.isEach = true;
                BuildPaths(n, SplitPaths(part, digit + "$"), S::SLIDE_EACH_STAR);
                timed = false;
            } else if (star) {
                ++TapNum;
                n.Template = ex ? NotePlan::EX_SLIDE_EACH2 : NotePlan::SLIDE_EACH2;
                n.judgeType = ex ? J::EX_STAR : J::STAR;
                n.isEx = ex;
                n.isEach = true;
                BuildPaths(n, SplitPaths(part, digit), S::SLIDE_EACH_STAR);
            } else if (ChartText::Contains(part, 'b')) {
                ++BreakNum;
                n.Template = NotePlan::BREAK_SLIDE;
                n.judgeType = J::STARBREAK;
                n.isBreak = true;
                n.isEach = isSlideEach;
                BuildPaths(n, {part}, partStar);
            } else if (ChartText::Contains(part, '$')) {
                n.registered = false;
                n.isEach = isSlideEach;
                BuildPaths(n, {part}, partStar);
                timed = false;
            } else {
                ++TapNum;
                n.Template = ex ? NotePlan::EX_SLIDE_EACH : NotePlan::SLIDE_EACH;
                n.judgeType = ex ? J::EX_STAR : J::STAR;
                n.isEx = ex;
                n.isEach = isSlideEach;
                BuildPaths(n, {part}, partStar);
            }
            // Each timed slide adds its own entry, so a cell with two of them stores the same time
            // twice.
            if (timed) StorageTiming.push_back(nextTiming);
            notes.push_back(std::move(n));
        }
        if (!notes.empty()) notes.back().line = CreateEachLine(group);
        Emit(notes);
        // Put back so that the flag does not carry over from this cell to the next.
        isSlideEach = false;
        return;
    }

    const bool ex = ChartText::Contains(cell_, 'x');
    if (ex) ChartText::RemoveAll(cell_, 'x');
    const int written = HeadDigit(cell_);
    if (!written) return;
    NoteNo = placement.PlaceSlideHead(written);
    NotePlan n = MakeSlide(NoteNo, cell);
    const std::string digit(1, static_cast<char>('0' + written));
    bool timed = true;
    if (!ChartText::Contains(cell_, '*')) {
        if (ChartText::Contains(cell_, 'b')) {
            ++BreakNum;
            n.Template = NotePlan::BREAK_SLIDE;
            n.judgeType = J::STARBREAK;
            n.isBreak = true;
            n.line = GuideLine(NoteLine::BREAK_LINE, n.button);
        } else if (ChartText::Contains(cell_, '$')) {
            n.registered = false;
            timed = false;
        } else {
            ++TapNum;
            n.Template = ex ? NotePlan::EX_SLIDE : NotePlan::SLIDE;
            n.judgeType = ex ? J::EX_STAR : J::STAR;
            n.isEx = ex;
            n.line = GuideLine(NoteLine::STAR_LINE, n.button);
        }
        BuildPaths(n, {cell_}, S::SLIDE_STAR);
    } else if (ChartText::Contains(cell_, 'b')) {
        ++BreakNum;
        n.Template = NotePlan::BREAK_SLIDE2;
        n.judgeType = J::STARBREAK;
        n.isBreak = n.isEach = true;
        n.line = GuideLine(NoteLine::BREAK_LINE, n.button);
        ChartText::RemoveAll(cell_, 'b');
        BuildPaths(n, SplitPaths(cell_, digit), S::SLIDE_EACH_STAR);
    } else if (ChartText::Contains(cell_, '$')) {
        n.registered = false;
        n.isEach = true;
        // The first two characters are the digit and the "$", as in "1$-5[8:1]*-3[8:1]", so the
        // second path becomes "1$-3[8:1]".
        BuildPaths(n, SplitPaths(cell_, cell_.substr(0, 2)), S::SLIDE_EACH_STAR);
        timed = false;
    } else {
        ++TapNum;
        n.Template = ex ? NotePlan::EX_SLIDE2 : NotePlan::SLIDE2;
        n.judgeType = ex ? J::EX_STAR : J::STAR;
        n.isEx = ex;
        n.isEach = true;
        n.line = GuideLine(NoteLine::STAR_LINE, n.button);
        BuildPaths(n, SplitPaths(cell_, digit), S::SLIDE_EACH_STAR);
    }
    // Sent only now because the factory takes the whole plan, and the paths and stars have just
    // been filled in.
    factory_.CreateNote(n);
    if (timed) StorageTiming.push_back(nextTiming);
}

// Makes the star-shaped notes that have a "$" but no path. Slides with a "$" are passed over,
// since CreateSlideTap makes those.
void TimelineBuilder::CreateSlideTapOnly(int cell) {
    using J = Define::JUDGENOTE_TYPE;
    // `ex` reports back whether an "x" was found, so that the caller can strip it from the cell.
    // The counts go up only after the button has been read. A single note gets its own guide line
    // here, while one in a group waits for the joining line on the last note.
    auto make = [&](std::string_view part, bool each, bool& ex) -> std::optional<NotePlan> {
        if (ChartText::Contains(part, 'b')) {
            const int button = placement.Place(ReadButton(Without(part, "$b")));
            if (!button) return std::nullopt;
            ++BreakNum;
            NotePlan n = MakeNote(NotePlan::SLIDE_TAP_ONLY_BREAK, J::BREAK, button, cell);
            n.isEach = each;
            if (!each) n.line = GuideLine(NoteLine::BREAK_LINE, button);
            return n;
        }
        ex = ChartText::Contains(part, 'x');
        const int button = placement.Place(ReadButton(Without(part, "$x")));
        if (!button) return std::nullopt;
        ++TapNum;
        const NotePlan::TEMPLATE t =
            each ? (ex ? NotePlan::EX_SLIDE_TAP_ONLY_EACH : NotePlan::SLIDE_TAP_ONLY_EACH)
                 : (ex ? NotePlan::EX_SLIDE_TAP_ONLY : NotePlan::SLIDE_TAP_ONLY);
        NotePlan n = MakeNote(t, ex ? J::EX_TAP : J::TAP, button, cell);
        n.isEach = each;
        if (!each) n.line = GuideLine(NoteLine::STAR_LINE, button);
        return n;
    };
    if (ChartText::Contains(cell_, '/')) {
        std::vector<int> group;
        std::vector<NotePlan> notes;
        for (const std::string& part : Split(cell_, '/')) {
            // Slides are skipped before the group is collected, unlike in the other creators:
            // "1$/2-6[4:1]" leaves only button 1 in the group, and no joining line is made.
            if (IsSlidePart(part)) continue;
            if (const int first = FirstDigit(part)) group.push_back(first);
            if (!ChartText::Contains(part, '$')) continue;
            bool ex = false;
            if (auto n = make(part, true, ex)) notes.push_back(std::move(*n));
        }
        if (!notes.empty()) notes.back().line = CreateEachLine(group);
        Emit(notes);
    } else {
        if (IsSlidePart(cell_)) return;
        bool ex = false;
        std::optional<NotePlan> n = make(cell_, false, ex);
        if (ex) ChartText::RemoveAll(cell_, 'x');
        if (n) factory_.CreateNote(*n);
    }
    StorageTiming.push_back(nextTiming);
}

}  // namespace korvex
