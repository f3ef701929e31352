/*
 * Builds the song library from the folders on disk and gives it to the browser. Scan lists the
 * library root, takes each song from the cache or makes its record with BuildRecord, and numbers
 * the songs as it finds them. Share then freezes the records into a SongLibrary that the lists
 * refer to by place, Browse adds the sorted list of one folder, and TakeLibrary moves the result
 * into the members. LoadMusic does the scan on the calling thread; Scan and Browse work only on
 * what they are passed, so LibraryScanner can run them on its worker.
 */
#include "library/ReadMusicList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "core/ChartText.h"
#include "core/RecordStorage.h"
#include "core/ScoreFile.h"
#include "library/LibraryScan.h"
#include "library/MusicSort.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "scoring/RankingFile.h"
#include "scoring/RecordKeeper.h"

namespace korvex {
namespace {

using D = Readmaidata;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A record text that must be an integer; anything else counts as 0 (an empty text from an absent
// preference, a hand-edited file).
long long WholeNumber(const std::string& text) {
    const std::string_view t = ChartText::Trim(text);
    if (t.empty()) return 0;
    char* end = nullptr;
    // strtoll needs a terminated text, which a view into a longer one does not give.
    const std::string s(t);
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole text has to be a number: "12abc" gives 0, not 12.
    return *end == '\0' ? v : 0;
}

std::string Fixed(float v, int decimals) {
    // An infinite or undefined value is shown as 0. Any finite float has at most 39 digits before
    // the point, so the buffer holds it with the few decimals asked for here.
    if (!std::isfinite(v)) v = 0;
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, static_cast<double>(v));
    return b;
}

}  // namespace

std::string ReadMusicList::LibraryRoot(const ScanSource& source) {
    return source.OnlineMode ? source.FolderPath + "/sftp/" + source.SftpServerName
                             : source.FolderPath + "/score";
}

// Turns a level text into a number to sort by: "13-" gives 12.9, "13" gives 13 and "13+" gives
// 13.5. For a built-in song the minus is ignored. An empty text gets -999, below every numbered
// level, and a text without digits, such as "?", gets 1e8.
float ReadMusicList::LevelKey(const std::string& level, bool builtIn) {
    if (level.empty()) return -999.0f;
    std::string digits;
    for (char c : level) {
        if (IsDigit(c)) digits += c;
    }
    if (digits.empty()) return 1e8f;
    // A long run of digits is still a finite float; past its range it is the largest one.
    const float x = std::fmin(std::strtof(digits.c_str(), nullptr), 3.0e38f);
    if (ChartText::Contains(level, '+')) return x + 0.5f;
    if (!builtIn && ChartText::Contains(level, '-')) return x - 0.1f;
    return x;
}

// The reverse of what BuildRecord does to the folder name: it gives back the path below the
// library root.
std::string ReadMusicList::SongPath(const maidata& r) {
    if (!r.ParentFolder || r.ParentFolder->empty()) return r.FolderName;
    return *r.ParentFolder + "/" + r.FolderName;
}

SongList ReadMusicList::FolderSongs(int index) const {
    return SongsOf(mAllData.library(), pFolderList, index);
}

SongList ReadMusicList::SongsOf(const std::shared_ptr<const SongLibrary>& songs,
                                const std::vector<std::string>& folders, int index) {
    if (!songs) return {};
    // Index 0 stands for all songs, and an index out of range is treated the same way.
    if (index <= 0 || index >= static_cast<int>(folders.size())) return SongList(songs);
    std::vector<SongList::Place> out;
    const std::string& name = folders[static_cast<size_t>(index)];
    for (size_t i = 0; i < songs->songs.size(); ++i) {
        const maidata& r = songs->songs[i];
        if (r.ParentFolder && *r.ParentFolder == name) out.push_back(static_cast<SongList::Place>(i));
    }
    return SongList(songs, std::move(out));
}

// With `exact` the search starts at 1, since entry 0 is not a real folder. Otherwise the first
// name that contains `folder` wins, so "pop" finds "my pop songs". Nothing found gives 0, which is
// all songs.
int ReadMusicList::FindFolder(const std::vector<std::string>& folders, const std::string& folder,
                              bool exact) {
    for (size_t i = exact ? 1 : 0; i < folders.size(); ++i) {
        if (exact ? folders[i] == folder : folders[i].find(folder) != std::string::npos)
            return static_cast<int>(i);
    }
    return 0;
}

void ReadMusicList::Share(Library& library) {
    // Makes a second call harmless: by then the songs have been moved away, and counting again
    // would give empty folders.
    if (library.shared) return;
    // Has to be counted before the next line moves the songs out.
    library.info = FolderStats(library.songs, library.folders);
    library.shared = std::make_shared<const SongLibrary>(std::move(library.songs));
    library.songs.clear();
}

void ReadMusicList::Browse(Library& library, const BrowseRequest& request) {
    Share(library);
    // Without this test an exact request for all songs would land in a real folder that happens to
    // have that very name.
    library.browsedFolder = request.exact && request.folder == ALL_MUSIC
                                ? 0
                                : FindFolder(library.folders, request.folder, request.exact);
    library.browsed = SongsOf(library.shared, library.folders, library.browsedFolder);
    MusicSort::Sort(library.browsed, request.sort, request.order, request.difficulty);
    library.browsedSort = request.sort;
    library.browsedOrder = request.order;
    library.browsedDifficulty = request.difficulty;
}

namespace {

// The record of the song `folder` whose chart `reader` has just read, with its records read (a
// missing record file is created blank). No is left to the caller.
ReadMusicList::maidata BuildRecord(Readmaidata& reader, const std::string& folder, const std::string& parent,
                                   const ReadMusicList::ScanSource& source, bool builtIn,
                                   std::vector<std::string>& messages) {
    using maidata = ReadMusicList::maidata;
    using RankingTable = ReadMusicList::RankingTable;
    constexpr int DIF = ReadMusicList::DIF;
    ChartLocation where;
    where.FolderPath = source.FolderPath;
    where.OnlineMode = source.OnlineMode;
    where.SftpServerName = source.SftpServerName;

    // Besides telling the player, the added message is how Scan knows not to put this song into
    // the cache.
    if (source.Storage && !reader.ReadScore(folder, where, *source.Storage))
        messages.push_back(folder + ": the record file cannot be read (" + reader.scoreError +
                           "); the records past the damage show as blank and no play is saved to it");
    if (!source.Storage) reader.strScore = ScoreFile::BlankGrid();

    maidata r;
    r.ParentFolder = parent;
    // "Pop/Song" under the parent "Pop" leaves "Song".
    r.FolderName = parent.empty() ? folder : ChartText::ReplaceAll(folder, parent + "/", "");
    const auto& info = reader.strInfo;
    r.Title = info[D::TITLE];
    r.Ruby = info[D::TITLE_RUBY];
    r.Artist = info[D::ARTIST];
    r.Bpm = info[D::WHOLEBPM];
    r.Wait = info[D::WAIT];
    r.Seek = info[D::SEEK];
    r.Demoseek = info[D::DEMO_SEEK];
    r.Demolength = info[D::DEMO_LEN];
    r.Trackname = info[D::TRACK];
    r.Bgname = info[D::BG];
    r.Mvname = info[D::MV];
    for (int d = 0; d < DIF; ++d) {
        const std::string& first = info[D::FIRST_1 + d];
        r.First[d] = first.empty() ? std::string("0.0f") : first;
        const std::string& lv = info[D::LV_1 + d];
        r.Lv[d] = lv.empty() ? "-" : lv;
        // Takes the text as read and not the "-" shown for an empty one: the empty text gets -999,
        // while "-" would get 1e8 and sort at the other end.
        r.BackLv[d] = ReadMusicList::LevelKey(lv, builtIn);
        r.Des[d] = info[D::DES_1 + d];
        r.ExistMusic[d] = !info[D::INOTE_1 + d].empty();
        const auto& row = reader.strScore[d];
        r.Score[d] = row[ScoreFile::SCORE];
        r.Achieve[d] = row[ScoreFile::ACHIEVEMENT];
        r.Rank[d] = row[ScoreFile::RANK];
        // Clamped to what an int holds, so a record of "-5" counts as 0. GetSong refuses a cache
        // with a count outside this range.
        r.Playcnt[d] =
            static_cast<int>(std::clamp<long long>(WholeNumber(row[ScoreFile::PLAYED]), 0, INT32_MAX));
        r.ScoreRemain[d] = row[ScoreFile::SCORE_REMAIN];
        r.ADScoreRemain[d] = row[ScoreFile::ADSCORE_REMAIN];
        r.ADRate[d] = row[ScoreFile::ADRATE];
        // Only the exact text "true" counts; anything else, a blank field included, is false.
        r.FC[d] = row[ScoreFile::FC] == "true";
        r.AP[d] = row[ScoreFile::AP] == "true";
    }
    if (source.OnlineMode && !builtIn) {
        // Stays at its default values when the song's folder or its ranking file cannot be read.
        RankingTable table;
        RankingFile ranking;
        const std::string songFolder = Readmaidata::SongFolder(folder, where);
        if (!songFolder.empty() && ranking.ReadRanking(songFolder + "/ranking.txt")) {
            for (int d = 0; d < DIF; ++d)
                for (int k = 0; k < 4; ++k)
                    for (int p = 0; p < 3; ++p) table[d][k][p] = ranking.strRanking[d][k][p];
        }
        r.Ranking = std::make_shared<const RankingTable>(table);
    } else if (!builtIn) {
        // Local songs share one table instead of holding one each. The built-in song gets none, so
        // its Ranking stays as maidata sets it.
        r.Ranking = ReadMusicList::EmptyRanking();
    }
    r.No = builtIn ? ReadMusicList::LUMENFALL : 0;
    return r;
}

}  // namespace

std::shared_ptr<const ReadMusicList::RankingTable> ReadMusicList::EmptyRanking() {
    // Made at the first call; the language makes that safe when the scan thread and the frame
    // thread come here together. The table is const, so sharing it needs no lock.
    static const auto empty = std::make_shared<const RankingTable>();
    return empty;
}

// An empty path means no cache, which LoadMusic and LibraryScanner both test for. Online songs
// carry rankings, and the cache does not keep those.
std::string ReadMusicList::CachePathOf(const ScanSource& source) {
    return source.OnlineMode ? std::string() : source.FolderPath + "/cache/library.txt";
}

// Expects scrReadMD to have just read the chart of `folder`, as BuildRecord takes the song's texts
// from it. Every call copies all records of mData into a new library, so it suits single songs;
// mAllData is not changed.
void ReadMusicList::ReadMusicFile(const std::string& folder, const std::string& parent,
                                  const ScanSource& source) {
    std::vector<maidata> songs = mData.Records();
    songs.push_back(BuildRecord(scrReadMD, folder, parent, source, false, scanMessages));
    songs.back().No = MusicNoCnt++;
    mData = SongList::Of(std::move(songs));
}

ReadMusicList::maidata ReadMusicList::LumenfallRecord(const ScanSource& source,
                                                      std::vector<std::string>& messages) {
    // Its records live under the score folder "Lumenfall".
    Readmaidata reader;
    reader.ReadLumenfall(source.AssetDir);
    // The empty parent gives a ParentFolder that is set but empty, unlike the absent one of
    // SecretRecord.
    return BuildRecord(reader, "Lumenfall", "", source, true, messages);
}

// Only difficulty 4 has a chart; the others get the marks of an empty slot. The results come from
// the preferences instead of a record file.
ReadMusicList::maidata ReadMusicList::SecretRecord(const ScanSource& source) {
    Readmaidata reader;
    reader.ReadSecret(source.AssetDir);
    const auto& info = reader.strInfo;
    maidata r;
    // Without a parent the song appears in no folder's list, only among all songs.
    r.ParentFolder.reset();
    r.FolderName = "Vesperine";
    r.Title = info[D::TITLE];
    r.Ruby = info[D::TITLE_RUBY];
    r.Artist = info[D::ARTIST];
    r.Bpm = info[D::WHOLEBPM];
    r.Wait = info[D::WAIT];
    r.Seek = info[D::SEEK];
    r.Demoseek = info[D::DEMO_SEEK];
    r.Demolength = info[D::DEMO_LEN];
    r.Trackname = info[D::TRACK];
    r.Bgname = info[D::BG];
    r.Mvname = info[D::MV];
    const Preferences* p = source.Prefs;
    // Without preferences every number reads as 0, and the song shows as never played.
    auto f = [&](std::string_view key) { return p ? p->GetFloat(key, 0) : 0.0f; };
    auto i = [&](std::string_view key) { return p ? p->GetInt(key, 0) : 0; };
    for (int d = 0; d < DIF; ++d) {
        const bool master = d == 4;
        r.Lv[d] = master ? "15" : "-";
        r.BackLv[d] = master ? 14.5f : -999.0f;
        r.Des[d] = master ? "合作だよ。" : "";
        r.ExistMusic[d] = master;
        if (master) r.First[d] = std::string("1.32");
        r.Score[d] = master ? Fixed(f(RecordKeeper::SecretMusic_Vesperin_HiScore), 0) : "0";
        r.Achieve[d] = master ? Fixed(f(RecordKeeper::SecretMusic_Vesperin_HiAchieve), 2) : "0.00";
        r.Rank[d] = master ? (p ? p->GetString(RecordKeeper::SecretMusic_Vesperin_Rank, "") : "") : "-";
        r.Playcnt[d] = master ? std::max(0, i(RecordKeeper::SecretMusic_Vesperin_PlayCnt)) : 0;
        r.ScoreRemain[d] =
            master ? (p ? p->GetString(RecordKeeper::SecretMusic_Vesperin_ScoreRemain, "") : "") : "-";
        r.FC[d] = master && i(RecordKeeper::SecretMusic_Vesperin_FC) == 1;
        r.AP[d] = master && i(RecordKeeper::SecretMusic_Vesperin_AP) == 1;
    }
    r.No = SECRET_SONG;
    return r;
}

// `old`, `fresh` and `stop` may each be null: without `old` every chart is read, without `fresh`
// nothing is kept for the next scan, and without `stop` the scan runs to its end. What goes wrong
// with a single song or folder becomes a message, and the scan goes on.
ReadMusicList::Library ReadMusicList::Scan(const ScanSource& source, int firstNo, const LibraryCache* old,
                                           LibraryCache* fresh, const std::atomic<bool>* stop) {
    Library lib;
    lib.nextNo = firstNo;
    std::vector<std::string>& messages = lib.messages;
    const std::string root = LibraryRoot(source);
    std::vector<std::string> top;
    // A root that does not exist is passed over in silence and leaves just the built-in songs; one
    // that exists but cannot be listed is reported.
    if (auto listed = Files::ListSubFolders(root)) {
        top = std::move(*listed);
    } else if (Files::Exists(root)) {
        messages.push_back("the library folder " + root + " cannot be listed: " + listed.error());
    }
    // Has to be first, because SongsOf and FolderStats treat entry 0 as all songs.
    lib.folders.push_back(ALL_MUSIC);

    ChartLocation where;
    where.FolderPath = source.FolderPath;
    where.OnlineMode = source.OnlineMode;
    where.SftpServerName = source.SftpServerName;

    // ScanHere puts the same songs in front of its kept list, so the two lists begin alike.
    lib.songs.push_back(LumenfallRecord(source, messages));
    if (source.Secret) lib.songs.push_back(*source.Secret);
    Readmaidata reader;

    // A chart that is there but cannot be read: the song is left out (not taken for a folder).
    auto Unreadable = [&](const std::string& path) {
        const std::string file = root + "/" + path + "/maidata.txt";
        // With no read error and no chart file this is no song at all, but perhaps a folder of
        // songs. readError comes from the ReadFile call in Song, so this has to be asked right
        // after Song has failed.
        if (reader.readError.empty() && !Files::Exists(file)) return false;
        messages.push_back(path + ": the chart cannot be read" +
                           (reader.readError.empty() ? std::string() : " (" + reader.readError + ")") +
                           "; the song is left out");
        // Cleared so that the next folder without a chart is not blamed for this error.
        reader.readError.clear();
        return true;
    };
    // Song `path` when it is one (its chart is there and readable), taken from the cache when its
    // chart and records are as they were.
    auto Song = [&](const std::string& path, const std::string& parent) {
        // Without a cache the stamps would serve nothing, so the calls to stat are saved.
        const bool stamped = old || fresh;
        // Stamped before the chart is read: if the file changes in between, the cache holds the
        // older stamp, and the next scan reads the song again.
        const FileStamp chart = stamped ? FileStamp::Of(root + "/" + path + "/maidata.txt") : FileStamp{};
        const std::string recordPath = stamped ? ScoreFile::PathOf(path, where) : std::string();
        FileStamp record = stamped && !recordPath.empty() ? FileStamp::Of(recordPath) : FileStamp{};
        if (old && chart.exists) {
            if (const maidata* kept = old->Reuse(path, chart, record)) {
                lib.songs.push_back(*kept);
                lib.songs.back().No = lib.nextNo++;
                // `fresh` starts empty and replaces the old file, so reused songs have to be added
                // too. Songs that are gone from the disk drop out this way.
                if (fresh) fresh->Add(path, chart, record, lib.songs.back());
                return true;
            }
        }
        // False for a missing chart as well as for an unreadable one; the caller tells them apart
        // with Unreadable.
        if (!reader.ReadFile(path, where)) return false;
        const std::size_t said = messages.size();
        lib.songs.push_back(BuildRecord(reader, path, parent, source, false, messages));
        lib.songs.back().No = lib.nextNo++;
        // A song whose records could not be read is read (and reported) again next time.
        if (fresh && messages.size() == said) {
            // A blank file the scan has just created is stamped as it now is.
            if (!record.exists && !recordPath.empty()) record = FileStamp::Of(recordPath);
            fresh->Add(path, chart, record, lib.songs.back());
        }
        return true;
    };

    // The root is listed once: a song at the top, or a folder of songs one level down.
    for (const std::string& dir : top) {
        // Leaves with the songs found so far and no sign that some are missing, so the caller has
        // to check the flag itself. Relaxed order is enough, as no other data is passed along with
        // the flag.
        if (stop && stop->load(std::memory_order_relaxed)) break;
        if (!Readmaidata::IsSafeName(dir)) {
            messages.push_back("skipped the folder \"" + dir + "\": its name cannot be used");
            continue;
        }
        // A folder with a chart of its own is a song, and its subfolders are not looked at.
        if (Song(dir, "")) continue;
        if (Unreadable(dir)) continue;
        std::vector<std::string> subs;
        if (auto listed = Files::ListSubFolders(root + "/" + dir)) {
            subs = std::move(*listed);
        } else {
            messages.push_back("the folder " + dir + " cannot be listed: " + listed.error());
        }
        for (const std::string& sub : subs) {
            const std::string path = dir + "/" + sub;
            if (!Readmaidata::IsSafeName(path)) {
                messages.push_back("skipped the folder \"" + path + "\": its name cannot be used");
                continue;
            }
            // A subfolder that holds no chart is passed over without a message; no third level is
            // searched.
            if (!Song(path, dir)) (void)Unreadable(path);
        }
        // Listed even when no song was found in it, so a folder may show a count of 0.
        lib.folders.push_back(dir);
    }
    if (fresh) fresh->folders = lib.folders;
    return lib;
}

std::vector<ReadMusicList::FolderInfo> ReadMusicList::FolderStats(const std::vector<maidata>& songs,
                                                                  const std::vector<std::string>& folders) {
    std::vector<FolderInfo> info(folders.size());
    // Entry 0 ("ALL MUSIC") counts every song; the others the songs whose parent is that name.
    std::unordered_map<std::string_view, std::vector<size_t>> byName;
    // Holds a list of places per name, so a name that stands twice in `folders` is counted at
    // both. The keys are views into `folders`, which does not change here.
    for (size_t c = 1; c < folders.size(); ++c) byName[folders[c]].push_back(c);
    auto count = [](FolderInfo& fi, const maidata& r) {
        ++fi.NumMusic;
        for (int d = 0; d < DIF; ++d) {
            if (r.AP[d]) ++fi.NumAP[d];
            if (r.FC[d]) ++fi.NumFC[d];
            // "-" marks a difficulty without a value and adds nothing to the total.
            if (r.ScoreRemain[d] != "-") fi.TotalRemain[d] += WholeNumber(r.ScoreRemain[d]);
        }
    };
    for (const maidata& r : songs) {
        if (!info.empty()) count(info[0], r);
        // The hidden song has no parent and counts only in entry 0. Songs at the top have an empty
        // parent, which matches no folder read from the disk.
        if (!r.ParentFolder) continue;
        auto it = byName.find(*r.ParentFolder);
        if (it == byName.end()) continue;
        for (size_t c : it->second) count(info[c], r);
    }
    return info;
}

void ReadMusicList::TakeLibrary(Library library) {
    scanMessages = std::move(library.messages);
    // Songs that ReadMusicFile adds later go on from here, so no number is given twice.
    MusicNoCnt = library.nextNo;
    // Has to come before Share, which counts one set of figures for each folder in the list.
    if (library.folders.empty()) library.folders.push_back(ALL_MUSIC);
    Share(library);
    pFolderList = std::move(library.folders);
    // A library that was shared before it came here keeps its figures. If their number no longer
    // fits the folder list, as when the line above has just added an entry, they are counted
    // again.
    mFolderInfo = library.info.size() == pFolderList.size() ? std::move(library.info)
                                                            : FolderStats(library.shared->songs, pFolderList);
    mAllData = SongList(library.shared);
    // The browsed list starts as the whole library in scan order; the one Browse may have prepared
    // in `library` is not used here.
    mData = mAllData;
}

void ReadMusicList::LoadMusic(ScanSource source) {
    // A hidden song that came with the source is kept; otherwise it is made here, once it has been
    // unlocked.
    if (SecretClear && !source.Secret) source.Secret = SecretRecord(source);
    if (source.CachePath.empty()) {
        TakeLibrary(Scan(source, MusicNoCnt, nullptr, nullptr));
        return;
    }
    Result<LibraryCache> old = LibraryCache::Load(source.CachePath);
    LibraryCache fresh;
    // A cache that could not be loaded is passed as null, and every song is read.
    TakeLibrary(Scan(source, MusicNoCnt, old ? &*old : nullptr, &fresh));
    // Saved after TakeLibrary, which replaces scanMessages; a message added earlier would be lost.
    // A failed save costs only time at the next start, not the list just read.
    if (Status saved = fresh.Save(source.CachePath); !saved)
        scanMessages.push_back("the library cache cannot be written: " + saved.error());
}

}  // namespace korvex
