#pragma once
// One recorded play: the chart it was played on, the settings that shaped its judging and
// scoring, every input as it reached the judge with its time, and the result it gave. The game
// screen's recorder fills it, the result screen completes and stores it (scoring/ReplayStore,
// in the form of scoring/ReplayFile), and a replay plays it back on the same chart. Plain data.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ConfKey.h"
#include "platform/Input.h"
#include "state/PlaySettings.h"
#include "state/ScoreResults.h"

namespace korvex {

// One input. Its time says when the judge saw it:
//   LEAD_IN  before the music started (not judged), seconds since the game screen began;
//   PLAY     on the game clock (PlayState::nowTime), 0 when the music starts;
//   PAUSED   while the play was paused, seconds since the pause began (real time).
// Times are kept in nanoseconds, finer than the single-precision clock they come from, so that
// a replay meets every judgement on the very clock value the play met it on.
struct ReplayEvent {
    enum class Phase : std::uint8_t { LEAD_IN = 0, PLAY = 1, PAUSED = 2, Count };
    Phase phase = Phase::PLAY;
    std::int64_t timeNs = 0;
    InputEvent input;  // positions in field units

    double seconds() const { return static_cast<double>(timeNs) * 1e-9; }
    bool operator==(const ReplayEvent& o) const {
        return phase == o.phase && timeNs == o.timeNs && input.kind == o.input.kind &&
               input.id == o.input.id && input.position.x == o.input.position.x &&
               input.position.y == o.input.position.y;
    }
};

// A stored option as the play used it, by its key's name.
struct ReplaySetting {
    std::string key;
    bool isFloat = false;
    std::int32_t intValue = 0;
    float floatValue = 0;
    bool operator==(const ReplaySetting&) const = default;
};

// What the play scored: the fields of `korvex play --json` a replay must give again.
struct ReplayResult {
    float score = 0;
    float achievement = 0;
    std::string rank;
    // Per judgement (CRITICAL PERFECT, PERFECT, GREAT, GOOD, MISS), per family (TAP, HOLD,
    // SLIDE, BREAK).
    std::array<std::array<int, 4>, 5> counts{};
    int fast = 0, late = 0, maxCombo = 0, totalCombo = 0;
    float additionalScore = 0, adRate = 0;
    int life = -1;
    bool ap = false, fc = false, failed = false;

    static ReplayResult From(const ScoreResults& results, const std::string& rank);
    bool operator==(const ReplayResult&) const = default;
};

struct ReplayData {
    // The form this build writes; a file of a higher one is refused.
    static constexpr int FORMAT = 1;
    enum class BuiltIn : std::uint8_t { NONE = 0, LUMENFALL = 1, HIDDEN = 2, Count };

    int format = FORMAT;
    std::string chartSha256;  // 64 lower-case hex digits of the chart file's bytes
    int difficulty = 0;       // 0..6, as Define::DIFFICULT
    // The song's folder below the data folder ("score/Folder/Song", "sftp/Server/Song"), or an
    // absolute folder for a chart played from outside it; empty for a built-in song.
    std::string song;
    BuiltIn builtIn = BuiltIn::NONE;
    std::string gameVersion;
    std::int64_t playedAt = 0;  // seconds since 1970-01-01 UTC
    // The chart's start offsets as the play used them, and the random placement's table.
    float first = 0, wait = 0, seek = 0;
    std::array<int, 8> randomPos{1, 2, 3, 4, 5, 6, 7, 8};
    // Practice plays keep no record and so no replay; the fields say what a play had.
    struct Practice {
        bool on = false;
        int start = 0, length = 0;
        float speed = 1.0f;
        bool operator==(const Practice&) const = default;
    } practice;
    std::vector<ReplaySetting> settings;
    // The keys and controller buttons the play's buttons and actions were bound to; a replay
    // presses with them whatever the player's bindings are now.
    std::optional<KeyBindings> bindings;
    ReplayResult result;
    std::vector<ReplayEvent> events;

    // The options that change judging, scoring or where notes land, in the order they are kept.
    // (The resume countdown moves where a paused play goes on.)
    static constexpr std::array<ConfKey<int>, 15> INT_KEYS = {
        ConfKeys::conf_Mirror,       ConfKeys::conf_Turn,           ConfKeys::conf_AutoRetry,
        ConfKeys::conf_CriticalMode, ConfKeys::conf_Life,           ConfKeys::conf_PerfectRecover,
        ConfKeys::conf_DamageGreat,  ConfKeys::conf_DamageGood,     ConfKeys::conf_DamageMiss,
        ConfKeys::conf_StarRote,     ConfKeys::conf_StarAppearance, ConfKeys::conf_HoldJudge,
        ConfKeys::conf_SlideSkip,    ConfKeys::conf_SensorType,     ConfKeys::conf_ResumeCountdown};
    static constexpr std::array<ConfKey<float>, 8> FLOAT_KEYS = {
        ConfKeys::conf_Hispeed,    ConfKeys::conf_JudgeTiming, ConfKeys::conf_FirstOffset,
        ConfKeys::conf_SlideSize,  ConfKeys::conf_SensorARad,  ConfKeys::conf_SensorBRad,
        ConfKeys::conf_SensorCRad, ConfKeys::conf_TouchRad};

    // `settings` from a play's snapshot.
    void KeepSettings(const PlaySettings& snapshot);
    // The kept settings over a snapshot (keys this build does not know are passed over), and
    // never auto play.
    void ApplySettings(PlaySettings& snapshot) const;

    // Seconds of play: the last PLAY event's time (0 without one).
    double PlaySeconds() const;

    bool operator==(const ReplayData&) const = default;
};

}  // namespace korvex
