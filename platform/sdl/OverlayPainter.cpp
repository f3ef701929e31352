/*
 * Draws the parts of overlays, such as dimming, panels, buttons and text, straight onto an SDL
 * renderer in window pixels. Button fills its box and hands the label to Text, which gets a layout
 * from the text renderer and passes it to Block for drawing. Draw colour, blend mode and texture
 * tints are set before use and not restored.
 */
#include "platform/sdl/OverlayPainter.h"

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

constexpr float kLayoutAspect = 0.625f;

SDL_FRect Rect(const OverlayRect& o) {
    return SDL_FRect{o.x, o.y, o.w, o.h};
}

}  // namespace

// Pixels per layout unit, with 600 units across the widest area that fits the aspect: 1920x1080
// gives min(1920, 675) / 600 = 1.125. The floor of 1 keeps the result above zero for an empty
// window.
float OverlayPainter::Unit(int windowW, int windowH) {
    const float layoutWidth =
        std::min(static_cast<float>(windowW), static_cast<float>(windowH) * kLayoutAspect);
    return std::max(layoutWidth, 1.0f) / 600.0f;
}

void OverlayPainter::Dim(SDL_Renderer* r, int windowW, int windowH) {
    // Without blending, the fill would replace the picture instead of darkening it.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 140);
    SDL_FRect all{0, 0, static_cast<float>(windowW), static_cast<float>(windowH)};
    SDL_RenderFillRectF(r, &all);
}

void OverlayPainter::Panel(SDL_Renderer* r, const OverlayRect& rect) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 34, 36, 48, 245);
    SDL_FRect f = Rect(rect);
    SDL_RenderFillRectF(r, &f);
    SDL_SetRenderDrawColor(r, 170, 180, 210, 255);
    SDL_RenderDrawRectF(r, &f);
}

void OverlayPainter::Button(SDL_Renderer* r, SdlTextRenderer& text, const OverlayRect& rect,
                            std::string_view label, int pixelSize, bool pressed) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (pressed)
        SDL_SetRenderDrawColor(r, 110, 140, 220, 255);
    else
        SDL_SetRenderDrawColor(r, 70, 80, 118, 255);
    SDL_FRect f = Rect(rect);
    SDL_RenderFillRectF(r, &f);
    SDL_SetRenderDrawColor(r, 200, 210, 240, 255);
    SDL_RenderDrawRectF(r, &f);
    Text(r, text, rect, label, pixelSize, SDL_Color{255, 255, 255, 255}, TextAlign::Center);
}

void OverlayPainter::Text(SDL_Renderer* r, SdlTextRenderer& text, const OverlayRect& rect,
                          std::string_view rich, int pixelSize, SDL_Color color, TextAlign align) {
    const TextLayout& layout = text.Layout(rich, pixelSize, rect.w, align);
    // Centres text that fits, so height 20 in a 40 high box starts 10 down; taller text starts at
    // the top and runs out below.
    const float y = layout.height < rect.h ? rect.y + (rect.h - layout.height) / 2 : rect.y;
    Block(r, layout, rect.x, y, color);
}

void OverlayPainter::Block(SDL_Renderer* r, const TextLayout& layout, float x, float y, SDL_Color color) {
    for (const TextPiece& p : layout.pieces) {
        if (!p.texture) continue;
        // Textures are cached and keep their last tint, so both branches must set one.
        if (p.hasColor)
            SDL_SetTextureColorMod(p.texture, p.r, p.g, p.b);
        else
            SDL_SetTextureColorMod(p.texture, color.r, color.g, color.b);
        // The two alphas multiply as fractions of 255: 128 and 128 give 64.
        SDL_SetTextureAlphaMod(p.texture, static_cast<Uint8>(color.a * p.a / 255));
        // Whole-pixel positions at the texture's own size keep glyphs sharp.
        SDL_FRect dst{std::round(x + p.x), std::round(y + p.y), static_cast<float>(p.w),
                      static_cast<float>(p.h)};
        SDL_RenderCopyF(r, p.texture, nullptr, &dst);
    }
}

}  // namespace korvex
