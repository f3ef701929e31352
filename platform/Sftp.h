#pragma once
// An SFTP client as the online mode uses it: password login, listing, existence tests, blocking
// downloads, downloads in the background with a completion callback, a working folder and uploads
// that replace the server's file.
//
// Every error message is a sentence the player can read (Japanese, as the dialogs are), with the
// technical reason on a second line where there is one. No message ever holds the password.
//
// One thread uses a client at a time. The one exception is BeginDownload: its transfers run on a
// worker thread with a connection of their own, so the frame thread may go on using the client.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace korvex {

struct SftpSettings {
    std::string host;
    int port = 22;
    std::string userName;
    std::string password;
    // Where the servers' host keys are remembered (OpenSSH's known-hosts format).
    std::string knownHostsFile;
    // Limits for reaching and logging in to the server, and for each answer during a transfer: a
    // server that stops answering ends the operation with an error after this long.
    int connectTimeoutMs = 10000;
    int transferTimeoutMs = 15000;
};

struct SftpEntry {
    std::string name;      // as the server lists it (outside input: may hold anything)
    std::string fullPath;  // the listed folder's path + "/" + name
    bool isDirectory = false;
};

// What went wrong, for callers that react differently (tests, the connection test's reason).
enum class SftpFailure {
    None,
    BadSettings,        // a port out of range, an empty host
    Unreachable,        // no connection could be made, or the server did not answer in time
    HostKeyChanged,     // the server's key differs from the one remembered: refused
    HostKeyUnverified,  // the key could not be checked or remembered
    LoginRefused,       // user name or password wrong, or no password login offered
    NoSftp,             // logged in, but the server offers no SFTP
    NotConnected,
    NotFound,
    PermissionDenied,
    ConnectionLost,  // the connection broke or the server stopped answering mid-operation
    LocalFile,       // the local file could not be written or read
    TooLarge,        // a download went past its size limit
    Cancelled,
    ServerError,  // any other failure the server reported
};

// A download started in the background. Its completion callback runs on the worker thread,
// after the local file is complete and closed (or the transfer has failed).
class SftpTransfer {
  public:
    virtual ~SftpTransfer() = default;
    // The transfer has ended, either way. Safe to poll from any thread.
    virtual bool done() const = 0;
    // Ends the transfer early; the callback still runs, with SftpFailure::Cancelled.
    virtual void Cancel() = 0;
    // Waits for the end and returns the outcome: ok when the file is complete.
    virtual Status End() = 0;
    virtual SftpFailure failure() const = 0;
};

class SftpClient {
  public:
    virtual ~SftpClient() = default;

    // Connects and logs in with a password, checking the server's host key: a server seen for
    // the first time has its key remembered once the login succeeds; a server whose key differs
    // from the remembered one is refused before the password is sent, and nothing is written.
    virtual Status Connect(const SftpSettings& settings) = 0;
    // Also ends background transfers (they complete as Cancelled). Disconnecting twice is fine.
    virtual void Disconnect() = 0;
    virtual bool isConnected() const = 0;

    // Entries of a server folder ("" is the start folder), in the server's order.
    virtual Result<std::vector<SftpEntry>> ListDirectory(const std::string& path) = 0;
    // Whether a file (or folder) exists; an error only when the server could not tell.
    virtual Result<bool> Exists(const std::string& path) = 0;
    // Copies the server file to the local path. The local file is replaced only when the whole
    // file has arrived; a failed download leaves no partial file behind. `maxBytes` (0: none)
    // ends a download that grows past it.
    virtual Status DownloadFile(const std::string& remotePath, const std::string& localPath,
                                std::uint64_t maxBytes = 0) = 0;
    // Downloads in the background: any file at the local path is deleted when the transfer
    // starts, and the new file appears there only once complete. Transfers run one after
    // another in the order they were begun.
    // Runs on the transfer thread with the outcome and, on failure, its kind.
    using Completion = std::function<void(const Status&, SftpFailure)>;
    virtual std::shared_ptr<SftpTransfer> BeginDownload(const std::string& remotePath,
                                                        const std::string& localPath,
                                                        Completion onComplete) = 0;
    // The folder that relative paths start from; an error when it is not a folder.
    virtual Status ChangeDirectory(const std::string& path) = 0;
    // Sends the local file as `remoteName` in the working folder, replacing a file of that
    // name. The server's file is replaced whole: it is written under a hidden name and renamed.
    virtual Status UploadFile(const std::string& localPath, const std::string& remoteName) = 0;

    // The kind of the last failure of this client's own (not background) operations.
    virtual SftpFailure lastFailure() const = 0;
};

}  // namespace korvex
