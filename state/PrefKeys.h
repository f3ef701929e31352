#pragma once
// Stored preference keys read on more than one level of the game: the song browser's last
// selection (folder, song, difficulty, sort and phase), which the screens after it read back, and
// the player id made by the title screen. Keys of one family with one home are named there:
// options in ConfKeys, the start offsets in FWSManager, practice in PracticeManager, the server in
// SftpServerSettings, the profile in PlayerProfile and the hidden song's records in RecordKeeper.
#include <string_view>

namespace korvex {

struct PrefKeys {
    static constexpr std::string_view SelectMusic_DifCnt = "SelectMusic_DifCnt";
    static constexpr std::string_view SelectMusic_FileName = "SelectMusic_FileName";
    static constexpr std::string_view SelectMusic_ParentFolder = "SelectMusic_ParentFolder";
    static constexpr std::string_view SelectMusic_SortType = "SelectMusic_SortType";
    static constexpr std::string_view SelectMusic_SortOrder = "SelectMusic_SortOrder";
    static constexpr std::string_view SelectMusic_Phase = "SelectMusic_Phase";
    static constexpr std::string_view UserId = "UserId";
};

}  // namespace korvex
