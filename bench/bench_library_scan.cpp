// The song library scan of the song-select screen on generated libraries of 250 and 1,000 song
// folders: two levels (ten folders of songs, plus a tenth of the songs at the top level), each
// song with a chart of seven difficulties and a record file. Warm: the folders are scanned once
// before timing, so the files are in the page cache and every record file exists. Prints the
// seconds per scan and the ratio 1,000 ÷ 250 (linear is 4).
//
// BM_LibraryScanCached scans 1,000 / 10,000 / 30,000 songs as the screen and `korvex library
// list` do, through the cache file of the last scan: cold is the first scan ever (no record files,
// no cache: every chart read, every blank record file created), warm the next one (the files in
// the page cache, the cache file up to date).
//
// BM_BrowseLists times the browser's lists over 1,000 / 10,000 / 30,000 songs (see there).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ScoreFile.h"
#include "library/MusicSort.h"
#include "library/ReadMusicList.h"
#include "library/SongList.h"
#include "platform/Files.h"
#include "platform/MemoryPreferences.h"
#include "platform/Resources.h"
#include "scoring/FileRecordStorage.h"

namespace korvex {
namespace {

std::map<int, double> perScan;

std::string Chart(int n) {
    std::string text = "&title=Song " + std::to_string(n) + "\n&title_ruby=song" + std::to_string(n) +
                       "\n&artist=Artist " + std::to_string(n % 37) + "\n&wholebpm=150\n&first=0.5\n";
    for (int d = 1; d <= 7; ++d) {
        text += "&lv_" + std::to_string(d) + "=" + std::to_string(d * 2) + (n % 2 ? "+" : "") + "\n";
        text += "&des_" + std::to_string(d) + "=Designer " + std::to_string(n % 11) + "\n";
    }
    for (int d = 1; d <= 7; ++d) {
        text += "&inote_" + std::to_string(d) + "=(150){8}";
        for (int k = 0; k < 200; ++k) text += std::to_string(1 + k % 8) + ",";
        text += "E\n";
    }
    return text;
}

// A data folder with `songs` generated songs, made once per size and removed at exit.
class Library {
  public:
    explicit Library(int songs) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvex-bench-library-XXXXXX";
        if (::mkdtemp(pattern.data())) root = pattern;
        const std::string record = ScoreFile::BlankText();
        for (int n = 0; n < songs; ++n) {
            // Nine in ten inside one of ten folders, the rest at the top level.
            const std::string path = n % 10 == 9
                                         ? "Top" + std::to_string(n)
                                         : "Folder" + std::to_string(n % 10) + "/Song" + std::to_string(n);
            (void)Files::CreateFolders(root + "/score/" + path);
            (void)Files::WriteText(root + "/score/" + path + "/maidata.txt", Chart(n));
            (void)Files::CreateFolders(root + "/save/" + path);
            (void)Files::WriteText(root + "/save/" + path + "/achisav.txt", record);
        }
    }
    ~Library() { (void)Files::DeleteTree(root); }
    std::string root;
};

Library& LibraryOf(int songs) {
    static std::map<int, std::unique_ptr<Library>> made;
    auto& slot = made[songs];
    if (!slot) slot = std::make_unique<Library>(songs);
    return *slot;
}

void BM_LibraryScan(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    Library& library = LibraryOf(songs);
    FileRecordStorage storage;
    MemoryPreferences prefs;
    ReadMusicList::ScanSource source;
    source.FolderPath = library.root;
    source.AssetDir = Resources::AssetDir();
    source.Storage = &storage;
    source.Prefs = &prefs;
    {
        ReadMusicList warm;
        warm.LoadMusic(source);
        if (static_cast<int>(warm.mAllData.size()) != songs + 1) state.SkipWithError("the scan missed songs");
    }
    ReadMusicList list;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list.LoadMusic(source);
        benchmark::DoNotOptimize(list.mAllData.places().data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    perScan[songs] = seconds / static_cast<double>(state.iterations());
    state.counters["songs"] = static_cast<double>(list.mAllData.size());
}

BENCHMARK(BM_LibraryScan)->Arg(250)->Arg(1000)->ArgName("songs")->Unit(benchmark::kMillisecond);

void BM_LibraryScanCached(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    const bool cold = state.range(1) == 1;
    Library& library = LibraryOf(songs);
    FileRecordStorage storage;
    MemoryPreferences prefs;
    ReadMusicList::ScanSource source;
    source.FolderPath = library.root;
    source.AssetDir = Resources::AssetDir();
    source.Storage = &storage;
    source.Prefs = &prefs;
    source.CachePath = ReadMusicList::CachePathOf(source);
    if (!cold) {
        ReadMusicList warm;
        warm.LoadMusic(source);
    }
    double seconds = 0;
    size_t found = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            (void)Files::DeleteTree(library.root + "/save");
            (void)Files::DeleteTree(library.root + "/cache");
            state.ResumeTiming();
        }
        ReadMusicList list;
        const auto start = std::chrono::steady_clock::now();
        list.LoadMusic(source);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        found = list.mAllData.size();
        benchmark::DoNotOptimize(list.mAllData.places().data());
    }
    if (static_cast<int>(found) != songs + 1) state.SkipWithError("the scan missed songs");
    std::printf("library scan through the cache, %d songs %s: %.3f s\n", songs, cold ? "cold" : "warm",
                seconds / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_LibraryScanCached)
    ->ArgsProduct({{1000, 10000, 30000}, {1, 0}})
    ->ArgNames({"songs", "cold"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What the browser's lists cost with 1,000 / 10,000 / 30,000 songs of seven difficulties (records
// in memory, readings and designers with many ties): the sort and search keys made beside the
// scan (on the scan's thread), and on the frame thread one sort of ALL MUSIC by level, a change of
// order, a search that finds a tenth of the songs, and a folder's songs. Prints milliseconds.
void BM_BrowseLists(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    std::vector<ReadMusicList::maidata> records(static_cast<size_t>(songs) + 1);
    for (int n = 0; n <= songs; ++n) {
        ReadMusicList::maidata& r = records[static_cast<size_t>(n)];
        r.ParentFolder = n == 0 ? "" : "Pack" + std::to_string(n / 100);
        r.FolderName = "Song" + std::to_string(n);
        r.Ruby = "s" + std::to_string((n * 7919) % 1000000);
        r.Artist = "Artist " + std::to_string(n % 37);
        for (int d = 0; d < 7; ++d) {
            r.BackLv[d] = static_cast<float>((n + d) % 15 + 1) + (n % 2 ? 0.5f : 0.0f);
            r.Des[d] = "Maker " + std::to_string((n + d) % 11);
            r.Playcnt[d] = (n * 31 + d) % 7;
        }
    }
    const std::vector<std::string> folders = {ReadMusicList::ALL_MUSIC, "Pack3"};
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a) {
        return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
    };
    double keys = 0, sort = 0, flip = 0, search = 0, folder = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        auto library = std::make_shared<const SongLibrary>(records);
        keys = ms(a);
        SongList all(library);
        a = Clock::now();
        MusicSort::Sort(all, static_cast<int>(ReadMusicList::SORT_TYPE::LEVEL), 1, 3);
        sort = ms(a);
        a = Clock::now();
        MusicSort::Sort(all, static_cast<int>(ReadMusicList::SORT_TYPE::LEVEL), 0, 3);
        flip = ms(a);
        a = Clock::now();
        const SongList found = MusicSort::Search(all, "Artist 1");
        search = ms(a);
        a = Clock::now();
        const SongList pack = ReadMusicList::SongsOf(library, folders, 1);
        folder = ms(a);
        benchmark::DoNotOptimize(found.places().data());
        benchmark::DoNotOptimize(pack.places().data());
    }
    state.counters["keys_ms"] = keys;
    state.counters["sort_ms"] = sort;
    std::printf(
        "browsing %d songs: sort and search keys %.1f ms (scan thread); ALL MUSIC sorted %.2f ms, order "
        "flipped %.2f "
        "ms, "
        "searched %.2f ms, one folder's songs %.2f ms (frame thread)\n",
        songs, keys, sort, flip, search, folder);
}

BENCHMARK(BM_BrowseLists)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->ArgName("songs")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& s = korvex::perScan;
    if (s.count(250) && s.count(1000) && s.at(250) > 0)
        std::printf("library scan: 250 songs %.3f s, 1,000 songs %.3f s; 1,000/250 %.2f (linear is 4)\n",
                    s.at(250), s.at(1000), s.at(1000) / s.at(250));
    return 0;
}
