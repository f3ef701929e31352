#pragma once
// The song library of the song-select screen and its browser.
//
// The library: every song folder found one or two levels below the library root, each read into a
// `maidata` record (chart header plus the player's saved records), the two built-in songs first,
// and the folder list with per-folder statistics. It is rebuilt from disk when the screen starts
// and on reload (LoadMusic), and lives as long as the screen.
//
// The browser is the per-frame part: folders, then songs, then the difficulty and the start
// (ReadMusicListBrowser.cpp). The selection it hands to the game screen goes into the game
// session's song choice.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Readmaidata.h"
#include "platform/Component.h"
#include "state/GameSession.h"

namespace korvex {

class AudioClip;
class AudioSource;
class Preferences;
class RecordStorage;
class SelectMusicView;
class DemoMusic;
class Fade;
class LibraryCache;
class LibraryScanner;
class OnlineSongList;
struct ScreenContext;

class ReadMusicList : public Component {
  public:
    static constexpr int DIF = 7;  // entries of every per-difficulty array
    static constexpr const char* ALL_MUSIC = "ALL MUSIC";
    // A search for this text arms the hidden song's forced start (SecretMusic, on the next reload).
    static constexpr const char* SECRET_WORD = "Vesperine";
    // The notice line of the screen: while the library holds none of the player's songs, where
    // they go (the library root follows); after R, what the scan found.
    static constexpr const char* NO_SONGS_BEFORE = "自分の曲はまだありません。曲のフォルダを ";
    static constexpr const char* NO_SONGS_AFTER =
        " に置くか、曲のフォルダか zip をこのウィンドウにドロップして、R で再読込してください。";
    static constexpr float RESCAN_NOTICE_SECONDS = 6.0f;
    // "再読込: 12曲 (3フォルダ)、新しい曲 2、なくなった曲 1、読めない曲 1": the songs and folders
    // found, and how they differ from the list before (the parts that are 0 are left out).
    static std::string RescanNotice(int songs, int folders, int added, int gone, int unreadable);

    enum class PHASE { FOLDER = 0, MUSIC = 1, FINAL = 2, MAX = 3 };
    enum class SORT_TYPE { NAME = 0, LEVEL = 1, NOTES_DES = 2, PLAYCNT = 3, MAX = 4 };

    // A text that may be absent (null), as some fields of the built-in songs are.
    using Text = std::optional<std::string>;
    // [difficulty][RankingFile field][place 0..2]
    using RankingTable = std::array<std::array<std::array<Text, 3>, 4>, DIF>;

    // One playable song.
    struct maidata {
        Text ParentFolder;       // containing folder, "" at the top level, absent for the hidden song
        std::string FolderName;  // the song folder's own name
        std::string Title, Ruby, Artist, Bpm;
        std::array<Text, DIF> First;  // "0.0f" when the header has none
        std::string Wait, Seek, Demoseek, Demolength, Trackname, Bgname, Mvname;
        std::array<float, DIF> BackLv{};  // level sort key
        std::array<std::string, DIF> Lv, Des, Score, Achieve, Rank, ScoreRemain;
        std::array<Text, DIF> ADScoreRemain, ADRate;
        std::array<int, DIF> Playcnt{};
        // Online mode: the song's table; local songs share one empty table; absent for the built-in
        // songs. Shared, so that copying the browsed lists copies no table.
        std::shared_ptr<const RankingTable> Ranking;
        std::array<bool, DIF> AP{}, FC{}, ExistMusic{};
        int No = 0;  // -1 first built-in song, -2 hidden song, else the running number
    };

    struct FolderInfo {
        int NumMusic = 0;
        std::array<int, DIF> NumAP{}, NumFC{};
        // Sums of remaining score; wide so that a large library cannot overflow them.
        std::array<long long, DIF> TotalRemain{};
    };

    // The song choice's numbers of the built-in songs and of a course track (SongChoice).
    static constexpr int LUMENFALL = SongChoice::LUMENFALL;
    static constexpr int SECRET_SONG = SongChoice::SECRET_SONG;
    static constexpr int COURSE_TRACK = SongChoice::COURSE_TRACK;

    // ---- The browser's place: the phase and the folder (restored from stored preferences) ----
    PHASE nMode = PHASE::FOLDER;
    std::string FolderName;
    PHASE Mode() const { return nMode; }

    // ---- The library ----
    std::vector<maidata> mAllData;  // the last scan, in scan order
    std::vector<maidata> mData;     // the browsed list
    std::vector<maidata> mBufData;  // the browsed list saved while a search result is shown
    std::vector<std::string> pFolderList;
    std::vector<FolderInfo> mFolderInfo;
    int MusicNoCnt = 0;  // not reset by a reload
    // Whether the hidden song is listed; the screen's design sets it.
    bool SecretClear = false;
    Readmaidata scrReadMD;
    std::string SftpDownloadPath;
    float volume = 1.0f;

