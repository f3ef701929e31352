#include "app/PlayCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/HostFactory.h"
#include "app/OverlayPreferences.h"
#include "app/TouchScript.h"
#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/OptionCatalogue.h"
#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"
#include "course/CourseManager.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/GameScreen.h"
#include "library/ReadMusicList.h"
#include "options/GameConfig.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlHost.h"
#include "scoring/ResultRank.h"
#include "scoring/ScoreManager.h"

namespace korvex {
namespace {

constexpr const char* kUsage =
    "usage: korvex play (--song DIR | --chart FILE | --builtin lumenfall|vesperine) [options]\n"
    "\n"
    "Plays one chart on the game screen with its own music, then prints the result.\n"
    "\n"
    "  --song DIR          a song folder (maidata.txt beside its music and pictures)\n"
    "  --chart FILE        a chart file; its music and pictures are looked up beside it\n"
    "  --builtin NAME      one of the built-in songs: lumenfall or vesperine\n"
    "  --difficulty D      0 EASY .. 6 UTAGE (default: the first difficulty with notes)\n"
    "  --auto              auto play\n"
    "  --headless          no window and no sound device, on a simulated clock\n"
    "  --touches FILE      scripted touches, one per line:\n"
    "                        <time> <finger 0-9> <down|move|up> <x> <y>   (field units)\n"
    "                        <time> <finger 0-9> <down|move|up> <sensor>  (A1..A8, B1..B8, C)\n"
    "                      <time> is seconds on the game clock (0 when the music starts)\n"
    "  --no-audio          play silence as long as the chart instead of its music\n"
    "  --option KEY=VALUE  set a stored option (conf_...) for this run only; may repeat\n"
    "  --json              print the result as one JSON object\n"
    "  --data-dir DIR      the data folder\n"
    "  --sync-report       print how far the game clock and the music's position drifted apart\n"
    "  --screenshot T:FILE save a PNG of the screen when the game clock reaches T seconds; may repeat\n"
    "\n"
    "Keys in the window: W E D C X Z A Q, or the numpad's 8 9 6 3 2 1 4 7, are the buttons 1 to 8\n"
    "(the ring of keys around S, clockwise from the top); the mouse acts as a finger.\n";

struct PlayArgs {
    std::string song, chart, builtin, touches, dataDir;
    int difficulty = -1;
    bool autoPlay = false, headless = false, noAudio = false, json = false, syncReport = false;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::pair<double, std::string>> shots;
};

int Usage(const std::string& message) {
    std::fprintf(stderr, "korvex play: %s\n(korvex play --help tells more)\n", message.c_str());
    return 2;
}

bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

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

std::string Counts(const std::array<int, 4>& c) {
    return "[" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ", " +
           std::to_string(c[3]) + "]";
}

void PrintResult(bool json) {
    const std::string rank =
        ResultRank(RankInput{ScoreManager::fAchivement, ScoreManager::TotalScore,
                             ScoreManager::TheoreticalScore, ScoreManager::nowAP, ScoreManager::ADRate});
    if (json) {
        std::printf(
            "{\"score\": %s, \"achievement\": %s, \"rank\": \"%s\", \"counts\": {\"critical_perfect\": %s, "
            "\"perfect\": %s, \"great\": %s, \"good\": %s, \"miss\": %s}, \"fast\": %d, \"late\": %d, "
            "\"max_combo\": %d, \"total_combo\": %d, \"additional_score\": %s, \"ad_rate\": %s, \"life\": "
            "%d, "
            "\"ap\": %s, \"fc\": %s, \"failed\": %s, \"retry\": %s}\n",
            Number(ScoreManager::TotalScore).c_str(), Decimal(ScoreManager::fAchivement).c_str(),
            rank.c_str(), Counts(ScoreManager::CriticalPerfectCnt).c_str(),
            Counts(ScoreManager::PerfectCnt).c_str(), Counts(ScoreManager::GreatCnt).c_str(),
            Counts(ScoreManager::GoodCnt).c_str(), Counts(ScoreManager::MissCnt).c_str(),
            ScoreManager::FastCnt, ScoreManager::LateCnt, ScoreManager::MaxCombo, ScoreManager::TotalCombo,
            Number(ScoreManager::AdditionalScore).c_str(), Decimal(ScoreManager::ADRate).c_str(),
            ScoreManager::Life, ScoreManager::nowAP ? "true" : "false",
            ScoreManager::nowFC ? "true" : "false", ScoreManager::isFailed ? "true" : "false",
            ScoreManager::isRetry ? "true" : "false");
        return;
    }
    auto line = [](const char* name, const std::array<int, 4>& c) {
        std::printf("  %-17s tap %d  hold %d  slide %d  break %d\n", name, c[0], c[1], c[2], c[3]);
    };
    std::printf("score %s  achievement %s%%  rank %s\n", Number(ScoreManager::TotalScore).c_str(),
                Decimal(ScoreManager::fAchivement).c_str(), rank.c_str());
    line("CRITICAL PERFECT", ScoreManager::CriticalPerfectCnt);
    line("PERFECT", ScoreManager::PerfectCnt);
    line("GREAT", ScoreManager::GreatCnt);
    line("GOOD", ScoreManager::GoodCnt);
    line("MISS", ScoreManager::MissCnt);
    std::printf("FAST %d  LATE %d  max combo %d / %d  additional %s (%s%%)%s%s%s%s\n", ScoreManager::FastCnt,
                ScoreManager::LateCnt, ScoreManager::MaxCombo, ScoreManager::TotalCombo,
                Number(ScoreManager::AdditionalScore).c_str(), Decimal(ScoreManager::ADRate).c_str(),
                ScoreManager::nowAP ? "  ALL PERFECT" : "",
                ScoreManager::nowFC && !ScoreManager::nowAP ? "  FULL COMBO" : "",
                ScoreManager::isFailed ? "  FAILED" : "", ScoreManager::isRetry ? "  RETRY" : "");
}

// Ends the run when the play leaves for the result or song-select screen.
class PlayEnd : public Component {
  public:
    explicit PlayEnd(int code) : code_(code) {}
    PlayEnd(const PlayEnd&) = default;
    void Start() override {
        exitCode = code_;
        Host::Current().Quit();
    }
    static inline int exitCode = -1;

