#pragma once
// The navigator's voice lines: spoken by espeak-ng at generation time, then coloured by our own
// processing (pitch and formant lift, presence, a doubled voice and a small room).
#include <string>

namespace korvex::assetgen {

// Writes voice/*.ogg under `assetDir`. Needs the espeak-ng program; false with `error` without it.
bool WriteVoices(const std::string& assetDir, std::string& error);

}  // namespace korvex::assetgen
