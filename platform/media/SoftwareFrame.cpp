/*
 * Renders an engine's frame into an SDL surface in memory and copies it out as tightly packed RGBA
 * pixels. Render first has Prepare build, or reuse, the chain of surface, software renderer and
 * SdlRenderer, then draws, flushes and copies. Each link of that chain depends on the one before
 * it, so Release takes it apart in the opposite order.
 */
#include "platform/media/SoftwareFrame.h"

#include <cstring>

#include "platform/Pictures.h"

namespace korvex {

// At this limit a square frame already takes 8192 x 8192 x 4 bytes, which is 256 MiB.
constexpr int kMaxSide = 8192;

SoftwareFrame::~SoftwareFrame() {
    Release();
}

// The SDL renderer draws into the surface, so it is destroyed before it. Clearing the pointers
// lets Prepare and the destructor both call this.
void SoftwareFrame::Release() {
    renderer_.reset();  // its textures belong to sdl_
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    sdl_ = nullptr;
    surface_ = nullptr;
}

Status SoftwareFrame::Prepare(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return Error{"frame size out of range: " + std::to_string(width) + "x" + std::to_string(height)};
    // Keeping the chain for an unchanged size is what lets cached textures survive from frame to
    // frame.
    if (surface_ && surface_->w == width && surface_->h == height) return {};
    // A new size needs a new surface, and the software renderer is bound to its surface.
    Release();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return Error{std::string("cannot make a frame surface: ") + SDL_GetError()};
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) return Error{std::string("cannot make a software renderer: ") + SDL_GetError()};
    auto r = SdlRenderer::Create(sdl_);
    if (!r) return Error{r.error()};
    renderer_ = std::move(*r);
    renderer_->SetDirectSurface(surface_);
    return {};
}

Result<Image> SoftwareFrame::Render(Engine& engine, int width, int height, SdlOverlays overlays) {
    if (Status s = Prepare(width, height); !s) return Error{s.error()};
    renderer_->DrawFrame(engine, width, height, overlays);
    // SDL batches draw calls; without the flush some might not have reached the surface when its
    // pixels are read below.
    SDL_RenderFlush(sdl_);
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    if (SDL_LockSurface(surface_) != 0) return Error{std::string("cannot read the frame: ") + SDL_GetError()};
    const auto* src = static_cast<const std::uint8_t*>(surface_->pixels);
    // Rows are copied singly because the surface's pitch may be larger than width * 4, while the
    // image has no padding between rows.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * width * 4,
                    src + static_cast<size_t>(y) * surface_->pitch, static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(surface_);
    // The frame is a screen: opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

Status SoftwareFrame::RenderToPng(Engine& engine, int width, int height, const std::string& path,
                                  SdlOverlays overlays) {
    Result<Image> image = Render(engine, width, height, overlays);
    if (!image) return Error{image.error()};
    return SavePng(*image, path);
}

Result<Image> RenderFrameToImage(Engine& engine, int width, int height) {
    SoftwareFrame frame;
    return frame.Render(engine, width, height);
}

}  // namespace korvex
