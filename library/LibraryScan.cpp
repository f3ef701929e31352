/*
 * Writes the songs of a scan to a text cache, reads them back, and runs the scan on a worker
 * thread. Text and FromText pass the same fields in the same order through Writer and Reader, so
 * the two sides have to change together. The worker publishes the cached list in cached_ first,
 * then scans with the old cache as a source of unchanged records and publishes the result in
 * fresh_. The Take and Wait methods reach both lists under mutex_, and ready_ is notified whenever
 * something new can be seen there.
 */
#include "library/LibraryScan.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>

#include "core/RecordStorage.h"
#include "platform/Files.h"

namespace korvex {
namespace {

using maidata = ReadMusicList::maidata;
constexpr int DIF = ReadMusicList::DIF;
// Both readers compare this text byte for byte, so changing it turns away caches written before,
// and the next scan reads every song. A change of the field layout needs a change here too, since
// the fields carry no names.
constexpr std::string_view kHeader = "korvex library cache 1\n";

// The file is a run of fields, each "<length>:<bytes>" ("~" for an absent text), so any bytes a
// chart holds survive unchanged.
class Writer {
  public:
    // "abc" becomes "3:abc" and an empty text "0:", which stays distinct from the "~" of an absent
    // one.
    void Put(const std::string& v) {
        out += std::to_string(v.size());
        out += ':';
        out += v;
    }
    void PutOpt(const std::optional<std::string>& v) {
        if (v)
            Put(*v);
        else
            out += '~';
    }
    void Num(std::int64_t v) { Put(std::to_string(v)); }
    // Stores the bits as a whole number, so the value comes back exactly, without decimal
    // rounding: 1.0f is written as "10:1065353216".
    void Float(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Num(bits);
    }
    std::string out;
};

// Walks the text once from front to back. A getter that fails may already have moved at_, so the
// caller has to give up the whole text at the first false. Only a view is held: the text must
// outlive the reader.
class Reader {
  public:
    explicit Reader(std::string_view text) : in_(text) {}
    bool Get(std::string& v) {
        std::optional<std::string> o;
        // The "~" of an absent text counts as damage where a plain text is due.
        if (!GetOpt(o) || !o) return false;
        v = std::move(*o);
        return true;
    }
    bool GetOpt(std::optional<std::string>& v) {
        if (at_ < in_.size() && in_[at_] == '~') {
            ++at_;
            v.reset();
            return true;
        }
        size_t length = 0, digits = 0;
        // At most twelve digits are taken; in a longer run the next character is a digit where the
        // colon is due, and the field is refused.
        while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9' && digits < 12) {
            length = length * 10 + static_cast<size_t>(in_[at_] - '0');
            ++at_;
            ++digits;
        }
        if (digits == 0 || at_ >= in_.size() || in_[at_] != ':') return false;
        ++at_;
        // Compared with what is left instead of adding to at_, so a huge length cannot wrap round.
        if (length > in_.size() - at_) return false;
        v = std::string(in_.substr(at_, length));
        at_ += length;
        return true;
    }
    bool Num(std::int64_t& v) {
        std::string s;
        if (!Get(s) || s.empty() || s.size() > 20) return false;
        size_t i = s[0] == '-' ? 1 : 0;
        if (i == s.size()) return false;
        std::int64_t x = 0;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            x = x * 10 + (s[i] - '0');
        }
        v = s[0] == '-' ? -x : x;
        return true;
    }
    bool Float(float& v) {
        std::int64_t bits = 0;
        if (!Num(bits) || bits < 0 || bits > 0xffffffffLL) return false;
        const auto b = static_cast<std::uint32_t>(bits);
        std::memcpy(&v, &b, sizeof v);
        return true;
    }
    bool Flag(bool& v) {
        std::int64_t x = 0;
        if (!Num(x) || (x != 0 && x != 1)) return false;
        v = x == 1;
        return true;
    }
    bool AtEnd() const { return at_ == in_.size(); }

  private:
    std::string_view in_;
    size_t at_ = 0;
};

void PutStamp(Writer& w, const FileStamp& s) {
    w.Num(s.exists ? 1 : 0);
    w.Num(s.mtimeNs);
    w.Num(s.size);
    // An inode beyond the signed range goes out as a negative number, and GetStamp casts it back.
    w.Num(static_cast<std::int64_t>(s.inode));
}

