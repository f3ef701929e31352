#pragma once
// The media layer's loaders as a host hands them to the game: pictures on SDL_image, movies on
// FFmpeg.
#include "platform/Host.h"
#include "platform/Pictures.h"
#include "platform/Video.h"

namespace korvex {

inline Host::MediaServices MediaLoaders() {
    return Host::MediaServices{&LoadPicture, &CreateVideoPlayer};
}

}  // namespace korvex
