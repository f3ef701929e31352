#pragma once
// The library scan away from the frame thread, and the cache of the last scan.
//
// The cache file keeps every song record of the last scan with the time stamps and sizes of the
// song's chart and record file. A scan that finds both unchanged takes the kept record instead
// of reading the chart and the records again; the song select screen shows the kept list at once
// while the scan runs.
//
// The scanner runs one scan on a worker thread: first the cached list (when there is a cache),
// then the fresh one, which it writes back to the cache. The frame thread takes each when ready.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "library/ReadMusicList.h"
#include "platform/Result.h"

namespace korvex {

class RecordStorage;

// What identifies one version of a file: absent, or its modification time, size and inode.
struct FileStamp {
    bool exists = false;
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;

    static FileStamp Of(const std::string& path);
    bool operator==(const FileStamp&) const = default;
};

class LibraryCache {
  public:
    struct Entry {
        FileStamp chart, record;
        ReadMusicList::maidata song;  // No is the scan's, renumbered on reuse
    };

    // The song paths (relative to the library root) in scan order, and the folder list.
    std::vector<std::string> order;
    std::vector<std::string> folders;

    // The kept record of song `path` when its chart and record file are as they were.
    const ReadMusicList::maidata* Reuse(const std::string& path, const FileStamp& chart,
                                        const FileStamp& record) const;
    void Add(const std::string& path, const FileStamp& chart, const FileStamp& record,
             const ReadMusicList::maidata& song);
    const Entry* Find(const std::string& path) const;
    size_t size() const { return order.size(); }

    // The file's text, and back. A file that is not one of ours, or is cut or damaged, reads as
    // an error (the scan then reads every song).
    std::string Text() const;
    static Result<LibraryCache> FromText(std::string_view text);
    // The number of songs the file's text says it holds, read from its head alone (0 when it is
    // not one of ours).
    static size_t SongsIn(std::string_view text);
    static Result<LibraryCache> Load(const std::string& path);
    // Writes the file (with its folder) unless it already holds this text.
    Status Save(const std::string& path) const;

  private:
    std::unordered_map<std::string, Entry> entries_;
};

class LibraryScanner {
  public:
    // Starts the scan of `source` (its storage and preferences are not used: the scanner reads
    // the record files through its own storage, and the hidden song is the screen's). Song
    // numbers start at `firstNo`.
    // `browse`: the browsed list each result comes with (ReadMusicList::Browse).
    LibraryScanner(ReadMusicList::ScanSource source, std::unique_ptr<RecordStorage> storage, int firstNo,
                   ReadMusicList::BrowseRequest browse);
    // Stops a scan midway (the cache is then left as it was) and waits for the worker.
    ~LibraryScanner();
    LibraryScanner(const LibraryScanner&) = delete;
    LibraryScanner& operator=(const LibraryScanner&) = delete;

    // The last scan's list as the cache kept it, once (nothing when there is no usable cache).
    std::optional<ReadMusicList::Library> TakeCached();
    // The fresh list, once, when the scan has ended.
    std::optional<ReadMusicList::Library> TakeFresh();
    // Waits up to `seconds` for the fresh list; true when it is there (TakeFresh then has it).
    bool WaitFresh(double seconds);
    // Waits up to `seconds` for the fresh list, or until the cache file is seen to hold at least
    // `songs` songs (a large library is not worth a wait: its kept list is shown when read).
    // True when either came.
    bool WaitFreshOrCached(double seconds, size_t songs);
    bool done() const { return done_.load(); }

  private:
    void Run();
    // The cached list (published as soon as it is made) and the fresh one (returned).
    std::optional<ReadMusicList::Library> ScanHere();

    ReadMusicList::ScanSource source_;
    std::unique_ptr<RecordStorage> storage_;
    int firstNo_;
    ReadMusicList::BrowseRequest browse_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<ReadMusicList::Library> cached_, fresh_;
    size_t keptSongs_ = 0;  // the songs of the cache file, once its text is read
    std::thread worker_;
};

}  // namespace korvex
