/*
 * Holds the practice stretch, its start and length in whole seconds, and the song's speed, and
 * lets six held buttons change them. Update feeds each button's touch state to Hold, which decides
 * when a press counts, and Step applies one change, saves it and refreshes the labels. Load brings
 * the saved values back on waking.
 */
#include "gameplay/PracticeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "input/InputManager.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/TextLabel.h"

namespace korvex {

float PracticeManager::ReadTimeScale(Preferences& prefs) {
    // Reading also stores the default when the key is absent. Zero, negative and non-finite values
    // give 1, and others are clamped and rounded to the nearest step; the corrected value is not
    // written back.
    if (!prefs.HasKey(KEY_SCALE)) prefs.SetFloat(KEY_SCALE, 1.0f);
    const float stored = prefs.GetFloat(KEY_SCALE, 1.0f);
    if (!(stored > 0) || !std::isfinite(stored)) return 1.0f;
    const float clamped = std::clamp(stored, MIN_SCALE, MAX_SCALE);
    return std::round(clamped / SCALE_STEP) * SCALE_STEP;
}

bool PracticeManager::ValidTimeScale(float scale) {
    // Written as a negated range test so that NaN fails too. The step test has no tolerance: a
    // scale two and a half steps up from zero is refused.
    if (!(scale >= MIN_SCALE && scale <= MAX_SCALE)) return false;
    const float steps = scale / SCALE_STEP;
    return steps == std::floor(steps);
}

std::string PracticeManager::Clock(int seconds) {
    const bool negative = seconds < 0;
    // Widened before taking the absolute value, so even the lowest int has a positive counterpart.
    // 125 gives 2:05 and -75 gives -1:15.
    const long long s = std::llabs(static_cast<long long>(seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld", negative ? "-" : "", s / 60, s % 60);
    return buf;
}

std::string PracticeManager::ScaleText(float scale) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "x%.2f", static_cast<double>(scale));
    return buf;
}

void PracticeManager::Awake() {
    Load(Host::Current().preferences());
    isPush.fill(false);
    PushTime.fill(0);
    // Shown by the pause button.
    gameObject().SetActive(false);
}

void PracticeManager::Load(Preferences& prefs) {
    StartTime = prefs.GetInt(KEY_START, 0);
    LengthTime = prefs.GetInt(KEY_LENGTH, 0);
    MusicTimeScale = ReadTimeScale(prefs);
    if (txtStartTime) txtStartTime->text = Clock(StartTime);
    if (txtLengthTime) txtLengthTime->text = Clock(LengthTime);
    ShowScale();
}

void PracticeManager::ShowScale() {
    if (txtScale) txtScale->text = ScaleText(MusicTimeScale);
}

void PracticeManager::SetTimer() {
    // Only the lower limits are enforced here; Step has already dealt with the song's end.
    StartTime = std::max(StartTime, 0);
    if (LengthTime <= MIN_LENGTH - 1) LengthTime = MIN_LENGTH;
    if (txtStartTime) txtStartTime->text = Clock(StartTime);
    if (txtLengthTime) txtLengthTime->text = Clock(LengthTime);
    Preferences& prefs = Host::Current().preferences();
    prefs.SetInt(KEY_START, StartTime);
    prefs.SetInt(KEY_LENGTH, LengthTime);
}

void PracticeManager::Step(int button) {
    // Whole seconds of the song; the stretch never runs past its end.
    const float length = std::isfinite(MusicLength) ? std::clamp(MusicLength, -1e6f, 1e6f) : UNKNOWN_LENGTH;
    const int m = static_cast<int>(length);
    switch (button) {
        case START_UP:
            ++StartTime;
            if (m - MIN_LENGTH < StartTime) {
                StartTime = m - MIN_LENGTH;
            } else if (StartTime > m - LengthTime) {
                // The start pushes into the length once the stretch touches the end: with m 100,
                // start 70 and length 30, a step gives start 71 and length 29, provided MIN_LENGTH
                // allows it.
                --LengthTime;
                StartTime = m - LengthTime;
            }
            SetTimer();
            break;
        case START_DOWN:
            --StartTime;
            SetTimer();
            break;
        case LENGTH_UP:
            ++LengthTime;
            if (m < LengthTime) {
                LengthTime = m;
            } else if (LengthTime > m - StartTime) {
                // The reverse case: from start 70 and length 30 in 100 seconds, a step gives start
                // 69 and length 31.
                --StartTime;
                LengthTime = m - StartTime;
            }
            SetTimer();
            break;
        case LENGTH_DOWN:
            --LengthTime;
            SetTimer();
            break;
        case SCALE_UP:
        case SCALE_DOWN:
            MusicTimeScale += button == SCALE_UP ? SCALE_STEP : -SCALE_STEP;
            MusicTimeScale = std::clamp(MusicTimeScale, MIN_SCALE, MAX_SCALE);
            Host::Current().preferences().SetFloat(KEY_SCALE, MusicTimeScale);
            ShowScale();
            break;
        default:
            break;
    }
}

void PracticeManager::Hold(int button, bool held, float dt) {
    if (button < 0 || button >= BUTTON_MAX) return;
    if (!held) {
        isPush[button] = false;
        PushTime[button] = 0;
        return;
    }
    if (!isPush[button]) {
        isPush[button] = true;
        Step(button);
    }
    PushTime[button] += std::isfinite(dt) && dt > 0 ? dt : 0.0f;
    if (PushTime[button] >= REPEAT_DELAY) {
        // Kept at the delay rather than reset, so after the first wait each further call with the
        // button held makes another step until release.
        PushTime[button] = REPEAT_DELAY;
        Step(button);
    }
}

void PracticeManager::Update() {
    // Real time: the hold repeats at the same pace whatever the practice speed.
    const float dt = Host::Current().time().unscaledDeltaTime;
    for (int b = 0; b < BUTTON_MAX; ++b) Hold(b, objButtons[b] && InputManager::OnTouch(objButtons[b]), dt);
}

}  // namespace korvex
