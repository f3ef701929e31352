/*
 * Stamps each picture with a process-wide id, counting from 1, and counts its image replacements.
 */
#include "platform/Texture.h"

#include <atomic>

namespace korvex {

namespace {
std::atomic<std::uint64_t> nextTextureId{0};
}

Texture::Texture(Image image) : image_(std::move(image)), id_(++nextTextureId) {}

void Texture::SetImage(Image image) {
    image_ = std::move(image);
    ++version_;
}

}  // namespace korvex
