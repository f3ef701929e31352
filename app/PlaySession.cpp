#include "app/PlaySession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/Json.h"
#include "app/OverlayPreferences.h"
#include "app/ResultJson.h"
#include "app/Screens.h"
#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/OptionCatalogue.h"
#include "core/Readmaidata.h"
#include "core/TextFile.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"
#include "course/CourseManager.h"
#include "course/CourseScreen.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/FWSManager.h"
#include "gameplay/GameScreen.h"
#include "gameplay/PracticeManager.h"
#include "online/OnlineRankingUpload.h"
#include "online/SftpMirror.h"
#include "online/SftpServerSettings.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/desktop/SqlitePreferences.h"
#include "results/ResultScreen.h"
#include "scoring/FileRecordStorage.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RecordKeeper.h"
#include "scoring/ReplayFile.h"
#include "scoring/ReplayStore.h"
#include "scoring/ResultRank.h"
#include "state/GameSession.h"
#include "state/PlayState.h"
#include "state/PrefKeys.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

std::string Number(double v) {
    return JsonNumber(v);
}

std::string Decimal(double v) {
    return JsonDecimal(v);
}

// Ends the run: on the screen after the result (the song selection until it exists), or on the
// result screen's place when the play was retried (0), or on the song selection reached from the
// game screen without a result (1).
class PlayEnd : public Component {
  public:
    PlayEnd(const GameSession& session, PlaySession::RunEnd& end, bool course = false)
        : session_(session), end_(end), course_(course) {}
    PlayEnd(const PlayEnd&) = default;
    void Start() override {
        // A practice run ends where its stretch would start again, or when the player quits it.
        const EndReason reason = session_.outcome.endReason;
        const bool practiceDone =
            session_.song.practice && (reason == EndReason::PRACTICE_OVER || reason == EndReason::QUIT);
        const bool kept = session_.outcome.record.has_value();
        end_.exitCode = kept || session_.outcome.results.isRetry || practiceDone ? 0 : 1;
        if (course_) end_.handedOver = kept;
        Host::Current().Quit();
    }

  private:
    const GameSession& session_;
    PlaySession::RunEnd& end_;
    bool course_;
};

// The folder name of a song's records: its path below <data folder>/score/ when it lies there,
// else its own name.
std::string RecordFolderName(const std::string& songFolder) {
    namespace fs = std::filesystem;
    // Takes the errors of the path functions so that they do not throw; the code carries on with
    // whatever path came back.
    std::error_code ec;
    const fs::path song = fs::weakly_canonical(fs::absolute(songFolder, ec), ec);
    const fs::path score = fs::weakly_canonical(fs::absolute(Define::FolderPath() + "/score", ec), ec);
    // With the score folder at /d/score, the song /d/score/Pack/Song gives "Pack/Song". The song
    // /x/Song gives "../../x/Song", which starts with ".." and so falls through to the plain
    // folder name "Song". The score folder itself gives "." and falls through too.
    const fs::path relative = song.lexically_relative(score);
    const std::string r = relative.generic_string();
    if (!r.empty() && r != "." && r.rfind("..", 0) != 0) return r;
    std::string name = song.filename().string();
    // A path ending in a slash has an empty last component; the name is then taken one level up,
    // so "/x/Song/" still gives "Song".
    if (name.empty() || name == ".") name = song.parent_path().filename().string();
    return name;
}

// The best score, rank and lost additional score the song browser would hand the score engine.
void SetBestInputs(Preferences& prefs, GameSession& session) {
    ScoreResults& results = session.outcome.results;
    if (session.song.musicNo == SongChoice::SECRET_SONG || session.song.secret) {
        results.BestScore = prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, 0);
        results.BestRank = prefs.GetString(RecordKeeper::SecretMusic_Vesperin_Rank, "");
        return;
    }
    const PlayRecord where = PlayRecord::FromGame(prefs, session, 0);
    const std::string path = ScoreFile::PathOf(where.folderName, where.where);
    if (path.empty()) return;
    FileRecordStorage files;
    std::string text, error;
    if (files.ReadText(path, text, error) != RecordStorage::ReadState::OK) return;
    ScoreFile::Grid grid = ScoreFile::BlankGrid();
    (void)ScoreFile::Read(text, grid);
    RecordKeeper::SetBestInputs(grid, session.song.difficulty, results);
}

// Hands scripted touches to the window on the game clock: each a little ahead of its time, at the
// host time the clock will read it at (so it arrives with the turn that reaches that time, as a
// real touch would), carrying its game time exactly, so the judge sees it where a headless play of
// the same script does. A touch before the clock's start counts at the start.
class TouchFeeder : public Component {
  public:
    // Game seconds ahead of the clock that touches are handed over.
    static constexpr double LEAD = 0.25;
    explicit TouchFeeder(std::vector<ScriptedTouch> t) : touches_(std::move(t)) {}
    TouchFeeder(const TouchFeeder&) = default;
    void Update() override {
        if (!PlayState::JudgeStart || PlayState::clock.empty()) return;
        if (start_ != start_) start_ = PlayState::nowTime;
        Host& host = Host::Current();
        while (next_ < touches_.size() && touches_[next_].time <= PlayState::clock.lastGameTime() + LEAD) {
            const ScriptedTouch& t = touches_[next_];
            const double game = std::max(t.time, start_);
            const double at = PlayState::clock.HostTimeAt(game);
            if (!std::isfinite(at)) break;  // the clock is held (paused)
            const Host::TouchAction action = t.action == ScriptedTouch::Action::Down ? Host::TouchAction::Down
                                             : t.action == ScriptedTouch::Action::Move
                                                 ? Host::TouchAction::Move
                                                 : Host::TouchAction::Up;
            host.ScriptTouch(at, action, t.finger, t.field, game);
            ++next_;
        }
    }

