#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

#include <string>

namespace korvex {

Result<std::string> SdlClipboard::GetText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return Error{"clipboard: SDL video is not initialised"};
    // SDL returns an empty string (never null) when the clipboard holds no text or on failure;
    // either way the caller gets "", and the string must be freed.
    char* text = SDL_GetClipboardText();
    if (!text) return Error{std::string("clipboard: ") + SDL_GetError()};
    std::string out(text);
    SDL_free(text);
    return out;
}

Status SdlClipboard::SetText(std::string_view text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return Error{"clipboard: SDL video is not initialised"};
    std::string copy(text.substr(0, text.find('\0')));
    if (SDL_SetClipboardText(copy.c_str()) != 0) return Error{std::string("clipboard: ") + SDL_GetError()};
    return Status::Ok();
}

}  // namespace korvex
