/*
 * Holds the host-independent part of the audio service: finding files, naming clips, checking the
 * mixer parameter and reporting failed loads.
 */
#include "platform/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/Resources.h"

namespace korvex {

Result<std::string> AudioSystem::ResolvePath(std::string_view url) {
    if (url.empty()) return Error{"no audio file named"};
    // With an error code the file checks do not throw; an unreadable path simply counts as not
    // found.
    std::error_code ec;
    if (Resources::IsFileUrl(url)) {
        std::string path = Resources::FileUrlToPath(url);
        if (!std::filesystem::is_regular_file(path, ec)) return Error{"audio file not found: " + path};
        return path;
    }
    std::string path(url);
    // A real file at the given path wins over a packaged resource of the same name.
    if (std::filesystem::is_regular_file(path, ec)) return path;
    if (auto found = Resources::Find(url, {".ogg", ".mp3", ".wav"})) return *found;
    return Error{"audio file not found: " + path};
}

std::string AudioSystem::ClipName(std::string_view path) {
    return std::filesystem::path(path).stem().string();
}

bool AudioSystem::CheckParameter(std::string_view name, float& value) {
    // `value` is changed only on success: 5 becomes 4, while NaN is refused and left alone.
    if (name != MUSIC_PITCH_PARAM || std::isnan(value)) return false;
    value = std::clamp(value, MIN_SHIFT, MAX_SHIFT);
    return true;
}

std::shared_ptr<AudioClip> AudioSystem::LoadClipOrReport(std::string_view url) {
    auto clip = LoadClip(url);
    if (clip) return *clip;
    std::fprintf(stderr, "korvex: %s\n", clip.error().c_str());
    return nullptr;
}

}  // namespace korvex
