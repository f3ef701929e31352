/*
 * Draws the overlays' shapes and text straight onto an SDL renderer, keeping no state of its own
 * between calls. Panel, Well and Button stack rounded shapes built by FillRounded, the larger edge
 * first and the inset fill over it. Text asks the text renderer for a layout, places it vertically
 * and passes it to Block, which copies the pieces' textures. Palette colours are floats and pass
 * through Sdl before SDL sees them.
 */
#include "platform/sdl/OverlayPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Palette.h"

namespace korvex {
namespace {

// Width over height of the portrait layout: a window 1000 pixels high shows a layout at most 625
// wide.
constexpr float kLayoutAspect = 0.625f;

// Clamps before scaling, since a value outside 0..1 would wrap in the cast to a byte. 0.5 becomes
// 127.5 and rounds to 128.
SDL_Color Sdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// A rounded rectangle as a fan of triangles, with a one-pixel feather outside its outline so the
// corners are smooth; `inset` pulls the shape in from `rect`.
void FillRounded(SDL_Renderer* r, const OverlayRect& rect, float radius, Color color, float inset = 0) {
    const float x0 = rect.x + inset, y0 = rect.y + inset, x1 = rect.x + rect.w - inset,
                y1 = rect.y + rect.h - inset;
    // An inset that uses up the whole rectangle draws nothing. This also keeps the upper bound of
    // the clamp below above zero.
    if (x1 <= x0 || y1 <= y0) return;
    // Taking the inset off the radius keeps the inner corners concentric with the outer ones, so
    // an edge has even width round the bend.
    radius = std::clamp(radius - inset, 0.0f, std::min(x1 - x0, y1 - y0) / 2);
    constexpr int kSteps = 8;  // per corner
    const float cx[4] = {x1 - radius, x0 + radius, x0 + radius, x1 - radius};
    const float cy[4] = {y0 + radius, y0 + radius, y1 - radius, y1 - radius};
    const SDL_Color solid = Sdl(color);
    SDL_Color clear = solid;
    clear.a = 0;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    // Vertex 0 is the centre of the fan. After it come pairs, the solid outline point at an odd
    // index and its feather point right after it.
    v.push_back(SDL_Vertex{SDL_FPoint{(x0 + x1) / 2, (y0 + y1) / 2}, solid, SDL_FPoint{0, 0}});
    for (int k = 0; k < 4; ++k) {
        // Both ends of the quarter turn are included, giving 9 points a corner. The straight sides
        // come from joining the last point of one corner to the first of the next.
        for (int i = 0; i <= kSteps; ++i) {
            // Corners counter-clockwise on screen from the top right, each a quarter turn.
            const float a =
                static_cast<float>(M_PI) * 0.5f * (static_cast<float>(k) + static_cast<float>(i) / kSteps);
            // The sine is negated because y grows downwards in the window.
            const float dx = std::cos(a), dy = -std::sin(a);
            v.push_back(
                SDL_Vertex{SDL_FPoint{cx[k] + radius * dx, cy[k] + radius * dy}, solid, SDL_FPoint{0, 0}});
            v.push_back(SDL_Vertex{SDL_FPoint{cx[k] + (radius + 1) * dx, cy[k] + (radius + 1) * dy}, clear,
                                   SDL_FPoint{0, 0}});
        }
    }
    // 4 corners of 9 pairs and the centre make 73 vertices, so n is 36.
    const int n = (static_cast<int>(v.size()) - 1) / 2;
    for (int i = 0; i < n; ++i) {
        // The modulo closes the ring: for i = 35, b is 1 again, the first outline point.
        const int a = 1 + 2 * i, b = 1 + 2 * ((i + 1) % n);
        // One fan triangle from the centre, then two that make the feather strip between a and b.
        for (int j : {0, a, b, a, a + 1, b + 1, a, b + 1, b}) idx.push_back(j);
    }
    // Without a texture SDL blends geometry by the renderer's draw blend mode, so callers set
    // SDL_BLENDMODE_BLEND first or the feather would not fade.
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

Color Opaque(Color c) {
    c.a = 1;
    return c;
}

}  // namespace

// The height limits wide windows: 1280x720 gives min(1280, 450) = 450, a unit of 0.75 pixels. The
// floor of 1 keeps the unit above zero for an empty window.
float OverlayPainter::Unit(int windowW, int windowH) {
    const float layoutWidth =
        std::min(static_cast<float>(windowW), static_cast<float>(windowH) * kLayoutAspect);
    return std::max(layoutWidth, 1.0f) / 600.0f;
}

void OverlayPainter::Dim(SDL_Renderer* r, int windowW, int windowH) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const SDL_Color dim = Sdl(Palette::Dim);
    SDL_SetRenderDrawColor(r, dim.r, dim.g, dim.b, dim.a);
    SDL_FRect all{0, 0, static_cast<float>(windowW), static_cast<float>(windowH)};
    SDL_RenderFillRectF(r, &all);
}

void OverlayPainter::Panel(SDL_Renderer* r, const OverlayRect& rect) {
    // The menus' glass panel: a cool edge round a night-blue fill, a faint light along the top.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const float radius = std::max(6.0f, rect.h * 0.05f);
    FillRounded(r, rect, radius, Opaque(Palette::PanelEdge));
    FillRounded(r, rect, radius, Opaque(Palette::Panel), 2);
    // The strip starts and ends a radius in from the sides, clear of the rounded corners.
    OverlayRect top{rect.x + radius, rect.y + 3, rect.w - 2 * radius, 1};
    FillRounded(r, top, 0, Color{1, 1, 1, 0.08f});
}

void OverlayPainter::Well(SDL_Renderer* r, const OverlayRect& rect) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    FillRounded(r, rect, std::max(4.0f, rect.h * 0.18f), Palette::Well);
}

