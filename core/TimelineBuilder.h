#pragma once
// The timeline build: a note stream becomes every note of the chart, the answer-sound times,
// the stop lists, the end of the chart, the note counts and the scheduled effects. The same
// build serves the game (whose factory makes scene objects) and the chart inspector (whose
// factory keeps records). Holds the timeline fields of CreateNotes so the driver can own it.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ButtonPlacement.h"
#include "core/Messages.h"
#include "core/NoteFactory.h"
#include "core/SlidePath.h"
#include "core/TimelineSink.h"

namespace korvex {

// The play options the build needs; the driver reads them from the stored preferences.
struct TimelineOptions {
    ButtonPlacement placement;  // conf_Mirror, conf_Turn and the shuffled RandomPos
    float DefaultSpeed = 1.0f;  // conf_Hispeed * 0.5
    float SlideSize = 1.0f;     // conf_SlideSize: scale of the slide parts
    float AnswerOffset = 0;     // conf_AnsOffset, tenths of a second
    bool PracticeMode = false;
    float PracticeStartTime = 0;  // seconds
};

struct TimelineResult {
    bool ok = true;
    std::string message;  // the dialog text of a chart error
    int cell = -1;        // index of the failing cell
};

class TimelineBuilder {
  public:
    TimelineBuilder(NoteFactory& factory, TimelineSink& sink);
    TimelineBuilder(const TimelineBuilder&) = delete;  // NotePos points into the owned stream
    TimelineBuilder& operator=(const TimelineBuilder&) = delete;

    // Split a stream (one INOTE slot) into NotePos.
    void SetStream(std::string stream);
    // The first cell must carry a "(" tempo ")": true (and the error dialog) when it does not.
    bool CheckData();
    // HiSpeed and DefaultSpeed take the speed option (practice mode divides HiSpeed by its time
    // scale after this, before Build).
    void SetOptions(const TimelineOptions& options);
    // Every cell from nextTiming = First on, then the answer-sound list and the score counts.
    // Stops at the first chart error (its dialog has been shown through the sink).
    TimelineResult Build(float First);
    // SetStream, CheckData, SetOptions and Build in one go (the inspector's path).
    TimelineResult Run(std::string stream, float First, const TimelineOptions& options);

    static constexpr std::string_view SlidePattern = "-^v<>pqszVw";  // "[-^v<>pqszVw]"

    // Timeline fields, as the driver and the notes read them.
    std::vector<std::string_view> NotePos;
    float BPM = 0;
    float nowMinute = 1;
    float nextTiming = 0;
    float LastTiming = 0;
    bool DataEndFlg = false;
    std::vector<float> StorageTiming;
    std::vector<float> StopTiming;
    std::vector<float> StopLength;
    float HiSpeed = 1.0f;
    float DefaultSpeed = 1.0f;
    int TapNum = 0;
    int HoldNum = 0;
    int SlideNum = 0;
    int BreakNum = 0;
    // Touch notes and touch holds, also counted in TapNum and HoldNum (what the score engine sees).
    int TouchNum = 0;
    int TouchHoldNum = 0;
    int AnswerCnt = 0;  // practice mode: first answer time after the start
    ButtonPlacement placement;
    // A "(0)" or "{0}" (or a negative value) inside the stream leaves the tempo or divisor in
    // force; these count how often that happened, for the inspector.
    int IgnoredTempo = 0;
    int IgnoredDivisor = 0;
    // A "{#S}" divisor: each cell lasts S seconds until the next divisor; 0 when none is in force.
    float CellSeconds = 0;
    // What the build passed over, in the chart checker's words (first one first): note tokens
    // it cannot read and slide paths that do not build. The chart still plays without them.
    std::vector<std::string> Warnings;
    std::vector<int> WarningCells;  // the cell index of each warning

    // Notes joined by "`" follow each other by this step, in writing order.
    static constexpr float BACKTICK_STEP = 1.0f / 60.0f;

    // The chart-error messages of the build.
    static constexpr Msg MSG_BPM = Msg::TIMELINE_BPM;
    static constexpr Msg MSG_DIVISOR = Msg::TIMELINE_DIVISOR;
    static constexpr Msg MSG_STOP = Msg::TIMELINE_STOP;
    static constexpr Msg MSG_HISPEED = Msg::TIMELINE_HISPEED;
    static constexpr Msg MSG_FADEIN = Msg::TIMELINE_FADEIN;
    static constexpr Msg MSG_FADEOUT = Msg::TIMELINE_FADEOUT;
    static constexpr Msg MSG_LIFE = Msg::TIMELINE_LIFE;
    // The warning for something passed over in cell n (numbered as the checker numbers cells).
    static std::string SkipWarning(int n, std::string_view token);
    static std::string PathWarning(int n, std::string_view path);

    // The length a:b at the current tempo, (60 / BPM) * 4 / (a / b); 0 when a or b is 0 and
    // whenever the result would not be a finite, non-negative time.
    float MeasureLength(float a, float b) const;

  private:
    // The chart error of the cell's groups or tags; none when they read.
    std::optional<Msg> ParseGroups();
    std::optional<Msg> ParseTags(int cell);
    void RunCreators();
    void Advance();
    TimelineResult Fail(Msg message, int cell);

    void CreateTap(int cell);
    void CreateExTap(int cell);
    void CreateEach(int cell);
    void CreateBreak(int cell);
    void CreateHold(int cell);
    void CreateSlideTap(int cell);
    void CreateSlideTapOnly(int cell);
    // The cell holds only tokens the seven creators read (or ones nobody reads, which are
    // warned about here unless the creators still make a note of them): true. Otherwise the
    // cell goes to CreateNotation.
    bool ScanCell(int cell);
    // Whether the creators make any note of this token alone (in a group when `inGroup`).
    static bool CreatorsBuild(std::string_view token, bool inGroup);
    bool CreatorsBuildCached(const std::string& token, bool inGroup);
    void Warn(int cell, std::string warning);
    // Every note of the cell by the whole grammar (TimelineNotation.cpp).
    void CreateNotation(int cell);
    int PlaceSensor(int sensor) const;
    int CheckerNumber(int cell) const;

    NoteLine CreateEachLine(const std::vector<int>& written);
    NoteLine GuideLine(NoteLine::TEMPLATE t, int button) const;
    NotePlan MakeNote(NotePlan::TEMPLATE t, Define::JUDGENOTE_TYPE judge, int button, int cell) const;
    NotePlan MakeSlide(int head, int cell) const;
    void BuildPaths(NotePlan& slide, const std::vector<std::string>& paths, SlideStarPlan::TEMPLATE star);
    bool HoldLength(std::string_view text, float& length) const;
    void Emit(std::vector<NotePlan>& notes);

    NoteFactory& factory_;
    TimelineSink& sink_;
    SlidePlacement slidePlacement_;
    float answerOffset_ = 0;
    bool practice_ = false;
    float practiceStart_ = 0;
    std::string stream_;
    std::string cell_;                // the cell being parsed; creators rewrite it in place
    std::vector<int> checkerNumber_;  // per cell: its number among the non-empty cells
    // A builder asked by CreatorsBuild: it asks no further.
    bool probe_ = false;
    // CreatorsBuild's answers for this stream, alone and in a group: a chart repeats its tokens.
    std::unordered_map<std::string, bool> creatorsBuild_[2];
    // Scratch of the creators.
    int NoteNo = 0;
    bool isSlideEach = false;
    bool bCreatedLine = false;
};

}  // namespace korvex
