/*
 * Opens an SSH connection with an SFTP session on it and downloads files through it. Open dials
 * the socket itself, hands it to libssh, checks the host key, logs in and starts SFTP; a failure
 * after the session is made goes through Broken, which closes everything. A watchdog thread shuts
 * the socket down when the armed deadline passes, which makes a blocked libssh call return. The
 * deadline state is shared under watchMutex_ and the socket numbers under fdMutex_.
 */
#include "platform/SshConnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/Messages.h"
#include "platform/Files.h"

namespace korvex {
namespace {

// The player's sentences, one per kind of failure.
std::string Sentence(SftpFailure kind) {
    // There is no default case, so a compiler can warn when a new kind has no sentence.
    switch (kind) {
        case SftpFailure::None:
            return "";
        case SftpFailure::BadSettings:
            return Tr(Msg::SFTP_BAD_SETTINGS);
        case SftpFailure::Unreachable:
            return Tr(Msg::SFTP_UNREACHABLE);
        case SftpFailure::HostKeyChanged:
            return Tr(Msg::SFTP_HOST_KEY_CHANGED);
        case SftpFailure::HostKeyUnverified:
            return Tr(Msg::SFTP_HOST_KEY_UNVERIFIED);
        case SftpFailure::LoginRefused:
            return Tr(Msg::SFTP_LOGIN_REFUSED);
        case SftpFailure::NoSftp:
            return Tr(Msg::SFTP_NO_SFTP);
        case SftpFailure::NotConnected:
            return Tr(Msg::SFTP_NOT_CONNECTED);
        case SftpFailure::NotFound:
            return Tr(Msg::SFTP_NOT_FOUND);
        case SftpFailure::PermissionDenied:
            return Tr(Msg::SFTP_PERMISSION_DENIED);
        case SftpFailure::ConnectionLost:
            return Tr(Msg::SFTP_CONNECTION_LOST);
        case SftpFailure::LocalFile:
            return Tr(Msg::SFTP_LOCAL_FILE);
        case SftpFailure::TooLarge:
            return Tr(Msg::SFTP_TOO_LARGE);
        case SftpFailure::Cancelled:
            return Tr(Msg::SFTP_CANCELLED);
        case SftpFailure::ServerError:
            return Tr(Msg::SFTP_SERVER_ERROR);
    }
    return "";
}

// libssh takes the seconds and the microseconds as separate options: 10500 ms becomes 10 and
// 500000.
void SetTimeout(ssh_session s, int ms) {
    long sec = ms / 1000;
    long usec = static_cast<long>(ms % 1000) * 1000;
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &sec);
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT_USEC, &usec);
}

// The characters are read as unsigned, so the bytes of a non-ASCII name do not turn negative and
// get taken for control characters.
bool ValidHost(const std::string& host) {
    if (host.empty()) return false;
    // libssh reads "user@host" as a user name and a host; control characters never name a host.
    for (unsigned char c : host)
        if (c == '@' || c <= ' ' || c == 0x7f) return false;
    return true;
}

// "cfg/known_hosts" gives "cfg"; a bare "known_hosts" gives ".", the current folder.
std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A TCP connection to host:port made within `timeoutMs`, or -1 with the reason. `abort` (may be
// null) ends the wait early. Made here rather than by libssh so the socket exists, and can be shut
// down from another thread, from the first moment.
int Dial(const std::string& host, int port, int timeoutMs, const std::atomic<bool>* abort, std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list); rc != 0) {
        why = host + ": " + ::gai_strerror(rc);
        return -1;
    }
    // One deadline is shared by all the addresses, so a host with several of them does not
    // multiply the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int fd = -1;
    why = "connection timed out";
    for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the loop below can watch
        // the clock and the abort flag.
        fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        int err = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 ? 0 : errno;
        while (err == EINPROGRESS || err == EINTR) {
            if (abort && abort->load()) {
                err = ECANCELED;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                err = ETIMEDOUT;
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            // Waits in slices of at most 50 ms, so an abort is noticed soon even when much time is
            // left. A slice that ends without an event leaves err as it was and the loop goes
            // round again.
            const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
            if (ready < 0 && errno != EINTR) {
                err = errno;
            } else if (ready > 0) {
                // A writable socket only means that the attempt has ended. SO_ERROR tells how: 0
                // is a connection, anything else the reason it failed.
                socklen_t len = sizeof err;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            }
        }
        // The non-blocking mode served only the timed connect and is taken off again. The break
        // keeps fd away from the close below.
        if (err == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            break;
        }
        why = std::strerror(err);
        ::close(fd);
        // Lets the loop try the next address, and is the return value if none is left.
        fd = -1;
        // A refused connection moves on to the next address, while a cancel or a timeout ends the
        // whole dial.
        if (err == ECANCELED || err == ETIMEDOUT) break;
    }
    ::freeaddrinfo(list);
    return fd;
}

}  // namespace

