/*
 * Decides where a song's replays live, how they are named and which ones stay. FolderFor derives
 * the folder from the place of the song's score record, and Save writes into it under a folder
 * lock, then lists the folder and deletes what Prunable names. ChartFileOf, BuiltInOf and
 * SongPathOf find the chart and describe the song, HashChart gives the digest of a chart file, and
 * SetUpWatch prepares a song choice for playback. The replays on disk are the only state; no index
 * is kept beside them.
 */
#include "scoring/ReplayStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "core/Define.h"
#include "core/ScoreFile.h"
#include "core/Sha256.h"
#include "core/TextFile.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "scoring/ReplayFile.h"

namespace korvex {
namespace {

// How long a save waits for another process saving a replay of the same song.
constexpr std::chrono::milliseconds kLockWait{5000};

ChartLocation WhereOf(const SongChoice& song) {
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.OnlineMode = song.online;
    where.SftpServerName = song.serverName;
    where.CourseMode = song.course.has_value();
    return where;
}

// Either mark is enough: the challenge flag or the hidden song's number.
bool Hidden(const SongChoice& song) {
    return song.secret || song.musicNo == SongChoice::SECRET_SONG;
}

}  // namespace

// Keeps the record's path up to its last slash and adds FOLDER, so replays sit beside the record
// file. No record path means no folder, which Save reports as an error.
std::string ReplayStore::FolderOf(const std::string& name, const ChartLocation& where) {
    const std::string record = ScoreFile::PathOf(name, where);
    if (record.empty()) return {};
    return record.substr(0, record.rfind('/') + 1) + std::string(FOLDER);
}

// Course mode is switched off, so a song played as a course track gets the same folder as when
// played alone. The hidden song is tested first, and the first built-in song counts as such only
// without an external chart.
std::string ReplayStore::FolderFor(const SongChoice& song) {
    ChartLocation where = WhereOf(song);
    where.CourseMode = false;
    // The built-in songs keep their records under the data folder's own save folder.
    ChartLocation local;
    // Only the data folder is carried over; online mode and server stay at their defaults for the
    // built-in songs.
    local.FolderPath = where.FolderPath;
    if (Hidden(song)) return FolderOf(std::string(HIDDEN_FOLDER), local);
    if (song.musicNo == SongChoice::LUMENFALL && song.externalChart.empty())
        return FolderOf(std::string(LUMENFALL_FOLDER), local);
    return FolderOf(song.fileName, where);
}

// An external chart wins over everything else, even for a hidden song. The result is empty when
// the song's folder is not known.
std::string ReplayStore::ChartFileOf(const SongChoice& song) {
    if (!song.externalChart.empty()) return song.externalChart;
    if (Hidden(song)) return Resources::AssetDir() + "/secret/maidata.txt";
    if (song.musicNo == SongChoice::LUMENFALL) return Resources::AssetDir() + "/Lumenfall/maidata.txt";
    const std::string folder = Readmaidata::SongFolder(song.fileName, WhereOf(song));
    return folder.empty() ? std::string() : folder + "/maidata.txt";
}

ReplayData::BuiltIn ReplayStore::BuiltInOf(const SongChoice& song) {
    if (!song.externalChart.empty() && !song.BuiltInSong()) return ReplayData::BuiltIn::NONE;
    if (Hidden(song)) return ReplayData::BuiltIn::HIDDEN;
    if (song.musicNo == SongChoice::LUMENFALL) return ReplayData::BuiltIn::LUMENFALL;
    return ReplayData::BuiltIn::NONE;
}

std::string ReplayStore::SongPathOf(const SongChoice& song) {
    if (BuiltInOf(song) != ReplayData::BuiltIn::NONE) return {};
    namespace fs = std::filesystem;
    const std::string chart = ChartFileOf(song);
    if (chart.empty()) return {};
    std::error_code ec;
    // Both paths are made absolute and canonical, so links and ".." parts cannot hide that the
    // song lies under the data folder. The error_code forms are used so that a file system error
    // does not throw.
    const fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(chart), ec).parent_path(), ec);
    const fs::path root = fs::weakly_canonical(fs::absolute(Define::FolderPath(), ec), ec);
    const std::string below = folder.lexically_relative(root).generic_string();
    // With the root /data, a chart in /data/songs/A gives "songs/A". One in /other/A gives
    // "../other/A", which lies outside, so the full folder is returned instead.
    if (!below.empty() && below != "." && below.rfind("..", 0) != 0) return below;
    return folder.generic_string();
}

bool ReplayStore::HashChart(const std::string& path, std::string& sha256, std::string& error) {
    std::string bytes;
    switch (TextFile::Read(path, TextFile::CHART_LIMIT, bytes, error)) {
        case TextFile::State::OK:
            sha256 = Sha256::HexOf(bytes);
            return true;
        case TextFile::State::MISSING:
            error = "cannot read " + path + ": there is no such file";
            return false;
        case TextFile::State::REFUSED:
            return false;
    }
    return false;
}

