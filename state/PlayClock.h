#pragma once
// The game clock against the host clock, so that an input is put on the game clock at the moment it
// arrived, whatever frame takes it. The driver notes each frame's game clock with the frame's host
// time; a host time between two noted frames reads the game clock between them (so a frame the
// clock was held in, paused or not yet started, reads that held value), and one after the last noted
// frame goes on from it at the rate the clock runs (the practice speed; 0 while it is held). The
// frames of the last few seconds are kept; a host time before them reads the oldest.
#include <array>
#include <cstddef>

namespace korvex {

class PlayClock {
  public:
    // Frames kept: a few seconds even at a low frame rate, far more than an input is ever late.
    static constexpr std::size_t FRAMES = 256;

    void Reset() {
        count_ = 0;
        head_ = 0;
    }
    // The game clock read `gameTime` at host time `hostTime` and runs on at `rate` game seconds per
    // host second. A frame noted again (the same host time) replaces the note; one earlier than the
    // last restarts the record.
    void Note(double hostTime, double gameTime, double rate);
    bool empty() const { return count_ == 0; }
    // The host time of the last note (0 when there is none).
    double lastHostTime() const { return count_ ? At(count_ - 1).host : 0.0; }
    double lastGameTime() const { return count_ ? At(count_ - 1).game : 0.0; }
    // The game clock at the note before the last (the frame before this one), or at the last when
    // there is one note only.
    double previousGameTime() const { return count_ >= 2 ? At(count_ - 2).game : lastGameTime(); }
    double previousHostTime() const { return count_ >= 2 ? At(count_ - 2).host : lastHostTime(); }

    // The game clock at a host time (0 when nothing is noted; NaN reads the last note).
    double GameTimeAt(double hostTime) const;
    // The host time at which the clock reads `gameTime`, the latest such moment among the noted
    // frames; past the last note, where the clock will read it running on at its rate (NaN when it
    // is held there).
    double HostTimeAt(double gameTime) const;

  private:
    struct Sample {
        double host = 0, game = 0, rate = 0;
    };
    // The i-th kept note, oldest first.
    const Sample& At(std::size_t i) const { return ring_[(head_ + i) % FRAMES]; }
    std::array<Sample, FRAMES> ring_{};
    std::size_t head_ = 0;  // the oldest note
    std::size_t count_ = 0;
};

}  // namespace korvex
