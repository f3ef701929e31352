#include "platform/sdl/MusicPlayer.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/AudioPlayer.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace korvex {
namespace {

// About 5 ms from silence to full at 48 kHz: quick enough to follow a fade, slow enough not to click.
constexpr float GAIN_STEP = 1.0f / 256.0f;
constexpr float SAMPLE_SCALE = 1.0f / 32768.0f;
// SoundTouch gives its first output after a few thousand frames; more feeds than this without any
// output means something is wrong, and the rest of the buffer stays silent rather than spinning.
constexpr int MAX_FEEDS = 64;

}  // namespace

MusicPlayer::MusicPlayer(std::shared_ptr<SdlAudioDevice> device)
    : device_(std::move(device)),
      stretch_(std::make_unique<soundtouch::SoundTouch>()),
      in_(BLOCK * 2),
      out_(BLOCK * 2) {
    stretch_->setSampleRate(static_cast<unsigned>(device_->rate()));
    stretch_->setChannels(2);
    device_->Add(this);
}

MusicPlayer::~MusicPlayer() {
    device_->Remove(this);
    std::shared_ptr<const AudioClip> old;
    std::lock_guard lock(device_->mutex());
    old.swap(clip_);
}

void MusicPlayer::SetClip(std::shared_ptr<const AudioClip> clip) {
    {
        std::lock_guard lock(device_->mutex());
        FinishLocked();
        clip_.swap(clip);
    }
    // The old clip (now in `clip`) is let go here, outside the lock, never in the mixing thread.
}

void MusicPlayer::Play() {
    std::lock_guard lock(device_->mutex());
    if (!clip_ || !clip_->isLoaded() || clip_->samples() == 0) return;
    if (playing_ && !paused_) pos_ = 0;
    if (pos_ >= static_cast<double>(clip_->samples())) pos_ = 0;
    playing_ = true;
    paused_ = false;
    stretching_ = false;
    heard_ = false;
    gain_ = volume_;
}

void MusicPlayer::Pause() {
    std::lock_guard lock(device_->mutex());
    if (playing_) paused_ = true;
}

void MusicPlayer::UnPause() {
    std::lock_guard lock(device_->mutex());
    // Resumes from the held position; the buffer heard before the pause is no guide to when the
    // next one sounds.
    if (paused_) heard_ = false;
    paused_ = false;
}

void MusicPlayer::Stop() {
    std::lock_guard lock(device_->mutex());
    FinishLocked();
}

bool MusicPlayer::isPlaying() const {
    std::lock_guard lock(device_->mutex());
    return playing_ && !paused_;
}

void MusicPlayer::SetLoop(bool loop) {
    std::lock_guard lock(device_->mutex());
    loop_ = loop;
}

bool MusicPlayer::loop() const {
    std::lock_guard lock(device_->mutex());
    return loop_;
}

double MusicPlayer::position() const {
    std::lock_guard lock(device_->mutex());
    if (!heard_ || !playing_ || paused_ || !clip_) return pos_;
    const double length = static_cast<double>(clip_->samples());
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - heardAt_).count();
    // pos_ is where the buffer being heard ends, which is where the next one begins: clamping to it
    // keeps readings rising across buffers even when the device runs slower than its rate.
    const double end = pos_ >= heardFrom_ ? pos_ : pos_ + length;  // a loop wrapped inside the buffer
    double p = std::min(heardFrom_ + std::max(since, 0.0) * heardRate_, end);
    if (p >= length) p -= length;
    return p;
}

void MusicPlayer::SetPosition(double frames) {
    std::lock_guard lock(device_->mutex());
    if (!clip_ || !clip_->isLoaded() || !std::isfinite(frames)) return;
    pos_ = std::clamp(frames, 0.0, static_cast<double>(clip_->samples()));
    stretching_ = false;
    heard_ = false;
}

float MusicPlayer::volume() const {
    std::lock_guard lock(device_->mutex());
    return volume_;
}

void MusicPlayer::SetVolume(float volume) {
    std::lock_guard lock(device_->mutex());
    volume_ = AudioPlayer::ClampVolume(volume, volume_);
    fadeFrames_ = 0;
}

void MusicPlayer::Fade(float target, double seconds) {
    std::lock_guard lock(device_->mutex());
    fadeTarget_ = AudioPlayer::ClampVolume(target, volume_);
    double frames = seconds * device_->rate();
    if (!(frames >= 1) || !std::isfinite(frames)) {
        volume_ = fadeTarget_;
        fadeFrames_ = 0;
        return;
    }
    fadeFrames_ = static_cast<std::int64_t>(frames);
    fadeStep_ = static_cast<float>((fadeTarget_ - volume_) / frames);
}

float MusicPlayer::pitch() const {
    std::lock_guard lock(device_->mutex());
    return pitch_;
}

void MusicPlayer::SetPitch(float pitch) {
    std::lock_guard lock(device_->mutex());
    pitch_ = AudioPlayer::ClampPitch(pitch, pitch_);
}

bool MusicPlayer::musicGroup() const {
    std::lock_guard lock(device_->mutex());
    return group_;
}

