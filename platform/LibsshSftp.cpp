#include "platform/LibsshSftp.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "core/Readmaidata.h"
#include "platform/Files.h"

namespace korvex {
namespace {

// The player's sentences, one per kind of failure.
std::string Sentence(SftpFailure kind) {
    switch (kind) {
        case SftpFailure::None:
            return "";
        case SftpFailure::BadSettings:
            return "サーバーの設定が正しくありません。";
        case SftpFailure::Unreachable:
            return "サーバーに接続できません。";
        case SftpFailure::HostKeyChanged:
            return "サーバーの鍵が前回の接続時と違います。別のサーバーになりすまされている恐れがあるため、"
                   "接続を中止しました。";
        case SftpFailure::HostKeyUnverified:
            return "サーバーの鍵を確認できません。";
        case SftpFailure::LoginRefused:
            return "ユーザー名またはパスワードが違います。";
        case SftpFailure::NoSftp:
            return "サーバーがSFTPに対応していません。";
        case SftpFailure::NotConnected:
            return "サーバーに接続していません。";
        case SftpFailure::NotFound:
            return "サーバーにファイルがありません。";
        case SftpFailure::PermissionDenied:
            return "サーバーがアクセスを許可しません。";
        case SftpFailure::ConnectionLost:
            return "サーバーとの接続が切れたか、サーバーが応答しません。";
        case SftpFailure::LocalFile:
            return "ファイルを保存できません。";
        case SftpFailure::TooLarge:
            return "ファイルが大きすぎます。";
        case SftpFailure::Cancelled:
            return "転送を中止しました。";
        case SftpFailure::ServerError:
            return "サーバーでエラーが発生しました。";
    }
    return "";
}

std::string Message(SftpFailure kind, const std::string& detail) {
    return detail.empty() ? Sentence(kind) : Sentence(kind) + "\n" + detail;
}

// A failure with its kind, as the helpers below hand it up.
struct Failure {
    SftpFailure kind = SftpFailure::None;
    std::string detail;
    explicit operator bool() const { return kind != SftpFailure::None; }
};

void SetTimeout(ssh_session s, int ms) {
    long sec = ms / 1000;
    long usec = static_cast<long>(ms % 1000) * 1000;
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &sec);
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT_USEC, &usec);
}

bool ValidHost(const std::string& host) {
    if (host.empty()) return false;
    // libssh reads "user@host" as a user name and a host; control characters never name a host.
    for (unsigned char c : host)
        if (c == '@' || c <= ' ' || c == 0x7f) return false;
    return true;
}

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int fd = -1;
    why = "connection timed out";
    for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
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
            const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
            if (ready < 0 && errno != EINTR) {
                err = errno;
            } else if (ready > 0) {
                socklen_t len = sizeof err;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            }
        }
        if (err == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            break;
        }
        why = std::strerror(err);
        ::close(fd);
        fd = -1;
        if (err == ECANCELED || err == ETIMEDOUT) break;
    }
    ::freeaddrinfo(list);
    return fd;
}

}  // namespace

// One logged-in SSH session with its SFTP channel.
//
// libssh's SFTP calls wait for an answer without end once the request is sent, so every call is
// made under a deadline: a watchdog thread shuts the socket down when an answer is late, the call
// fails, and the connection is not used again.
class LibsshSftp::Connection {
  public:
    ~Connection() { Close(); }

    // Arms the watchdog for one exchange with the server; disarmed when it goes out of scope.
    class Deadline {
      public:
        explicit Deadline(Connection& c) : c_(c) { c_.Arm(c_.timeoutMs_); }
        ~Deadline() { c_.Arm(-1); }
        // More time for the next request of a long operation.
        void Renew() { c_.Arm(c_.timeoutMs_); }
        Deadline(const Deadline&) = delete;
        Deadline& operator=(const Deadline&) = delete;

      private:
        Connection& c_;
    };

