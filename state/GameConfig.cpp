/*
 * Moves the play options between stored preferences and typed fields by walking the option
 * catalogue, whose entries each give a key name, a type, a default and a member pointer. The same
 * pointers work on a GameConfig and on a bare OptionValues, so loading, saving and collecting a
 * play's settings follow one table. LoadConfig also repairs the store, while the readers take
 * const preferences and only substitute defaults in what they return. The language is text under
 * its own key, handled apart from those loops.
 */
#include "state/GameConfig.h"

#include <cmath>

namespace korvex {

namespace {

using OptionKey = OptionCatalogue::OptionKey;

float ReadFloat(const Preferences& prefs, const OptionKey& key) {
    const float value = prefs.GetFloat(key.name, key.defaultValue);
    return std::isfinite(value) ? value : key.defaultValue;
}

}  // namespace

void GameConfig::LoadConfig(Preferences& prefs) {
    for (const OptionKey& key : OptionCatalogue::KEYS) {
        const bool stored = prefs.HasKey(key.name);
        if (key.type == OptionCatalogue::TYPE::INT) {
            this->*key.intField = stored ? prefs.GetInt(key.name, static_cast<int>(key.defaultValue))
                                         : static_cast<int>(key.defaultValue);
            if (!stored) prefs.SetInt(key.name, this->*key.intField);
        } else {
            // A non-finite float is as good as missing: replace it like one.
            const bool usable = stored && std::isfinite(prefs.GetFloat(key.name, key.defaultValue));
            this->*key.floatField = usable ? ReadFloat(prefs, key) : key.defaultValue;
            // Unlike Get, this changes the store: a NaN or infinity under the key is overwritten
            // with the default.
            if (!usable) prefs.SetFloat(key.name, key.defaultValue);
        }
    }
}

void GameConfig::StoreMissingDefaults(Preferences& prefs) {
    GameConfig scratch;
    scratch.LoadConfig(prefs);
}

// Overwrites every catalogue key without checking the values, so the fields must be loaded first
// or the stored options are lost.
void GameConfig::SaveConfig(Preferences& prefs) const {
    for (const OptionKey& key : OptionCatalogue::KEYS) {
        if (key.type == OptionCatalogue::TYPE::INT)
            prefs.SetInt(key.name, this->*key.intField);
        else
            prefs.SetFloat(key.name, this->*key.floatField);
    }
}

int GameConfig::Get(const Preferences& prefs, ConfKey<int> key) {
    return prefs.GetInt(key.Name(), key.Default());
}

float GameConfig::Get(const Preferences& prefs, ConfKey<float> key) {
    return ReadFloat(prefs, key.Key());
}

PlaySettings GameConfig::ReadPlaySettings(const Preferences& prefs) {
    OptionValues values;
    for (const OptionKey& key : OptionCatalogue::KEYS) {
        if (key.type == OptionCatalogue::TYPE::INT)
            values.*key.intField = prefs.GetInt(key.name, static_cast<int>(key.defaultValue));
        else
            values.*key.floatField = ReadFloat(prefs, key);
    }
    return PlaySettings(values);
}

Language GameConfig::ReadLanguage(const Preferences& prefs, Language fallback) {
    if (!prefs.HasKey(OptionCatalogue::LANGUAGE_KEY)) return fallback;
    return OptionCatalogue::LanguageOf(prefs.GetString(OptionCatalogue::LANGUAGE_KEY));
}

void GameConfig::StoreLanguage(Preferences& prefs, Language language) {
    prefs.SetString(OptionCatalogue::LANGUAGE_KEY, Messages::Code(language));
}

void GameConfig::ApplyLanguage(const Preferences& prefs) {
    // With the current language as fallback, nothing changes when none is stored; ReadLanguage's
    // own default would switch to the catalogue's language.
    Messages::SetLanguage(ReadLanguage(prefs, Messages::Current()));
}

void GameConfig::Set(Preferences& prefs, ConfKey<int> key, int value) {
    prefs.SetInt(key.Name(), value);
}

void GameConfig::Set(Preferences& prefs, ConfKey<float> key, float value) {
    prefs.SetFloat(key.Name(), value);
}

}  // namespace korvex