  private:
    std::vector<ScriptedTouch> touches_;
    std::size_t next_ = 0;
    double start_ = std::numeric_limits<double>::quiet_NaN();
};

// Watches the game clock against the music's exact position while the music plays.
class SyncWatch : public Component {
  public:
    explicit SyncWatch(float seek) : seek_(seek) {}
    SyncWatch(const SyncWatch&) = default;
    void Update() override {
        if (!PlayState::JudgeStart || PlayState::isPause) return;
        GameObject* music = GameObject::FindWithTag("PlayMusic");
        auto* source = music ? music->GetComponent<AudioSource>() : nullptr;
        if (!source || !source->player().isPlaying()) return;
        // This runs before the driver in each frame: the clock it reads is last frame's, so it is
        // compared with the position read last frame, just before that clock was set.
        const double position = source->player().time() - seek_;
        const auto readAt = std::chrono::steady_clock::now();
        if (lastPosition_ >= 0) {
            const double gap = PlayState::nowTime - lastPosition_;
            ++frames;
            // The position moves between the device's buffers too; it never goes back while playing.
            if (position < lastPosition_) ++backwards;
            if (position == lastPosition_) ++still;
            largestAny = std::max(largestAny, std::fabs(gap));
            if (PlayState::nowTime > SETTLED) {
                largestSettled = std::max(largestSettled, std::fabs(gap));
                settledGaps.push_back(std::fabs(gap));
                // How far the position's move since the last frame strays from the monotonic clock's:
                // the position's own smoothness, apart from how the game clock follows it.
                const double elapsed = std::chrono::duration<double>(readAt - lastReadAt_).count();
                settledSteps.push_back(
                    std::fabs(position - lastPosition_ - elapsed * source->player().pitch()));
            }
            if (lastPosition_ != positionBefore_) {
                ++updates;
                largest = std::max(largest, std::fabs(gap));
                last = gap;
            }
        }
        positionBefore_ = lastPosition_;
        lastPosition_ = position;
        lastReadAt_ = readAt;
        lastTime = PlayState::nowTime;
    }
    static void Clear() {
        largest = largestAny = largestSettled = last = lastTime = 0;
        frames = updates = backwards = still = 0;
        settledGaps.clear();
        settledSteps.clear();
    }
    static constexpr double SETTLED = 2.0;  // seconds of play before the clock has caught the music
    static inline double largest = 0, largestAny = 0, largestSettled = 0, last = 0, lastTime = 0;
    static inline long frames = 0, updates = 0, backwards = 0, still = 0;
    static inline std::vector<double> settledGaps, settledSteps;
    static double Percentile(double p, std::vector<double> g = settledGaps) {
        if (g.empty()) return 0;
        const auto k = static_cast<std::ptrdiff_t>(p * static_cast<double>(g.size() - 1));
        std::nth_element(g.begin(), g.begin() + k, g.end());
        return g[static_cast<std::size_t>(k)];
    }

  private:
    float seek_;
    double lastPosition_ = -1, positionBefore_ = -1;
    std::chrono::steady_clock::time_point lastReadAt_{};
};

// Saves the screen when the game clock passes the asked times.
class ScreenshotTaker : public Component {
  public:
    ScreenshotTaker(const GameSession& session, std::vector<std::pair<double, std::string>> shots)
        : session_(session), shots_(std::move(shots)) {}
    ScreenshotTaker(const ScreenshotTaker&) = default;
    void Update() override {
        Host& host = Host::Current();
        // The result screen's shots, half a second after it started.
        if (session_.outcome.record && resultSince_ < 0) resultSince_ = host.time().realtimeSinceStartup;
        const bool resultDue = resultSince_ >= 0 && host.time().realtimeSinceStartup - resultSince_ >= 0.5;
        for (auto& [time, file] : shots_) {
            if (file.empty() || time != PlayRequest::RESULT_SHOT || !resultDue) continue;
            if (Status saved = host.SaveScreenshot(file); !saved)
                std::fprintf(stderr, "korvex play: screenshot %s: %s\n", file.c_str(), saved.error().c_str());
            file.clear();
        }
        if (!PlayState::JudgeStart) return;
        for (auto& [time, file] : shots_) {
            if (file.empty() || time == PlayRequest::RESULT_SHOT || PlayState::nowTime < time) continue;
            if (Status saved = Host::Current().SaveScreenshot(file); !saved)
                std::fprintf(stderr, "korvex play: screenshot %s: %s\n", file.c_str(), saved.error().c_str());
            file.clear();
        }
    }

  private:
    const GameSession& session_;
    std::vector<std::pair<double, std::string>> shots_;
    // Negative until the result has been seen.
    double resultSince_ = -1;
};

// Calls the request's hook every frame.
class EachFrame : public Component {
  public:
    explicit EachFrame(std::function<void()> hook) : hook_(std::move(hook)) {}
    EachFrame(const EachFrame&) = default;
    void Update() override { hook_(); }