    // `abort` (may be null) ends a connection attempt early, as Cancelled.
    Failure Open(const SftpSettings& settings, const std::atomic<bool>* abort = nullptr) {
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
        ssh_options_set(ssh_, SSH_OPTIONS_PROCESS_CONFIG, &no);
        ssh_options_set(ssh_, SSH_OPTIONS_HOST, settings.host.c_str());
        ssh_options_set(ssh_, SSH_OPTIONS_PORT, &port);
        ssh_options_set(ssh_, SSH_OPTIONS_USER, settings.userName.c_str());
        ssh_options_set(ssh_, SSH_OPTIONS_KNOWNHOSTS, settings.knownHostsFile.c_str());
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
        ssh_options_set(ssh_, SSH_OPTIONS_FD, &fd);
        watchdog_ = std::thread([this] { Watch(); });
        // The handshake, the login and the SFTP start together get the connect time.
        Deadline login(*this);
        if (abort && abort->load()) return Broken(SftpFailure::Cancelled, "cancelled");
        if (ssh_connect(ssh_) != SSH_OK)
            return Broken(abort && abort->load() ? SftpFailure::Cancelled : SftpFailure::Unreachable);

        // The key is checked before the password leaves this machine.
        const ssh_known_hosts_e known = ssh_session_is_known_server(ssh_);
        if (known == SSH_KNOWN_HOSTS_CHANGED || known == SSH_KNOWN_HOSTS_OTHER)
            return Broken(SftpFailure::HostKeyChanged, FingerPrint());
        if (known == SSH_KNOWN_HOSTS_ERROR) return Broken(SftpFailure::HostKeyUnverified);
        const bool firstVisit = known != SSH_KNOWN_HOSTS_OK;

        if (Failure f = LogIn(settings)) return f;
        if (firstVisit) {
            if (!Files::CreateFolders(Parent(settings.knownHostsFile), 0700) ||
                ssh_session_update_known_hosts(ssh_) != SSH_OK)
                return Broken(SftpFailure::HostKeyUnverified, "cannot write " + settings.knownHostsFile);
        }

        sftp_ = sftp_new(ssh_);
        if (!sftp_ || sftp_init(sftp_) != SSH_OK)
            return Broken(timedOut_ ? SftpFailure::Unreachable : SftpFailure::NoSftp);
        SetTimeout(ssh_, settings.transferTimeoutMs);
        timeoutMs_ = settings.transferTimeoutMs;
        return {};
    }