void MusicPlayer::SetMusicGroup(bool routed) {
    std::lock_guard lock(device_->mutex());
    group_ = routed;
}

void MusicPlayer::FinishLocked() {
    playing_ = false;
    paused_ = false;
    pos_ = 0;
    stretching_ = false;
    heard_ = false;
}

void MusicPlayer::BeginBufferLocked(std::chrono::steady_clock::time_point start) {
    heard_ = playing_ && !paused_ && clip_ && clip_->isLoaded();
    if (!heard_) return;
    heardFrom_ = pos_;
    heardAt_ = start;
    heardRate_ = static_cast<double>(pitch_) * clip_->frequency();
}

float MusicPlayer::NextGain() {
    if (fadeFrames_ > 0) {
        volume_ += fadeStep_;
        if (--fadeFrames_ == 0) volume_ = fadeTarget_;
        volume_ = std::clamp(volume_, 0.0f, 1.0f);
    }
    float diff = volume_ - gain_;
    if (diff > GAIN_STEP)
        gain_ += GAIN_STEP;
    else if (diff < -GAIN_STEP)
        gain_ -= GAIN_STEP;
    else
        gain_ = volume_;
    return gain_;
}

void MusicPlayer::MixLocked(float* acc, int frames, float musicShift) {
    if (!playing_ || paused_ || !clip_ || frames <= 0) return;
    if (clip_->samples() <= 0) {
        FinishLocked();
        return;
    }
    // Clips from the device's own loader are at its rate; others are resampled on the way.
    double ratio = static_cast<double>(pitch_) * clip_->frequency() / device_->rate();
    double shift = group_ ? musicShift : 1.0;
    if (ratio <= 0) return;  // pitch 0 holds the voice where it is
    if (ratio == 1.0 && shift == 1.0) {
        stretching_ = false;
        MixDirect(acc, frames);
    } else {
        MixStretched(acc, frames, ratio, shift);
    }
}

void MusicPlayer::MixDirect(float* acc, int frames) {
    const std::int16_t* pcm = clip_->pcm();
    const std::int64_t length = clip_->samples();
    std::int64_t p = static_cast<std::int64_t>(pos_);
    for (int done = 0; done < frames;) {
        if (p >= length) {
            if (!loop_) {
                FinishLocked();
                return;
            }
            p = 0;
        }
        int n = static_cast<int>(std::min<std::int64_t>(frames - done, length - p));
        const std::int16_t* src = pcm + p * 2;
        float* dst = acc + static_cast<std::ptrdiff_t>(done) * 2;
        for (int i = 0; i < n; ++i) {
            float g = NextGain() * SAMPLE_SCALE;
            dst[i * 2] += src[i * 2] * g;
            dst[i * 2 + 1] += src[i * 2 + 1] * g;
        }
        p += n;
        done += n;
    }
    pos_ = static_cast<double>(p);
    if (p >= length) {
        if (loop_)
            pos_ = 0;
        else
            FinishLocked();
    }
}

void MusicPlayer::Feed() {
    const std::int16_t* pcm = clip_->pcm();
    const std::int64_t length = clip_->samples();
    for (int i = 0; i < BLOCK; ++i) {
        if (readCursor_ >= length && loop_) readCursor_ = 0;
        if (readCursor_ < length) {
            in_[i * 2] = pcm[readCursor_ * 2] * SAMPLE_SCALE;
            in_[i * 2 + 1] = pcm[readCursor_ * 2 + 1] * SAMPLE_SCALE;
        } else {
            in_[i * 2] = in_[i * 2 + 1] = 0.0f;  // past the end: silence until the position gets there
        }
        ++readCursor_;
    }
    stretch_->putSamples(in_.data(), BLOCK);
}

void MusicPlayer::MixStretched(float* acc, int frames, double ratio, double shift) {
    if (!stretching_) {
        stretch_->clear();
        readCursor_ = static_cast<std::int64_t>(pos_);
        stretching_ = true;
    }
    if (ratio != stretchRate_) stretch_->setRate(stretchRate_ = ratio);
    if (shift != stretchShift_) stretch_->setPitch(stretchShift_ = shift);
    int feeds = 0;
    for (int done = 0; done < frames;) {
        int want = std::min(frames - done, BLOCK);
        int got = static_cast<int>(stretch_->receiveSamples(out_.data(), static_cast<unsigned>(want)));
        if (got == 0) {
            if (++feeds > MAX_FEEDS) break;
            Feed();
            continue;
        }
        float* dst = acc + static_cast<std::ptrdiff_t>(done) * 2;
        for (int i = 0; i < got; ++i) {
            float g = NextGain();
            dst[i * 2] += out_[i * 2] * g;
            dst[i * 2 + 1] += out_[i * 2 + 1] * g;
        }
        done += got;
    }
    const double length = static_cast<double>(clip_->samples());
    pos_ += frames * ratio;
    if (pos_ < length) return;
    if (loop_)
        pos_ = std::fmod(pos_, length);
    else
        FinishLocked();
}

}  // namespace korvex
