#pragma once
// Ordering and filtering of the browsed song list, free of any screen: the browser (ReadMusicList)
// and `korvex library list` share them.
#include <string>
#include <string_view>
#include <vector>

#include "library/ReadMusicList.h"

namespace korvex {

class MusicSort {
  public:
    using maidata = ReadMusicList::maidata;

    // Captions of the sort type and order labels.
    static const char* TypeCaption(int type);  // "" for a type outside 0..3
    static const char* OrderCaption(int order);

    // The list ordered by `type` (ReadMusicList::SORT_TYPE) for difficulty `difficulty`: the
    // primary key ascending when `order` is 1, descending otherwise; LEVEL, NOTES_DES and PLAYCNT
    // then by Ruby, always ascending. Stable. A type outside 0..3 returns the list unchanged.
    static std::vector<maidata> Sorted(const std::vector<maidata>& list, int type, int order, int difficulty);
    // The same order, in place.
    static void Sort(std::vector<maidata>& list, int type, int order, int difficulty);

    // Index of the first record whose FolderName is `name`, or -1.
    static int IndexOf(const std::vector<maidata>& list, std::string_view name);

    // The records of `list`, in order, whose FolderName or Artist contains `text`, ignoring
    // letter case by simple case folding (CaseFold: Latin, Greek, Cyrillic, full-width letters).
    static std::vector<maidata> Search(const std::vector<maidata>& list, std::string_view text);
    static bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle);
};

}  // namespace korvex
