#pragma once
// PNG files of the generated pictures. The encoder settings are fixed so a picture always gives
// the same bytes with the same zlib.
#include <string>

#include "platform/Image.h"

namespace korvex::assetgen {

bool WritePng(const korvex::Image& image, const std::string& path, std::string& error);

}  // namespace korvex::assetgen