  private:
    std::function<void()> hook_;
};

}  // namespace

PlaySession::PlaySession(PlayRequest request, GameSession* session)
    : request_(std::move(request)),
      own_(session ? nullptr : std::make_unique<GameSession>()),
      session_(session ? *session : *own_) {}

PlaySession::~PlaySession() {
    // The screens go before the session, the navigator and the uploads they are handed.
    host_.reset();
}

// Returns false so that a step can record its failure and leave in one statement. With usage set,
// RunPlayCommand prints the message as a usage error and returns 2 whatever the code is.
bool PlaySession::Fail(int code, std::string message, bool usage) {
    failure_ = Failure{code, std::move(message), usage};
    return false;
}

bool PlaySession::Open() {
    if (!Plan() || !MakeHost()) return false;
    if (!request_.courseTrack.empty()) {
        // Handed over and stored as the course screen does when it starts the track, so they last.
        session_.song.musicNo = CourseManager::MUSIC_NO;
        CourseManager::HandOverTrack(host_->preferences(), session_.song);
    }
    if (!SetUpMusic()) return false;
    Host& host = *host_;
    if (!request_.touches.empty() && !request_.headless) {
        GameObject* feeder = host.engine().CreateGameObject("TouchFeeder");
        feeder->AddComponent<TouchFeeder>(request_.touches);
        host.scenes().DontDestroyOnLoad(feeder);
    }
    if (request_.syncReport) {
        SyncWatch::Clear();
        GameObject* watch = host.engine().CreateGameObject("SyncWatch");
        watch->AddComponent<SyncWatch>(session_.song.seek);
        host.scenes().DontDestroyOnLoad(watch);
    }
    if (!request_.shots.empty()) {
        GameObject* shooter = host.engine().CreateGameObject("Screenshots");
        shooter->AddComponent<ScreenshotTaker>(session_, request_.shots);
        host.scenes().DontDestroyOnLoad(shooter);
    }
    if (request_.eachFrame) {
        GameObject* hook = host.engine().CreateGameObject("EachFrame");
        hook->AddComponent<EachFrame>(request_.eachFrame);
        host.scenes().DontDestroyOnLoad(hook);
    }

    if (request_.courseTrack.empty())
        SetBestInputs(host.preferences(), session_);
    else
        session_.outcome.results.BestScore = 0;  // a course track has no best of its own
    navigator_ = std::make_unique<Navigator>(host.scenes());
    context_ = std::make_unique<ScreenContext>(ScreenContext{host, session_, *navigator_, {}});
    uploads_ = std::make_unique<OnlineRankingUpload::Uploads>();
    if (request_.online) OnlineRankingUpload::Install(*context_, *uploads_);
    RegisterScreens(host.scenes(), *context_, StandIns());
    end_ = RunEnd{};
    if (Status s = navigator_->Go(GameScreen::NAME); !s) return Fail(1, s.error());
    host.engine().LoadPendingScene();
    return true;
}

StandInScreens PlaySession::StandIns() {
    // The game screen as the window game has it; the command takes the place of the screens
    // around it. A play that is not retried ends on the result screen, which keeps it; an
    // automatic retry (retryEndsPlay) or a practice run ends where the result screen would be,
    // without keeping it. The screen after the result and the course screen a course track's
    // result leads to end the run.
    GameSession& session = session_;
    RunEnd& end = end_;
    ScreenContext& context = *context_;
    const auto ending = [&session, &end](bool course) {
        return [&session, &end, course](Scene& s) {
            s.CreateGameObject("End")->AddComponent<PlayEnd>(session, end, course);
        };
    };
    StandInScreens standIns;
    standIns[std::string(ResultScreen::NAME)] = [&session, &context, end = ending(false)](Scene& s) {
        if (session.outcome.results.isRetry || session.song.practice)
            end(s);
        else
            ResultScreen::Build(s, context);
    };
    standIns[std::string(ResultScreen::NEXT_SCREEN.m_SceneName)] = ending(false);
    standIns[std::string(CourseScreen::NAME)] = ending(true);
    return standIns;
}

bool PlaySession::PlanReplay() {
    PlayRequest& a = request_;
    replay_.reset();
    if (a.replayFile.empty()) return true;
    if (a.autoPlay) return Fail(2, "--replay plays the recorded inputs: leave out --auto", true);
    if (!a.touchesFile.empty() || !a.touches.empty())
        return Fail(2, "--replay plays the recorded inputs: leave out --touches", true);
    if (a.practice) return Fail(2, "--replay goes without --practice", true);
    if (a.online || !a.courseTrack.empty())
        return Fail(2, "--replay plays a song of its own, not online or in a course", true);
    if (a.difficulty >= 0)
        return Fail(2, "--replay plays the difficulty it was recorded on: leave out --difficulty", true);
    auto r = std::make_shared<ReplayData>();
    std::string error;
    if (!ReplayFile::Read(a.replayFile, *r, error)) return Fail(1, error);
    if ((!a.song.empty()) + (!a.chart.empty()) + (!a.builtin.empty()) == 0) {
        // The song it names: a built-in one, a folder below the data folder, or one outside it.
        if (r->builtIn == ReplayData::BuiltIn::LUMENFALL)
            a.builtin = "lumenfall";
        else if (r->builtIn == ReplayData::BuiltIn::HIDDEN)
            a.builtin = "vesperine";
        else if (r->song.empty())
            return Fail(1, a.replayFile + " names no song: give --song or --chart");
        else if (r->song.front() == '/')
            a.song = r->song;
        else if (!Readmaidata::IsSafeName(r->song))
            return Fail(1, a.replayFile + " names a song outside the data folder (\"" + r->song + "\")");
        else
            a.song = Define::FolderPath() + "/" + r->song;
        if (r->song.rfind("sftp/", 0) == 0) {
            // A mirrored song's audio and picture sit in its server's mirror root.
            const auto slash = r->song.find('/', 5);
            if (slash != std::string::npos) media_ = Define::FolderPath() + "/" + r->song.substr(0, slash);
        }
    }
    a.difficulty = r->difficulty;
    replay_ = std::move(r);
    return true;
}

