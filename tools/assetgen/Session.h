#pragma once
// A song being arranged: voices are placed on buses by beat, then mixed with kick ducking,
// a delay on the lead, a shared reverb and a soft limiter on the master.
#include <array>
#include <vector>

#include "Sound.h"

namespace korvex::assetgen {

class Session {
  public:
    enum class Bus { Drums, Bass, Music, Lead, Fx, Count };

    struct MixSettings {
        float duckDepth = 0.55f;    // how far bass and music dip under each kick
        float duckSeconds = 0.11f;  // how fast they come back
        float delayBeats = 0.75f;   // lead echo time
        float delayFeedback = 0.32f;
        float delayMix = 0.22f;
        float reverbRoom = 0.82f;
        float reverbDamp = 0.35f;
        float reverbReturn = 0.9f;
        float drive = 1.15f;  // master saturation
    };

    // `offsetSeconds` is where beat 0 falls in the audio.
    Session(double bpm, double offsetSeconds);

    double bpm() const { return bpm_; }
    double BeatSeconds() const { return 60.0 / bpm_; }
    double Seconds(double beat) const { return offset_ + beat * BeatSeconds(); }
    std::size_t Frame(double beat) const;

    void Add(Bus bus, const Mono& voice, double beat, float gain, float pan = 0.0f, float send = 0.0f);
    void Add(Bus bus, const Sound& voice, double beat, float gain, float send = 0.0f);
    // Kicks placed here also duck the bass and music buses.
    void AddKick(const Mono& kick, double beat, float gain, float send = 0.0f);

    // The finished stereo mix, `totalSeconds` long, peaking just under full scale.
    Sound Mix(const MixSettings& settings, double totalSeconds) const;

  private:
    Sound& BusSound(Bus bus) { return buses_[static_cast<std::size_t>(bus)]; }

    double bpm_;
    double offset_;
    std::array<Sound, static_cast<std::size_t>(Bus::Count)> buses_;
    Sound send_;
    std::vector<std::size_t> kicks_;
};

}  // namespace korvex::assetgen
