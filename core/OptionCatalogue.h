#pragma once
// The play options: for every stored "conf_" key its type, default, the rule by which the +/−
// controls step it and the rule for a typed value. Everything that reads or writes an option
// takes its default from here.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/OptionValues.h"

namespace korvex {

class OptionCatalogue {
  public:
    // Options in the order of the option list.
    enum class CONFIG {
        HISPEED = 0,
        MIRROR,
        TURN,
        BG_INFO,
        AUTO_RETRY,
        CRITICALMODE,
        CHARENGE,
        PERFECT_RECOVER,
        DAMAGE_GREAT,
        DAMAGE_GOOD,
        DAMAGE_MISS,
        JUDGE_TIMING,
        FIRST_OFFSET,
        STAR_ROTE,
        STAR_APPEARANCE,
        HOLD_JUDGE,
        SLIDE_SKIP,
        SIZE_NOTE,
        SIZE_SLIDE,
        AUTO_MODE,
        AUTO_HIDESLIDE,
        ANSWER_SOUND,
        ANSWER_OFFSET,
        VOL_MUSIC,
        VOL_ANSWER,
        VOL_TAP,
        VOL_EX,
        VOL_HOLD,
        VOL_SLIDE,
        VOL_BREAK,
        VOL_DAMAGE,
        VOL_VOICE,
        VOL_SE,
        SHOW_BG,
        SHOW_JUDGE,
        SHOW_FASTLATE,
        SHOW_JUDGETIME,
        SENSOR_TYPE,
        DRAW_SENSOR,
        SENSOR_RADIUS,
        TOUCH_RADIUS,
        CAMERA_ZOOM,
        RESUME_COUNTDOWN,
        MAX
    };

    // Values of conf_BgInfo: what the centre of the play field shows.
    enum class BGINFO {
        OFF = 0,
        COMBO,
        PCOMBO,
        PCOMBO_PLUS,
        SCORE_PLUS,
        SCORE_MINUS,
        SCORE_LOST,
        ADSCORE_PLUS,
        ADSCORE_MINUS,
        ADSCORE_LOST,
        ADRATE_PLUS,
        ADRATE_MINUS,
        ACHIEVEMENT_PLUS,
        ACHIEVEMENT_MINUS,
        BORDER_S,
        BORDER_SS,
        BORDER_SSS,
        BORDER_BESTSCORE,
        MAX
    };

    // Values of conf_AutoRetry: the target below which a play restarts by itself.
    enum class AUTORETRY {
        OFF = 0,
        BORDER_S,
        BORDER_SS,
        BORDER_SSS,
        BORDER_BESTSCORE,
        FULLCOMBO,
        ALLPERFECT,
        ALLPERFECT_PLUS,
        MAX
    };

    enum class TYPE { INT, FLOAT };
    // +/− rule. Floats always clamp and then round to `decimals`.
    enum class STEP { WRAP, CLAMP, DAMAGE };
    // Typed-value rule: none taken, clamped to the range, any number, or the damage rule.
    enum class ENTRY { NONE, CLAMP, ANY, DAMAGE };

    struct OptionKey {
        std::string_view name;
        CONFIG option;
        TYPE type;
        float defaultValue;
        STEP step;
        float min;
        float max;
        float stepSize;     // floats only; integers step by 1
        int decimals;       // floats: rounding after a step
        ENTRY entry;        // typed values are clamped to [min, max] under ENTRY::CLAMP
        int entryDecimals;  // rounding of a typed float; -1 keeps it as typed
        int OptionValues::*intField;
        float OptionValues::*floatField;
    };

    static constexpr int CONFIG_MAX = static_cast<int>(CONFIG::MAX);  // 43
    static constexpr int KEY_MAX = 45;                                // SENSOR_RADIUS has three keys
    static constexpr int SENSOR_RING_MAX = 3;                         // rings A, B, C
    static constexpr int MAX_VOLUME = 10;
    static constexpr int MAX_DAMAGE = 999;

    // Every stored key, in catalogue order (the order of loading and saving).
    static const std::array<OptionKey, KEY_MAX> KEYS;

    // The language of the game's texts: a text key beside the conf_ options, so that neither the
    // play settings nor the transfer file carry it. Stored as "ja" or "en"; anything else, or no
    // key, reads as the default.
    static constexpr std::string_view LANGUAGE_KEY = "Korvex_Language";
    static constexpr Language LANGUAGE_DEFAULT = Language::JA;
    static Language LanguageOf(std::string_view stored) {
        return Messages::FromCode(stored).value_or(LANGUAGE_DEFAULT);
    }

    // The key of an option; `ring` picks one of SENSOR_RADIUS's three (0 A, 1 B, 2 C).
    static constexpr int KeyIndex(CONFIG option, int ring = 0) {
        const int o = static_cast<int>(option);
        if (o < static_cast<int>(CONFIG::SENSOR_RADIUS)) return o;
        if (option == CONFIG::SENSOR_RADIUS) return o + (ring >= 0 && ring < SENSOR_RING_MAX ? ring : 0);
        return o + SENSOR_RING_MAX - 1;
    }
    static const OptionKey& KeyOf(CONFIG option, int ring = 0) { return KEYS[KeyIndex(option, ring)]; }
    // nullptr for a name that is not an option key.
    static const OptionKey* FindKey(std::string_view name);