std::string SshConnection::Message(SftpFailure kind, const std::string& detail) {
    return detail.empty() ? Sentence(kind) : Sentence(kind) + "\n" + detail;
}

// Must not be called while the connection is open: ssh_ would be overwritten, and assigning to a
// running watchdog_ thread ends the program. The settings are checked before anything is
// allocated, so those early returns have nothing to close.
SshFailure SshConnection::Open(const SftpSettings& settings, const std::atomic<bool>* abort) {
    if (!ValidHost(settings.host) || settings.port < 1 || settings.port > 65535)
        return {SftpFailure::BadSettings,
                "host \"" + settings.host + "\", port " + std::to_string(settings.port)};
    if (settings.knownHostsFile.empty()) return {SftpFailure::HostKeyUnverified, "no known-hosts file"};
    ssh_ = ssh_new();
    if (!ssh_) return {SftpFailure::Unreachable, "out of memory"};
    const unsigned int port = static_cast<unsigned int>(settings.port);
    const int verbosity = SSH_LOG_NOLOG;
    bool no = false;
    ssh_options_set(ssh_, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
    // Keeps libssh from reading the user's and the system's SSH configuration files, so only these
    // settings count.
    ssh_options_set(ssh_, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(ssh_, SSH_OPTIONS_HOST, settings.host.c_str());
    ssh_options_set(ssh_, SSH_OPTIONS_PORT, &port);
    ssh_options_set(ssh_, SSH_OPTIONS_USER, settings.userName.c_str());
    ssh_options_set(ssh_, SSH_OPTIONS_KNOWNHOSTS, settings.knownHostsFile.c_str());
    // An empty global list leaves knownHostsFile as the only source of remembered keys.
    ssh_options_set(ssh_, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    SetTimeout(ssh_, settings.connectTimeoutMs);
    timeoutMs_ = settings.connectTimeoutMs;

    std::string why;
    socket_t fd = Dial(settings.host, settings.port, settings.connectTimeoutMs, abort, why);
    if (fd < 0)
        return Broken(abort && abort->load() ? SftpFailure::Cancelled : SftpFailure::Unreachable, why);
    {
        // Our own copy of the socket is what ShutDownSocket uses, so it never meets a number
        // that libssh closed and the system gave to another file since.
        std::lock_guard lock(fdMutex_);
        fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        libsshFd_ = fd;
    }
    // With a descriptor set, ssh_connect uses this socket instead of dialing on its own.
    ssh_options_set(ssh_, SSH_OPTIONS_FD, &fd);
    watchdog_ = std::thread([this] { Watch(); });
    // The handshake, the login and the SFTP start together get the connect time.
    Deadline login(*this);
    // A caller that sets the flag and calls ShutDownSocket before fd_ is set shuts nothing down.
    // This second look at the flag, made after fd_ is set, catches that case.
    if (abort && abort->load()) return Broken(SftpFailure::Cancelled, "cancelled");
    if (ssh_connect(ssh_) != SSH_OK)
        return Broken(abort && abort->load() ? SftpFailure::Cancelled : SftpFailure::Unreachable);

    // The key is checked before the password leaves this machine.
    const ssh_known_hosts_e known = ssh_session_is_known_server(ssh_);
    // OTHER means that the host is remembered with a key of another type. It is refused like a
    // changed key, since accepting it would let a different key pass as a first visit.
    if (known == SSH_KNOWN_HOSTS_CHANGED || known == SSH_KNOWN_HOSTS_OTHER)
        return Broken(SftpFailure::HostKeyChanged, FingerPrint());
    if (known == SSH_KNOWN_HOSTS_ERROR) return Broken(SftpFailure::HostKeyUnverified);
    const bool firstVisit = known != SSH_KNOWN_HOSTS_OK;

    // LogIn has already closed the connection when it returns a failure, so f is only passed on.
    if (SshFailure f = LogIn(settings)) return f;
    // The folder has to exist before libssh can write the file, hence the order of the two calls.
    // If the key cannot be stored, the connection is given up even though the login succeeded.
    if (firstVisit) {
        if (!Files::CreateFolders(Parent(settings.knownHostsFile), 0700) ||
            ssh_session_update_known_hosts(ssh_) != SSH_OK)
            return Broken(SftpFailure::HostKeyUnverified, "cannot write " + settings.knownHostsFile);
    }

    sftp_ = sftp_new(ssh_);
    // A server that stayed silent until the watchdog fired is told apart from one that answered
    // without offering SFTP.
    if (!sftp_ || sftp_init(sftp_) != SSH_OK)
        return Broken(timedOut_ ? SftpFailure::Unreachable : SftpFailure::NoSftp);
    SetTimeout(ssh_, settings.transferTimeoutMs);
    // Kept in step with libssh's own limit, because SessionError reports this number and Close
    // arms the watchdog with it.
    timeoutMs_ = settings.transferTimeoutMs;
    return {};
}

// Each step tests its own member and resets it, so this works on a half-open connection, and a
// second call finds nothing left to do.
void SshConnection::Close() {
    // Closing the channel talks to the server too, so it gets a deadline; the watchdog ends
    // before the socket is closed, so it never shuts a socket number that is reused.
    if (sftp_) {
        if (watchdog_.joinable()) Arm(timeoutMs_);
        // Has to come before ssh_free, because the SFTP session runs on the SSH one.
        sftp_free(sftp_);
    }
    sftp_ = nullptr;
    if (watchdog_.joinable()) {
        {
            std::lock_guard lock(watchMutex_);
            watchStop_ = true;
        }
        // The lock is released before the join, since Watch needs watchMutex_ to wake up and see
        // the flag.
        watchCv_.notify_all();
        watchdog_.join();
    }
    if (ssh_) {
        ssh_disconnect(ssh_);
        ssh_free(ssh_);
    }
    ssh_ = nullptr;
    std::lock_guard lock(fdMutex_);
    // libssh closes the socket it was given on some error paths and leaves it open on the
    // others. It is still ours to close only while it is the same socket as our copy; a
    // number that libssh closed and the system gave to another file is a different one.
    struct stat given {
    }, ours{};
    // A duplicated descriptor reports the same device and inode as its source. The comparison is
    // made while fd_ is still open, because that keeps the inode from being given to another
    // socket.
    if (libsshFd_ >= 0 && fd_ >= 0 && ::fstat(libsshFd_, &given) == 0 && ::fstat(fd_, &ours) == 0 &&
        given.st_dev == ours.st_dev && given.st_ino == ours.st_ino)
        ::close(libsshFd_);
    libsshFd_ = -1;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// May be called from another thread. It acts on the connection that both descriptors share, so a
// blocked read in libssh ends, but it closes no descriptor; that is left to Close.
void SshConnection::ShutDownSocket() {
    std::lock_guard lock(fdMutex_);
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

// Unlike Broken, this leaves the connection open, so a missing file does not cost the session.
SshFailure SshConnection::LastError(const std::string& path) const {
    // The SFTP status is only kept from the last answer; a broken session comes first.
    const bool broken = timedOut_ || !ssh_ || !ssh_is_connected(ssh_) ||
                        (ssh_get_status(ssh_) & (SSH_CLOSED | SSH_CLOSED_ERROR));
    // A broken session is given the no-connection code, which falls to the default case and
    // becomes ConnectionLost.
    const int code = sftp_ && !broken ? sftp_get_error(sftp_) : SSH_FX_NO_CONNECTION;
    switch (code) {
        case SSH_FX_NO_SUCH_FILE:
        case SSH_FX_NO_SUCH_PATH:
            return {SftpFailure::NotFound, path};
        case SSH_FX_PERMISSION_DENIED:
        case SSH_FX_WRITE_PROTECT:
            return {SftpFailure::PermissionDenied, path};
        case SSH_FX_FAILURE:
        case SSH_FX_OP_UNSUPPORTED:
        case SSH_FX_FILE_ALREADY_EXISTS:
        case SSH_FX_BAD_MESSAGE:
            return {SftpFailure::ServerError, path};
        default:
            return {SftpFailure::ConnectionLost, path + ": " + SessionError()};
    }
}

std::string SshConnection::SessionError() const {
    // Comes first because, after the watchdog has shut the socket, libssh's text would tell of a
    // lost connection and not of the wait that caused it.
    if (timedOut_) return "no answer within " + std::to_string(timeoutMs_) + " ms";
    const char* e = ssh_ ? ssh_get_error(ssh_) : nullptr;
    return e && *e ? e : "connection closed";
}

// A negative time disarms. The wake-up makes Watch drop its current wait and take up the new
// deadline, or start timing if it was idle.
void SshConnection::Arm(int ms) {
    {
        std::lock_guard lock(watchMutex_);
        armed_ = ms >= 0;
        if (armed_) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    watchCv_.notify_all();
}

void SshConnection::Watch() {
    std::unique_lock lock(watchMutex_);
    // A wait can run out just as Arm moves the deadline, so the clock is compared again under the
    // lock: if the wait ends at 5 s and deadline_ is now 9 s, the loop waits on. A wake-up without
    // cause also just goes round.
    while (!watchStop_) {
        if (!armed_) {
            watchCv_.wait(lock);
        } else if (watchCv_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                   std::chrono::steady_clock::now() >= deadline_) {
            // Set before the shutdown, so the thread whose call then fails already finds the
            // reason.
            timedOut_ = true;
            // Without this the loop would fire again at once on the same expired deadline.
            armed_ = false;
            // Takes fdMutex_ while holding watchMutex_. Code that holds fdMutex_ must not take
            // watchMutex_, or the two threads could block each other.
            ShutDownSocket();
        }
    }
}

SshFailure SshConnection::Broken(SftpFailure kind, std::string detail) {
    // The text is taken before Close, which frees the session that SessionError reads.
    SshFailure f{kind, detail.empty() ? SessionError() : std::move(detail)};
    Close();
    return f;
}

// Returns an empty text if any step fails; Broken then uses the session's error instead.
std::string SshConnection::FingerPrint() {
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(ssh_, &key) != SSH_OK) return "";
    unsigned char* hash = nullptr;
    size_t len = 0;
    std::string text;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &len) == 0) {
        char* hex = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, len);
        if (hex) text = hex;
        ssh_string_free_char(hex);
        ssh_clean_pubkey_hash(&hash);
    }
    ssh_key_free(key);
    return text.empty() ? "" : "presented key " + text;
}

SshFailure SshConnection::LogIn(const SftpSettings& settings) {
    // The server lists its login methods in reply to this request, so it has to precede
    // ssh_userauth_list. A server that asks for no login accepts here.
    int rc = ssh_userauth_none(ssh_, nullptr);
    if (rc == SSH_AUTH_SUCCESS) return {};
    if (rc == SSH_AUTH_ERROR) return Broken(SftpFailure::Unreachable);
    const int methods = ssh_userauth_list(ssh_, nullptr);
    // The starting value for a server without the password method: it leads on to the interactive
    // attempt or, if that is missing too, to LoginRefused.
    rc = SSH_AUTH_DENIED;
    if (methods & SSH_AUTH_METHOD_PASSWORD)
        rc = ssh_userauth_password(ssh_, nullptr, settings.password.c_str());
    if (rc == SSH_AUTH_DENIED && (methods & SSH_AUTH_METHOD_INTERACTIVE)) {
        // Servers that ask for the password as a keyboard-interactive prompt: every hidden
        // prompt gets the password, a visible one (a code, a question) ends the attempt.
        rc = ssh_userauth_kbdint(ssh_, nullptr, nullptr);
        // At most four rounds are answered, so a server that keeps asking cannot hold the login in
        // this loop. A round with no prompts is answered with an empty reply. If rounds run out,
        // rc is still SSH_AUTH_INFO and ends as LoginRefused.
        for (int round = 0; rc == SSH_AUTH_INFO && round < 4; ++round) {
            const int prompts = ssh_userauth_kbdint_getnprompts(ssh_);
            bool answered = true;
            for (int i = 0; i < prompts && answered; ++i) {
                // Starts as visible, so a prompt that cannot be read is not given the password.
                char echo = 1;
                ssh_userauth_kbdint_getprompt(ssh_, static_cast<unsigned>(i), &echo);
                answered = !echo && ssh_userauth_kbdint_setanswer(ssh_, static_cast<unsigned>(i),
                                                                  settings.password.c_str()) == 0;
            }
            rc = answered ? ssh_userauth_kbdint(ssh_, nullptr, nullptr) : SSH_AUTH_DENIED;
        }
    }
    if (rc == SSH_AUTH_SUCCESS) return {};
    if (rc == SSH_AUTH_ERROR) return Broken(SftpFailure::ConnectionLost);
    return Broken(SftpFailure::LoginRefused, "user \"" + settings.userName + "\"");
}

// Writes to a temporary file and renames it at the end, so localPath keeps its old content on any
// failure. A failure does not close the connection.
SshFailure SshConnection::Download(const std::string& remote, const std::string& localPath,
                                   std::uint64_t maxBytes, const std::atomic<bool>* stop) {
    Deadline deadline(*this);
    sftp_file in = sftp_open(sftp_, remote.c_str(), O_RDONLY, 0);
    if (!in) return LastError(remote);
    // Placed beside the target because rename works only within one file system.
    std::string temp = localPath + ".part.XXXXXX";
    // Replaces the X characters in temp with a unique ending. The file starts readable by its
    // owner only, so its mode is widened below.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        sftp_close(in);
        return {SftpFailure::LocalFile, localPath};
    }
    ::fchmod(fd, 0644);
    SshFailure failed;
    std::uint64_t total = 0;
    std::string buffer(64 * 1024, '\0');
    while (true) {
        if (stop && stop->load()) {
            failed = {SftpFailure::Cancelled, remote};
            break;
        }
        // Renewed for each read, so the limit applies to each answer and not to the whole
        // transfer.
        deadline.Renew();
        const ssize_t n = sftp_read(in, buffer.data(), buffer.size());
        if (n < 0) {
            failed = LastError(remote);
            // A cancel may arrive as a shut socket, which reads as a lost connection, so the flag
            // overrides that result.
            if (stop && stop->load()) failed = {SftpFailure::Cancelled, remote};
            break;
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        // Tested before the write, so the temporary file never exceeds the limit. With maxBytes
        // 100000, a total of exactly 100000 passes and 100001 fails.
        if (maxBytes && total > maxBytes) {
            failed = {SftpFailure::TooLarge, remote + " (over " + std::to_string(maxBytes) + " bytes)"};
            break;
        }
        // write may take only part of the block, so the rest is offered again from off.
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = ::write(fd, buffer.data() + off, static_cast<size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                failed = {SftpFailure::LocalFile, localPath};
                break;
            }
            off += w;
        }
        // The break above leaves only the inner loop; this one ends the transfer.
        if (failed) break;
    }
    sftp_close(in);
    // Some file systems report a failed write only at close, so its result counts before the
    // rename.
    if (::close(fd) != 0 && !failed) failed = {SftpFailure::LocalFile, localPath};
    if (!failed && std::rename(temp.c_str(), localPath.c_str()) != 0)
        failed = {SftpFailure::LocalFile, localPath};
    // Also covers a failed rename, which leaves the temporary file in place.
    if (failed) ::unlink(temp.c_str());
    return failed;
}

}  // namespace korvex