bool PlaySession::CheckReplayChart(const std::string& chartFile) {
    if (!replay_) return true;
    std::string sha, error;
    if (!ReplayStore::HashChart(chartFile, sha, error)) return Fail(1, error);
    if (sha != replay_->chartSha256)
        return Fail(1, "the replay was recorded on the chart with SHA-256 " + replay_->chartSha256 +
                           ", but the chart found (" + chartFile + ") has SHA-256 " + sha);
    return true;
}

bool PlaySession::Plan() {
    PlayRequest& a = request_;
    if (!a.dataDir.empty()) Define::SetFolderPath(a.dataDir);
    media_.clear();
    if (!PlanReplay()) return false;
    const bool course = !a.courseTrack.empty();
    if (course) {
        if (!a.song.empty() || !a.chart.empty() || !a.builtin.empty())
            return Fail(2, "a course track is played alone", true);
        a.song = Define::FolderPath() + "/course/" + a.courseTrack;
    }
    if ((!a.song.empty()) + (!a.chart.empty()) + (!a.builtin.empty()) != 1)
        return Fail(2, "give one of --song, --chart or --builtin", true);
    if (!a.builtin.empty() && a.builtin != "lumenfall" && a.builtin != "vesperine")
        return Fail(2, "unknown built-in song \"" + a.builtin + "\"", true);
    if (a.difficulty >= Define::DIFFICULT_MAX) return Fail(2, "--difficulty wants 0 to 6", true);
    std::string onlineRoot, serverName;
    if (a.online) {
        if (course || a.song.empty())
            return Fail(2, "--online plays a mirrored song: give --song PATH", true);
        if (!Readmaidata::IsSafeName(a.song))
            return Fail(2, "--song wants a song path inside the mirror (\"Folder/Song\" or \"Song\")", true);
        // The server settings live in the stored preferences, as the mode-select screen left them.
        auto prefs = SqlitePreferences::Open(a.host.preferencesFile.empty() ? SqlitePreferences::DefaultPath()
                                                                            : a.host.preferencesFile);
        if (!prefs) return Fail(2, "cannot open the stored preferences: " + prefs.error());
        serverName = SftpServerSettings::Load(**prefs).ServerName;
        auto root = SftpMirror::RootFor(Define::FolderPath(), serverName);
        if (!root) return Fail(1, root.error());
        onlineRoot = *root;
        onlineSong_ = a.song;
        a.song = onlineRoot + "/" + onlineSong_;
    }

    // The chart, read once here to choose the difficulty and its offsets.
    // A fresh choice and outcome; a course track keeps the life and damages the course command
    // started it with (the course screen's hand-over), and the course run stays as it was left.
    const std::optional<CourseTrack> track = session_.song.course;
    SongChoice& song = session_.song;
    song = SongChoice{};
    session_.outcome = PlayOutcome{};
    if (course)
        song.course = track.value_or(CourseTrack{});
    else
        session_.course.reset();
    CreateNotes::Reset();
    Readmaidata chart;
    if (!a.builtin.empty()) {
        if (a.builtin == "lumenfall") {
            chart.ReadLumenfall(Resources::AssetDir());
            song.musicNo = SongChoice::LUMENFALL;
        } else {
            chart.ReadSecret(Resources::AssetDir());
            song.musicNo = SongChoice::SECRET_SONG;
        }
        if (!CheckReplayChart(ReplayStore::ChartFileOf(song))) return false;
    } else {
        const std::string file = a.chart.empty() ? a.song + "/maidata.txt" : a.chart;
        // Only a regular file within the chart limit: a FIFO or a device would hang the run.
        std::string text, error;
        const TextFile::State read = TextFile::Read(file, TextFile::CHART_LIMIT, text, error);
        if (read == TextFile::State::MISSING) error = "cannot read " + file + ": there is no such file";
        if (read != TextFile::State::OK) return Fail(2, "cannot read the chart: " + error);
        chart.ReadText(std::move(text), "", true, nullptr);
        if (!CheckReplayChart(file)) return false;
        std::string media = std::filesystem::path(file).parent_path().string();
        if (media.empty()) media = ".";
        // A replay of a mirrored song found its media folder already.
        if (media_.empty()) media_ = std::move(media);
        song.externalChart = file;
        song.externalMedia = media_;
        song.fileName = course ? a.courseTrack : RecordFolderName(a.chart.empty() ? a.song : media_);
        if (a.online) {
            // A mirrored song's audio and picture sit in the mirror root, its records under the server.
            media_ = onlineRoot;
            song.fileName = onlineSong_;
            song.online = true;
            song.serverName = serverName;
        }
    }
    int d = a.difficulty;
    if (d < 0) {
        for (int k = 0; k < Define::DIFFICULT_MAX && d < 0; ++k) {
            if (!ChartText::Trim(chart.strInfo[Readmaidata::INOTE_1 + k]).empty()) d = k;
        }
        if (d < 0) return Fail(1, "the chart has no note stream");
    }
    auto headerFloat = [&](int slot) {
        float v = 0;
        return ChartText::ParseFloat(ChartText::Trim(chart.strInfo[slot]), v) ? v : 0.0f;
    };
    // The song choice as song select (or the course screen) hands it to the game screen.
    song.difficulty = d;
    song.first = song.musicNo == SongChoice::SECRET_SONG ? 1.32f : headerFloat(Readmaidata::FIRST_1 + d);
    song.wait = headerFloat(Readmaidata::WAIT);
    song.seek = headerFloat(Readmaidata::SEEK);
    song.level = chart.strInfo[Readmaidata::LV_1 + d];
    song.retryEndsPlay = true;
    song.practice = a.practice.has_value();
    // Headless runs end after one pass of the stretch; the window repeats it as the game does
    // until the player quits from the pause button.
    song.practiceEndsPlay = a.practice.has_value() && a.headless;
    if (replay_) ReplayStore::SetUpWatch(song, replay_);
    track_ = std::string(ChartText::Trim(chart.strInfo[Readmaidata::TRACK]));

    // How long the chart lasts, for the silent track.
    TimelineRecorder recorder;
    TimelineBuilder probe(recorder, recorder);
    (void)probe.Run(chart.strInfo[Readmaidata::INOTE_1 + d], song.first, TimelineOptions{});
    // A chart without the end marker ends when its music does, and taps do not move LastTiming:
    // the silence lasts past the last note of any kind.
    double lastEvent = probe.LastTiming;
    for (const NotePlan& n : recorder.notes)
        lastEvent = std::max(lastEvent, double(n.time) + std::max(0.0f, n.holdLength));
    chartLength_ = std::min(3600.0, std::max(1.0, lastEvent + 4.0));

    if (!a.touchesFile.empty()) {
        auto text = Files::ReadText(a.touchesFile);
        if (!text) return Fail(2, "cannot read the touches: " + text.error());
        auto parsed = ParseTouchScript(*text);
        if (!parsed) return Fail(2, a.touchesFile + ": " + parsed.error());
        request_.touches = std::move(*parsed);
    }

    // The run's stored options.
    settings_.clear();
    if (a.autoPlay) settings_.push_back({std::string(ConfKeys::conf_Auto.Name()), false, 1});
    for (const auto& [key, text] : a.options) {
        const OptionCatalogue::OptionKey* k = OptionCatalogue::FindKey(key);
        if (!k) return Fail(2, "\"" + key + "\" is not an option key", true);
        float f = 0;
        if (!ChartText::ParseFloat(text, f))
            return Fail(2, "the value of " + key + " is not a number: \"" + text + "\"", true);
        if (k->type == OptionCatalogue::TYPE::INT && f != std::floor(f))
            return Fail(2, key + " takes a whole number", true);
        settings_.push_back({key, k->type == OptionCatalogue::TYPE::FLOAT, f});
    }
    if (replay_) {
        // The game screen takes the replay's settings itself; the screens around it (the result
        // screen's life and damages) read them from here.
        settings_.push_back({std::string(ConfKeys::conf_Auto.Name()), false, 0});
        for (const ReplaySetting& r : replay_->settings) {
            const OptionCatalogue::OptionKey* k = OptionCatalogue::FindKey(r.key);
            if (!k || (k->type == OptionCatalogue::TYPE::FLOAT) != r.isFloat) continue;
            settings_.push_back(
                {r.key, r.isFloat, r.isFloat ? r.floatValue : static_cast<float>(r.intValue)});
        }
    }
    return true;
}

