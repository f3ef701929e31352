#pragma once
// The song records of one library scan, shared by every list the browser shows over them.
//
// A browsed list (a folder's songs, sorted; a search result; the list kept while a search shows)
// holds places in the scan's records, never copies of them: opening ALL MUSIC, sorting it and
// searching it cost a few bytes per song, however large the library. Beside the records the
// library keeps every song's rank under each sort key (SortKeys), made once when the library is
// made (off the frame thread for the screen), so that a sort orders places by integers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

// A text that may be absent (null), as some fields of the built-in songs are.
using SongText = std::optional<std::string>;

// One playable song (ReadMusicList::maidata): the chart header and the player's saved records.
struct SongRecord {
    static constexpr int DIF = 7;  // entries of every per-difficulty array
    // [difficulty][RankingFile field][place 0..2]
    using RankingTable = std::array<std::array<std::array<SongText, 3>, 4>, DIF>;

    SongText ParentFolder;   // containing folder, "" at the top level, absent for the hidden song
    std::string FolderName;  // the song folder's own name
    std::string Title, Ruby, Artist, Bpm;
    std::array<SongText, DIF> First;  // "0.0f" when the header has none
    std::string Wait, Seek, Demoseek, Demolength, Trackname, Bgname, Mvname;
    std::array<float, DIF> BackLv{};  // level sort key
    std::array<std::string, DIF> Lv, Des, Score, Achieve, Rank, ScoreRemain;
    std::array<SongText, DIF> ADScoreRemain, ADRate;
    std::array<int, DIF> Playcnt{};
    // Online mode: the song's table; local songs share one empty table; absent for the built-in
    // songs. Shared, so that copying a record copies no table.
    std::shared_ptr<const RankingTable> Ranking;
    std::array<bool, DIF> AP{}, FC{}, ExistMusic{};
    int No = 0;  // -1 first built-in song, -2 hidden song, else the running number
};

// Every song's rank under each sort key: songs whose keys are equal share a rank, and a higher
// rank sorts after a lower one. Text keys compare by bytes (code point order for UTF-8).
struct SortKeys {
    std::vector<std::uint32_t> ruby;  // the title's reading
    // Per difficulty: the level key, the chart designer and the play count.
    std::array<std::vector<std::uint32_t>, SongRecord::DIF> level, designer, plays;

    static SortKeys Of(const std::vector<SongRecord>& songs);
};

// The records of one scan with their sort and search keys; never changed once made.
struct SongLibrary {
    explicit SongLibrary(std::vector<SongRecord> records);
    std::vector<SongRecord> songs;
    SortKeys keys;
    // Every song's FolderName and Artist case-folded (CaseFold::Fold), as the search compares.
    std::vector<std::u32string> foldedName, foldedArtist;
};

// Songs of one library in a browsing order. Copies are cheap: the records stay in the library.
class SongList {
  public:
    using Place = std::uint32_t;

    SongList() = default;
    // Every song of `library`, in library order.
    explicit SongList(std::shared_ptr<const SongLibrary> library);
    // The songs of `library` at `places`, in that order.
    SongList(std::shared_ptr<const SongLibrary> library, std::vector<Place> places);
    // `records` as a library of their own, in their order.
    static SongList Of(std::vector<SongRecord> records);

    std::size_t size() const { return places_.size(); }
    bool empty() const { return places_.empty(); }
    const SongRecord& operator[](std::size_t i) const { return library_->songs[places_[i]]; }
    const SongRecord& front() const { return (*this)[0]; }
    const SongRecord& back() const { return (*this)[size() - 1]; }
    // Drops the list and its hold on the library.
    void clear();

    const std::vector<Place>& places() const { return places_; }
    const std::shared_ptr<const SongLibrary>& library() const { return library_; }
    // The same library at other places.
    SongList At(std::vector<Place> places) const { return SongList(library_, std::move(places)); }
    // The records, copied, in list order.
    std::vector<SongRecord> Records() const;

    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SongRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const SongRecord*;
        using reference = const SongRecord&;

        const_iterator() = default;
        const_iterator(const SongList* list, std::size_t at) : list_(list), at_(at) {}
        reference operator*() const { return (*list_)[at_]; }
        pointer operator->() const { return &(*list_)[at_]; }
        reference operator[](difference_type n) const { return (*list_)[at_ + static_cast<std::size_t>(n)]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator& operator+=(difference_type n) {
            at_ = static_cast<std::size_t>(static_cast<difference_type>(at_) + n);
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        bool operator==(const const_iterator& o) const { return at_ == o.at_; }
        auto operator<=>(const const_iterator& o) const { return at_ <=> o.at_; }

      private:
        const SongList* list_ = nullptr;
        std::size_t at_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    std::shared_ptr<const SongLibrary> library_;
    std::vector<Place> places_;
};

}  // namespace korvex
