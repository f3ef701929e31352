/*
 * Keeps the player's level and experience in step in stored preferences. EnsureDefaults fills in
 * missing keys and Read copies the stored values out unchecked. GrantExperience replaces unusable
 * values, lets PlayerLevel::Grant do the arithmetic, writes the results back and returns the same
 * numbers to the caller.
 */
#include "scoring/PlayerProfile.h"

namespace korvex {

void PlayerProfile::EnsureDefaults(Preferences& prefs) {
    if (!prefs.HasKey(prof_Name)) prefs.SetString(prof_Name, DEFAULT_NAME);
    if (!prefs.HasKey(prof_Title)) prefs.SetString(prof_Title, DEFAULT_TITLE);
    if (!prefs.HasKey(prof_Level)) prefs.SetInt(prof_Level, DEFAULT_LEVEL);
    // prof_Exp alone decides: when it is missing, a stored prof_NecessaryExp is overwritten with
    // 10 too, so the two start as a pair.
    if (!prefs.HasKey(prof_Exp)) {
        prefs.SetInt(prof_Exp, 0);
        prefs.SetInt(prof_NecessaryExp, PlayerLevel::FIRST_NECESSARY_EXP);
    }
}

PlayerProfile PlayerProfile::Read(const Preferences& prefs) {
    PlayerProfile p;
    p.Name = prefs.GetString(prof_Name, DEFAULT_NAME);
    p.Title = prefs.GetString(prof_Title, DEFAULT_TITLE);
    p.Level = prefs.GetInt(prof_Level, DEFAULT_LEVEL);
    p.Exp = prefs.GetInt(prof_Exp, 0);
    p.NecessaryExp = prefs.GetInt(prof_NecessaryExp, PlayerLevel::FIRST_NECESSARY_EXP);
    return p;
}

PlayerProfile::LevelCheck PlayerProfile::GrantExperience(Preferences& prefs, int gain) {
    LevelCheck check;
    check.gain = gain;
    const int stored = prefs.GetInt(prof_Level, DEFAULT_LEVEL);
    check.levelBefore = LevelAccepted(stored) ? stored : DEFAULT_LEVEL;
    const int exp = prefs.GetInt(prof_Exp, 0);
    const PlayerLevel::Progress p = PlayerLevel::Grant(check.levelBefore, ExpAccepted(exp) ? exp : 0,
                                                       prefs.GetInt(prof_BeforeNecExp, 0), gain);
    if (p.reachedLevel) prefs.SetInt(prof_BeforeNecExp, p.beforeNecExp);
    prefs.SetInt(prof_Exp, p.exp);
    prefs.SetInt(prof_NecessaryExp, p.necessaryExp);
    // Compared with the raw stored value, not levelBefore: a stored -3 counts as 1, and that 1 is
    // written back even when no level was reached.
    if (p.level != stored) prefs.SetInt(prof_Level, p.level);
    check.level = p.level;
    check.exp = p.exp;
    check.necessaryExp = p.necessaryExp;
    return check;
}

}  // namespace korvex
