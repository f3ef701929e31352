// The cells that the seven creators do not read: every token by the whole grammar (NoteToken),
// with touch notes, touch holds, fireworks, marks in any order, combination and repetition,
// lengths in seconds and notes joined by "`". A cell that uses none of it never comes here, so
// it builds exactly as the creators build it.
#include <algorithm>
#include <cmath>

#include "core/ChartText.h"
#include "core/NoteToken.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

// Decides whether a chart cell needs the whole grammar and, if so, builds its notes. ScanCell
// splits cell_ at "`" and "/", adds warnings for parts it cannot read and returns false once
// something needs that grammar. CreateNotation splits the same text the same way, reads the tokens
// into chains and turns each chain into NotePlans that go to Emit together. While it runs it moves
// nextTiming from chain to chain and holds isSlideEach for the cell; at the end it restores the
// time and clears the flag. Written positions pass through placement or PlaceSensor before a note
// is made.
std::vector<std::string> SplitOn(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (true) {
        const size_t hit = s.find(sep, pos);
        parts.emplace_back(s.substr(pos, hit == std::string_view::npos ? s.npos : hit - pos));
        if (hit == std::string_view::npos) return parts;
        pos = hit + 1;
    }
}

// all_of answers true for an empty range, so empty text has to be ruled out first.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Written {
    NoteToken token;
    std::string text;  // as the chart writes it, for the warning when it builds nothing
};

// The notes of one part: a run of two or more digits is a tap on each (the short form of a
// group); anything else is one token. Unreadable tokens have been warned about already.
std::vector<Written> ReadPart(std::string_view part) {
    std::vector<Written> out;
    if (part.size() > 1 && AllDigits(part)) {
        for (char c : part) {
            NoteToken t = NoteToken::Read(std::string_view(&c, 1));
            if (t.kind != NoteToken::UNREADABLE) out.push_back({std::move(t), std::string(1, c)});
        }
        return out;
    }
    NoteToken t = NoteToken::Read(part);
    if (t.kind != NoteToken::UNREADABLE) out.push_back({std::move(t), std::string(part)});
    return out;
}

// The head digit of a sharp path: its first character once "#" and "A" are dropped.
int SharpHead(std::string_view path) {
    // "#A5" gives 5. A first real character outside 1 to 8 gives 0, and so does a path of nothing
    // but "#" and "A"; CreateNotation drops the slide on 0.
    for (char c : path) {
        if (c == '#' || c == 'A') continue;
        return c >= '1' && c <= '8' ? c - '0' : 0;
    }
    return 0;
}

// Brings a number into 1 to 8 by going round the ring. The inner + 8 is needed because % keeps the
// sign of a negative left side: for 0 it is (-1 + 8) % 8 + 1 = 8, and 9 gives 1.
int Wrap8(int n) {
    return ((n - 1) % 8 + 8) % 8 + 1;
}

}  // namespace

bool TimelineBuilder::ScanCell(int cell) {
    bool legacy = !ChartText::Contains(cell_, '`');
    auto offField = [&](std::string_view digits) {
        // 0 and 9 are buttons off the field.
        for (char c : digits) {
            if (c == '0' || c == '9') Warn(cell, SkipWarning(CheckerNumber(cell), std::string(1, c)));
        }
    };
    if (AllDigits(cell_)) {
        // The short form of a group.
        offField(cell_);
        return legacy;
    }
    const bool group = cell_.find_first_of("/`") != std::string::npos;
    std::vector<std::string> unreadable;
    for (const std::string& chain : SplitOn(cell_, '`')) {
        for (const std::string& part : SplitOn(chain, '/')) {
            if (part.empty()) continue;
            if (part.size() > 1 && AllDigits(part)) {
                offField(part);
                // Inside a group the creators read no run of digits.
                if (group) legacy = false;
                continue;
            }
            const NoteToken t = NoteToken::Read(part);
            if (t.kind == NoteToken::UNREADABLE)
                unreadable.push_back(part);
            else if (!t.Legacy())
                legacy = false;
        }
    }
    // A cell without the new grammar goes to the creators whatever else it holds, so it keeps
    // every answer time they give; a token the grammar cannot read is warned about unless the
    // creators still make a note of it. A cell read by the whole grammar passes them over.
    for (const std::string& part : unreadable) {
        if (!legacy || probe_ || !CreatorsBuildCached(part, group))
            Warn(cell, SkipWarning(CheckerNumber(cell), part));
    }
    return legacy;
}

