#pragma once
// The song browser's side of the online mode: the song-list sync of the stored server on a worker
// thread (the frame polls it), then the media of the song the player rests on, fetched in the
// background with the client the sync left connected.
//
// Only one media download lives at a time: resting on another song cancels the older one first.
// The client's background transfers run one after another, so a cancelled transfer has ended
// before the next one writes, and never two writers touch one file.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/Messages.h"
#include "online/SongMediaDownload.h"
#include "platform/Result.h"
#include "platform/Sftp.h"

namespace korvex {

class Host;

class OnlineSongList {
  public:
    static constexpr Msg SYNC_FAILED = Msg::ONLINE_SYNC_FAILED;

    OnlineSongList() = default;
    ~OnlineSongList();
    OnlineSongList(const OnlineSongList&) = delete;
    OnlineSongList& operator=(const OnlineSongList&) = delete;

    // Reads the stored settings and password on the frame thread and starts the connection and
    // the sync into `mirrorRoot` on a worker. False with the dialog's message when the settings
    // cannot be used (nothing started).
    Status BeginSync(Host& host, const std::string& mirrorRoot);
    bool syncing() const { return sync_ != nullptr; }
    // Once the sync has ended: its outcome (the dialog's message on failure), taken once.
    std::optional<Status> TakeSyncResult();

    // Starts the media download of a song once the player has rested on it (the browser's
    // one-second rule); the older song's download is cancelled. Nothing when not connected.
    void Rest(const SongMedia& song);
    // The current song's flags; null before the first Rest.
    SongMediaDownload* media() { return media_.get(); }
    // Cancels the current song's download and forgets its flags.
    void Drop();
    // Ends the media download and closes the connection (a song is started, the screen left).
    void Close();

  private:
    std::shared_ptr<SftpClient> client_;
    // Shared with the sync's thread, which owns the client until it ends; a sync left running
    // when the screen goes finishes on its own deadlines and then closes its connection.
    struct Sync {
        std::atomic<bool> done{false};
        std::atomic<bool> abandoned{false};
        std::mutex m;
        Status result = Status::Ok();
    };
    std::shared_ptr<Sync> sync_;
    bool connected_ = false;
    std::string root_;
    std::unique_ptr<SongMediaDownload> media_;
};

}  // namespace korvex
