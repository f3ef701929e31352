#include "shell/TitleArt.h"

#include <algorithm>
#include <cmath>

#include "core/ConfKey.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Host.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "shell/TitleManager.h"
#include "state/GameConfig.h"

namespace korvex {

void TitleArt::Start() {
    clock_ = 0;
    spin_ = 0;
    fading_ = false;
    if (asMusic && musicClip) {
        AudioPlayer& p = asMusic->player();
        p.SetClip(musicClip);
        p.SetLoop(true);
        // The title's volume factor, as its voice and start sound have (0.1 a step).
        p.SetVolume(GameConfig::Get(Host::Current().preferences(), ConfKeys::conf_volMusic) * 0.1f);
        p.Play();
    }
}

double TitleArt::LightAngle(double beats) {
    const double laps = beats / BEATS_PER_LAP;
    return 360.0 * (laps - std::floor(laps));
}

void TitleArt::Update() {
    const float dt = std::min(Host::Current().time().unscaledDeltaTime, 0.1f);
    clock_ += dt;
    const bool touched = manager && manager->isTouch;
    if (touched && !fading_) {
        fading_ = true;
        if (asMusic) asMusic->player().Fade(0.0f, MUSIC_FADE_SECONDS);
    }
    if (touched) spin_ = std::min(1.0f, spin_ + dt / MUSIC_FADE_SECONDS);

    // The beat: the theme's own position while it plays, the clock otherwise.
    const bool playing = asMusic && asMusic->player().isPlaying() && !fading_;
    const double beats = Beats(playing ? asMusic->player().time() : clock_);

    // The ring: one slow turn a minute, spun up after the touch.
    const float boost = 1.0f + 14.0f * spin_ * spin_;
    outer_ = std::fmod(outer_ - 360.0 * dt / OUTER_TURN_SECONDS * boost, 360.0);
    if (ringOuter) ringOuter->SetLocalRotationZ(static_cast<float>(outer_));

    // The running light: the head on the circle, the trail a few degrees behind it, fading.
    const double head = LightAngle(beats);
    constexpr double kRad = 3.14159265358979 / 180.0;
    for (size_t i = 0; i < light.size(); ++i) {
        if (!light[i]) continue;
        const double a = (head - 7.0 * static_cast<double>(i)) * kRad;
        light[i]->transform().SetLocalPosition({FIELD_RADIUS * static_cast<float>(std::sin(a)),
                                                FIELD_RADIUS * static_cast<float>(std::cos(a)), 0});
    }
    // A button flares as the head passes it and fades over the next quarter turn.
    for (size_t k = 0; k < buttons.size(); ++k) {
        if (!buttons[k]) continue;
        double behind = head - (22.5 + 45.0 * static_cast<double>(k));
        behind -= 360.0 * std::floor(behind / 360.0);
        const float lit = static_cast<float>(std::exp(-behind / 40.0));
        buttons[k]->color.a = std::min(1.0f, 0.08f + 0.85f * lit + spin_);
    }

    // Motes rise, twinkle and wrap round from the bottom.
    for (Mote& m : motes) {
        if (!m.sprite) continue;
        m.y += m.speed * dt * (1.0f + 3.0f * spin_);
        if (m.y > 8.6f) m.y -= 17.2f;
        const float sway = 0.18f * std::sin(static_cast<float>(clock_) * 0.6f + m.phase);
        m.sprite->transform().SetLocalPosition({m.x + sway, m.y, 0});
        m.sprite->color.a =
            0.25f + 0.35f * (0.5f + 0.5f * std::sin(static_cast<float>(clock_) * 1.7f + m.phase * 3));
    }
}

}  // namespace korvex
