#pragma once
// VideoPlayer on FFmpeg: demuxes and decodes on the calling thread, only as far as the frame due.
#include <memory>
#include <string>

#include "platform/Video.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace korvex {

class FfmpegVideoPlayer final : public VideoPlayer {
  public:
    FfmpegVideoPlayer();
    ~FfmpegVideoPlayer() override;
    FfmpegVideoPlayer(const FfmpegVideoPlayer&) = delete;
    FfmpegVideoPlayer& operator=(const FfmpegVideoPlayer&) = delete;

    void SetUrl(std::string url) override;
    const std::string& url() const override { return url_; }

    Status Prepare() override;
    bool isPrepared() const override { return prepared_; }
    const std::string& error() const override { return error_; }

    void Play() override;
    void Pause() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }

    double time() const override { return position_; }
    Status SetTime(double seconds) override;
    double length() const override { return length_; }

    float playbackSpeed() const override { return speed_; }
    void SetPlaybackSpeed(float speed) override;

    int width() const override { return width_; }
    int height() const override { return height_; }

    void Update(double dt) override;
    VideoFrame CurrentFrame() const override { return {&image_, serial_}; }

  private:
    enum class Next { kFrame, kEnd, kFailed };

    void Close();
    Status Fail(std::string message);
    // Decodes the next picture into next_ unless one is waiting there already.
    Next FillNext();
    // Makes the last picture due at `t` current, decoding (but not converting) any it passes.
    void AdvanceTo(double t);
    Status SeekTo(double t);
    bool ConvertShown();
    bool AtEnd() const;

    std::string url_;
    std::string error_;
    bool prepared_ = false;
    bool playing_ = false;
    bool ended_ = false;  // the decoder has given its last picture
    bool hasShown_ = false;
    double position_ = 0;
    double length_ = 0;
    float speed_ = 1.0f;
    int width_ = 0;
    int height_ = 0;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* shown_ = nullptr;  // the picture of the current position, as decoded
    AVFrame* next_ = nullptr;   // the one after it, when already decoded
    bool hasNext_ = false;
    bool flushing_ = false;  // the demuxer is done; draining the decoder
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    std::int64_t startPts_ = 0;
    double frameDuration_ = 0;
    double shownStart_ = 0, shownEnd_ = 0;  // seconds from the movie's start
    double nextStart_ = 0, nextEnd_ = 0;
    double lastStart_ = 0;  // stands in for a missing timestamp
    int swsColorspace_ = -1;
    int swsFullRange_ = -1;

    Image image_;
    std::uint64_t serial_ = 0;
};

}  // namespace korvex
