#pragma once
// A picture the renderer can draw. The renderer keeps its own device copy per id() and reuploads
// when version() changes (SetImage, or a video frame written into it).
#include <cstdint>
#include <memory>

#include "platform/Image.h"

namespace korvex {

class Texture {
  public:
    explicit Texture(Image image);
    static std::shared_ptr<Texture> Create(Image image) {
        return std::make_shared<Texture>(std::move(image));
    }

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Unique in the process, never 0.
    std::uint64_t id() const { return id_; }
    // Starts at 1; bumped by every change of the pixels.
    std::uint64_t version() const { return version_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }

    void SetImage(Image image);
    // Edit the pixels in place, then call MarkChanged.
    Image& MutableImage() { return image_; }
    void MarkChanged() { ++version_; }

  private:
    Image image_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace korvex
