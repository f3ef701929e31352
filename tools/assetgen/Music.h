#pragma once
// Renders and encodes the built-in songs.
#include <string>

namespace korvex::assetgen {

// Writes Lumenfall/track.ogg and secret/track.ogg under `assetDir`.
bool WriteMusic(const std::string& assetDir, std::string& error);

}  // namespace korvex::assetgen
