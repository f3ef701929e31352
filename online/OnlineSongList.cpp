/*
 * Runs the song-list sync on a detached thread, then uses the client it connected for media
 * downloads. BeginSync starts the thread, TakeSyncResult is polled until it yields the outcome,
 * and only a successful outcome lets Rest start a download. The thread shares ownership of the
 * client and of a Sync record, so this object can go away while it still runs.
 */
#include "online/OnlineSongList.h"

#include <thread>
#include <utility>

#include "core/Messages.h"
#include "online/SftpMirror.h"
#include "online/SftpServerSettings.h"
#include "platform/Host.h"
#include "platform/LibsshSftp.h"

namespace korvex {

OnlineSongList::~OnlineSongList() {
    Close();
}

Status OnlineSongList::BeginSync(Host& host, const std::string& mirrorRoot) {
    // Drops an earlier sync's record first, so its late result can't be taken for the new one's.
    Close();
    root_ = mirrorRoot;
    const SftpServerSettings stored = SftpServerSettings::Load(host.preferences());
    auto settings = stored.ClientSettings(host.credentials(), LibsshSftp::DefaultKnownHostsFile());
    if (!settings) return Error{settings.error()};
    client_ = host.CreateSftpClient();
    std::shared_ptr<SftpClient> client = client_;
    auto sync = std::make_shared<Sync>();
    sync_ = sync;
    // Captures no `this`: only shared pointers and copies, which stay valid after this object is
    // destroyed.
    std::thread([client, sync, s = std::move(*settings), root = root_] {
        Status outcome = Status::Ok();
        if (Status c = client->Connect(s); !c) {
            outcome = Error{Tr(SftpServerSettings::CONNECT_FAILED) + "\n" + c.error()};
        } else {
            SftpMirror mirror(*client, root);
            mirror.ReconnectWith(s);
            if (Status synced = mirror.Sync(); !synced) {
                client->Disconnect();
                outcome = Error{Tr(SYNC_FAILED) + "\n" + synced.error()};
            }
        }
        if (sync->abandoned) client->Disconnect();
        {
            std::lock_guard lock(sync->m);
            sync->result = std::move(outcome);
        }
        // Set after the result is stored, because the poller reads the result as soon as it sees
        // this flag.
        sync->done = true;
    }).detach();
    return Status::Ok();
}

std::optional<Status> OnlineSongList::TakeSyncResult() {
    if (!sync_ || !sync_->done) return std::nullopt;
    Status s = Status::Ok();
    {
        std::lock_guard lock(sync_->m);
        s = sync_->result;
    }
    sync_.reset();
    connected_ = s.ok();
    return s;
}

void OnlineSongList::Rest(const SongMedia& song) {
    if (media_) media_->Cancel();
    media_.reset();
    if (!connected_ || !client_) return;
    media_ = std::make_unique<SongMediaDownload>(*client_, root_, song, SftpMirror::LogToStderr);
}

void OnlineSongList::Drop() {
    if (media_) media_->Cancel();
    media_.reset();
}

void OnlineSongList::Close() {
    // The download was given the client by plain reference, so it has to end before client_ is
    // released below.
    if (media_) media_->Cancel();
    media_.reset();
    if (sync_) {
        // The sync's thread still uses the client: it closes the connection when it ends.
        sync_->abandoned = true;
        sync_.reset();
    } else if (client_) {
        client_->Disconnect();
    }
    client_.reset();
    connected_ = false;
}

}  // namespace korvex
