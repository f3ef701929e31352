/*
 * Decides where a finished play is recorded and what it earns. PlayRecord::FromGame gathers the
 * session and options into one value, and RecordKeeper::Keep works from that: an auto play stores
 * nothing, a hidden song goes to preferences, a course play stops there, and other plays go to the
 * song's record file. Experience is granted only after that file was saved. SetBestInputs works
 * the other way, turning a stored row into the earlier bests that Keep later compares with.
 */
#include "scoring/RecordKeeper.h"

#include <climits>
#include <numeric>
#include <set>

#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "scoring/ResultRank.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"

namespace korvex {

namespace {

// Record files the player has already been told about in this run.
std::set<std::string>& ReportedFiles() {
    static std::set<std::string> files;
    return files;
}

void KeepHiddenSong(const PlayRecord& play, const RecordOutcome& out, Preferences& prefs) {
    const ScoreResults& r = play.results;
    // Compares with the hidden song's own stored best, not with results.BestScore. Score,
    // achievement and rank change together, so they describe the same play.
    if (prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, 0) < r.TotalScore) {
        prefs.SetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, r.TotalScore);
        prefs.SetFloat(RecordKeeper::SecretMusic_Vesperin_HiAchieve, r.fAchivement);
        prefs.SetString(RecordKeeper::SecretMusic_Vesperin_Rank, out.rank);
    }
    // Written after each play, not just a best one: a best of 95 out of 100 is stored as -5.
    prefs.SetString(RecordKeeper::SecretMusic_Vesperin_ScoreRemain,
                    ScoreFile::PlainNumber(out.bestScore - r.TheoreticalScore));
    const int played = prefs.GetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt, 0);
    // Stops at INT_MAX, since adding one more would overflow a signed int.
    prefs.SetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt, played < INT_MAX ? played + 1 : played);
}

// Whether the record file holds no additional-score result for the play's difficulty yet: no
// file (a song the library has not scanned) or "-" in its row. A file that cannot be read says
// nothing here; the save reports it.
bool NoAdsRecorded(const PlayRecord& play, RecordStorage& storage) {
    const std::string path = ScoreFile::PathOf(play.folderName, play.where);
    // False leaves the decision to the play's own BestAdsLost; the range check also protects the
    // row index below.
    if (path.empty() || play.difficulty < 0 || play.difficulty >= ScoreFile::DIFFICULTY_MAX) return false;
    std::string text, error;
    switch (storage.ReadText(path, text, error)) {
        case RecordStorage::ReadState::MISSING:
            return true;
        case RecordStorage::ReadState::FAILED:
            return false;
        case RecordStorage::ReadState::OK:
            break;
    }
    ScoreFile::Grid grid = ScoreFile::BlankGrid();
    (void)ScoreFile::Read(text, grid);
    float lost = 0;
    // "-" does not parse as a number, and that is what marks the row as having no result.
    return !ChartText::ParseFloat(ChartText::Trim(grid[play.difficulty][ScoreFile::ADSCORE_REMAIN]), lost);
}

void KeepHiddenSongMarks(const ScoreResults& r, Preferences& prefs) {
    // Marks are only ever set here, so a later play without them does not take them away.
    if (r.nowFC) prefs.SetInt(RecordKeeper::SecretMusic_Vesperin_FC, 1);
    if (r.nowAP) prefs.SetInt(RecordKeeper::SecretMusic_Vesperin_AP, 1);
}

}  // namespace

PlayRecord PlayRecord::FromGame(const Preferences& prefs, const GameSession& session, std::time_t now) {
    const SongChoice& song = session.song;
    PlayRecord play;
    play.results = session.outcome.results;
    play.autoPlay = GameConfig::Get(prefs, ConfKeys::conf_Auto) == 1;
    play.criticalMode = GameConfig::Get(prefs, ConfKeys::conf_CriticalMode) == 1;
    play.difficulty = song.difficulty;
    play.musicNo = song.musicNo;
    play.folderName = play.musicNo == -1 ? std::string(RecordKeeper::BUILTIN_FOLDER) : song.fileName;
    play.where.FolderPath = Define::FolderPath();
    play.where.OnlineMode = song.online;
    play.where.SftpServerName = song.serverName;
    play.secretMode = song.secret;
    play.courseMode = song.course.has_value();
    play.now = now;
    return play;
}

bool RecordKeeper::IsNewRecord(const PlayRecord& play) {
    // Strictly less: equalling the best is not a new record.
    return !play.autoPlay && !play.courseMode && play.results.BestScore < play.results.TotalScore;
}

