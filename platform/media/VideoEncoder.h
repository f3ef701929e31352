#pragma once
// Writes an MP4 file of H.264 video (yuv420p) and AAC sound with FFmpeg's libraries.
//
// Frames and sound are handed over by the drawing thread and encoded on a worker thread of the
// encoder's own (the video encoder may use more threads of its own). The file is written under a
// temporary name beside the asked one and renamed to it only when Finish succeeds, so an
// interrupted or failed recording never leaves a half file under the asked name.
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Result.h"

namespace korvex {

struct VideoEncoderSettings {
    std::string path;  // the MP4 file to write
    int width = 600;   // even, 16..8192
    int height = 960;
    int fps = 60;  // 1..240
    // Stereo sound at this rate; 0 writes no sound track.
    int sampleRate = 48000;
    // The video encoder by FFmpeg's name; it must take yuv420p pictures.
    std::string videoCodec = "libx264";
    // libx264's speed preset and quality (constant rate factor).
    std::string preset = "veryfast";
    int crf = 20;
};

class VideoEncoder {
  public:
    static Result<std::unique_ptr<VideoEncoder>> Open(const VideoEncoderSettings& settings);
    // Removes the temporary file when Finish did not succeed.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The next video frame, RGBA of exactly the settings' size. Waits while the worker is a few
    // frames behind, so memory stays bounded. Fails once encoding has failed.
    Status AddFrame(Image frame);
    // More sound: interleaved stereo floats (1.0 full scale) at the settings' rate.
    Status AddSound(std::vector<float> stereo);
    // Flushes the encoders, writes the index and renames the file to its name.
    Status Finish();
    // Stops the worker and removes the temporary file (also done by the destructor).
    void Abort();

    const std::string& temporaryPath() const;
    int framesWritten() const;

  private:
    struct Impl;
    explicit VideoEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvex
