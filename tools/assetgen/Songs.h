#pragma once
// The two built-in songs and the title theme. Their beat grids are fixed here and written up in README.md,
// since the built-in charts are timed against them.
#include <string>
#include <vector>

#include "Sound.h"

namespace korvex::assetgen {

struct Section {
    std::string name;
    int firstBar;  // bars counted from 0 at the first beat
    int bars;
};

struct SongInfo {
    std::string title;
    double bpm;
    double firstBeatSeconds;  // where bar 0 begins in the audio
    int beatsPerBar;
    double totalSeconds;  // length of the file
    std::vector<Section> sections;
};

SongInfo LumenfallInfo();
// The title screen's loop (assets/ui/title_theme.ogg): its length is one loop, with no tail.
SongInfo TitleThemeInfo();
Sound ComposeTitleTheme();
SongInfo VesperineInfo();
Sound ComposeLumenfall();
Sound ComposeVesperine();

// A melody or bass note: start beat within its phrase, length in beats, MIDI note.
struct Note {
    double beat;
    double length;
    double midi;
};

}  // namespace korvex::assetgen
