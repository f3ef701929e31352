// Screenshots of every menu screen in the game's window, for looking at the art side by side:
// the title (twice, for its animation), mode select with its lists, credits and the title
// question, the online server list, song select in its three phases, the option screen (and its
// sensor-radius row), a play's pause and practice panels, and the course screen.
//
//   korvex_menu_shots OUT_DIR [WxH]   needs a display (Xvfb) and an audio driver (dummy will do);
//                                     the window is 600x960 unless a size is given
//
// The songs, the course, records and preferences live in a scratch folder removed at the end.
// Exit status 1 when a screen is not reached in time (the pictures taken so far stay).
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/HostFactory.h"
#include "app/Screens.h"
#include "core/Define.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "shell/TitleScreen.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

class Shots {
  public:
    Shots(Host& host, std::string out) : host_(host), out_(std::move(out)) {}

    std::string Active() { return host_.scenes().activeScene().name(); }

    bool Reach(const std::string& scene, double seconds) {
        if (host_.RunUntil([&] { return Active() == scene; }, seconds)) return true;
        std::fprintf(stderr, "menu shots: %s not reached (on \"%s\")\n", scene.c_str(), Active().c_str());
        return false;
    }

    void Press(SDL_Scancode code) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            SDL_PushEvent(&e);
            host_.RunFor(0.06);
        }
        host_.RunFor(0.12);
    }

    // The left mouse button (a finger) held on a world position for `seconds`.
    void Hold(Vector2 world, double seconds) {
        Camera* cam = host_.engine().mainCamera();
        if (!cam) return;
        const Vector2 p = cam->WorldToScreen(world, host_.screenWidth(), host_.screenHeight());
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
        host_.RunFor(seconds);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        host_.RunFor(0.15);
    }

    // A picture taken while the left button (a finger) rests on a world position.
    void HeldShot(const std::string& name, Vector2 world) {
        Camera* cam = host_.engine().mainCamera();
        if (!cam) return;
        const Vector2 p = cam->WorldToScreen(world, host_.screenWidth(), host_.screenHeight());
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
        host_.RunFor(0.3);
        Shot(name);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        host_.RunFor(0.3);
    }

    void Shot(const std::string& name, double settle = 0.0) {
        if (settle > 0) host_.RunFor(settle);
        const std::string path = out_ + "/" + name + ".png";
        if (Status s = host_.SaveScreenshot(path); !s)
            std::fprintf(stderr, "menu shots: %s: %s\n", path.c_str(), s.error().c_str());
        else
            std::printf("%s\n", path.c_str());
    }

  private:
    Host& host_;
    std::string out_;
};

