#include "app/PlaySession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Json.h"
#include "app/OverlayPreferences.h"
#include "core/ChartText.h"
#include "core/Define.h"
#include "core/OptionCatalogue.h"
#include "core/Readmaidata.h"
#include "core/TextFile.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"
#include "course/CourseManager.h"
#include "course/CourseScreen.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/GameScreen.h"
#include "gameplay/PracticeManager.h"
#include "library/ReadMusicList.h"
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
#include "scoring/FileRecordStorage.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RecordKeeper.h"
#include "results/ResultManager.h"
#include "scoring/ResultRank.h"
#include "results/ResultScreen.h"
#include "scoring/ScoreManager.h"

namespace korvex {
namespace {

std::string Number(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", v);
        return b;
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s += "0";
    return s;
}

std::string Decimal(double v) {
    std::string s = Number(v);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

// Ends the run: on the screen after the result (the song selection until it exists), or on the
// result screen's place when the play was retried (0), or on the song selection reached from the
// game screen without a result (1).
class PlayEnd : public Component {
  public:
    explicit PlayEnd(bool course = false) : course_(course) {}
    PlayEnd(const PlayEnd&) = default;
    void Start() override {
        // A practice run ends where its stretch would start again, or when the player quits it.
        const bool practiceDone =
            ReadMusicList::PracticeMode && (CreateNotes::EndReason == 5 || CreateNotes::EndReason == 6);
        exitCode = ResultManager::LastRecord || ScoreManager::isRetry || practiceDone ? 0 : 1;
        if (course_) handedOver = ResultManager::LastRecord.has_value();
        Host::Current().Quit();
    }
    static inline int exitCode = -1;
    // A course track's result screen was left for the course screen (the result handed over).
    static inline bool handedOver = false;

  private:
    bool course_;
};

// The folder name of a song's records: its path below <data folder>/score/ when it lies there,
// else its own name.
std::string RecordFolderName(const std::string& songFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path song = fs::weakly_canonical(fs::absolute(songFolder, ec), ec);
    const fs::path score = fs::weakly_canonical(fs::absolute(Define::FolderPath() + "/score", ec), ec);
    const fs::path relative = song.lexically_relative(score);
    const std::string r = relative.generic_string();
    if (!r.empty() && r != "." && r.rfind("..", 0) != 0) return r;
    std::string name = song.filename().string();
    if (name.empty() || name == ".") name = song.parent_path().filename().string();
    return name;
}

// The best score, rank and lost additional score the song browser would hand the score engine.
void SetBestInputs(Preferences& prefs, int difficulty) {
    if (ReadMusicList::MusicNo == -2 || ReadMusicList::SecretMode) {
        ScoreManager::BestScore = prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, 0);
        ScoreManager::BestRank = prefs.GetString(RecordKeeper::SecretMusic_Vesperin_Rank, "");
        return;
    }
    const PlayRecord where = PlayRecord::FromGame(prefs, false, 0);
    const std::string path = ScoreFile::PathOf(where.folderName, where.where);
    if (path.empty()) return;
    FileRecordStorage files;
    std::string text, error;
    if (files.ReadText(path, text, error) != RecordStorage::ReadState::OK) return;
    ScoreFile::Grid grid = ScoreFile::BlankGrid();
    (void)ScoreFile::Read(text, grid);
    RecordKeeper::SetBestInputs(grid, difficulty, ScoreManager::Results);
}

// Feeds scripted touches to the window's input on the game clock (one frame after they fall due).
class TouchFeeder : public Component {
  public:
    explicit TouchFeeder(std::vector<ScriptedTouch> t) : touches_(std::move(t)) {}
    TouchFeeder(const TouchFeeder&) = default;
    void Update() override {
        if (!CreateNotes::JudgeStart) return;
        Host& host = Host::Current();
        Camera* camera = host.engine().mainCamera();
        while (next_ < touches_.size() && touches_[next_].time <= CreateNotes::nowTime) {
            const ScriptedTouch& t = touches_[next_++];
            const Vector2 at =
                camera ? camera->WorldToScreen(t.field, host.screenWidth(), host.screenHeight()) : t.field;
            if (t.action == ScriptedTouch::Action::Down) host.input().FeedFingerDown(t.finger, at);
            if (t.action == ScriptedTouch::Action::Move) host.input().FeedFingerMove(t.finger, at);
            if (t.action == ScriptedTouch::Action::Up) host.input().FeedFingerUp(t.finger, at);
        }
    }

