// Corpus report: every difficulty of every chart "chart-0*/maidata.txt" under a corpus folder
// through the chart checker and the timeline build, with what the build made (notes by
// template, slide paths by shape) and which note tokens the grammar passed over, by kind.
//   bench_corpus_report [CORPUS_FOLDER]     (default: the shared corpus beside the sources)
//
// Whether a token was passed over is decided by the build itself: the token is built alone
// (inside a group when its cell was one) and counts as read when that makes a note whose
// paths all build. The per-cell total of those single builds is compared with the real build,
// so a disagreement between the two would show in the report.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/ChartText.h"
#include "core/MaidataChecker.h"
#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

using Counts = std::map<std::string, int>;

// One Tally gathers the whole run: ReportStream adds to it stream after stream and never resets
// it. A figure for a single difficulty therefore has to be taken as a difference between two
// moments, as main does for the passed and marks maps.
struct Tally {
    Counts notes;   // by template name
    Counts shapes;  // slide segments by shape ("sharp" for a sharp path)
    Counts passed;  // passed-over tokens by kind
    Counts marks;   // read tokens that carry something the grammar ignores
    Counts faults;  // slide paths that did not build, by fault
    // Filled through Example for the same kinds as passed, so the total printout can look up each
    // passed kind here with at().
    std::map<std::string, std::vector<std::string>> examples;  // a few tokens per passed kind
    // Each stream adds one to streams and one to either built or failed, so built + failed equals
    // streams.
    int streams = 0, built = 0, failed = 0, checkerProblems = 0, paths = 0, stars = 0;
    int tapNum = 0, holdNum = 0, slideNum = 0, breakNum = 0, noteCount = 0;
    int stops = 0, fades = 0, lifeChanges = 0, judgeLines = 0, ignoredTempo = 0, ignoredDivisor = 0;
    int cells = 0, commentCells = 0, cellsAfterEnd = 0, noEnd = 0, mismatchedCells = 0;
    int written = 0, warnings = 0;  // notes the tokens name; the build's warnings
};

// Keeps distinct sample tokens in order of first appearance. "other" may hold 40 because the kind
// itself says nothing about those tokens, while a named kind needs only 4. The cap also keeps the
// linear duplicate search short.
void Example(Tally& t, const std::string& kind, const std::string& token) {
    std::vector<std::string>& list = t.examples[kind];
    if (list.size() < (kind == "other" ? 40u : 4u) &&
        std::find(list.begin(), list.end(), token) == list.end())
        list.push_back(token);
}

// Empty parts are kept, so the result has at least one element: "1//5" split at '/' gives "1", ""
// and "5", and an empty string gives one empty part. Callers have to skip the empties themselves.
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

// The cell's notes: the first tempo and divisor group and the first tag of each kind removed,
// as the build removes them.
std::string NoteText(std::string cell) {
    // A bracket pair is removed only when it closes after it opens; otherwise the text stays as it
    // is. "(150){8}1/5" becomes "{8}1/5" after the first pass and "1/5" after the second.
    for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'{', '}'}}) {
        const size_t o = cell.find(open), c = cell.find(close);
        if (o != std::string::npos && c != std::string::npos && c > o) cell.erase(o, c - o + 1);
    }
    // The keys are matched with their names because a bare '<' is also a slide shape, as in
    // "1<5[4:1]", and must survive.
    for (const char* key : {"<STOP=", "<HS", "<FadeIn=", "<FadeOut=", "<LIFE=", "<JudgeLine="}) {
        const size_t o = cell.find(key);
        if (o == std::string::npos) continue;
        const size_t c = cell.find('>', o);
        // A tag without its '>' takes the rest of the cell with it.
        cell.erase(o, c == std::string::npos ? std::string::npos : c - o + 1);
    }
    return std::string(ChartText::Trim(cell));
}

// What one token gives when built alone. It can have notes and an unbuilt path at once, so callers
// check both; with several unbuilt paths, fault names the last one seen.
struct Single {
    int notes = 0;
    bool unbuiltPath = false;
    std::string fault;
};

