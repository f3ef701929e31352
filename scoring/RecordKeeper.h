#pragma once
// What a finished play leaves in the player's records, decided and stored without any screen.
// The result screen and `korvex play` call it once per play that is not retried:
//
//     PlayRecord play = PlayRecord::FromGame(prefs, session, std::time(nullptr));
//     FileRecordStorage files;
//     RecordOutcome kept = RecordKeeper::Keep(play, prefs, files);
//     session.outcome.results.BestScore = kept.bestScore;
//     if (kept.tellPlayer) dialogs.ShowOk(kept.message);        // once per broken file and run
//     if (kept.experienceGranted) profile->LevelCheck(kept.level); // the "Profile" display
//
// Keep decides the rank and whether the play is a new record, then, unless it was auto play:
// - the hidden song (the challenge, or MusicNo -2) goes to stored preferences only: its best
//   score, achievement and rank when beaten, the remaining score, its play count, and the
//   clear / FULL COMBO / ALL PERFECT flags;
// - a course track keeps nothing here (the course screen keeps the course's records);
// - any other song merges the play into its record file (Readmaidata::SaveScore) and, once that
//   write has succeeded, grants the experience and stores the profile's level keys.
// A record file that cannot be read, merged into or written is left exactly as it was, nothing
// else is stored for the play, and the outcome says so; the ranking upload of online mode is the
// caller's, after a successful save.
#include <ctime>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "core/RecordStorage.h"
#include "platform/Preferences.h"
#include "scoring/PlayerProfile.h"
#include "state/RecordOutcome.h"
#include "state/ScoreResults.h"

namespace korvex {

struct GameSession;

// One finished play and the state of the game it was played in. Plain data: the result screen
// fills it with FromGame, tests and tools field by field.
struct PlayRecord {
    // The score engine's results as the play left them, with BestScore, BestRank and BestAdsLost as the
    // song browser set them from the record file (ScoreFile::Grid) before the play.
    ScoreResults results;
    bool autoPlay = false;      // conf_Auto = 1: nothing is kept
    bool criticalMode = false;  // conf_CriticalMode = 1
    int difficulty = 0;         // 0..6
    // The song's folder under the library root ("Lumenfall" for the first built-in song), and the
    // data folder, online mode and server that pick its record file.
    std::string folderName;
    ChartLocation where;
    int musicNo = 0;          // SongChoice::musicNo: -1 the first built-in song, -2 the hidden one
    bool secretMode = false;  // the hidden-song challenge (SongChoice::secret)
    bool courseMode = false;
    std::time_t now = 0;  // the device's clock, for the double-experience period

    // From the game session (the song choice and the play's results), Define::FolderPath and the
    // options in stored preferences.
    static PlayRecord FromGame(const Preferences& prefs, const GameSession& session, std::time_t now);
};

class RecordKeeper {
  public:
    // Stored preferences of the hidden song.
    static constexpr std::string_view SecretMusic_Vesperin_HiScore = "SecretMusic_Vesperin_HiScore";
    static constexpr std::string_view SecretMusic_Vesperin_HiAchieve = "SecretMusic_Vesperin_HiAchieve";
    static constexpr std::string_view SecretMusic_Vesperin_Rank = "SecretMusic_Vesperin_Rank";
    static constexpr std::string_view SecretMusic_Vesperin_ScoreRemain = "SecretMusic_Vesperin_ScoreRemain";
    static constexpr std::string_view SecretMusic_Vesperin_PlayCnt = "SecretMusic_Vesperin_PlayCnt";
    static constexpr std::string_view SecretMusic_Vesperin_Clear = "SecretMusic_Vesperin_Clear";
    static constexpr std::string_view SecretMusic_Vesperin_FC = "SecretMusic_Vesperin_FC";
    static constexpr std::string_view SecretMusic_Vesperin_AP = "SecretMusic_Vesperin_AP";

    // Folder name of the first built-in song's records.
    static constexpr std::string_view BUILTIN_FOLDER = "Lumenfall";

    // The dialog text when a play could not be saved; the file's path follows on its own line.
    static constexpr Msg SAVE_FAILED_MESSAGE = Msg::RECORD_SAVE_FAILED;

    // A new best score: above the recorded one, outside auto play and course mode.
    static bool IsNewRecord(const PlayRecord& play);

    static RecordOutcome Keep(const PlayRecord& play, Preferences& prefs, RecordStorage& storage);

    // The inputs the song browser hands the score engine from one row of a record file:
    // BestScore (the score as an integer, 0 when it is none), BestRank, and BestAdsLost (the
    // negated "&adscore_remain", -1 when none is recorded).
    static void SetBestInputs(const ScoreFile::Grid& records, int difficulty, ScoreResults& results);

    // Forgets which broken files the player has been told about (tests).
    static void Reset();
};

}  // namespace korvex
