#pragma once
// What the X server itself says of a window. SDL takes a full-screen request as done, but on an X
// server without a window manager no one carries it out: the window keeps its size while SDL
// draws a desktop-sized picture into it, of which only the corner shows.
#include <SDL.h>

#include <optional>

namespace korvex {

class X11Window {
  public:
    // The window's place and size on the X server; nothing on another video system, or when the
    // server cannot be asked.
    static std::optional<SDL_Rect> ServerSize(SDL_Window* window);
};

}  // namespace korvex
