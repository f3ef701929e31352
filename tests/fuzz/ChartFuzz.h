#pragma once
// One fuzz input: the bytes as a "maidata.txt" text, read, checked for every difficulty and
// built for every difficulty with a stream. Returns the first broken promise of the build
// ("" when there is none) so the fuzzer can stop on it and the seed-corpus test can print it.
// Crashes, hangs and memory faults are for the sanitizers and the fuzzer's timeout to catch.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/ChartText.h"
#include "core/MaidataChecker.h"
#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex::fuzz {

namespace detail {

inline bool IsBuildMessage(const std::string& m) {
    for (Msg known : {TimelineBuilder::MSG_BPM, TimelineBuilder::MSG_DIVISOR, TimelineBuilder::MSG_STOP,
                      TimelineBuilder::MSG_HISPEED, TimelineBuilder::MSG_FADEIN, TimelineBuilder::MSG_FADEOUT,
                      TimelineBuilder::MSG_LIFE}) {
        if (m == Tr(known)) return true;
    }
    return false;
}

inline bool Finite(float v) {
    return std::isfinite(v);
}

// Whether a judge-line tag appears once the innermost tags "<...>" are taken out, one round
// after another, as the build takes out the tags it reads.
inline bool JudgeLineOnceTagsAreOut(std::string text) {
    for (;;) {
        if (text.find("<JudgeLine=") != std::string::npos) return true;
        bool taken = false;
        for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
            const size_t close = text.find_first_of("<>", open + 1);
            if (close == std::string::npos) break;
            if (text[close] == '>') {
                text.erase(open, close - open + 1);
                taken = true;
                break;
            }
        }
        if (!taken) return false;
    }
}

// How many notes a cell writes, counted plainly: every tag "<...>" of the cell and every group
// "(...)" / "{...}" of a part is dropped (an opener without its closer takes the rest), then
// every non-empty part between "`" and "/" is one note, a run of digits one per digit. The build
// may leave a tag or group it does not know, or cannot read, in the cell as note text: a part
// that loses one here counts one note at most, so the count is never too high.
inline int WrittenNotes(std::string_view cell) {
    constexpr char kDropped = '\x01';
    std::string text(ChartText::Trim(cell));
    // Nothing from a judge-line tag on is counted: without its ">" (once the other tags are out)
    // it runs to the end of the cell, and the part before it may join what follows it.
    if (const size_t tag = text.find("<JudgeLine="); tag != std::string::npos) {
        text.resize(tag);
        text += kDropped;
    } else if (JudgeLineOnceTagsAreOut(text)) {
        // Taking another tag out forms one ("<Judge<HS5>Line=..."): nothing from the first tag on
        // is counted.
        text.resize(text.find('<'));
        text += kDropped;
    }
    auto drop = [&](std::string_view in, bool tags) {
        std::string out;
        for (size_t i = 0; i < in.size(); ++i) {
            const char c = in[i];
            const char close = tags ? (c == '<' ? '>' : '\0') : c == '(' ? ')' : c == '{' ? '}' : '\0';
            if (!close) {
                out += c;
                continue;
            }
            out += kDropped;
            const size_t end = in.find(close, i + 1);
            if (end == std::string_view::npos) break;
            i = end;
        }
        return out;
    };
    const std::string untagged = drop(text, true);
    int notes = 0;
    size_t pos = 0;
    while (pos <= untagged.size()) {
        const size_t stop = std::min(untagged.find_first_of("/`", pos), untagged.size());
        std::string rest = drop(std::string_view(untagged).substr(pos, stop - pos), false);
        pos = stop + 1;
        const bool grouped = ChartText::Contains(rest, kDropped);
        std::erase(rest, kDropped);
        // Taking a tag out can join two halves of another ("<Fade<HS*2>Out=1:1>"), which the
        // build then takes too: what is left beside a dropped tag is not counted.
        if (grouped && rest.find_first_of("<>") != std::string::npos) continue;
        // The build trims the cell once its groups and tags are gone: white space alone may
        // vanish, and a part with white space of its own is one token.
        const std::string_view note = ChartText::Trim(rest);
        if (note.empty()) continue;
        const bool digits = note.size() > 1 && std::all_of(note.begin(), note.end(),
                                                           [](char c) { return c >= '0' && c <= '9'; });
        notes += digits && !grouped && note.size() == rest.size() ? static_cast<int>(note.size()) : 1;
    }
    return notes;
}