    // What the scan reads: the data root and mode, the packaged charts, the record files and the
    // stored preferences (the hidden song's records; may be null, then they read as absent).
    struct ScanSource {
        std::string FolderPath;
        std::string AssetDir;
        RecordStorage* Storage = nullptr;
        const Preferences* Prefs = nullptr;
        // Online mode: the library is the mirror of this server.
        bool OnlineMode = false;
        std::string SftpServerName;
        // The cache file of the last scan (LibraryScan.h); empty: no cache is read or written.
        std::string CachePath;
    };
    // What one scan found: the songs in scan order (the first built-in song first; the hidden
    // song is added by LoadMusic), the folder list ("ALL MUSIC" first) and the scan's problems.
    struct Library {
        std::vector<maidata> songs;
        std::vector<std::string> folders;
        std::vector<std::string> messages;
        int nextNo = 0;  // the running number after the last song
        // Made beside the scan so that the frame thread only swaps lists in: the folder
        // statistics, and the songs of one folder sorted as the screen asked (Browse).
        std::vector<FolderInfo> info;
        std::vector<maidata> browsed;
        int browsedFolder = -1;  // the folder-list entry `browsed` holds; -1: none made
        int browsedSort = -1, browsedOrder = -1, browsedDifficulty = -1;
    };
    // The browsed list a scan should make ready: the folder found by name (`exact`, or else the
    // first entry containing it, as the screen's first list finds its folder) in this order.
    struct BrowseRequest {
        std::string folder;
        bool exact = true;
        int sort = 0, order = 1, difficulty = 0;
    };
    // The folder-list entry for `request.folder` (0 when none fits).
    static int FindFolder(const std::vector<std::string>& folders, const std::string& folder, bool exact);
    // Fills library.info and library.browsed for `request`.
    static void Browse(Library& library, const BrowseRequest& request);
    // The songs of folder-list entry `index` of `folders` (0: all of them), in library order.
    static std::vector<maidata> SongsOf(const std::vector<maidata>& songs,
                                        const std::vector<std::string>& folders, int index);
    // Problems met by the last scan (unreadable charts or record files, skipped folders), one
    // plain sentence each. Nothing of the kind stops the scan.
    std::vector<std::string> scanMessages;

    // The one empty ranking table every local song shares.
    static std::shared_ptr<const RankingTable> EmptyRanking();
    // The library root: <FolderPath>/score, or <FolderPath>/sftp/<server> in online mode.
    static std::string LibraryRoot(const ScanSource& source);
    // The cache file of the local library: <FolderPath>/cache/library.txt ("" in online mode,
    // whose mirror the sync rewrites).
    static std::string CachePathOf(const ScanSource& source);

    // Scans the library of `source` with song numbers from `firstNo`. Songs whose chart and record
    // file are as `old` kept them are taken from it; every song found goes into `fresh`. Either
    // may be null. A set `stop` ends the scan early (what it returns is then incomplete). Safe on
    // any thread: it touches no member and no preference.
    static Library Scan(const ScanSource& source, int firstNo, const LibraryCache* old, LibraryCache* fresh,
                        const std::atomic<bool>* stop = nullptr);
    // The first built-in song's record, its records read.
    static maidata LumenfallRecord(const ScanSource& source, std::vector<std::string>& messages);
    // The statistics of every entry of `folders` over `songs`.
    static std::vector<FolderInfo> FolderStats(const std::vector<maidata>& songs,
                                               const std::vector<std::string>& folders);
    // Makes `library` the screen's: mAllData (the hidden song added when SecretClear), mData,
    // pFolderList, mFolderInfo, scanMessages and MusicNoCnt.
    void TakeLibrary(Library library, const ScanSource& source);

    // Rebuilds mAllData, mData (= mAllData), pFolderList and mFolderInfo from disk, on this
    // thread (with the source's cache when it names one). The browser sorts afterwards.
    void LoadMusic(const ScanSource& source);
    // Appends the record of song `folder` (relative to the root) whose chart scrReadMD just read.
    void ReadMusicFile(const std::string& folder, const std::string& parent, const ScanSource& source);

    // The level key of header text `level`; `builtIn` drops the "-" rule.
    static float LevelKey(const std::string& level, bool builtIn);
    // The songs of folder-list entry `index` in library order (entry 0, "ALL MUSIC": all of them;
    // by index, so that a folder on disk named "ALL MUSIC" still shows only its own songs).
    std::vector<maidata> FolderSongs(int index) const;
    // The song path relative to the root: FolderName, or ParentFolder + "/" + FolderName.
    static std::string SongPath(const maidata& record);