    // One press of + (`up`) or −. SENSOR_RADIUS steps the ring `ring`; a ring outside 0..2
    // changes nothing. Values stored outside the range come back into it.
    static void Step(OptionValues& values, CONFIG option, bool up, int ring = 0);

    static bool TakesKeyboard(CONFIG option);
    // The text the keyboard opens with: integers as integers, floats in plain decimal form.
    static std::string KeyboardText(const OptionValues& values, CONFIG option);
    // Applies a typed text. False, with nothing changed, when the option takes no typed value
    // or the text is not a finite number of the option's type.
    static bool Enter(OptionValues& values, CONFIG option, std::string_view text);

    // Whether `value` is one the option screen itself can leave under `key`: a finite number
    // within [min, max] for a float; for an integer a whole number within [min, max], or what a
    // typed entry can give beyond it (any integer for ENTRY::ANY, from 0 up for the damages).
    // The three damages together are checked by DamagesAllZero.
    static bool Accepts(const OptionKey& key, double value);
    // The rule no screen breaks: the three damages are never all 0.
    static bool DamagesAllZero(double great, double good, double miss) {
        return great == 0 && good == 0 && miss == 0;
    }

    // Text parsing as the keyboard uses it: optional surrounding blanks, an optional sign,
    // decimal digits (a point and an exponent for floats). Nothing else.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<double> ParseFloat(std::string_view text);

