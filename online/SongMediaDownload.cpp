/*
 * Fetches a song's audio and picture through two background transfers and reports the results
 * through a shared Flags object. The constructor checks each name and begins its download; the
 * callbacks then set flags on success or pass the error to Remember. The owner polls done, the
 * flags and failureMessage, and destroying the object cancels what is left.
 */
#include "online/SongMediaDownload.h"

#include <utility>

#include "core/Readmaidata.h"

namespace korvex {
namespace {

// A missing file is an ordinary case (a song without a picture); a cancelled visit was the
// player's own doing. Anything else is kept for the dialog.
void Remember(SongMediaDownload::Flags& flags, const Status& s, SftpFailure kind) {
    if (kind == SftpFailure::NotFound || kind == SftpFailure::Cancelled) return;
    std::lock_guard lock(flags.m);
    if (flags.failure.empty()) flags.failure = s.error();
}

}  // namespace

// A song "Song" under "Pack" gives "/Pack/Song/track.mp3"; without a parent folder it is
// "/Song/track.mp3".
std::string SongMediaDownload::RemotePath(const SongMedia& song, const std::string& file) {
    std::string path;
    if (!song.ParentFolder.empty()) path += "/" + song.ParentFolder;
    return path + "/" + song.FolderName + "/" + file;
}

SongMediaDownload::SongMediaDownload(SftpClient& client, const std::string& mirrorRoot, const SongMedia& song,
                                     Log log) {
    // The callbacks capture this shared pointer by value and never the object itself, so one that
    // runs after the destructor still has flags to write to.
    auto flags = flags_;
    if (Readmaidata::IsFileName(song.Trackname)) {
        audio_ = client.BeginDownload(RemotePath(song, song.Trackname), mirrorRoot + "/" + song.Trackname,
                                      [flags](const Status& s, SftpFailure kind) {
                                          if (!s.ok()) {
                                              flags->isMusicChange = false;
                                              Remember(*flags, s, kind);
                                              return;
                                          }
                                          flags->bExsitSong = true;
                                          flags->isMusicLoaded = true;
                                          // Set last, so a frame that sees the change also finds
                                          // the two flags above set.
                                          flags->isMusicChange = true;
                                      });
    } else if (log) {
        log("sftp: the audio name \"" + song.Trackname + "\" of " + song.FolderName +
            " is not a plain file name; not fetched");
    }
    // An empty picture name passes without a message, unlike an empty audio name above.
    if (Readmaidata::IsFileName(song.Bgname)) {
        picture_ = client.BeginDownload(RemotePath(song, song.Bgname), mirrorRoot + "/" + song.Bgname,
                                        [flags](const Status& s, SftpFailure kind) {
                                            if (!s.ok()) {
                                                Remember(*flags, s, kind);
                                                return;
                                            }
                                            flags->isExistBg = true;
                                        });
    } else if (log && !song.Bgname.empty()) {
        log("sftp: the picture name \"" + song.Bgname + "\" of " + song.FolderName +
            " is not a plain file name; not fetched");
    }
}

SongMediaDownload::~SongMediaDownload() {
    Cancel();
}

bool SongMediaDownload::done() const {
    // A transfer that was never started is null and counts as ended, so a song with two refused
    // names is done at once.
    return (!audio_ || audio_->done()) && (!picture_ || picture_->done());
}

std::string SongMediaDownload::failureMessage() const {
    std::lock_guard lock(flags_->m);
    return flags_->failure;
}

void SongMediaDownload::Cancel() {
    if (audio_) audio_->Cancel();
    if (picture_) picture_->Cancel();
}

}  // namespace korvex
