// The per-frame part of ReadMusicList: folders, songs, the difficulty and the start.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/MaidataChecker.h"
#include "core/Messages.h"
#include "gameplay/FWSManager.h"
#include "gameplay/PracticeManager.h"
#include "input/InputManager.h"
#include "library/DemoMusic.h"
#include "library/LibraryScan.h"
#include "library/MusicSort.h"
#include "library/ReadMusicList.h"
#include "library/SelectMusicScreen.h"
#include "library/SelectMusicView.h"
#include "online/OnlineSongList.h"
#include "online/SftpServerSettings.h"
#include "options/GameConfigScreen.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/TextKeyboard.h"
#include "platform/TextLabel.h"
#include "scoring/FileRecordStorage.h"
#include "scoring/RecordKeeper.h"
#include "scoring/ReplayFile.h"
#include "scoring/ReplayStore.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"
#include "ui/Fade.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

constexpr Msg kNoChart = Msg::LIBRARY_NO_CHART;
constexpr Msg kToModeSelect = Msg::LIBRARY_TO_MODE_SELECT;
constexpr Msg kNotFound = Msg::LIBRARY_NOT_FOUND;
constexpr Msg kSearchPrompt = Msg::LIBRARY_SEARCH_PROMPT;
// Seconds a step input is held before its first repeat. kHoldRepeat is not the interval between
// repeats but the value StepHold sets its timer back to, so later repeats come every 0.5 - 0.4 =
// 0.1 s; raising kHoldRepeat makes them faster, and it has to stay below kHoldFirst.
constexpr float kHoldFirst = 0.5f;
constexpr float kHoldRepeat = 0.4f;
// From this many songs in the last scan's list the screen opens on it without waiting for the scan.
constexpr size_t kNoWaitSongs = 500;

// Indices into sensors_, isPush and PushTime. A1 has to be 0, because Awake stores the object
// tagged "Sensor_A1" at index 0 and so on up to A8 at 7.
enum { A1 = 0, A2, A3, A4, A5, A6, A7, A8 };

// What each of the five slots shows, from the current entry: current, next, next-but-one,
// previous-but-one, previous.
constexpr int kSlotOffset[5] = {0, 1, 2, -2, -1};

// Entry `index` moved by `by` in a list of `count`, round at both ends.
int Around(int index, int by, int count) {
    // The remainder takes the sign of the dividend in C++, so a negative one is lifted by count:
    // index 0 moved by -2 in a list of 5 gives -2, then 3. Index 4 moved by 3 gives 7 % 5 = 2. The
    // sum is made in long long so that it cannot overflow an int. An empty list gives 0, which is
    // no valid entry, so callers check the count themselves.
    if (count <= 0) return 0;
    const long long at = (static_cast<long long>(index) + by) % count;
    return static_cast<int>(at < 0 ? at + count : at);
}

// The number in `text` after trimming, or `fallback` when ParseFloat refuses it, so an empty or
// malformed chart header field does not stop a start.
float ParseOr(const std::string& text, float fallback) {
    float v = 0;
    return ChartText::ParseFloat(ChartText::Trim(text), v) ? v : fallback;
}

// A null text counts as an unreadable one and gives `fallback`.
float ParseOr(const ReadMusicList::Text& text, float fallback) {
    return text ? ParseOr(*text, fallback) : fallback;
}

}  // namespace

ReadMusicList::ReadMusicList() = default;
ReadMusicList::~ReadMusicList() {
    // A std::thread destroyed while still joinable ends the program, so the release thread is
    // waited for here as well as in OnDestroy.
    if (releaser_.joinable()) releaser_.join();
}

// Collected afresh on each call, so a server name or online choice set in the session since the
// last call is seen. CachePath and Secret stay empty here and are filled in by BeginScan. Storage
// is a plain pointer to what storage_ owns, hence null before Awake has run.
ReadMusicList::ScanSource ReadMusicList::Source() const {
    ScanSource s;
    s.FolderPath = Define::FolderPath();
    s.AssetDir = Resources::AssetDir();
    s.Storage = storage_.get();
    s.Prefs = &Host::Current().preferences();
    s.OnlineMode = song().online;
    s.SftpServerName = song().serverName;
    return s;
}

// Leaving the list at one end lands on the other end, however far the index overshot: with 10
// entries, -1 and -3 both give 9, and 10 and 12 both give 0. That suits the single steps of the
// hold buttons; Around is the one that counts the distance.
int ReadMusicList::Wrap(int index, int count) const {
    if (count <= 0) return 0;
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}

// `context` is used without a null check here and in song(), so it must be set before Awake, which
// already writes to the session.
GameSession& ReadMusicList::session() const {
    return context->session;
}

SongChoice& ReadMusicList::song() const {
    return context->session.song;
}

// Null for an empty list, which callers test. ListCnt can lie outside the list between a change of
// mData and the ChangeMusic that wraps it, so the index is clamped here rather than relied on.
const ReadMusicList::maidata* ReadMusicList::Current() const {
    if (mData.empty()) return nullptr;
    return &mData[static_cast<size_t>(std::clamp(ListCnt, 0, static_cast<int>(mData.size()) - 1))];
}

// Silent when there is no source, when `se` lies outside SEClips or when that clip was not given,
// so callers need no checks of their own.
void ReadMusicList::PlaySE(int se) {
    if (asSE && se >= 0 && se < static_cast<int>(SEClips.size()) && SEClips[se])
        asSE->player().PlayOneShot(SEClips[se]);
}

// Restores the browser's place from stored preferences and puts the per-visit state back to its
// start. The library is not touched yet: FolderName and the stored song name are resolved to list
// positions once a list exists, in ShowLibrary and ShowSorted.
void ReadMusicList::Awake() {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    // Writes the default when the key is absent, so after Awake each key asked for here exists in
    // the preferences.
    auto intKey = [&](std::string_view key, int def) {
        if (!prefs.HasKey(key)) prefs.SetInt(key, def);
        return prefs.GetInt(key, def);
    };
    auto textKey = [&](std::string_view key, const char* def) {
        if (!prefs.HasKey(key)) prefs.SetString(key, def);
        return prefs.GetString(key, def);
    };
    const int phase = intKey(PrefKeys::SelectMusic_Phase, 0);
    // Only the song list is restored as such. Any other stored value, PHASE::FINAL included, opens
    // the folder list, because the start screen needs a song that has been confirmed.
    nMode = phase == static_cast<int>(PHASE::MUSIC) ? PHASE::MUSIC : PHASE::FOLDER;
    FolderName = textKey(PrefKeys::SelectMusic_ParentFolder, ALL_MUSIC);
    (void)textKey(PrefKeys::SelectMusic_FileName, "");
    // DifCnt indexes the per-difficulty arrays without further checks, so a stored value outside 0
    // to DIF - 1 must not get through.
    DifCnt = std::clamp(intKey(PrefKeys::SelectMusic_DifCnt, 0), 0, DIF - 1);
    nowSortType = intKey(PrefKeys::SelectMusic_SortType, 0);
    // The order is kept as exactly 1 or 0, since the toggles compare it with 1 and TakeBrowsed
    // compares it for equality.
    SortOrder = intKey(PrefKeys::SelectMusic_SortOrder, 1) == 1 ? 1 : 0;
    Fadenow = false;
    isPush.fill(false);
    PushTime.fill(0);
    for (int k = 0; k < 8; ++k) sensors_[k] = GameObject::FindWithTag("Sensor_A" + std::to_string(k + 1));
    sensorC_ = GameObject::FindWithTag("Sensor_C");
    host.time().timeScale = 1.0f;
    VoiceTime = 1.5f;
    // An armed start of the hidden song does not outlast a visit to the screen; the search has to
    // be made again.
    song().secret = false;
    secretonce = false;
    // Has to exist before Start, whose Source() hands out a pointer to it.
    storage_ = std::make_unique<FileRecordStorage>();
    if (view) {
        view->SetDifficultyTint(DifCnt);
        view->SetSearchText(Tr(kSearchPrompt));
        view->SetSort(nowSortType, SortOrder);
    }
}