// Wraps the token into a complete small stream with its own tempo, a cell end and the end marker.
// In a group, "1h[4:1]" is run as "(120)1h[4:1]/,E": the trailing slash makes the cell a group
// without adding a second note. The result of Run is not looked at; the recorded notes alone
// decide.
Single BuildAlone(const std::string& token, bool inGroup) {
    TimelineRecorder rec;
    TimelineBuilder tb(rec, rec);
    tb.Run("(120)" + token + (inGroup ? "/" : "") + ",E", 0, {});
    Single s;
    s.notes = static_cast<int>(rec.notes.size());
    for (const NotePlan& n : rec.notes) {
        for (const SlidePathPlan& p : n.paths) {
            if (!p.path.built) {
                s.unbuiltPath = true;
                s.fault = SlidePath::FaultName(p.path.fault);
            }
        }
    }
    return s;
}

bool IsSensorLetter(char c) {
    return c >= 'A' && c <= 'E';
}

// What kind of thing the grammar passed over.
std::string PassedKind(const std::string& token, const Single& alone) {
    if (ChartText::Contains(token, '`')) return "backtick between notes";
    // Comes before the path and button tests, so anything that starts like a sensor is reported as
    // touch: "C", "Ch" and "B3" all match here.
    if (IsSensorLetter(token[0]) &&
        (token.size() == 1 || token[1] == 'f' || token[1] == 'h' || (token[1] >= '0' && token[1] <= '9'))) {
        return ChartText::Contains(token, 'h') ? "touch hold (sensor h)" : "touch note (sensor)";
    }
    if (alone.unbuiltPath) return "slide path that does not build (" + alone.fault + ")";
    if (token[0] == '0' || token[0] == '9') return "button 0 or 9";
    // The letter tests below apply only to tokens without a slide character, so a slide that
    // carries the same letters falls through to "other".
    const bool slide = token.find_first_of(TimelineBuilder::SlidePattern) != std::string::npos;
    if (!slide && ChartText::Contains(token, 'h') && ChartText::Contains(token, 'b'))
        return "break hold (hb)";
    if (!slide && ChartText::Contains(token, 'b') && ChartText::Contains(token, 'x')) return "EX break (bx)";
    return "other";
}

// Read tokens with marks the grammar does not know: they make their note, the mark is lost.
void Marks(Tally& t, const std::string& token) {
    const size_t open = token.find('[');
    if (open != std::string::npos) {
        // Looks at everything from the first '[' to the end of the token, so one ':' or '#'
        // anywhere after it is enough. "1h[4]" is counted and "1h[4:1]" is not.
        const std::string_view len = std::string_view(token).substr(open);
        if (!ChartText::Contains(len, ':') && !ChartText::Contains(len, '#'))
            t.marks["length without ':' (no travel / no hold)"]++;
    } else if (ChartText::Contains(token, 'h')) {
        t.marks["hold without length (length 0)"]++;
    }
}

