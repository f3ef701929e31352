#pragma once
// The background movie player.
//
// It has no clock or thread of its own: the host calls Update(dt) once per frame, which moves the
// position by dt x playbackSpeed while playing and decodes up to the frame due at that position,
// skipping frames the host was too slow to show. So it runs the same in the desktop and the
// headless host, and a test steps it by hand.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Result.h"

namespace korvex {

// The picture to draw now. `image` stays valid until the next Update, SetTime or Prepare; `serial`
// changes whenever a new picture was decoded (0 until the first one), so the renderer uploads a
// texture only then.
struct VideoFrame {
    const Image* image = nullptr;  // never null; empty before the first picture
    std::uint64_t serial = 0;
};

class VideoPlayer {
  public:
    virtual ~VideoPlayer() = default;

    // A "file://" URL or a plain path. A different one closes the movie that was open.
    virtual void SetUrl(std::string url) = 0;
    virtual const std::string& url() const = 0;

    // Opens the movie and decodes its first picture. Failing (missing file, no video stream,
    // nothing decodable) leaves the player unprepared, with the reason in error().
    virtual Status Prepare() = 0;
    virtual bool isPrepared() const = 0;
    // The last failure of Prepare or SetTime; empty when there was none.
    virtual const std::string& error() const = 0;

    // Play and Pause only set the state; Update does the work. Play does nothing before Prepare
    // has succeeded, nor at the end of the movie (SetTime back first).
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual bool isPlaying() const = 0;

    // Position in seconds from the start of the movie, 0 to length().
    virtual double time() const = 0;
    // Seeks, clamping to the movie; the picture at the new position is decoded at once. Before
    // Prepare the position is kept and applied when the movie opens.
    virtual Status SetTime(double seconds) = 0;
    // Length in seconds (0 until prepared).
    virtual double length() const = 0;

    // Rate of the position against frame time; 1 is normal speed, never negative.
    virtual float playbackSpeed() const = 0;
    virtual void SetPlaybackSpeed(float speed) = 0;

    // Pixel size of the picture (0 until prepared).
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Once per frame, with the frame time in seconds. At the end of the movie the last picture
    // stays and isPlaying turns false.
    virtual void Update(double dt) = 0;

    virtual VideoFrame CurrentFrame() const = 0;
};

// The media backend's player (FFmpeg on the desktop and in the headless host).
std::unique_ptr<VideoPlayer> CreateVideoPlayer();

}  // namespace korvex