  private:
    static constexpr OptionKey Int(std::string_view name, CONFIG option, int def, int max, STEP step,
                                   ENTRY entry, int OptionValues::*field) {
        return {.name = name,
                .option = option,
                .type = TYPE::INT,
                .defaultValue = float(def),
                .step = step,
                .min = 0,
                .max = float(max),
                .stepSize = 1,
                .decimals = 0,
                .entry = entry,
                .entryDecimals = -1,
                .intField = field,
                .floatField = nullptr};
    }
    static constexpr OptionKey Wrap(std::string_view name, CONFIG option, int def, int max,
                                    int OptionValues::*field, ENTRY entry = ENTRY::NONE) {
        return Int(name, option, def, max, STEP::WRAP, entry, field);
    }
    static constexpr OptionKey Clamp(std::string_view name, CONFIG option, int def, int max,
                                     int OptionValues::*field) {
        return Int(name, option, def, max, STEP::CLAMP, ENTRY::NONE, field);
    }
    static constexpr OptionKey Damage(std::string_view name, CONFIG option, int OptionValues::*field) {
        return Int(name, option, 1, MAX_DAMAGE, STEP::DAMAGE, ENTRY::DAMAGE, field);
    }
    static constexpr OptionKey Float(std::string_view name, CONFIG option, float def, float min, float max,
                                     float step, int decimals, float OptionValues::*field,
                                     ENTRY entry = ENTRY::NONE, int entryDecimals = -1) {
        return {.name = name,
                .option = option,
                .type = TYPE::FLOAT,
                .defaultValue = def,
                .step = STEP::CLAMP,
                .min = min,
                .max = max,
                .stepSize = step,
                .decimals = decimals,
                .entry = entry,
                .entryDecimals = entryDecimals,
                .intField = nullptr,
                .floatField = field};
    }
};

inline constexpr std::array<OptionCatalogue::OptionKey, OptionCatalogue::KEY_MAX> OptionCatalogue::KEYS = {{
    Float("conf_Hispeed", CONFIG::HISPEED, 2, 1, 10, 0.01f, 2, &OptionValues::HiSpeed, ENTRY::CLAMP, 2),
    Wrap("conf_Mirror", CONFIG::MIRROR, 0, 2, &OptionValues::Mirror),
    Wrap("conf_Turn", CONFIG::TURN, 0, 7, &OptionValues::Turn),
    Wrap("conf_BgInfo", CONFIG::BG_INFO, 0, 17, &OptionValues::Bg_Info),
    Wrap("conf_AutoRetry", CONFIG::AUTO_RETRY, 0, 7, &OptionValues::AutoRetry),
    Wrap("conf_CriticalMode", CONFIG::CRITICALMODE, 1, 1, &OptionValues::Criticalmode),
    Wrap("conf_Life", CONFIG::CHARENGE, 0, 999, &OptionValues::CharengeLife, ENTRY::CLAMP),
    Wrap("conf_PerfectRecover", CONFIG::PERFECT_RECOVER, 0, 999, &OptionValues::PerfectRecover, ENTRY::ANY),
    Damage("conf_DamageGreat", CONFIG::DAMAGE_GREAT, &OptionValues::DamageGreat),
    Damage("conf_DamageGood", CONFIG::DAMAGE_GOOD, &OptionValues::DamageGood),
    Damage("conf_DamageMiss", CONFIG::DAMAGE_MISS, &OptionValues::DamageMiss),
    Float("conf_JudgeTiming", CONFIG::JUDGE_TIMING, 0, -2, 2, 0.001f, 3, &OptionValues::JudgeTiming,
          ENTRY::CLAMP),
    Float("conf_FirstOffset", CONFIG::FIRST_OFFSET, 0, -10, 10, 0.001f, 3, &OptionValues::FirstOffset,
          ENTRY::CLAMP),
    Wrap("conf_StarRote", CONFIG::STAR_ROTE, 0, 1, &OptionValues::StarRotation),
    Wrap("conf_StarAppearance", CONFIG::STAR_APPEARANCE, 0, 1, &OptionValues::StarAppearance),
    Wrap("conf_HoldJudge", CONFIG::HOLD_JUDGE, 0, 1, &OptionValues::HoldJudge),
    Wrap("conf_SlideSkip", CONFIG::SLIDE_SKIP, 0, 1, &OptionValues::SlideSkip),
    Float("conf_NoteSize", CONFIG::SIZE_NOTE, 1, 0, 2, 0.01f, 2, &OptionValues::NotesSize),
    Float("conf_SlideSize", CONFIG::SIZE_SLIDE, 1, 0, 2, 0.01f, 2, &OptionValues::SlideSize),
    Wrap("conf_Auto", CONFIG::AUTO_MODE, 0, 1, &OptionValues::AutoMode),
    Wrap("conf_AutoHideSlide", CONFIG::AUTO_HIDESLIDE, 0, 1, &OptionValues::AutoHideSlide),
    Wrap("conf_AnsSound", CONFIG::ANSWER_SOUND, 1, 1, &OptionValues::Answer_Sound),
    Float("conf_AnsOffset", CONFIG::ANSWER_OFFSET, 0, -5, 5, 0.001f, 3, &OptionValues::Answer_Offset,
          ENTRY::CLAMP, 3),
    Clamp("conf_volMusic", CONFIG::VOL_MUSIC, 5, MAX_VOLUME, &OptionValues::Vol_Music),
    Clamp("conf_volAns", CONFIG::VOL_ANSWER, 3, MAX_VOLUME, &OptionValues::Vol_Answer),
    Clamp("conf_volTap", CONFIG::VOL_TAP, 3, MAX_VOLUME, &OptionValues::Vol_Tap),
    Clamp("conf_volEx", CONFIG::VOL_EX, 3, MAX_VOLUME, &OptionValues::Vol_Ex),
    Clamp("conf_volHold", CONFIG::VOL_HOLD, 3, MAX_VOLUME, &OptionValues::Vol_Hold),
    Clamp("conf_volSlide", CONFIG::VOL_SLIDE, 3, MAX_VOLUME, &OptionValues::Vol_Slide),
    Clamp("conf_volBreak", CONFIG::VOL_BREAK, 3, MAX_VOLUME, &OptionValues::Vol_Break),
    Clamp("conf_volDamage", CONFIG::VOL_DAMAGE, 3, MAX_VOLUME, &OptionValues::Vol_Damage),
    Clamp("conf_volVoice", CONFIG::VOL_VOICE, 3, MAX_VOLUME, &OptionValues::Vol_Voice),
    Clamp("conf_volSE", CONFIG::VOL_SE, 3, MAX_VOLUME, &OptionValues::Vol_SE),
    Clamp("conf_ShowBg", CONFIG::SHOW_BG, 1, 10, &OptionValues::Show_Bg),
    Wrap("conf_ShowJudge", CONFIG::SHOW_JUDGE, 1, 2, &OptionValues::Show_Judge),
    Wrap("conf_ShowFastLate", CONFIG::SHOW_FASTLATE, 0, 3, &OptionValues::Show_FastLate),
    Wrap("conf_ShowJudgeTime", CONFIG::SHOW_JUDGETIME, 1, 3, &OptionValues::Show_JudgeTime),
    Wrap("conf_SensorType", CONFIG::SENSOR_TYPE, 0, 1, &OptionValues::Sensor_Type),
    Wrap("conf_DrawSensor", CONFIG::DRAW_SENSOR, 0, 1, &OptionValues::Draw_Sensor),
    Float("conf_SensorARad", CONFIG::SENSOR_RADIUS, 1.5f, 0.5f, 1.5f, 0.1f, 1, &OptionValues::SensorA_Radius),
    Float("conf_SensorBRad", CONFIG::SENSOR_RADIUS, 1, 0.5f, 1.5f, 0.1f, 1, &OptionValues::SensorB_Radius),
    Float("conf_SensorCRad", CONFIG::SENSOR_RADIUS, 1, 0.5f, 1.5f, 0.1f, 1, &OptionValues::SensorC_Radius),
    Float("conf_TouchRad", CONFIG::TOUCH_RADIUS, 0.5f, 0.01f, 1, 0.01f, 2, &OptionValues::Touch_Radius),
    Float("conf_CameraZoom", CONFIG::CAMERA_ZOOM, 1, 1, 2, 0.01f, 2, &OptionValues::Camera_Zoom),
    // Off: a pause ends the moment the player taps, as it always has.
    Wrap("conf_ResumeCountdown", CONFIG::RESUME_COUNTDOWN, 0, 1, &OptionValues::Resume_Countdown),
}};

}  // namespace korvex
