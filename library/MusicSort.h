#pragma once
// Ordering and filtering of the browsed song list, free of any screen: the browser (ReadMusicList)
// and `korvex library list` share them.
#include <string>
#include <string_view>
#include <vector>

#include "library/ReadMusicList.h"
#include "library/SongList.h"

namespace korvex {

class MusicSort {
  public:
    using maidata = ReadMusicList::maidata;

    // Captions of the sort type and order labels.
    static const char* TypeCaption(int type);  // "" for a type outside 0..3
    static const char* OrderCaption(int order);

    // The list ordered by `type` (ReadMusicList::SORT_TYPE) for difficulty `difficulty`: the
    // primary key ascending when `order` is 1, descending otherwise; LEVEL, NOTES_DES and PLAYCNT
    // then by Ruby, always ascending. Stable: songs equal in both keys keep the list's order. A
    // type outside 0..3 leaves the list as it is. Text keys compare by bytes. The songs are
    // ordered by their library's ranks (SortKeys): a few milliseconds for tens of thousands.
    static SongList Sorted(const SongList& list, int type, int order, int difficulty);
    // The same order, in place.
    static void Sort(SongList& list, int type, int order, int difficulty);

    // Index of the first record whose FolderName is `name`, or -1.
    static int IndexOf(const SongList& list, std::string_view name);

    // The records of `list`, in order, whose FolderName or Artist contains `text`, ignoring
    // letter case by simple case folding (CaseFold: Latin, Greek, Cyrillic, full-width letters).
    static SongList Search(const SongList& list, std::string_view text);
    static bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle);
};

}  // namespace korvex
