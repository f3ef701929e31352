#pragma once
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

    void Record(AudioPlayRecord record) { plays_.push_back(std::move(record)); }
    const std::vector<AudioPlayRecord>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }

  private:
    double hostTime_ = 0;
    float musicShift_ = 1.0f;
    std::vector<HeadlessAudioPlayer*> players_;
    std::vector<AudioPlayRecord> plays_;
};

}  // namespace korvex