    // ---- The browser (ReadMusicListBrowser.cpp) ----
    int FolderCnt = 0;
    int ListCnt = 0;
    int DifCnt = 0;
    int nowSortType = 0;
    int SortOrder = 1;
    std::array<bool, 8> isPush{};
    std::array<float, 8> PushTime{};
    bool SortPush = false;
    bool Fadenow = false;
    float WaitInputTime = 0;
    float SelectTime = 0;
    float VoiceTime = 1.5f;
    bool bExsitSong = false;
    // Online mode: the current song's media download was started / its audio has arrived.
    bool isTaskCalled = false;
    bool isMusicLoaded = false;
    bool SearchFlg = false;
    std::string strSearchText;
    bool keyboardOpen = false;  // tsKeyboard: the search keyboard is ours
    bool secretonce = false;

    // The session the choice is handed over in (GameSession::song) and the navigator; set by the
    // screen's design, as are the drawing, the preview player and the sound players.
    ScreenContext* context = nullptr;
    SelectMusicView* view = nullptr;
    DemoMusic* scrDemo = nullptr;
    AudioSource* asSE = nullptr;
    AudioSource* asVoice = nullptr;
    std::array<std::shared_ptr<AudioClip>, 4> SEClips;     // by Define::SE_UI
    std::array<std::shared_ptr<AudioClip>, 2> VoiceClips;  // greeting, start
    Fade* scrFade = nullptr;
    GameObject* objSortTarget = nullptr;    // the sort caption's touch area
    GameObject* objSearchTarget = nullptr;  // the search field's touch area
    // The screen names this browser leaves for.
    std::string gameScene = "Game";
    std::string modeSelectScene = "SelectMode";

    ReadMusicList();
    ~ReadMusicList() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ChangeFolderList();
    void OpenFolderList(const std::string& folder);
    void ChangeMusic(bool bySort);
    void ChangeDifficult();
    void MusicSort(int type, int order);
    void MusicSearch();
    // Applies a search text as the keyboard hands it over (the search field shows it).
    void ApplySearch(const std::string& text);
    void SecretMusic();
    // The phase FINAL → game start; false when refused (a dialog is shown, or a preview loads).
    bool StartGame();
    // The song and difficulty whose chart warning the player has just been shown.
    std::string warnedStart_;

    // The screen's first frame waits this long for the scan before it shows the last scan's list
    // (or, without one, an empty screen that says it is scanning).
    double firstScanWait = 0.04;
    // A scan is running on the worker; the list shown is the last scan's.
    bool Scanning() const { return scanner_ != nullptr; }

    const maidata* Current() const;
    SongChoice& song() const;
    GameSession& session() const;

  private:
    ScanSource Source() const;
    void Reload();
    // Builds the library and shows the first phase (after the song-list sync in online mode).
    void StartLibrary();
    // Online mode: the sync's end, the media download's start and its arrivals, each frame.
    void PollOnline();
    void ShowRanking();
    void EnterFinal();
    void LeaveFinal();
    void StepHold(int sensor, bool touched, const std::function<void()>& step);
    void ShowPreview();
    void FadeTo(const std::string& scene, float wait);
    void OpenOptions();
    bool Released(int sensor) const;
    bool Touched(int sensor) const;
    void PlaySE(int se);
    int Wrap(int index, int count) const;

    std::unique_ptr<RecordStorage> storage_;
    std::vector<maidata> failedRestore_;
    std::array<GameObject*, 8> sensors_{};
    GameObject* sensorC_ = nullptr;
    std::unique_ptr<OnlineSongList> online_;
    std::unique_ptr<LibraryScanner> scanner_;
    bool libraryReady_ = false;
    // How a scan's list is shown: the screen's first list (the place from stored preferences),
    // the player's reload (the folder opened afresh), or a fresh list over the last scan's (the
    // folder, song and search kept by name).
    enum class ShowKind { FIRST, RELOAD, REFRESH };
    ShowKind scanKind_ = ShowKind::FIRST;
    // Starts the scan on the worker and shows what it has within firstScanWait.
    void BeginScan(ShowKind kind);
    // Takes a list the worker has finished, when the screen is at a point where it can.
    void PollScan();
    void ShowLibrary(Library library, ShowKind kind);
    // The browsed list the worker made, when it is the one `FolderCnt` and the sort now call for.
    bool TakeBrowsed(Library& library);
    // Opens folder `folder` (OpenFolderList); `sorted`, when given, is its songs already sorted.
    void OpenFolder(const std::string& folder, std::vector<maidata>* sorted);
    void ShowSorted(int type, bool sorted);
    BrowseRequest Request(bool exact) const;
    static maidata SecretRecord(const ScanSource& source);
};

}  // namespace korvex
