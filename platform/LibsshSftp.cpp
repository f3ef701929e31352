/*
 * Implements the SFTP client over libssh with two separate connections. The blocking calls run on
 * the caller's thread over conn_; they check Live() first and turn errors into a status through
 * Failed(). BeginDownload instead queues a Transfer for a Worker, whose single thread opens its
 * own connection from a copy of the settings and finishes the transfers in order. Connect must
 * succeed before any of this works. Disconnect, which Connect and the destructor also call, stops
 * the worker and waits for it before dropping conn_.
 */
#include "platform/LibsshSftp.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "core/Readmaidata.h"
#include "platform/Files.h"

namespace korvex {
namespace {

std::string UploadTag() {
    // Two 32-bit values as eight hex digits each make 16 characters, plus the terminator.
    std::random_device random;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%08x%08x", random(), random());
    return tag;
}

// Failures after which the worker gives up its connection. Cancelling counts because it works by
// shutting the socket down.
bool Broken(SftpFailure kind) {
    return kind == SftpFailure::ConnectionLost || kind == SftpFailure::Cancelled;
}

// One download, shared by the caller who holds the handle and the worker that runs it. The caller
// may ask, wait or cancel from its own thread, so the flags are atomic and the status is guarded
// by m_.
class Transfer final : public SftpTransfer {
  public:
    Transfer(std::string remote, std::string local, SftpClient::Completion cb)
        : remote(std::move(remote)), local(std::move(local)), onComplete(std::move(cb)) {}

    bool done() const override { return done_.load(); }
    void Cancel() override;
    Status End() override {
        std::unique_lock lock(m_);
        // done_ is set only after the completion callback returns, so calling End from inside that
        // callback would wait forever.
        cv_.wait(lock, [&] { return done_.load(); });
        return status_;
    }
    SftpFailure failure() const override { return failure_.load(); }

    void Finish(const SshFailure& f) {
        Status s = f ? Status(Error{SshConnection::Message(f.kind, f.detail)}) : Status::Ok();
        // Failure and status are stored before the callback, which may read failure(), and done_
        // is set after it, so End returns only once the callback has run. The callback itself runs
        // without m_ held.
        failure_ = f.kind;
        {
            std::lock_guard lock(m_);
            status_ = s;
        }
        if (onComplete) onComplete(s, f.kind);
        {
            std::lock_guard lock(m_);
            // Set under the lock so that a thread in End cannot check the flag, miss the
            // notification and then sleep.
            done_ = true;
        }
        cv_.notify_all();
    }

    const std::string remote;
    const std::string local;
    SftpClient::Completion onComplete;
    std::atomic<bool> cancel{false};
    // Weak, because the worker's queue owns transfers and a strong link back would form a cycle.
    // Once the worker is gone, Cancel only sets the flag.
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
            // The thread starts with the first transfer and holds a shared pointer to the worker,
            // so dropping worker_ alone does not end it; Stop must be called. The new thread
            // blocks on m_ until the transfer is queued.
            if (!thread_.joinable()) thread_ = std::thread([self = shared_from_this()] { self->Run(); });
            queue_.push_back(std::move(t));
        }
        cv_.notify_all();
    }

