#pragma once
// The record of the player's transfer file (`SelectModeProcess.SAVEDATA`): 41 options, the profile
// and the player id, each copied from and to one stored preference. MEMBERS gives the file's
// member order, the member types and the keys; the conversions to and from the NRBF document and
// the stored preferences all go through it.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Nrbf.h"
#include "platform/Preferences.h"
#include "platform/Result.h"

namespace korvex {

struct SAVEDATA {
    float HiSpeed = 0;
    int Mirror = 0;
    int Turn = 0;
    int Bg_Info = 0;
    int AutoRetry = 0;
    int CharengeLife = 0;
    int DamageGreat = 0;
    int DamageGood = 0;
    int DamageMiss = 0;
    float JudgeTiming = 0;
    float FirstOffset = 0;
    int StarRotation = 0;
    int StarAppearance = 0;
    int HoldJudge = 0;
    int SlideSkip = 0;
    float NotesSize = 0;
    float SlideSize = 0;
    int AutoMode = 0;
    int AutoHideSlide = 0;
    int Answer_Sound = 0;
    float Answer_Offset = 0;
    int Vol_Music = 0;
    int Vol_Answer = 0;
    int Vol_Tap = 0;
    int Vol_Hold = 0;
    int Vol_Slide = 0;
    int Vol_Break = 0;
    int Vol_Damage = 0;
    int Vol_Voice = 0;
    int Vol_SE = 0;
    int Show_Bg = 0;
    int Show_Judge = 0;
    int Show_FastLate = 0;
    int Show_JudgeTime = 0;
    int Sensor_Type = 0;
    int Draw_Sensor = 0;
    float SensorA_Radius = 0;
    float SensorB_Radius = 0;
    float SensorC_Radius = 0;
    float Touch_Radius = 0;
    float Camera_Zoom = 0;
    // A text the file leaves out (a null string) is nullopt.
    std::optional<std::string> prof_Name = std::string();
    std::optional<std::string> prof_Title = std::string();
    int prof_Lv = 0;
    int prof_Exp = 0;
    int prof_NextExp = 0;
    std::optional<std::string> UserId = std::string();

    enum class TYPE { FLOAT, INT, TEXT };
    struct Member {
        std::string_view name;  // in the file
        TYPE type;
        std::string_view key;  // the stored preference
        float SAVEDATA::*floatField;
        int SAVEDATA::*intField;
        std::optional<std::string> SAVEDATA::*textField;
    };
    static constexpr int MEMBER_MAX = 47;
    static const std::array<Member, MEMBER_MAX> MEMBERS;

    static constexpr std::string_view CLASS_NAME = "SelectModeProcess+SAVEDATA";
    // The code library the record names when we write it. Readers take any name.
    static constexpr std::string_view LIBRARY_NAME =
        "Korvex, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // The 47 stored values; an absent key (or one stored with another type) reads as 0, 0.0 or "".
    // Text that is not UTF-8 has its faulty bytes replaced by U+FFFD, as the record's strings
    // must be UTF-8.
    static SAVEDATA FromPreferences(const Preferences& prefs);
    // Stores every value under its key with its type; a null text removes its key, so the
    // value reads as absent, as it is in the file.
    void ToPreferences(Preferences& prefs) const;

    // One class record with typed members; equal texts share one string, as the runtime's
    // formatter writes them.
    Nrbf::Document ToDocument(std::string_view library = LIBRARY_NAME) const;
    // The record from a document whose root object is the record's class (any library), holding
    // every member with a value of the member's type. Members the record does not know are
    // ignored; a missing or mistyped member is an error that names it.
    static Result<SAVEDATA> FromDocument(const Nrbf::Document& document);

    // A value the record held that the game would not have stored, and what replaced it.
    struct Replacement {
        std::string_view key;  // the stored preference
        std::string was, now;
    };
    // Puts back to its default every value the game itself never stores: an option outside what
    // the option screen can leave (OptionCatalogue::Accepts), the three damages all 0 (all three
    // become 1), a level outside 1..PlayerLevel::MAX_LEVEL (the level, experience and requirement
    // start again at 1, 0 and 10), a negative experience (0), a requirement outside
    // 1..PlayerLevel::MAX_BEFORE_NEC_EXP (10). Texts are taken as they are. Returns what was
    // replaced, in member order.
    std::vector<Replacement> Conform();

    // Same values, floats compared bit for bit.
    bool SameAs(const SAVEDATA& other) const;
};

}  // namespace korvex
