/*
 * Looks for the first problem in a chart's header offsets and in the comma-separated cells of one
 * difficulty, and returns it as a finished message in the current language. Check goes through the
 * header first and then hands each non-empty cell to CheckCell, stopping at the first message that
 * is not empty. Warning takes the other route: it runs the timeline builder against a recorder and
 * reports what the builder complained of.
 */
#include "core/MaidataChecker.h"

#include <string_view>

#include "core/Define.h"
#include "core/Messages.h"
#include "core/NoteToken.h"
#include "core/SlideText.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

bool IsNumber(std::string_view s) {
    float v = 0;
    return SlideText::ParseFloat(s, v);
}

std::string CellMessage(int n, Msg what) {
    return Tr(Msg::CHECK_AT_NOTE, {std::to_string(n), Tr(what)});
}

// Every "[" ... "]" of the cell is a length in seconds ("[#S]", "[W##D]"), which needs no ":".
bool AllLengthsInSeconds(std::string_view cell) {
    size_t open = cell.find('[');
    if (open == std::string_view::npos) return false;
    while (open != std::string_view::npos) {
        const size_t close = cell.find(']', open);
        // The brackets are part of what is tested: "1h[#2]" has open 2 and close 5, so "[#2]" is
        // passed on.
        if (close == std::string_view::npos || !NoteToken::SecondsLength(cell.substr(open, close - open + 1)))
            return false;
        open = cell.find('[', close);
    }
    return true;
}

// The first problem of one non-empty cell, numbered n, or "".
std::string CheckCell(std::string cell, int n) {
    // The cell is a copy because the groups are cut out as they pass. "(120){4}1h[4:1]" loses its
    // BPM, then its note value, and "1h[4:1]" is left, so nothing inside those groups can count as
    // a bracket or ":" of a length.
    if (const size_t open = cell.find('('); open != std::string::npos) {
        // The group closes at the first ")" after its "("; a stray ")" before it does not count.
        const size_t close = cell.find(')', open + 1);
        if (close == std::string::npos) return CellMessage(n, Msg::CHECK_BPM_PARENS);
        float bpm = 0;
        if (!SlideText::ParseFloat(std::string_view(cell).substr(open + 1, close - open - 1), bpm))
            return Tr(Msg::CHECK_BPM_INVALID);
        if (bpm == 0.0f) return Tr(Msg::CHECK_BPM_ZERO);
        cell.erase(open, close - open + 1);
    }
    if (const size_t open = cell.find('{'); open != std::string::npos) {
        const size_t close = cell.find('}', open + 1);
        if (close == std::string::npos) return CellMessage(n, Msg::CHECK_NOTE_BRACES);
        cell.erase(open, close - open + 1);
    }
    if (cell.find('[') != std::string::npos) {
        if (cell.find(']') == std::string::npos) return CellMessage(n, Msg::CHECK_LENGTH_BRACKETS);
        if (cell.find(':') == std::string::npos && !AllLengthsInSeconds(cell))
            return CellMessage(n, Msg::CHECK_LENGTH_COLON);
    }
    return "";
}

}  // namespace

std::string MaidataChecker::Check(const std::array<std::string, Readmaidata::MAX>& strInfo, int difficulty) {
    const bool known = difficulty >= 0 && difficulty < Define::DIFFICULT_MAX;
    if (known) {
        const std::string& first = strInfo[Readmaidata::FIRST_1 + difficulty];
        // The slots run from difficulty 0 while the header names count from 1, hence the + 1:
        // difficulty 4 is reported as first_5.
        if (!first.empty() && !IsNumber(first)) return Tr(Msg::CHECK_FIRST, {std::to_string(difficulty + 1)});
    }
    if (const std::string& wait = strInfo[Readmaidata::WAIT]; !wait.empty() && !IsNumber(wait))
        return Tr(Msg::CHECK_WAIT);
    if (const std::string& seek = strInfo[Readmaidata::SEEK]; !seek.empty() && !IsNumber(seek))
        return Tr(Msg::CHECK_SEEK);
    if (!known) return "";

    const std::string_view stream = strInfo[Readmaidata::INOTE_1 + difficulty];
    int n = 0;
    size_t pos = 0;
    // The last cell has no comma after it; comma is then the size, and pos goes one past it to end
    // the loop.
    while (pos <= stream.size()) {
        size_t comma = stream.find(',', pos);
        if (comma == std::string_view::npos) comma = stream.size();
        const std::string_view cell = stream.substr(pos, comma - pos);
        pos = comma + 1;
        // Empty cells are rests and take no number: in "1,,2" the "2" is note 2, not 3.
        if (cell.empty()) continue;
        if (std::string m = CheckCell(std::string(cell), ++n); !m.empty()) return m;
    }
    return "";
}

std::string MaidataChecker::Warning(const std::array<std::string, Readmaidata::MAX>& strInfo,
                                    int difficulty) {
    if (difficulty < 0 || difficulty >= Define::DIFFICULT_MAX) return "";
    // One recorder fills both of the builder's parameters. It is declared first, so it is
    // destroyed after the builder that was given it.
    TimelineRecorder recorder;
    TimelineBuilder builder(recorder, recorder);
    builder.Run(strInfo[Readmaidata::INOTE_1 + difficulty], 0, {});
    return builder.Warnings.empty() ? "" : builder.Warnings.front();
}

std::string MaidataChecker::Run(Readmaidata& reader, const std::string& name, const ChartLocation& where,
                                int difficulty) {
    (void)reader.ReadFile(name, where);
    return Check(reader.strInfo, difficulty);
}

}  // namespace korvex