RecordOutcome RecordKeeper::Keep(const PlayRecord& play, Preferences& prefs, RecordStorage& storage) {
    const ScoreResults& r = play.results;
    RecordOutcome out;
    out.rank = ResultRank({r.fAchivement, r.TotalScore, r.TheoreticalScore, r.nowAP, r.ADRate});
    out.isHiscore = IsNewRecord(play);
    out.bestScore = out.isHiscore ? r.TotalScore : r.BestScore;
    out.recordedBest = r.BestScore;
    out.perfectNum = std::accumulate(r.PerfectCnt.begin(), r.PerfectCnt.end(), 0);
    // The rank, best score and PERFECT count are already filled in, so the caller gets them for an
    // auto play too.
    if (play.autoPlay) return out;

    // Tested before course mode, so a hidden song is kept even when played in a course. The clear
    // mark also needs secretMode and life left; musicNo -2 alone does not set it.
    if (play.secretMode || play.musicNo == -2) {
        KeepHiddenSong(play, out, prefs);
        if (play.secretMode && r.Life > 0) prefs.SetInt(SecretMusic_Vesperin_Clear, 1);
        KeepHiddenSongMarks(r, prefs);
        out.kept = RecordOutcome::KEPT::HIDDEN_SONG;
        return out;
    }
    if (play.courseMode) return out;

    ScorePlay sp;
    sp.difficulty = play.difficulty;
    sp.fc = r.nowFC;
    sp.ap = r.nowAP;
    sp.best = out.isHiscore;
    sp.rank = out.rank;
    sp.totalScore = r.TotalScore;
    sp.achievement = r.fAchivement;
    sp.bestScore = out.bestScore;
    sp.theoreticalScore = r.TheoreticalScore;
    sp.bestRank = r.BestRank;
    sp.criticalMode = play.criticalMode;
    // No recorded additional score counts as all of it lost, as the score engine's start does;
    // the record file decides, so a first play stores its result whoever started it.
    sp.bestAdsLost = r.BestAdsLost < 0 || NoAdsRecorded(play, storage) ? r.MaxADS : r.BestAdsLost;
    sp.lostADS = r.LostADS;
    sp.adRate = r.ADRate;

    const Readmaidata::ScoreSave saved = Readmaidata::SaveScore(play.folderName, play.where, sp, storage);
    out.path = saved.path;
    // A failed save returns before the experience step, so a play that was not recorded earns
    // none.
    if (!saved.saved) {
        out.kept = RecordOutcome::KEPT::ABANDONED;
        out.error = saved.error;
        // insert reports true only for a path not yet in the set, so repeated failures on one file
        // ask for a single notice until Reset.
        out.tellPlayer = ReportedFiles().insert(saved.path).second;
        out.message = Tr(SAVE_FAILED_MESSAGE) + "\n" + saved.path;
        return out;
    }
    out.kept = RecordOutcome::KEPT::SCORE_FILE;

    // Must come before the grant, which stores prof_Level only when it changes: a new player
    // staying at level 1 would otherwise have no stored level.
    PlayerProfile::EnsureDefaults(prefs);
    const int gain =
        PlayerLevel::ExpGain(out.perfectNum, r.nowFC, r.nowAP, out.rank, PlayerLevel::DoubleExpAt(play.now));
    out.level = PlayerProfile::GrantExperience(prefs, gain);
    out.experienceGranted = true;
    return out;
}

void RecordKeeper::SetBestInputs(const ScoreFile::Grid& records, int difficulty, ScoreResults& results) {
    // An unknown difficulty reads the first row instead of running outside the grid.
    if (difficulty < 0 || difficulty >= ScoreFile::DIFFICULTY_MAX) difficulty = 0;
    const auto& row = records[difficulty];
    int score = 0;
    results.BestScore = ChartText::ParseInt(row[ScoreFile::SCORE], score) ? static_cast<float>(score) : 0.0f;
    results.BestRank = row[ScoreFile::RANK];
    float remain = 0;
    // The file holds the loss as a negative remainder: "-12.5" gives 12.5 lost, and adding 0.0f
    // turns the -0 from "0" into plain 0. The -1 means none recorded, which Keep replaces with
    // MaxADS.
    results.BestAdsLost =
        ChartText::ParseFloat(row[ScoreFile::ADSCORE_REMAIN], remain) ? -remain + 0.0f : -1.0f;
}

void RecordKeeper::Reset() {
    // Forgets which files were reported, so the next failed save of each one tells the player
    // again.
    ReportedFiles().clear();
}

}  // namespace korvex
