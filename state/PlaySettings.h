#pragma once
// The play options as they stood when the game screen was built. The driver reads them once from
// stored preferences (GameConfig::ReadPlaySettings) and hands this record to the notes, the judge
// engine, the judgement displays and the score engine, so nothing reads storage during play.
#include "core/ConfKey.h"
#include "core/OptionValues.h"

namespace korvex {

class PlaySettings {
  public:
    // Every option at its catalogue default.
    PlaySettings() = default;
    explicit PlaySettings(const OptionValues& values) : values_(values) {}

    int operator[](ConfKey<int> key) const { return values_[key]; }
    float operator[](ConfKey<float> key) const { return values_[key]; }

    // For a rule of the play that overrides a stored option (a course is never played by the
    // machine) and for tests.
    void Set(ConfKey<int> key, int value) { values_[key] = value; }
    void Set(ConfKey<float> key, float value) { values_[key] = value; }
    void Set(ConfKey<int> key, float value) = delete;
    void Set(ConfKey<int> key, double value) = delete;

    const OptionValues& values() const { return values_; }

    // What a component given no record reads: the catalogue defaults.
    static const PlaySettings& Defaults() {
        static const PlaySettings defaults;
        return defaults;
    }
    static const PlaySettings& OrDefaults(const PlaySettings* settings) {
        return settings ? *settings : Defaults();
    }

  private:
    OptionValues values_;
};

}  // namespace korvex
