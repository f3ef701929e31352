// Pictures through SDL_image; works without SDL_Init, so the headless host uses it too.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/Pictures.h"
#include "platform/Resources.h"

namespace korvex {
namespace {

// Lets the early returns in LoadPicture and SavePng free their surfaces. unique_ptr skips the
// deleter for a null pointer, so a failed SDL call needs no special handling.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_image reports through SDL's own error string, so this serves the IMG_ calls too. The string
// is empty when no error was set, hence the fallback text.
std::string SdlReason() {
    const char* e = SDL_GetError();
    return (e && *e) ? std::string(e) : std::string("unknown reason");
}

// Which file a picture URL names, or an error saying why there is none.
Result<std::string> ResolvePicture(std::string_view url) {
    if (url.empty()) return Error{"picture: no file named"};
    std::error_code ec;
    // A file URL names one exact file: if it is missing there is no search. The error_code
    // overload reports trouble as false instead of throwing.
    if (Resources::IsFileUrl(url)) {
        std::string path = Resources::FileUrlToPath(url);
        if (!std::filesystem::is_regular_file(path, ec)) return Error{"picture not found: " + path};
        return path;
    }
    std::string path(url);
    // A plain name is tried first as a path as it stands, relative to the working directory, and
    // only then looked up among the resources with the listed extensions.
    if (std::filesystem::is_regular_file(path, ec)) return path;
    if (auto found = Resources::Find(url, {".png", ".jpg", ".jpeg"})) return *found;
    return Error{"picture not found: " + path};
}

}  // namespace

Result<Image> LoadPicture(std::string_view url) {
    Result<std::string> path = ResolvePicture(url);
    if (!path) return Error{path.error()};

    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    if (ec) return Error{"picture cannot be read: " + *path + ": " + ec.message()};
    if (size == 0) return Error{"picture file is empty: " + *path};

    SurfacePtr loaded(IMG_Load(path->c_str()));
    if (!loaded) return Error{"picture cannot be decoded: " + *path + ": " + SdlReason()};
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which is the layout
    // Image::rgba holds.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return Error{"picture cannot be converted: " + *path + ": " + SdlReason()};
    if (rgba->w <= 0 || rgba->h <= 0) return Error{"picture has no pixels: " + *path};

    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t row = static_cast<size_t>(image.width) * 4;
    image.rgba.resize(row * static_cast<size_t>(image.height));
    if (SDL_LockSurface(rgba.get()) != 0)
        return Error{"picture cannot be read: " + *path + ": " + SdlReason()};
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // SDL may pad its rows, so pitch can exceed the packed row length and one big copy would skew
    // the picture. A 3 x 2 image packs to rows of 12 bytes, 24 in all.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + row * static_cast<size_t>(y),
                    src + static_cast<size_t>(rgba->pitch) * y, row);
    }
    SDL_UnlockSurface(rgba.get());
    return image;
}

Status SavePng(const Image& image, const std::string& path) {
    if (image.empty()) return Error{"cannot save an empty picture to " + path};
    const size_t row = static_cast<size_t>(image.width) * 4;
    // SDL is given only a pointer and a pitch, so a short buffer would be read past its end.
    if (image.rgba.size() != row * static_cast<size_t>(image.height)) {
        return Error{"cannot save " + path + ": pixel data does not match the picture size"};
    }
    // SDL only reads the pixels here; the const_cast is for its C signature.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()),
                                                          image.width, image.height, 32,
                                                          static_cast<int>(row), SDL_PIXELFORMAT_RGBA32));
    // The surface borrows the image's pixels: freeing it leaves them alone, and the image must
    // outlive it.
    if (!surface) return Error{"cannot save " + path + ": " + SdlReason()};
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
        return Error{"cannot save " + path + ": " + SdlReason()};
    return Status::Ok();
}

}  // namespace korvex
