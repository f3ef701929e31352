#pragma once
// One logged-in SSH session with its SFTP channel, on libssh: the socket, the host-key check, the
// password login and the SFTP start, and the download of one file.
//
// libssh's SFTP calls wait for an answer without end once the request is sent, so every exchange
// is made under a deadline (Deadline): a watchdog thread shuts the socket down when an answer is
// late, the call fails, and the connection is not used again. ShutDownSocket does the same at
// once from any thread.
#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Sftp.h"

namespace korvex {

// A failure with its kind and the technical detail.
struct SshFailure {
    SftpFailure kind = SftpFailure::None;
    std::string detail;
    explicit operator bool() const { return kind != SftpFailure::None; }
};

class SshConnection {
  public:
    // The player's sentence for a failure, with the detail on the next line.
    static std::string Message(SftpFailure kind, const std::string& detail);

    SshConnection() = default;
    ~SshConnection() { Close(); }
    SshConnection(const SshConnection&) = delete;
    SshConnection& operator=(const SshConnection&) = delete;

    // Arms the watchdog for one exchange with the server; disarmed when it goes out of scope.
    class Deadline {
      public:
        explicit Deadline(SshConnection& c) : c_(c) { c_.Arm(c_.timeoutMs_); }
        ~Deadline() { c_.Arm(-1); }
        // More time for the next request of a long operation.
        void Renew() { c_.Arm(c_.timeoutMs_); }
        Deadline(const Deadline&) = delete;
        Deadline& operator=(const Deadline&) = delete;

      private:
        SshConnection& c_;
    };

    // Connects, checks the host key (remembering it after the first login), logs in and starts
    // SFTP. `abort` (may be null) ends a connection attempt early, as Cancelled.
    SshFailure Open(const SftpSettings& settings, const std::atomic<bool>* abort = nullptr);
    void Close();
    // Makes the blocking call in progress on another thread fail at once, through our own copy
    // of the socket, so this never touches the session another thread is using.
    void ShutDownSocket();

    // The failure of the last SFTP request, by the server's status or the session's state.
    SshFailure LastError(const std::string& path) const;
    std::string SessionError() const;

    // Copies one server file into a fresh temporary file beside `localPath` and renames it over
    // `localPath` once complete. `stop` (may be null) ends the copy between two reads.
    SshFailure Download(const std::string& remote, const std::string& localPath, std::uint64_t maxBytes,
                        const std::atomic<bool>* stop);

    sftp_session sftp() const { return sftp_; }

  private:
    // `ms` < 0 disarms.
    void Arm(int ms);
    void Watch();
    SshFailure Broken(SftpFailure kind, std::string detail = {});
    std::string FingerPrint();
    SshFailure LogIn(const SftpSettings& settings);

    ssh_session ssh_ = nullptr;
    sftp_session sftp_ = nullptr;
    std::mutex fdMutex_;
    int fd_ = -1;        // our copy of the socket
    int libsshFd_ = -1;  // the number libssh was given
    int timeoutMs_ = 0;
    std::thread watchdog_;
    std::mutex watchMutex_;
    std::condition_variable watchCv_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool watchStop_ = false;
    std::atomic<bool> timedOut_{false};
};

}  // namespace korvex
