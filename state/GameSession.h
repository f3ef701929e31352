#pragma once
// What the screens hand each other while the program runs: the song choice the game screen plays,
// the outcome of the play that the result screen and the command line read, the course run that
// outlives the screens, and the places the menus come back to. One instance, owned by the
// program (app/), reaches every screen through its ScreenContext; tests build their own.
#include <memory>
#include <optional>
#include <string>

#include "core/TimingCalibration.h"
#include "state/CourseProgress.h"
#include "state/RecordOutcome.h"
#include "state/ScoreResults.h"

namespace korvex {

// What the game screen needs of a course track: which one, and the course's life and damages.
struct ReplayData;

struct CourseTrack {
    int track = 0;  // 0-based in the course
    int life = 0;   // the life the track starts with
    int damageGreat = 0;
    int damageGood = 0;
    int damageMiss = 0;
};

// The song and how it is played, as song select, the course screen or the command line chose it.
struct SongChoice {
    // musicNo of the first built-in song, of the hidden song and of a course track; otherwise
    // the song's running number in the library.
    static constexpr int LUMENFALL = -1;
    static constexpr int SECRET_SONG = -2;
    static constexpr int COURSE_TRACK = 9999;
    // The song length when no clip could be measured.
    static constexpr float UNKNOWN_LENGTH = 3599.0f;

    // The chosen song's folder under the library root ("" for the built-in songs; a course
    // track's "<course>/<track>").
    std::string fileName;
    // A chart played from outside the library (the command line): the chart file and the folder
    // of its music and pictures. Empty: the library's song is played.
    std::string externalChart;
    std::string externalMedia;
    int musicNo = 0;
    int difficulty = 0;  // 0..6, by Define::DIFFICULT
    std::string level;   // the level text of the chosen difficulty
    // The chart's start offsets (the start-offset editor may change them during the play).
    float first = 0;
    float wait = 0;
    float seek = 0;
    bool practice = false;
    float musicLength = UNKNOWN_LENGTH;  // seconds of the song, for the practice stretch's limits
    bool online = false;
    std::string serverName;  // online mode: the server whose mirror holds the song
    bool secret = false;     // the hidden song's challenge (armed by the search word)
    // The command line ends the run on an automatic retry instead of reloading the screen.
    bool retryEndsPlay = false;
    // The command line ends a practice run where the stretch would start again.
    bool practiceEndsPlay = false;
    // A course track: set by the course screen, empty for any other play.
    std::optional<CourseTrack> course;
    // A replay being watched: the game screen plays its recorded inputs with its settings and
    // nothing of the play is kept. Empty for a play by the player.
    std::shared_ptr<const ReplayData> replay;

    // One of the two songs that ship with the game.
    bool BuiltInSong() const { return musicNo == LUMENFALL || musicNo == SECRET_SONG; }
};

// Why the game screen ended the play.
enum class EndReason {
    NONE = 0,         // still playing, or no play yet
    END_OF_CHART,     // the chart is over
    PRODUCTION_DONE,  // the ALL PERFECT / FULL COMBO / failure production has finished
    CHART_ERROR,      // the chart could not be read or built
    MUSIC_ERROR,      // the music could not be played
    PRACTICE_OVER,    // the practice stretch is over (the screen reloads, or the command line ends)
    QUIT,             // quit from the pause screen
    RESTART,          // restarted from the pause screen
};

// What the play left: the score engine's results (with the best score, rank and lost additional
// score song select set before it), why it ended, and what the result screen kept.
struct PlayOutcome {
    ScoreResults results;
    EndReason endReason = EndReason::NONE;
    // What the last result screen kept (nothing before the first one).
    std::optional<RecordOutcome> record;
    // The play's inputs as the game screen recorded them, for the result screen to complete with
    // the result and keep beside the record; empty when the play was not recorded (auto play, a
    // course track, practice, a replay watched).
    std::shared_ptr<ReplayData> replay;
};

// What the menus come back to while the program runs (across runs the stored preferences keep
// the song browser's place).
struct MenuPlaces {
    int configRow = 0;  // the option screen's selected row (GameConfig::CONFIG)
    int modeRow = 0;    // mode select's selected mode (SelectModeProcess::MODE)
    int courseRow = 0;  // the course list's selected course
};

// The timing calibration's run (the option screen's, or korvex calibrate's): where its clock
// started, the presses, and what became of the proposal. The command line scripts presses on
// that clock and prints the answer.
struct CalibrationRun {
    // Confirming stores nothing (korvex calibrate --json); set by the caller, kept by the screen.
    bool storeNothing = false;
    // The clicks are silence (korvex calibrate --no-audio); the clock runs the same.
    bool silent = false;
    // Time::unscaledTime at 0 on the run's clock; negative until the clicks start.
    double clockOrigin = -1;
    bool finished = false;  // every click has passed
    bool stored = false;    // the proposal was stored
    TimingCalibration taps;
    // The output latency the audio device reports, in seconds, when it reports one.
    std::optional<double> latency;
};

struct GameSession {
    SongChoice song;
    PlayOutcome outcome;
    std::optional<CourseProgress> course;
    MenuPlaces places;
    CalibrationRun calibration;
};

}  // namespace korvex
