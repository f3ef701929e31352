#include "library/ReadMusicList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ChartText.h"
#include "core/RecordStorage.h"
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
    const std::string s(t);
    const long long v = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' ? v : 0;
}

std::string Fixed(float v, int decimals) {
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

std::string ReadMusicList::SongPath(const maidata& r) {
    if (!r.ParentFolder || r.ParentFolder->empty()) return r.FolderName;
    return *r.ParentFolder + "/" + r.FolderName;
}

std::vector<ReadMusicList::maidata> ReadMusicList::FolderSongs(int index) const {
    if (index <= 0 || index >= static_cast<int>(pFolderList.size())) return mAllData;
    std::vector<maidata> out;
    for (const maidata& r : mAllData) {
        if (r.ParentFolder && *r.ParentFolder == pFolderList[index]) out.push_back(r);
    }
    return out;
}

void ReadMusicList::ReadMusicFile(const std::string& folder, const std::string& parent,
                                  const ScanSource& source) {
    AppendRecord(folder, parent, source, false);
}

void ReadMusicList::AppendRecord(const std::string& folder, const std::string& parent,
                                 const ScanSource& source, bool builtIn) {
    ChartLocation where;
    where.FolderPath = source.FolderPath;
    where.OnlineMode = source.OnlineMode;
    where.SftpServerName = source.SftpServerName;

    if (source.Storage && !scrReadMD.ReadScore(folder, where, *source.Storage))
        scanMessages.push_back(folder + ": the record file cannot be read (" + scrReadMD.scoreError +
                               "); the records past the damage show as blank and no play is saved to it");
    if (!source.Storage) scrReadMD.strScore = ScoreFile::BlankGrid();

    maidata r;
    r.ParentFolder = parent;
    r.FolderName = parent.empty() ? folder : ChartText::ReplaceAll(folder, parent + "/", "");
    const auto& info = scrReadMD.strInfo;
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
        r.BackLv[d] = LevelKey(lv, builtIn);
        r.Des[d] = info[D::DES_1 + d];
        r.ExistMusic[d] = !info[D::INOTE_1 + d].empty();
        const auto& row = scrReadMD.strScore[d];
        r.Score[d] = row[ScoreFile::SCORE];
        r.Achieve[d] = row[ScoreFile::ACHIEVEMENT];
        r.Rank[d] = row[ScoreFile::RANK];
        r.Playcnt[d] =
            static_cast<int>(std::clamp<long long>(WholeNumber(row[ScoreFile::PLAYED]), 0, INT32_MAX));
        r.ScoreRemain[d] = row[ScoreFile::SCORE_REMAIN];
        r.ADScoreRemain[d] = row[ScoreFile::ADSCORE_REMAIN];
        r.ADRate[d] = row[ScoreFile::ADRATE];
        r.FC[d] = row[ScoreFile::FC] == "true";
        r.AP[d] = row[ScoreFile::AP] == "true";
    }
    if (source.OnlineMode && !builtIn) {
        RankingTable table;
        RankingFile ranking;
        const std::string songFolder = Readmaidata::SongFolder(folder, where);
        if (!songFolder.empty() && ranking.ReadRanking(songFolder + "/ranking.txt")) {
            for (int d = 0; d < DIF; ++d)
                for (int k = 0; k < 4; ++k)
                    for (int p = 0; p < 3; ++p) table[d][k][p] = ranking.strRanking[d][k][p];
        }
        r.Ranking = table;
    } else if (!builtIn) {
        r.Ranking = RankingTable{};
    }
    if (builtIn) {
        r.No = LUMENFALL;
    } else {
        r.No = MusicNoCnt++;
    }
    mData.push_back(std::move(r));
}

void ReadMusicList::LoadMusic(const ScanSource& source) {
    scanMessages.clear();
    const std::string root = LibraryRoot(source);
    std::vector<std::string> top;
    if (auto listed = Files::ListSubFolders(root)) {
        top = std::move(*listed);
    } else if (Files::Exists(root)) {
        scanMessages.push_back("the library folder " + root + " cannot be listed: " + listed.error());
    }

    mData.clear();
    mFolderInfo.clear();
    pFolderList.clear();
    pFolderList.push_back(ALL_MUSIC);

    ChartLocation where;
    where.FolderPath = source.FolderPath;
    where.OnlineMode = source.OnlineMode;
    where.SftpServerName = source.SftpServerName;

    // The first built-in song: its records live under the score folder "Lumenfall".
    scrReadMD.ReadLumenfall(source.AssetDir);
    AppendRecord("Lumenfall", "", source, true);

    if (SecretClear) {
        scrReadMD.ReadSecret(source.AssetDir);
        const auto& info = scrReadMD.strInfo;
        maidata r;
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
        mData.push_back(std::move(r));
    }

    // A chart that is there but cannot be read: the song is left out (not taken for a folder).
    auto Unreadable = [&](const std::string& path) {
        const std::string file = root + "/" + path + "/maidata.txt";
        if (scrReadMD.readError.empty() && !Files::Exists(file)) return false;
        scanMessages.push_back(
            path + ": the chart cannot be read" +
            (scrReadMD.readError.empty() ? std::string() : " (" + scrReadMD.readError + ")") +
            "; the song is left out");
        scrReadMD.readError.clear();
        return true;
    };

    // The root is listed once: a song at the top, or a folder of songs one level down.
    for (const std::string& dir : top) {
        if (!Readmaidata::IsSafeName(dir)) {
            scanMessages.push_back("skipped the folder \"" + dir + "\": its name cannot be used");
            continue;
        }
        if (scrReadMD.ReadFile(dir, where)) {
            ReadMusicFile(dir, "", source);
            continue;
        }
        if (Unreadable(dir)) continue;
        std::vector<std::string> subs;
        if (auto listed = Files::ListSubFolders(root + "/" + dir)) {
            subs = std::move(*listed);
        } else {
            scanMessages.push_back("the folder " + dir + " cannot be listed: " + listed.error());
        }
        for (const std::string& sub : subs) {
            const std::string path = dir + "/" + sub;
            if (!Readmaidata::IsSafeName(path)) {
                scanMessages.push_back("skipped the folder \"" + path + "\": its name cannot be used");
                continue;
            }
            if (scrReadMD.ReadFile(path, where)) {
                ReadMusicFile(path, dir, source);
            } else {
                (void)Unreadable(path);
            }
        }
        pFolderList.push_back(dir);
    }

    mAllData = mData;

    for (size_t c = 0; c < pFolderList.size(); ++c) {
        FolderInfo fi;
        for (const maidata& r : mAllData) {
            if (c != 0 && !(r.ParentFolder && *r.ParentFolder == pFolderList[c])) continue;
            ++fi.NumMusic;
            for (int d = 0; d < DIF; ++d) {
                if (r.AP[d]) ++fi.NumAP[d];
                if (r.FC[d]) ++fi.NumFC[d];
                if (r.ScoreRemain[d] != "-") fi.TotalRemain[d] += WholeNumber(r.ScoreRemain[d]);
            }
        }
        mFolderInfo.push_back(fi);
    }
}

}  // namespace korvex