// Offline, the library is built at once. Online, the sync of the mirror is begun and PollOnline
// calls StartLibrary when the result has come; libraryReady_ stays false until a list is shown, so
// Update takes no input meanwhile.
void ReadMusicList::Start() {
    if (song().online) {
        // The library is built from the mirror once the sync has ended; the frame goes on meanwhile.
        Host& host = Host::Current();
        // The name chosen in the session wins and the stored one fills in for an empty one. It
        // must be settled before the next line, because the mirror's root contains it.
        if (song().serverName.empty())
            song().serverName = host.preferences().GetString(SftpServerSettings::Sftp_ServerName, "");
        SftpDownloadPath = LibraryRoot(Source());
        online_ = std::make_unique<OnlineSongList>();
        // When the sync cannot even begin, the player is told and the library is built from the
        // mirror as it stands on disk.
        if (Status begun = online_->BeginSync(host, SftpDownloadPath); !begun) {
            host.dialogs().ShowOk(begun.error(), Tr(Msg::DIALOG_OK), [] {});
            StartLibrary();
        }
        return;
    }
    StartLibrary();
}

void ReadMusicList::StartLibrary() {
    // The option list is prepared here: a fresh install gets every option key with its default.
    GameConfig::StoreMissingDefaults(Host::Current().preferences());
    if (asVoice && VoiceClips[0]) asVoice->player().PlayOneShot(VoiceClips[0]);
    BeginScan(ShowKind::FIRST);
}

// Starts a scan, replacing one still in progress, and shows its list in the same frame if it is
// ready within the wait. Otherwise PollScan, called from Update, picks the list up in a later
// frame.
void ReadMusicList::BeginScan(ShowKind kind) {
    ScanSource source = Source();
    source.CachePath = CachePathOf(source);
    if (SecretClear) source.Secret = SecretRecord(source);
    scanner_.reset();  // a scan still running is stopped
    // The first list finds its folder as the stored place names it; later ones keep the open one.
    const bool exact = kind != ShowKind::FIRST;
    // The scanner gets a record storage of its own instead of sharing storage_ with this thread.
    // MusicNoCnt makes the song numbers go on from the last list's, and the request lets the
    // worker sort the folder the screen is about to show.
    scanner_ = std::make_unique<LibraryScanner>(source, std::make_unique<FileRecordStorage>(), MusicNoCnt,
                                                Request(exact));
    scanKind_ = kind;
    // A small library is read within the wait, and the screen opens on it as it is on disk; a
    // large one opens on the last scan's list.
    (void)scanner_->WaitFreshOrCached(firstScanWait, kNoWaitSongs);
    // The order matters: PollScan may take the finished list right here and set the scanning sign
    // back to false, which a later SetScanning(true) would undo.
    if (view) view->SetScanning(true);
    PollScan();
}

// Describes the list the screen would show now. The folder is passed by name, because its position
// may differ in the list the scan is about to make; without `exact`, or with no folders yet, the
// stored name is used.
ReadMusicList::BrowseRequest ReadMusicList::Request(bool exact) const {
    BrowseRequest r;
    r.exact = exact;
    r.folder = !exact || pFolderList.empty() ? FolderName
                                             : pFolderList[static_cast<size_t>(std::clamp(
                                                   FolderCnt, 0, static_cast<int>(pFolderList.size()) - 1))];
    r.sort = nowSortType;
    r.order = SortOrder;
    r.difficulty = DifCnt;
    return r;
}

// Takes the worker's list only if folder, sort type, order and difficulty all equal the screen's
// present ones; otherwise mData is left alone and the caller sorts for itself. FolderCnt must
// already point into the new folder list when this is called. A library without a prepared list
// has browsedFolder -1, which matches no folder position.
bool ReadMusicList::TakeBrowsed(Library& library) {
    // Wrong when the player changed the sort or difficulty meanwhile.
    if (library.browsedFolder != FolderCnt || library.browsedSort != nowSortType ||
        library.browsedOrder != SortOrder || library.browsedDifficulty != DifCnt)
        return false;
    mData = std::move(library.browsed);
    return true;
}

// Called by BeginScan and then from Update. The conditions that put off a new list hold only once
// a list has been shown: the first one is taken even under an open dialog, such as the one Start
// shows when the sync cannot begin.
void ReadMusicList::PollScan() {
    if (!scanner_) return;
    // The browsed list is not swapped under an open keyboard, a dialog (the failed search's brings
    // back the list it was opened over) or the start screen; it is taken when the player is back
    // in the lists.
    if (libraryReady_ && (keyboardOpen || nMode == PHASE::FINAL || Host::Current().dialogs().isOpen()))
        return;
    if (std::optional<Library> fresh = scanner_->TakeFresh()) {
        // The scanner is let go before the list is shown, so Scanning() is already false while
        // ShowLibrary runs.
        scanner_.reset();
        if (view) view->SetScanning(false);
        for (const std::string& m : fresh->messages) std::fprintf(stderr, "korvex: library: %s\n", m.c_str());
        // With nothing on the screen yet there is no folder or song to keep, so the first list is
        // shown as FIRST whatever kind of scan was asked for.
        ShowLibrary(std::move(*fresh), libraryReady_ ? scanKind_ : ShowKind::FIRST);
        return;
    }
    // Until the scan ends, the list of the last one (it names the same songs unless the folders
    // changed since; the fresh list then takes the player's place over by name).
    if (!libraryReady_) {
        // The scanner is kept, as its scan still goes on. Setting scanKind_ to REFRESH afterwards
        // makes the fresh list keep the place the player has reached by then; as FIRST it would
        // jump back to the stored one.
        if (std::optional<Library> kept = scanner_->TakeCached()) {
            ShowLibrary(std::move(*kept), ShowKind::FIRST);
            scanKind_ = ShowKind::REFRESH;
        }
    }
}

std::string ReadMusicList::RescanNotice(int songs, int folders, int added, int gone, int unreadable) {
    std::string text = Tr(Msg::LIBRARY_RESCAN, {std::to_string(songs), std::to_string(folders)});
    if (added > 0) text += Tr(Msg::LIBRARY_RESCAN_ADDED, {std::to_string(added)});
    if (gone > 0) text += Tr(Msg::LIBRARY_RESCAN_GONE, {std::to_string(gone)});
    if (unreadable > 0) text += Tr(Msg::LIBRARY_RESCAN_UNREADABLE, {std::to_string(unreadable)});
    return text;
}