// How many notes a token writes: a run of digits is one tap per digit.
int Written(std::string_view token) {
    // "15" counts as 2 and "1" as 1. A token with any other character, such as "1h[4:1]", counts
    // as one however many digits it has.
    if (token.size() > 1 &&
        std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return static_cast<int>(token.size());
    return 1;
}

// Counts segments, not paths: a chained path adds one for each shape character in its SlideType,
// while a sharp path adds one in total.
void Shapes(Tally& t, const SlidePathPlan& p) {
    if (p.path.sharp) {
        t.shapes["sharp (#)"]++;
        return;
    }
    const std::string& s = p.SlideType;
    // Stops before the length so that nothing inside the brackets is taken for a shape. Without a
    // '[' find gives npos, and min turns that into the full size.
    const size_t end = std::min(s.find('['), s.size());
    for (size_t i = 0; i < end; ++i) {
        const char c = s[i];
        if (TimelineBuilder::SlidePattern.find(c) == std::string_view::npos) continue;
        // A doubled p or q is one shape. Skipping the second letter keeps "pp5" from being counted
        // as "pp" and then "p" as well.
        if ((c == 'p' || c == 'q') && i + 1 < end && s[i + 1] == c) {
            t.shapes[std::string(2, c)]++;
            ++i;
        } else {
            t.shapes[std::string(1, c)]++;
        }
    }
}

// Works in two passes: the real build of the whole stream fills the totals and the notes per cell,
// then every cell is taken apart and its tokens are built one at a time for comparison. The second
// pass reads the cells from tb.NotePos, so it needs the finished first build.
void ReportStream(Tally& t, const std::string& stream, float first) {
    TimelineRecorder rec;
    TimelineBuilder tb(rec, rec);
    const TimelineResult result = tb.Run(stream, first, {});
    ++t.streams;
    if (result.ok) {
        ++t.built;
    } else {
        ++t.failed;
        std::printf("    build stopped at cell %d: %s\n", result.cell, result.message.c_str());
    }
    t.tapNum += tb.TapNum;
    t.holdNum += tb.HoldNum;
    t.slideNum += tb.SlideNum;
    t.breakNum += tb.BreakNum;
    t.noteCount += static_cast<int>(rec.notes.size());
    t.stops += static_cast<int>(tb.StopTiming.size());
    t.fades += static_cast<int>(rec.fades.size());
    t.lifeChanges += static_cast<int>(rec.lifeChanges.size());
    t.judgeLines += static_cast<int>(rec.judgeLines.size());
    t.ignoredTempo += tb.IgnoredTempo;
    t.ignoredDivisor += tb.IgnoredDivisor;
    t.warnings += static_cast<int>(tb.Warnings.size());
    for (const std::string& w : tb.Warnings) {
        // Line breaks become spaces so that each warning stays on one line of the report.
        std::string shown = w;
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        std::printf("    warning: %s\n", shown.c_str());
    }
    if (!tb.DataEndFlg) ++t.noEnd;
    // Indexed like NotePos, so perCell[i] is what the real build made of cell i. A note whose cell
    // lies outside that range is left out of the per-cell counts but still counts in the totals.
    std::vector<int> perCell(tb.NotePos.size(), 0);
    for (const NotePlan& n : rec.notes) {
        t.notes[NotePlan::TemplateName(n.Template)]++;
        if (n.cell >= 0 && static_cast<size_t>(n.cell) < perCell.size()) ++perCell[n.cell];
        for (const SlidePathPlan& p : n.paths) {
            ++t.paths;
            t.stars += static_cast<int>(p.stars.size());
            if (p.path.built)
                Shapes(t, p);
            else
                t.faults[SlidePath::FaultName(p.path.fault)]++;
        }
    }
    std::printf(
        "    notes %zu (tap %d, hold %d, slide paths %d, break %d; touch %d, touch hold %d), last %.3f s%s\n",
        rec.notes.size(), tb.TapNum, tb.HoldNum, tb.SlideNum, tb.BreakNum, tb.TouchNum, tb.TouchHoldNum,
        tb.LastTiming, tb.DataEndFlg ? "" : ", no end marker");
    // t.written runs on over all streams; this start value lets the last line print the share of
    // this one.
    const int writtenBefore = t.written;

    // Token by token, up to the end marker or the cell the build stopped at.
    const size_t lastCell = result.ok ? tb.NotePos.size() : static_cast<size_t>(result.cell);
    // The end marker is tested before the stop limit and before empty cells are skipped. After a
    // stopped build, the cell it stopped at and those behind it are not compared, because the real
    // build did not finish them.
    for (size_t i = 0; i < tb.NotePos.size(); ++i) {
        const std::string_view raw = ChartText::Trim(tb.NotePos[i]);
        if (raw == "E") {
            for (size_t j = i + 1; j < tb.NotePos.size(); ++j)
                if (!ChartText::Trim(tb.NotePos[j]).empty()) ++t.cellsAfterEnd;
            break;
        }
        if (i >= lastCell) break;
        if (raw.empty()) continue;
        ++t.cells;
        // Comment cells count as cells read, but their tokens are neither tried nor compared with
        // the real build.
        if (ChartText::Contains(raw, ">>") || ChartText::Contains(raw, "||")) {
            ++t.commentCells;
            continue;
        }
        const std::string notes = NoteText(std::string(raw));
        if (notes.empty()) continue;
        // Decided once for the whole cell, before splitting, because a token no longer shows
        // whether it had neighbours. In "1/5" both "1" and "5" are built as group members.
        const bool group = notes.find_first_of("/`") != std::string::npos;
        int aloneTotal = 0;
        std::vector<std::string> tokens;
        for (const std::string& chain : Split(notes, '`')) {
            for (const std::string& part : Split(chain, '/')) tokens.push_back(part);
        }
        for (std::string token : tokens) {
            token = std::string(ChartText::Trim(token));
            if (token.empty()) continue;
            t.written += Written(token);
            const Single alone = BuildAlone(token, group);
            // Added before the token is judged: a note with an unbuilt path is also in the real
            // build's perCell count, so leaving it out here would report a false disagreement.
            aloneTotal += alone.notes;
            // Read means at least one note and no unbuilt path. Everything else goes to
            // PassedKind, including a token that made its note but lost a path.
            if (alone.notes > 0 && !alone.unbuiltPath) {
                Marks(t, token);
                continue;
            }
            const std::string kind = PassedKind(token, alone);
            t.passed[kind]++;
            Example(t, kind, token);
        }
        if (aloneTotal != perCell[i]) {
            ++t.mismatchedCells;
            std::printf("    cell %zu \"%s\": %d notes built, %d from its tokens alone\n", i, notes.c_str(),
                        perCell[i], aloneTotal);
        }
    }
    std::printf("    notes written %d, built %zu\n", t.written - writtenBefore, rec.notes.size());
}

void PrintCounts(const char* title, const Counts& c) {
    std::printf("  %s:", title);
    if (c.empty()) std::printf(" none");
    for (const auto& [k, v] : c) std::printf(" %s %d;", k.c_str(), v);
    std::printf("\n");
}

// Binary mode hands the bytes over unchanged, line ends included. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace
}  // namespace korvex

