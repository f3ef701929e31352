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
#include <thread>
#include <vector>

#include "core/Readmaidata.h"
#include "input/ListPointer.h"
#include "library/SongList.h"
#include "platform/Component.h"
#include "state/GameSession.h"

namespace korvex {

class AudioClip;
class AudioSource;
class Preferences;
class RecordStorage;
class SelectMusicView;
class SpriteRenderer;
class DemoMusic;
class Fade;
class LibraryCache;
class LibraryScanner;
class OnlineSongList;
struct ReplayData;
struct ScreenContext;

class ReadMusicList : public Component {
  public:
    static constexpr int DIF = SongRecord::DIF;  // entries of every per-difficulty array
    static constexpr const char* ALL_MUSIC = "ALL MUSIC";
    // A search for this text arms the hidden song's forced start (SecretMusic, on the next reload).
    static constexpr const char* SECRET_WORD = "Vesperine";
    // The notice line of the screen: while the library holds none of the player's songs, where
    // they go (Msg::LIBRARY_NO_SONGS_YET); after R, what the scan found for this long.
    static constexpr float RESCAN_NOTICE_SECONDS = 6.0f;
    // "再読込: 12曲 (3フォルダ)、新しい曲 2、なくなった曲 1、読めない曲 1": the songs and folders
    // found, and how they differ from the list before (the parts that are 0 are left out).
    static std::string RescanNotice(int songs, int folders, int added, int gone, int unreadable);

    enum class PHASE { FOLDER = 0, MUSIC = 1, FINAL = 2, MAX = 3 };
    enum class SORT_TYPE { NAME = 0, LEVEL = 1, NOTES_DES = 2, PLAYCNT = 3, MAX = 4 };

    // A text that may be absent (null), as some fields of the built-in songs are.
    using Text = SongText;
    // [difficulty][RankingFile field][place 0..2]
    using RankingTable = SongRecord::RankingTable;

    // One playable song (SongList.h).
    using maidata = SongRecord;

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
    // The lists are places in the last scan's records (SongList): browsing copies no record.
    SongList mAllData;  // the last scan, in scan order
    SongList mData;     // the browsed list
    SongList mBufData;  // the browsed list saved while a search result is shown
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
        // The hidden song's record (SecretRecord), listed second when given. The screen makes it
        // on its own thread: its records are stored preferences.
        std::optional<maidata> Secret;
    };
    // What one scan found: the songs in scan order (the first built-in song first, then the
    // hidden song when the source has it), the folder list ("ALL MUSIC" first) and the scan's
    // problems.
    struct Library {
        std::vector<maidata> songs;
        std::vector<std::string> folders;
        std::vector<std::string> messages;
        int nextNo = 0;  // the running number after the last song
        // Made beside the scan so that the frame thread only swaps lists in (Browse): the songs
        // moved into a shared library with their sort keys, the folder statistics, and the songs
        // of one folder sorted as the screen asked.
        std::shared_ptr<const SongLibrary> shared;
        std::vector<FolderInfo> info;
        SongList browsed;
        int browsedFolder = -1;  // the folder-list entry `browsed` holds; -1: none made
        int browsedSort = -1, browsedOrder = -1, browsedDifficulty = -1;
        size_t size() const { return shared ? shared->songs.size() : songs.size(); }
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
    // Moves library.songs into library.shared (its sort keys made) and fills library.info.
    static void Share(Library& library);
    // Share, then fills library.browsed for `request`.
    static void Browse(Library& library, const BrowseRequest& request);
    // The songs of folder-list entry `index` of `folders` (0: all of them), in library order.
    static SongList SongsOf(const std::shared_ptr<const SongLibrary>& songs,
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
    // The hidden song's record, its records read from the source's stored preferences.
    static maidata SecretRecord(const ScanSource& source);
    // The statistics of every entry of `folders` over `songs`.
    static std::vector<FolderInfo> FolderStats(const std::vector<maidata>& songs,
                                               const std::vector<std::string>& folders);
    // Makes `library` the screen's: mAllData, mData, pFolderList, mFolderInfo, scanMessages and
    // MusicNoCnt (sharing it first when the scan has not).
    void TakeLibrary(Library library);

    // Rebuilds mAllData, mData (= mAllData), pFolderList and mFolderInfo from disk, on this
    // thread (with the source's cache when it names one; the hidden song when SecretClear and the
    // source has none). The browser sorts afterwards.
    void LoadMusic(ScanSource source);
    // Appends the record of song `folder` (relative to the root) whose chart scrReadMD just read
    // (the browsed list is copied into a library of its own; the scan makes its list apart).
    void ReadMusicFile(const std::string& folder, const std::string& parent, const ScanSource& source);

    // The level key of header text `level`; `builtIn` drops the "-" rule.
    static float LevelKey(const std::string& level, bool builtIn);
    // The songs of folder-list entry `index` in library order (entry 0, "ALL MUSIC": all of them;
    // by index, so that a folder on disk named "ALL MUSIC" still shows only its own songs).
    SongList FolderSongs(int index) const;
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
    GameObject* objWatchTarget = nullptr;   // "watch replay" (shown in FINAL when there is one)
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
    // The best replay of the confirmed song's difficulty ("" none), and the one a start is to
    // watch (kept across the warning dialog that may come first).
    std::string replayPath_;
    std::shared_ptr<const ReplayData> pendingWatch_;
    void FindReplay();
    bool WatchReplay();
    SongChoice ChoiceOf(const maidata& record) const;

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

    // The mouse on the folder or song rows (the phase's list); reset when the phase changes.
    ListPointer pointer_;
    PHASE pointerPhase_ = PHASE::FOLDER;
    // The row clicked this frame in the rows `plates` draw (slot order), or -1.
    int ClickedSlot(const std::array<SpriteRenderer*, 5>& plates);

    std::unique_ptr<RecordStorage> storage_;
    SongList failedRestore_;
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
    // Frees a library the screen no longer shows on a thread of its own when this was its last
    // holder (tens of thousands of records take milliseconds to free).
    void Retire(std::shared_ptr<const SongLibrary> old);
    std::thread releaser_;
    // The browsed list the worker made, when it is the one `FolderCnt` and the sort now call for.
    bool TakeBrowsed(Library& library);
    // Opens folder `folder` (OpenFolderList); `sorted`, when given, is its songs already sorted.
    void OpenFolder(const std::string& folder, SongList* sorted);
    void ShowSorted(int type, bool sorted);
    BrowseRequest Request(bool exact) const;
};

}  // namespace korvex
