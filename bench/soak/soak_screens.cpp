// A soak of the game in its window: from the title through mode select to song select, then plays
// one after another (auto play of a short chart, a different song each time), each through its
// result and back, with a trip to mode select after every play and to the title after every tenth.
// The resident memory and, in a sanitizer build, the live heap (allocated, not yet freed) and all
// the sanitizer's allocator holds (the live heap, freed memory in its quarantine, free chunks) are
// printed at song select before the first play and after each play, with the game objects alive.
//
//   korvex_soak_screens [PLAYS=100]      needs a display (Xvfb) and an audio driver (disk will do)
//
// Everything it writes (songs, records, preferences) goes to a scratch folder that is removed at
// the end. Exit status 1 when a screen is not reached in time.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/HostFactory.h"
#include "app/Screens.h"
#include "core/Define.h"
#include "library/ReadMusicList.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/ImageCanvas.h"
#include "platform/Pictures.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "shell/TitleScreen.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEX_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVEX_SOAK_ASAN 1
#endif
#ifdef KORVEX_SOAK_ASAN
// The sanitizer runtime's count of the bytes allocated and not yet freed (GCC ships no header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// What the sanitizer's allocator has mapped: the live heap, freed memory held in quarantine, and
// free chunks.
extern "C" std::size_t __sanitizer_get_heap_size();
// Prints the live heap by allocating stack, the largest first.
extern "C" void __sanitizer_print_memory_profile(std::size_t top_percent, std::size_t max_contexts);
#endif

namespace korvex {
namespace {

constexpr int kSongs = 12;

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

double LiveHeapMb() {
#ifdef KORVEX_SOAK_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    return -1;
#endif
}

double MappedHeapMb() {
#ifdef KORVEX_SOAK_ASAN
    return static_cast<double>(__sanitizer_get_heap_size()) / (1024.0 * 1024.0);
#else
    return -1;
#endif
}

class Soak {
  public:
    explicit Soak(Host& host) : host_(host) {}

    std::string Active() { return host_.scenes().activeScene().name(); }

    bool Reach(const std::string& scene, double seconds) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = host_.RunUntil([&] { return Active() == scene; }, seconds);
        if (std::getenv("KORVEX_SOAK_TRACE"))
            std::fprintf(stderr, "  %s after %.2f s\n", scene.c_str(),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        return ok;
    }

    void Press(SDL_Scancode code) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            SDL_PushEvent(&e);
            host_.RunFor(0.08);
        }
        host_.RunFor(0.1);
    }

    // Song select's list of songs in the one folder, on a song: a play in auto play, its result,
    // and back.
    bool Play() {
        // The preview loads on its worker, and a play starts only once it has.
        for (int i = 0; i < 60 && Active() == "SelectMusic" && !Fading(); ++i) {
            Press(SDL_SCANCODE_RETURN);
            host_.RunFor(0.1);
        }
        if (!Reach("Game", 10)) return Fail("Game");
        if (!Reach("Result", 90)) return Fail("Result");
        host_.RunFor(1.0);
        for (int i = 0; i < 20 && Active() == "Result"; ++i) Press(SDL_SCANCODE_RETURN);
        if (!Reach("SelectMusic", 10)) return Fail("SelectMusic after the result");
        return true;
    }

    // Presses `code` until `scene` is on (a loaded machine may drop a short press), up to `tries`.
    bool PressUntil(SDL_Scancode code, const std::string& scene, int tries) {
        for (int i = 0; i < tries && Active() != scene; ++i) {
            Press(code);
            if (Reach(scene, 3)) return true;
        }
        return Active() == scene || Fail(scene);
    }

    // From song select's song list out to mode select (and the title when asked) and back in.
    bool Around(bool title) {
        host_.RunFor(0.3);
        // The songs back to the folders, the folders back to mode select (one press at a time: an
        // Escape too many would ask mode select for the title).
        for (int i = 0; i < 12 && Active() == "SelectMusic"; ++i) {
            GameObject* list = GameObject::FindWithTag("MusicList");
            ReadMusicList* browser = list ? list->GetComponent<ReadMusicList>() : nullptr;
            const bool folders = browser && browser->Mode() == ReadMusicList::PHASE::FOLDER;
            Press(SDL_SCANCODE_ESCAPE);
            if (folders) Reach("SelectMode", 3);
        }
        if (!Reach("SelectMode", 5)) return Fail("SelectMode");
        host_.RunFor(0.3);
        if (title) {
            // Mode select asks before the title; Return says yes.
            for (int i = 0; i < 10 && Active() == "SelectMode"; ++i) {
                Press(SDL_SCANCODE_ESCAPE);
                host_.RunFor(0.2);
                Press(SDL_SCANCODE_RETURN);
                if (Reach("Title", 2)) break;
            }
            if (!Reach("Title", 10)) return Fail("Title");
            host_.RunFor(0.5);
            if (!PressUntil(SDL_SCANCODE_RETURN, "SelectMode", 10)) return false;
            host_.RunFor(0.3);
        }
        if (!PressUntil(SDL_SCANCODE_RETURN, "SelectMusic", 10)) return false;
        host_.RunFor(0.5);
        Press(SDL_SCANCODE_RETURN);  // into the folder
        return true;
    }

    // The next song of the data folder; the built-in song (a long one) is passed over.
    void Next() {
        for (int i = 0; i < 3; ++i) {
            Press(SDL_SCANCODE_DOWN);
            if (!OnBuiltIn()) return;
        }
    }

