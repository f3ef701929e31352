#pragma once
// The audio and background picture of the song the player rests on, fetched in the background
// into the mirror root: the audio first, then the picture. The frame thread polls the flags; the
// transfer thread sets each one only after its file is complete and closed.
//
// One object per song visit. A visit that is left (another song chosen) is cancelled, so its late
// flags never stand for the next song.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Sftp.h"

namespace korvex {

struct SongMedia {
    std::string ParentFolder;  // "" for a song at the top of the server
    std::string FolderName;
    std::string Trackname;  // from the chart header: outside input
    std::string Bgname;
};

class SongMediaDownload {
  public:
    using Log = std::function<void(const std::string&)>;

    // Starts both downloads at once (they run one after the other). A media name that is not a
    // plain file name is not fetched: a message goes to the log and the song stays without it.
    SongMediaDownload(SftpClient& client, const std::string& mirrorRoot, const SongMedia& song, Log log);
    ~SongMediaDownload();
    SongMediaDownload(const SongMediaDownload&) = delete;
    SongMediaDownload& operator=(const SongMediaDownload&) = delete;

    // The server path of a song's file.
    static std::string RemotePath(const SongMedia& song, const std::string& file);

    // Shared with the transfer thread, which may still finish after this object is gone.
    struct Flags {
        // Set when the audio is in the mirror root (the song can be confirmed and previewed).
        std::atomic<bool> bExsitSong{false};
        std::atomic<bool> isMusicLoaded{false};
        // Set with the audio; the frame thread clears it after starting the preview.
        std::atomic<bool> isMusicChange{false};
        // Set when the picture is in the mirror root; the frame thread clears it after showing it.
        std::atomic<bool> isExistBg{false};

        std::mutex m;
        std::string failure;
    };
    Flags& flags() { return *flags_; }

    // Both transfers have ended.
    bool done() const;
    // The first failure other than a missing file, for the player's dialog; "" when none.
    std::string failureMessage() const;
    // Stops what is still running; the flags stay as they are.
    void Cancel();

  private:
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
    std::shared_ptr<SftpTransfer> audio_;
    std::shared_ptr<SftpTransfer> picture_;
};

}  // namespace korvex
