// Game controllers in the window, with SDL's virtual joystick standing in for a pad: plugged in
// and out while the game runs, buttons and triggers as the Pad keys and through them the game's
// buttons; and the key names the bindings store, against SDL's own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlKeyMap.h"

namespace korvex {
namespace {

TEST(KeyNamesTest, EveryKeyIsNamedAsSdlNamesItsPlaceAndEveryPadButtonAsSdlDoes) {
    int named = 0;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const auto scancode = static_cast<SDL_Scancode>(s);
        const KeyCode key = SdlKeyMap::FromScancode(scancode);
        if (key == KeyCode::None || scancode == SDL_SCANCODE_AC_BACK) continue;  // Android's back is Escape
        SCOPED_TRACE(SDL_GetScancodeName(scancode));
        EXPECT_EQ(KeyNames::KeyName(key), SDL_GetScancodeName(scancode));
        EXPECT_EQ(SDL_GetScancodeFromName(std::string(KeyNames::KeyName(key)).c_str()), scancode);
        EXPECT_EQ(KeyNames::FromKeyName(SDL_GetScancodeName(scancode)), key);
        ++named;
    }
    EXPECT_EQ(named, static_cast<int>(KeyCode::PadA) - 1);  // every key but None
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
        SCOPED_TRACE(name);
        EXPECT_EQ(KeyNames::FromPadName(name), static_cast<KeyCode>(static_cast<int>(KeyCode::PadA) + b));
    }
    EXPECT_EQ(KeyNames::FromPadName(SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)),
              KeyCode::PadLeftTrigger);
    EXPECT_EQ(KeyNames::FromPadName(SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)),
              KeyCode::PadRightTrigger);
    // Either way round, in any case; the two sets stay apart.
    EXPECT_EQ(KeyNames::FromKeyName("keypad 8"), KeyCode::Keypad8);
    EXPECT_EQ(KeyNames::FromKeyName("a"), KeyCode::A);
    EXPECT_EQ(KeyNames::FromPadName("A"), KeyCode::PadA);
    EXPECT_EQ(KeyNames::FromKeyName("leftshoulder"), KeyCode::None);
    EXPECT_EQ(KeyNames::FromPadName("W"), KeyCode::None);
    EXPECT_EQ(KeyNames::FromKeyName(""), KeyCode::None);
}

class SdlControllersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under Xvfb)";
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
        // The test's window is hidden and never has the focus, which SDL otherwise waits for.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SdlHostOptions options;
        options.hidden = true;
        auto created = SdlHost::Create(options);
        ASSERT_TRUE(created.ok()) << created.error();
        host = std::move(*created);
    }
    void TearDown() override {
        Unplug();
        host.reset();
    }

    // A pad with every controller button and axis, as the usual layout numbers them.
    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Korvex test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // A virtual axis rests in the middle of its range; a trigger rests at its low end.
        for (auto a : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
            SDL_JoystickSetVirtualAxis(joystick, a, SDL_JOYSTICK_AXIS_MIN);
    }
    void Unplug() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        device = -1;
    }
    void Step() { host->Step(1.0 / 120.0); }
    void Button(SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0), 0) << SDL_GetError();
        Step();
    }
    // A trigger at `reading` (0..32767) as the controller reports it: its joystick axis spans the
    // whole range.
    void Trigger(SDL_GameControllerAxis a, int reading) {
        const auto raw = static_cast<Sint16>(std::clamp(2 * reading - 32768, -32768, 32767));
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, a, raw), 0) << SDL_GetError();
        Step();
    }
    const Input& in() { return host->input(); }

    std::unique_ptr<SdlHost> host;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlControllersTest, APadPluggedInPressesTheGameButtonsOfItsLayoutAndLetsGoWhenUnplugged) {
    Step();
    EXPECT_EQ(host->controllers().count(), 0);
    Plug();
    Step();
    ASSERT_EQ(host->controllers().count(), 1);

    // A is button 6 of the arcade layout, B button 5; the game sees them as keys.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(in().GetKeyDown(KeyCode::PadA));
    EXPECT_TRUE(in().GetActionDown(KeyAction::Button6));
    EXPECT_TRUE(in().anyKeyDown());
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(in().GetKeyUp(KeyCode::PadA));
    Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(in().GetActionDown(KeyAction::Pause));
    EXPECT_TRUE(in().GetActionDown(KeyAction::Confirm));
    Button(SDL_CONTROLLER_BUTTON_START, false);

    // A trigger presses past half way and lets go below a quarter: no flutter in between.
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000);
    EXPECT_FALSE(in().GetKey(KeyCode::PadLeftTrigger));
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
    EXPECT_TRUE(in().GetKeyDown(KeyCode::PadLeftTrigger));
    EXPECT_TRUE(in().GetAction(KeyAction::Button3));
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000);
    EXPECT_TRUE(in().GetKey(KeyCode::PadLeftTrigger));
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    EXPECT_FALSE(in().GetKey(KeyCode::PadLeftTrigger));

    // Unplugged with a button held: the button is let go, and the pad is gone.
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_TRUE(in().GetAction(KeyAction::Button1));
    Unplug();
    Step();
    Step();
    EXPECT_EQ(host->controllers().count(), 0);
    EXPECT_FALSE(in().GetKey(KeyCode::PadRightShoulder));

    // Plugged in again, it works again.
    Plug();
    Step();
    ASSERT_EQ(host->controllers().count(), 1);
    Button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_TRUE(in().GetActionDown(KeyAction::Button8));
}

TEST_F(SdlControllersTest, RebindingAPadButtonMovesItToAnotherGameButton) {
    Plug();
    Step();
    KeyBindings bindings = Input::DefaultBindings();
    bindings[static_cast<int>(KeyAction::Button1)].pad = KeyCode::PadDown;
    host->input().Bind(bindings);
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_TRUE(in().GetActionDown(KeyAction::Button1));
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);  // no longer button 1's
    EXPECT_TRUE(in().GetKeyDown(KeyCode::PadRightShoulder));
    EXPECT_FALSE(in().Binds(KeyAction::Button1, KeyCode::PadRightShoulder));
}

}  // namespace
}  // namespace korvex