bool PlaySession::MakeHost() {
    HostChoice choice = request_.host;
    choice.headless = request_.headless;
    const bool memoryPrefs = request_.headless && !choice.storedPreferences;
    std::vector<Setting> settings = settings_;
    // The settings lie over the real store, so the game reads them like stored ones while the
    // player's own values remain untouched. The lambda has its own copy of the list and does not
    // depend on the session.
    choice.wrapPreferences = [settings](std::unique_ptr<Preferences> base) -> std::unique_ptr<Preferences> {
        auto overlay = std::make_unique<OverlayPreferences>(std::move(base));
        for (const Setting& s : settings) {
            if (s.isFloat)
                overlay->OverrideFloat(s.key, s.value);
            else
                overlay->OverrideInt(s.key, static_cast<int>(s.value));
        }
        return overlay;
    };
    auto created = CreateHost(choice);
    if (!created) return Fail(1, created.error());
    host_ = std::move(*created);
    // Without stored preferences there are no player's values to protect, so the settings are
    // written to the host's preferences directly.
    if (memoryPrefs) {
        for (const Setting& s : settings_) {
            if (s.isFloat)
                host_->preferences().SetFloat(s.key, s.value);
            else
                host_->preferences().SetInt(s.key, static_cast<int>(s.value));
        }
    }
    if (request_.practice) {
        // Stored as the practice panel stores them, so the panel shows them and they last.
        Preferences& prefs = host_->preferences();
        // These keys are not in the overlay unless an option named one of them, so the writes go
        // through it to the store underneath.
        prefs.SetInt(PracticeManager::KEY_START, request_.practice->start);
        prefs.SetInt(PracticeManager::KEY_LENGTH, request_.practice->length);
        prefs.SetFloat(PracticeManager::KEY_SCALE, request_.practice->speed);
    }
    return true;
}

