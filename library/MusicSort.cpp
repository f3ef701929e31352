#include "library/MusicSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CaseFold.h"
#include "core/Messages.h"

namespace korvex {
namespace {

// Byte order of UTF-8 text is code point order: the same answer on every machine.
int CompareText(const std::string& a, const std::string& b) {
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

int CompareFloat(float a, float b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

int Primary(const ReadMusicList::maidata& a, const ReadMusicList::maidata& b, int type, int d) {
    switch (static_cast<ReadMusicList::SORT_TYPE>(type)) {
        case ReadMusicList::SORT_TYPE::NAME:
            return CompareText(a.Ruby, b.Ruby);
        case ReadMusicList::SORT_TYPE::LEVEL:
            return CompareFloat(a.BackLv[d], b.BackLv[d]);
        case ReadMusicList::SORT_TYPE::NOTES_DES:
            return CompareText(a.Des[d], b.Des[d]);
        case ReadMusicList::SORT_TYPE::PLAYCNT:
            return a.Playcnt[d] < b.Playcnt[d] ? -1 : a.Playcnt[d] > b.Playcnt[d] ? 1 : 0;
        default:
            return 0;
    }
}

}  // namespace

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

std::vector<MusicSort::maidata> MusicSort::Sorted(const std::vector<maidata>& list, int type, int order,
                                                  int difficulty) {
    std::vector<maidata> out = list;
    Sort(out, type, order, difficulty);
    return out;
}

void MusicSort::Sort(std::vector<maidata>& list, int type, int order, int difficulty) {
    if (type < 0 || type >= static_cast<int>(ReadMusicList::SORT_TYPE::MAX)) return;
    const int d = std::clamp(difficulty, 0, ReadMusicList::DIF - 1);
    const bool ascending = order == 1;
    const bool secondary = type != static_cast<int>(ReadMusicList::SORT_TYPE::NAME);
    // The records are large: their places are sorted, and each record is moved once.
    std::vector<std::uint32_t> place(list.size());
    for (size_t i = 0; i < place.size(); ++i) place[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(place.begin(), place.end(), [&](std::uint32_t x, std::uint32_t y) {
        const maidata& a = list[x];
        const maidata& b = list[y];
        int c = Primary(a, b, type, d);
        if (!ascending) c = -c;
        if (c != 0) return c < 0;
        return secondary && CompareText(a.Ruby, b.Ruby) < 0;
    });
    std::vector<maidata> out;
    out.reserve(list.size());
    for (std::uint32_t i : place) out.push_back(std::move(list[i]));
    list = std::move(out);
}

int MusicSort::IndexOf(const std::vector<maidata>& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].FolderName == name) return static_cast<int>(i);
    }
    return -1;
}

bool MusicSort::ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
    return CaseFold::Contains(haystack, needle);
}

std::vector<MusicSort::maidata> MusicSort::Search(const std::vector<maidata>& list, std::string_view text) {
    std::vector<maidata> out;
    for (const maidata& r : list) {
        if (ContainsIgnoringCase(r.FolderName, text) || ContainsIgnoringCase(r.Artist, text))
            out.push_back(r);
    }
    return out;
}

}  // namespace korvex
