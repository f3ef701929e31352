/*
 * Models playback as arithmetic on a sample position. The main clip lives in pos_ and the playing
 * and paused flags, while one-shots are mere countdowns beside it. Starting a sound writes a
 * record to the mixer, whose Advance then drives the position, the fade and the countdowns. The
 * constructor registers a raw pointer with the mixer, and the destructor takes it back.
 */
#include "platform/headless/HeadlessAudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace korvex {

HeadlessAudioPlayer::HeadlessAudioPlayer(std::shared_ptr<HeadlessAudioMixer> mixer)
    : mixer_(std::move(mixer)) {
    mixer_->Add(this);
}

HeadlessAudioPlayer::~HeadlessAudioPlayer() {
    mixer_->Remove(this);
}

void HeadlessAudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    Stop();
    clip_ = std::move(clip);
}

void HeadlessAudioPlayer::Play() {
    if (!clip_ || !clip_->isLoaded() || clip_->samples() == 0) return;
    // Playing again restarts from the top, but a paused or stopped player keeps pos_, so Play
    // resumes a pause or starts at a time set beforehand.
    if (isPlaying()) pos_ = 0;
    playing_ = true;
    paused_ = false;
    mixer_->Record({clip_->name(), mixer_->hostTime(), volume_, false, pitch_, group_, time()});
}

void HeadlessAudioPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !clip->isLoaded() || clip->samples() == 0) return;
    if (std::isnan(volumeScale)) volumeScale = 1.0f;
    float volume = volume_ * std::max(volumeScale, 0.0f);
    mixer_->Record({clip->name(), mixer_->hostTime(), volume, true, pitch_, group_, 0.0});
    shots_.push_back(clip->length());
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
    // A positive rate also proves clip_ is set and loaded, so it can be read below.
    if (f <= 0) return;
    pos_ = std::clamp(seconds * f, 0.0, static_cast<double>(clip_->samples()));
}

void HeadlessAudioPlayer::SetTimeSamples(std::int64_t samples) {
    if (Frequency() <= 0) return;
    pos_ = static_cast<double>(std::clamp<std::int64_t>(samples, 0, clip_->samples()));
}

void HeadlessAudioPlayer::SetVolume(float volume) {
    volume_ = ClampVolume(volume, volume_);
    fadeRate_ = 0;
}

void HeadlessAudioPlayer::Fade(float target, double seconds) {
    fadeTarget_ = ClampVolume(target, volume_);
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        volume_ = fadeTarget_;
        fadeRate_ = 0;
        return;
    }
    // From 1.0 to 0.25 in 0.5 s gives 1.5 per second; a 0.1 s Advance then moves the volume by
    // 0.15.
    fadeRate_ = std::abs(fadeTarget_ - volume_) / seconds;
}

void HeadlessAudioPlayer::Advance(double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (!shotsPaused_ && pitch_ > 0) {
        // Counted in clip seconds, so at pitch 2 a 3 s shot is gone after 1.5 s.
        for (double& left : shots_) left -= dt * pitch_;
        std::erase_if(shots_, [](double left) { return left <= 0; });
    }
    // A paused or stopped player also holds its fade where it is.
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
        // Keeps the overshoot: 2300 in a 1000-sample clip lands on 300.
        pos_ = std::fmod(pos_, length);
    } else {
        playing_ = false;
        pos_ = 0;
    }
}

}  // namespace korvex
