#pragma once
// One play of one chart, as `korvex play` and the benchmarks run it: the request (what to play and
// how) → the plan (the chart read once, its difficulty and offsets, the run's settings, how long it
// lasts) → the game screen run on a host (the window or the headless host, through Host alone) →
// the results (the game session's outcome, printed as text or JSON).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/HostFactory.h"
#include "app/Screens.h"
#include "app/TouchScript.h"
#include "online/OnlineRankingUpload.h"
#include "platform/Host.h"
#include "state/GameSession.h"
#include "state/ReplayData.h"

namespace korvex {

class Json;
class Navigator;
struct ScreenContext;

// A practice play: the stretch in whole seconds and the speed, as the practice panel stores them.
struct PracticeRequest {
    int start = 0;
    int length = 0;
    float speed = 1.0f;
};

struct PlayRequest {
    // Exactly one of the four.
    std::string song, chart, builtin;  // builtin: "lumenfall" or "vesperine"
    // A course's track, "<course>/<track>" below <data folder>/course, played as the course screen
    // hands it over: with the life and damages the session's song choice holds for it
    // (CourseRun::StartTrack), and left through the result screen, which hands the result back
    // to the session's course run.
    std::string courseTrack;
    int difficulty = -1;  // -1: the first difficulty with notes
    bool autoPlay = false, headless = false, noAudio = false, syncReport = false;
    std::string dataDir;
    // Online mode: `song` is a mirrored song ("Folder/Song" or "Song" below the stored server's
    // mirror); after a saved play its ranking is merged and uploaded.
    bool online = false;
    std::string touchesFile;  // scripted touches (TouchScript.h); or give them directly:
    std::vector<ScriptedTouch> touches;
    // Stored options for this run only (conf_ keys), checked against the option catalogue.
    std::vector<std::pair<std::string, std::string>> options;
    // A replay to watch (scoring/ReplayFile): its inputs are played with its settings on the
    // chart given, or else on the song it names, and nothing is kept. It goes with none of auto
    // play, touches, practice, online mode or a course track.
    std::string replayFile;
    // Practice mode with these settings; the run ends where the stretch would start again.
    std::optional<PracticeRequest> practice;
    // Screenshots when the game clock reaches a time, or of the result screen (RESULT_SHOT).
    static constexpr double RESULT_SHOT = -1e300;
    std::vector<std::pair<double, std::string>> shots;
    // Called once a frame on the frame thread, at the point of the frame where the screenshots are
    // taken (before the screen's own steps): what korvex render records.
    std::function<void()> eachFrame;
    // Frame size, headless frame time, preference files (headless is taken from `headless`).
    HostChoice host;
};

class PlaySession {
  public:
    // Host seconds the headless host stays on the result screen before the run ends.
    static constexpr double RESULT_TIME = 1.0;

    // What went wrong, with the command's exit code (1 refused, 2 usage or file error); `usage`
    // asks the command to point at its --help.
    struct Failure {
        int code = 0;
        std::string message;
        bool usage = false;
    };

    // The play's song choice and outcome go into `session` when given (a course command's run
    // of tracks shares one), else into a session of its own.
    explicit PlaySession(PlayRequest request, GameSession* session = nullptr);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Reads the chart and the touches, makes the host with the run's settings and loads the game
    // screen, ready for its first turn. False with failure() set when something is refused.
    bool Open();
    // Plays to the end: the window until the player leaves the result screen or the window
    // closes, the headless host with the scripted touches on the game clock and then a moment of
    // the result screen. The result screen keeps the play (record file, hidden song's records,
    // experience). False with failure() when the play did not reach the result screen (a dialog,
    // an error, the window closed).
    bool Run();

    const Failure& failure() const { return failure_; }
    GameSession& session() { return session_; }
    const GameSession& session() const { return session_; }

    // How the run left its stand-in screens: 0 on the screen after the result or a retry, 1 left
    // for song select without a result, -1 not yet; a course track's result handed over.
    struct RunEnd {
        int exitCode = -1;
        bool handedOver = false;
    };
    Host& host() { return *host_; }
    // The play has left the game screen or shows a dialog.
    bool Stuck() const;
    // Seconds of chart (with the ending), as long as the silent track lasts.
    double chartLength() const { return chartLength_; }
    int difficulty() const { return session_.song.difficulty; }

    // The results of the play as one JSON object (the `korvex play --json` form, with what was
    // kept under "record"), or as text.
    std::string ResultJson() const;
    std::string ResultText() const;
    // The game clock against the music's position (--sync-report), as text.
    static std::string SyncReport();

  private:
    void RecordJson(Json& j) const;
    void RankingJson(Json& j) const;
    // The ranking upload's outcome once it has ended (online mode), nothing before.
    std::optional<OnlineRankingUpload::Outcome> Uploaded() const;
    bool Fail(int code, std::string message, bool usage = false);
    bool Plan();
    // The replay of the request: read, its song found (when none was given), checked.
    bool PlanReplay();
    bool CheckReplayChart(const std::string& chartFile);
    bool MakeHost();
    bool SetUpMusic();
    // The screens the command puts around the game screen (app/Screens.h).
    StandInScreens StandIns();

    PlayRequest request_;
    Failure failure_;
    std::unique_ptr<GameSession> own_;
    GameSession& session_;
    std::unique_ptr<Navigator> navigator_;
    std::unique_ptr<ScreenContext> context_;
    std::unique_ptr<OnlineRankingUpload::Uploads> uploads_;
    RunEnd end_;
    std::unique_ptr<Host> host_;
    double chartLength_ = 1;
    std::string media_;
    std::string track_;
    std::string onlineSong_;  // the mirrored song's path below the mirror root
    std::shared_ptr<const ReplayData> replay_;
    struct Setting {
        std::string key;
        bool isFloat;
        float value;
    };
    std::vector<Setting> settings_;
};

}  // namespace korvex
