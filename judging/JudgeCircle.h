#pragma once
// The judgement display of one button: growing rings, a burst animation with the grade text, the
// FAST/LATE label and the timing read-out. The score engine and the judge engine call SetJudge;
// the options conf_ShowJudge, conf_ShowFastLate, conf_ShowJudgeTime and conf_CriticalMode of the
// play's settings decide what is shown (taken when the display wakes; the FAST/LATE and read-out
// modes are looked up in the settings on every call).
//
// The display object's first five children are its slots: 0 to 3 rings, 4 the burst sprite (each
// with a SpriteRenderer). The three labels are separate objects (hiding the slots must not hide
// them); txtJudgeTime carries a JudgeTimerProcess. BuildDisplays makes all of it for eight buttons.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Define.h"
#include "platform/Component.h"
#include "state/JudgeDisplay.h"
#include "state/JudgementCodes.h"
#include "state/PlaySettings.h"

namespace korvex {

class GameObject;
class Scene;
class SpriteRenderer;
class TextLabel;
class Texture;

class JudgeCircle : public Component, public JudgeDisplay {
  public:
    static constexpr int CIRCLE_MAX = 4;  // ring slots 0..3
    static constexpr int ANIME_SLOT = 4;
    static constexpr int SLOT_MAX = 5;
    static constexpr float ANIME_SCALE = 0.675f;
    static constexpr float END_SIZE = 1.5f;
    static constexpr int CRITICAL_FONT_SIZE = 60;
    static constexpr int PERFECT_FONT_SIZE = 80;
    static constexpr const char* TOP_TEXT_LAYER = "TopText";
    static constexpr const char* CENTER_DISPLAY_LAYER = "UI";

    static constexpr Color GOLD{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr Color MAGENTA{1, 0, 1, 1};
    static constexpr Color GREEN{0, 1, 0, 1};
    static constexpr Color GREY{0.78f, 0.78f, 0.78f, 1.0f};
    static constexpr Color PALE_YELLOW{1, 1, 0.5f, 1};
    static constexpr Color RED{1, 0, 0, 1};
    static constexpr Color BLUE{0, 0, 1, 1};
    static constexpr Color WHITE{1, 1, 1, 1};

    JudgeCircle() = default;
    JudgeCircle(const JudgeCircle&) = default;

    // References set by the screen's design.
    std::shared_ptr<Texture> sprCircle;
    std::vector<std::shared_ptr<Texture>> sprPerfectAnime;
    std::vector<std::shared_ptr<Texture>> sprGreatAnime;
    std::vector<std::shared_ptr<Texture>> sprGoodAnime;
    // The brighter burst of a CRITICAL PERFECT and the heavier ones of breaks (PERFECT, GREAT,
    // GOOD), each as long as the plain sequence of its grade; empty ones fall back to the plain.
    std::vector<std::shared_ptr<Texture>> sprCriticalAnime;
    std::array<std::vector<std::shared_ptr<Texture>>, 3> sprBreakAnime;
    TextLabel* txtJudge = nullptr;
    TextLabel* txtFastLate = nullptr;
    TextLabel* txtJudgeTime = nullptr;  // carries a JudgeTimerProcess
    // The grade text and FAST/LATE drawn as lettering (JudgeArt::Word): each shows what its label
    // says whenever the label is on, with a short pop when it is set. When they are given, the
    // labels' own objects stay inactive: the labels hold the text, these draw it.
    SpriteRenderer* srJudgeWord = nullptr;
    SpriteRenderer* srFastLateWord = nullptr;
    static constexpr float POP_TIME = 0.1f;          // seconds of the pop
    static constexpr float POP_SCALE = 0.4f;         // how much larger a word starts
    static constexpr float WORD_CAP_HEIGHT = 0.72f;  // capitals' height in a label's line
    // The play's options (the catalogue defaults when not set).
    const PlaySettings* settings = nullptr;

    // State (collected and reset when the display wakes).
    std::array<GameObject*, SLOT_MAX> objCircle{};  // nullptr for a missing child
    int CircleCnt = 0;
    std::array<float, SLOT_MAX> fElapsedTime{};
    std::array<int, SLOT_MAX> Judgement{-1, -1, -1, -1, -1};
    std::array<int, SLOT_MAX> AnimeCnt{};
    bool ShowJudge = false;
    bool ShowExceptPerfect = false;
    bool ShowFastLate = false;
    bool ShowJudgeTime = false;
    bool CriticalMode = true;
    float FrameTime = 0.0f;
    float AnimFPS = 1.0f / 60.0f;
    float Speed = 10.0f;
    float StartSize = 0.5f;

    // The time of ShowCode that asks for no read-out.
    static constexpr float NO_TIME = JudgementCodes::NO_TIME;

    // The white ring (TOUCH), a grade's burst and text, or the gold, magenta or green ring of a
    // hold head's PERFECT, GREAT or GOOD; shown as its display code (JudgementCodes::ToSetJudge).
    void SetJudge(MARK mark, const korvex::Judgement& judgement, bool showTime) override;

    void Awake() override;
    void FixedUpdate() override;
    void RemapReferences(const CloneMap& map) override;

    // The screen's design: eight displays under `parent`, one at each button, tagged "Judge_A1"
    // .. "Judge_A8", with their slots, labels and the shared art, reading `settings`. Index =
    // button - 1.
    static std::array<JudgeCircle*, 8> BuildDisplays(Scene& scene, GameObject* parent,
                                                     const PlaySettings* settings = nullptr);

  private:
    // By display code: 0 white ring, 1 PERFECT, 2 GREAT, 3 GOOD, 4/5/6 gold/magenta/green ring
    // (hold heads), 7 MISS; others show nothing. judgetime: seconds, positive late; NO_TIME for
    // none. Break and score: a break and its score; timing 0 exact, 1 FAST, 2 LATE.
    void ShowCode(int judge, float judgetime, bool Break, int score, int timing);
    void ShowTime(int judge, float judgetime, bool Break, int score);
    void StartRing(const Color& color);
    void StartAnime(int judge, int set);
    // The sequence slot 4 plays for `judge`: the plain one, or the critical (set 1) or break (2).
    const std::vector<std::shared_ptr<Texture>>& Frames(int judge) const;
    // Brings the word pictures in line with their labels (shown, text, colour, pop).
    void SyncWords();
    void Pop(int word) { popAge_[word] = 0.0f; }
    void SetFastLate(bool late);
    void AnimationTick(float dt);

    // Real seconds since the last tick: rings grow by it, so they keep real time even when a slow
    // or fast time scale changes how many fixed steps make one tick.
    float sinceTick_ = 0.0f;
    int animeSet_ = 0;
    std::array<float, 2> popAge_{POP_TIME, POP_TIME};
    std::array<std::string, 2> wordText_{};
    std::array<Color, 2> wordColour_{};
};

}  // namespace korvex
