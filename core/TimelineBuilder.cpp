/*
 * Turns the text of a chart into timed notes by walking its comma-separated cells with a running
 * clock. SetStream must come first, since CheckData reads the starting tempo from the first cell
 * it cut; Build then takes tempo, divisor and effect tags out of each cell, hands what is left to
 * the note creators and moves the clock on. The working cell, the clock, the tempo and the divisor
 * are members shared by these steps, so a change holds for later cells until another replaces it.
 * Errors and timed effects go to the sink, and an error in a tag or group ends the build.
 */
#include "core/TimelineBuilder.h"

#include <algorithm>
#include <cmath>

#include "core/ChartText.h"

namespace korvex {

std::string TimelineBuilder::SkipWarning(int n, std::string_view token) {
    return Tr(Msg::CHECK_AT_NOTE, {std::to_string(n), Tr(Msg::TIMELINE_UNREADABLE, {token})});
}

std::string TimelineBuilder::PathWarning(int n, std::string_view path) {
    return Tr(Msg::CHECK_AT_NOTE, {std::to_string(n), Tr(Msg::TIMELINE_NO_PATH, {path})});
}

namespace {

// A tempo or divisor is usable when one cell at it lasts a finite, positive time.
bool UsableRate(float v) {
    // 240 / v is 60 / v * 4, the seconds of a four-beat measure at tempo v. Testing the quotient
    // also rejects tiny positive values: 1e-37 is finite, but 240 divided by it overflows a float.
    return std::isfinite(v) && v > 0 && std::isfinite(240.0f / v);
}

// Reads "(" number ")" (or "{" "}") at the first opener and removes it. Absent: true, found
// false. Present but unreadable: false.
bool TakeGroup(std::string& cell, char open, char close, float& value, bool& found) {
    // The cell changes only once the number has read, so a failed call leaves it whole. The closer
    // is the first one anywhere in the cell, which makes ")(120)" unreadable because that closer
    // stands before the opener.
    found = false;
    const size_t o = cell.find(open);
    if (o == std::string::npos) return true;
    const size_t c = cell.find(close);
    if (c == std::string::npos || c < o) return false;
    if (!ChartText::ParseFloat(std::string_view(cell).substr(o + 1, c - o - 1), value)) return false;
    cell.erase(o, c - o + 1);
    found = true;
    return true;
}

enum class Tag { ABSENT, TAKEN, UNTERMINATED };

// The first tag starting with `key` up to the next ">": its value (after the key) is taken
// and the tag removed.
Tag TakeTag(std::string& cell, std::string_view key, std::string& value) {
    // With the key "<HS", the cell "<HS*2>1" gives the value "*2" and leaves "1". Without a ">"
    // the value is all the text after the key, and only what stood before the tag stays in the
    // cell.
    const size_t pos = cell.find(key);
    if (pos == std::string::npos) return Tag::ABSENT;
    const size_t close = cell.find('>', pos + key.size());
    if (close == std::string::npos) {
        value = cell.substr(pos + key.size());
        cell.erase(pos);
        return Tag::UNTERMINATED;
    }
    value = cell.substr(pos + key.size(), close - pos - key.size());
    cell.erase(pos, close - pos + 1);
    return Tag::TAKEN;
}

// "a:b" into two numbers (a third field is ignored).
bool ParseRatio(std::string_view text, float& a, float& b) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    // For "4:1:9" the rest is "1:9", cut to "1". With no second colon, find returns npos and
    // substr keeps the whole rest.
    std::string_view rest = text.substr(colon + 1);
    rest = rest.substr(0, rest.find(':'));
    return ChartText::ParseFloat(text.substr(0, colon), a) && ChartText::ParseFloat(rest, b);
}

}  // namespace

TimelineBuilder::TimelineBuilder(NoteFactory& factory, TimelineSink& sink) : factory_(factory), sink_(sink) {}

