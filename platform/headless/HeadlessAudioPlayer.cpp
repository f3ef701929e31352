/*
 * Plays one main clip and any number of overlapping one-shots by arithmetic on their positions.
 * The play calls only set state and record the start with the mixer; time passes in Advance, which
 * the mixer calls. Advance mixes sound when given a buffer, then moves the fade and the main
 * position.
 */
#include "platform/headless/HeadlessAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace korvex {

HeadlessAudioPlayer::HeadlessAudioPlayer(std::shared_ptr<HeadlessAudioMixer> mixer)
    : mixer_(std::move(mixer)) {
    // The mixer holds a plain pointer, which the destructor takes back; the shared_ptr keeps the
    // mixer alive until then.
    mixer_->Add(this);
}

HeadlessAudioPlayer::~HeadlessAudioPlayer() {
    mixer_->Remove(this);
}

void HeadlessAudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    // pos_ counts frames of the old clip, so it is cleared before the change. One-shots end too.
    Stop();
    clip_ = std::move(clip);
}

void HeadlessAudioPlayer::Play() {
    if (!clip_ || !clip_->isLoaded() || clip_->samples() == 0) return;
    // Only a sounding clip restarts. A paused one resumes, and a position set beforehand is kept.
    if (isPlaying()) pos_ = 0;
    playing_ = true;
    paused_ = false;
    mixer_->Record({clip_->name(), mixer_->hostTime(), volume_, false, pitch_, group_, time()});
}

void HeadlessAudioPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !clip->isLoaded() || clip->samples() == 0) return;
    // std::max would let a NaN through here.
    if (std::isnan(volumeScale)) volumeScale = 1.0f;
    float volume = volume_ * std::max(volumeScale, 0.0f);
    mixer_->Record({clip->name(), mixer_->hostTime(), volume, true, pitch_, group_, 0.0});
    // The volume is fixed now; later volume changes or fades do not reach this shot.
    shots_.push_back({clip, clip->length(), 0.0, volume});
}

void HeadlessAudioPlayer::Pause() {
    if (playing_) paused_ = true;
    shotsPaused_ = true;
}

void HeadlessAudioPlayer::UnPause() {
    paused_ = false;
    shotsPaused_ = false;
}

void HeadlessAudioPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    pos_ = 0;
    shots_.clear();
    shotsPaused_ = false;
}

double HeadlessAudioPlayer::time() const {
    double f = Frequency();
    return f > 0 ? pos_ / f : 0.0;
}

void HeadlessAudioPlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    double f = Frequency();
    if (f <= 0) return;
    pos_ = std::clamp(seconds * f, 0.0, static_cast<double>(clip_->samples()));
}

void HeadlessAudioPlayer::SetTimeSamples(std::int64_t samples) {
    if (Frequency() <= 0) return;
    pos_ = static_cast<double>(std::clamp<std::int64_t>(samples, 0, clip_->samples()));
}

void HeadlessAudioPlayer::SetVolume(float volume) {
    volume_ = ClampVolume(volume, volume_);
    // Setting the volume cancels a running fade.
    fadeRate_ = 0;
}

void HeadlessAudioPlayer::Fade(float target, double seconds) {
    fadeTarget_ = ClampVolume(target, volume_);
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        volume_ = fadeTarget_;
        fadeRate_ = 0;
        return;
    }
    // From 1.0 to 0.25 over 3 seconds gives 0.25 per second.
    fadeRate_ = std::abs(fadeTarget_ - volume_) / seconds;
}

namespace {

// Adds `frames` output frames of `clip` from sample frame `pos` on, stepping `step` source frames
// per output frame (linear between samples), at `volume`. Returns the position reached; stops at
// the clip's end unless `loop`.
double MixInto(float* out, int frames, const AudioClip& clip, double pos, double step, float volume, bool loop) {
    const std::int16_t* pcm = clip.pcm();
    const std::int64_t n = clip.samples();
    if (!pcm || n <= 0 || !(step > 0)) return pos;
    constexpr float kScale = 1.0f / 32768.0f;
    for (int i = 0; i < frames; ++i) {
        if (pos >= static_cast<double>(n)) {
            if (!loop) break;
            pos = std::fmod(pos, static_cast<double>(n));
        }
        const auto a = static_cast<std::int64_t>(pos);
        // The last frame blends into the first when looping and otherwise into itself, so nothing
        // is read past the end. At pos 2.25, a is 2, b is 3 and t is 0.25.
        const std::int64_t b = a + 1 < n ? a + 1 : (loop ? 0 : a);
        const float t = static_cast<float>(pos - static_cast<double>(a));
        for (int c = 0; c < 2; ++c) {
            const float x = pcm[2 * a + c] * kScale, y = pcm[2 * b + c] * kScale;
            out[2 * i + c] += (x + (y - x) * t) * volume;
        }
        pos += step;
    }
    return pos;
}

}  // namespace

void HeadlessAudioPlayer::Advance(double dt, float* out, int frames, int rate) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (!shotsPaused_ && pitch_ > 0) {
        for (Shot& shot : shots_) {
            if (out && frames > 0 && rate > 0 && shot.clip->isLoaded()) {
                // Pitch 1.5 with a 22050 Hz clip at rate 44100 steps 0.75 source frames per output
                // frame.
                const double step = static_cast<double>(pitch_) * shot.clip->frequency() / rate;
                shot.pos = MixInto(out, frames, *shot.clip, shot.pos, step, shot.volume, false);
            }
            // Counted in clip time, with or without a capture: at pitch 2, a 2 second clip is gone
            // after 1 second.
            shot.left -= dt * pitch_;
        }
        std::erase_if(shots_, [](const Shot& shot) { return shot.left <= 0; });
    }
    // The returned position is dropped because pos_ moves by dt below, so capturing does not alter
    // the timing.
    if (out && frames > 0 && rate > 0 && isPlaying() && pitch_ > 0)
        (void)MixInto(out, frames, *clip_, pos_, static_cast<double>(pitch_) * Frequency() / rate, volume_, loop_);
    // A fade stands still while the main clip is paused or stopped.
    if (!isPlaying()) return;
    if (fadeRate_ > 0) {
        double step = fadeRate_ * dt;
        if (std::abs(fadeTarget_ - volume_) <= step) {
            volume_ = fadeTarget_;
            fadeRate_ = 0;
        } else {
            volume_ += static_cast<float>(volume_ < fadeTarget_ ? step : -step);
        }
    }
    double length = static_cast<double>(clip_->samples());
    pos_ += dt * pitch_ * Frequency();
    if (pos_ < length) return;
    if (loop_) {
        // Keeps the overshoot: position 1030 in a clip of 1000 frames continues at 30.
        pos_ = std::fmod(pos_, length);
    } else {
        playing_ = false;
        pos_ = 0;
    }
}

}  // namespace korvex
