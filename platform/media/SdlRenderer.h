#pragma once
// Draws the engine's scene with an SDL_Renderer: a window's, or a software renderer on a surface
// (the headless host's screenshots; no display needed).
//
// World to pixels goes through the main camera's WorldToScreen, the same map the touches go back
// through, so what is drawn is where it is touched. Renderers are drawn in the engine's draw order;
// sprites and text are textured quads under their object's full world map (rotation, scale, flips),
// tinted by their colour. Then the collider outlines (when Physics2D::drawColliders is set), then the
// dialog and text keyboard overlays.
//
// Device textures are kept per Texture id and reuploaded only when its version changes; ones not
// drawn for a few seconds are released.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/Result.h"
#include "platform/media/AffineBlit.h"
#include "platform/media/SdlTextRenderer.h"

namespace korvex {

class Engine;
class SpriteRenderer;
class TextLabel;
class Texture;
class Camera;
struct Matrix2D;

// Something the window draws over the scene (the dialogs, the text keyboard), in window pixels.
class FrameOverlay {
  public:
    virtual ~FrameOverlay() = default;
    virtual void Draw(SDL_Renderer* renderer, SdlTextRenderer& text, int windowW, int windowH) const = 0;
};

// What is drawn over the scene; either may be null.
struct SdlOverlays {
    const FrameOverlay* dialogs = nullptr;
    const FrameOverlay* keyboard = nullptr;
};

class SdlRenderer {
  public:
    static Result<std::unique_ptr<SdlRenderer>> Create(SDL_Renderer* renderer);
    SdlRenderer(SDL_Renderer* renderer, std::unique_ptr<SdlTextRenderer> text);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws one frame into the renderer's target of `width` x `height` pixels (does not present).
    void DrawFrame(Engine& engine, int width, int height, SdlOverlays overlays = {});
    // A digest of everything DrawFrame would draw of the scene (camera, renderers in order, their
    // maps, sizes, colours, textures and texts): equal digests draw the same picture, so a host may
    // keep the last one on screen. The overlays are not part of it.
    static std::uint64_t SceneDigest(Engine& engine, int width, int height);

    SdlTextRenderer& text() { return *text_; }
    SDL_Renderer* sdl() const { return renderer_; }
    // The renderer draws into this RGBA32 surface in memory (a software renderer's own target):
    // sprites that are not axis-aligned are then drawn straight into its pixels (AffineBlit), not
    // as triangles. Null (the default) for a window.
    void SetDirectSurface(SDL_Surface* surface) { direct_ = surface; }
    // For tests: device textures held, and uploads done so far.
    size_t cachedTextures() const { return textures_.size(); }
    std::uint64_t uploads() const { return uploads_; }

  private:
    struct DeviceTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
        // For drawing straight into a surface: the picture's clear blocks, of `tilesVersion`.
        std::unique_ptr<ClearTiles> tiles;
        std::uint64_t tilesVersion = 0;
    };
    SDL_Texture* TextureFor(const Texture& texture);
    // Software target: an axis-aligned sprite drawn at another size than its picture is copied
    // from a picture scaled once to that size (the same linear scaling the renderer would do every
    // frame). False when the sprite is not such a one; then nothing was drawn.
    bool CopyScaled(const SpriteRenderer& sprite, const Matrix2D& map, SDL_Color color);
    struct ScaledKey {
        std::uint64_t id, version;
        int w, h;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const {
            return std::hash<std::uint64_t>()(k.id * 1000003u ^ k.version * 7919u ^
                                              static_cast<std::uint64_t>(k.w) << 20 ^
                                              static_cast<std::uint64_t>(k.h));
        }
    };
    struct ScaledTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        std::uint64_t firstSeen = 0;  // a size seen in one frame only (an animation) is not kept
    };
    std::unordered_map<ScaledKey, ScaledTexture, ScaledKeyHash> scaled_;
    void DrawSprite(const SpriteRenderer& sprite, const Matrix2D& worldToScreen);
    void DrawLabel(const TextLabel& label, const Matrix2D& worldToScreen);
    void DrawColliders(Engine& engine, const Matrix2D& worldToScreen);
    void ReleaseUnused();

    SDL_Renderer* renderer_;
    std::unique_ptr<SdlTextRenderer> text_;
    std::unordered_map<std::uint64_t, DeviceTexture> textures_;
    std::uint64_t frame_ = 0;
    std::uint64_t uploads_ = 0;
    SDL_Surface* direct_ = nullptr;
    // The clip of the renderer being drawn (Camera::clip), in pixels; null when it has none.
    const SDL_Rect* clip_ = nullptr;
};

}  // namespace korvex