void TimelineBuilder::SetStream(std::string stream) {
    // NotePos holds views into stream_, so the text has to be in its final place before the split
    // and must not change while the cells are in use.
    stream_ = std::move(stream);
    NotePos.clear();
    checkerNumber_.clear();
    const std::string_view s = stream_;
    size_t pos = 0;
    while (true) {
        const size_t comma = s.find(',', pos);
        NotePos.push_back(s.substr(pos, comma == std::string_view::npos ? s.npos : comma - pos));
        const int before = checkerNumber_.empty() ? 0 : checkerNumber_.back();
        // A running count of cells that are not empty: "(120){4}1,,2,E" gives 1, 1, 2, 3. An empty
        // cell repeats the number before it, and a cell of white space counts because nothing is
        // trimmed here.
        checkerNumber_.push_back(before + (NotePos.back().empty() ? 0 : 1));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
}

// Returns true when the check fails, after showing the error, and false when the tempo was read
// into BPM.
bool TimelineBuilder::CheckData() {
    const std::string_view first = NotePos.empty() ? std::string_view() : NotePos.front();
    const size_t o = first.find('('), c = first.find(')');
    float bpm = 0;
    // A first tempo of zero or less has no earlier tempo to fall back on: the count-in and
    // every cell would last forever.
    if (o == std::string_view::npos || c == std::string_view::npos || c < o ||
        !ChartText::ParseFloat(first.substr(o + 1, c - o - 1), bpm) || !UsableRate(bpm)) {
        sink_.ShowError(Tr(MSG_BPM));
        return true;
    }
    BPM = bpm;
    return false;
}

void TimelineBuilder::SetOptions(const TimelineOptions& options) {
    placement = options.placement;
    // Random placement and turning do not combine. The turn is cleared before it is copied to
    // slidePlacement_, so notes and slide paths get the same value.
    if (placement.isRandom) placement.Turn = 0;
    DefaultSpeed = options.DefaultSpeed;
    HiSpeed = options.DefaultSpeed;
    answerOffset_ = options.AnswerOffset;
    practice_ = options.PracticeMode;
    practiceStart_ = options.PracticeStartTime;
    slidePlacement_.mirror = placement.isMirror ? 1 : placement.isRandom ? 2 : 0;
    slidePlacement_.turn = placement.Turn;
    slidePlacement_.randomPos = placement.RandomPos;
    slidePlacement_.slideSize = options.SlideSize;
}

TimelineResult TimelineBuilder::Run(std::string stream, float First, const TimelineOptions& options) {
    SetStream(std::move(stream));
    // CheckData has already shown this error, so the result is built here directly; going through
    // Fail would show it twice.
    if (CheckData()) return {false, Tr(MSG_BPM), 0};
    SetOptions(options);
    return Build(First);
}

TimelineResult TimelineBuilder::Fail(Msg message, int cell) {
    const std::string& text = Tr(message);
    sink_.ShowError(text);
    return {false, text, cell};
}

// Seconds taken by the length a:b at the current tempo: "4:1" at 120 is 0.5 * 4 / (4 / 1) = 0.5. A
// zero on either side, a negative ratio or an overflow gives 0.
float TimelineBuilder::MeasureLength(float a, float b) const {
    if (a == 0 || b == 0) return 0;
    const float length = (60.0f / BPM) * 4.0f / (a / b);
    return std::isfinite(length) && length > 0 ? length : 0.0f;
}

TimelineResult TimelineBuilder::Build(float First) {
    if (!UsableRate(BPM)) return Fail(MSG_BPM, 0);
    nextTiming = First;
    for (size_t i = 0; i < NotePos.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string_view raw = ChartText::Trim(NotePos[i]);
        // Only a cell that is exactly "E" after trimming ends the chart. Leaving the loop skips
        // Advance, so nextTiming is still the moment of the "E" cell, and later cells are not
        // built.
        if (raw == "E") {
            DataEndFlg = true;
            LastTiming = std::max(LastTiming, nextTiming);
            break;
        }
        // A cell with ">>" or "||" is passed over whole, its groups and tags included, but like an
        // empty cell it still takes its time through Advance.
        if (!raw.empty() && !ChartText::Contains(raw, ">>") && !ChartText::Contains(raw, "||")) {
            cell_.assign(raw);
            // A probe's token has had its groups and tags taken already (CreatorsBuild).
            if (!probe_ || index == 0) {
                // Groups come before tags because tag lengths are measured with BPM: in
                // "<STOP=4:1>(60)" the stop already uses tempo 60.
                if (const std::optional<Msg> error = ParseGroups()) return Fail(*error, index);
                if (const std::optional<Msg> error = ParseTags(index)) return Fail(*error, index);
            }
            // Removing groups can leave white space at the ends: "{4} 1" becomes " 1", which would
            // fail the one-character test for a tap below.
            cell_ = std::string(ChartText::Trim(cell_));
            bCreatedLine = false;
            if (!ScanCell(index)) {
                CreateNotation(index);
            } else {
                // These tests do not exclude each other, and each looks at cell_ as the calls
                // before it left it. The order of the calls is therefore part of the result.
                if (cell_.size() == 1) CreateTap(index);
                if (ChartText::Contains(cell_, 'x')) CreateExTap(index);
                if (cell_.size() > 1 || ChartText::Contains(cell_, '/')) CreateEach(index);
                if (ChartText::Contains(cell_, 'b')) CreateBreak(index);
                if (ChartText::Contains(cell_, 'h')) CreateHold(index);
                if (cell_.find_first_of(SlidePattern) != std::string::npos) CreateSlideTap(index);
                if (ChartText::Contains(cell_, '$')) CreateSlideTapOnly(index);
            }
        }
        Advance();
    }

    // std::unique drops only neighbouring equals, so the sort must come first. Notes at the same
    // moment then share one entry.
    std::sort(StorageTiming.begin(), StorageTiming.end());
    StorageTiming.erase(std::unique(StorageTiming.begin(), StorageTiming.end()), StorageTiming.end());
    if (answerOffset_ != 0) {
        // The offset counts in tenths: 5 adds 0.5 to each time. Adding the same amount to all
        // keeps the list sorted for the search below.
        for (float& t : StorageTiming) t += answerOffset_ / 10.0f;
    }
    AnswerCnt = 0;
    if (practice_) {
        // Practice begins at the first entry later than its start time, compared after the offset
        // was added; an entry exactly at the start is skipped.
        while (AnswerCnt < static_cast<int>(StorageTiming.size()) &&
               StorageTiming[AnswerCnt] <= practiceStart_)
            ++AnswerCnt;
    }
    sink_.SetMaxScore(TapNum, HoldNum, SlideNum, BreakNum);
    sink_.SetInit();
    return {};
}

int TimelineBuilder::CheckerNumber(int cell) const {
    return cell >= 0 && static_cast<size_t>(cell) < checkerNumber_.size() ? checkerNumber_[cell] : cell + 1;
}

void TimelineBuilder::Advance() {
    // A positive CellSeconds overrides tempo and divisor. Otherwise tempo 120 with divisor 4 moves
    // the clock by 0.5 * 4 / 4 = 0.5 seconds.
    const float next =
        CellSeconds > 0 ? nextTiming + CellSeconds : nextTiming + (60.0f / BPM) * 4.0f / nowMinute;
    // Tempo and divisor are always usable, but their product can still overflow a float.
    if (std::isfinite(next)) nextTiming = next;
}

std::optional<Msg> TimelineBuilder::ParseGroups() {
    // The first group of a kind must read; a later one that reads holds instead ("{1}{24}"),
    // one that does not stays in the cell and is passed over as a note.
    for (bool first = true;; first = false) {
        float value = 0;
        bool found = false;
        std::string rest = cell_;
        if (!TakeGroup(rest, '(', ')', value, found)) {
            if (first) return MSG_BPM;
            break;
        }
        if (!found) break;
        cell_ = std::move(rest);
        // A number that reads but cannot serve as a tempo, such as "(0)", is no error: its group
        // is gone from the cell, the earlier tempo stays and the case is counted.
        if (UsableRate(value)) {
            BPM = value;
        } else {
            ++IgnoredTempo;
        }
    }
    for (bool first = true;; first = false) {
        const size_t o = cell_.find('{');
        if (o == std::string::npos) break;
        if (o + 1 < cell_.size() && cell_[o + 1] == '#') {
            // "{#S}": each cell lasts S seconds.
            const size_t c = cell_.find('}', o);
            float seconds = 0;
            // The closer is searched from the opener on and the character after the opener is "#",
            // so c is at least o + 2 and the length cannot go below zero. "{#0.25}" has c = 6 and
            // takes four characters.
            if (c == std::string::npos ||
                !ChartText::ParseFloat(std::string_view(cell_).substr(o + 2, c - o - 2), seconds)) {
                if (first) return MSG_DIVISOR;
                break;
            }
            cell_.erase(o, c - o + 1);
            if (std::isfinite(seconds) && seconds > 0) {
                CellSeconds = seconds;
            } else {
                ++IgnoredDivisor;
            }
            continue;
        }
        float value = 0;
        bool found = false;
        std::string rest = cell_;
        if (!TakeGroup(rest, '{', '}', value, found)) {
            if (first) return MSG_DIVISOR;
            break;
        }
        cell_ = std::move(rest);
        if (UsableRate(value)) {
            nowMinute = value;
            // An ordinary divisor ends the fixed cell length of an earlier "{#S}". An unusable one
            // leaves that length in force.
            CellSeconds = 0;
        } else {
            ++IgnoredDivisor;
        }
    }
    return std::nullopt;
}

// Takes at most one tag of each kind, in the fixed order below rather than the order written; a
// second tag of the same kind stays in the cell. What earlier tags stored or sent to the sink
// remains when a later one returns an error.
std::optional<Msg> TimelineBuilder::ParseTags(int cell) {
    std::string value;
    float a = 0, b = 0;
    switch (TakeTag(cell_, "<STOP=", value)) {
        case Tag::ABSENT:
            break;
        case Tag::UNTERMINATED:
            return MSG_STOP;
        case Tag::TAKEN:
            if (!ParseRatio(value, a, b)) return MSG_STOP;
            // The two lists are parallel, so every stop adds to both, even when its length comes
            // out as 0.
            StopTiming.push_back(nextTiming);
            StopLength.push_back(MeasureLength(a, b));
            break;
    }
    switch (TakeTag(cell_, "<HS", value)) {
        case Tag::ABSENT:
            break;
        case Tag::UNTERMINATED:
            return MSG_HISPEED;
        case Tag::TAKEN: {
            bool absolute = false;
            if (ChartText::Contains(value, '*')) {
                ChartText::RemoveAll(value, '*');
            } else if (ChartText::Contains(value, '=')) {
                ChartText::RemoveAll(value, '=');
                absolute = true;
            }
            float x = 0;
            if (!ChartText::ParseFloat(value, x)) return MSG_HISPEED;
            // "<HS=7>" sets 7 * 0.5 = 3.5, while "<HS*2>" and "<HS2>" both double DefaultSpeed.
            // The factor applies to the default and not to the current speed, so successive tags
            // do not build up.
            HiSpeed = absolute ? x * 0.5f : DefaultSpeed * x;
            if (!std::isfinite(HiSpeed)) HiSpeed = DefaultSpeed;
            break;
        }
    }
    for (const bool fadeIn : {true, false}) {
        const Msg message = fadeIn ? MSG_FADEIN : MSG_FADEOUT;
        switch (TakeTag(cell_, fadeIn ? "<FadeIn=" : "<FadeOut=", value)) {
            case Tag::ABSENT:
                break;
            case Tag::UNTERMINATED:
                return message;
            case Tag::TAKEN: {
                // The alpha used when the tag names none. "<FadeIn=4:1_0.5>" splits at the first
                // "_" into the length "4:1" and the alpha 0.5, and text after a second "_" is
                // ignored.
                float alpha = fadeIn ? 0.0f : 1.0f;
                std::string_view length = value;
                if (const size_t u = value.find('_'); u != std::string::npos) {
                    length = std::string_view(value).substr(0, u);
                    std::string_view rest = std::string_view(value).substr(u + 1);
                    if (!ChartText::ParseFloat(rest.substr(0, rest.find('_')), alpha)) return message;
                }
                if (!ParseRatio(length, a, b)) return message;
                sink_.SetFadeTimer(fadeIn, nextTiming, MeasureLength(a, b), alpha);
                break;
            }
        }
    }
    switch (TakeTag(cell_, "<LIFE=", value)) {
        case Tag::ABSENT:
            break;
        case Tag::UNTERMINATED:
            return MSG_LIFE;
        case Tag::TAKEN: {
            int life = 0;
            if (!ChartText::ParseInt(value, life)) return MSG_LIFE;
            sink_.SetTimer(nextTiming, life);
            break;
        }
    }
    // Unknown judge-line values are dropped without a message; an unterminated tag takes the
    // rest of the cell with it, and what it took is warned about.
    switch (TakeTag(cell_, "<JudgeLine=", value)) {
        case Tag::ABSENT:
            break;
        case Tag::UNTERMINATED:
            // The key is put back in front because value holds only the text after it. Unlike the
            // other tags, an unterminated one here does not stop the build.
            Warn(cell, SkipWarning(CheckerNumber(cell), "<JudgeLine=" + value));
            break;
        case Tag::TAKEN:
            // The match is exact, so "on" or "ON " changes nothing.
            if (value == "ON") sink_.SetJudgeLineTimer(true, nextTiming);
            if (value == "OFF") sink_.SetJudgeLineTimer(false, nextTiming);
            break;
    }
    return std::nullopt;
}

}  // namespace korvex