void OverlayPainter::Button(SDL_Renderer* r, SdlTextRenderer& text, const OverlayRect& rect,
                            std::string_view label, int pixelSize, bool pressed) {
    // As the menus' rows: lifted at rest, the rim buttons' pressed colour with a gold edge while
    // held.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const float radius = std::max(5.0f, rect.h * 0.16f);
    FillRounded(r, rect, radius, pressed ? Palette::Gold : Opaque(Palette::PanelEdge));
    FillRounded(r, rect, radius, pressed ? Palette::ButtonIdle : Palette::RowCurrent, 2);
    Text(r, text, rect, label, pixelSize, Sdl(Palette::Text), TextAlign::Center);
}

void OverlayPainter::Text(SDL_Renderer* r, SdlTextRenderer& text, const OverlayRect& rect,
                          std::string_view rich, int pixelSize, SDL_Color color, TextAlign align) {
    const TextLayout& layout = text.Layout(rich, pixelSize, rect.w, align);
    // Text taller than the rectangle starts at its top and runs over the bottom, so its beginning
    // stays in place.
    const float y = layout.height < rect.h ? rect.y + (rect.h - layout.height) / 2 : rect.y;
    Block(r, layout, rect.x, y, color);
}

void OverlayPainter::Block(SDL_Renderer* r, const TextLayout& layout, float x, float y, SDL_Color color) {
    for (const TextPiece& p : layout.pieces) {
        if (!p.texture) continue;
        // Colour and alpha mods stay on a texture after the copy, so both are set again for each
        // piece. A piece's own colour wins over the caller's, but its alpha is still scaled by the
        // caller's.
        if (p.hasColor)
            SDL_SetTextureColorMod(p.texture, p.r, p.g, p.b);
        else
            SDL_SetTextureColorMod(p.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(p.texture, static_cast<Uint8>(color.a * p.a / 255));
        // Whole-pixel positions keep the glyphs from being blurred by sampling between pixels.
        SDL_FRect dst{std::round(x + p.x), std::round(y + p.y), static_cast<float>(p.w),
                      static_cast<float>(p.h)};
        SDL_RenderCopyF(r, p.texture, nullptr, &dst);
    }
}

}  // namespace korvex