    void Cancel(Transfer* t) {
        std::lock_guard lock(m_);
        // Only the running transfer has a socket to break. A queued one just carries its flag, and
        // finishes as cancelled when its turn comes.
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
            // Taken out under the lock but joined without it, because Run needs m_ to finish.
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
                // Leaves only when the queue is empty, so after Stop each waiting transfer is
                // still taken, marked cancelled and finished. Their callbacks run and nobody
                // waiting in End is left hanging.
                if (queue_.empty()) break;
                t = std::move(queue_.front());
                queue_.pop_front();
                if (stop_) t->cancel = true;
                current_ = t.get();
            }
            // Runs without m_, otherwise Cancel and Stop could not reach the socket during a
            // transfer.
            const SshFailure f = RunOne(*t);
            {
                std::lock_guard lock(m_);
                // Cleared before Finish, so a late Cancel of this transfer cannot shut the
                // connection that the next one will use.
                current_ = nullptr;
                // A broken connection is made again for the next transfer.
                if (f && Broken(f.kind) && conn_) {
                    // Cleared together with conn_ under the lock, so Cancel and Stop do not reach
                    // a deleted connection.
                    live_ = nullptr;
                    conn_.reset();
                }
            }
            // Called without m_, since the callback may call Cancel, which takes that lock.
            t->Finish(f);
        }
        std::lock_guard lock(m_);
        live_ = nullptr;
        conn_.reset();
    }

    SshFailure RunOne(Transfer& t) {
        if (t.cancel) return {SftpFailure::Cancelled, t.remote};
        if (!conn_) {
            auto conn = std::make_unique<SshConnection>();
            {
                std::lock_guard lock(m_);
                // Published before Open, so a connection attempt that hangs can also be broken
                // off.
                live_ = conn.get();
            }
            SshFailure f = conn->Open(settings_, &t.cancel);
            std::lock_guard lock(m_);
            if (f) {
                live_ = nullptr;
                return f;
            }
            conn_ = std::move(conn);
        }
        // The old local file goes before the download starts; if it cannot be removed, the
        // transfer ends with LocalFile.
        if (!Files::DeleteFile(t.local)) return {SftpFailure::LocalFile, t.local};
        return conn_->Download(t.remote, t.local, 0, &t.cancel);
    }

    const SftpSettings settings_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Transfer>> queue_;
    std::thread thread_;
    std::unique_ptr<SshConnection> conn_;
    // The connection in use or being made: what Cancel and Stop shut down.
    SshConnection* live_ = nullptr;
    Transfer* current_ = nullptr;
    bool stop_ = false;
};

