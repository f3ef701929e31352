/*
 * Carries a play's score from the rules to the screen: a judgement goes to the keeper, whose
 * verdict updates the hud's label states and sets off judgement marks and sounds. SetInit has to
 * run before judgements arrive, since it finds the audio sources and starts keeper and hud with
 * the options. The fixed step advances rules and hud with the song clock, while the frame step
 * runs just the life animation. Paths that change the hud end in ApplyLabels, which compares
 * revisions to skip needless copying.
 */
#include "scoring/ScoreManager.h"

#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "state/GameConfig.h"
#include "state/JudgeDisplay.h"
#include "ui/AudioVolume.h"

namespace korvex {

namespace {

// Text and colour are optional: an unset one leaves what the label already has, while visibility
// is written every time.
void Copy(const ScoreHud::LabelState& state, TextLabel* label) {
    if (label == nullptr) return;
    if (state.text) label->text = *state.text;
    if (state.color) label->color = *state.color;
    label->enabled = state.shown;
}

void SetVolume(AudioSource* source, float volume) {
    if (source == nullptr) return;
    // The volume component where the screen put one, as every other player of the screen.
    if (auto* volumeSetter = source->gameObject().GetComponent<AudioVolume>())
        volumeSetter->SetVolume(volume);
    else
        source->player().SetVolume(volume);
}

}  // namespace

void ScoreManager::SetMaxScore(int Tap, int Hold, int Slide, int Break) {
    keeper_.SetMaxScore(Tap, Hold, Slide, Break);
}

void ScoreManager::SetTimer(float time, int after_life) {
    keeper_.SetTimer(time, after_life);
}

void ScoreManager::SetInit() {
    // Either lookup can come back null; the code using these two tests for it, so the object also
    // works without a label or a voice.
    txtAchieve = gameObject().GetComponent<TextLabel>();
    asVoice = gameObject().GetComponent<AudioSource>();

    const PlaySettings& options = PlaySettings::OrDefaults(settings);
    ScoreKeeper::Setup setup;
    setup.CriticalMode = options[ConfKeys::conf_CriticalMode] == 1;
    setup.AutoRetry = options[ConfKeys::conf_AutoRetry];
    setup.Life = options[ConfKeys::conf_Life];
    setup.PerfectRecover = options[ConfKeys::conf_PerfectRecover];
    setup.DamageGreat = options[ConfKeys::conf_DamageGreat];
    setup.DamageGood = options[ConfKeys::conf_DamageGood];
    setup.DamageMiss = options[ConfKeys::conf_DamageMiss];
    setup.PracticeMode = PracticeMode;
    if (course) {
        setup.CourseMode = true;
        setup.CourseLife = course->CourseLife;
        setup.CourseDamage_GR = course->CourseDamage_GR;
        setup.CourseDamage_GD = course->CourseDamage_GD;
        setup.CourseDamage_MS = course->CourseDamage_MS;
        // A course has no recovery, and the option stays off after it.
        GameConfig::Set(Host::Current().preferences(), ConfKeys::conf_PerfectRecover, 0);
    }
    // The keeper comes first: the hud starts from it, and LifeMode below is read after its setup.
    keeper_.SetInit(setup);
    hud_.Start(keeper_, options[ConfKeys::conf_BgInfo]);

    // Cleared so that a repeated SetInit without life mode keeps no damage sound; Apply takes null
    // as silence.
    DamageSE = nullptr;
    if (keeper_.LifeMode) {
        if (GameObject* obj = GameObject::FindWithTag("DamageSE"))
            DamageSE = obj->GetComponent<AudioSource>();
        // Each option step is worth 0.2, so a setting of 3 gives 0.6 and 5 gives 1.0.
        SetVolume(DamageSE, static_cast<float>(options[ConfKeys::conf_volDamage]) * 0.2f);
    }
    ApplyLabels();
}

// A judgement the keeper does not count ends early, with no mark, sound or label change. Otherwise
// the hud must take the verdict before ApplyLabels copies its states.
void ScoreManager::AddScore(const Judgement& judgement) {
    const ScoreKeeper::Judged judged = keeper_.AddScore(judgement);
    if (!judged.counted) return;
    hud_.Show(keeper_, judged);
    Apply(judged);
    ApplyLabels();
}

void ScoreManager::ScoreAnimation(int after, float time) {
    hud_.CountLife(keeper_.ScoreAnimation(after, time));
    ApplyLabels();
}

void ScoreManager::Apply(const ScoreKeeper::Judged& judged) {
    // Buttons count from 1 and the array from 0, so button 3 uses entry 2; a number outside 1 to 8
    // shows no mark.
    if (judged.displayButton >= 1 && judged.displayButton <= 8) {
        if (GameObject* obj = objJudgeCircles[judged.displayButton - 1]) {
            if (auto* display = obj->GetComponent<JudgeDisplay>())
                display->SetJudge(JudgeDisplay::MARK::JUDGEMENT, judged.judgement, true);
        }
    }
    if (judged.damage && DamageSE != nullptr && DamageSE->player().clip())
        DamageSE->player().PlayOneShot(DamageSE->player().clip());
    if ((judged.failed || judged.retry) && txtFailed != nullptr) {
        if (auto* own = txtFailed->gameObject().GetComponent<AudioSource>()) own->player().Play();
    }
    // The volume is read from the settings here, just before the voice plays, not kept from
    // SetInit.
    if (judged.production != ScoreKeeper::PRODUCTION::NONE && asVoice != nullptr) {
        const float volume =
            static_cast<float>(PlaySettings::OrDefaults(settings)[ConfKeys::conf_volVoice]) * 0.2f;
        SetVolume(asVoice, volume);
        const auto& clip = acVoice[judged.production == ScoreKeeper::PRODUCTION::ALL_PERFECT ? 1 : 0];
        if (clip) asVoice->player().PlayOneShot(clip);
    }
}

void ScoreManager::ApplyLabels() {
    // An unchanged revision means the labels already match, which keeps the calls from every step
    // cheap. A hud change that left the revision alone would not reach the screen.
    if (appliedRevision_ == hud_.revision()) return;
    appliedRevision_ = hud_.revision();
    for (int i = 0; i < SCOREINFO_MAX; ++i) {
        TextLabel* label = txtScoreInfo[i];
        const auto& state = hud_.scoreInfo(static_cast<SCOREINFO>(i));
        if (label != nullptr && state.text) label->text = *state.text;
    }
    // Visibility is not touched here, unlike the three labels that go through Copy.
    if (txtAchieve != nullptr) {
        const auto& state = hud_.achieve();
        if (state.text) txtAchieve->text = *state.text;
        if (state.color) txtAchieve->color = *state.color;
    }
    Copy(hud_.centre(), txtBgInfo);
    Copy(hud_.failed(), txtFailed);
    Copy(hud_.apfc(), txtAPFC);
    if (objFailedMask != nullptr) {
        if (auto* mask = objFailedMask->GetComponent<SpriteRenderer>())
            mask->color = Color{1, 1, 1, hud_.maskAlpha()};
    }
}

void ScoreManager::FixedUpdate() {
    const float songTime = songClock ? songClock() : 0.0f;
    // The inner call finishes first, so the hud's step works with the outcome of the keeper's step
    // for the same tick.
    hud_.FixedStep(keeper_, keeper_.FixedStep(Host::Current().time().deltaTime, songTime));
    ApplyLabels();
}

void ScoreManager::Update() {
    if (!hud_.lifeAnimating()) return;
    hud_.FrameStep(Host::Current().time().deltaTime);
    ApplyLabels();
}

}  // namespace korvex