bool TimelineBuilder::CreatorsBuildCached(const std::string& token, bool inGroup) {
    auto [it, fresh] = creatorsBuild_[inGroup ? 1 : 0].try_emplace(token, false);
    if (fresh) it->second = CreatorsBuild(token, inGroup);
    return it->second;
}

bool TimelineBuilder::CreatorsBuild(std::string_view token, bool inGroup) {
    TimelineRecorder rec;
    TimelineBuilder alone(rec, rec);
    alone.probe_ = true;
    // The token's cell is read without groups and tags, as the real cell's rest is; in a group
    // the empty parts around it keep its own white space from being trimmed away.
    const std::string guard = inGroup ? "/" : "";
    alone.Run("(120)," + guard + std::string(token) + guard + ",E", 0, {});
    return !rec.notes.empty();
}

void TimelineBuilder::Warn(int cell, std::string warning) {
    Warnings.push_back(std::move(warning));
    WarningCells.push_back(cell);
}

// Maps a written sensor to its place after mirror, turn and table, or to -1 when it has none; the
// callers drop the note on a negative answer. A and B sensors are numbered 1 to 8 like the
// buttons, so they share the button placement, and C stays where it is.
int TimelineBuilder::PlaceSensor(int sensor) const {
    if (sensor == Define::C) return Define::C;
    if (sensor >= Define::A1 && sensor <= Define::A8) {
        // If Place answers 6 for A3, the result is A1 + 5, which is A6. Its 0 for "no button" must
        // become -1, because the callers test for a negative number.
        const int b = placement.Place(sensor - Define::A1 + 1);
        return b ? Define::A1 + b - 1 : -1;
    }
    if (sensor >= Define::B1 && sensor <= Define::B8) {
        const int b = placement.Place(sensor - Define::B1 + 1);
        return b ? Define::B1 + b - 1 : -1;
    }
    // D and E lie between two buttons: the mirror keeps D1 / E1 at the top and swaps the sides;
    // turn moves them with the buttons. The random table has no meaning between buttons.
    for (const int first : {Define::SENSOR_D1, Define::SENSOR_E1}) {
        if (sensor < first || sensor >= first + 8) continue;
        int n = sensor - first + 1;
        // 10 - n mirrors about position 1: 1 gives 9 and wraps to 1, 2 gives 8, and 5 stays 5.
        if (placement.isMirror) n = Wrap8(10 - n);
        // The turn must follow the mirror. With Turn at 1, position 2 goes to 8 and then round to
        // 1; the other way about it would end at 7.
        n = Wrap8(n + placement.Turn);
        return first + n - 1;
    }
    return -1;
}