bool PlaySession::SetUpMusic() {
    Host& host = *host_;
    // The music player the song-select screen would hand over.
    GameObject* music = host.engine().CreateGameObject("PlayMusic");
    music->SetTag("PlayMusic");
    auto* asMusic = music->AddComponent<AudioSource>();
    host.scenes().DontDestroyOnLoad(music);
    if (request_.noAudio) {
        // Only the silence's length and position count. The headless host moves positions exactly
        // at any rate, so its silence is kept small (a long chart's would take tens of megabytes);
        // the window's device and time stretcher get a rate they handle well.
        const int rate = request_.headless ? 1000 : 8000;
        std::vector<std::int16_t> silence(static_cast<size_t>(chartLength_ * rate) * 2, 0);
        asMusic->player().SetClip(AudioClip::FromPcm("silence", rate, 2, std::move(silence)));
    } else if (session_.song.BuiltInSong()) {
        asMusic->player().SetClip(host.audio().LoadClipAsync(
            session_.song.musicNo == SongChoice::LUMENFALL ? "Lumenfall/track" : "secret/track"));
    } else {
        std::string track = track_.empty() ? std::string("track.mp3") : track_;
        if (!Readmaidata::IsFileName(track))
            return Fail(1, "the chart's track name \"" + track + "\" leaves its folder");
        asMusic->player().SetClip(host.audio().LoadClipAsync("file://" + media_ + "/" + track));
    }
    return true;
}

bool PlaySession::Stuck() const {
    // A dialog waits for somebody to close it, and in a headless run nobody will, so an open one
    // ends the waiting just as a request to quit does.
    return host_->quitRequested() || host_->dialogs().isOpen();
}

bool PlaySession::Run() {
    Host& host = *host_;
    if (request_.headless) {
        host.RunUntil([&] { return PlayState::JudgeStart || Stuck(); }, 120.0);
        const double t0 = host.time().realtimeSinceStartup;
        // The game clock starts at the stretch in practice and runs at its speed.
        const double clockStart = request_.practice ? request_.practice->start : 0.0;
        const double speed = request_.practice ? request_.practice->speed : 1.0;
        for (const ScriptedTouch& t : request_.touches) {
            const Host::TouchAction action = t.action == ScriptedTouch::Action::Down ? Host::TouchAction::Down
                                             : t.action == ScriptedTouch::Action::Move
                                                 ? Host::TouchAction::Move
                                                 : Host::TouchAction::Up;
            host.ScriptTouch(t0 + std::max(0.0, t.time - clockStart) / speed, action, t.finger, t.field);
        }
        const auto onResult = [this] { return session_.outcome.record.has_value(); };
        if (!host.RunUntil([&] { return Stuck() || onResult(); }, chartLength_ + 120.0))
            return Fail(1, "the play did not end");
        if (onResult()) {
            // The result screen has kept the play; a moment for its voice and effects, and the
            // run ends there (a dialog about a record file that could not be saved included).
            host.RunUntil([&] { return host.quitRequested(); }, RESULT_TIME);
            if (request_.online) {
                // The upload runs beside the result screen; the command waits for it, then lets
                // the screen take its outcome (and show a failure in its dialog).
                uploads_->Wait();
                host.RunFor(0.1);
            }
            if (request_.courseTrack.empty()) return true;
            // A course track goes on: button 5 leaves the result, which hands it to the course.
            const double at = host.time().realtimeSinceStartup;
            const Vector2 button{Define::posPOINTS[4].x, Define::posPOINTS[4].y};
            host.ScriptTouch(at, Host::TouchAction::Down, 9, button);
            host.ScriptTouch(at + 0.1, Host::TouchAction::Up, 9, button);
            host.RunUntil([&] { return end_.handedOver || Stuck(); }, 10.0);
            if (end_.handedOver) return true;
            return Fail(1, "the result screen did not hand the track over to the course");
        }
        if (const std::string* dialog = host.dialogs().currentMessage()) return Fail(1, *dialog);
    } else {
        host.RunFor(-1);
        // The window closed on the result screen: the play was kept, but a course track is
        // handed over only by leaving it.
        if (!request_.courseTrack.empty())
            return end_.handedOver ? true : Fail(1, "the course was left before the track's result");
        if (session_.outcome.record) return true;
    }
    // Closed during the play (no exit code yet), or left for song select.
    if (end_.exitCode != 0) return Fail(1, end_.exitCode < 0 ? "" : "the play ended without a result");
    return true;
}