    static bool OnBuiltIn() {
        GameObject* o = GameObject::FindWithTag("MusicList");
        ReadMusicList* list = o ? o->GetComponent<ReadMusicList>() : nullptr;
        const ReadMusicList::maidata* song = list ? list->Current() : nullptr;
        return song && song->No < 0;
    }

    // Song select has started its fade to the game: no more keys until the game is on.
    static bool Fading() {
        GameObject* o = GameObject::FindWithTag("MusicList");
        ReadMusicList* list = o ? o->GetComponent<ReadMusicList>() : nullptr;
        return list && list->Fadenow;
    }

    bool Fail(const std::string& wanted) {
        std::fprintf(stderr, "soak: %s not reached (on \"%s\")\n", wanted.c_str(), Active().c_str());
        return false;
    }

  private:
    Host& host_;
};

std::size_t CountObjects(Host& host) {
    return static_cast<std::size_t>(host.scenes().activeScene().objectCount() +
                                    host.scenes().keptScene().objectCount());
}

bool MakeSongs(const std::string& data) {
    for (int s = 0; s < kSongs; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "Song %02d", s);
        const std::string folder = data + "/score/Soak/" + name;
        if (!Files::CreateFolders(folder)) return false;
        if (!Files::WriteText(folder + "/maidata.txt",
                              std::string("&title=") + name +
                                  "\n&artist=Soak\n&wholebpm=120\n&first=0\n&lv_1=3\n"
                                  "&inote_1=(120){4}1,3,5,7,E\n"))
            return false;
        std::filesystem::copy_file(std::string(KORVEX_TEST_DATA) + "/audio/tone880.mp3",
                                   folder + "/track.mp3");
        ImageCanvas canvas(256, 256, {0.1f + 0.05f * s, 0.3f, 0.8f, 1});
        canvas.FillCircle(128, 128, 40 + 6 * s, {1, 0.8f, 0.2f, 1});
        if (!SavePng(canvas.Take(), folder + "/bg.jpg")) return false;
    }
    return true;
}

int Run(int plays) {
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("korvex-soak-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(scratch);
    const std::string data = scratch + "/data";
    if (!Files::CreateFolders(data)) return 1;
    ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch + "/share").c_str(), 1);
    Define::SetFolderPath(data);
    if (!MakeSongs(data)) {
        std::fprintf(stderr, "soak: cannot write the songs in %s\n", data.c_str());
        return 1;
    }

    HostChoice choice;
    choice.preferencesFile = scratch + "/preferences.db";
    choice.credentialsFile = scratch + "/credentials";
    auto created = CreateHost(choice);
    if (!created) {
        std::fprintf(stderr, "soak: %s\n", created.error().c_str());
        return 1;
    }
    Host& host = **created;
    host.preferences().SetInt("conf_Auto", 1);
    // The game's own screens, as the program builds them.
    GameSession session;
    Navigator navigator(host.scenes());
    ScreenContext context{host, session, navigator, {}};
    RegisterScreens(host.scenes(), context);
    if (!navigator.Go(TitleScreen::NAME)) return 1;
    host.engine().LoadPendingScene();

    Soak soak(host);
    int status = 0;
    host.RunFor(0.5);
    soak.Press(SDL_SCANCODE_RETURN);
    if (!soak.Reach("SelectMode", 10)) return soak.Fail("SelectMode"), 1;
    host.RunFor(0.3);
    soak.Press(SDL_SCANCODE_RETURN);
    if (!soak.Reach("SelectMusic", 10)) return soak.Fail("SelectMusic"), 1;
    host.RunFor(0.5);
    soak.Press(SDL_SCANCODE_RETURN);  // into the folder

    const auto start = std::chrono::steady_clock::now();
    std::printf("play  seconds  rss_mb  live_heap_mb  asan_heap_mb  objects\n");
    auto sample = [&](int p) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%4d  %7.1f  %6.1f  %12.1f  %12.1f  %7zu\n", p, t, ResidentMb(), LiveHeapMb(),
                    MappedHeapMb(), CountObjects(host));
        std::fflush(stdout);
    };
    host.RunFor(1.0);
    sample(0);  // the first visit, before any play
    for (int p = 1; p <= plays; ++p) {
        soak.Next();
        if (!soak.Play() || !soak.Around(p % 10 == 0)) {
            status = 1;
            break;
        }
        host.RunFor(1.0);  // the jacket and the preview of the song on show settle
        sample(p);
#ifdef KORVEX_SOAK_ASAN
        // KORVEX_SOAK_PROFILE=N: the live heap by allocating stack after every N plays (to stderr),
        // to compare what grows.
        if (const char* every = std::getenv("KORVEX_SOAK_PROFILE");
            every && std::atoi(every) > 0 && p % std::atoi(every) == 0) {
            std::fprintf(stderr, "soak: live heap after play %d\n", p);
            __sanitizer_print_memory_profile(95, 60);
        }
#endif
    }
    created->reset();
    std::filesystem::remove_all(scratch);
    return status;
}

}  // namespace
}  // namespace korvex

int main(int argc, char** argv) {
    const int plays = argc > 1 ? std::atoi(argv[1]) : 100;
    if (plays <= 0) {
        std::fprintf(stderr, "usage: korvex_soak_screens [PLAYS=100]\n");
        return 2;
    }
    return korvex::Run(plays);
}