bool GetStamp(Reader& r, FileStamp& s) {
    std::int64_t exists = 0, inode = 0;
    if (!r.Num(exists) || !r.Num(s.mtimeNs) || !r.Num(s.size) || !r.Num(inode)) return false;
    s.exists = exists == 1;
    s.inode = static_cast<std::uint64_t>(inode);
    return true;
}

// The order of the fields here is the file format, and GetSong has to follow it. Neither No nor
// the ranking is written: numbers are given anew at each scan, and GetSong sets the empty table.
void PutSong(Writer& w, const maidata& m) {
    w.PutOpt(m.ParentFolder);
    for (const std::string* t : {&m.FolderName, &m.Title, &m.Ruby, &m.Artist, &m.Bpm, &m.Wait, &m.Seek,
                                 &m.Demoseek, &m.Demolength, &m.Trackname, &m.Bgname, &m.Mvname})
        w.Put(*t);
    for (int d = 0; d < DIF; ++d) {
        w.PutOpt(m.First[d]);
        w.Float(m.BackLv[d]);
        for (const auto* a : {&m.Lv, &m.Des, &m.Score, &m.Achieve, &m.Rank, &m.ScoreRemain}) w.Put((*a)[d]);
        w.PutOpt(m.ADScoreRemain[d]);
        w.PutOpt(m.ADRate[d]);
        w.Num(m.Playcnt[d]);
        w.Num(m.AP[d] ? 1 : 0);
        w.Num(m.FC[d] ? 1 : 0);
        w.Num(m.ExistMusic[d] ? 1 : 0);
    }
}

// Stops at the first bad field and leaves `m` partly filled; FromText then drops the whole cache.
bool GetSong(Reader& r, maidata& m) {
    if (!r.GetOpt(m.ParentFolder)) return false;
    for (std::string* t : {&m.FolderName, &m.Title, &m.Ruby, &m.Artist, &m.Bpm, &m.Wait, &m.Seek, &m.Demoseek,
                           &m.Demolength, &m.Trackname, &m.Bgname, &m.Mvname})
        if (!r.Get(*t)) return false;
    for (int d = 0; d < DIF; ++d) {
        if (!r.GetOpt(m.First[d]) || !r.Float(m.BackLv[d])) return false;
        for (auto* a : {&m.Lv, &m.Des, &m.Score, &m.Achieve, &m.Rank, &m.ScoreRemain})
            if (!r.Get((*a)[d])) return false;
        // The count is checked as a 64-bit number first, so the cast to int below cannot cut it.
        std::int64_t played = 0;
        if (!r.GetOpt(m.ADScoreRemain[d]) || !r.GetOpt(m.ADRate[d]) || !r.Num(played) || played < 0 ||
            played > INT32_MAX || !r.Flag(m.AP[d]) || !r.Flag(m.FC[d]) || !r.Flag(m.ExistMusic[d]))
            return false;
        m.Playcnt[d] = static_cast<int>(played);
    }
    // Only local songs are kept, and they all have the empty ranking table.
    m.Ranking = ReadMusicList::EmptyRanking();
    return true;
}

}  // namespace

