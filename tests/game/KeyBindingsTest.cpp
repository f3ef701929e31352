// The key and controller bindings: what stored names bind, which names are refused, how extras
// give way, and a stored binding pressing its button on a field screen.
#include <gtest/gtest.h>

#include <string>

#include "core/Define.h"
#include "input/InputManager.h"
#include "input/KeyBindingPrefs.h"
#include "input/KeyboardButtons.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MemoryPreferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessHost.h"
#include "ui/GameField.h"

namespace korvex {
namespace {

using K = KeyCode;
using A = KeyAction;

TEST(KeyBindingsTest, DefaultsAreTheLayoutThereHasAlwaysBeen) {
    // No preferences are applied to this Input, so it answers with its built-in bindings.
    const Input in;
    // Both tables are in button order and run clockwise round a centre key: the letters round S,
    // the keypad round 5.
    const K letters[8] = {K::W, K::E, K::D, K::C, K::X, K::Z, K::A, K::Q};
    const K pad[8] = {K::Keypad8, K::Keypad9, K::Keypad6, K::Keypad3,
                      K::Keypad2, K::Keypad1, K::Keypad4, K::Keypad7};
    // The casts rely on the eight buttons being the first KeyAction values, in order, so that
    // index 0 is button 1.
    for (int b = 0; b < 8; ++b) {
        SCOPED_TRACE(b + 1);
        EXPECT_TRUE(in.Binds(static_cast<A>(b), letters[b]));
        EXPECT_TRUE(in.Binds(static_cast<A>(b), pad[b]));
    }
    EXPECT_TRUE(in.Binds(A::Pause, K::Escape));
    EXPECT_TRUE(in.Binds(A::Back, K::Escape));
    EXPECT_TRUE(in.Binds(A::Confirm, K::Return));
    EXPECT_TRUE(in.Binds(A::Confirm, K::KeypadEnter));
    // The arcade pad: top row X Y RB LB over the ring's upper half, bottom row A B RT LT its lower.
    const K arcade[8] = {K::PadRightShoulder,
                         K::PadLeftShoulder,
                         K::PadLeftTrigger,
                         K::PadRightTrigger,
                         K::PadB,
                         K::PadA,
                         K::PadX,
                         K::PadY};
    for (int b = 0; b < 8; ++b) EXPECT_TRUE(in.Binds(static_cast<A>(b), arcade[b])) << b + 1;
    // Nothing stored reads as the defaults.
    MemoryPreferences none;
    const KeyBindings read = KeyBindingPrefs::Read(none);
    for (int a = 0; a < KEY_ACTIONS; ++a) {
        EXPECT_EQ(read[a].key, Input::DefaultBinding(static_cast<A>(a)).key);
        EXPECT_EQ(read[a].pad, Input::DefaultBinding(static_cast<A>(a)).pad);
    }
}

// Each stored name is read by itself: one that can't be read falls back to that binding's default
// and leaves the others alone.
TEST(KeyBindingsTest, StoredNamesBindAndUnreadableOnesReadAsTheDefault) {
    MemoryPreferences prefs;
    // Names match whatever their case: "j" binds J here, and "dpup" below binds PadUp.
    prefs.SetString("Key_Button3", "j");
    prefs.SetString("Key_Back", "Backspace");
    prefs.SetString("Key_Confirm", "Keypad 8");  // takes the extra from button 1
    prefs.SetString("Pad_Button1", "dpup");
    prefs.SetString("Key_Button4", "no such key");
    prefs.SetInt("Key_Button5", 7);
    prefs.SetString("Pad_Button2", "W");  // a key's name, not a controller's
    Input in;
    KeyBindingPrefs::Apply(prefs, in);
    // BoundKeys lists the key, then the controller button, then any extra. A stored key replaces
    // only the first: J takes the place of D, while the trigger and Keypad 6 stay.
    EXPECT_EQ(in.BoundKeys(A::Button3), (std::vector<K>{K::J, K::PadLeftTrigger, K::Keypad6}));
    EXPECT_FALSE(in.Binds(A::Button3, K::D));
    EXPECT_EQ(in.BoundKeys(A::Back), (std::vector<K>{K::Backspace, K::PadBack}));
    EXPECT_TRUE(in.Binds(A::Pause, K::Escape));
    EXPECT_EQ(in.BoundKeys(A::Confirm), (std::vector<K>{K::Keypad8, K::PadStart, K::KeypadEnter}));
    // Keypad 8 has gone to Confirm, so button 1 is left without an extra; otherwise one key would
    // both press the button and confirm.
    EXPECT_EQ(in.BoundKeys(A::Button1), (std::vector<K>{K::W, K::PadUp}));
    EXPECT_TRUE(in.Binds(A::Button4, K::C));
    EXPECT_TRUE(in.Binds(A::Button5, K::X));
    EXPECT_TRUE(in.Binds(A::Button2, K::PadLeftShoulder));

    // The bound key works as an action.
    in.FeedKey(K::Backspace, true);
    in.BeginTurn();
    EXPECT_TRUE(in.GetActionDown(A::Back));
    // Pause and Back share Escape by default; moving Back to Backspace must not take Pause along.
    EXPECT_FALSE(in.GetActionDown(A::Pause));
}

TEST(KeyBindingsTest, WhatABindingMayTake) {
    MemoryPreferences prefs;
    // The one stored binding, against which each case is checked. Check only answers and stores
    // nothing: D still counts as button 3's near the end, though earlier rows accepted other keys
    // for it.
    prefs.SetString("Key_Button2", "J");
    struct Case {
        const char* key;
        const char* value;
        const char* stored;  // nullptr: refused
        const char* why;     // part of the refusal
    };
    // An accepted name comes back in its standard spelling, so "k" gives "K". Actions may share a
    // key among themselves, but a button's main key is its own in both directions: Confirm can't
    // take D, nor button 4 Escape. The prefix decides how a name is read: "A" under Pad_Confirm is
    // the controller's A, which is button 6's, not the letter A of button 7.
    const Case cases[] = {
        {"Key_Button3", "k", "K", ""},
        {"Key_Button3", "keypad 5", "Keypad 5", ""},
        {"Key_Button3", "space", "Space", ""},
        {"Key_Pause", "p", "P", ""},
        {"Key_Pause", "Return", "Return", ""},        // the actions may share
        {"Key_Button1", "W", "W", ""},                // its own key again
        {"Key_Button3", "Keypad 8", "Keypad 8", ""},  // an extra of button 1 may be taken
        {"Pad_Confirm", "A", nullptr, "button 6"},
        {"Pad_Button8", "leftTrigger", nullptr, "button 3"},
        {"Pad_Button3", "paddle1", "paddle1", ""},
        {"Key_Button3", "jj", nullptr, "a key's name"},
        {"Key_Button3", "", nullptr, "a key's name"},
        {"Key_Button3", "leftshoulder", nullptr, "a key's name"},
        {"Pad_Button3", "J", nullptr, "a controller button's name"},
        {"Key_Button3", "J", nullptr, "button 2's (Key_Button2)"},
        {"Key_Confirm", "D", nullptr, "button 3's"},  // the default of an unstored button
        {"Key_Button4", "Escape", nullptr, "pause's"},
        {"Key_Button4", "F11", nullptr, "full screen"},
        {"Key_Button9", "J", nullptr, "not a key binding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        const Result<std::string> r = KeyBindingPrefs::Check(c.key, c.value, prefs);
        if (c.stored) {
            // The assertion has to come before *r, which holds a name only on success.
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(*r, c.stored);
        } else {
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().find(c.why), std::string::npos) << r.error();
        }
    }
}

TEST(KeyBindingsTest, AStoredKeyPressesItsButtonOnAFieldScreen) {
    // A screen whose letter keys are its own (song select, the options) takes a controller's alone.
    for (const bool padsOnly : {false, true}) {
        SCOPED_TRACE(padsOnly);
        HeadlessHost host(600, 960, 1.0 / 60.0);
        // Stored before LoadScene, so the binding is already there when the field is built.
        host.preferences().SetString("Key_Button3", "J");
        host.scenes().Register("Field", [&](Scene& s) {
            GameObject* cam = s.CreateGameObject("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<Camera>()->orthographicSize = 8.0f;
            GameField::Build(s, 0, InputManager::SCENE::GAME)
                .touch->GetComponent<KeyboardButtons>()
                ->padsOnly = padsOnly;
        });
        ASSERT_TRUE(host.LoadScene("Field").ok());
        host.RunFrames(2);
        const GameObject* a3 = GameObject::FindWithTag("Sensor_A3");
        ASSERT_NE(a3, nullptr);
        // J and Keypad 6 are both keyboard keys, so padsOnly silences the extra along with the
        // main key. D is dead on either screen because J replaced it, and the trigger works on
        // both.
        for (const auto& [key, pressed] :
             {std::pair{K::J, !padsOnly}, std::pair{K::D, false}, std::pair{K::Keypad6, !padsOnly},
              std::pair{K::PadLeftTrigger, true}}) {
            SCOPED_TRACE(static_cast<int>(key));
            // The event is stamped 1 ms ahead of the host's clock, so it falls inside the run that
            // follows: 0.05 s, or three frames at 60 a second.
            host.Key(host.hostTime() + 0.001, key, true);
            host.RunFor(0.05);
            EXPECT_EQ(InputManager::OnTouch(a3), pressed);
            host.Key(host.hostTime() + 0.001, key, false);
            host.RunFor(0.05);
            // The button must be up again before the next key, or a press left over from J would
            // make D look bound.
            EXPECT_FALSE(InputManager::OnTouch(a3));
        }
    }
}

}  // namespace
}  // namespace korvex
