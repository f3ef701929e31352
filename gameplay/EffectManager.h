#pragma once
// The chart's visual effects on the game clock (PlayState::nowTime): a black overlay above the
// play field that fades in and out as scheduled (overlay alpha 0 shows the field, 1 hides it), and
// the judgement ring switched off and on in a quarter of a second. The timeline build schedules
// them through SetFadeTimer and SetJudgeLineTimer, in chart order; fixed steps play them.
//
// Fade-ins and fade-outs are two queues; a fade that starts while one of the other queue runs cuts
// that one off and starts from the overlay's present alpha. The ring's two queues work the same way.
#include <vector>

#include "core/Define.h"
#include "platform/Component.h"
#include "state/PlayState.h"

namespace korvex {

class GameObject;
class Scene;
class SpriteRenderer;

class EffectManager : public Component {
  public:
    static constexpr float JUDGELINE_TIME = 0.25f;  // length of a ring switch
    // Practice start: ring switches this long before the start count as over.
    static constexpr float PRACTICE_SWITCH_MARGIN = 1.0f;

    struct FADE_EFFECT {
        SpriteRenderer* srRenderer = nullptr;
        std::vector<float> FadeInStartTime, FadeInTime, FadeInAlpha;
        std::vector<float> FadeOutStartTime, FadeOutTime, FadeOutAlpha;
        int FadeInCnt = 0;
        int FadeOutCnt = 0;
        bool FadeIn = false;
        bool FadeOut = false;
        float nowAlpha = 0.0f;
        float Alpha = 0.0f;
    };

    struct JUDGELINE_EFFECT {
        SpriteRenderer* srRenderer = nullptr;
        std::vector<float> LineOnTime, LineOffTime;
        Color DifficultColor{1, 1, 1, 1};
        int OnCnt = 0;
        int OffCnt = 0;
        bool isON = false;
        bool isOFF = false;
        float nowAlpha = 1.0f;
        float Alpha = 1.0f;
    };

    EffectManager() = default;
    EffectManager(const EffectManager&) = default;

    // References set by the screen's design (each object carries a SpriteRenderer).
    GameObject* objFadeEffect = nullptr;
    GameObject* objJudgeLine = nullptr;
    // Set by the design before the screen wakes: the play's practice mode and difficulty.
    bool PracticeMode = false;
    int Difficulty = 0;

    FADE_EFFECT mFadeEffect;
    JUDGELINE_EFFECT mJudgeLineEffect;
    float nowTime = 0.0f;
    bool PracticeAdjust = false;

    // FadeIn: the fade-in queue, else the fade-out queue; start and length in seconds; a: the
    // overlay alpha to reach (kept within 0..1).
    void SetFadeTimer(bool FadeIn, float start, float time, float a);
    void SetJudgeLineTimer(bool ON, float time);

    // Takes the difficulty's colour for the ring and clears the overlay.
    void Awake() override;
    // Practice catch-up (once), then FadeEffect, then JudgeLineEffect.
    void FixedUpdate() override;
    void RemapReferences(const CloneMap& map) override;

    void FadeEffect();
    void JudgeLineEffect();
    // Skips every fade and switch that was over by nowTime, without applying it.
    void PracticeCatchUp();

    // The screen's design: the black overlay (a child of `parent`, above the field's parts, below
    // the notes) and the component on its own object, driving `judgeLine` (the field's ring).
    static EffectManager* Build(Scene& scene, GameObject* parent, GameObject* judgeLine, bool practiceMode,
                                int difficulty);
};

}  // namespace korvex