// Every note a cell writes is built or warned about: nothing is passed over in silence.
inline std::string CheckNothingSilent(const TimelineBuilder& tb, const TimelineRecorder& rec,
                                      const TimelineResult& r) {
    std::vector<int> made(tb.NotePos.size(), 0);
    for (const NotePlan& n : rec.notes) {
        if (n.cell >= 0 && static_cast<size_t>(n.cell) < made.size()) ++made[n.cell];
    }
    for (int c : tb.WarningCells) {
        if (c >= 0 && static_cast<size_t>(c) < made.size()) ++made[c];
    }
    const size_t parsed = r.ok ? tb.NotePos.size() : static_cast<size_t>(std::max(r.cell, 0));
    for (size_t i = 0; i < parsed && i < tb.NotePos.size(); ++i) {
        const std::string_view cell = ChartText::Trim(tb.NotePos[i]);
        if (cell == "E") break;
        if (ChartText::Contains(cell, ">>") || ChartText::Contains(cell, "||")) continue;
        if (made[i] < WrittenNotes(cell))
            return "a note of cell " + std::to_string(i) + " passed over in silence";
    }
    return "";
}

// Everything one build promises, whether it stopped at a chart error or not.
inline std::string CheckBuild(const TimelineBuilder& tb, const TimelineRecorder& rec, const TimelineResult& r,
                              float offset) {
    if (!Finite(tb.nextTiming) || !Finite(tb.LastTiming) || !Finite(tb.BPM) || !Finite(tb.nowMinute) ||
        !Finite(tb.HiSpeed))
        return "non-finite timeline field";
    if (tb.StopTiming.size() != tb.StopLength.size()) return "stop lists of different length";
    for (size_t i = 0; i < tb.StopTiming.size(); ++i) {
        if (!Finite(tb.StopTiming[i]) || !Finite(tb.StopLength[i]) || tb.StopLength[i] < 0) return "bad stop";
        if (i > 0 && tb.StopTiming[i] < tb.StopTiming[i - 1]) return "stops out of time order";
    }
    for (const auto& f : rec.fades) {
        if (!Finite(f.start) || !Finite(f.time) || !Finite(f.alpha) || f.time < 0) return "bad fade";
    }
    for (const auto& j : rec.judgeLines) {
        if (!Finite(j.time)) return "bad judge-line switch";
    }
    for (const auto& l : rec.lifeChanges) {
        if (!Finite(l.time)) return "bad life change";
    }

    int taps = 0, holds = 0, slides = 0, breaks = 0;
    using J = Define::JUDGENOTE_TYPE;
    for (const NotePlan& n : rec.notes) {
        if (n.sensor >= 0) {
            if (n.sensor >= Define::TOUCH_SENSOR_MAX || n.button != 0) return "touch note off its sensors";
        } else if (n.button < 1 || n.button > 8 || n.setInitButton < 1 || n.setInitButton > 8) {
            return "note button out of 1..8";
        }
        if (!Finite(n.time) || !Finite(n.holdLength) || n.holdLength < 0 || !Finite(n.HiSpeed) ||
            !Finite(n.bpm))
            return "non-finite note time";
        if (n.cell < 0 || static_cast<size_t>(n.cell) >= tb.NotePos.size()) return "note cell out of range";
        if (n.holdLength > 0 && n.time + n.holdLength > tb.LastTiming) return "hold ends after LastTiming";
        if (n.registered) {
            if (n.judgeType == J::TAP || n.judgeType == J::EX_TAP || n.judgeType == J::STAR ||
                n.judgeType == J::EX_STAR)
                ++taps;
            // A break hold is a hold that counts and scores as a break.
            if (n.judgeType == J::HOLD || n.judgeType == J::EX_HOLD) ++(n.isBreak ? breaks : holds);
            if (n.judgeType == J::BREAK || n.judgeType == J::STARBREAK) ++breaks;
        }
        for (const SlidePathPlan& p : n.paths) {
            if (!p.path.built) {
                if (!p.stars.empty()) return "unbuilt path with stars";
                continue;
            }
            ++slides;
            // Three stars whenever the text has a "w", even a sharp path (whose geometry is no fan).
            if (p.stars.size() != (ChartText::Contains(p.SlideType, 'w') ? 3u : 1u))
                return "wrong star count";
            for (const SlidePart& part : p.path.parts) {
                if (!Finite(part.pos.x) || !Finite(part.pos.y) || !Finite(part.rotation) ||
                    !Finite(part.scale.x) || !Finite(part.scale.y))
                    return "non-finite slide part";
            }
            for (const SlideStarPlan& s : p.stars) {
                const SlideStarInit& i = s.init;
                if (!Finite(i.StartTime) || !Finite(i.FinishTime) || !Finite(i.JudgeTiming) ||
                    !Finite(i.onepartstime) || !Finite(i.StarTapTiming))
                    return "non-finite star time";
                if (i.FinishTime < i.StartTime || i.StartTime < n.time) return "star times out of order";
                if (s.Slide_w_Cnt <= 1 && i.FinishTime > tb.LastTiming) return "star ends after LastTiming";
                for (const Vector2& v : i.PartsPos) {
                    if (!Finite(v.x) || !Finite(v.y)) return "non-finite star point";
                }
            }
        }
    }
    if (taps != tb.TapNum || holds != tb.HoldNum || slides != tb.SlideNum || breaks != tb.BreakNum)
        return "note counts differ from the notes made";
    if (tb.WarningCells.size() != tb.Warnings.size()) return "warnings without their cells";
    if (std::string silent = CheckNothingSilent(tb, rec, r); !silent.empty()) return silent;

    if (r.ok) {
        if (!rec.initialised || !rec.errors.empty()) return "finished build without SetInit or with a dialog";
        if (rec.maxTap != tb.TapNum || rec.maxHold != tb.HoldNum || rec.maxSlide != tb.SlideNum ||
            rec.maxBreak != tb.BreakNum)
            return "SetMaxScore differs from the counts";
        // Repeats are dropped before the answer offset is added; adding it can make two
        // neighbouring times of a very fine divisor equal again, which is harmless.
        for (size_t i = 0; i < tb.StorageTiming.size(); ++i) {
            if (!Finite(tb.StorageTiming[i])) return "non-finite answer time";
            if (i > 0 && (offset == 0 ? !(tb.StorageTiming[i - 1] < tb.StorageTiming[i])
                                      : tb.StorageTiming[i] < tb.StorageTiming[i - 1]))
                return "answer times not sorted/unique";
        }
    } else {
        if (rec.initialised) return "failed build called SetInit";
        if (rec.errors.size() != 1 || rec.errors.front() != r.message || !IsBuildMessage(r.message))
            return "failed build without exactly its one dialog";
        if (r.cell < 0 || static_cast<size_t>(r.cell) >= tb.NotePos.size())
            return "failing cell out of range";
    }
    return "";
}

}  // namespace detail

