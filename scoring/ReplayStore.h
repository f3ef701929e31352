#pragma once
// Where replays are kept and how many: beside a song's record file, in
// "save/<folder>/replays/" (online songs under "save/sftp/<server>/<folder>/replays/"), one file
// per play named "<difficulty>-<YYYYMMDD>-<HHMMSS>.replay" by the play's time in UTC ("-2", "-3"
// when two plays share a second). A song keeps at most KEEP_PER_SONG replays: the best of each
// difficulty (highest score; of equal ones the first) always, then the newest of the rest; older
// ones go when a new one is saved. A file that cannot be read (damaged, or of a newer format) is
// neither counted nor removed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Readmaidata.h"
#include "platform/Result.h"
#include "state/GameSession.h"
#include "state/ReplayData.h"

namespace korvex {

class ReplayStore {
  public:
    static constexpr int KEEP_PER_SONG = 10;
    static constexpr std::string_view FOLDER = "replays";
    static constexpr std::string_view EXTENSION = ".replay";
    // The records' folder names of the two built-in songs.
    static constexpr std::string_view LUMENFALL_FOLDER = "Lumenfall";
    static constexpr std::string_view HIDDEN_FOLDER = "Vesperine";

    // The replays folder of the records of song folder `name` (a name that leaves the save
    // folder gives "").
    static std::string FolderOf(const std::string& name, const ChartLocation& where);
    // ... of the song a game session plays.
    static std::string FolderFor(const SongChoice& song);
    // The chart file the game screen reads for a song choice (the built-in songs' resources
    // included), whose bytes a replay names by their SHA-256.
    static std::string ChartFileOf(const SongChoice& song);
    // The song as a replay names it (ReplayData::song and builtIn).
    static std::string SongPathOf(const SongChoice& song);
    static ReplayData::BuiltIn BuiltInOf(const SongChoice& song);
    // The SHA-256 of a chart file's bytes; false with `error` when it cannot be read.
    static bool HashChart(const std::string& path, std::string& sha256, std::string& error);

    // Makes a song choice watch `replay`: its difficulty and start offsets, no practice.
    static void SetUpWatch(SongChoice& song, std::shared_ptr<const ReplayData> replay);

    // The name of a new replay; `n` > 1 for the n-th of one second.
    static std::string FileName(int difficulty, std::int64_t playedAt, int n = 1);

    struct Entry {
        std::string path;
        int difficulty = 0;
        float score = 0;
        float achievement = 0;
        std::int64_t playedAt = 0;
        bool operator==(const Entry&) const = default;
    };
    // The readable replays of a folder, oldest first (by their time, then their name).
    static std::vector<Entry> List(const std::string& folder);
    // The best replay of a difficulty among `entries`.
    static std::optional<Entry> Best(const std::vector<Entry>& entries, int difficulty);
    // What to delete of `entries` so that KEEP_PER_SONG remain, the best of each difficulty kept.
    static std::vector<std::string> Prunable(const std::vector<Entry>& entries);

    // Writes the replay into `folder` (created when missing) through the atomic writer, then
    // prunes the folder, all under the folder's lock. The new file's path, or why it failed.
    static Result<std::string> Save(const ReplayData& replay, const std::string& folder);
};

}  // namespace korvex
