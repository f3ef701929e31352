#pragma once
// The file access that the record files need, so that their rules stay free of the platform:
// the game passes the real file system (FileRecordStorage), tests may pass a stand-in.
#include <memory>
#include <string>
#include <string_view>

namespace korvex {

class RecordStorage {
  public:
    enum class ReadState { OK, MISSING, FAILED };

    virtual ~RecordStorage() = default;

    // The whole file as bytes. MISSING when nothing is at `path`; FAILED, with `error`, when
    // something is there but cannot be read.
    virtual ReadState ReadText(const std::string& path, std::string& text, std::string& error) = 0;
    // Replaces the file whole: whatever happens midway, even a killed process or a power cut, it
    // afterwards holds either its old content or `text`, never part of either.
    virtual bool ReplaceText(const std::string& path, std::string_view text, std::string& error) = 0;
    // Creates the missing file at `path` with `text` when nothing is there yet. A crash may leave
    // it empty or absent (both read as the blank records), so it need not be flushed; the default
    // replaces it with the full guarantee.
    virtual bool CreateText(const std::string& path, std::string_view text, std::string& error) {
        return ReplaceText(path, text, error);
    }
    // The folder and any missing parents; an existing folder is fine.
    virtual bool CreateFolders(const std::string& path, std::string& error) = 0;

    // While the returned hold lives, no other save of the record at `path` (from this process or
    // another: two windows, or the window and the command line) reads, merges or replaces it, so
    // a read, merge and replace under it loses nothing another wrote. Null, with `error`, when
    // the record stays in use or cannot be locked. The folder must exist. A storage that nothing
    // else shares (a test's stand-in) needs no lock: the default hold guards nothing.
    struct Hold {
        virtual ~Hold() = default;
    };
    virtual std::unique_ptr<Hold> HoldRecord(const std::string& path, std::string& error) {
        (void)path, (void)error;
        return std::make_unique<Hold>();
    }
};

}  // namespace korvex
