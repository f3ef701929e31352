#pragma once
// Drawing shared by the in-window overlays (dialogs, text keyboard): a dimmed backdrop, panels,
// buttons and text in window pixels, in the menus' colours (core/Palette.h). Sizes scale with the window's
// layout width so the overlays look the same on any window.
#include <SDL.h>

#include <string_view>

#include "platform/media/SdlTextRenderer.h"

namespace korvex {

struct OverlayRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class OverlayPainter {
  public:
    // One layout unit in pixels: 1/600 of the portrait layout width the window shows.
    static float Unit(int windowW, int windowH);

    static void Dim(SDL_Renderer* r, int windowW, int windowH);
    static void Panel(SDL_Renderer* r, const OverlayRect& rect);
    // A light field for typed text.
    static void Well(SDL_Renderer* r, const OverlayRect& rect);
    static void Button(SDL_Renderer* r, SdlTextRenderer& text, const OverlayRect& rect,
                       std::string_view label, int pixelSize, bool pressed);
    // Rich text wrapped to rect.w, centred horizontally; vertically centred in rect when it fits.
    static void Text(SDL_Renderer* r, SdlTextRenderer& text, const OverlayRect& rect, std::string_view rich,
                     int pixelSize, SDL_Color color, TextAlign align);
    // Draws a laid-out block with its top-left at (x, y).
    static void Block(SDL_Renderer* r, const TextLayout& layout, float x, float y, SDL_Color color);
};

}  // namespace korvex
