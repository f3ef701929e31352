#pragma once
// Loading and saving of still pictures (backgrounds, plates, screenshots).
#include <string>
#include <string_view>

#include "platform/Image.h"
#include "platform/Result.h"

namespace korvex {

// Decodes a PNG or JPEG picture into RGBA. `url` is one of:
//   "file:///abs/path/bg.jpg"  a file on disk;
//   "/abs/path/bg.jpg"         a plain path, the same;
//   "score/Lumenfall/bg"       a packaged resource named without its extension (.png, .jpg, .jpeg).
// A plain path that names no file is looked up as a resource. A missing, empty or undecodable
// picture is an error naming the file; callers then simply show nothing.
Result<Image> LoadPicture(std::string_view url);

// Writes `image` as a PNG file at `path` (replacing it).
Status SavePng(const Image& image, const std::string& path);

}  // namespace korvex