// Swaps the screen to a new library in a fixed order: note the old place by name, let TakeLibrary
// replace the lists, report the differences, find the place again as `kind` demands, and last
// release the old records. Positions from before the swap mean nothing in the new lists, so they
// are carried over as names.
void ReadMusicList::ShowLibrary(Library library, ShowKind kind) {
    // The player's own songs (the built-in ones have numbers below 0), before and after.
    auto ownSongs = [](const SongList& songs) {
        // Compared by path, since numbers go on rising from scan to scan and the same song
        // therefore has another number afterwards.
        std::set<std::string> paths;
        for (const maidata& m : songs)
            if (m.No >= 0) paths.insert(SongPath(m));
        return paths;
    };
    const std::set<std::string> before =
        kind == ShowKind::RELOAD ? ownSongs(mAllData) : std::set<std::string>{};
    // Read now because `library` is moved away below. Each message of the scan counts as one,
    // whatever it is about.
    const int unreadable = static_cast<int>(library.messages.size());
    // Copied as strings before TakeLibrary replaces the folder list and the records these names
    // come from.
    const std::string folderWas =
        pFolderList.empty()
            ? std::string()
            : pFolderList[static_cast<size_t>(Wrap(FolderCnt, static_cast<int>(pFolderList.size())))];
    const std::string songWas = Current() ? Current()->FolderName : std::string();
    // Holding the old library keeps TakeLibrary from freeing its records on the frame thread;
    // Retire decides at the end where that happens.
    std::shared_ptr<const SongLibrary> old = mAllData.library();
    SongList browsed = std::move(library.browsed);
    library.browsed.clear();
    const int browsedFolder = library.browsedFolder;
    Library made;  // what TakeBrowsed checks
    made.browsedFolder = browsedFolder;
    made.browsedSort = library.browsedSort;
    made.browsedOrder = library.browsedOrder;
    made.browsedDifficulty = library.browsedDifficulty;
    made.browsed = std::move(browsed);
    TakeLibrary(std::move(library));
    const std::set<std::string> after = ownSongs(mAllData);
    if (view) {
        const ScanSource source = Source();
        view->SetStandingNotice(after.empty() && !source.OnlineMode
                                    ? Tr(Msg::LIBRARY_NO_SONGS_YET, {LibraryRoot(source)})
                                    : std::string());
        if (kind == ShowKind::RELOAD) {
            int added = 0, gone = 0;
            // Each comparison adds 1 when true. With a, b, c before and b, c, d, e after, added
            // becomes 2 and gone becomes 1; a renamed folder counts once in both.
            for (const std::string& p : after) added += before.count(p) == 0;
            for (const std::string& p : before) gone += after.count(p) == 0;
            const int folders = std::max(0, static_cast<int>(pFolderList.size()) - 1);  // without ALL MUSIC
            view->ShowNotice(RescanNotice(static_cast<int>(after.size()), folders, added, gone, unreadable),
                             RESCAN_NOTICE_SECONDS);
        }
    }
    switch (kind) {
        case ShowKind::FIRST: {
            libraryReady_ = true;
            // Must come before TakeBrowsed, which compares FolderCnt. A stored name that no longer
            // fits gives entry 0, so all songs are shown.
            FolderCnt = FindFolder(pFolderList, FolderName, false);
            if (nMode == PHASE::MUSIC) {
                ChangeFolderList();
                if (view) view->ShowPhase(static_cast<int>(nMode));
                // Handing over &mData tells OpenFolder that the list is already in place and
                // sorted; null makes it collect and sort the folder's songs itself.
                OpenFolder(pFolderList[FolderCnt], TakeBrowsed(made) ? &mData : nullptr);
                break;
            }
            // In the folder phase mData holds the whole library, just set by TakeLibrary.
            // OpenFolder replaces it when a folder is confirmed.
            MusicSort::Sort(mData, nowSortType, SortOrder, DifCnt);
            ChangeFolderList();
            if (view) view->ShowPhase(static_cast<int>(nMode));
            break;
        }
        case ShowKind::RELOAD:
            // The player asked: the folder is opened afresh, as when it was chosen.
            if (nMode == PHASE::MUSIC) {
                // The new list may have fewer folders than the old one, so the position is brought
                // back into range before it is used as an index.
                FolderCnt = std::clamp(FolderCnt, 0, static_cast<int>(pFolderList.size()) - 1);
                OpenFolder(pFolderList[static_cast<size_t>(FolderCnt)], TakeBrowsed(made) ? &mData : nullptr);
            } else {
                ChangeFolderList();
            }
            break;
        case ShowKind::REFRESH: {
            // The same folder and song by name, the sort and the search as they were.
            FolderCnt = FolderCnt == 0 ? 0 : FindFolder(pFolderList, folderWas, true);
            ChangeFolderList();
            // PollScan holds lists back during FINAL, so what remains here is the folder list,
            // which has just been redrawn.
            if (nMode != PHASE::MUSIC) break;
            if (!TakeBrowsed(made)) {
                mData = FolderSongs(FolderCnt);
                MusicSort::Sort(mData, nowSortType, SortOrder, DifCnt);
            }
            // The new folder list becomes the one saved for when the search ends, and the search
            // is run again on it. If nothing matches any more, the whole folder stays on show.
            if (SearchFlg) {
                mBufData = mData;
                SongList found = MusicSort::Search(mBufData, strSearchText);
                if (!found.empty()) mData = std::move(found);
            }
            // When the song has gone, ListCnt keeps its number, ChangeMusic wraps it into the new
            // list, and the preview of the song now there is started.
            const int at = MusicSort::IndexOf(mData, songWas);
            if (at >= 0) ListCnt = at;
            // The same song keeps its preview playing.
            ChangeMusic(at >= 0);
            break;
        }
    }
    // The saved list still points into the old library when no search is on. It has to be dropped
    // before Retire, whose count of holders would otherwise include it.
    if (!SearchFlg) mBufData.clear();
    Retire(std::move(old));
}

void ReadMusicList::Retire(std::shared_ptr<const SongLibrary> old) {
    // The parameter itself is one holder, so a count above 1 means someone else still needs the
    // records, and they are freed when that holder lets go.
    if (!old || old.use_count() > 1) return;  // still shown, or another list holds it
    // Assigning to a joinable std::thread ends the program, so an earlier release is waited for
    // first. At most one such thread exists at a time.
    if (releaser_.joinable()) releaser_.join();
    // The pointer is moved into the closure, which leaves the thread as the last holder; the
    // lambda is mutable so that it may reset its capture.
    releaser_ = std::thread([library = std::move(old)]() mutable { library.reset(); });
}

