/*
 * Orders and filters song lists without moving any song record: a SongList names places in a
 * shared SongLibrary, and the work is done on those places. Sort packs the ranks the library keeps
 * for each song into one integer and sorts the integers; Search looks through the folded names and
 * artists kept there. Sorted does the same as Sort on a copy.
 */
#include "library/MusicSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CaseFold.h"
#include "core/Messages.h"

namespace korvex {

const char* MusicSort::TypeCaption(int type) {
    switch (type) {
        case 0:
            return Tr(Msg::SORT_FOLDER).c_str();
        case 1:
            return Tr(Msg::SORT_LEVEL).c_str();
        case 2:
            return Tr(Msg::SORT_DESIGNER).c_str();
        case 3:
            return Tr(Msg::SORT_PLAY_COUNT).c_str();
        default:
            return "";
    }
}

const char* MusicSort::OrderCaption(int order) {
    return Tr(order == 1 ? Msg::SORT_ASCENDING : Msg::SORT_DESCENDING).c_str();
}

SongList MusicSort::Sorted(const SongList& list, int type, int order, int difficulty) {
    SongList out = list;
    Sort(out, type, order, difficulty);
    return out;
}

void MusicSort::Sort(SongList& list, int type, int order, int difficulty) {
    // The size test also keeps an empty list, which may have no library, from being dereferenced
    // below.
    if (type < 0 || type >= static_cast<int>(ReadMusicList::SORT_TYPE::MAX) || list.size() < 2) return;
    const auto d = static_cast<size_t>(std::clamp(difficulty, 0, ReadMusicList::DIF - 1));
    const SortKeys& keys = list.library()->keys;
    // Stays in use for NAME, which has no case of its own in the switch.
    const std::vector<std::uint32_t>* primary = &keys.ruby;
    switch (static_cast<ReadMusicList::SORT_TYPE>(type)) {
        case ReadMusicList::SORT_TYPE::LEVEL:
            primary = &keys.level[d];
            break;
        case ReadMusicList::SORT_TYPE::NOTES_DES:
            primary = &keys.designer[d];
            break;
        case ReadMusicList::SORT_TYPE::PLAYCNT:
            primary = &keys.plays[d];
            break;
        default:
            break;
    }
    const bool ascending = order == 1;
    const bool secondary = type != static_cast<int>(ReadMusicList::SORT_TYPE::NAME);
    // One integer per song: the primary rank (turned over when descending) above the reading's
    // rank. The list's own order breaks the remaining ties, which keeps the sort stable.
    struct Entry {
        std::uint64_t key;
        std::uint32_t at;
    };
    const std::vector<SongList::Place>& places = list.places();
    std::vector<Entry> entries(places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const SongList::Place p = places[i];
        // Subtracting turns the order over: ranks 3 and 5 become 4294967292 and 4294967290, so 5
        // comes first.
        const std::uint32_t first = ascending ? (*primary)[p] : UINT32_MAX - (*primary)[p];
        // Ascending, a primary rank of 2 with a reading rank of 7 gives 2 * 2^32 + 7 = 8589934599.
        // The reading fills only the low half, so it decides only between equal primary ranks. For
        // NAME that half is 0.
        entries[i] = {static_cast<std::uint64_t>(first) << 32 | (secondary ? keys.ruby[p] : 0u),
                      static_cast<std::uint32_t>(i)};
    }
    // std::sort does not keep equal elements in order by itself, hence the comparison of `at`.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.at < b.at; });
    std::vector<SongList::Place> sorted(places.size());
    for (size_t i = 0; i < entries.size(); ++i) sorted[i] = places[entries[i].at];
    list = list.At(std::move(sorted));
}

int MusicSort::IndexOf(const SongList& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i) {
        // Songs in different folders may share a FolderName; the first in the list's order wins.
        if (list[i].FolderName == name) return static_cast<int>(i);
    }
    return -1;
}

bool MusicSort::ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
    return CaseFold::Contains(haystack, needle);
}

SongList MusicSort::Search(const SongList& list, std::string_view text) {
    std::vector<SongList::Place> found;
    // Returns before the library is dereferenced, since an empty list may have none.
    if (list.empty()) return list.At(std::move(found));
    const SongLibrary& library = *list.library();
    // Folded once for the whole list. An empty needle is found in every name, so it keeps all
    // songs.
    const std::u32string needle = CaseFold::Fold(text);
    for (const SongList::Place p : list.places()) {
        if (library.foldedName[p].find(needle) != std::u32string::npos ||
            library.foldedArtist[p].find(needle) != std::u32string::npos)
            found.push_back(p);
    }
    return list.At(std::move(found));
}

}  // namespace korvex
