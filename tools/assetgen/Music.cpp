/*
 * Composes the songs one at a time, encodes each to an Ogg Vorbis file under the asset folder, and
 * stops at the first one that fails, leaving the files written before it in place.
 */
#include "Music.h"

#include <filesystem>
#include <functional>

#include "OggVorbisWriter.h"
#include "Songs.h"

namespace korvex::assetgen {

bool WriteMusic(const std::string& assetDir, std::string& error) {
    struct Song {
        const char* path;
        std::function<SongInfo()> info;
        std::function<Sound()> compose;
    };
    const Song songs[] = {
        {"Lumenfall/track.ogg", LumenfallInfo, ComposeLumenfall},
        {"secret/track.ogg", VesperineInfo, ComposeVesperine},
        {"ui/title_theme.ogg", TitleThemeInfo, ComposeTitleTheme},
    };
    for (const Song& song : songs) {
        const std::filesystem::path path = std::filesystem::path(assetDir) / song.path;
        std::error_code ec;
        // A filesystem error here does not throw; only the encoder's result makes the function
        // return false.
        std::filesystem::create_directories(path.parent_path(), ec);
        // Quality 0.3 is about 110 kbit/s: clean enough for synthesised music, small enough to ship.
        if (!WriteOggVorbis(song.compose(), path.string(), 0.3f, song.info().title, error)) return false;
    }
    return true;
}

}  // namespace korvex::assetgen
