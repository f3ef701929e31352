#pragma once
// The short sounds: taps of the interface, hit sounds of the notes, answer, damage, fanfares.
#include <string>

namespace korvex::assetgen {

// Writes every short sound under `assetDir` (se/*.wav, ui/*.wav); false with `error` on failure.
bool WriteSoundEffects(const std::string& assetDir, std::string& error);

}  // namespace korvex::assetgen
