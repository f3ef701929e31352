#pragma once
// 16-bit PCM WAVE files: the short sounds are stored this way so they load with no decoding delay.
#include <string>

#include "Sound.h"

namespace korvex::assetgen {

// Writes `sound` as a 44.1 kHz 16-bit file (one channel when both sides are the same); false (with `error`
// set) if it cannot be written.
bool WriteWav(const Sound& sound, const std::string& path, std::string& error);
// Reads a 16-bit PCM file of any rate and channel count (mono is duplicated to both sides).
// `rate` receives its sample rate. False if the file is missing or not such a file.
bool ReadWav(const std::string& path, Sound& sound, int& rate, std::string& error);

}  // namespace korvex::assetgen