// Returns 2 when there is nothing to report on and 0 otherwise; checker problems, stopped builds
// and mismatches show only in the text.
int main(int argc, char** argv) {
    using namespace korvex;
    const std::filesystem::path corpus =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(KORVEX_ASSET_DIR) / "../../shared/corpus";
    std::vector<std::filesystem::path> charts;
    std::error_code ec;
    // With ec given, a folder that cannot be opened sets the code and yields no entries instead of
    // throwing, and the check after the loop then reports it.
    for (const auto& e : std::filesystem::directory_iterator(corpus, ec)) {
        if (e.path().filename().string().rfind("chart-0", 0) == 0 &&
            std::filesystem::is_regular_file(e.path() / "maidata.txt"))
            charts.push_back(e.path() / "maidata.txt");
    }
    if (ec || charts.empty()) {
        std::fprintf(stderr, "no charts under %s\n", corpus.c_str());
        return 2;
    }
    // Directory iteration has no defined order; sorting keeps reports of the same corpus
    // comparable line by line.
    std::sort(charts.begin(), charts.end());

    Tally total;
    for (const auto& path : charts) {
        Readmaidata r;
        r.ReadText(ReadAll(path), "corpus", true, nullptr);
        std::printf("%s  \"%s\"\n", path.parent_path().filename().c_str(),
                    r.strInfo[Readmaidata::TITLE].c_str());
        for (int d = 0; d < Define::DIFFICULT_MAX; ++d) {
            // The slots of the difficulties follow one another, so INOTE_1, LV_1 and FIRST_1 plus
            // d belong to the same chart. d counts from 0 and is printed as d + 1.
            const std::string& stream = r.strInfo[Readmaidata::INOTE_1 + d];
            if (stream.empty()) continue;
            const std::string check = MaidataChecker::Check(r.strInfo, d);
            std::string shown = check;
            std::replace(shown.begin(), shown.end(), '\n', ' ');
            // The quoted text is a temporary that lives until the end of this full expression, so
            // its c_str() stays valid for the printf.
            std::printf("  difficulty %d (lv %s): checker %s\n", d + 1,
                        r.strInfo[Readmaidata::LV_1 + d].c_str(),
                        check.empty() ? "passes" : ("\"" + shown + "\"").c_str());
            // A complaint from the checker is only counted; the stream is built all the same, so
            // both verdicts appear side by side.
            if (!check.empty()) ++total.checkerProblems;
            float first = 0;
            if (!ChartText::ParseFloat(r.strInfo[Readmaidata::FIRST_1 + d], first)) first = 0;
            // Copies, not references: ReportStream changes the totals, and the lines below need
            // the earlier values.
            const Counts passedBefore = total.passed, marksBefore = total.marks;
            ReportStream(total, stream, first);
            std::string lines[2];
            const Counts* now[2] = {&total.passed, &total.marks};
            const Counts* before[2] = {&passedBefore, &marksBefore};
            for (int i = 0; i < 2; ++i) {
                for (const auto& [k, v] : *now[i]) {
                    const auto b = before[i]->find(k);
                    // A kind first met in this stream is missing from the snapshot and counts from
                    // 0. If a kind went from 3 to 5, the line shows 2; unchanged kinds are left
                    // out.
                    const int n = v - (b == before[i]->end() ? 0 : b->second);
                    if (n) lines[i] += " " + k + " " + std::to_string(n) + ";";
                }
            }
            std::printf("    passed over:%s\n    read with ignored parts:%s\n",
                        lines[0].empty() ? " none" : lines[0].c_str(),
                        lines[1].empty() ? " none" : lines[1].c_str());
        }
    }

    const Tally& t = total;
    std::printf("\nTOTAL: %zu charts, %d streams; checker problems %d; builds finished %d, stopped %d\n",
                charts.size(), t.streams, t.checkerProblems, t.built, t.failed);
    std::printf(
        "  notes written %d, built %d: TapNum %d, HoldNum %d, SlideNum %d, BreakNum %d; slide paths %d "
        "(stars %d)\n",
        t.written, t.noteCount, t.tapNum, t.holdNum, t.slideNum, t.breakNum, t.paths, t.stars);
    PrintCounts("notes by template", t.notes);
    PrintCounts("slide segments by shape", t.shapes);
    PrintCounts("slide paths that did not build", t.faults);
    std::printf(
        "  stops %d, fades %d, life changes %d, judge-line switches %d; ignored (0) tempos %d, {0} divisors "
        "%d\n",
        t.stops, t.fades, t.lifeChanges, t.judgeLines, t.ignoredTempo, t.ignoredDivisor);
    std::printf("  cells read %d (comment cells %d); non-empty cells after E %d; streams without E %d\n",
                t.cells, t.commentCells, t.cellsAfterEnd, t.noEnd);
    int passedTotal = 0;
    for (const auto& [k, v] : t.passed) passedTotal += v;
    std::printf("  tokens passed over: %d (build warnings %d)\n", passedTotal, t.warnings);
    for (const auto& [k, v] : t.passed) {
        std::printf("    %-48s %5d  e.g.", k.c_str(), v);
        for (const std::string& e : t.examples.at(k)) std::printf(" %s", e.c_str());
        std::printf("\n");
    }
    PrintCounts("read tokens with ignored parts", t.marks);
    std::printf("  cells where the real build and the tokens built alone disagree: %d\n", t.mismatchedCells);
    return 0;
}
