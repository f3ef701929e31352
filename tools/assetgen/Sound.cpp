/*
 * Keeps stereo audio as two float channels that are resized together, and adds voices on top of
 * what is already there. Sums may pass full scale while mixing; they are clipped only on
 * conversion to 16 bits, so levels are set once mixing is done. Trimming comes before a fade-out,
 * because the fade counts back from the current end.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>

namespace korvex::assetgen {

void Sound::Resize(std::size_t frames) {
    left_.resize(frames, 0.0f);
    right_.resize(frames, 0.0f);
}

void Sound::Mix(const Mono& voice, std::size_t at, float gain, float pan) {
    if (at + voice.size() > frames()) Resize(at + voice.size());
    // Maps pan -1..1 to an angle of 0 to 90 degrees. In the centre cos and sin are both 0.707, and
    // the factor 1.414 brings each side back to the plain gain; hard left gives 1.414 and 0.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    const float gl = gain * std::cos(angle) * 1.41421356f;
    const float gr = gain * std::sin(angle) * 1.41421356f;
    for (std::size_t i = 0; i < voice.size(); ++i) {
        left_[at + i] += voice[i] * gl;
        right_[at + i] += voice[i] * gr;
    }
}

void Sound::Mix(const Sound& other, std::size_t at, float gain) {
    if (at + other.frames() > frames()) Resize(at + other.frames());
    for (std::size_t i = 0; i < other.frames(); ++i) {
        left_[at + i] += other.left_[i] * gain;
        right_[at + i] += other.right_[i] * gain;
    }
}

void Sound::Scale(float gain) {
    for (float& s : left_) s *= gain;
    for (float& s : right_) s *= gain;
}

float Sound::Peak() const {
    float peak = 0.0f;
    for (float s : left_) peak = std::max(peak, std::fabs(s));
    for (float s : right_) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Sound::Normalise(float peak) {
    const float current = Peak();
    if (current > 1e-9f) Scale(peak / current);
}

double Sound::LoudestDb(double windowSeconds) const {
    const std::size_t n = frames();
    if (n == 0) return -200.0;
    // A sound shorter than the window is measured over its whole length, and the window is at
    // least one frame.
    const std::size_t w = std::clamp<std::size_t>(Frames(windowSeconds), 1, n);
    double sum = 0, loudest = 0;
    auto power = [&](std::size_t i) {
        return 0.5 * (static_cast<double>(left_[i]) * left_[i] + static_cast<double>(right_[i]) * right_[i]);
    };
    for (std::size_t i = 0; i < n; ++i) {
        sum += power(i);
        // Slides the window without summing it again: with w = 3, frame 3 enters as frame 0
        // leaves. Only full windows count towards the loudest.
        if (i >= w) sum -= power(i - w);
        if (i + 1 >= w) loudest = std::max(loudest, sum / static_cast<double>(w));
    }
    return loudest > 0 ? 10.0 * std::log10(loudest) : -200.0;
}

void Sound::SetLoudest(double db, double windowSeconds) {
    const double now = LoudestDb(windowSeconds);
    // LoudestDb returns -200 for empty or silent sound, which no gain could raise to the target.
    if (now <= -199.0) return;
    Scale(static_cast<float>(std::pow(10.0, (db - now) / 20.0)));
}

void Sound::TrimTail(float level) {
    // In pure silence the limit is 0 and the strict comparison fails, so a silent buffer keeps its
    // length.
    const float limit = Peak() * level;
    std::size_t end = frames();
    while (end > 0 && std::fabs(left_[end - 1]) < limit && std::fabs(right_[end - 1]) < limit) --end;
    Resize(end);
}

void Sound::FadeIn(std::size_t n) {
    n = std::min(n, frames());
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        left_[i] *= g;
        right_[i] *= g;
    }
}

void Sound::FadeOut(std::size_t n) {
    n = std::min(n, frames());
    const std::size_t start = frames() - n;
    for (std::size_t i = 0; i < n; ++i) {
        // Using i + 1 brings the last frame to exactly zero: n = 4 gives 0.75, 0.5, 0.25, 0.
        const float g = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n);
        left_[start + i] *= g;
        right_[start + i] *= g;
    }
}

std::vector<std::int16_t> Sound::ToPcm16() const {
    std::vector<std::int16_t> out(frames() * 2);
    auto convert = [](float s) {
        // Clamping first keeps the rounded value within the 16-bit range, -32767 to 32767.
        const float v = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
        return static_cast<std::int16_t>(std::lround(v));
    };
    for (std::size_t i = 0; i < frames(); ++i) {
        out[2 * i] = convert(left_[i]);
        out[2 * i + 1] = convert(right_[i]);
    }
    return out;
}

}  // namespace korvex::assetgen
