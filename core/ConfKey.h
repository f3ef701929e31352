/*
 * Turns option names into indexes into OptionCatalogue::KEYS during compilation, so at run time a
 * key is one int and needs neither a string search nor an error path. The constructor calls Find,
 * which settles that the name exists and that its catalogue type agrees with T; the accessors then
 * read the catalogue row at that index. ConfKeys holds ready-made constants for readers to use.
 */
#pragma once
// A stored option key together with its value type, checked when the program is compiled:
// ConfKey<float>("conf_Hispeed") names a float key; a misspelt name or the wrong type does not
// compile. ConfKeys lists all 45 so readers never spell a key themselves.
#include <string_view>
#include <type_traits>

#include "core/OptionCatalogue.h"

namespace korvex {

template <typename T>
class ConfKey {
    // Find takes every T that is not int for FLOAT. Without this check a ConfKey<double> would be
    // accepted for a float option.
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "options are int or float");

  public:
    using value_type = T;

    // Being consteval, the constructor has to be evaluated by the compiler, so the name must be a
    // constant and cannot come from a file or from user input. It is also the one way to make a
    // key from a name, which keeps index_ within KEYS.
    consteval explicit ConfKey(std::string_view name) : index_(Find(name)) {}

    constexpr int Index() const { return index_; }
    constexpr const OptionCatalogue::OptionKey& Key() const { return OptionCatalogue::KEYS[index_]; }
    constexpr std::string_view Name() const { return Key().name; }
    // The cast gives the default in the key's own type, so callers need no conversion of their
    // own.
    constexpr T Default() const { return static_cast<T>(Key().defaultValue); }

    // Compares the index. An int key and a float key are different types and cannot be compared
    // with each other.
    constexpr bool operator==(const ConfKey&) const = default;

  private:
    // The first row with the name decides, its type included. ConfKey<float>("conf_Mirror") finds
    // its row, sees INT where FLOAT is wanted and reaches the first throw; an unknown name runs
    // through the loop to the second. A throw is not a constant expression, so either one ends the
    // compilation.
    static consteval int Find(std::string_view name) {
        constexpr auto wanted =
            std::is_same_v<T, int> ? OptionCatalogue::TYPE::INT : OptionCatalogue::TYPE::FLOAT;
        for (int i = 0; i < OptionCatalogue::KEY_MAX; ++i) {
            if (OptionCatalogue::KEYS[i].name != name) continue;
            if (OptionCatalogue::KEYS[i].type != wanted) throw "option key used with the wrong type";
            return i;
        }
        throw "not an option key";
    }

    int index_;
};

// Indexes are looked up again at each compilation, so rows of the catalogue may change places
// without an edit here. Renaming an option there stops the build at its line until the string
// follows.
struct ConfKeys {
    static constexpr ConfKey<float> conf_Hispeed{"conf_Hispeed"};
    static constexpr ConfKey<int> conf_Mirror{"conf_Mirror"};
    static constexpr ConfKey<int> conf_Turn{"conf_Turn"};
    static constexpr ConfKey<int> conf_BgInfo{"conf_BgInfo"};
    static constexpr ConfKey<int> conf_AutoRetry{"conf_AutoRetry"};
    static constexpr ConfKey<int> conf_CriticalMode{"conf_CriticalMode"};
    static constexpr ConfKey<int> conf_Life{"conf_Life"};
    static constexpr ConfKey<int> conf_PerfectRecover{"conf_PerfectRecover"};
    static constexpr ConfKey<int> conf_DamageGreat{"conf_DamageGreat"};
    static constexpr ConfKey<int> conf_DamageGood{"conf_DamageGood"};
    static constexpr ConfKey<int> conf_DamageMiss{"conf_DamageMiss"};
    static constexpr ConfKey<float> conf_JudgeTiming{"conf_JudgeTiming"};
    static constexpr ConfKey<float> conf_FirstOffset{"conf_FirstOffset"};
    static constexpr ConfKey<int> conf_StarRote{"conf_StarRote"};
    static constexpr ConfKey<int> conf_StarAppearance{"conf_StarAppearance"};
    static constexpr ConfKey<int> conf_HoldJudge{"conf_HoldJudge"};
    static constexpr ConfKey<int> conf_SlideSkip{"conf_SlideSkip"};
    static constexpr ConfKey<float> conf_NoteSize{"conf_NoteSize"};
    static constexpr ConfKey<float> conf_SlideSize{"conf_SlideSize"};
    static constexpr ConfKey<int> conf_Auto{"conf_Auto"};
    static constexpr ConfKey<int> conf_AutoHideSlide{"conf_AutoHideSlide"};
    static constexpr ConfKey<int> conf_AnsSound{"conf_AnsSound"};
    static constexpr ConfKey<float> conf_AnsOffset{"conf_AnsOffset"};
    static constexpr ConfKey<int> conf_volMusic{"conf_volMusic"};
    static constexpr ConfKey<int> conf_volAns{"conf_volAns"};
    static constexpr ConfKey<int> conf_volTap{"conf_volTap"};
    static constexpr ConfKey<int> conf_volEx{"conf_volEx"};
    static constexpr ConfKey<int> conf_volHold{"conf_volHold"};
    static constexpr ConfKey<int> conf_volSlide{"conf_volSlide"};
    static constexpr ConfKey<int> conf_volBreak{"conf_volBreak"};
    static constexpr ConfKey<int> conf_volDamage{"conf_volDamage"};
    static constexpr ConfKey<int> conf_volVoice{"conf_volVoice"};
    static constexpr ConfKey<int> conf_volSE{"conf_volSE"};
    static constexpr ConfKey<int> conf_ShowBg{"conf_ShowBg"};
    static constexpr ConfKey<int> conf_ShowJudge{"conf_ShowJudge"};
    static constexpr ConfKey<int> conf_ShowFastLate{"conf_ShowFastLate"};
    static constexpr ConfKey<int> conf_ShowJudgeTime{"conf_ShowJudgeTime"};
    static constexpr ConfKey<int> conf_SensorType{"conf_SensorType"};
    static constexpr ConfKey<int> conf_DrawSensor{"conf_DrawSensor"};
    static constexpr ConfKey<float> conf_SensorARad{"conf_SensorARad"};
    static constexpr ConfKey<float> conf_SensorBRad{"conf_SensorBRad"};
    static constexpr ConfKey<float> conf_SensorCRad{"conf_SensorCRad"};
    static constexpr ConfKey<float> conf_TouchRad{"conf_TouchRad"};
    static constexpr ConfKey<float> conf_CameraZoom{"conf_CameraZoom"};
    static constexpr ConfKey<int> conf_ResumeCountdown{"conf_ResumeCountdown"};
};

}  // namespace korvex
