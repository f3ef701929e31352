/*
 * Plays scheduled fades of a black overlay and switches of the judgement ring by writing sprite
 * alpha in fixed steps. The two timer setters append to queues, and a counter per queue marks the
 * entry that is running or comes next. FixedUpdate copies the game clock, skips finished entries
 * once in practice, then lets FadeEffect and JudgeLineEffect start, blend and retire entries. In
 * both, nowAlpha is the alpha a blend starts from and Alpha the one last shown, so one blend can
 * take over from another without a jump. Queues are read in the order they were filled, so entries
 * must be scheduled in time order.
 */
#include "gameplay/EffectManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gameplay/CreateNotes.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/ImageCanvas.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "state/PlayState.h"
#include "state/PrefKeys.h"

namespace korvex {
namespace {

// Progress of an effect that started at `start` and lasts `length`: 0 at its start, 1 or more when
// over. A length of 0 is over at once (no division by zero); the clock going back never gives a
// negative progress.
float Progress(float now, float start, float length) {
    // The negated comparison also catches a NaN length, which then counts as over.
    if (!(length > 0)) return 1.0f;
    const float p = (now - start) / length;
    if (!std::isfinite(p)) return 1.0f;
    return std::max(p, 0.0f);
}

// An index past the last entry is not due, so a used-up queue simply starts nothing more.
bool Due(const std::vector<float>& times, int index, float now) {
    return index >= 0 && index < static_cast<int>(times.size()) && now >= times[index];
}

void Tint(SpriteRenderer* sr, Color color, float alpha) {
    if (!sr) return;
    color.a = alpha;
    sr->color = color;
}

// The weak pointer lets renderers share one texture without keeping it alive; once the last holder
// is gone, the next call makes a new one.
std::shared_ptr<Texture> WhiteTexture() {
    static std::weak_ptr<Texture> slot;
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(ImageCanvas(4, 4, {1, 1, 1, 1}).Take());
    slot = t;
    return t;
}

}  // namespace

void EffectManager::SetFadeTimer(bool FadeIn, float start, float time, float a) {
    // A non-finite alpha falls back to the full effect: 0 for a fade-in, 1 for a fade-out.
    const float alpha = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : (FadeIn ? 0.0f : 1.0f);
    // The three lists of a queue are parallel: entry i of each describes the same fade, so they
    // must grow together.
    FADE_EFFECT& f = mFadeEffect;
    (FadeIn ? f.FadeInStartTime : f.FadeOutStartTime).push_back(start);
    (FadeIn ? f.FadeInTime : f.FadeOutTime).push_back(time);
    (FadeIn ? f.FadeInAlpha : f.FadeOutAlpha).push_back(alpha);
}

void EffectManager::SetJudgeLineTimer(bool ON, float time) {
    (ON ? mJudgeLineEffect.LineOnTime : mJudgeLineEffect.LineOffTime).push_back(time);
}

void EffectManager::Awake() {
    mJudgeLineEffect.DifficultColor =
        Define::JUDGELINE_COLORS[std::clamp(Difficulty, 0, Define::DIFFICULT_MAX - 1)];
    mFadeEffect.srRenderer = objFadeEffect ? objFadeEffect->GetComponent<SpriteRenderer>() : nullptr;
    mJudgeLineEffect.srRenderer = objJudgeLine ? objJudgeLine->GetComponent<SpriteRenderer>() : nullptr;
    mFadeEffect.nowAlpha = mFadeEffect.Alpha = 0.0f;
    Tint(mFadeEffect.srRenderer, {0, 0, 0, 0}, 0.0f);
    // The ring counts as fully shown, but its sprite is not tinted here; the difficulty colour
    // reaches it with the first switch that plays.
    mJudgeLineEffect.nowAlpha = mJudgeLineEffect.Alpha = 1.0f;
    PracticeAdjust = PracticeMode;
}

// The cached renderers need mapping as well as the objects, because Awake looked them up on the
// objects held before the copy.
void EffectManager::RemapReferences(const CloneMap& map) {
    objFadeEffect = map(objFadeEffect);
    objJudgeLine = map(objJudgeLine);
    mFadeEffect.srRenderer = map(mFadeEffect.srRenderer);
    mJudgeLineEffect.srRenderer = map(mJudgeLineEffect.srRenderer);
}

void EffectManager::FixedUpdate() {
    nowTime = PlayState::nowTime;
    if (PracticeAdjust) {
        PracticeCatchUp();
        PracticeAdjust = false;
    }
    FadeEffect();
    JudgeLineEffect();
}

void EffectManager::PracticeCatchUp() {
    FADE_EFFECT& f = mFadeEffect;
    // Stops at the first fade still unfinished: one starting at 10 and lasting 2 is skipped at 12,
    // but at 11 it is kept and joins in halfway.
    auto skipFades = [this](int& cnt, const std::vector<float>& start, const std::vector<float>& length) {
        while (cnt < static_cast<int>(start.size()) && !(start[cnt] + length[cnt] > nowTime)) ++cnt;
    };
    skipFades(f.FadeInCnt, f.FadeInStartTime, f.FadeInTime);
    skipFades(f.FadeOutCnt, f.FadeOutStartTime, f.FadeOutTime);
    JUDGELINE_EFFECT& j = mJudgeLineEffect;
    auto skipSwitches = [this](int& cnt, const std::vector<float>& times) {
        // With the clock at 10, a switch at 9 is skipped. One at 9.5 is kept, and since its
        // quarter second is long past, it is applied in full by this same step.
        while (cnt < static_cast<int>(times.size()) && !(times[cnt] + PRACTICE_SWITCH_MARGIN > nowTime))
            ++cnt;
    };
    skipSwitches(j.OnCnt, j.LineOnTime);
    skipSwitches(j.OffCnt, j.LineOffTime);
}

void EffectManager::FadeEffect() {
    FADE_EFFECT& f = mFadeEffect;
    if (!f.FadeIn && Due(f.FadeInStartTime, f.FadeInCnt, nowTime)) {
        f.FadeIn = true;
        // The fade cut off is counted as done, otherwise it would be due again and restart in the
        // next step.
        if (f.FadeOut) {
            f.FadeOut = false;
            f.nowAlpha = f.Alpha;
            ++f.FadeOutCnt;
        }
    }
    // Tested second, so if both queues fall due in one step the fade-out takes over. After this at
    // most one of the two flags is set.
    if (!f.FadeOut && Due(f.FadeOutStartTime, f.FadeOutCnt, nowTime)) {
        f.FadeOut = true;
        if (f.FadeIn) {
            f.FadeIn = false;
            f.nowAlpha = f.Alpha;
            ++f.FadeInCnt;
        }
    }
    if (f.FadeIn) {
        const int i = f.FadeInCnt;
        const float target = f.FadeInAlpha[i];
        // Progress runs from the scheduled start, not from the step that noticed it, so a late
        // step does not stretch the fade.
        const float p = Progress(nowTime, f.FadeInStartTime[i], f.FadeInTime[i]);
        float alpha = f.nowAlpha - p * (f.nowAlpha - target);
        // Progress can pass 1, so the target is set exactly rather than overshot, and becomes the
        // starting alpha of the next fade.
        if (p >= 1.0f) {
            alpha = f.nowAlpha = target;
            ++f.FadeInCnt;
            f.FadeIn = false;
        }
        f.Alpha = alpha;
        Tint(f.srRenderer, {0, 0, 0, 1}, alpha);
    }
    if (f.FadeOut) {
        const int i = f.FadeOutCnt;
        const float target = f.FadeOutAlpha[i];
        const float p = Progress(nowTime, f.FadeOutStartTime[i], f.FadeOutTime[i]);
        float alpha = f.nowAlpha + p * (target - f.nowAlpha);
        if (p >= 1.0f) {
            alpha = f.nowAlpha = target;
            ++f.FadeOutCnt;
            f.FadeOut = false;
        }
        f.Alpha = alpha;
        Tint(f.srRenderer, {0, 0, 0, 1}, alpha);
    }
}

// Works like FadeEffect with a fixed length and fixed goals, 0 for off and 1 for on; off wins when
// both fall due together.
void EffectManager::JudgeLineEffect() {
    JUDGELINE_EFFECT& j = mJudgeLineEffect;
    if (!j.isON && Due(j.LineOnTime, j.OnCnt, nowTime)) {
        j.isON = true;
        if (j.isOFF) {
            j.isOFF = false;
            j.nowAlpha = j.Alpha;
            ++j.OffCnt;
        }
    }
    if (!j.isOFF && Due(j.LineOffTime, j.OffCnt, nowTime)) {
        j.isOFF = true;
        if (j.isON) {
            j.isON = false;
            j.nowAlpha = j.Alpha;
            ++j.OnCnt;
        }
    }
    if (j.isOFF) {
        const float p = Progress(nowTime, j.LineOffTime[j.OffCnt], JUDGELINE_TIME);
        float alpha = j.nowAlpha - j.nowAlpha * p;
        if (p >= 1.0f) {
            alpha = j.nowAlpha = 0.0f;
            ++j.OffCnt;
            j.isOFF = false;
        }
        j.Alpha = alpha;
        Tint(j.srRenderer, j.DifficultColor, alpha);
    }
    if (j.isON) {
        const float p = Progress(nowTime, j.LineOnTime[j.OnCnt], JUDGELINE_TIME);
        // Covers the remaining distance to 1: a ring cut off at 0.6 is at 0.8 halfway through
        // switching on.
        float alpha = j.nowAlpha + (1.0f - j.nowAlpha) * p;
        if (p >= 1.0f) {
            alpha = j.nowAlpha = 1.0f;
            ++j.OnCnt;
            j.isON = false;
        }
        j.Alpha = alpha;
        Tint(j.srRenderer, j.DifficultColor, alpha);
    }
}

EffectManager* EffectManager::Build(Scene& scene, GameObject* parent, GameObject* judgeLine,
                                    bool practiceMode, int difficulty) {
    // Over the whole visible screen (background included), above the field's disc, ring and
    // buttons (sorting orders -10..-8), below everything on the note layers.
    constexpr float OVERLAY_SIZE = 40.0f;
    GameObject* overlay = scene.CreateGameObject("FadeEffect", parent);
    auto* sr = overlay->AddComponent<SpriteRenderer>(WhiteTexture());
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {OVERLAY_SIZE, OVERLAY_SIZE};
    sr->color = {0, 0, 0, 0};
    sr->sortingOrder = -5;

    GameObject* obj = scene.CreateGameObject("EffectManager", parent);
    auto* effects = obj->AddComponent<EffectManager>();
    // Awake reads these fields, so they have to be filled before the screen wakes.
    effects->objFadeEffect = overlay;
    effects->objJudgeLine = judgeLine;
    effects->PracticeMode = practiceMode;
    effects->Difficulty = difficulty;
    return effects;
}

}  // namespace korvex
