#pragma once
// The song browser's selection, handed to the game screen in process-wide fields.
#include <string>

namespace korvex {

class ReadMusicList {
  public:
    // The chosen song's folder under the library root; "" for the built-in songs.
    static inline std::string FileName;
    // LUMENFALL the first built-in song, SECRET_SONG the hidden song, COURSE_TRACK a course track;
    // otherwise the index of the song in the browser's list.
    static inline int MusicNo = 0;
    static constexpr int LUMENFALL = -1;
    static constexpr int SECRET_SONG = -2;
    static constexpr int COURSE_TRACK = 9999;
    // One of the two songs that ship with the game.
    static bool BuiltInSong() { return MusicNo == LUMENFALL || MusicNo == SECRET_SONG; }
    // The level text of the chosen difficulty.
    static inline std::string Level;
    static inline bool PracticeMode = false;
    static inline bool OnlineMode = false;
    static inline std::string SftpServerName;
    static inline bool SecretMode = false;

    static void Reset() {
        FileName.clear();
        MusicNo = 0;
        Level.clear();
        PracticeMode = false;
        OnlineMode = false;
        SftpServerName.clear();
        SecretMode = false;
    }
};

}  // namespace korvex