inline std::string RunChart(std::string_view bytes) {
    Readmaidata reader;
    reader.ReadText(std::string(bytes), "fuzz", true, nullptr);
    for (int d = -1; d <= Define::DIFFICULT_MAX; ++d) {
        // Out-of-range difficulties are asked too: the checker must answer them without a slot.
        const std::string message = MaidataChecker::Check(reader.strInfo, d);
        (void)message;
    }
    for (int d = 0; d < Define::DIFFICULT_MAX; ++d) {
        const std::string& stream = reader.strInfo[Readmaidata::INOTE_1 + d];
        if (stream.empty()) continue;
        // The chart's own first offset, as the game adds it: outside input too.
        float first = 0;
        if (!ChartText::ParseFloat(reader.strInfo[Readmaidata::FIRST_1 + d], first)) first = 0;
        TimelineOptions options;
        options.DefaultSpeed = 1.5f;
        options.AnswerOffset = static_cast<float>(d % 3) - 1.0f;
        options.PracticeMode = d == 1;
        options.PracticeStartTime = 2.0f;
        if (d == 2) options.placement.isMirror = true;
        if (d == 3) options.placement.Turn = 3;
        if (d == 5) options.SlideSize = 0;  // hidden slide parts
        if (d == 4) {
            options.placement.isRandom = true;
            options.placement.RandomPos = {5, 3, 8, 1, 7, 2, 6, 4};
        }
        TimelineRecorder rec;
        TimelineBuilder tb(rec, rec);
        const TimelineResult result = tb.Run(stream, first, options);
        if (std::string broken = detail::CheckBuild(tb, rec, result, options.AnswerOffset); !broken.empty())
            return "difficulty " + std::to_string(d + 1) + ": " + broken;
    }
    return "";
}

}  // namespace korvex::fuzz
