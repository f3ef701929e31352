#pragma once
// The profile list's save and load: every option of the record, the profile and the player id
// between the stored preferences and the transfer file "player/profile.sv" in the data folder.
// Loading reads and checks the whole file before it stores anything, so a file that is refused
// (missing, truncated, too large, not the record) leaves the stored preferences as they were.
#include <string>
#include <vector>

#include "core/Messages.h"
#include "platform/Preferences.h"
#include "profile/SAVEDATA.h"

namespace korvex {

class SaveTransfer {
  public:
    // The dialogs' texts.
    static constexpr Msg MSG_SAVED = Msg::TRANSFER_SAVED;
    static constexpr Msg MSG_LOADED = Msg::TRANSFER_LOADED;
    static constexpr Msg MSG_SAVE_FAILED = Msg::TRANSFER_SAVE_FAILED;
    static constexpr Msg MSG_LOAD_FAILED = Msg::TRANSFER_LOAD_FAILED;
    // Added to MSG_LOADED, before the keys, when some values were out of range.
    static constexpr Msg MSG_REPLACED = Msg::TRANSFER_REPLACED;

    // Real files are about a kilobyte; anything past this is not one of ours.
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;

    struct Outcome {
        bool ok = false;
        std::string message;  // for the dialog
        std::string detail;   // what went wrong, in plain words ("" on success)
        SAVEDATA data;        // what was written or loaded
        // Load: the values of the file that were out of range and stored as their defaults.
        std::vector<SAVEDATA::Replacement> replaced;
    };

    // Define::FolderPath() + "/player/profile.sv".
    static std::string DefaultPath();

    // Copies the 47 stored values into the record and writes the file whole (created or
    // replaced; a crash leaves the old file or the new one), creating its folder when missing.
    [[nodiscard]] static Outcome TransferData_Save(const Preferences& prefs,
                                                   const std::string& path = DefaultPath());
    // Reads the file and stores the 47 values, each one the game would not store itself
    // replaced by its default first (SAVEDATA::Conform; the message then names their keys).
    // Should storing fail midway, the values stored before are put back.
    [[nodiscard]] static Outcome TransferData_Load(Preferences& prefs,
                                                   const std::string& path = DefaultPath());

    // The record from the file's bytes, or why they are not one.
    static Result<SAVEDATA> Parse(std::string_view bytes);
};

}  // namespace korvex
