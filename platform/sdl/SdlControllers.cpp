/*
 * Turns SDL controller events into Pad key presses and releases on Input. Pads are kept by
 * joystick instance id, each with the keys it holds, while holders_ counts the controllers holding
 * each key. Button, trigger, unplug and focus-loss changes all go through Set, which keeps the two
 * in step and feeds Input just on a key's first press and last release. Init must succeed before
 * SDL reports any controllers through this subsystem.
 */
#include "platform/sdl/SdlControllers.h"

namespace korvex {
namespace {

// SDL's button numbers map by offset, button 0 being PadA. A number outside SDL's range gives
// None, which HandleEvent ignores.
KeyCode ButtonKey(int button) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return KeyCode::None;
    const int key = static_cast<int>(KeyCode::PadA) + button;
    return key < static_cast<int>(KeyCode::PadLeftTrigger) ? static_cast<KeyCode>(key) : KeyCode::None;
}

// Index into held and holders_. Keys before PadA come out negative, which Set rejects.
int Slot(KeyCode key) {
    return static_cast<int>(key) - static_cast<int>(KeyCode::PadA);
}

}  // namespace

static_assert(static_cast<int>(KeyCode::PadLeftTrigger) - static_cast<int>(KeyCode::PadA) ==
                  SDL_CONTROLLER_BUTTON_MAX,
              "the Pad keys follow SDL's controller buttons, then the triggers");

// Controllers are closed while the subsystem is still up. SDL counts subsystem starts, so it is
// quit just when our own Init succeeded.
SdlControllers::~SdlControllers() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A repeated call after success does not start the subsystem again, so the single quit in the
// destructor balances it. After a failure a later call tries again.
bool SdlControllers::Init() {
    if (initialised_) return true;
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // The controllers already plugged in arrive as added events.
    return initialised_;
}

void SdlControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The device index shifts as controllers come and go; the instance id stays with the
    // controller and is what later events carry.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A second added event for an open controller is dropped, so it is not opened twice.
    if (id < 0 || pads_.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    pads_[id].controller = controller;
}

void SdlControllers::Close(SDL_JoystickID id, Input& input) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // Held keys are released before the pad is erased; otherwise holders_ would stay raised and
    // the key would stay down in Input.
    for (int k = 0; k < kPadKeys; ++k)
        if (it->second.held[k])
            Set(it->second, static_cast<KeyCode>(static_cast<int>(KeyCode::PadA) + k), false, input);
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
}

void SdlControllers::Set(Pad& pad, KeyCode key, bool down, Input& input) {
    const int k = Slot(key);
    if (k < 0 || k >= kPadKeys || pad.held[k] == down) return;
    // A press while an overlay takes the input stays the overlay's, its release too, as with keys.
    if (down && input.blocked()) return;
    // With PadA held on two controllers the count goes 1, 2, 1, 0, and Input hears of the first 1
    // and the 0. A blocked press is not recorded, so its release finds held already false and
    // returns early.
    pad.held[k] = down;
    holders_[k] += down ? 1 : -1;
    if (down && holders_[k] == 1) input.FeedKey(key, true);
    if (!down && holders_[k] == 0) input.FeedKey(key, false);
}

// The controllers stay open. A button still physically down counts as released until it is pressed
// again, and its late release does nothing.
void SdlControllers::ReleaseAll(Input& input) {
    for (auto& [id, pad] : pads_)
        for (int k = 0; k < kPadKeys; ++k)
            if (pad.held[k])
                Set(pad, static_cast<KeyCode>(static_cast<int>(KeyCode::PadA) + k), false, input);
}

bool SdlControllers::HandleEvent(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added event `which` is a device index; for the other events handled here it
            // is an instance id.
            Open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which, input);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(e.cbutton.which);
            const KeyCode key = ButtonKey(e.cbutton.button);
            if (it != pads_.end() && key != KeyCode::None)
                Set(it->second, key, e.type == SDL_CONTROLLERBUTTONDOWN, input);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            const KeyCode key = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT    ? KeyCode::PadLeftTrigger
                                : e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? KeyCode::PadRightTrigger
                                                                                   : KeyCode::None;
            if (it == pads_.end() || key == KeyCode::None) return true;
            // Two marks keep a trigger resting near one value from flickering: 17000 presses,
            // 12000 changes nothing, 8191 releases.
            const bool held = it->second.held[Slot(key)];
            if (!held && e.caxis.value >= TRIGGER_DOWN) Set(it->second, key, true, input);
            if (held && e.caxis.value < TRIGGER_UP) Set(it->second, key, false, input);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE:
            return true;
        default:
            return false;
    }
}

}  // namespace korvex