  private:
    int code_;
};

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
        if (!CreateNotes::JudgeStart) return;
        for (auto& [time, file] : shots_) {
            if (file.empty() || CreateNotes::nowTime < time) continue;
            Host& host = Host::Current();
            Status saved = Status::Ok();
            if (auto* headless = dynamic_cast<HeadlessHost*>(&host)) saved = headless->RenderToPng(file);
            if (auto* desktop = dynamic_cast<SdlHost*>(&host)) saved = desktop->SaveScreenshot(file);
            if (!saved)
                std::fprintf(stderr, "korvex play: screenshot %s: %s\n", file.c_str(), saved.error().c_str());
            file.clear();
        }
    }

  private:
    std::vector<std::pair<double, std::string>> shots_;
};

}  // namespace

int RunPlayCommand(int argc, char** argv) {
    PlayArgs a;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--song") {
            if (!value(a.song)) return Usage("--song needs a folder");
        } else if (arg == "--chart") {
            if (!value(a.chart)) return Usage("--chart needs a file");
        } else if (arg == "--builtin") {
            if (!value(a.builtin)) return Usage("--builtin needs lumenfall or vesperine");
            if (a.builtin != "lumenfall" && a.builtin != "vesperine")
                return Usage("unknown built-in song \"" + a.builtin + "\"");
        } else if (arg == "--difficulty") {
            if (!value(v) || !ParseInt(v, a.difficulty) || a.difficulty < 0 ||
                a.difficulty >= Define::DIFFICULT_MAX) {
                return Usage("--difficulty wants 0 to 6");
            }
        } else if (arg == "--auto") {
            a.autoPlay = true;
        } else if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--no-audio") {
            a.noAudio = true;
        } else if (arg == "--json") {
            a.json = true;
        } else if (arg == "--sync-report") {
            a.syncReport = true;
        } else if (arg == "--touches") {
            if (!value(a.touches)) return Usage("--touches needs a file");
        } else if (arg == "--data-dir") {
            if (!value(a.dataDir)) return Usage("--data-dir needs a folder");
        } else if (arg == "--screenshot") {
            char* end = nullptr;
            if (!value(v) || v.find(':') == std::string::npos) return Usage("--screenshot wants T:FILE");
            const double t = std::strtod(v.c_str(), &end);
            if (end != v.c_str() + v.find(':') || !std::isfinite(t))
                return Usage("--screenshot wants T:FILE");
            a.shots.emplace_back(t, v.substr(v.find(':') + 1));
        } else if (arg == "--option") {
            if (!value(v) || v.find('=') == std::string::npos) return Usage("--option wants KEY=VALUE");
            a.options.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
        } else {
            return Usage("unknown argument \"" + arg + "\"");
        }
    }
    if ((!a.song.empty()) + (!a.chart.empty()) + (!a.builtin.empty()) != 1) {
        return Usage("give one of --song, --chart or --builtin");
    }
    if (!a.dataDir.empty()) Define::SetFolderPath(a.dataDir);

    // The chart, read once here to choose the difficulty and its offsets.
    ReadMusicList::Reset();
    CourseManager::Reset();
    CreateNotes::Reset();
    ScoreManager::Reset();
    Readmaidata chart;
    std::string media;
    if (!a.builtin.empty()) {
        if (a.builtin == "lumenfall") {
            chart.ReadLumenfall(Resources::AssetDir());
            ReadMusicList::MusicNo = -1;
        } else {
            chart.ReadSecret(Resources::AssetDir());
            ReadMusicList::MusicNo = -2;
        }
        CreateNotes::ExternalChart.clear();
        CreateNotes::ExternalMedia.clear();
    } else {
        const std::string file = a.chart.empty() ? a.song + "/maidata.txt" : a.chart;
        auto text = Files::ReadText(file);
        if (!text) {
            std::fprintf(stderr, "korvex play: cannot read the chart: %s\n", text.error().c_str());
            return 2;
        }
        chart.ReadText(std::move(*text), "", true, nullptr);
        media = std::filesystem::path(file).parent_path().string();
        if (media.empty()) media = ".";
        CreateNotes::ExternalChart = file;
        CreateNotes::ExternalMedia = media;
    }
    int d = a.difficulty;
    if (d < 0) {
        for (int k = 0; k < Define::DIFFICULT_MAX && d < 0; ++k) {
            if (!ChartText::Trim(chart.strInfo[Readmaidata::INOTE_1 + k]).empty()) d = k;
        }
        if (d < 0) {
            std::fprintf(stderr, "korvex play: the chart has no note stream\n");
            return 1;
        }
    }
    auto headerFloat = [&](int slot) {
        float v = 0;
        return ChartText::ParseFloat(ChartText::Trim(chart.strInfo[slot]), v) ? v : 0.0f;
    };
    float first = headerFloat(Readmaidata::FIRST_1 + d);
    if (ReadMusicList::MusicNo == -2) first = 1.32f;
    const float wait = headerFloat(Readmaidata::WAIT), seek = headerFloat(Readmaidata::SEEK);
    ReadMusicList::Level = chart.strInfo[Readmaidata::LV_1 + d];
    CreateNotes::RetryEndsPlay = true;

    // How long the chart lasts, for the silent track.
    TimelineRecorder recorder;
    TimelineBuilder probe(recorder, recorder);
    (void)probe.Run(chart.strInfo[Readmaidata::INOTE_1 + d], first, TimelineOptions{});
    // A chart without the end marker ends when its music does, and taps do not move LastTiming:
    // the silence lasts past the last note of any kind.
    double lastEvent = probe.LastTiming;
    for (const NotePlan& n : recorder.notes)
        lastEvent = std::max(lastEvent, double(n.time) + std::max(0.0f, n.holdLength));
    const double chartLength = std::min(3600.0, std::max(1.0, lastEvent + 4.0));

    std::vector<ScriptedTouch> touches;
    if (!a.touches.empty()) {
        auto text = Files::ReadText(a.touches);
        if (!text) {
            std::fprintf(stderr, "korvex play: cannot read the touches: %s\n", text.error().c_str());
            return 2;
        }
        auto parsed = ParseTouchScript(*text);
        if (!parsed) {
            std::fprintf(stderr, "korvex play: %s: %s\n", a.touches.c_str(), parsed.error().c_str());
            return 2;
        }
        touches = std::move(*parsed);
    }

    // The run's settings, as the song browser stores them before a play.
    struct Setting {
        std::string key;
        bool isFloat;
        float value;
    };
    std::vector<Setting> settings = {{"SelectMusic_DifCnt", false, float(d)},
                                     {"maidata_first", true, first},
                                     {"maidata_wait", true, wait},
                                     {"maidata_seek", true, seek}};
    if (a.autoPlay) settings.push_back({"conf_Auto", false, 1});
    for (const auto& [key, text] : a.options) {
        const OptionCatalogue::OptionKey* k = OptionCatalogue::FindKey(key);
        if (!k) return Usage("\"" + key + "\" is not an option key");
        float f = 0;
        if (!ChartText::ParseFloat(text, f))
            return Usage("the value of " + key + " is not a number: \"" + text + "\"");
        if (k->type == OptionCatalogue::TYPE::INT && f != std::floor(f))
            return Usage(key + " takes a whole number");
        settings.push_back({key, k->type == OptionCatalogue::TYPE::FLOAT, f});
    }

    HostChoice choice;
    choice.headless = a.headless;
    choice.wrapPreferences = [&settings](std::unique_ptr<Preferences> base) -> std::unique_ptr<Preferences> {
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
    if (!created) {
        std::fprintf(stderr, "korvex play: %s\n", created.error().c_str());
        return 1;
    }
    Host& host = **created;
    if (a.headless) {
        for (const Setting& s : settings) {
            if (s.isFloat)
                host.preferences().SetFloat(s.key, s.value);
            else
                host.preferences().SetInt(s.key, static_cast<int>(s.value));
        }
    }

    // The music player the song-select screen would hand over.
    GameObject* music = host.engine().CreateGameObject("PlayMusic");
    music->SetTag("PlayMusic");
    auto* asMusic = music->AddComponent<AudioSource>();
    host.scenes().DontDestroyOnLoad(music);
    if (a.noAudio) {
        constexpr int rate = 8000;
        std::vector<std::int16_t> silence(static_cast<size_t>(chartLength * rate) * 2, 0);
        asMusic->player().SetClip(AudioClip::FromPcm("silence", rate, 2, std::move(silence)));
    } else if (ReadMusicList::MusicNo == -1 || ReadMusicList::MusicNo == -2) {
        asMusic->player().SetClip(
            host.audio().LoadClipAsync(ReadMusicList::MusicNo == -1 ? "Lumenfall/track" : "secret/track"));
    } else {
        std::string track = std::string(ChartText::Trim(chart.strInfo[Readmaidata::TRACK]));
        if (track.empty()) track = "track.mp3";
        if (!Readmaidata::IsFileName(track)) {
            std::fprintf(stderr, "korvex play: the chart's track name \"%s\" leaves its folder\n",
                         track.c_str());
            return 1;
        }
        asMusic->player().SetClip(host.audio().LoadClipAsync("file://" + media + "/" + track));
    }
    if (!touches.empty() && !a.headless) {
        GameObject* feeder = host.engine().CreateGameObject("TouchFeeder");
        feeder->AddComponent<TouchFeeder>(touches);
        host.scenes().DontDestroyOnLoad(feeder);
    }

    if (a.syncReport) {
        GameObject* watch = host.engine().CreateGameObject("SyncWatch");
        watch->AddComponent<SyncWatch>(seek);
        host.scenes().DontDestroyOnLoad(watch);
    }
    if (!a.shots.empty()) {
        GameObject* shooter = host.engine().CreateGameObject("Screenshots");
        shooter->AddComponent<ScreenshotTaker>(a.shots);
        host.scenes().DontDestroyOnLoad(shooter);
    }

    GameScreen::Register(host.scenes());
    host.scenes().Register("Result", [](Scene& s) { s.CreateGameObject("End")->AddComponent<PlayEnd>(0); });
    host.scenes().Register("SelectMusic",
                           [](Scene& s) { s.CreateGameObject("End")->AddComponent<PlayEnd>(1); });
    PlayEnd::exitCode = -1;
    if (Status s = host.scenes().LoadScene(GameScreen::NAME); !s) {
        std::fprintf(stderr, "korvex play: %s\n", s.error().c_str());
        return 1;
    }
    host.engine().LoadPendingScene();

    if (auto* headless = dynamic_cast<HeadlessHost*>(&host)) {
        auto stuck = [&] { return host.quitRequested() || headless->headlessDialogs().isOpen(); };
        headless->RunUntil([&] { return CreateNotes::JudgeStart || stuck(); }, 120.0);
        const double t0 = headless->hostTime();
        for (const ScriptedTouch& t : touches) {
            const Vector2 at = headless->WorldToScreen(t.field);
            if (t.action == ScriptedTouch::Action::Down) headless->TouchDown(t0 + t.time, t.finger, at);
            if (t.action == ScriptedTouch::Action::Move) headless->TouchMove(t0 + t.time, t.finger, at);
            if (t.action == ScriptedTouch::Action::Up) headless->TouchUp(t0 + t.time, t.finger, at);
        }
        if (!headless->RunUntil(stuck, chartLength + 120.0)) {
            std::fprintf(stderr, "korvex play: the play did not end\n");
            return 1;
        }
        if (const DialogRecord* dialog = headless->headlessDialogs().current()) {
            std::fprintf(stderr, "korvex play: %s\n", dialog->message.c_str());
            return 1;
        }
    } else {
        RunHost(host, 0);
    }
    if (PlayEnd::exitCode < 0) return 1;  // the window was closed during the play
    if (PlayEnd::exitCode != 0) return 1;
    PrintResult(a.json);
    if (a.syncReport) {
        std::fprintf(
            stderr,
            "sync: %.1f s of play, %ld frames; at the %ld moves of the music's position the largest "
            "gap was %.2f ms (last %.2f ms); over all frames %.2f ms, after the first %.0f s %.2f ms\n",
            SyncWatch::lastTime, SyncWatch::frames, SyncWatch::updates, SyncWatch::largest * 1000,
            SyncWatch::last * 1000, SyncWatch::largestAny * 1000, SyncWatch::SETTLED,
            SyncWatch::largestSettled * 1000);
        const auto& gaps = SyncWatch::settledGaps;
        const auto within = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g <= 0.005; });
        std::fprintf(
            stderr,
            "sync: after the first %.0f s: median %.2f ms, 99th percentile %.2f ms, %.2f %% of frames within "
            "5 ms\n",
            SyncWatch::SETTLED, SyncWatch::Percentile(0.5) * 1000, SyncWatch::Percentile(0.99) * 1000,
            gaps.empty() ? 100.0 : 100.0 * static_cast<double>(within) / static_cast<double>(gaps.size()));
        std::fprintf(stderr,
                     "sync: after the first %.0f s: 99.9th percentile %.2f ms; the music's position stood "
                     "still in %ld frames and went back in %ld; from frame to frame it moved with the "
                     "monotonic clock to within %.2f ms (median), %.2f ms (99th percentile)\n",
                     SyncWatch::SETTLED, SyncWatch::Percentile(0.999) * 1000, SyncWatch::still,
                     SyncWatch::backwards, SyncWatch::Percentile(0.5, SyncWatch::settledSteps) * 1000,
                     SyncWatch::Percentile(0.99, SyncWatch::settledSteps) * 1000);
    }
    return 0;
}

}  // namespace korvex