namespace {

// What the play left in the records, as the command prints it.
struct RecordSummary {
    std::string file;  // "" for the hidden song or a name that leaves the record folder
    bool saved = false;
    std::string why;  // when not saved
    bool newBest = false;
    float bestScore = 0;
    std::string bestRank;
    long long played = 0;
    int expGain = 0, level = 1, exp = 0;
    std::string replay;  // the replay kept beside the record, "" for none
};

RecordSummary Summarize(const Preferences& prefs, const GameSession& session) {
    RecordSummary s;
    const PlayRecord play = PlayRecord::FromGame(prefs, session, 0);
    const bool hidden = play.secretMode || play.musicNo == -2;
    const std::optional<RecordOutcome>& kept = session.outcome.record;
    if (!hidden) s.file = ScoreFile::PathOf(play.folderName, play.where);
    if (!kept)
        s.why = session.outcome.results.isRetry ? "the play was retried"
                : session.song.practice         ? "a practice play is not kept"
                                                : "the play did not reach the result screen";
    else if (kept->watched)
        s.why = "a replay watched keeps nothing";
    else if (kept->kept == RecordOutcome::KEPT::NOTHING)
        s.why = play.autoPlay ? "auto play" : "a course track keeps its records in the course";
    else if (kept->kept == RecordOutcome::KEPT::ABANDONED)
        s.why = kept->error.empty() ? "the record file could not be saved" : kept->error;
    s.saved = kept && (kept->kept == RecordOutcome::KEPT::SCORE_FILE ||
                       kept->kept == RecordOutcome::KEPT::HIDDEN_SONG);
    // A new best only when it was kept: an abandoned save leaves the recorded best as it was.
    s.newBest = s.saved && kept->isHiscore;
    s.expGain = kept && kept->experienceGranted ? kept->level.gain : 0;
    if (kept) s.replay = kept->replayPath;

    // What the records say now.
    s.bestScore = !kept                                          ? session.outcome.results.BestScore
                  : kept->kept == RecordOutcome::KEPT::ABANDONED ? kept->recordedBest
                                                                 : kept->bestScore;
    s.bestRank = session.outcome.results.BestRank;
    if (hidden) {
        s.bestScore = prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, 0);
        s.bestRank = prefs.GetString(RecordKeeper::SecretMusic_Vesperin_Rank, "");
        s.played = prefs.GetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt, 0);
    } else if (!s.file.empty()) {
        FileRecordStorage files;
        std::string text, error;
        ScoreFile::Grid grid = ScoreFile::BlankGrid();
        if (files.ReadText(s.file, text, error) == RecordStorage::ReadState::OK &&
            ScoreFile::Read(text, grid)) {
            const auto& row = grid[std::clamp(play.difficulty, 0, ScoreFile::DIFFICULTY_MAX - 1)];
            s.bestRank = row[ScoreFile::RANK];
            int n = 0;
            if (ChartText::ParseInt(row[ScoreFile::PLAYED], n)) s.played = n;
        }
    }
    const PlayerProfile profile = PlayerProfile::Read(prefs);
    s.level = profile.Level;
    s.exp = profile.Exp;
    return s;
}

// The practice settings as stored (the panel may have changed them during the run).
struct Practice {
    int start, length;
    float speed;
};
Practice StoredPractice() {
    // Needs a current host; both callers test Host::HasCurrent() first.
    Preferences& prefs = Host::Current().preferences();
    return {prefs.GetInt(PracticeManager::KEY_START, 0), prefs.GetInt(PracticeManager::KEY_LENGTH, 0),
            PracticeManager::ReadTimeScale(prefs)};
}

}  // namespace

void PlaySession::RecordJson(Json& j) const {
    if (!Host::HasCurrent()) return;
    const RecordSummary s = Summarize(Host::Current().preferences(), session_);
    j.Key("record");
    j.Begin('{');
    j.Key("file");
    if (s.file.empty())
        j.Null();
    else
        j.String(s.file);
    j.Key("saved");
    j.Bool(s.saved);
    if (!s.saved) {
        j.Key("why");
        j.String(s.why);
    }
    j.Key("new_best");
    j.Bool(s.newBest);
    j.Key("best_score");
    j.Raw(Number(s.bestScore));
    j.Key("best_rank");
    j.String(s.bestRank);
    j.Key("played");
    j.Int(s.played);
    j.Key("exp_gain");
    j.Int(s.expGain);
    j.Key("level");
    j.Int(s.level);
    j.Key("exp");
    j.Int(s.exp);
    j.Key("replay");
    if (s.replay.empty())
        j.Null();
    else
        j.String(s.replay);
    j.End('}');
}

void PlaySession::RankingJson(Json& j) const {
    if (!session_.song.online) return;
    const std::optional<OnlineRankingUpload::Outcome> o = Uploaded();
    j.Key("ranking");
    j.Begin('{');
    j.Key("uploaded");
    j.Bool(o && o->uploaded);
    j.Key("place");
    if (o && o->place)
        j.Int(*o->place);
    else
        j.Null();
    j.Key("why");
    j.String(!o ? "the play was not saved" : o->why);
    j.End('}');
}

std::optional<OnlineRankingUpload::Outcome> PlaySession::Uploaded() const {
    return uploads_ ? uploads_->Wait() : std::nullopt;
}

std::string PlaySession::ResultJson() const {
    const ScoreResults& r = session_.outcome.results;
    const std::string rank =
        ResultRank(RankInput{r.fAchivement, r.TotalScore, r.TheoreticalScore, r.nowAP, r.ADRate});
    Json j;
    j.Begin('{');
    WriteResultFields(j, ReplayResult::From(r, rank));
    j.Key("retry");
    j.Bool(r.isRetry);
    if (session_.song.practice && Host::HasCurrent()) {
        const Practice p = StoredPractice();
        j.Key("practice");
        j.Begin('{');
        j.Key("start");
        j.Int(p.start);
        j.Key("length");
        j.Int(p.length);
        j.Key("speed");
        j.Raw(Decimal(p.speed));
        j.End('}');
    }
    RecordJson(j);
    RankingJson(j);
    j.End('}');
    return j.out;
}