FileStamp FileStamp::Of(const std::string& path) {
    struct stat st {};
    FileStamp s;
    // Any failure of stat, not just a missing file, gives the stamp of an absent file.
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.size = static_cast<std::int64_t>(st.st_size);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

const LibraryCache::Entry* LibraryCache::Find(const std::string& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second;
}

const maidata* LibraryCache::Reuse(const std::string& path, const FileStamp& chart,
                                   const FileStamp& record) const {
    const Entry* e = Find(path);
    // The chart has to exist, but the record file may be absent in both stamps, which then compare
    // equal.
    if (!e || !chart.exists || !(e->chart == chart) || !(e->record == record)) return nullptr;
    return &e->song;
}

void LibraryCache::Add(const std::string& path, const FileStamp& chart, const FileStamp& record,
                       const maidata& song) {
    // A path added again replaces its entry and keeps its first place in `order`. So each path
    // stands there once and has an entry, which Text relies on when it calls at().
    auto [it, added] = entries_.insert_or_assign(path, Entry{chart, record, song});
    if (added) order.push_back(path);
}

std::string LibraryCache::Text() const {
    Writer w;
    w.out = std::string(kHeader);
    w.Num(static_cast<std::int64_t>(folders.size()));
    for (const std::string& f : folders) w.Put(f);
    w.Num(static_cast<std::int64_t>(order.size()));
    // Goes by `order`, not by the hash map, whose own order may differ from run to run. Save
    // depends on equal caches giving equal text.
    for (const std::string& path : order) {
        const Entry& e = entries_.at(path);
        w.Put(path);
        PutStamp(w, e.chart);
        PutStamp(w, e.record);
        PutSong(w, e.song);
    }
    // A member of a local is not moved out on its own; without the move the whole text would be
    // copied.
    return std::move(w.out);
}

Result<LibraryCache> LibraryCache::FromText(std::string_view text) {
    const Error bad{"the library cache is damaged"};
    if (!text.starts_with(kHeader)) return Error{"not a library cache of this version"};
    Reader r(text.substr(kHeader.size()));
    LibraryCache cache;
    std::int64_t n = 0;
    // A field takes at least two bytes, so a count above the text's length must be damage.
    // Checking before the resize keeps a damaged number from asking for huge memory.
    if (!r.Num(n) || n < 0 || n > static_cast<std::int64_t>(text.size())) return bad;
    cache.folders.resize(static_cast<size_t>(n));
    for (std::string& f : cache.folders)
        if (!r.Get(f)) return bad;
    if (!r.Num(n) || n < 0 || n > static_cast<std::int64_t>(text.size())) return bad;
    cache.order.reserve(static_cast<size_t>(n));
    cache.entries_.reserve(static_cast<size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        std::string path;
        Entry e;
        if (!r.Get(path) || !GetStamp(r, e.chart) || !GetStamp(r, e.record) || !GetSong(r, e.song))
            return bad;
        // The file holds no numbers; ScanHere and Scan number the songs they take over.
        e.song.No = 0;
        // Of a path that comes twice the first entry stays. The map gets a copy of `path`, so it
        // can still be moved into `order`.
        if (cache.entries_.emplace(path, std::move(e)).second) cache.order.push_back(std::move(path));
    }
    // Bytes left over mean that a count or a length was wrong somewhere before.
    if (!r.AtEnd()) return bad;
    return cache;
}

// The songs themselves are not checked, so a text with a good head may give a count here and still
// be refused by FromText.
size_t LibraryCache::SongsIn(std::string_view text) {
    if (!text.starts_with(kHeader)) return 0;
    Reader r(text.substr(kHeader.size()));
    std::int64_t n = 0;
    if (!r.Num(n) || n < 0 || n > static_cast<std::int64_t>(text.size())) return 0;
    // The folder names have no total length in front, so they are read through to reach the song
    // count behind them.
    std::string folder;
    for (std::int64_t i = 0; i < n; ++i)
        if (!r.Get(folder)) return 0;
    if (!r.Num(n) || n < 0 || n > static_cast<std::int64_t>(text.size())) return 0;
    return static_cast<size_t>(n);
}

Result<LibraryCache> LibraryCache::Load(const std::string& path) {
    Result<std::string> text = Files::ReadText(path);
    if (!text) return Error{text.error()};
    return FromText(*text);
}

Status LibraryCache::Save(const std::string& path) const {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        if (Status made = Files::CreateFolders(path.substr(0, slash)); !made) return made;
    const std::string text = Text();
    // A scan that found everything as it was leaves the file alone (no write, no flush).
    if (Result<std::string> was = Files::ReadText(path); was && *was == text) return Status::Ok();
    return Files::WriteTextAtomic(path, text);
}

LibraryScanner::LibraryScanner(ReadMusicList::ScanSource source, std::unique_ptr<RecordStorage> storage,
                               int firstNo, ReadMusicList::BrowseRequest browse)
    : source_(std::move(source)),
      storage_(std::move(storage)),
      firstNo_(firstNo),
      browse_(std::move(browse)) {
    // The copied source is pointed at the scanner's own storage, which storage_ keeps alive until
    // the worker has been joined.
    source_.Storage = storage_.get();
    source_.Prefs = nullptr;
    // Started last, when every member that Run reads has been set.
    worker_ = std::thread([this] { Run(); });
}

LibraryScanner::~LibraryScanner() {
    // Scan looks at the flag between top-level folders, so the join can last until the folder in
    // hand is done.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void LibraryScanner::Run() {
    std::optional<ReadMusicList::Library> scanned = ScanHere();
    // A stopped scan publishes nothing, and done_ stays false.
    if (!scanned) return;
    // Published only once the caches and a kept list nobody took are gone: the frame thread joins
    // this thread when it takes the list, and tens of thousands of records take milliseconds to
    // free.
    std::optional<ReadMusicList::Library> untaken;
    {
        std::lock_guard lock(mutex_);
        // Moved out under the lock but freed after it, so a frame thread that asks for a list does
        // not wait for the freeing.
        untaken = std::move(cached_);
        cached_.reset();
    }
    untaken.reset();
    std::lock_guard lock(mutex_);
    // The list is in place before done_ is set, so a caller that sees done() finds it with
    // TakeFresh, unless it was taken already.
    fresh_ = std::move(scanned);
    done_ = true;
    ready_.notify_all();
}

// Both caches are locals here, so they are freed on return, before Run publishes.
std::optional<ReadMusicList::Library> LibraryScanner::ScanHere() {
    std::optional<LibraryCache> old;
    if (!source_.CachePath.empty()) {
        if (Result<std::string> text = Files::ReadText(source_.CachePath)) {
            // The size is told before the reading: the screen need not wait for a large list.
            {
                std::lock_guard lock(mutex_);
                keptSongs_ = LibraryCache::SongsIn(*text);
                ready_.notify_all();
            }
            // A damaged cache leaves `old` empty: no kept list is shown, and Scan reads every
            // song.
            if (Result<LibraryCache> loaded = LibraryCache::FromText(*text)) old = std::move(*loaded);
        }
    }
    if (old) {
        // The kept list as it was, behind the first built-in song as it is now.
        ReadMusicList::Library kept;
        std::vector<std::string> ignored;  // the fresh scan tells them
        kept.songs.reserve(old->size() + 2);
        kept.songs.push_back(ReadMusicList::LumenfallRecord(source_, ignored));
        if (source_.Secret) kept.songs.push_back(*source_.Secret);
        // Numbers run on from firstNo_: with 5 and three kept songs they are 5, 6 and 7. The fresh
        // scan starts at the same number, so a song may get another one there if songs before it
        // came or went.
        kept.nextNo = firstNo_;
        // Entry 0 has to be the one for all songs, as SongsOf takes index 0 for the whole library.
        kept.folders =
            old->folders.empty() ? std::vector<std::string>{ReadMusicList::ALL_MUSIC} : old->folders;
        for (const std::string& path : old->order) {
            // FromText puts a path into `order` only along with its entry, so Find does not return
            // null here.
            kept.songs.push_back(old->Find(path)->song);
            kept.songs.back().No = kept.nextNo++;
        }
        // Sorted before the lock is taken, so the frame thread never waits for the sorting.
        ReadMusicList::Browse(kept, browse_);
        std::lock_guard lock(mutex_);
        cached_ = std::move(kept);
        ready_.notify_all();
    }
    LibraryCache fresh;
    ReadMusicList::Library scanned = ReadMusicList::Scan(
        source_, firstNo_, old ? &*old : nullptr, source_.CachePath.empty() ? nullptr : &fresh, &stop_);
    // Has to come before Save: a stopped scan knows only some of the folders, and its cache would
    // replace the complete one.
    if (stop_) return std::nullopt;
    ReadMusicList::Browse(scanned, browse_);
    if (!source_.CachePath.empty()) {
        if (Status saved = fresh.Save(source_.CachePath); !saved)
            scanned.messages.push_back("the library cache cannot be written: " + saved.error());
    }
    return scanned;
}

std::optional<ReadMusicList::Library> LibraryScanner::TakeCached() {
    std::lock_guard lock(mutex_);
    std::optional<ReadMusicList::Library> out = std::move(cached_);
    // An optional that was moved from still counts as filled; without the reset a second call
    // would return a hollow list.
    cached_.reset();
    return out;
}

std::optional<ReadMusicList::Library> LibraryScanner::TakeFresh() {
    std::lock_guard lock(mutex_);
    std::optional<ReadMusicList::Library> out = std::move(fresh_);
    fresh_.reset();
    return out;
}

bool LibraryScanner::WaitFresh(double seconds) {
    std::unique_lock lock(mutex_);
    // Looks at the list and not at done_: once TakeFresh has taken it, a further wait runs its
    // full time and returns false.
    return ready_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return fresh_.has_value(); });
}

bool LibraryScanner::WaitFreshOrCached(double seconds, size_t songs) {
    std::unique_lock lock(mutex_);
    return ready_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        // With `songs` at 0 this holds at once, as keptSongs_ starts at 0. It can also hold
        // through keptSongs_ before a kept list is there, so the caller still has to check what
        // TakeCached gives.
        return fresh_.has_value() || (cached_.has_value() && cached_->size() >= songs) || keptSongs_ >= songs;
    });
}

}  // namespace korvex
