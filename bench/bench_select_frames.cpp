// Frame times of the song-select screen while scrolling through 1,000 songs with their previews
// starting and their jackets loading, in the headless host with scripted keys: the "next" key held
// for 10 s of the host's clock (a step every 0.1 s after the first half second), each step
// changing the song, its preview and its pictures. Prints the longest frame and the 99th
// percentile in milliseconds of real time. The headless host does not draw its frames; every
// tenth frame is also drawn (the window's software drawing, which it shares) and timed apart.
//
// Each song has a short silent WAV track and a small PNG jacket. The headless host decodes audio
// in its own frame step (so that its runs repeat exactly); the window host decodes on worker
// threads. Pictures are decoded on workers by the screen itself on both.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Screens.h"
#include "core/Define.h"
#include "core/Readmaidata.h"
#include "core/ScoreFile.h"
#include "library/ReadMusicList.h"
#include "library/SelectMusicScreen.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/ImageCanvas.h"
#include "platform/Input.h"
#include "platform/Pictures.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/FileRecordStorage.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

// A mono 16-bit WAV of `seconds` of silence.
std::string SilentWav(double seconds) {
    const std::uint32_t rate = 8000, frames = static_cast<std::uint32_t>(seconds * rate), bytes = frames * 2;
    std::string w;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        w += static_cast<char>(v & 0xff);
        w += static_cast<char>(v >> 8);
    };
    w += "RIFF";
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(bytes);
    w.append(bytes, '\0');
    return w;
}

void BM_SelectScroll(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvex-bench-select-XXXXXX";
    if (!::mkdtemp(root.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string wav = SilentWav(2.0);
    ImageCanvas canvas(128, 128, {0.2f, 0.4f, 0.8f, 1});
    canvas.FillCircle(64, 64, 40, {1, 0.8f, 0.3f, 1});
    const std::string jacket = root + "/jacket.png";
    (void)SavePng(canvas.Take(), jacket);
    const std::string png = *Files::ReadText(jacket);
    for (int n = 0; n < songs; ++n) {
        const std::string folder =
            root + "/score/Folder" + std::to_string(n % 10) + "/Song" + std::to_string(n);
        (void)Files::CreateFolders(folder);
        (void)Files::WriteText(folder + "/maidata.txt", "&title=Song " + std::to_string(n) +
                                                            "\n&title_ruby=A" + std::to_string(100000 + n) +
                                                            "\n&track=track.wav\n&bg=bg.png\n&demo_seek=0.2\n"
                                                            "&demo_len=1\n&lv_1=5\n&inote_1=1,2,3,E\n");
        (void)Files::WriteText(folder + "/track.wav", wav);
        (void)Files::WriteText(folder + "/bg.png", png);
    }
    const std::string saved = Define::FolderPath();
    Define::SetFolderPath(root);

    std::vector<double> frames, draws;
    int moved = 0;
    for (auto _ : state) {
        HeadlessHost host(600, 960, 1.0 / 120.0);
        GameSession session;
        Navigator navigator(host.scenes());
        ScreenContext context{host, session, navigator, {}};
        host.preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
        host.preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "ALL MUSIC");
        RegisterScreens(host.scenes(), context);
        (void)host.LoadScene(std::string(SelectMusicScreen::NAME));
        host.RunFor(2.0);  // the scan, the greeting's wait and the first preview
        auto* list = GameObject::FindWithTag("MusicList")->GetComponent<ReadMusicList>();
        const int first = list->ListCnt;
        const double t = host.hostTime();
        host.Key(t + 0.001, KeyCode::DownArrow, true);
        host.Key(t + 10.0, KeyCode::DownArrow, false);
        frames.clear();
        while (host.hostTime() < t + 10.05) {
            const auto a = std::chrono::steady_clock::now();
            host.RunFrames(1);
            frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
            if (frames.size() % 10 == 0) {
                const auto b = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(host.Render());
                draws.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - b).count());
            }
        }
        moved = list->ListCnt - first;
    }
    Define::SetFolderPath(saved);
    (void)Files::DeleteTree(root);
    std::sort(frames.begin(), frames.end());
    const double longest = frames.empty() ? 0 : frames.back();
    const double p99 =
        frames.empty() ? 0 : frames[static_cast<size_t>(0.99 * static_cast<double>(frames.size() - 1))];
    std::sort(draws.begin(), draws.end());
    const double longestDraw = draws.empty() ? 0 : draws.back();
    const double medianDraw = draws.empty() ? 0 : draws[draws.size() / 2];
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["longest_draw_ms"] = longestDraw * 1000;
    state.counters["songs_moved"] = moved;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["p99_ms"] = p99 * 1000;
    std::printf(
        "select scroll over %d songs: %zu frames, %d songs moved, longest frame %.2f ms, 99th percentile "
        "%.2f ms; drawing a frame (600 x 960): median %.2f ms, longest %.2f ms\n",
        songs, frames.size(), moved, longest * 1000, p99 * 1000, medianDraw * 1000, longestDraw * 1000);
}

