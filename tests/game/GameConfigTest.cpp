/*
 * Checks how the options move between GameConfig's working copy, the preference store and the
 * read-only settings of a play. The tests take OptionCatalogue::KEYS as the list of what must be
 * stored, and in which order and type. LoadConfig fills in missing or unusable entries and writes
 * them back, SaveConfig writes every key, while Get and ReadPlaySettings fall back to the default
 * without writing. Raw reads pass a fallback that differs from the expected value, so a missing or
 * wrongly typed entry shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ConfKey.h"
#include "platform/MemoryPreferences.h"
#include "state/GameConfig.h"

namespace korvex {
namespace {

using CONFIG = GameConfig::CONFIG;
using TYPE = OptionCatalogue::TYPE;

// Stored preferences that remember the order and type of every write.
class RecordingPreferences final : public Preferences {
  public:
    // The type goes into the log with the name, so a key written through the wrong setter no
    // longer matches AllKeysInOrder.
    void SetInt(std::string_view key, int value) override {
        writes.push_back("int " + std::string(key));
        store.SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override {
        writes.push_back("float " + std::string(key));
        store.SetFloat(key, value);
    }
    // Forwarded without a log entry, so a string write would not appear in writes.
    void SetString(std::string_view key, std::string_view value) override { store.SetString(key, value); }
    int GetInt(std::string_view key, int def) const override { return store.GetInt(key, def); }
    float GetFloat(std::string_view key, float def) const override { return store.GetFloat(key, def); }
    std::string GetString(std::string_view key, std::string_view def) const override {
        return store.GetString(key, def);
    }
    bool HasKey(std::string_view key) const override { return store.HasKey(key); }
    void DeleteKey(std::string_view key) override { store.DeleteKey(key); }

    MemoryPreferences store;
    std::vector<std::string> writes;
};

// Builds the expected log in the same "int name" or "float name" form as RecordingPreferences, so
// the two lists can be compared directly.
std::vector<std::string> AllKeysInOrder() {
    std::vector<std::string> keys;
    for (const auto& key : OptionCatalogue::KEYS)
        keys.push_back((key.type == TYPE::INT ? "int " : "float ") + std::string(key.name));
    return keys;
}

TEST(GameConfigTest, FirstLoadStoresEveryDefaultWithItsType) {
    RecordingPreferences prefs;
    GameConfig config;
    config.HiSpeed = 7;  // a stale working copy is overwritten
    config.LoadConfig(prefs);

    // Comparing whole lists checks order, type and one write per key at once; the size check below
    // adds that no two keys share a name.
    EXPECT_EQ(prefs.writes, AllKeysInOrder());
    EXPECT_EQ(prefs.store.size(), 45u);
    // The cast compares only the option values held in the base class.
    EXPECT_EQ(static_cast<const OptionValues&>(config), OptionValues());
    EXPECT_EQ(prefs.GetFloat(ConfKeys::conf_Hispeed.Name(), -1), 2.0f);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_CriticalMode.Name(), -1), 1);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_volMusic.Name(), -1), 5);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_volSE.Name(), -1), 3);
    EXPECT_EQ(prefs.GetFloat(ConfKeys::conf_SensorARad.Name(), -1), 1.5f);
    EXPECT_EQ(prefs.GetFloat(ConfKeys::conf_TouchRad.Name(), -1), 0.5f);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_Hispeed.Name(), -1), -1);  // a float, not an int
    // The reverse case: an int key read as a float gives the fallback.
    EXPECT_EQ(prefs.GetFloat(ConfKeys::conf_DamageMiss.Name(), -1), -1);

    prefs.writes.clear();
    GameConfig again;
    again.LoadConfig(prefs);
    EXPECT_TRUE(prefs.writes.empty());  // nothing is missing any more
}

TEST(GameConfigTest, SaveThenLoadGivesBackEveryField) {
    GameConfig edited;
    // A key uses either intField or floatField according to its type, so the type must be tested
    // before the member pointer is followed.
    const auto atDefault = [&](const OptionCatalogue::OptionKey& key) {
        return key.type == TYPE::INT ? edited.*key.intField == static_cast<int>(key.defaultValue)
                                     : edited.*key.floatField == key.defaultValue;
    };
    for (int i = 0; i < OptionCatalogue::KEY_MAX; ++i) {  // every key off its default
        const auto& key = OptionCatalogue::KEYS[i];
        // An option can own several consecutive keys; the ring is the distance from its first one.
        // If KeyIndex gives 10, key 12 is ring 2.
        const int ring = i - OptionCatalogue::KeyIndex(key.option);
        OptionCatalogue::Step(edited, key.option, true, ring);
        if (atDefault(key)) OptionCatalogue::Step(edited, key.option, false, ring);  // was at the top
        if (atDefault(key)) OptionCatalogue::Step(edited, key.option, false, ring);
    }
    // Set after the loop, since stepping these keys later would change the typed values.
    edited.PerfectRecover = 5000;  // typed, outside the step range
    edited.JudgeTiming = 0.0005f;
    // A key left at its default would hide a failed save or load, because the fresh copy below
    // starts with that same value.
    for (const auto& key : OptionCatalogue::KEYS) EXPECT_FALSE(atDefault(key)) << key.name;

    RecordingPreferences prefs;
    edited.SaveConfig(prefs);
    EXPECT_EQ(prefs.writes, AllKeysInOrder());

    GameConfig loaded;
    loaded.LoadConfig(prefs);
    EXPECT_EQ(static_cast<const OptionValues&>(loaded), static_cast<const OptionValues&>(edited));
}

TEST(GameConfigTest, LoadKeepsStoredValuesAndFillsOnlyTheMissingOnes) {
    MemoryPreferences prefs;
    prefs.SetFloat(ConfKeys::conf_Hispeed.Name(), 4.5f);
    prefs.SetInt(ConfKeys::conf_BgInfo.Name(), 40);  // no label for it, but it stays as stored
    prefs.SetInt(ConfKeys::conf_DamageMiss.Name(), -3);
    prefs.SetFloat(ConfKeys::conf_CameraZoom.Name(), NAN);  // unusable: replaced like a missing key
    prefs.SetInt(ConfKeys::conf_TouchRad.Name(), 1);        // wrong type reads as the default

    GameConfig config;
    config.LoadConfig(prefs);
    EXPECT_EQ(config.HiSpeed, 4.5f);
    EXPECT_EQ(config.Bg_Info, 40);
    EXPECT_EQ(config.DamageMiss, -3);
    EXPECT_EQ(config.Camera_Zoom, 1.0f);
    EXPECT_EQ(config.Touch_Radius, 0.5f);
    EXPECT_EQ(config.Vol_Music, 5);
    // Five keys were stored beforehand, so loading adds the other 40; the replaced and the wrongly
    // typed entries keep their single place.
    EXPECT_EQ(prefs.size(), 45u);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_BgInfo.Name(), 0), 40);
    // The default must reach the store as well as the working copy: a missing entry would give 0
    // here.
    EXPECT_EQ(prefs.GetFloat(ConfKeys::conf_CameraZoom.Name(), 0), 1.0f);

    config.SaveConfig(prefs);  // saving rewrites the wrongly typed key with its own type
    EXPECT_EQ(prefs.GetFloat(ConfKeys::conf_TouchRad.Name(), -1), 0.5f);
}

TEST(GameConfigTest, GetReadsTheStoredValueOrTheCatalogueDefault) {
    MemoryPreferences prefs;
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_Hispeed), 2.0f);
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_CriticalMode), 1);
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_ShowJudgeTime), 1);
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_SensorARad), 1.5f);
    EXPECT_EQ(prefs.size(), 0u);  // reading never writes

    GameConfig::Set(prefs, ConfKeys::conf_Life, 0);
    GameConfig::Set(prefs, ConfKeys::conf_Auto, 1);
    GameConfig::Set(prefs, ConfKeys::conf_Hispeed, 3);  // stored as a float, the key's type
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_Life), 0);
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_Auto), 1);
    // Had the 3 been stored as an int, this float read would return -1.
    EXPECT_EQ(prefs.GetFloat(ConfKeys::conf_Hispeed.Name(), -1), 3.0f);

    // Infinity is as unusable as NaN, so Get must return the default.
    prefs.SetFloat(ConfKeys::conf_NoteSize.Name(), INFINITY);
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_NoteSize), 1.0f);
    prefs.SetInt(ConfKeys::conf_JudgeTiming.Name(), 1);
    EXPECT_EQ(GameConfig::Get(prefs, ConfKeys::conf_JudgeTiming), 0.0f);
}

// The settings of a play: every option as Get reads it, one read per key, nothing written.
TEST(GameConfigTest, PlaySettingsHoldWhatGetReadsWithOneReadPerKey) {
    MemoryPreferences prefs;
    prefs.SetFloat(ConfKeys::conf_Hispeed.Name(), 4.5f);
    prefs.SetInt(ConfKeys::conf_Auto.Name(), 1);
    prefs.SetFloat(ConfKeys::conf_NoteSize.Name(), NAN);  // unusable: the default
    prefs.SetInt(ConfKeys::conf_TouchRad.Name(), 1);      // wrong type: the default
    // Taken after the setup and compared before the loop below, which reads the store itself and
    // would raise the count.
    const std::size_t before = prefs.reads();
    const PlaySettings settings = GameConfig::ReadPlaySettings(prefs);
    EXPECT_EQ(prefs.reads() - before, 45u);
    // Still just the four entries set above: defaults for the other 41 keys are not written back.
    EXPECT_EQ(prefs.size(), 4u);
    for (const auto& key : OptionCatalogue::KEYS) {
        SCOPED_TRACE(key.name);
        if (key.type == TYPE::INT) {
            EXPECT_EQ(settings.values().*key.intField,
                      prefs.GetInt(key.name, static_cast<int>(key.defaultValue)));
        } else {
            const float stored = prefs.GetFloat(key.name, key.defaultValue);
            // NaN compares unequal even to itself, so an unusable stored value is swapped for the
            // default before the comparison.
            EXPECT_EQ(settings.values().*key.floatField, std::isfinite(stored) ? stored : key.defaultValue);
        }
    }
    EXPECT_EQ(settings[ConfKeys::conf_Hispeed], 4.5f);
    EXPECT_EQ(settings[ConfKeys::conf_Auto], 1);
    EXPECT_EQ(settings[ConfKeys::conf_NoteSize], GameConfig::Get(prefs, ConfKeys::conf_NoteSize));
    EXPECT_EQ(settings[ConfKeys::conf_TouchRad], 0.5f);
    EXPECT_EQ(PlaySettings().values(), OptionValues());
}

TEST(GameConfigTest, EveryKeyMissingReadsItsDefault) {
    MemoryPreferences prefs;
    GameConfig stored;
    // Fills the store once; each pass then deletes one key and its load puts it back, so every
    // pass starts from a complete store.
    stored.LoadConfig(prefs);
    for (const auto& key : OptionCatalogue::KEYS) {
        SCOPED_TRACE(key.name);
        prefs.DeleteKey(key.name);
        GameConfig config;
        // One of these keys is usually present and the other may be the deleted one; 77 must be
        // overwritten in both cases.
        config.Vol_Music = config.DamageGreat = 77;
        config.LoadConfig(prefs);
        EXPECT_EQ(static_cast<const OptionValues&>(config), OptionValues());
        EXPECT_TRUE(prefs.HasKey(key.name));
    }
}

}  // namespace
}  // namespace korvex