// Works in two stages: until the sync result is taken it does nothing else, and after that it
// serves the media of the song the list stands on.
void ReadMusicList::PollOnline() {
    if (!online_) return;
    if (online_->syncing()) {
        if (std::optional<Status> synced = online_->TakeSyncResult()) {
            // A failed sync is reported, yet the library is still built from what the mirror
            // holds.
            if (!*synced) Host::Current().dialogs().ShowOk(synced->error(), Tr(Msg::DIALOG_OK), [] {});
            StartLibrary();
        }
        return;
    }
    const maidata* r = Current();
    // The built-in songs have negative numbers and nothing to download; in the folder list no song
    // is chosen.
    if (!r || r->No < 0 || nMode == PHASE::FOLDER) return;
    // The download waits until the list has rested on a song for a second, so scrolling past songs
    // fetches nothing. isTaskCalled limits it to one request per song; ShowPreview clears both
    // when the song changes.
    if (SelectTime >= 1.0f && !isTaskCalled) {
        isTaskCalled = true;
        online_->Rest(SongMedia{r->ParentFolder.value_or(""), r->FolderName, r->Trackname, r->Bgname});
    }
    SongMediaDownload* media = online_->media();
    if (!media) return;
    SongMediaDownload::Flags& f = media->flags();
    // The exchange reads and clears the flag in one step, so each arrival is handled once.
    // isMusicLoaded is what confirming a song in online mode waits for.
    if (f.isMusicChange.exchange(false)) {
        isMusicLoaded = true;
        bExsitSong = true;
        if (scrDemo)
            scrDemo->SetAudio("file://" + SftpDownloadPath + "/" + r->Trackname, VoiceTime, r->Demolength,
                              r->Demoseek, false);
    }
    // The exchange stands first and so clears the flag in any phase. A picture that arrives before
    // the start screen is open is not lost, because EnterFinal looks for the file itself.
    if (f.isExistBg.exchange(false) && view && nMode == PHASE::FINAL && Readmaidata::IsFileName(r->Bgname))
        view->SetFinal(r, SftpDownloadPath + "/" + r->Bgname);
    if (media->done()) {
        if (std::string why = media->failureMessage(); !why.empty()) {
            std::fprintf(stderr, "korvex: %s\n", why.c_str());
            online_->Drop();  // told once; the next rest on a song tries again
        }
    }
}

void ReadMusicList::ShowRanking() {
    if (!view || !song().online) return;
    view->SetRanking(Current(), DifCnt, Host::Current().preferences().GetString(PrefKeys::UserId, ""));
}

void ReadMusicList::OnDestroy() {
    // The worker is stopped and the release thread joined before the lists are cleared, so neither
    // outlives the screen's data.
    scanner_.reset();
    if (releaser_.joinable()) releaser_.join();
    online_.reset();
    mData.clear();
    mAllData.clear();
    mBufData.clear();
}

