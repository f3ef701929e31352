#pragma once
// Game controllers in the window: each is opened when SDL finds it (at start and when plugged in)
// and closed when it goes; their buttons, and their triggers pressed past half way, reach Input
// as the Pad keys (platform/Input.h), so they bind and press the game's buttons as keys do. A
// button held on two controllers is one key, held until both let go.
#include <SDL.h>

#include <array>
#include <map>

#include "platform/Input.h"

namespace korvex {

class SdlControllers {
  public:
    // A trigger goes down past this and up again below the lower mark (of SDL's 0..32767).
    static constexpr int TRIGGER_DOWN = 16384;
    static constexpr int TRIGGER_UP = 8192;

    SdlControllers() = default;
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;
    ~SdlControllers();

    // Starts SDL's controller part; false (and no controllers ever) when it cannot.
    bool Init();
    // A controller event: true when it was one, whatever came of it.
    bool HandleEvent(const SDL_Event& e, Input& input);
    // Lets go of every held button, as the window loses the focus.
    void ReleaseAll(Input& input);
    int count() const { return static_cast<int>(pads_.size()); }

  private:
    static constexpr int kPadKeys = static_cast<int>(KeyCode::Count) - static_cast<int>(KeyCode::PadA);
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<bool, kPadKeys> held{};
    };
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id, Input& input);
    void Set(Pad& pad, KeyCode key, bool down, Input& input);

    bool initialised_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
    std::array<int, kPadKeys> holders_{};  // controllers holding each Pad key
};

}  // namespace korvex
