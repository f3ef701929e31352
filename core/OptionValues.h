#pragma once
// One set of option values, a field per stored "conf_" key. A fresh set holds the catalogue
// defaults; OptionCatalogue knows which field belongs to which key and how each one steps.

namespace korvex {

template <typename T>
class ConfKey;

class OptionValues {
  public:
    OptionValues();  // every field at its catalogue default

    float HiSpeed;
    int Mirror;
    int Turn;
    int Bg_Info;
    int AutoRetry;
    int Criticalmode;
    int CharengeLife;
    int PerfectRecover;
    int DamageGreat;
    int DamageGood;
    int DamageMiss;
    float JudgeTiming;
    float FirstOffset;
    int StarRotation;
    int StarAppearance;
    int HoldJudge;
    int SlideSkip;
    float NotesSize;
    float SlideSize;
    int AutoMode;
    int AutoHideSlide;
    int Answer_Sound;
    float Answer_Offset;
    int Vol_Music;
    int Vol_Answer;
    int Vol_Tap;
    int Vol_Ex;
    int Vol_Hold;
    int Vol_Slide;
    int Vol_Break;
    int Vol_Damage;
    int Vol_Voice;
    int Vol_SE;
    int Show_Bg;
    int Show_Judge;
    int Show_FastLate;
    int Show_JudgeTime;
    int Sensor_Type;
    int Draw_Sensor;
    float SensorA_Radius;
    float SensorB_Radius;
    float SensorC_Radius;
    float Touch_Radius;
    float Camera_Zoom;
    int Resume_Countdown;

    // The field of a key, by its typed handle (the type cannot mismatch).
    int& operator[](ConfKey<int> key);
    int operator[](ConfKey<int> key) const;
    float& operator[](ConfKey<float> key);
    float operator[](ConfKey<float> key) const;

    bool operator==(const OptionValues&) const = default;
};

}  // namespace korvex