    void Close() {
        // Closing the channel talks to the server too, so it gets a deadline; the watchdog ends
        // before the socket is closed, so it never shuts a socket number that is reused.
        if (sftp_) {
            if (watchdog_.joinable()) Arm(timeoutMs_);
            sftp_free(sftp_);
        }
        sftp_ = nullptr;
        if (watchdog_.joinable()) {
            {
                std::lock_guard lock(watchMutex_);
                watchStop_ = true;
            }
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
        if (libsshFd_ >= 0 && fd_ >= 0 && ::fstat(libsshFd_, &given) == 0 && ::fstat(fd_, &ours) == 0 &&
            given.st_dev == ours.st_dev && given.st_ino == ours.st_ino)
            ::close(libsshFd_);
        libsshFd_ = -1;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // Makes the blocking call in progress on another thread fail at once, through our own copy
    // of the socket, so this never touches the session another thread is using.
    void ShutDownSocket() {
        std::lock_guard lock(fdMutex_);
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }

    // The failure of the last SFTP request, by the server's status or the session's state.
    Failure LastError(const std::string& path) const {
        // The SFTP status is only kept from the last answer; a broken session comes first.
        const bool broken = timedOut_ || !ssh_ || !ssh_is_connected(ssh_) ||
                            (ssh_get_status(ssh_) & (SSH_CLOSED | SSH_CLOSED_ERROR));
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

    std::string SessionError() const {
        if (timedOut_) return "no answer within " + std::to_string(timeoutMs_) + " ms";
        const char* e = ssh_ ? ssh_get_error(ssh_) : nullptr;
        return e && *e ? e : "connection closed";
    }

    sftp_session sftp() const { return sftp_; }

  private:
    // `ms` < 0 disarms.
    void Arm(int ms) {
        {
            std::lock_guard lock(watchMutex_);
            armed_ = ms >= 0;
            if (armed_) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        }
        watchCv_.notify_all();
    }

    void Watch() {
        std::unique_lock lock(watchMutex_);
        while (!watchStop_) {
            if (!armed_) {
                watchCv_.wait(lock);
            } else if (watchCv_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                       std::chrono::steady_clock::now() >= deadline_) {
                timedOut_ = true;
                armed_ = false;
                ShutDownSocket();
            }
        }
    }

    Failure Broken(SftpFailure kind, std::string detail = {}) {
        Failure f{kind, detail.empty() ? SessionError() : std::move(detail)};
        Close();
        return f;
    }

    std::string FingerPrint() {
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

    Failure LogIn(const SftpSettings& settings) {
        int rc = ssh_userauth_none(ssh_, nullptr);
        if (rc == SSH_AUTH_SUCCESS) return {};
        if (rc == SSH_AUTH_ERROR) return Broken(SftpFailure::Unreachable);
        const int methods = ssh_userauth_list(ssh_, nullptr);
        rc = SSH_AUTH_DENIED;
        if (methods & SSH_AUTH_METHOD_PASSWORD)
            rc = ssh_userauth_password(ssh_, nullptr, settings.password.c_str());
        if (rc == SSH_AUTH_DENIED && (methods & SSH_AUTH_METHOD_INTERACTIVE)) {
            // Servers that ask for the password as a keyboard-interactive prompt: every hidden
            // prompt gets the password, a visible one (a code, a question) ends the attempt.
            rc = ssh_userauth_kbdint(ssh_, nullptr, nullptr);
            for (int round = 0; rc == SSH_AUTH_INFO && round < 4; ++round) {
                const int prompts = ssh_userauth_kbdint_getnprompts(ssh_);
                bool answered = true;
                for (int i = 0; i < prompts && answered; ++i) {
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

    ssh_session ssh_ = nullptr;
    sftp_session sftp_ = nullptr;
    std::mutex fdMutex_;
    int fd_ = -1;
    int libsshFd_ = -1;
    int timeoutMs_ = 0;
    std::thread watchdog_;
    std::mutex watchMutex_;
    std::condition_variable watchCv_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool watchStop_ = false;
    std::atomic<bool> timedOut_{false};
};

namespace {

// Copies one server file into a fresh temporary file beside `localPath` and renames it over
// `localPath` once complete. `stop` (may be null) ends the copy between two reads.
Failure Download(LibsshSftp::Connection& conn, const std::string& remote, const std::string& localPath,
                 std::uint64_t maxBytes, const std::atomic<bool>* stop) {
    LibsshSftp::Connection::Deadline deadline(conn);
    sftp_file in = sftp_open(conn.sftp(), remote.c_str(), O_RDONLY, 0);
    if (!in) return conn.LastError(remote);
    std::string temp = localPath + ".part.XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        sftp_close(in);
        return {SftpFailure::LocalFile, localPath};
    }
    ::fchmod(fd, 0644);
    Failure failed;
    std::uint64_t total = 0;
    std::string buffer(64 * 1024, '\0');
    while (true) {
        if (stop && stop->load()) {
            failed = {SftpFailure::Cancelled, remote};
            break;
        }
        deadline.Renew();
        const ssize_t n = sftp_read(in, buffer.data(), buffer.size());
        if (n < 0) {
            failed = conn.LastError(remote);
            if (stop && stop->load()) failed = {SftpFailure::Cancelled, remote};
            break;
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (maxBytes && total > maxBytes) {
            failed = {SftpFailure::TooLarge, remote + " (over " + std::to_string(maxBytes) + " bytes)"};
            break;
        }
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = ::write(fd, buffer.data() + off, static_cast<size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                failed = {SftpFailure::LocalFile, localPath};
                break;
            }
            off += w;
        }
        if (failed) break;
    }
    sftp_close(in);
    if (::close(fd) != 0 && !failed) failed = {SftpFailure::LocalFile, localPath};
    if (!failed && std::rename(temp.c_str(), localPath.c_str()) != 0)
        failed = {SftpFailure::LocalFile, localPath};
    if (failed) ::unlink(temp.c_str());
    return failed;
}

std::string UploadTag() {
    std::random_device random;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%08x%08x", random(), random());
    return tag;
}

bool Broken(SftpFailure kind) {
    return kind == SftpFailure::ConnectionLost || kind == SftpFailure::Cancelled;
}

class Transfer final : public SftpTransfer {
  public:
    Transfer(std::string remote, std::string local, SftpClient::Completion cb)
        : remote(std::move(remote)), local(std::move(local)), onComplete(std::move(cb)) {}

    bool done() const override { return done_.load(); }
    void Cancel() override;
    Status End() override {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return done_.load(); });
        return status_;
    }
    SftpFailure failure() const override { return failure_.load(); }

    void Finish(const Failure& f) {
        Status s = f ? Status(Error{Message(f.kind, f.detail)}) : Status::Ok();
        failure_ = f.kind;
        {
            std::lock_guard lock(m_);
            status_ = s;
        }
        if (onComplete) onComplete(s, f.kind);
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_all();
    }

    const std::string remote;
    const std::string local;
    SftpClient::Completion onComplete;
    std::atomic<bool> cancel{false};
    std::weak_ptr<LibsshSftp::Worker> worker;

  private:
    std::atomic<bool> done_{false};
    std::atomic<SftpFailure> failure_{SftpFailure::None};
    std::mutex m_;
    std::condition_variable cv_;
    Status status_;
};

}  // namespace

// The background downloads: a queue, one thread, and the thread's own connection.
class LibsshSftp::Worker : public std::enable_shared_from_this<LibsshSftp::Worker> {
  public:
    explicit Worker(SftpSettings settings) : settings_(std::move(settings)) {}

    void Enqueue(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(m_);
            if (!thread_.joinable()) thread_ = std::thread([self = shared_from_this()] { self->Run(); });
            queue_.push_back(std::move(t));
        }
        cv_.notify_all();
    }

    void Cancel(Transfer* t) {
        std::lock_guard lock(m_);
        if (current_ == t && live_) live_->ShutDownSocket();
    }

    // Ends every transfer and the thread; returns once the thread has ended.
    void Stop() {
        std::thread thread;
        {
            std::lock_guard lock(m_);
            stop_ = true;
            if (current_) current_->cancel = true;
            if (live_) live_->ShutDownSocket();
            thread = std::move(thread_);
        }
        cv_.notify_all();
        if (thread.joinable()) thread.join();
    }

  private:
    void Run() {
        while (true) {
            std::shared_ptr<Transfer> t;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) break;
                t = std::move(queue_.front());
                queue_.pop_front();
                if (stop_) t->cancel = true;
                current_ = t.get();
            }
            const Failure f = RunOne(*t);
            {
                std::lock_guard lock(m_);
                current_ = nullptr;
                // A broken connection is made again for the next transfer.
                if (f && Broken(f.kind) && conn_) {
                    live_ = nullptr;
                    conn_.reset();
                }
            }
            t->Finish(f);
        }
        std::lock_guard lock(m_);
        live_ = nullptr;
        conn_.reset();
    }

    Failure RunOne(Transfer& t) {
        if (t.cancel) return {SftpFailure::Cancelled, t.remote};
        if (!conn_) {
            auto conn = std::make_unique<Connection>();
            {
                std::lock_guard lock(m_);
                live_ = conn.get();
            }
            Failure f = conn->Open(settings_, &t.cancel);
            std::lock_guard lock(m_);
            if (f) {
                live_ = nullptr;
                return f;
            }
            conn_ = std::move(conn);
        }
        if (!Files::DeleteFile(t.local)) return {SftpFailure::LocalFile, t.local};
        return Download(*conn_, t.remote, t.local, 0, &t.cancel);
    }

    const SftpSettings settings_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Transfer>> queue_;
    std::thread thread_;
    std::unique_ptr<Connection> conn_;
    // The connection in use or being made: what Cancel and Stop shut down.
    Connection* live_ = nullptr;
    Transfer* current_ = nullptr;
    bool stop_ = false;
};

namespace {
void Transfer::Cancel() {
    cancel = true;
    if (auto w = worker.lock()) w->Cancel(this);
}
}  // namespace

std::string LibsshSftp::DefaultKnownHostsFile() {
    return Files::ConfigFolder() + "/known_hosts";
}

LibsshSftp::LibsshSftp() {
    ssh_init();
}

LibsshSftp::~LibsshSftp() {
    Disconnect();
}

Status LibsshSftp::Connect(const SftpSettings& settings) {
    Disconnect();
    auto conn = std::make_unique<Connection>();
    if (Failure f = conn->Open(settings)) return Failed(f.kind, f.detail);
    conn_ = std::move(conn);
    settings_ = settings;
    cwd_.clear();
    last_ = SftpFailure::None;
    return Status::Ok();
}

void LibsshSftp::Disconnect() {
    if (worker_) {
        worker_->Stop();
        worker_.reset();
    }
    conn_.reset();
    broken_ = false;
    settings_.password.clear();
}

bool LibsshSftp::isConnected() const {
    return conn_ && !broken_;
}

bool LibsshSftp::Live() {
    if (broken_) {
        conn_.reset();
        broken_ = false;
    }
    return conn_ != nullptr;
}

std::string LibsshSftp::Resolve(const std::string& path) const {
    if (!path.empty() && path.front() == '/') return path;
    if (cwd_.empty()) return path.empty() ? "." : path;
    if (path.empty()) return cwd_;
    return cwd_ == "/" ? "/" + path : cwd_ + "/" + path;
}

Status LibsshSftp::Failed(SftpFailure kind, std::string message) {
    last_ = kind;
    // Closed by the next call: a deadline of the failing call may still refer to it.
    if (kind == SftpFailure::ConnectionLost) broken_ = true;
    return Error{Message(kind, message)};
}

Result<std::vector<SftpEntry>> LibsshSftp::ListDirectory(const std::string& path) {
    if (!Live()) return Error{Failed(SftpFailure::NotConnected, "").error()};
    const std::string where = Resolve(path);
    Connection::Deadline deadline(*conn_);
    sftp_dir dir = sftp_opendir(conn_->sftp(), where.c_str());
    if (!dir) {
        const Failure f = conn_->LastError(where);
        return Error{Failed(f.kind, f.detail).error()};
    }
    std::vector<SftpEntry> entries;
    const std::string prefix = path.empty() ? "/" : (path.back() == '/' ? path : path + "/");
    while (sftp_attributes a = sftp_readdir(conn_->sftp(), dir)) {
        SftpEntry e;
        e.name = a->name ? a->name : "";
        e.fullPath = prefix + e.name;
        e.isDirectory = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
        entries.push_back(std::move(e));
        sftp_attributes_free(a);
        deadline.Renew();
    }
    const bool complete = sftp_dir_eof(dir);
    Failure f;
    if (!complete) f = conn_->LastError(where);
    sftp_closedir(dir);
    if (!complete) return Error{Failed(f.kind, f.detail).error()};
    return entries;
}

Result<bool> LibsshSftp::Exists(const std::string& path) {
    if (!Live()) return Error{Failed(SftpFailure::NotConnected, "").error()};
    const std::string where = Resolve(path);
    Connection::Deadline deadline(*conn_);
    if (sftp_attributes a = sftp_stat(conn_->sftp(), where.c_str())) {
        sftp_attributes_free(a);
        return true;
    }
    const Failure f = conn_->LastError(where);
    if (f.kind == SftpFailure::NotFound) return false;
    return Error{Failed(f.kind, f.detail).error()};
}

Status LibsshSftp::DownloadFile(const std::string& remotePath, const std::string& localPath,
                                std::uint64_t maxBytes) {
    if (!Live()) return Failed(SftpFailure::NotConnected, "");
    const Failure f = Download(*conn_, Resolve(remotePath), localPath, maxBytes, nullptr);
    if (f) return Failed(f.kind, f.detail);
    return Status::Ok();
}

std::shared_ptr<SftpTransfer> LibsshSftp::BeginDownload(const std::string& remotePath,
                                                        const std::string& localPath, Completion onComplete) {
    auto t = std::make_shared<Transfer>(Resolve(remotePath), localPath, std::move(onComplete));
    if (!Live()) {
        t->Finish({SftpFailure::NotConnected, ""});
        return t;
    }
    if (!worker_) worker_ = std::make_shared<Worker>(settings_);
    t->worker = worker_;
    worker_->Enqueue(t);
    return t;
}

Status LibsshSftp::ChangeDirectory(const std::string& path) {
    if (!Live()) return Failed(SftpFailure::NotConnected, "");
    const std::string where = Resolve(path);
    Connection::Deadline deadline(*conn_);
    sftp_attributes a = sftp_stat(conn_->sftp(), where.c_str());
    if (!a) {
        const Failure f = conn_->LastError(where);
        return Failed(f.kind, f.detail);
    }
    const bool folder = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
    sftp_attributes_free(a);
    if (!folder) return Failed(SftpFailure::NotFound, where);
    cwd_ = where;
    return Status::Ok();
}

Status LibsshSftp::UploadFile(const std::string& localPath, const std::string& remoteName) {
    if (!Live()) return Failed(SftpFailure::NotConnected, "");
    if (!Readmaidata::IsFileName(remoteName)) return Failed(SftpFailure::BadSettings, remoteName);
    auto text = Files::ReadText(localPath);
    if (!text) return Failed(SftpFailure::LocalFile, text.error());
    const std::string target = Resolve(remoteName);
    // Hidden, so no mirror picks it up, and of this upload alone, so two players sending the same
    // ranking at once never write into one file.
    const std::string temp = Resolve("." + remoteName + "." + UploadTag() + ".upload");
    sftp_session sftp = conn_->sftp();
    Connection::Deadline deadline(*conn_);
    sftp_file out = sftp_open(sftp, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!out) {
        const Failure f = conn_->LastError(temp);
        return Failed(f.kind, f.detail);
    }
    Failure failed;
    for (size_t off = 0; off < text->size();) {
        const ssize_t n =
            sftp_write(out, text->data() + off, std::min<size_t>(text->size() - off, 32 * 1024));
        if (n <= 0) {
            failed = conn_->LastError(temp);
            break;
        }
        off += static_cast<size_t>(n);
        deadline.Renew();
    }
    if (sftp_close(out) != SSH_OK && !failed) failed = conn_->LastError(temp);
    if (!failed && sftp_rename(sftp, temp.c_str(), target.c_str()) != SSH_OK) {
        // Servers without the overwriting rename refuse when the target exists.
        const Failure first = conn_->LastError(target);
        if (first.kind == SftpFailure::ConnectionLost) {
            failed = first;
        } else if (sftp_unlink(sftp, target.c_str()) != SSH_OK &&
                   sftp_get_error(sftp) != SSH_FX_NO_SUCH_FILE) {
            failed = conn_->LastError(target);
        } else if (sftp_rename(sftp, temp.c_str(), target.c_str()) != SSH_OK) {
            failed = conn_->LastError(target);
        }
    }
    if (failed) {
        if (failed.kind != SftpFailure::ConnectionLost) sftp_unlink(sftp, temp.c_str());
        return Failed(failed.kind, failed.detail);
    }
    return Status::Ok();
}

}  // namespace korvex
