#pragma once
// Ogg Vorbis encoding of the songs and voices (variable bit rate). The stream serial number is
// fixed so the same samples give the same file.
#include <string>

#include "Sound.h"

namespace korvex::assetgen {

// `quality` is the encoder's -0.1..1 scale; false with `error` set on failure.
bool WriteOggVorbis(const Sound& sound, const std::string& path, float quality, const std::string& title,
                    std::string& error);

}  // namespace korvex::assetgen