namespace {
void Transfer::Cancel() {
    // The flag comes first: if the worker has not made this transfer current yet, RunOne sees the
    // flag and returns before connecting.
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
    // The old connection is closed even if the new one then fails. conn_ is set only after Open
    // succeeds, so a failed attempt leaves the client unconnected.
    Disconnect();
    auto conn = std::make_unique<SshConnection>();
    if (SshFailure f = conn->Open(settings)) return Failed(f.kind, f.detail);
    conn_ = std::move(conn);
    // Kept, password included, because the worker opens its own connection later; Disconnect
    // clears the password.
    settings_ = settings;
    cwd_.clear();
    last_ = SftpFailure::None;
    return Status::Ok();
}

void LibsshSftp::Disconnect() {
    if (worker_) {
        // Cancels all downloads and waits until their callbacks have run. It joins the worker's
        // thread, so Disconnect must not be called from a callback on that thread.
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

// Closes a connection that an earlier call marked as broken, then tells whether one is left.
bool LibsshSftp::Live() {
    if (broken_) {
        conn_.reset();
        broken_ = false;
    }
    return conn_ != nullptr;
}

// Joins text only and does not simplify "..". With cwd_ "/songs", "a" gives "/songs/a"; with "/"
// it gives "/a" without a double slash. Before any ChangeDirectory a relative path goes to the
// server as it is.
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
    return Error{SshConnection::Message(kind, message)};
}

Result<std::vector<SftpEntry>> LibsshSftp::ListDirectory(const std::string& path) {
    if (!Live()) return Error{Failed(SftpFailure::NotConnected, "").error()};
    const std::string where = Resolve(path);
    SshConnection::Deadline deadline(*conn_);
    sftp_dir dir = sftp_opendir(conn_->sftp(), where.c_str());
    if (!dir) {
        const SshFailure f = conn_->LastError(where);
        return Error{Failed(f.kind, f.detail).error()};
    }
    std::vector<SftpEntry> entries;
    // Built from the path as given, not the resolved one: listing "songs" yields "songs/x", which
    // resolves against the same cwd_ later.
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
    // sftp_readdir returns null both at the end and on an error; only this tells them apart. A
    // partial listing is thrown away.
    const bool complete = sftp_dir_eof(dir);
    SshFailure f;
    // Read before sftp_closedir, whose own request could replace the session's error.
    if (!complete) f = conn_->LastError(where);
    sftp_closedir(dir);
    if (!complete) return Error{Failed(f.kind, f.detail).error()};
    return entries;
}

Result<bool> LibsshSftp::Exists(const std::string& path) {
    if (!Live()) return Error{Failed(SftpFailure::NotConnected, "").error()};
    const std::string where = Resolve(path);
    SshConnection::Deadline deadline(*conn_);
    if (sftp_attributes a = sftp_stat(conn_->sftp(), where.c_str())) {
        sftp_attributes_free(a);
        return true;
    }
    const SshFailure f = conn_->LastError(where);
    // A missing path is an answer here, not a failure, so last_ stays unchanged.
    if (f.kind == SftpFailure::NotFound) return false;
    return Error{Failed(f.kind, f.detail).error()};
}

Status LibsshSftp::DownloadFile(const std::string& remotePath, const std::string& localPath,
                                std::uint64_t maxBytes) {
    if (!Live()) return Failed(SftpFailure::NotConnected, "");
    const SshFailure f = conn_->Download(Resolve(remotePath), localPath, maxBytes, nullptr);
    if (f) return Failed(f.kind, f.detail);
    return Status::Ok();
}

std::shared_ptr<SftpTransfer> LibsshSftp::BeginDownload(const std::string& remotePath,
                                                        const std::string& localPath, Completion onComplete) {
    // Resolved now, so a later ChangeDirectory does not affect a queued download.
    auto t = std::make_shared<Transfer>(Resolve(remotePath), localPath, std::move(onComplete));
    if (!Live()) {
        // Here the callback runs on the caller's thread, before BeginDownload returns.
        t->Finish({SftpFailure::NotConnected, ""});
        return t;
    }
    if (!worker_) worker_ = std::make_shared<Worker>(settings_);
    // Set before queueing, so that the transfer can be cancelled as soon as it can run.
    t->worker = worker_;
    worker_->Enqueue(t);
    return t;
}

Status LibsshSftp::ChangeDirectory(const std::string& path) {
    if (!Live()) return Failed(SftpFailure::NotConnected, "");
    const std::string where = Resolve(path);
    SshConnection::Deadline deadline(*conn_);
    sftp_attributes a = sftp_stat(conn_->sftp(), where.c_str());
    if (!a) {
        const SshFailure f = conn_->LastError(where);
        return Failed(f.kind, f.detail);
    }
    const bool folder = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
    sftp_attributes_free(a);
    // A path that exists but is no folder is reported as NotFound, and cwd_ keeps its old value.
    if (!folder) return Failed(SftpFailure::NotFound, where);
    cwd_ = where;
    return Status::Ok();
}

// Writes to a temporary name in the current folder and renames it at the end, so the target name
// does not show a half-written file. The local file is read whole into memory first.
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
    SshConnection::Deadline deadline(*conn_);
    sftp_file out = sftp_open(sftp, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!out) {
        const SshFailure f = conn_->LastError(temp);
        return Failed(f.kind, f.detail);
    }
    SshFailure failed;
    // The server may take less than offered, so off advances by what was written. 70000 bytes
    // taken in full go out as 32768, 32768 and 4464; an empty file skips the loop and still
    // creates the target.
    for (size_t off = 0; off < text->size();) {
        const ssize_t n =
            sftp_write(out, text->data() + off, std::min<size_t>(text->size() - off, 32 * 1024));
        // Zero counts as a failure too, otherwise the loop would never advance.
        if (n <= 0) {
            failed = conn_->LastError(temp);
            break;
        }
        off += static_cast<size_t>(n);
        deadline.Renew();
    }
    // The close always runs, to release the handle, and its error counts only if no earlier one
    // was recorded.
    if (sftp_close(out) != SSH_OK && !failed) failed = conn_->LastError(temp);
    if (!failed && sftp_rename(sftp, temp.c_str(), target.c_str()) != SSH_OK) {
        // Servers without the overwriting rename refuse when the target exists.
        const SshFailure first = conn_->LastError(target);
        // With the connection gone there is nothing to retry. Otherwise the target is removed and
        // the rename tried again; a target that does not exist is no obstacle to that.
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
        // The error is already saved in failed, so removing the temporary file cannot change what
        // is reported.
        if (failed.kind != SftpFailure::ConnectionLost) sftp_unlink(sftp, temp.c_str());
        return Failed(failed.kind, failed.detail);
    }
    return Status::Ok();
}

}  // namespace korvex
