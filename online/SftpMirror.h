#pragma once
// The local mirror of an SFTP server's songs: the folder tree, every chart and shared ranking
// (files named exactly "maidata.txt" and "ranking.txt"), under <data folder>/sftp/<server name>/,
// with a server folder at mirror root + its path on the server.
//
// The server's listing is outside input. An entry whose name could leave the folder it is listed
// in ("", ".", "..", a "/" or "\" or NUL inside) is skipped with a message and never used in a
// path; hidden entries (a leading ".") are skipped quietly. Every local path is made from the
// mirror root and names that passed this check, never from a path the server sent.
//
// A file that cannot be fetched (too large, gone since the listing, refused, or a transfer that
// stopped answering) is skipped with a message and the sync goes on; after a stalled transfer it
// goes on over a new connection when it was given the settings for one (ReconnectWith).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/Sftp.h"

namespace korvex {

class SftpMirror {
  public:
    // Limits against a server that never ends its tree or sends a chart of gigabytes.
    static constexpr int MAX_DEPTH = 8;
    static constexpr int MAX_FOLDERS = 20000;
    static constexpr std::uint64_t MAX_FILE_BYTES = 16u * 1024 * 1024;
    // A ranking is 84 short lines: anything near this is not one.
    static constexpr std::uint64_t MAX_RANKING_BYTES = 1024u * 1024;
    static std::uint64_t LimitFor(const std::string& name) {
        return name == "ranking.txt" ? MAX_RANKING_BYTES : MAX_FILE_BYTES;
    }
    // Stalled transfers skipped in one sync before it gives up on the server.
    static constexpr int MAX_LOST_FILES = 3;

    using Log = std::function<void(const std::string&)>;
    // Writes to stderr, the diagnostic log.
    static void LogToStderr(const std::string& message);

    // `folderPath` + "/sftp/" + `serverName`; an error when the server name cannot name one
    // folder there.
    static Result<std::string> RootFor(const std::string& folderPath, const std::string& serverName);
    // Whether the sync keeps a file of this name.
    static bool IsMirroredFile(const std::string& name);

    SftpMirror(SftpClient& client, std::string root, Log log = LogToStderr);
    // The settings the client was connected with, for a new connection after a stalled file.
    void ReconnectWith(SftpSettings settings);

    // The song-list sync: creates the root and mirrors the server's tree from its start folder.
    // A listing error, a broken connection or a local write error ends it and is returned; what
    // was mirrored before stays.
    Status Sync();

    const std::string& root() const { return root_; }
    // Counts of the last Sync.
    int folders() const { return folders_; }
    int files() const { return files_; }
    // The messages of entries the last Sync skipped (they also went to the log).
    const std::vector<std::string>& skipped() const { return skipped_; }

  private:
    // `remote`: the server path of the folder ("" for the start folder); `local`: its mirror.
    Status SyncFolder(const std::string& remote, const std::string& local, int depth);
    void Skip(std::string message);
    // After a failed download: ok when the file is skipped and the sync goes on.
    Status SkipFile(const std::string& remotePath, std::uint64_t limit, const Status& failed);

    SftpClient& client_;
    std::string root_;
    Log log_;
    std::optional<SftpSettings> reconnect_;
    int lostFiles_ = 0;
    int folders_ = 0;
    int files_ = 0;
    std::vector<std::string> skipped_;
};

}  // namespace korvex
