#pragma once
// Draws an engine's current frame into memory with SDL's software renderer: no window, no display,
// no GPU. The headless host renders its screenshots through it; the desktop host's renderer draws
// the same way, so a headless picture shows what the window would.
//
// Keep one SoftwareFrame across frames: it holds the uploaded textures and the rendered text.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Result.h"
#include "platform/media/SdlRenderer.h"

namespace korvex {

class Engine;

class SoftwareFrame {
  public:
    SoftwareFrame() = default;
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    // The frame as RGBA pixels, width x height (each 1..8192).
    Result<Image> Render(Engine& engine, int width, int height, SdlOverlays overlays = {});
    Status RenderToPng(Engine& engine, int width, int height, const std::string& path,
                       SdlOverlays overlays = {});

    SdlRenderer* renderer() { return renderer_.get(); }

  private:
    Status Prepare(int width, int height);
    void Release();

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

// One frame with a throw-away SoftwareFrame.
Result<Image> RenderFrameToImage(Engine& engine, int width, int height);

}  // namespace korvex