  private:
    std::vector<ScriptedTouch> touches_;
    std::size_t next_ = 0;
};

// Watches the game clock against the music's exact position while the music plays.
class SyncWatch : public Component {
  public:
    explicit SyncWatch(float seek) : seek_(seek) {}
    SyncWatch(const SyncWatch&) = default;
    void Update() override {
        if (!CreateNotes::JudgeStart || CreateNotes::isPause) return;
        GameObject* music = GameObject::FindWithTag("PlayMusic");
        auto* source = music ? music->GetComponent<AudioSource>() : nullptr;
        if (!source || !source->player().isPlaying()) return;
        // This runs before the driver in each frame: the clock it reads is last frame's, so it is
        // compared with the position read last frame, just before that clock was set.
        const double position = source->player().time() - seek_;
        const auto readAt = std::chrono::steady_clock::now();
        if (lastPosition_ >= 0) {
            const double gap = CreateNotes::nowTime - lastPosition_;
            ++frames;
            // The position moves between the device's buffers too; it never goes back while playing.
            if (position < lastPosition_) ++backwards;
            if (position == lastPosition_) ++still;
            largestAny = std::max(largestAny, std::fabs(gap));
            if (CreateNotes::nowTime > SETTLED) {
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
        lastTime = CreateNotes::nowTime;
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
    explicit ScreenshotTaker(std::vector<std::pair<double, std::string>> shots) : shots_(std::move(shots)) {}
    ScreenshotTaker(const ScreenshotTaker&) = default;
    void Update() override {
        Host& host = Host::Current();
        // The result screen's shots, half a second after it started.
        if (ResultManager::LastRecord && resultSince_ < 0) resultSince_ = host.time().realtimeSinceStartup;
        const bool resultDue = resultSince_ >= 0 && host.time().realtimeSinceStartup - resultSince_ >= 0.5;
        for (auto& [time, file] : shots_) {
            if (file.empty() || time != PlayRequest::RESULT_SHOT || !resultDue) continue;
            if (Status saved = host.SaveScreenshot(file); !saved)
                std::fprintf(stderr, "korvex play: screenshot %s: %s\n", file.c_str(), saved.error().c_str());
            file.clear();
        }
        if (!CreateNotes::JudgeStart) return;
        for (auto& [time, file] : shots_) {
            if (file.empty() || time == PlayRequest::RESULT_SHOT || CreateNotes::nowTime < time) continue;
            if (Status saved = Host::Current().SaveScreenshot(file); !saved)
                std::fprintf(stderr, "korvex play: screenshot %s: %s\n", file.c_str(), saved.error().c_str());
            file.clear();
        }
    }

  private:
    std::vector<std::pair<double, std::string>> shots_;
    double resultSince_ = -1;
};

}  // namespace

PlaySession::PlaySession(PlayRequest request) : request_(std::move(request)) {}

PlaySession::~PlaySession() = default;

bool PlaySession::Fail(int code, std::string message, bool usage) {
    failure_ = Failure{code, std::move(message), usage};
    return false;
}

bool PlaySession::Open() {
    if (!Plan() || !MakeHost()) return false;
    if (const std::string& t = request_.courseTrack; !t.empty()) {
        // Stored as the course screen stores them when it starts the track, so they last.
        const size_t slash = t.find('/');
        const std::string course = t.substr(0, slash);
        const std::string track = slash == std::string::npos ? std::string() : t.substr(slash + 1);
        CourseManager::HandOverTrack(host_->preferences(), t, CourseManager::ReadTrack(course, track, difficulty_),
                                     difficulty_);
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
        watch->AddComponent<SyncWatch>(seek_);
        host.scenes().DontDestroyOnLoad(watch);
    }
    if (!request_.shots.empty()) {
        GameObject* shooter = host.engine().CreateGameObject("Screenshots");
        shooter->AddComponent<ScreenshotTaker>(request_.shots);
        host.scenes().DontDestroyOnLoad(shooter);
    }

    if (request_.courseTrack.empty())
        SetBestInputs(host.preferences(), difficulty_);
    else
        ScoreManager::BestScore = 0;  // a course track has no best of its own
    ResultManager::Reset();
    OnlineRankingUpload::Reset();
    if (request_.online)
        OnlineRankingUpload::Install();
    else
        OnlineRankingUpload::Uninstall();
    GameScreen::Register(host.scenes());
    // A play that is not retried ends on the result screen, which keeps it. The command ends an
    // automatic retry (RetryEndsPlay) where the result screen would be, without keeping it.
    host.scenes().Register(std::string(ResultScreen::NAME), [](Scene& s) {
        if (ScoreManager::isRetry || ReadMusicList::PracticeMode)
            s.CreateGameObject("End")->AddComponent<PlayEnd>();
        else
            ResultScreen::Build(s);
    });
    // The screen after the result; the song selection takes this name once it exists.
    host.scenes().Register(std::string(ResultScreen::NEXT_SCREEN.m_SceneName),
                           [](Scene& s) { s.CreateGameObject("End")->AddComponent<PlayEnd>(); });
    // Where a course track's result leads: the course screen, whose place the command takes.
    host.scenes().Register(std::string(CourseScreen::NAME),
                           [](Scene& s) { s.CreateGameObject("End")->AddComponent<PlayEnd>(true); });
    PlayEnd::exitCode = -1;
    PlayEnd::handedOver = false;
    if (Status s = host.scenes().LoadScene(GameScreen::NAME); !s) return Fail(1, s.error());
    host.engine().LoadPendingScene();
    return true;
}

bool PlaySession::Plan() {
    PlayRequest& a = request_;
    if (!a.dataDir.empty()) Define::SetFolderPath(a.dataDir);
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
    ReadMusicList::Reset();
    // A course track is played with the course's state as the course screen left it.
    if (!course) CourseManager::Reset();
    CourseManager::CourseMode = course;
    CreateNotes::Reset();
    ScoreManager::Reset();
    Readmaidata chart;
    if (!a.builtin.empty()) {
        if (a.builtin == "lumenfall") {
            chart.ReadLumenfall(Resources::AssetDir());
            ReadMusicList::MusicNo = ReadMusicList::LUMENFALL;
        } else {
            chart.ReadSecret(Resources::AssetDir());
            ReadMusicList::MusicNo = ReadMusicList::SECRET_SONG;
        }
        CreateNotes::ExternalChart.clear();
        CreateNotes::ExternalMedia.clear();
    } else {
        const std::string file = a.chart.empty() ? a.song + "/maidata.txt" : a.chart;
        // Only a regular file within the chart limit: a FIFO or a device would hang the run.
        std::string text, error;
        const TextFile::State read = TextFile::Read(file, TextFile::CHART_LIMIT, text, error);
        if (read == TextFile::State::MISSING) error = "cannot read " + file + ": there is no such file";
        if (read != TextFile::State::OK) return Fail(2, "cannot read the chart: " + error);
        chart.ReadText(std::move(text), "", true, nullptr);
        std::string media = std::filesystem::path(file).parent_path().string();
        if (media.empty()) media = ".";
        media_ = std::move(media);
        CreateNotes::ExternalChart = file;
        CreateNotes::ExternalMedia = media_;
        ReadMusicList::FileName =
            course ? a.courseTrack : RecordFolderName(a.chart.empty() ? a.song : media_);
        if (a.online) {
            // A mirrored song's audio and picture sit in the mirror root, its records under the server.
            media_ = onlineRoot;
            ReadMusicList::FileName = onlineSong_;
            ReadMusicList::OnlineMode = true;
            ReadMusicList::SftpServerName = serverName;
        }
    }
    int d = a.difficulty;
    if (d < 0) {
        for (int k = 0; k < Define::DIFFICULT_MAX && d < 0; ++k) {
            if (!ChartText::Trim(chart.strInfo[Readmaidata::INOTE_1 + k]).empty()) d = k;
        }
        if (d < 0) return Fail(1, "the chart has no note stream");
    }
    difficulty_ = d;
    auto headerFloat = [&](int slot) {
        float v = 0;
        return ChartText::ParseFloat(ChartText::Trim(chart.strInfo[slot]), v) ? v : 0.0f;
    };
    first_ = headerFloat(Readmaidata::FIRST_1 + d);
    if (ReadMusicList::MusicNo == ReadMusicList::SECRET_SONG) first_ = 1.32f;
    wait_ = headerFloat(Readmaidata::WAIT);
    seek_ = headerFloat(Readmaidata::SEEK);
    ReadMusicList::Level = chart.strInfo[Readmaidata::LV_1 + d];
    CreateNotes::RetryEndsPlay = true;
    ReadMusicList::PracticeMode = a.practice.has_value();
    // Headless runs end after one pass of the stretch; the window repeats it as the game does
    // until the player quits from the pause button.
    CreateNotes::PracticeEndsPlay = a.practice.has_value() && a.headless;
    PracticeManager::MusicLength = PracticeManager::UNKNOWN_LENGTH;
    track_ = std::string(ChartText::Trim(chart.strInfo[Readmaidata::TRACK]));

    // How long the chart lasts, for the silent track.
    TimelineRecorder recorder;
    TimelineBuilder probe(recorder, recorder);
    (void)probe.Run(chart.strInfo[Readmaidata::INOTE_1 + d], first_, TimelineOptions{});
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

    // The run's settings, as the song browser stores them before a play. A course track gets
    // what the course screen stores instead, once the host is made (HandOverTrack).
    settings_.clear();
    if (!course)
        settings_ = {{"SelectMusic_DifCnt", false, float(d)},
                     {"maidata_first", true, first_},
                     {"maidata_wait", true, wait_},
                     {"maidata_seek", true, seek_}};
    if (a.autoPlay) settings_.push_back({"conf_Auto", false, 1});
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
    return true;
}

bool PlaySession::MakeHost() {
    HostChoice choice = request_.host;
    choice.headless = request_.headless;
    const bool memoryPrefs = request_.headless && !choice.storedPreferences;
    std::vector<Setting> settings = settings_;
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
        constexpr int rate = 8000;
        std::vector<std::int16_t> silence(static_cast<size_t>(chartLength_ * rate) * 2, 0);
        asMusic->player().SetClip(AudioClip::FromPcm("silence", rate, 2, std::move(silence)));
    } else if (ReadMusicList::BuiltInSong()) {
        asMusic->player().SetClip(host.audio().LoadClipAsync(
            ReadMusicList::MusicNo == ReadMusicList::LUMENFALL ? "Lumenfall/track" : "secret/track"));
    } else {
        std::string track = track_.empty() ? std::string("track.mp3") : track_;
        if (!Readmaidata::IsFileName(track))
            return Fail(1, "the chart's track name \"" + track + "\" leaves its folder");
        asMusic->player().SetClip(host.audio().LoadClipAsync("file://" + media_ + "/" + track));
    }
    return true;
}

bool PlaySession::Stuck() const {
    return host_->quitRequested() || host_->dialogs().isOpen();
}

bool PlaySession::Run() {
    Host& host = *host_;
    if (request_.headless) {
        host.RunUntil([&] { return CreateNotes::JudgeStart || Stuck(); }, 120.0);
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
        const auto onResult = [] { return ResultManager::LastRecord.has_value(); };
        if (!host.RunUntil([&] { return Stuck() || onResult(); }, chartLength_ + 120.0))
            return Fail(1, "the play did not end");
        if (onResult()) {
            // The result screen has kept the play; a moment for its voice and effects, and the
            // run ends there (a dialog about a record file that could not be saved included).
            host.RunUntil([&] { return host.quitRequested(); }, RESULT_TIME);
            if (request_.online) {
                // The upload runs beside the result screen; the command waits for it, then lets
                // the screen take its outcome (and show a failure in its dialog).
                OnlineRankingUpload::Wait();
                host.RunFor(0.1);
            }
            if (request_.courseTrack.empty()) return true;
            // A course track goes on: button 5 leaves the result, which hands it to the course.
            const double at = host.time().realtimeSinceStartup;
            const Vector2 button{Define::posPOINTS[4].x, Define::posPOINTS[4].y};
            host.ScriptTouch(at, Host::TouchAction::Down, 9, button);
            host.ScriptTouch(at + 0.1, Host::TouchAction::Up, 9, button);
            host.RunUntil([&] { return PlayEnd::handedOver || Stuck(); }, 10.0);
            if (PlayEnd::handedOver) return true;
            return Fail(1, "the result screen did not hand the track over to the course");
        }
        if (const std::string* dialog = host.dialogs().currentMessage()) return Fail(1, *dialog);
    } else {
        host.RunFor(-1);
        // The window closed on the result screen: the play was kept, but a course track is
        // handed over only by leaving it.
        if (!request_.courseTrack.empty())
            return PlayEnd::handedOver ? true : Fail(1, "the course was left before the track's result");
        if (ResultManager::LastRecord) return true;
    }
    // Closed during the play (no exit code yet), or left for song select.
    if (PlayEnd::exitCode != 0)
        return Fail(1, PlayEnd::exitCode < 0 ? "" : "the play ended without a result");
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
};

RecordSummary Summarize(const Preferences& prefs) {
    RecordSummary s;
    const PlayRecord play = PlayRecord::FromGame(prefs, CourseManager::CourseMode, 0);
    const bool hidden = play.secretMode || play.musicNo == -2;
    const std::optional<RecordOutcome>& kept = ResultManager::LastRecord;
    if (!hidden) s.file = ScoreFile::PathOf(play.folderName, play.where);
    if (!kept)
        s.why = ScoreManager::isRetry         ? "the play was retried"
                : ReadMusicList::PracticeMode ? "a practice play is not kept"
                                              : "the play did not reach the result screen";
    else if (kept->kept == RecordOutcome::KEPT::NOTHING)
        s.why = play.autoPlay ? "auto play" : "a course track keeps its records in the course";
    else if (kept->kept == RecordOutcome::KEPT::ABANDONED)
        s.why = kept->error.empty() ? "the record file could not be saved" : kept->error;
    s.saved = kept && (kept->kept == RecordOutcome::KEPT::SCORE_FILE ||
                       kept->kept == RecordOutcome::KEPT::HIDDEN_SONG);
    // A new best only when it was kept: an abandoned save leaves the recorded best as it was.
    s.newBest = s.saved && kept->isHiscore;
    s.expGain = kept && kept->experienceGranted ? kept->level.gain : 0;

    // What the records say now.
    s.bestScore = !kept                                          ? ScoreManager::BestScore
                  : kept->kept == RecordOutcome::KEPT::ABANDONED ? kept->recordedBest
                                                                 : kept->bestScore;
    s.bestRank = ScoreManager::BestRank;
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
    Preferences& prefs = Host::Current().preferences();
    return {prefs.GetInt(PracticeManager::KEY_START, 0), prefs.GetInt(PracticeManager::KEY_LENGTH, 0),
            PracticeManager::ReadTimeScale(prefs)};
}

}  // namespace

void PlaySession::RecordJson(Json& j) {
    if (!Host::HasCurrent()) return;
    const RecordSummary s = Summarize(Host::Current().preferences());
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
    j.End('}');
}

void PlaySession::RankingJson(Json& j) {
    if (!ReadMusicList::OnlineMode) return;
    const std::optional<OnlineRankingUpload::Outcome> o = OnlineRankingUpload::Wait();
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

std::string PlaySession::ResultJson() {
    const std::string rank =
        ResultRank(RankInput{ScoreManager::fAchivement, ScoreManager::TotalScore,
                             ScoreManager::TheoreticalScore, ScoreManager::nowAP, ScoreManager::ADRate});
    Json j;
    auto counts = [&](const char* key, const std::array<int, 4>& c) {
        j.Key(key);
        j.Begin('[');
        for (int v : c) j.Int(v);
        j.End(']');
    };
    j.Begin('{');
    j.Key("score");
    j.Raw(Number(ScoreManager::TotalScore));
    j.Key("achievement");
    j.Raw(Decimal(ScoreManager::fAchivement));
    j.Key("rank");
    j.String(rank);
    j.Key("counts");
    j.Begin('{');
    counts("critical_perfect", ScoreManager::CriticalPerfectCnt);
    counts("perfect", ScoreManager::PerfectCnt);
    counts("great", ScoreManager::GreatCnt);
    counts("good", ScoreManager::GoodCnt);
    counts("miss", ScoreManager::MissCnt);
    j.End('}');
    j.Key("fast");
    j.Int(ScoreManager::FastCnt);
    j.Key("late");
    j.Int(ScoreManager::LateCnt);
    j.Key("max_combo");
    j.Int(ScoreManager::MaxCombo);
    j.Key("total_combo");
    j.Int(ScoreManager::TotalCombo);
    j.Key("additional_score");
    j.Raw(Number(ScoreManager::AdditionalScore));
    j.Key("ad_rate");
    j.Raw(Decimal(ScoreManager::ADRate));
    j.Key("life");
    j.Int(ScoreManager::Life);
    j.Key("ap");
    j.Bool(ScoreManager::nowAP);
    j.Key("fc");
    j.Bool(ScoreManager::nowFC);
    j.Key("failed");
    j.Bool(ScoreManager::isFailed);
    j.Key("retry");
    j.Bool(ScoreManager::isRetry);
    if (ReadMusicList::PracticeMode && Host::HasCurrent()) {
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

std::string PlaySession::ResultText() {
    const std::string rank =
        ResultRank(RankInput{ScoreManager::fAchivement, ScoreManager::TotalScore,
                             ScoreManager::TheoreticalScore, ScoreManager::nowAP, ScoreManager::ADRate});
    std::string out;
    char buf[256];
    auto line = [&](const char* name, const std::array<int, 4>& c) {
        std::snprintf(buf, sizeof buf, "  %-17s tap %d  hold %d  slide %d  break %d\n", name, c[0], c[1],
                      c[2], c[3]);
        out += buf;
    };
    std::snprintf(buf, sizeof buf, "score %s  achievement %s%%  rank %s\n",
                  Number(ScoreManager::TotalScore).c_str(), Decimal(ScoreManager::fAchivement).c_str(),
                  rank.c_str());
    out += buf;
    line("CRITICAL PERFECT", ScoreManager::CriticalPerfectCnt);
    line("PERFECT", ScoreManager::PerfectCnt);
    line("GREAT", ScoreManager::GreatCnt);
    line("GOOD", ScoreManager::GoodCnt);
    line("MISS", ScoreManager::MissCnt);
    std::snprintf(buf, sizeof buf, "FAST %d  LATE %d  max combo %d / %d  additional %s (%s%%)%s%s%s%s\n",
                  ScoreManager::FastCnt, ScoreManager::LateCnt, ScoreManager::MaxCombo,
                  ScoreManager::TotalCombo, Number(ScoreManager::AdditionalScore).c_str(),
                  Decimal(ScoreManager::ADRate).c_str(), ScoreManager::nowAP ? "  ALL PERFECT" : "",
                  ScoreManager::nowFC && !ScoreManager::nowAP ? "  FULL COMBO" : "",
                  ScoreManager::isFailed ? "  FAILED" : "", ScoreManager::isRetry ? "  RETRY" : "");
    out += buf;
    if (ReadMusicList::PracticeMode && Host::HasCurrent()) {
        const Practice p = StoredPractice();
        out += "practice: start " + std::to_string(p.start) + " s, length " + std::to_string(p.length) +
               " s, speed x" + Decimal(p.speed) + "\n";
    }
    if (Host::HasCurrent()) {
        const RecordSummary r = Summarize(Host::Current().preferences());
        const std::string where = r.file.empty() ? "stored preferences" : r.file;
        if (r.saved)
            out += "record: kept in " + where + (r.newBest ? " (new best)" : "") + ", best " +
                   Number(r.bestScore) + " " + r.bestRank + ", played " + std::to_string(r.played) + "\n";
        else
            out += "record: not saved (" + r.why + ")\n";
        out += "profile: level " + std::to_string(r.level) + ", exp " + std::to_string(r.exp) +
               (r.expGain > 0 ? " (+" + std::to_string(r.expGain) + ")" : "") + "\n";
    }
    if (ReadMusicList::OnlineMode) {
        const std::optional<OnlineRankingUpload::Outcome> o = OnlineRankingUpload::Wait();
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
    std::snprintf(buf, sizeof buf,
                  "sync: %.1f s of play, %ld frames; at the %ld moves of the music's position the largest "
                  "gap was %.2f ms (last %.2f ms); over all frames %.2f ms, after the first %.0f s %.2f ms\n",
                  SyncWatch::lastTime, SyncWatch::frames, SyncWatch::updates, SyncWatch::largest * 1000,
                  SyncWatch::last * 1000, SyncWatch::largestAny * 1000, SyncWatch::SETTLED,
                  SyncWatch::largestSettled * 1000);
    out += buf;
    const auto& gaps = SyncWatch::settledGaps;
    const auto within = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g <= 0.005; });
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
