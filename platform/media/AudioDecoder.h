#pragma once
// Decodes a whole audio file (mp3, ogg, wav and whatever else FFmpeg reads) into interleaved
// 16-bit stereo. Both hosts use it, so clip lengths are the same everywhere.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace korvex {

struct DecodedAudio {
    int frequency = 0;
    int sourceChannels = 0;
    std::vector<std::int16_t> stereo;
};

class AudioDecoder {
  public:
    // Longer files are refused rather than filling memory (a chart folder is outside input).
    static constexpr double MAX_SECONDS = 30.0 * 60.0;

    // `targetRate` 0 keeps the file's own rate. `cancel`, when given and set, stops early with an error.
    static Result<DecodedAudio> DecodeFile(const std::string& path, int targetRate,
                                           const std::atomic<bool>* cancel = nullptr);
};

}  // namespace korvex