// Copies the difficulty and start offsets into the song choice and turns its own practice off. The
// pointer is moved last because the lines before it still read through it; a null replay leaves
// the song as it was.
void ReplayStore::SetUpWatch(SongChoice& song, std::shared_ptr<const ReplayData> replay) {
    if (!replay) return;
    song.difficulty = replay->difficulty;
    song.first = replay->first;
    song.wait = replay->wait;
    song.seek = replay->seek;
    song.practice = false;
    song.replay = std::move(replay);
}

// UTC keeps names independent of the device's time zone. Difficulty 4 played at time 0 gives
// "4-19700101-000000" plus the extension, and n = 2 puts "-2" before the extension.
std::string ReplayStore::FileName(int difficulty, std::int64_t playedAt, int n) {
    const std::time_t t = static_cast<std::time_t>(playedAt);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%04d%02d%02d-%02d%02d%02d", std::clamp(difficulty, 0, 6),
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string name = buf;
    if (n > 1) name += "-" + std::to_string(n);
    return name + std::string(EXTENSION);
}

// Decodes each replay in full and returns them oldest first, with ties ordered by path. Files that
// cannot be decoded are left out, so Prunable never names them for deletion; a missing folder
// gives an empty list.
std::vector<ReplayStore::Entry> ReplayStore::List(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<Entry> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != EXTENSION) continue;
        ReplayData r;
        std::string error;
        if (!ReplayFile::Read(p.string(), r, error)) continue;
        out.push_back({p.string(), r.difficulty, r.result.score, r.result.achievement, r.playedAt});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return a.playedAt != b.playedAt ? a.playedAt < b.playedAt : a.path < b.path;
    });
    return out;
}

// Equal scores leave the earlier entry in place, so the outcome depends on the order given;
// Prunable sorts its copy first for that reason. Empty when the difficulty has no entry.
std::optional<ReplayStore::Entry> ReplayStore::Best(const std::vector<Entry>& entries, int difficulty) {
    std::optional<Entry> best;
    // Oldest first: a later play has to score more to take the place.
    for (const Entry& e : entries)
        if (e.difficulty == difficulty && (!best || e.score > best->score)) best = e;
    return best;
}

std::vector<std::string> ReplayStore::Prunable(const std::vector<Entry>& entries) {
    std::vector<Entry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.playedAt != b.playedAt ? a.playedAt < b.playedAt : a.path < b.path;
    });
    std::vector<std::string> keep;
    // The best play of each difficulty is kept before any room is counted. If KEEP_PER_SONG were 5
    // and three difficulties had replays, the two newest others would stay as well.
    for (int d = 0; d < Define::DIFFICULT_MAX; ++d)
        if (auto best = Best(sorted, d)) keep.push_back(best->path);
    // Then the newest of the rest, while there is room.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (static_cast<int>(keep.size()) >= KEEP_PER_SONG) break;
        if (std::find(keep.begin(), keep.end(), it->path) == keep.end()) keep.push_back(it->path);
    }
    std::vector<std::string> drop;
    for (const Entry& e : sorted)
        if (std::find(keep.begin(), keep.end(), e.path) == keep.end()) drop.push_back(e.path);
    return drop;
}

Result<std::string> ReplayStore::Save(const ReplayData& replay, const std::string& folder) {
    if (folder.empty()) return Error{"the song has no save folder for its replays"};
    if (Status s = Files::CreateFolders(folder); !s) return Error{s.error()};
    // Held until the function returns, so that choosing a free name, writing and pruning are one
    // step for other processes that take the same lock.
    auto lock = Files::LockFolder(folder, kLockWait);
    if (!lock) return Error{lock.error()};
    std::string path;
    // Two plays of one difficulty in the same second would share a name; the second then gets
    // "-2", the third "-3".
    for (int n = 1; n < 1000; ++n) {
        path = folder + "/" + FileName(replay.difficulty, replay.playedAt, n);
        if (!Files::Exists(path)) break;
    }
    // Written before anything is deleted, so a failed write costs no older replay.
    if (Status s = Files::WriteTextAtomic(path, ReplayFile::Encode(replay)); !s) return Error{s.error()};
    for (const std::string& old : Prunable(List(folder))) {
        // The replay just saved is never removed, even if its date makes it the oldest; the folder
        // may then hold one more than the limit.
        if (old == path) continue;
        // A failed deletion is only logged, since the new replay is already stored and the save
        // has succeeded.
        if (Status s = Files::DeleteFile(old); !s)
            std::fprintf(stderr, "korvex: could not remove the old replay %s: %s\n", old.c_str(),
                         s.error().c_str());
    }
    return path;
}

}  // namespace korvex
