#pragma once
// What the result screen kept of a play (RecordKeeper::Keep decides it), for the command line and
// the online ranking upload. Plain data.
#include <string>

namespace korvex {

// One play's experience step and the level it reached (PlayerProfile::GrantExperience).
struct LevelCheck {
    // The experience a first level needs (PlayerLevel::FIRST_NECESSARY_EXP).
    static constexpr int FIRST_NECESSARY_EXP = 10;
    int gain = 0;
    int levelBefore = 1;  // the stored level before the play
    int level = 1;        // the level reached
    int exp = 0;
    int necessaryExp = FIRST_NECESSARY_EXP;
    int LevelsGained() const { return level > levelBefore ? level - levelBefore : 0; }
};

struct RecordOutcome {
    enum class KEPT {
        NOTHING,      // auto play or a course track
        SCORE_FILE,   // the record file was replaced and the experience granted
        HIDDEN_SONG,  // the hidden song's records in stored preferences
        ABANDONED,    // the record file could not be read, merged into or written
    };
    KEPT kept = KEPT::NOTHING;

    std::string rank;        // ResultRank of the play
    bool isHiscore = false;  // a new best score (never in auto play or course mode)
    float bestScore = 0;     // the best score after the play
    float recordedBest = 0;  // the best score the records held before the play (kept when ABANDONED)
    int perfectNum = 0;      // non-critical PERFECT judgements over the four families

    std::string path;   // the record file (SCORE_FILE, ABANDONED)
    std::string error;  // ABANDONED: why, in plain words for the log
    // ABANDONED and not yet told in this run about this file: show `message` in the OK dialog.
    bool tellPlayer = false;
    std::string message;

    // The play's replay as kept beside the record ("" when none was written), and whether the
    // play was a replay watched (then nothing at all is kept).
    std::string replayPath;
    bool watched = false;

    // SCORE_FILE: the experience step, for the profile display's LevelCheck.
    bool experienceGranted = false;
    LevelCheck level;
};

}  // namespace korvex
