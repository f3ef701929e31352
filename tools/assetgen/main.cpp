// korvex_assetgen <asset folder> [group...]
// Regenerates the game's own music, sounds, voices and pictures. Groups: se, music, voice, pictures
// (all when none is named). The output is the same on every run: every random source is seeded.
#include <cstdio>
#include <set>
#include <string>

#include "Music.h"
#include "Pictures.h"
#include "SoundEffects.h"
#include "Voices.h"

int main(int argc, char** argv) {
    using namespace korvex::assetgen;
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex_assetgen <asset folder> [se|music|voice|pictures]...\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::set<std::string> groups;
    for (int i = 2; i < argc; ++i) groups.insert(argv[i]);
    auto wanted = [&](const char* g) { return groups.empty() || groups.count(g) > 0; };

    std::string error;
    if (wanted("se") && !WriteSoundEffects(dir, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    if (wanted("music") && !WriteMusic(dir, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    if (wanted("voice") && !WriteVoices(dir, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    if (wanted("pictures") && !WritePictures(dir, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