bool WriteSong(const std::string& folder, const std::string& title, const std::string& artist, int level,
               const std::string& picture) {
    if (!Files::CreateFolders(folder)) return false;
    std::string chart =
        "&title=" + title + "\n&artist=" + artist + "\n&wholebpm=120\n&first=0\n&des=Korvex\n";
    chart += "&lv_3=" + std::to_string(level) + "\n&lv_4=" + std::to_string(level + 3) + "\n";
    if (!picture.empty()) chart += "&bg=bg.png\n";
    chart += "&inote_3=(120){4}1,3,5,7,E\n&inote_4=(120){8}1,2,3,4,5,6,7,8,E\n";
    if (!Files::WriteText(folder + "/maidata.txt", chart)) return false;
    std::error_code ec;
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/audio/tone880.mp3", folder + "/track.mp3",
                  fs::copy_options::overwrite_existing, ec);
    if (!ec && !picture.empty())
        fs::copy_file(picture, folder + "/bg.png", fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool MakeData(const std::string& data) {
    const std::string assets = std::string(KORVEX_SOURCE_DIR) + "/assets";
    const std::string score = data + "/score/Collection";
    if (!WriteSong(score + "/Morning Glass", "Morning Glass", "Korvex Sound Team", 4,
                   assets + "/Lumenfall/bg.png") ||
        !WriteSong(score + "/Tidal Lines", "Tidal Lines", "Korvex Sound Team", 7,
                   assets + "/secret/bg.png") ||
        !WriteSong(score + "/Paper Moon", "Paper Moon", "Korvex Sound Team", 9, ""))
        return false;
    const std::string course = data + "/course/Night Drive";
    if (!WriteSong(course + "/Dawn", "Dawn", "Korvex Sound Team", 5, assets + "/Lumenfall/bg.png") ||
        !WriteSong(course + "/Dusk", "Dusk", "Korvex Sound Team", 8, ""))
        return false;
    return !!Files::WriteText(
        course + "/course.txt",
        "&des=Korvex\n&track=Dawn/ADV\n&track=Dusk/EXP\n&life=10\n&bonus=3\n&damage=1/2/3\n");
}

int Run(const std::string& outDir, int width, int height) {
    const std::string scratch =
        (fs::temp_directory_path() / ("korvex-menus-" + std::to_string(::getpid()))).string();
    fs::remove_all(scratch);
    const std::string data = scratch + "/data";
    if (!Files::CreateFolders(data) || !Files::CreateFolders(outDir)) return 1;
    ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch + "/share").c_str(), 1);
    Define::SetFolderPath(data);
    if (!MakeData(data)) {
        std::fprintf(stderr, "menu shots: cannot write the songs in %s\n", data.c_str());
        return 1;
    }

    HostChoice choice;
    choice.preferencesFile = scratch + "/preferences.db";
    choice.credentialsFile = scratch + "/credentials";
    choice.width = width;
    choice.height = height;
    auto created = CreateHost(choice);
    if (!created) {
        std::fprintf(stderr, "menu shots: %s\n", created.error().c_str());
        return 1;
    }
    Host& host = **created;
    GameSession session;
    Navigator navigator(host.scenes());
    ScreenContext context{host, session, navigator, {}};
    RegisterScreens(host.scenes(), context);
    if (!navigator.Go(TitleScreen::NAME)) return 1;
    host.engine().LoadPendingScene();

    Shots s(host, outDir);
    int status = 1;
    do {
        s.Shot("title-a", 0.6);
        s.Shot("title-b", 1.9);
        s.Press(SDL_SCANCODE_RETURN);
        if (!s.Reach("SelectMode", 10)) break;
        s.Shot("modeselect", 1.0);
        // Button 4 held (its release moves the cursor down; up puts it back).
        const Vector3& a4 = Define::posPOINTS[3];
        s.HeldShot("modeselect-pressed", {a4.x, a4.y});
        s.Press(SDL_SCANCODE_UP);
        // Credits (the last mode), back, then the title question.
        s.Press(SDL_SCANCODE_UP);
        s.Press(SDL_SCANCODE_RETURN);
        s.Shot("modeselect-credit", 0.3);
        s.Press(SDL_SCANCODE_RETURN);
        s.Press(SDL_SCANCODE_UP);
        s.Shot("modeselect-cursor", 0.3);
        s.Press(SDL_SCANCODE_RETURN);
        s.Shot("modeselect-profile", 0.3);
        s.Press(SDL_SCANCODE_RETURN);  // the name: the text keyboard
        s.Shot("keyboard", 0.3);
        s.Press(SDL_SCANCODE_ESCAPE);  // cancelled: the name stays
        s.Press(SDL_SCANCODE_ESCAPE);
        s.Press(SDL_SCANCODE_ESCAPE);
        s.Shot("dialog-yesno", 0.3);
        s.Press(SDL_SCANCODE_ESCAPE);  // No
        // The online server list and back.
        s.Press(SDL_SCANCODE_DOWN);
        s.Press(SDL_SCANCODE_DOWN);
        s.Press(SDL_SCANCODE_DOWN);  // profile -> credit -> free play -> online
        s.Press(SDL_SCANCODE_RETURN);
        if (!s.Reach("SelectOnline", 10)) break;
        s.Shot("online", 1.0);
        s.Press(SDL_SCANCODE_ESCAPE);
        if (!s.Reach("SelectMode", 10)) break;
        // Course mode: the course list, its tracks, the first track's details.
        s.Press(SDL_SCANCODE_DOWN);
        s.Press(SDL_SCANCODE_RETURN);
        if (!s.Reach("SelectCourse", 10)) break;
        s.Shot("course-list", 1.0);
        s.Press(SDL_SCANCODE_RETURN);
        s.Shot("course-tracks", 0.4);
        s.Press(SDL_SCANCODE_RETURN);
        s.Shot("course-track", 0.8);
        s.Press(SDL_SCANCODE_ESCAPE);
        s.Press(SDL_SCANCODE_ESCAPE);
        s.Press(SDL_SCANCODE_ESCAPE);
        s.Shot("dialog-course", 0.3);
        s.Press(SDL_SCANCODE_RETURN);  // yes: to mode select
        if (!s.Reach("SelectMode", 10)) break;
        s.Press(SDL_SCANCODE_UP);
        s.Press(SDL_SCANCODE_UP);
        s.Press(SDL_SCANCODE_RETURN);
        if (!s.Reach("SelectMusic", 10)) break;
        s.Shot("select-folder", 1.2);
        s.Press(SDL_SCANCODE_DOWN);
        s.Press(SDL_SCANCODE_RETURN);
        s.Shot("select-music", 1.2);
        // Button 2 held (its release raises the difficulty; S lowers it again).
        const Vector3& a2 = Define::posPOINTS[1];
        s.HeldShot("select-pressed", {a2.x, a2.y});
        s.Press(SDL_SCANCODE_S);
        s.Press(SDL_SCANCODE_RETURN);
        s.Shot("select-final", 1.0);
        s.Press(SDL_SCANCODE_ESCAPE);
        s.Press(SDL_SCANCODE_Q);
        if (!s.Reach("GameConfig", 10)) break;
        s.Shot("option", 0.8);
        s.Press(SDL_SCANCODE_UP);
        s.Press(SDL_SCANCODE_UP);
        s.Press(SDL_SCANCODE_UP);
        s.Shot("option-sensor", 0.3);
        s.Press(SDL_SCANCODE_DOWN);
        s.Press(SDL_SCANCODE_DOWN);
        s.Press(SDL_SCANCODE_DOWN);
        // The judge timing row (the twelfth) opens the timing calibration.
        for (int i = 0; i < 11; ++i) s.Press(SDL_SCANCODE_DOWN);
        s.Press(SDL_SCANCODE_RETURN);
        if (!s.Reach("Calibration", 10)) break;
        s.Shot("calibration", 3.0);
        s.Shot("calibration-done", 8.0);  // the run of clicks over
        s.Press(SDL_SCANCODE_ESCAPE);
        if (!s.Reach("GameConfig", 10)) break;
        host.RunFor(0.5);
        s.Press(SDL_SCANCODE_Q);
        if (!s.Reach("SelectMusic", 10)) break;
        host.RunFor(1.0);
        // A play, paused: the pause overlay.
        s.Press(SDL_SCANCODE_RETURN);
        host.RunFor(0.5);
        for (int i = 0; i < 20 && s.Active() == "SelectMusic"; ++i) s.Press(SDL_SCANCODE_RETURN);
        if (!s.Reach("Game", 10)) break;
        host.RunFor(3.0);
        s.Hold({-3.7f, 7.85f}, 1.2);
        s.Shot("pause", 0.3);
        s.Hold({-3.7f, 7.85f}, 1.3);
        if (!s.Reach("SelectMusic", 10)) break;
        host.RunFor(1.0);
        // Practice mode: the practice panel while paused.
        s.Press(SDL_SCANCODE_P);
        s.Shot("select-practice", 0.3);
        s.Press(SDL_SCANCODE_RETURN);
        host.RunFor(0.5);
        for (int i = 0; i < 20 && s.Active() == "SelectMusic"; ++i) s.Press(SDL_SCANCODE_RETURN);
        if (!s.Reach("Game", 10)) break;
        host.RunFor(3.0);
        s.Hold({-3.7f, 7.85f}, 1.2);
        s.Shot("practice", 0.3);
        status = 0;
    } while (false);
    created->reset();
    fs::remove_all(scratch);
    return status;
}

}  // namespace
}  // namespace korvex

int main(int argc, char** argv) {
    int w = 600, h = 960;
    if (argc < 2 || argc > 3 ||
        (argc == 3 && (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0))) {
        std::fprintf(stderr, "usage: korvex_menu_shots OUT_DIR [WxH]\n");
        return 2;
    }
    return korvex::Run(argv[1], w, h);
}