std::string PlaySession::ResultText() const {
    const ScoreResults& r = session_.outcome.results;
    const std::string rank =
        ResultRank(RankInput{r.fAchivement, r.TotalScore, r.TheoreticalScore, r.nowAP, r.ADRate});
    std::string out;
    char buf[256];
    auto line = [&](const char* name, const std::array<int, 4>& c) {
        std::snprintf(buf, sizeof buf, "  %-17s tap %d  hold %d  slide %d  break %d\n", name, c[0], c[1],
                      c[2], c[3]);
        out += buf;
    };
    std::snprintf(buf, sizeof buf, "score %s  achievement %s%%  rank %s\n", Number(r.TotalScore).c_str(),
                  Decimal(r.fAchivement).c_str(), rank.c_str());
    out += buf;
    line("CRITICAL PERFECT", r.CriticalPerfectCnt);
    line("PERFECT", r.PerfectCnt);
    line("GREAT", r.GreatCnt);
    line("GOOD", r.GoodCnt);
    line("MISS", r.MissCnt);
    std::snprintf(buf, sizeof buf, "FAST %d  LATE %d  max combo %d / %d  additional %s (%s%%)%s%s%s%s\n",
                  r.FastCnt, r.LateCnt, r.MaxCombo, r.TotalCombo, Number(r.AdditionalScore).c_str(),
                  Decimal(r.ADRate).c_str(), r.nowAP ? "  ALL PERFECT" : "",
                  r.nowFC && !r.nowAP ? "  FULL COMBO" : "", r.isFailed ? "  FAILED" : "",
                  r.isRetry ? "  RETRY" : "");
    out += buf;
    if (session_.song.practice && Host::HasCurrent()) {
        const Practice p = StoredPractice();
        out += "practice: start " + std::to_string(p.start) + " s, length " + std::to_string(p.length) +
               " s, speed x" + Decimal(p.speed) + "\n";
    }
    if (Host::HasCurrent()) {
        const RecordSummary kept = Summarize(Host::Current().preferences(), session_);
        const std::string where = kept.file.empty() ? "stored preferences" : kept.file;
        if (kept.saved)
            out += "record: kept in " + where + (kept.newBest ? " (new best)" : "") + ", best " +
                   Number(kept.bestScore) + " " + kept.bestRank + ", played " + std::to_string(kept.played) +
                   "\n";
        else
            out += "record: not saved (" + kept.why + ")\n";
        if (!kept.replay.empty()) out += "replay: kept in " + kept.replay + "\n";
        out += "profile: level " + std::to_string(kept.level) + ", exp " + std::to_string(kept.exp) +
               (kept.expGain > 0 ? " (+" + std::to_string(kept.expGain) + ")" : "") + "\n";
    }
    if (session_.song.online) {
        const std::optional<OnlineRankingUpload::Outcome> o = Uploaded();
        if (o && o->uploaded)
            out += "ranking: uploaded" + (o->place ? ", place " + std::to_string(*o->place) : "") + "\n";
        else
            out += "ranking: not uploaded (" + (o ? o->why : std::string("the play was not saved")) + ")\n";
    }
    return out;
}

std::string PlaySession::SyncReport() {
    std::string out;
    char buf[400];
    // The watch measures in seconds, so the gaps are multiplied by 1000 to print milliseconds.
    std::snprintf(buf, sizeof buf,
                  "sync: %.1f s of play, %ld frames; at the %ld moves of the music's position the largest "
                  "gap was %.2f ms (last %.2f ms); over all frames %.2f ms, after the first %.0f s %.2f ms\n",
                  SyncWatch::lastTime, SyncWatch::frames, SyncWatch::updates, SyncWatch::largest * 1000,
                  SyncWatch::last * 1000, SyncWatch::largestAny * 1000, SyncWatch::SETTLED,
                  SyncWatch::largestSettled * 1000);
    out += buf;
    const auto& gaps = SyncWatch::settledGaps;
    const auto within = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g <= 0.005; });
    // With no settled frames, as in a play shorter than SETTLED, the share is given as 100 so that
    // nothing is divided by zero; the percentiles are 0 then. The limit of 0.005 s above is the 5
    // ms named in the text.
    std::snprintf(
        buf, sizeof buf,
        "sync: after the first %.0f s: median %.2f ms, 99th percentile %.2f ms, %.2f %% of frames within "
        "5 ms\n",
        SyncWatch::SETTLED, SyncWatch::Percentile(0.5) * 1000, SyncWatch::Percentile(0.99) * 1000,
        gaps.empty() ? 100.0 : 100.0 * static_cast<double>(within) / static_cast<double>(gaps.size()));
    out += buf;
    std::snprintf(
        buf, sizeof buf,
        "sync: after the first %.0f s: 99.9th percentile %.2f ms; the music's position stood still in %ld "
        "frames and went back in %ld\n",
        SyncWatch::SETTLED, SyncWatch::Percentile(0.999) * 1000, SyncWatch::still, SyncWatch::backwards);
    out += buf;
    return out;
}

}  // namespace korvex