void TimelineBuilder::CreateNotation(int cell) {
    using J = Define::JUDGENOTE_TYPE;
    using S = SlideStarPlan;
    std::vector<std::vector<Written>> chains;
    int total = 0, slides = 0;
    for (const std::string& chain : SplitOn(cell_, '`')) {
        std::vector<Written>& tokens = chains.emplace_back();
        for (const std::string& part : SplitOn(chain, '/')) {
            for (Written& w : ReadPart(part)) {
                ++total;
                if (w.token.kind == NoteToken::SLIDE) ++slides;
                tokens.push_back(std::move(w));
            }
        }
    }
    const bool each = total >= 2;
    isSlideEach = slides >= 2;
    const float cellTime = nextTiming;

    for (size_t k = 0; k < chains.size(); ++k) {
        const float at = cellTime + static_cast<float>(k) * BACKTICK_STEP;
        nextTiming = std::isfinite(at) ? at : cellTime;
        std::vector<int> group;
        std::vector<NotePlan> notes;
        int lineOwner = -1;
        for (const Written& w : chains[k]) {
            const NoteToken& t = w.token;
            // Nothing here may pass a token over in silence.
            auto skip = [&] { Warn(cell, SkipWarning(CheckerNumber(cell), w.text)); };
            switch (t.kind) {
                case NoteToken::TAP: {
                    const int button = placement.Place(t.button);
                    if (!button) {
                        skip();
                        break;
                    }
                    NotePlan n;
                    if (t.isBreak) {
                        n = MakeNote(t.isStar ? NotePlan::SLIDE_TAP_ONLY_BREAK : NotePlan::BREAK, J::BREAK,
                                     button, cell);
                        ++BreakNum;
                        if (!each) n.line = GuideLine(NoteLine::BREAK_LINE, button);
                    } else if (t.isStar) {
                        const NotePlan::TEMPLATE tt =
                            each ? (t.isEx ? NotePlan::EX_SLIDE_TAP_ONLY_EACH : NotePlan::SLIDE_TAP_ONLY_EACH)
                                 : (t.isEx ? NotePlan::EX_SLIDE_TAP_ONLY : NotePlan::SLIDE_TAP_ONLY);
                        n = MakeNote(tt, t.isEx ? J::EX_TAP : J::TAP, button, cell);
                        ++TapNum;
                        if (!each) n.line = GuideLine(NoteLine::STAR_LINE, button);
                    } else {
                        const NotePlan::TEMPLATE tt = each ? (t.isEx ? NotePlan::EX_EACH : NotePlan::EACH)
                                                           : (t.isEx ? NotePlan::EX_TAP : NotePlan::TAP);
                        n = MakeNote(tt, t.isEx ? J::EX_TAP : J::TAP, button, cell);
                        ++TapNum;
                        if (!each) n.line = GuideLine(NoteLine::NOTE_LINE, button);
                    }
                    n.isEx = t.isEx;  // a break-EX is a break that shows its EX glow
                    n.isEach = each;
                    n.firework = t.firework;
                    StorageTiming.push_back(nextTiming);
                    group.push_back(t.button);
                    lineOwner = static_cast<int>(notes.size());
                    notes.push_back(std::move(n));
                    break;
                }
                case NoteToken::HOLD:
                case NoteToken::TOUCH_HOLD: {
                    const bool touch = t.kind == NoteToken::TOUCH_HOLD;
                    const int button = touch ? 0 : placement.Place(t.button);
                    const int sensor = touch ? PlaceSensor(t.sensor) : -1;
                    if (touch ? sensor < 0 : !button) {
                        skip();
                        break;
                    }
                    float length = 0;
                    if (!NoteToken::HoldSeconds(t.length, BPM, length) || !std::isfinite(nextTiming + length))
                        length = 0;
                    NotePlan n;
                    if (touch) {
                        n = MakeNote(NotePlan::TOUCH_HOLD, J::HOLD, 0, cell);
                        n.sensor = sensor;
                        n.isStar = false;
                        n.isEx = t.isEx;
                        ++TouchHoldNum;
                    } else {
                        const NotePlan::TEMPLATE tt =
                            each ? (t.isEx ? NotePlan::EX_HOLD_EACH : NotePlan::HOLD_EACH)
                                 : (t.isEx ? NotePlan::EX_HOLD : NotePlan::HOLD);
                        n = MakeNote(tt, t.isEx ? J::EX_HOLD : J::HOLD, button, cell);
                        n.line = GuideLine(each ? NoteLine::HOLD_EACH_LINE : NoteLine::NOTE_LINE, button);
                        group.push_back(t.button);
                        lineOwner = static_cast<int>(notes.size());
                    }
                    n.holdLength = length;
                    n.isEach = each;
                    n.isBreak = t.isBreak;  // a break hold scores as a break
                    n.firework = t.firework;
                    if (t.isBreak)
                        ++BreakNum;
                    else
                        ++HoldNum;
                    const float end = nextTiming + length;
                    LastTiming = std::max(LastTiming, end);
                    StorageTiming.push_back(nextTiming);
                    StorageTiming.push_back(end);
                    notes.push_back(std::move(n));
                    break;
                }
                case NoteToken::TOUCH: {
                    const int sensor = PlaceSensor(t.sensor);
                    if (sensor < 0) {
                        skip();
                        break;
                    }
                    NotePlan n = MakeNote(NotePlan::TOUCH, J::TAP, 0, cell);
                    n.sensor = sensor;
                    n.isStar = false;
                    n.isEx = t.isEx;
                    n.isEach = each;
                    n.firework = t.firework;
                    ++TapNum;
                    ++TouchNum;
                    StorageTiming.push_back(nextTiming);
                    notes.push_back(std::move(n));
                    break;
                }
                case NoteToken::SLIDE: {
                    const int written = t.sharp ? SharpHead(t.path) : t.button;
                    if (!written) {
                        skip();
                        break;
                    }
                    std::vector<std::string> paths;
                    if (t.sharp) {
                        paths = SplitOn(t.path, '*');
                        for (size_t i = 1; i < paths.size(); ++i) {
                            if (paths[i].empty() || paths[i].front() != '#') paths[i].insert(0, "#");
                        }
                    } else {
                        const std::string prefix =
                            std::string(1, static_cast<char>('0' + written)) + (t.noHead ? "$" : "");
                        for (std::string& p : SplitOn(t.path, '*')) {
                            // A further path may repeat its head digit.
                            if (!p.empty() && p.front() == '0' + written) p.erase(0, 1);
                            paths.push_back(prefix + p);
                        }
                    }
                    const bool multi = paths.size() > 1;
                    NoteNo = placement.PlaceSlideHead(written);
                    NotePlan n = MakeSlide(NoteNo, cell);
                    n.isEach = multi || isSlideEach;
                    if (t.noHead) {
                        n.registered = false;
                    } else if (t.isBreak) {
                        ++BreakNum;
                        n.Template = multi ? NotePlan::BREAK_SLIDE2 : NotePlan::BREAK_SLIDE;
                        n.judgeType = J::STARBREAK;
                        n.isBreak = true;
                        n.isEx = t.isEx;
                        if (!each) n.line = GuideLine(NoteLine::BREAK_LINE, n.button);
                    } else {
                        ++TapNum;
                        if (multi)
                            n.Template = each ? (t.isEx ? NotePlan::EX_SLIDE_EACH2 : NotePlan::SLIDE_EACH2)
                                              : (t.isEx ? NotePlan::EX_SLIDE2 : NotePlan::SLIDE2);
                        else
                            n.Template = each ? (t.isEx ? NotePlan::EX_SLIDE_EACH : NotePlan::SLIDE_EACH)
                                              : (t.isEx ? NotePlan::EX_SLIDE : NotePlan::SLIDE);
                        n.judgeType = t.isEx ? J::EX_STAR : J::STAR;
                        n.isEx = t.isEx;
                        if (!each) n.line = GuideLine(NoteLine::STAR_LINE, n.button);
                    }
                    n.firework = t.firework;
                    n.starOnStart = t.starOnStart;
                    BuildPaths(n, paths, n.isEach ? S::SLIDE_EACH_STAR : S::SLIDE_STAR);
                    if (n.registered) StorageTiming.push_back(nextTiming);
                    if (n.registered) group.push_back(written);
                    if (n.registered) lineOwner = static_cast<int>(notes.size());
                    notes.push_back(std::move(n));
                    break;
                }
                case NoteToken::UNREADABLE:
                    break;
            }
        }
        if (group.size() >= 2 && lineOwner >= 0) notes[lineOwner].line = CreateEachLine(group);
        Emit(notes);
    }
    nextTiming = cellTime;
    isSlideEach = false;
}

}  // namespace korvex
