/*
 * Turns the records of one scan into a library that lists share, and builds lists of places over
 * it. Making a library sorts the song indices per sort key, stores the resulting integer ranks,
 * then folds folder names and artists for searching. Lists hold the library through a shared
 * pointer and index into its records, so the records live as long as some list or other holder
 * keeps them.
 */
#include "library/SongList.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/CaseFold.h"

namespace korvex {
namespace {

// Ranks of `n` songs by `less` (a strict weak order over song indices) and `same` (its
// equivalence): the songs sorted once, and each run of equal keys given one rank.
template <typename Less, typename Same>
std::vector<std::uint32_t> Ranks(std::size_t n, Less less, Same same) {
    // Sorts indices rather than songs, then walks the sorted order and raises the rank where the
    // key changes. For keys B, A, B the order is 1, 0, 2 or 1, 2, 0, and both give ranks 1, 0, 1.
    // So it does not matter that std::sort may swap equal songs.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), less);
    std::vector<std::uint32_t> rank(n);
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && !same(order[i - 1], order[i])) ++r;
        rank[order[i]] = r;
    }
    return rank;
}

std::vector<std::uint32_t> TextRanks(const std::vector<SongRecord>& songs,
                                     const std::string& (*key)(const SongRecord&, int), int d) {
    return Ranks(
        songs.size(), [&](std::uint32_t a, std::uint32_t b) { return key(songs[a], d) < key(songs[b], d); },
        [&](std::uint32_t a, std::uint32_t b) { return key(songs[a], d) == key(songs[b], d); });
}

// A level key that is not a number (no scan makes one) sorts first, as the lowest.
float Level(const SongRecord& r, int d) {
    // NaN compares false with everything, which would break the strict weak order that std::sort
    // requires; negative infinity keeps the order valid.
    const float v = r.BackLv[static_cast<std::size_t>(d)];
    return std::isnan(v) ? -INFINITY : v;
}

}  // namespace

SortKeys SortKeys::Of(const std::vector<SongRecord>& songs) {
    SortKeys k;
    const std::size_t n = songs.size();
    k.ruby = TextRanks(
        songs, [](const SongRecord& r, int) -> const std::string& { return r.Ruby; }, 0);
    for (int d = 0; d < SongRecord::DIF; ++d) {
        const auto at = static_cast<std::size_t>(d);
        k.designer[at] = TextRanks(
            songs,
            [](const SongRecord& r, int e) -> const std::string& {
                return r.Des[static_cast<std::size_t>(e)];
            },
            d);
        k.level[at] = Ranks(
            n, [&](std::uint32_t a, std::uint32_t b) { return Level(songs[a], d) < Level(songs[b], d); },
            [&](std::uint32_t a, std::uint32_t b) { return Level(songs[a], d) == Level(songs[b], d); });
        k.plays[at] = Ranks(
            n, [&](std::uint32_t a, std::uint32_t b) { return songs[a].Playcnt[at] < songs[b].Playcnt[at]; },
            [&](std::uint32_t a, std::uint32_t b) { return songs[a].Playcnt[at] == songs[b].Playcnt[at]; });
    }
    return k;
}

// Members are initialised in declaration order, so songs is filled before keys reads it; declaring
// keys first would rank an unbuilt vector.
SongLibrary::SongLibrary(std::vector<SongRecord> records)
    : songs(std::move(records)), keys(SortKeys::Of(songs)) {
    foldedName.reserve(songs.size());
    foldedArtist.reserve(songs.size());
    // The folded texts are parallel to songs: index i in either vector belongs to songs[i].
    for (const SongRecord& r : songs) {
        foldedName.push_back(CaseFold::Fold(r.FolderName));
        foldedArtist.push_back(CaseFold::Fold(r.Artist));
    }
}

SongList::SongList(std::shared_ptr<const SongLibrary> library) : library_(std::move(library)) {
    if (!library_) return;
    places_.resize(library_->songs.size());
    std::iota(places_.begin(), places_.end(), Place{0});
}

SongList::SongList(std::shared_ptr<const SongLibrary> library, std::vector<Place> places)
    : library_(std::move(library)), places_(std::move(places)) {
    // Places mean nothing without records, and operator[] reads through library_, so a list
    // without a library must be empty.
    if (!library_) places_.clear();
}

SongList SongList::Of(std::vector<SongRecord> records) {
    return SongList(std::make_shared<const SongLibrary>(std::move(records)));
}

void SongList::clear() {
    places_.clear();
    library_.reset();
}

std::vector<SongRecord> SongList::Records() const {
    std::vector<SongRecord> out;
    out.reserve(size());
    for (const SongRecord& r : *this) out.push_back(r);
    return out;
}

}  // namespace korvex
