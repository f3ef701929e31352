#pragma once
// The file system as the game uses it: whole-file text reads and writes, folders, listing of
// sub-folders and deletion of folder trees. Paths are plain UTF-8 strings.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace korvex {

// An advisory lock on a folder, held until this goes away (or the process ends, however it ends).
// Other takers of the same folder's lock, in this process or another, wait for it.
class FileLock {
  public:
    FileLock() = default;
    explicit FileLock(int fd) : fd_(fd) {}
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

class Files {
  public:
    // The whole file as bytes (no line-end or encoding changes).
    static Result<std::string> ReadText(const std::string& path);

    // Creates or truncates the file and writes the text. A crash midway can leave a partial file;
    // use WriteTextAtomic for records.
    static Status WriteText(const std::string& path, std::string_view text);

    // Replaces the file so that it holds either its old content or the new one, never part of
    // either, even if the process or the machine stops midway: a temporary file beside the target
    // is written, flushed to disk, renamed over the target, and the folder is flushed. `mode` is
    // the new file's permission bits before the umask (0600 for secrets).
    static Status WriteTextAtomic(const std::string& path, std::string_view text, mode_t mode = 0666);

    // Creates a new file with the text; fails when anything (a file, a link) is already at `path`,
    // so it never replaces what another writer put there. Not flushed to disk: for files whose
    // loss or truncation by a crash costs nothing (a blank record file, which reads the same
    // empty), where a flush per file would dominate a scan of thousands.
    static Status CreateText(const std::string& path, std::string_view text);

    // A path that cannot be examined reads as absent. Plain bool on purpose: a Result<bool> in an
    // if would test success, not existence.
    static bool Exists(const std::string& path);
    static bool IsFolder(const std::string& path);

    // Creates the folder and any missing parents; an existing folder is fine.
    static Status CreateFolders(const std::string& path, mode_t mode = 0777);

    // Names (not paths) of the folders directly inside `path`, symbolic links to folders
    // included, sorted by byte value so every run lists them in the same order.
    static Result<std::vector<std::string>> ListSubFolders(const std::string& path);

    // Deletes one file or symbolic link; an absent file is not an error.
    static Status DeleteFile(const std::string& path);

    // Deletes a folder and everything in it; an absent path is not an error. Symbolic links are
    // removed as links and never followed, so nothing outside the tree is touched, even if the
    // tree changes while it is being deleted.
    static Status DeleteTree(const std::string& path);

    // Takes the exclusive advisory lock (flock) of the folder at `folder`, waiting at most `wait`
    // for another holder to let go (zero: only tries). Nothing is written into the folder. Fails
    // when the lock stays taken or the folder cannot be opened.
    static Result<FileLock> LockFolder(const std::string& folder, std::chrono::milliseconds wait);

    // This program's own configuration folder: $XDG_CONFIG_HOME/korvex, or ~/.config/korvex when
    // XDG_CONFIG_HOME is unset or not absolute. Not created here.
    static std::string ConfigFolder();
};

}  // namespace korvex