// Callers may leave FolderCnt one step outside the list; it is wrapped here before use. Besides
// drawing the rows it stores the folder's name, which is how the next visit finds its way back.
void ReadMusicList::ChangeFolderList() {
    const int n = static_cast<int>(pFolderList.size());
    FolderCnt = Wrap(FolderCnt, n);
    if (n == 0) return;
    // mFolderInfo runs parallel to pFolderList, one entry for each folder, so both must be
    // replaced together.
    const FolderInfo& fi = mFolderInfo[static_cast<size_t>(FolderCnt)];
    const int d = DifCnt;
    auto at = [&](int offset) {
        // Offsets reach two at most, so one correction by n is enough from two entries up. With a
        // single entry, offset -2 gives -2 + 1 = -1 and the clamp turns it into 0, so the same
        // folder fills all five rows.
        int i = FolderCnt + offset;
        if (i < 0) i += n;
        if (i >= n) i -= n;
        return pFolderList[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    const std::string N = std::to_string(fi.NumMusic);
    const std::string info =
        Tr(Msg::LIBRARY_FOLDER_INFO,
           {std::to_string(fi.NumAP[d]), N, std::to_string(fi.NumFC[d]), std::to_string(fi.TotalRemain[d])});
    // The same order as kSlotOffset, which turns a clicked row back into an offset; a change to
    // one needs the other.
    if (view) view->SetFolders({at(0), at(1), at(2), at(-2), at(-1)}, info);
    Host::Current().preferences().SetString(PrefKeys::SelectMusic_ParentFolder,
                                            pFolderList[static_cast<size_t>(FolderCnt)]);
}

void ReadMusicList::OpenFolderList(const std::string& folder) {
    OpenFolder(folder, nullptr);
}

// With `sorted` null the folder's songs are collected and sorted here. Otherwise the list is taken
// as already sorted, and it may be mData itself. Either way a search in progress ends.
void ReadMusicList::OpenFolder(const std::string& folder, SongList* sorted) {
    int index = 0;
    for (size_t i = 0; i < pFolderList.size(); ++i) {
        // The entry the browser stands on wins when its name fits, so of two entries with the same
        // name the chosen one opens. With "ALL MUSIC" at 0 and again at 1 and FolderCnt 1, the
        // loop passes 0 and settles on 1. Otherwise the first match is used, and entry 0 when
        // there is none.
        if (static_cast<int>(i) == FolderCnt && pFolderList[i] == folder) {
            index = static_cast<int>(i);
            break;
        }
        if (pFolderList[i] == folder && index == 0) index = static_cast<int>(i);
    }
    // When `sorted` is mData the list is already in place, and moving it onto itself has to be
    // avoided.
    if (sorted != &mData) mData = sorted ? std::move(*sorted) : FolderSongs(index);
    SearchFlg = false;
    mBufData.clear();
    strSearchText.clear();
    if (view) view->SetSearchText(Tr(kSearchPrompt));
    ShowSorted(nowSortType, sorted != nullptr);
    // ShowSorted has already redrawn the list but leaves the preview alone; this second call
    // starts the preview of the song it settled on.
    ChangeMusic(false);
}

// Redraws the list around ListCnt after wrapping it. `bySort` means that the song under the cursor
// is meant to be the same as before, so its preview is left playing; false stops it and starts the
// one for the current song.
void ReadMusicList::ChangeMusic(bool bySort) {
    const int n = static_cast<int>(mData.size());
    ListCnt = Wrap(ListCnt, n);
    if (n == 0) {
        if (view) view->SetNoSong();
        if (scrDemo && !bySort) scrDemo->StopAndUnload();
        return;
    }
    auto at = [&](int offset) -> const maidata* {
        int i = ListCnt + offset;
        if (i < 0) i += n;
        if (i >= n) i -= n;
        return &mData[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    const maidata& r = mData[static_cast<size_t>(ListCnt)];
    if (view) {
        view->SetSongs({at(0), at(1), at(2), at(-2), at(-1)}, DifCnt, LibraryRoot(Source()));
        view->SetDetails(r, DifCnt);
        ShowRanking();
    }
    // The stored name is more than the next visit's starting point: ShowSorted looks it up to keep
    // the cursor on the same song after a sort.
    Host::Current().preferences().SetString(PrefKeys::SelectMusic_FileName, r.FolderName);
    if (!bySort) ShowPreview();
}

void ReadMusicList::ShowPreview() {
    const maidata* r = Current();
    if (!scrDemo || !r) return;
    // Stopped before the cases part, so the previous song falls silent even when the new one has
    // no track to play.
    scrDemo->StopAndUnload();
    if (r->No == LUMENFALL) {
        scrDemo->SetAudioLumenfall(VoiceTime);
        return;
    }
    if (r->No == SECRET_SONG) {
        scrDemo->SetAudioSecret(VoiceTime);
        return;
    }
    // Online there is no file to play yet. Resetting the timer and the flags lets PollOnline begin
    // the download after a second's rest and start the preview when the audio arrives.
    if (song().online) {
        SelectTime = 0;
        isTaskCalled = false;
        isMusicLoaded = false;
        bExsitSong = false;
        scrDemo->ClearRunning();
        return;
    }
    // The track name comes from the chart: only a plain file name beside it is looked at.
    if (!Readmaidata::IsFileName(r->Trackname)) {
        bExsitSong = false;
        scrDemo->ClearRunning();
        return;
    }
    const std::string path = LibraryRoot(Source()) + "/" + SongPath(*r) + "/" + r->Trackname;
    // A missing track only leaves the song without a preview; it can still be chosen.
    if (!Files::Exists(path)) {
        bExsitSong = false;
        scrDemo->ClearRunning();
        return;
    }
    bExsitSong = true;
    scrDemo->SetAudio("file://" + path, VoiceTime, r->Demolength, r->Demoseek, false);
}

// Callers move DifCnt first, and it is checked here. A step past either end is put back and
// nothing is redrawn: with DIF entries, DIF becomes DIF - 1 and the method returns after the
// sound.
void ReadMusicList::ChangeDifficult() {
    PlaySE(static_cast<int>(Define::SE_UI::SELECT));
    if (DifCnt > DIF - 1) {
        DifCnt = DIF - 1;
        return;
    }
    if (DifCnt < 0) {
        DifCnt = 0;
        return;
    }
    // The other sort types may order the songs differently for the new difficulty, so the list is
    // sorted again; ShowSorted then finds the same song by its stored name. An order by name does
    // not depend on the difficulty.
    if (nowSortType != static_cast<int>(SORT_TYPE::NAME) && !mData.empty()) MusicSort(nowSortType, SortOrder);
    if (view) {
        view->SetDifficultyTint(DifCnt);
        if (const maidata* r = Current()) {
            const int n = static_cast<int>(mData.size());
            auto at = [&](int offset) -> const maidata* {
                int i = ListCnt + offset;
                if (i < 0) i += n;
                if (i >= n) i -= n;
                return &mData[static_cast<size_t>(std::clamp(i, 0, n - 1))];
            };
            view->SetSongs({at(0), at(1), at(2), at(-2), at(-1)}, DifCnt, LibraryRoot(Source()));
            view->SetDetails(*r, DifCnt);
            ShowRanking();
        }
    }
    ChangeFolderList();
    // The replay on offer belongs to one difficulty, so it is looked up again.
    FindReplay();
    Host::Current().preferences().SetInt(PrefKeys::SelectMusic_DifCnt, DifCnt);
}

void ReadMusicList::MusicSort(int type, int order) {
    (void)order;  // the order is always SortOrder
    ShowSorted(type, false);
}

// Sorts mData unless `sorted` says it is done, puts the cursor back on the song stored under
// SelectMusic_FileName, or on the first one if the list lacks it, and stores the sort. A type
// outside the known ones leaves list and cursor as they are.
void ReadMusicList::ShowSorted(int type, bool sorted) {
    if (view) view->SetSort(type, SortOrder);
    Preferences& prefs = Host::Current().preferences();
    if (type >= 0 && type < static_cast<int>(SORT_TYPE::MAX)) {
        if (!sorted) MusicSort::Sort(mData, type, SortOrder, DifCnt);
        const int found = MusicSort::IndexOf(mData, prefs.GetString(PrefKeys::SelectMusic_FileName, ""));
        if (!mData.empty()) ListCnt = found >= 0 ? found : 0;
    }
    prefs.SetInt(PrefKeys::SelectMusic_SortType, nowSortType);
    prefs.SetInt(PrefKeys::SelectMusic_SortOrder, SortOrder);
    ChangeMusic(true);
}

// Shows the songs matching `text`, or ends the search when it is empty. The test for the secret
// word asks for equal length and containment, which together mean equality without regard to case;
// a longer text that merely contains the word does not arm anything.
void ReadMusicList::ApplySearch(const std::string& text) {
    strSearchText = text;
    // The way into the hidden song: searching for its name arms the forced start, which the next
    // reload (R) runs.
    if (text.size() == std::string_view(SECRET_WORD).size() &&
        MusicSort::ContainsIgnoringCase(text, SECRET_WORD))
        song().secret = true;
    if (text.empty()) {
        if (view) view->SetSearchText(Tr(kSearchPrompt));
        // Ending a search brings the saved list back and keeps the cursor on the song found, which
        // usually has another position in the longer list.
        if (SearchFlg) {
            const std::string keep = Current() ? Current()->FolderName : std::string();
            mData = mBufData;
            const int found = MusicSort::IndexOf(mData, keep);
            if (found >= 0) ListCnt = found;
            SearchFlg = false;
        }
        ChangeMusic(false);
        return;
    }
    if (view) view->SetSearchText(text);
    // Saved by the first search only. A second search then runs over the whole folder again and
    // not over the results of the first.
    if (!SearchFlg) {
        SearchFlg = true;
        mBufData = mData;
    }
    // What is on show now, possibly an earlier search's result, is kept for the case that nothing
    // matches.
    failedRestore_ = mData;
    SongList found = MusicSort::Search(mBufData, text);
    if (!found.empty()) {
        mData = std::move(found);
        ChangeMusic(false);
        return;
    }
    mData = mBufData;
    // The handler runs when the dialog is closed. PollScan takes no new list while it is open, so
    // the list put back still belongs to the current library.
    Host::Current().dialogs().ShowOk(Tr(kNotFound), Tr(Msg::DIALOG_OK), [this] {
        mData = failedRestore_;
        ChangeMusic(false);
    });
}

// Called each frame in two states: closed, it waits for a touch on the search field; open, it
// waits for the keyboard to go away and then applies its text. keyboardOpen is cleared before
// ApplySearch, which may open a dialog.
void ReadMusicList::MusicSearch() {
    Host& host = Host::Current();
    TextKeyboard& kb = host.keyboard();
    if (!keyboardOpen) {
        if (objSearchTarget && InputManager::OnTouchUp(objSearchTarget)) {
            kb.Open(strSearchText);
            keyboardOpen = true;
        }
        return;
    }
    if (kb.status() == TextKeyboard::Status::Visible) return;
    keyboardOpen = false;
    ApplySearch(kb.text());
}

bool ReadMusicList::Touched(int sensor) const {
    return InputManager::OnTouch(sensors_[static_cast<size_t>(sensor)]);
}

bool ReadMusicList::Released(int sensor) const {
    return InputManager::OnTouchUp(sensors_[static_cast<size_t>(sensor)]);
}

int ReadMusicList::ClickedSlot(const std::array<SpriteRenderer*, 5>& plates) {
    std::array<ListPointer::Area, 5> rows;
    for (size_t s = 0; s < rows.size(); ++s) rows[s] = ListPointer::Area::Of(plates[s]);
    return pointer_.Clicked(rows);
}

// Steps at once on the press, again after half a second, then every tenth of a second. At 60
// frames a second the timer reaches 0.5 after 30 frames, is set to 0.4 and needs 6 more frames for
// the next step. A long frame gives one repeat at most, so a hitch cannot make the list race.
void ReadMusicList::StepHold(int sensor, bool touched, const std::function<void()>& step) {
    const float dt = Host::Current().time().deltaTime;
    if (!touched) {
        // Letting go clears the timer, so the next press has the full first delay again.
        isPush[sensor] = false;
        PushTime[sensor] = 0;
        return;
    }
    if (!isPush[sensor]) {
        isPush[sensor] = true;
        step();
    }
    PushTime[sensor] += dt;
    // Frame times summed in floats fall a hair short of 0.5 s on the frame that reaches it.
    if (PushTime[sensor] >= kHoldFirst - 1e-4f) {
        step();
        PushTime[sensor] = kHoldRepeat;
    }
}

// Fadenow makes Update return at once, which keeps further input from starting a second change of
// screen. Without a fade object the navigator is asked directly.
void ReadMusicList::FadeTo(const std::string& scene, float wait) {
    Fadenow = true;
    if (scrFade) {
        scrFade->FadeStart(scene, wait);
    } else if (Status s = context->navigator.Go(scene); !s) {
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

void ReadMusicList::OpenOptions() {
    // The browser's phase, folder and song are in stored preferences: it comes back where it was.
    Fadenow = true;
    if (Status s = context->navigator.Go(GameConfigScreen::NAME); !s) {
        // The screen stays, so input has to be let in again.
        Fadenow = false;
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

void ReadMusicList::Reload() {
    BeginScan(ShowKind::RELOAD);
}

void ReadMusicList::EnterFinal() {
    PlaySE(static_cast<int>(Define::SE_UI::DECISION));
    // Set before FindReplay, which looks for a replay only in this phase. The phase is not stored:
    // the preferences still say MUSIC, and a later visit opens on the song list.
    nMode = PHASE::FINAL;
    const maidata* r = Current();
    if (view && r) {
        std::string url;
        if (r->No == LUMENFALL) {
            url = "Lumenfall/bg";
        } else if (r->No == SECRET_SONG) {
            url = "secret/bg";
        } else if (song().online) {
            // The downloaded picture sits in the mirror root; a name that is no plain file is not used.
            if (Readmaidata::IsFileName(r->Bgname) && Files::Exists(SftpDownloadPath + "/" + r->Bgname))
                url = SftpDownloadPath + "/" + r->Bgname;
        } else {
            url = SelectMusicView::PictureUrl(*r, LibraryRoot(Source()));
        }
        view->SetFinal(r, url);
        view->ShowPhase(static_cast<int>(nMode));
    }
    FindReplay();
}

// Describes the song for the replay lookups without touching the session. Built-in songs have an
// empty file name and are told apart by their number. The remaining fields keep their defaults.
SongChoice ReadMusicList::ChoiceOf(const maidata& r) const {
    SongChoice c;
    c.fileName = (r.No == LUMENFALL || r.No == SECRET_SONG) ? std::string() : SongPath(r);
    c.musicNo = r.No;
    c.online = song().online;
    c.serverName = song().serverName;
    return c;
}

void ReadMusicList::FindReplay() {
    // Cleared first, so outside the start screen and in practice the result is "no replay" and the
    // view hides the offer. It has to be called again after a change of phase, difficulty or
    // practice.
    replayPath_.clear();
    const maidata* r = Current();
    if (nMode == PHASE::FINAL && r && !song().practice) {
        const auto best = ReplayStore::Best(ReplayStore::List(ReplayStore::FolderFor(ChoiceOf(*r))), DifCnt);
        if (best) replayPath_ = best->path;
    }
    if (view) view->SetWatchReplay(!replayPath_.empty());
}

// Goes through three tests before anything changes: the replay file can be read, the chart file
// can be hashed, and the two hashes agree. Each failure shows its own dialog and leaves the start
// screen as it was.
bool ReadMusicList::WatchReplay() {
    Host& host = Host::Current();
    const maidata* r = Current();
    if (!r || replayPath_.empty() || song().practice) return false;
    auto replay = std::make_shared<ReplayData>();
    std::string error, sha;
    if (!ReplayFile::Read(replayPath_, *replay, error)) {
        host.dialogs().ShowOk(Tr(Msg::LIBRARY_REPLAY_UNREADABLE, {error}), Tr(Msg::DIALOG_OK), [] {});
        return false;
    }
    if (!ReplayStore::HashChart(ReplayStore::ChartFileOf(ChoiceOf(*r)), sha, error)) {
        host.dialogs().ShowOk(error, Tr(Msg::DIALOG_OK), [] {});
        return false;
    }
    // The replay carries the hash of the chart it was made on, so a chart edited since then is
    // refused.
    if (sha != replay->chartSha256) {
        host.dialogs().ShowOk(Tr(Msg::LIBRARY_REPLAY_OTHER_CHART, {replay->chartSha256, sha}),
                              Tr(Msg::DIALOG_OK), [] {});
        return false;
    }
    // The start uses the difficulty recorded in the replay. It is clamped because it comes from a
    // file and is used as an index.
    DifCnt = std::clamp(replay->difficulty, 0, DIF - 1);
    // Kept in a member because StartGame may return false to show a warning first; the dialog then
    // calls it again and still finds the replay.
    pendingWatch_ = std::move(replay);
    return StartGame();
}

void ReadMusicList::LeaveFinal() {
    PlaySE(static_cast<int>(Define::SE_UI::CANCEL));
    // Changed before FindReplay, which therefore clears the replay on offer.
    nMode = PHASE::MUSIC;
    FindReplay();
    if (view) {
        view->SetFinal(nullptr, "");
        view->ShowPhase(static_cast<int>(nMode));
        // The song has not changed, so the list is redrawn while its preview goes on.
        ChangeMusic(true);
        if (const maidata* r = Current(); r && view->txtTitle[0])
            view->txtTitle[0]->text = r->FolderName + "     ";
    }
}

// Does all its checks first and writes to the session only when none refuses. It may run twice for
// one start: the warning dialog calls it again when closed, so nothing before that point may
// depend on being done once.
bool ReadMusicList::StartGame() {
    Host& host = Host::Current();
    const maidata* r = Current();
    if (!r) return false;
    const int d = DifCnt;
    if (!r->ExistMusic[static_cast<size_t>(d)]) {
        host.dialogs().ShowOk(Tr(kNoChart), Tr(Msg::DIALOG_OK), [] {});
        return false;
    }
    // A press while the preview still loads is ignored: the game takes over that player.
    if (scrDemo && scrDemo->IsRunning()) return false;
    const std::string path = SongPath(*r);
    Preferences& prefs = host.preferences();
    prefs.SetInt(PrefKeys::SelectMusic_DifCnt, d);
    // The chart that is about to be played is the one checked, the built-in songs' included.
    Readmaidata reader;
    std::string problem;
    if (r->No == LUMENFALL) {
        reader.ReadLumenfall(Resources::AssetDir());
        problem = MaidataChecker::Check(reader.strInfo, d);
    } else if (r->No == SECRET_SONG) {
        reader.ReadSecret(Resources::AssetDir());
        problem = MaidataChecker::Check(reader.strInfo, d);
    } else {
        ChartLocation where;
        where.FolderPath = Define::FolderPath();
        where.OnlineMode = song().online;
        where.SftpServerName = song().serverName;
        problem = MaidataChecker::Run(reader, path, where, d);
    }
    if (!problem.empty()) {
        host.dialogs().ShowOk(problem, Tr(Msg::DIALOG_OK), [] {});
        return false;
    }
    // Notation the game cannot read is passed over, not refused: the player hears of the first such
    // token once, and the start goes on when the dialog is closed.
    const std::string warned = path + "#" + std::to_string(d);
    // On the first pass the key is noted and the dialog shown; on the second the key matches and
    // the start goes on. It is cleared below, so the next start of the same chart warns again.
    if (warnedStart_ != warned) {
        const std::string warning = MaidataChecker::Warning(reader.strInfo, d);
        if (!warning.empty()) {
            warnedStart_ = warned;
            host.dialogs().ShowOk(warning, Tr(Msg::DIALOG_OK), [this] { StartGame(); });
            return false;
        }
    }
    warnedStart_.clear();
    if (online_) online_->Close();  // the connection lasts until a song is started
    // The preview player must outlast the change of screen, as the game takes it over.
    if (scrDemo) scrDemo->SetDontDestroy(true);
    if (asVoice && VoiceClips[1]) asVoice->player().PlayOneShot(VoiceClips[1]);
    PlaySE(static_cast<int>(Define::SE_UI::MUSIC_DECISION));

    song().fileName = (r->No == LUMENFALL || r->No == SECRET_SONG) ? std::string() : path;
    song().level = r->Lv[static_cast<size_t>(d)];
    song().musicNo = r->No;
    // An unreadable score counts as 0 and a negative one is raised to 0.
    session().outcome.results.BestScore = static_cast<float>(std::clamp<long long>(
        [&] {
            int v = 0;
            return ChartText::ParseInt(r->Score[static_cast<size_t>(d)], v) ? v : 0;
        }(),
        0, INT32_MAX));
    session().outcome.results.BestRank = r->Rank[static_cast<size_t>(d)];
    {
        // The remaining score is stored as a positive text and handed over negated: "2.5" becomes
        // -2.5. Without a readable record the value is -1.
        float lost = 0;
        const auto& ads = r->ADScoreRemain[static_cast<size_t>(d)];
        session().outcome.results.BestAdsLost =
            ads && ChartText::ParseFloat(ChartText::Trim(*ads), lost) ? -lost : -1.0f;
    }
    song().difficulty = d;
    song().first = ParseOr(r->First[static_cast<size_t>(d)], 0.0f);
    song().wait = ParseOr(r->Wait, 0.0f);
    song().seek = ParseOr(r->Seek, 0.0f);
    // The timing goes into the preferences as well as the session; the two are written from the
    // same values and should stay equal.
    prefs.SetFloat(FWSManager::maidata_first, song().first);
    prefs.SetFloat(FWSManager::maidata_wait, song().wait);
    prefs.SetFloat(FWSManager::maidata_seek, song().seek);
    if (song().practice) {
        prefs.SetInt(PracticeManager::KEY_START, 0);
        const AudioSource* music = scrDemo ? scrDemo->asMusic : nullptr;
        // The length is known only from a loaded clip; otherwise the stored length stays as it
        // was. It is cut to whole seconds and capped at 3599, so 125.8 becomes 125.
        if (music && music->player().clip() && music->player().clip()->isLoaded()) {
            const double length = music->player().clip()->length();
            prefs.SetInt(PracticeManager::KEY_LENGTH, static_cast<int>(std::min(length, 3599.0)));
        }
    }
    if (scrDemo && scrDemo->asMusic) scrDemo->asMusic->player().Stop();
    // The player's own play, or the replay asked for.
    song().replay.reset();
    // The session's replay was cleared just above, so a replay watched earlier cannot carry over
    // into the player's own play.
    if (pendingWatch_) ReplayStore::SetUpWatch(song(), std::move(pendingWatch_));
    pendingWatch_.reset();
    FadeTo(gameScene, 3.0f);
    return true;
}

// Starts the hidden song directly, without a list entry and without the checks of StartGame. It
// sets the session and the matching preferences by hand, and the stored play options it writes
// replace the player's own.
void ReadMusicList::SecretMusic() {
    // One start per visit; Awake clears the flag.
    if (secretonce) return;
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    song().level = "?";
    session().outcome.results.BestScore = prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, 0);
    secretonce = true;
    song().practice = false;
    Fadenow = true;
    prefs.SetInt(PrefKeys::SelectMusic_DifCnt, 4);
    prefs.SetInt(ConfKeys::conf_Auto.Name(), 0);
    prefs.SetInt(ConfKeys::conf_Life.Name(), 50);
    prefs.SetInt(ConfKeys::conf_DamageGreat.Name(), 1);
    prefs.SetInt(ConfKeys::conf_DamageGood.Name(), 1);
    prefs.SetInt(ConfKeys::conf_DamageMiss.Name(), 1);
    prefs.SetFloat(FWSManager::maidata_first, 1.32f);
    prefs.SetFloat(FWSManager::maidata_wait, 0);
    prefs.SetFloat(FWSManager::maidata_seek, 0);
    song().difficulty = 4;
    song().first = 1.32f;
    // The same timing as the three preferences above, which have to change along with it.
    song().wait = song().seek = 0;
    song().musicNo = SECRET_SONG;
    song().fileName.clear();
    song().replay.reset();
    if (scrDemo) {
        scrDemo->StopAndUnload();
        // The game plays the hidden song's own music on the kept player: loaded now, not played.
        scrDemo->SetAudio("secret/track", 0, "", "", true);
        scrDemo->SetDontDestroy(true);
    }
    FadeTo(gameScene, 3.0f);
}

// The order of the early returns matters: nothing runs during a change of screen, the sync and the
// scan are polled even before a list exists, and input is read only once one is shown.
void ReadMusicList::Update() {
    Host& host = Host::Current();
    const Input& in = host.input();
    const float dt = host.time().deltaTime;
    if (Fadenow) return;
    // Before PollScan, since the end of the sync is what starts the scan.
    PollOnline();
    PollScan();
    if (!libraryReady_) return;
    // The first tenth of a second after a list appears takes no input. The timer is not reset, so
    // this happens once per screen and not after a reload.
    if (WaitInputTime < 0.1f) {
        WaitInputTime += dt;
        return;
    }
    // Counts the rest on the current song up to one second, the limit PollOnline waits for;
    // ShowPreview sets it back in online mode.
    if (SelectTime < 1.0f) SelectTime += dt;
    // The search keyboard takes the keys while it is open.
    if (keyboardOpen) {
        MusicSearch();
        return;
    }

    if (in.GetKeyDown(KeyCode::W) || Released(A2)) {
        ++DifCnt;
        ChangeDifficult();
    }
    if (in.GetKeyDown(KeyCode::S) || Released(A3)) {
        --DifCnt;
        ChangeDifficult();
    }
    if (in.GetKeyDown(KeyCode::Q) || Released(A8)) {
        PlaySE(static_cast<int>(Define::SE_UI::DECISION));
        OpenOptions();
        return;
    }
    if (in.GetKeyDown(KeyCode::P) || Released(A7)) {
        PlaySE(static_cast<int>(Define::SE_UI::SELECT));
        song().practice = !song().practice;
        if (view) view->SetPractice(song().practice);
        FindReplay();
    }

    // The mouse: a click on a row chooses what it shows, a click on the current row confirms it, the
    // wheel steps through the list.
    if (nMode != pointerPhase_) {
        pointer_.Reset();
        pointerPhase_ = nMode;
    }
    // The start screen uses the song rows too, where a click on the current row, slot 0, starts
    // the game.
    const int clicked = !view                    ? -1
                        : nMode == PHASE::FOLDER ? ClickedSlot(view->srFolderRow)
                                                 : ClickedSlot(view->srMusicRow);
    // On the start screen the song must not change, so the wheel has no effect there.
    const int wheel = nMode == PHASE::FINAL ? 0 : pointer_.WheelSteps();

    const bool anyUp = InputManager::OnTouchUpAny();
    // Any touch lifted in this frame ends all holds for the frame, so the frame of a release does
    // not add a step.
    auto holdOf = [&](int sensor, KeyCode key) { return !anyUp && (Touched(sensor) || in.GetKey(key)); };
    const bool confirm = in.GetActionDown(KeyAction::Confirm) || Released(A5) ||
                         InputManager::OnTouchUp(sensorC_) || clicked == 0;
    Preferences& prefs = host.preferences();

    // One case runs per frame. A confirm that opens a folder therefore cannot also confirm a song
    // in it.
    switch (nMode) {
        case PHASE::FOLDER: {
            auto move = [&](int by) {
                PlaySE(static_cast<int>(Define::SE_UI::SELECT));
                FolderCnt += by;
                ChangeFolderList();
            };
            StepHold(A1, holdOf(A1, KeyCode::UpArrow), [&] { move(-1); });
            StepHold(A4, holdOf(A4, KeyCode::DownArrow), [&] { move(1); });
            const int n = static_cast<int>(pFolderList.size());
            // Slots 1 to 4 are neighbours: a click on slot 4 at folder 0 of 6 has offset -1 and
            // gives 5. Slot 0 counts as a confirm instead, and without a click on a neighbour the
            // wheel decides.
            const int to =
                clicked > 0 ? Around(FolderCnt, kSlotOffset[clicked], n) : Around(FolderCnt, wheel, n);
            if (n > 0 && to != FolderCnt) {
                PlaySE(static_cast<int>(Define::SE_UI::SELECT));
                FolderCnt = to;
                ChangeFolderList();
            }
            const bool canLeave = host.scenes().IsRegistered(modeSelectScene);
            // The touch sensor asks before leaving, while the Back key below leaves at once.
            // Neither works unless the mode screen is registered.
            if (Released(A6) && canLeave) {
                host.dialogs().ShowYesNo(Tr(kToModeSelect), Tr(Msg::DIALOG_OK), Tr(Msg::DIALOG_NO),
                                         [this](bool yes) {
                                             if (!yes) return;
                                             PlaySE(static_cast<int>(Define::SE_UI::CANCEL));
                                             Host::Current().preferences().SetInt(PrefKeys::SelectMusic_Phase,
                                                                                  static_cast<int>(nMode));
                                             FadeTo(modeSelectScene, 0);
                                         });
            } else if (confirm && !pFolderList.empty()) {
                PlaySE(static_cast<int>(Define::SE_UI::DECISION));
                nMode = PHASE::MUSIC;
                // Stored as the phase changes, so that a return from the options or the game opens
                // the song list.
                prefs.SetInt(PrefKeys::SelectMusic_Phase, 1);
                if (view) view->ShowPhase(static_cast<int>(nMode));
                OpenFolderList(pFolderList[static_cast<size_t>(FolderCnt)]);
            } else if (in.GetActionDown(KeyAction::Back) && canLeave) {
                prefs.SetInt(PrefKeys::SelectMusic_Phase, static_cast<int>(nMode));
                FadeTo(modeSelectScene, 0);
            } else if (in.GetKeyDown(KeyCode::R)) {
                if (song().secret) {
                    SecretMusic();
                    return;
                }
                PlaySE(static_cast<int>(Define::SE_UI::SELECT));
                Reload();
            }
            break;
        }
        case PHASE::MUSIC: {
            auto move = [&](int by) {
                PlaySE(static_cast<int>(Define::SE_UI::SELECT));
                ListCnt += by;
                ChangeMusic(false);
            };
            StepHold(A1, holdOf(A1, KeyCode::UpArrow), [&] { move(-1); });
            StepHold(A4, holdOf(A4, KeyCode::DownArrow), [&] { move(1); });
            const int n = static_cast<int>(mData.size());
            const int to = clicked > 0 ? Around(ListCnt, kSlotOffset[clicked], n) : Around(ListCnt, wheel, n);
            if (n > 0 && to != ListCnt) {
                PlaySE(static_cast<int>(Define::SE_UI::SELECT));
                ListCnt = to;
                ChangeMusic(false);
            }
            bool sortChange = false;
            if (objSortTarget) {
                // One touch area serves two gestures. Press and release on the caption moves to
                // the next sort type; press and slide off it turns the order round. SortPush
                // remembers the press between frames.
                if (!SortPush && InputManager::OnTouchDown(objSortTarget)) {
                    SortPush = true;
                } else if (SortPush && InputManager::OnTouchUp(objSortTarget)) {
                    SortPush = false;
                    // Goes round the four types: 0, 1, 2, 3, then 0 again.
                    nowSortType = nowSortType + 1 >= static_cast<int>(SORT_TYPE::MAX) ? 0 : nowSortType + 1;
                    sortChange = true;
                } else if (SortPush && !InputManager::OnTouch(objSortTarget)) {
                    SortPush = false;
                    SortOrder = SortOrder == 1 ? 0 : 1;
                    sortChange = true;
                }
            }
            if (in.GetKeyDown(KeyCode::M)) {
                nowSortType = nowSortType + 1 >= static_cast<int>(SORT_TYPE::MAX) ? 0 : nowSortType + 1;
                sortChange = true;
            }
            if (in.GetKeyDown(KeyCode::N)) {
                SortOrder = SortOrder == 1 ? 0 : 1;
                sortChange = true;
            }
            // Collected in a flag so that several changes in one frame sort the list once.
            if (sortChange) {
                PlaySE(static_cast<int>(Define::SE_UI::SELECT));
                MusicSort(nowSortType, SortOrder);
            }
            if (confirm && !mData.empty()) {
                if (song().online && !isMusicLoaded) break;  // waits for the song's audio (online mode)
                EnterFinal();
            } else if (in.GetActionDown(KeyAction::Back) || Released(A6)) {
                PlaySE(static_cast<int>(Define::SE_UI::CANCEL));
                nMode = PHASE::FOLDER;
                prefs.SetInt(PrefKeys::SelectMusic_Phase, 0);
                ChangeFolderList();
                if (scrDemo) scrDemo->StopAndUnload();
                if (view) view->ShowPhase(static_cast<int>(nMode));
            } else if (in.GetKeyDown(KeyCode::R)) {
                if (song().secret) {
                    SecretMusic();
                    return;
                }
                PlaySE(static_cast<int>(Define::SE_UI::SELECT));
                Reload();
            } else if (in.GetKeyDown(KeyCode::K) && !mData.empty()) {
                ListCnt = host.random().Range(0, static_cast<int>(mData.size()));
                // Wraps, draws and stores the drawn song before EnterFinal reads it through
                // Current().
                ChangeMusic(false);
                EnterFinal();
            } else {
                // Reached only when no other action was taken in this frame, and the one place
                // where the search keyboard is opened.
                MusicSearch();
            }
            break;
        }
        case PHASE::FINAL: {
            if (in.GetActionDown(KeyAction::Back) || Released(A6)) {
                LeaveFinal();
            } else if (!replayPath_.empty() &&
                       (in.GetKeyDown(KeyCode::V) ||
                        (objWatchTarget && InputManager::OnTouchUp(objWatchTarget)))) {
                WatchReplay();
            } else if (in.GetActionDown(KeyAction::Confirm) || Released(A5) || clicked == 0) {
                // A watch that was refused leaves its replay in pendingWatch_. Dropping it here
                // makes a plain confirm the player's own play.
                pendingWatch_.reset();
                StartGame();
            }
            break;
        }
        default:
            // A phase value without a screen of its own falls back to the folder list.
            nMode = PHASE::FOLDER;
            break;
    }
}

}  // namespace korvex
