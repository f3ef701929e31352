#pragma once
// The play options kept in stored preferences. The fields inherited from OptionValues are the
// option screen's working copy (LoadConfig / SaveConfig); Get and Set are how every other
// component reads or writes one option, always with the catalogue's type and default.
#include "core/ConfKey.h"
#include "core/OptionCatalogue.h"
#include "core/OptionValues.h"
#include "platform/Preferences.h"
#include "state/PlaySettings.h"

namespace korvex {

class GameConfig : public OptionValues {
  public:
    using CONFIG = OptionCatalogue::CONFIG;
    using BGINFO = OptionCatalogue::BGINFO;
    using AUTORETRY = OptionCatalogue::AUTORETRY;
    static constexpr int MAX_VOLUME = OptionCatalogue::MAX_VOLUME;

    // Every key in catalogue order: a stored value is taken, a missing one takes the default,
    // which is stored at once, so after the first run every key exists.
    void LoadConfig(Preferences& prefs);
    // What the song and course selections do when they start, before any option screen has
    // run: every missing key is stored with its default (LoadConfig on a scratch copy).
    static void StoreMissingDefaults(Preferences& prefs);
    // Every field under its key with its type, in catalogue order (44 keys).
    void SaveConfig(Preferences& prefs) const;

    // One option as stored, or the catalogue default when the key is missing. A stored float
    // that is not finite also reads as the default.
    static int Get(const Preferences& prefs, ConfKey<int> key);
    static float Get(const Preferences& prefs, ConfKey<float> key);
    // Every option as Get reads it, one read per key: the settings of one play.
    static PlaySettings ReadPlaySettings(const Preferences& prefs);

    // The language stored under OptionCatalogue::LANGUAGE_KEY; `fallback` when none is stored,
    // the catalogue default for a text that names no language.
    static Language ReadLanguage(const Preferences& prefs,
                                 Language fallback = OptionCatalogue::LANGUAGE_DEFAULT);
    static void StoreLanguage(Preferences& prefs, Language language);
    // Makes the stored language the one the game's texts are shown in; with none stored the
    // current one stays.
    static void ApplyLanguage(const Preferences& prefs);

    // Stores with the key's own type. A fraction for an integer key does not compile.
    static void Set(Preferences& prefs, ConfKey<int> key, int value);
    static void Set(Preferences& prefs, ConfKey<float> key, float value);
    static void Set(Preferences& prefs, ConfKey<int> key, float value) = delete;
    static void Set(Preferences& prefs, ConfKey<int> key, double value) = delete;
};

}  // namespace korvex
