#pragma once
// A stereo sample buffer at the generator's fixed rate, grown as voices are mixed into it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::assetgen {

constexpr int kRate = 44100;
using Mono = std::vector<float>;

inline std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(seconds * kRate + 0.5);
}

class Sound {
  public:
    Sound() = default;
    explicit Sound(std::size_t frames) : left_(frames, 0.0f), right_(frames, 0.0f) {}

    std::size_t frames() const { return left_.size(); }
    std::vector<float>& left() { return left_; }
    std::vector<float>& right() { return right_; }
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

    void Resize(std::size_t frames);
    // Adds a mono voice at frame `at`; pan -1 is left, +1 right (equal-power).
    void Mix(const Mono& voice, std::size_t at, float gain, float pan = 0.0f);
    void Mix(const Sound& other, std::size_t at, float gain);
    void Scale(float gain);
    float Peak() const;
    // Scales so the loudest sample is `peak` (nothing to do for silence).
    void Normalise(float peak);
    // The loudest stretch of `windowSeconds` as its RMS in dB of full scale (how loud a short
    // sound seems), and scaling so that it is `db`.
    double LoudestDb(double windowSeconds) const;
    void SetLoudest(double db, double windowSeconds);
    // Drops the tail once it stays below `level` of the peak (reverb and bell rings that nobody hears).
    void TrimTail(float level);
    void FadeIn(std::size_t frames);
    void FadeOut(std::size_t frames);
    // Interleaved 16-bit samples, rounded and clipped.
    std::vector<std::int16_t> ToPcm16() const;

  private:
    std::vector<float> left_;
    std::vector<float> right_;
};

}  // namespace korvex::assetgen
