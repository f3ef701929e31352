#pragma once
// The player's profile in stored preferences: its keys, their defaults, and the experience step
// of a saved play. The profile display (ProfileManager) shows what is kept here.
#include <climits>
#include <string>
#include <string_view>

#include "platform/Preferences.h"
#include "scoring/PlayerLevel.h"
#include "state/RecordOutcome.h"

namespace korvex {

class PlayerProfile {
  public:
    static constexpr std::string_view prof_Name = "prof_Name";
    static constexpr std::string_view prof_Title = "prof_Title";
    static constexpr std::string_view prof_Level = "prof_Level";
    static constexpr std::string_view prof_Exp = "prof_Exp";
    static constexpr std::string_view prof_NecessaryExp = "prof_NecessaryExp";
    static constexpr std::string_view prof_BeforeNecExp = "prof_BeforeNecExp";  // no default

    static constexpr std::string_view DEFAULT_NAME = "GUEST";
    static constexpr std::string_view DEFAULT_TITLE = "Debut";
    static constexpr int DEFAULT_LEVEL = 1;

    // The profile numbers the level arithmetic is built for; a value outside (a damaged store,
    // an edited transfer file) is not used as it is.
    static bool LevelAccepted(long long level) { return level >= 1 && level <= PlayerLevel::MAX_LEVEL; }
    static bool ExpAccepted(long long exp) { return exp >= 0 && exp <= INT_MAX; }
    static bool NecessaryExpAccepted(long long needed) {
        return needed >= 1 && needed <= PlayerLevel::MAX_BEFORE_NEC_EXP;
    }

    std::string Name;
    std::string Title;
    int Level = DEFAULT_LEVEL;
    int Exp = 0;
    int NecessaryExp = PlayerLevel::FIRST_NECESSARY_EXP;

    // What the profile display does when it wakes: name, title and level get their defaults when
    // missing, and a missing prof_Exp starts the experience at 0 of 10.
    static void EnsureDefaults(Preferences& prefs);
    static PlayerProfile Read(const Preferences& prefs);

    using LevelCheck = korvex::LevelCheck;
    static_assert(LevelCheck::FIRST_NECESSARY_EXP == PlayerLevel::FIRST_NECESSARY_EXP);
    // Grants the experience of one saved play and stores prof_Exp, prof_NecessaryExp,
    // prof_BeforeNecExp (when a level was reached) and prof_Level, so the level and its
    // experience never disagree in the store, whether or not a profile display is on screen.
    // A stored level outside LevelAccepted counts as level 1 (and is stored as the level
    // reached), a negative experience as 0.
    static LevelCheck GrantExperience(Preferences& prefs, int gain);
};

}  // namespace korvex
