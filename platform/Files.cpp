/*
 * Wraps the POSIX file calls so that a failure comes back as a Status or Result error naming the
 * path and the system's reason. WriteAll, SyncFolder and Fd::Close return a plain errno, 0 for
 * success, which the Files methods turn into a message with Fail. Descriptors sit in an Fd, so
 * early returns close them; a writer calls Close itself to learn of a late write error, and
 * LockFolder hands its descriptor on to a FileLock. Interrupted reads, writes and lock attempts
 * are retried. Deletion counts an entry that is already gone as deleted.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace korvex {
namespace {

// Takes the error code as an argument because a close or unlink made while cleaning up may have
// overwritten errno by the time the message is built.
Error Fail(std::string_view what, const std::string& path, int err) {
    return Error{std::string(what) + " " + path + ": " + std::strerror(err)};
}

// Owns one descriptor, -1 meaning none. It cannot be copied: two owners would close the same
// number twice, the second time perhaps hitting a file opened since.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Gives up ownership without closing; the caller must close the descriptor from then on.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and reports the error close() found (a delayed write error, on some systems).
    int Close() {
        int rc = fd_ >= 0 ? ::close(fd_) : 0;
        // Forgotten even when close() fails, so that the destructor does not close the number
        // again. The assignment leaves errno as close() set it.
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// Returns 0 or an errno. write() may take only part of the text, so each round drops what was
// taken and offers the rest: if 4096 of 10000 bytes are accepted, the next call gets the remaining
// 5904.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// Never empty, so the result can be opened as a folder: "a.txt" gives ".", "/a.txt" gives "/" and
// "/data/a.txt" gives "/data".
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Empty when the path ends in a slash, which is how WriteTextAtomic recognises a path without a
// file name.
std::string BaseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Some file systems refuse fsync on a folder (EINVAL); the rename is then as durable as they allow.
int SyncFolder(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    if (::fsync(fd.get()) != 0 && errno != EINVAL) return errno;
    return 0;
}

// Deep enough for any real tree; keeps a hostile one from exhausting file descriptors.
constexpr int kMaxDepth = 256;

// Empties the folder open as `dirFd`. Every entry is examined with lstat semantics and sub-folders
// are opened relative to their parent with O_NOFOLLOW, so a link swapped in midway is never entered.
Status RemoveContents(int dirFd, const std::string& shownPath, int depth) {
    if (depth > kMaxDepth) return Error{"folder tree too deep to delete: " + shownPath};
    // closedir() closes the descriptor it was given, while dirFd is still needed for the calls
    // below, so the listing works on a duplicate. Both share one read position, so dirFd must come
    // in freshly opened.
    int listFd = ::dup(dirFd);
    if (listFd < 0) return Fail("cannot list", shownPath, errno);
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        int err = errno;
        ::close(listFd);
        return Fail("cannot list", shownPath, err);
    }
    // Names are gathered before anything is deleted, because removing entries during readdir()
    // leaves it open what the rest of the listing shows. It also frees the listing's descriptor
    // before the descent.
    std::vector<std::string> names;
    // readdir() returns null both at the end and on an error; only an errno cleared beforehand
    // tells them apart.
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    int readErr = errno;
    ::closedir(dir);
    if (readErr != 0) return Fail("cannot list", shownPath, readErr);

    for (const std::string& name : names) {
        std::string childPath = shownPath + "/" + name;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;
            return Fail("cannot examine", childPath, errno);
        }
        if (S_ISDIR(st.st_mode)) {
            Fd child(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child.get() < 0) {
                if (errno == ENOENT) continue;
                // Replaced by a link or a file since fstatat: remove that entry, do not enter it.
                if (errno != ELOOP && errno != ENOTDIR) return Fail("cannot open", childPath, errno);
                if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT)
                    return Fail("cannot delete", childPath, errno);
                continue;
            }
            // A folder without write or search permission for us could not be emptied.
            if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(child.get(), (st.st_mode & 07777) | S_IRWXU);
            if (Status s = RemoveContents(child.get(), childPath, depth + 1); !s) return s;
            child.Close();
            // AT_REMOVEDIR takes only an empty folder, so an entry added since the listing makes
            // the deletion fail here.
            if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                return Fail("cannot delete", childPath, errno);
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            return Fail("cannot delete", childPath, errno);
        }
    }
    return Status::Ok();
}

}  // namespace

Result<std::string> Files::ReadText(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return Fail("cannot read", path, errno);
    std::string text;
    struct stat st {};
    // The size is only a hint to save reallocations. The loop below reads until read() returns 0,
    // so a file that grows meanwhile, or one that reports size 0, is still read to its end.
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot read", path, errno);
        }
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

Status Files::WriteText(const std::string& path, std::string_view text) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return Fail("cannot write", path, errno);
    if (int err = WriteAll(fd.get(), text)) return Fail("cannot write", path, err);
    // Closed by hand because the destructor would drop an error that close() reports.
    if (int err = fd.Close()) return Fail("cannot write", path, err);
    return Status::Ok();
}

Status Files::CreateText(const std::string& path, std::string_view text) {
    // With O_CREAT, O_EXCL makes the existence check and the creation one step, so of two writers
    // racing for the name only one succeeds.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) return Fail("cannot create", path, errno);
    if (int err = WriteAll(fd.get(), text)) {
        // The partial file is removed, or it would make every later CreateText for this path fail
        // as already existing.
        fd.Close();
        ::unlink(path.c_str());
        return Fail("cannot create", path, err);
    }
    if (int err = fd.Close()) return Fail("cannot create", path, err);
    return Status::Ok();
}

Status Files::WriteTextAtomic(const std::string& path, std::string_view text, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const std::string dir = ParentOf(path);
    const std::string base = BaseOf(path);
    if (base.empty()) return Error{"cannot write " + path + ": not a file name"};

    std::string temp;
    Fd fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        // The temporary file sits in the target's own folder because rename() cannot cross file
        // systems. The process id separates processes and the counter separates calls within one:
        // "/data/a.txt" might use "/data/.a.txt.tmp-412-0". A name already taken leads to the next
        // number, for up to 100 tries.
        temp = dir + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL: never write through a file or link that someone else put at the temporary name.
        int raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (raw < 0 && errno != EEXIST) return Fail("cannot write", path, errno);
        if (raw >= 0) fd.Reset(raw);
    }
    if (fd.get() < 0) return Error{"cannot write " + path + ": no free temporary name"};

    auto abandon = [&](int err) {
        fd.Close();
        ::unlink(temp.c_str());
        return Fail("cannot write", path, err);
    };
    if (int err = WriteAll(fd.get(), text)) return abandon(err);
    // Flushed before the rename; otherwise a crash could leave the new name on a file whose
    // content never reached the disk.
    if (::fsync(fd.get()) != 0) return abandon(errno);
    if (int err = fd.Close()) {
        ::unlink(temp.c_str());
        return Fail("cannot write", path, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Fail("cannot replace", path, err);
    }
    // The rename itself is an entry in the folder and needs its own flush. An error from here on
    // means the new content is already in place but may not survive a crash.
    if (int err = SyncFolder(dir)) return Fail("cannot flush folder of", path, err);
    return Status::Ok();
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status Files::CreateFolders(const std::string& path, mode_t mode) {
    if (path.empty()) return Error{"cannot create an unnamed folder"};
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Creates one prefix per slash, then the whole path: "a/b" makes "a" and then "a/b".
        // Starting at pos + 1 steps over a leading slash, and prefixes that end in a slash, from
        // doubled or trailing ones, are skipped.
        pos = path.find('/', pos + 1);
        std::string prefix = path.substr(0, pos);
        if (prefix.empty() || prefix.back() == '/') continue;
        if (::mkdir(prefix.c_str(), mode) == 0) continue;
        int err = errno;
        if (err != EEXIST) return Fail("cannot create folder", prefix, err);
        // EEXIST also comes for a plain file of that name; a link to a folder passes, since
        // IsFolder follows links.
        if (!IsFolder(prefix)) return Fail("cannot create folder", prefix, ENOTDIR);
    }
    return Status::Ok();
}

Result<std::vector<std::string>> Files::ListSubFolders(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return Error{"cannot list " + path + ": " + ec.message()};
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc)) names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if
    // finished and only ec shows that the list is incomplete.
    if (ec) return Error{"cannot list " + path + ": " + ec.message()};
    std::sort(names.begin(), names.end());
    return names;
}

Status Files::DeleteFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail("cannot delete", path, errno);
    return Status::Ok();
}

Status Files::DeleteTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Status::Ok();
        return Fail("cannot examine", path, errno);
    }
    // lstat does not follow a link, so a link to a folder is deleted here as a link and its target
    // keeps its content.
    if (!S_ISDIR(st.st_mode)) return DeleteFile(path);
    Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        // The folder was swapped for a link or a file after lstat. Opening a link with these flags
        // can report either code, so both lead to deleting just the entry.
        if (errno == ELOOP || errno == ENOTDIR) return DeleteFile(path);
        return Fail("cannot open", path, errno);
    }
    if (Status s = RemoveContents(fd.get(), path, 0); !s) return s;
    fd.Close();
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) return Fail("cannot delete", path, errno);
    return Status::Ok();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Moving a lock onto itself must not close the descriptor, which would release the lock.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
}

Result<FileLock> Files::LockFolder(const std::string& folder, std::chrono::milliseconds wait) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return Fail("cannot lock", folder, errno);
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // flock belongs to the open file description, and each call opens the folder anew, so two
        // takers within one process exclude each other too. The non-blocking form is polled every
        // 2 ms because a blocking one has no time limit; with a wait of zero the first refusal
        // ends it.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Fail("cannot lock", folder, errno);
        if (std::chrono::steady_clock::now() >= until)
            return Error{"cannot lock " + folder + ": it stays in use by another save"};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return FileLock(fd.Release());
}

std::string Files::ConfigFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/korvex";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else {
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buf[4096];
        // A user without an entry gives 0 with `found` null, hence both checks. pw_dir points into
        // buf, so it is copied to home before buf goes out of scope.
        if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) home = ".";
    return home + "/.config/korvex";
}

}  // namespace korvex