BENCHMARK(BM_SelectScroll)->Arg(1000)->ArgName("songs")->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest frame on entering song select with 1,000 / 10,000 / 30,000 songs (100 to a folder,
// charts only): the first visit (no record files, no cache), the return from a play (one song's
// records saved meanwhile, the screen built again), and then, in the folder list, opening ALL
// MUSIC and changing its sort. The screen is entered on ALL MUSIC's song list, sorted by title.
// Each visit runs frames until the whole library is listed and 3 s of real time more, so that a
// scan beside the frames ends within it. The titles' readings sort before the built-in song's, so
// the song on screen has no preview to decode (the headless host decodes in its frame). Prints
// each longest frame in milliseconds, and apart the building of the screen (its objects, fonts and
// sounds; no library work), which a window shows behind the fade.
void BM_SelectEnter(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvex-bench-enter-XXXXXX";
    if (!::mkdtemp(root.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    for (int n = 0; n < songs; ++n) {
        const std::string folder =
            root + "/score/Pack" + std::to_string(n / 100) + "/Song" + std::to_string(n);
        (void)Files::CreateFolders(folder);
        (void)Files::WriteText(folder + "/maidata.txt",
                               "&title=Song " + std::to_string(n) + "\n&title_ruby=A" +
                                   std::to_string((n * 7919) % 1000000) + "\n&artist=Artist " +
                                   std::to_string(n % 37) + "\n&lv_1=" + std::to_string(n % 15 + 1) +
                                   "\n&des_1=Maker " + std::to_string(n % 11) + "\n&inote_1=1,2,3,E\n");
    }
    const std::string saved = Define::FolderPath();
    Define::SetFolderPath(root);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double firstVisit = 0, returnVisit = 0, openAll = 0, sortChange = 0, building = 0;
    size_t listed = 0;
    for (auto _ : state) {
        HeadlessHost host(600, 960, 1.0 / 120.0);
        GameSession session;
        Navigator navigator(host.scenes());
        ScreenContext context{host, session, navigator, {}};
        host.preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
        host.preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "ALL MUSIC");
        RegisterScreens(host.scenes(), context);
        // Frames for `seconds` of real time, the longest (the screen's building, which does not
        // depend on the library, apart)
        // (until the whole library is listed, and `seconds` more).
        auto visit = [&](double seconds) {
            const auto a = Clock::now();
            (void)host.LoadScene(std::string(SelectMusicScreen::NAME));
            const auto built = Clock::now();
            host.RunFrames(1);
            building = std::max(building, ms(a, built));
            double longest = ms(built, Clock::now());
            auto* shown = GameObject::FindWithTag("MusicList")->GetComponent<ReadMusicList>();
            auto end = Clock::now() + std::chrono::duration<double>(seconds);
            const auto limit = Clock::now() + std::chrono::seconds(120);
            bool all = false;
            while (Clock::now() < end || (!all && Clock::now() < limit)) {
                if (!all && static_cast<int>(shown->mAllData.size()) == songs + 1) {
                    all = true;
                    end = Clock::now() + std::chrono::duration<double>(seconds);
                }
                const auto b = Clock::now();
                host.RunFrames(1);
                longest = std::max(longest, ms(b, Clock::now()));
                ::usleep(2000);
            }
            return longest;
        };
        // The longest frame of the 0.3 s of host time after pressing `key`.
        auto press = [&](KeyCode key) {
            const double t = host.hostTime();
            host.Key(t + 0.001, key, true);
            host.Key(t + 0.02, key, false);
            double longest = 0;
            while (host.hostTime() < t + 0.3) {
                const auto b = Clock::now();
                host.RunFrames(1);
                longest = std::max(longest, ms(b, Clock::now()));
            }
            return longest;
        };
        firstVisit = visit(3.0);
        // A play of the song on screen was saved.
        auto* list = GameObject::FindWithTag("MusicList")->GetComponent<ReadMusicList>();
        if (const ReadMusicList::maidata* r = list->Current(); r && r->No >= 0) {
            FileRecordStorage storage;
            ChartLocation where;
            where.FolderPath = root;
            ScorePlay play;
            play.rank = "A";
            (void)Readmaidata::SaveScore(ReadMusicList::SongPath(*r), where, play, storage);
        }
        returnVisit = visit(3.0);
        list = GameObject::FindWithTag("MusicList")->GetComponent<ReadMusicList>();
        (void)press(KeyCode::Escape);  // to the folder list, on ALL MUSIC
        openAll = press(KeyCode::Return);
        sortChange = press(KeyCode::M);
        listed = list->mData.size();
    }
    Define::SetFolderPath(saved);
    (void)Files::DeleteTree(root);
    state.counters["first_visit_ms"] = firstVisit;
    state.counters["return_ms"] = returnVisit;
    state.counters["open_all_ms"] = openAll;
    state.counters["sort_ms"] = sortChange;
    state.counters["building_ms"] = building;
    std::printf(
        "select with %d songs (%zu listed): longest frame entering the first time %.1f ms, on the return "
        "from a play %.1f ms, opening ALL MUSIC %.1f ms, changing its sort %.1f ms; building the screen %.1f ms\n",
        songs, listed, firstVisit, returnVisit, openAll, sortChange, building);
}

BENCHMARK(BM_SelectEnter)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->ArgName("songs")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvex

BENCHMARK_MAIN();
