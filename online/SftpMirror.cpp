#include "online/SftpMirror.h"

#include <cstdio>
#include <utility>

#include "core/Readmaidata.h"
#include "platform/Files.h"

namespace korvex {
namespace {

// A name as it can be shown in a message: control characters (a NUL, line breaks) as "?".
std::string Printable(const std::string& name) {
    std::string out;
    // The byte is read as unsigned so that UTF-8 bytes such as 0xE3 compare above 0x20 and pass
    // through; as negative values they would turn into "?".
    for (unsigned char c : name) out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    return "\"" + out + "\"";
}

}  // namespace

void SftpMirror::LogToStderr(const std::string& message) {
    std::fprintf(stderr, "korvex: %s\n", message.c_str());
}

Result<std::string> SftpMirror::RootFor(const std::string& folderPath, const std::string& serverName) {
    if (!Readmaidata::IsFileName(serverName))
        return Error{"the server name " + Printable(serverName) + " cannot name a folder"};
    return folderPath + "/sftp/" + serverName;
}

bool SftpMirror::IsMirroredFile(const std::string& name) {
    return name == "maidata.txt" || name == "ranking.txt";
}

SftpMirror::SftpMirror(SftpClient& client, std::string root, Log log)
    : client_(client), root_(std::move(root)), log_(std::move(log)) {}

void SftpMirror::ReconnectWith(SftpSettings settings) {
    reconnect_ = std::move(settings);
}

void SftpMirror::Skip(std::string message) {
    if (log_) log_(message);
    skipped_.push_back(std::move(message));
}

Status SftpMirror::Sync() {
    folders_ = files_ = lostFiles_ = 0;
    skipped_.clear();
    if (Status made = Files::CreateFolders(root_); !made) return made;
    return SyncFolder("", root_, 0);
}

Status SftpMirror::SyncFolder(const std::string& remote, const std::string& local, int depth) {
    auto listing = client_.ListDirectory(remote);
    if (!listing) return Error{listing.error()};
    for (const SftpEntry& e : *listing) {
        const std::string where = (remote.empty() ? "/" : remote + "/");
        // "." and ".." start with a dot too; they are named as unsafe since a server should
        // never send them as entries to descend into.
        if (!Readmaidata::IsFileName(e.name)) {
            Skip("sftp: skipped the entry " + Printable(e.name) + " in " + Printable(where) +
                 ": not a plain name");
            continue;
        }
        if (e.name.front() == '.') continue;
        const std::string remotePath = where + e.name;
        const std::string localPath = local + "/" + e.name;
        if (e.isDirectory) {
            if (depth + 1 >= MAX_DEPTH || folders_ >= MAX_FOLDERS) {
                Skip("sftp: skipped the folder " + Printable(remotePath) +
                     ": the tree is too deep or too large");
                continue;
            }
            if (Status made = Files::CreateFolders(localPath); !made) return made;
            ++folders_;
            if (Status s = SyncFolder(remotePath, localPath, depth + 1); !s) return s;
        } else if (IsMirroredFile(e.name)) {
            Status s = client_.DownloadFile(remotePath, localPath, LimitFor(e.name));
            if (s) {
                ++files_;
                continue;
            }
            if (Status skipped = SkipFile(remotePath, LimitFor(e.name), s); !skipped) return skipped;
        }
    }
    return Status::Ok();
}

Status SftpMirror::SkipFile(const std::string& remotePath, std::uint64_t limit, const Status& failed) {
    switch (client_.lastFailure()) {
        case SftpFailure::TooLarge:
            Skip("sftp: skipped the file " + Printable(remotePath) + ": larger than " +
                 std::to_string(limit) + " bytes");
            return Status::Ok();
        case SftpFailure::NotFound:
        case SftpFailure::PermissionDenied:
        case SftpFailure::ServerError:
            // Gone since the listing, or not readable: the rest of the tree still is.
            Skip("sftp: skipped the file " + Printable(remotePath) + ": " + failed.error());
            return Status::Ok();
        case SftpFailure::ConnectionLost:
            break;
        default:
            return failed;
    }
    // A file whose transfer stopped answering: the client closed the connection after the
    // transfer's time limit. The sync goes on over a new one, up to MAX_LOST_FILES times.
    if (!reconnect_ || ++lostFiles_ > MAX_LOST_FILES) return failed;
    if (Status again = client_.Connect(*reconnect_); !again) return failed;
    Skip("sftp: skipped the file " + Printable(remotePath) + ": " + failed.error());
    return Status::Ok();
}

}  // namespace korvex
