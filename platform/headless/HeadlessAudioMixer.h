#pragma once
#include <cstdint>
// The headless host's stand-in for a sound device: a clock moved only by Update, the players it
// advances, the music group's parameter, and a record of every sound started.
#include <memory>
#include <string>
#include <vector>

namespace korvex {

class HeadlessAudioPlayer;

// One sound that started: what tests look at to know what the game played and when.
struct AudioPlayRecord {
    std::string clip;     // clip name
    double hostTime = 0;  // sum of the Update times before it started
    float volume = 0;     // the player's volume at the start (x the scale for one-shots)
    bool oneShot = false;
    float pitch = 1;
    bool musicGroup = false;
    double position = 0;  // where in the clip it started, seconds
};

class HeadlessAudioMixer {
  public:
    double hostTime() const { return hostTime_; }
    float musicShift() const { return musicShift_; }
    void SetMusicShift(float shift) { musicShift_ = shift; }

    void Add(HeadlessAudioPlayer* player);
    void Remove(HeadlessAudioPlayer* player);
    // Moves every player by dt, then the clock.
    void Advance(double dt);

    // Offline mix of everything the players sound from now on, as a device would hear it:
    // interleaved stereo floats at `rate` frames a second (1.0 full scale, not clipped).
    void StartCapture(int rate);
    bool capturing() const { return captureRate_ > 0; }
    int captureRate() const { return captureRate_; }
    // The frames mixed since the last call (or the start), handed over.
    std::vector<float> TakeCaptured();

    void Record(AudioPlayRecord record) { plays_.push_back(std::move(record)); }
    const std::vector<AudioPlayRecord>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }

  private:
    double hostTime_ = 0;
    float musicShift_ = 1.0f;
    std::vector<HeadlessAudioPlayer*> players_;
    std::vector<AudioPlayRecord> plays_;
    int captureRate_ = 0;
    double captureStart_ = 0;          // host time of the first captured frame
    std::int64_t captureFrames_ = 0;   // frames mixed since then
    std::vector<float> captured_;      // not yet handed over
};

}  // namespace korvex
