#include "platform/sdl/X11Window.h"

// Xlib's names (Status, None, Bool) clash with the rest of the program: they stay in this file.
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace korvex {

std::optional<SDL_Rect> X11Window::ServerSize(SDL_Window* window) {
    if (!window) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    // libX11 is SDL's, loaded when it opened the display: it is looked up, not linked.
    static void* const x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return std::nullopt;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    static const auto get = reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes"));
    XWindowAttributes a{};
    if (!get || !get(info.info.x11.display, info.info.x11.window, &a)) return std::nullopt;
    return SDL_Rect{a.x, a.y, a.width, a.height};
}

}  // namespace korvex
