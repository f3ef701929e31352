#pragma once
// The drawing of the song-select screen: the folder and song lists with their five slots, the
// difficulty details, the jacket and background pictures, the sort and search captions. The
// browser (ReadMusicList) decides what is shown and calls these; the view only draws.
//
// Pictures are decoded on a worker thread, one at a time, newest request first, and turned into
// textures on the frame thread when they are ready, so changing songs never waits for a decoder.
// A few recent ones are kept.
#include <array>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Define.h"
#include "library/ReadMusicList.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Result.h"

namespace korvex {

class GameObject;
class SpriteRenderer;
class TextLabel;
class Texture;
class TitleText;

class SelectMusicView : public Component {
  public:
    using maidata = ReadMusicList::maidata;
    static constexpr int SLOTS = 5;  // current, next, next-but-one, previous-but-one, previous
    static constexpr Color GOLD{1, 0.92156863f, 0.015686275f, 1};
    static constexpr Color SILVER{0.75f, 0.75f, 0.75f, 1};
    static constexpr Color BRONZE{0.59f, 0.41f, 0.18f, 1};

    SelectMusicView() = default;
    SelectMusicView(const SelectMusicView&) = delete;
    ~SelectMusicView() override;

    // ---- The screen's design fills these ----
    GameObject* objFolderList = nullptr;
    GameObject* objMusicList = nullptr;
    std::array<TextLabel*, SLOTS> txtFolder{};
    TextLabel* txtFolderInfo = nullptr;
    TextLabel* txtSortHint = nullptr;          // the sort keys' hint; says so while the library is scanned
    TextLabel* txtFolderTitle = nullptr;       // the current folder, large, inside the field
    TextLabel* txtFolderDifficulty = nullptr;  // the difficulty its statistics are for
    std::array<TextLabel*, SLOTS> txtTitle{};
    std::array<TitleText*, SLOTS> titleRoll{};
    std::array<TextLabel*, SLOTS> txtSlotLevel{};
    std::array<SpriteRenderer*, SLOTS> srSlotPlate{};
    std::array<SpriteRenderer*, SLOTS> srSlotJacket{};
    std::array<GameObject*, 3> objAP{}, objFC{}, objRankX{};
    std::array<TextLabel*, 3> txtAchieve{};
    std::array<GameObject*, SLOTS> objMusicMask{};
    // The rows' plates, by slot: where the mouse clicks a folder or a song.
    std::array<SpriteRenderer*, SLOTS> srFolderRow{}, srMusicRow{};
    TextLabel* txtArtist = nullptr;
    TitleText* artistRoll = nullptr;
    TextLabel* txtSelectFolderName = nullptr;
    TextLabel* txtBPM = nullptr;
    TextLabel* txtLevel = nullptr;
    TextLabel* txtLv = nullptr;
    TextLabel* txtNoteDes = nullptr;
    TextLabel* txtHiScore = nullptr;
    TextLabel* txtHiAchieve = nullptr;
    TextLabel* txtRank = nullptr;
    TextLabel* txtPlayCnt = nullptr;
    TextLabel* txtScoreRemain = nullptr;
    TextLabel* txtADScore = nullptr;
    TextLabel* txtADRate = nullptr;
    std::array<TextLabel*, Define::DIFFICULT_MAX> txtDifLevels{};
    std::array<SpriteRenderer*, Define::DIFFICULT_MAX> srDifPlates{};
    std::array<TextLabel*, 2> txtSort{};
    TextLabel* txtSearch_Music = nullptr;
    TextLabel* txtPhaseHint = nullptr;
    TextLabel* txtNotice = nullptr;  // what a rescan found, or where songs go while there are none
    SpriteRenderer* srLevelPlate = nullptr;
    SpriteRenderer* srJudgeRing = nullptr;
    SpriteRenderer* srSelecting = nullptr;
    GameObject* objWatchReplay = nullptr;  // "watch replay", its label and touch area
    std::array<GameObject*, 2> objScrollUI{};
    SpriteRenderer* srJacket = nullptr;
    SpriteRenderer* srBgImage = nullptr;
    GameObject* objDetails = nullptr;
    GameObject* objPractice = nullptr;
    // The shared ranking of an online song: three places of the chosen difficulty.
    GameObject* objRanking = nullptr;
    std::array<TextLabel*, 3> txtRanking_Name{};
    std::array<TextLabel*, 3> txtRanking_Score{};

    void Update() override;
    void OnDestroy() override;

    // ---- Drawing, called by the browser ----
    void ShowPhase(int phase);
    void SetFolders(const std::array<std::string, SLOTS>& names, const std::string& info);
    void SetSongs(const std::array<const maidata*, SLOTS>& slots, int difficulty,
                  const std::string& songRoot);
    void SetDetails(const maidata& r, int difficulty);
    void SetNoSong();
    void SetDifficultyTint(int difficulty);
    void SetSort(int type, int order);
    // While a scan runs the sort hint says that the songs are being read.
    void SetScanning(bool scanning);
    // The notice line: `text` for `seconds` (then the standing text again), or the standing text
    // itself, shown whenever no passing one is.
    void ShowNotice(const std::string& text, float seconds);
    void SetStandingNotice(const std::string& text);
    void SetSearchText(const std::string& text);
    // The song confirmed: slot 0 shows the title, the background picture comes up.
    void SetFinal(const maidata* r, const std::string& pictureUrl);
    void SetPractice(bool on);
    void SetWatchReplay(bool shown);
    // Online mode: the song's ranking, the player's own entry (`userId`) in gold; null hides it.
    void SetRanking(const maidata* r, int difficulty, const std::string& userId);

    // "N0" and "N2" as the screen writes them: digit grouping with commas, a point for decimals.
    static std::string GroupedInteger(long long v);
    static std::string GroupedDecimal(double v, int decimals);
    static Color TierColor(double achievement);
    static Color RemainColor(const std::string& remain);
    // The picture URL of a record's bg picture, "" when it has none or its name leaves the folder.
    static std::string PictureUrl(const maidata& r, const std::string& songRoot);

  private:
    std::string sortHint_;  // the hint as the design wrote it
    std::string standingNotice_;
    float noticeLeft_ = 0;  // seconds the passing notice still shows
    void ShowNoticeText(const std::string& text);
    // A picture by URL: the texture once decoded (null while loading or when it failed).
    std::shared_ptr<Texture> Picture(const std::string& url);
    void ShowPicture(SpriteRenderer* sr, const std::string& url, float units, float alpha);

    struct Pending {
        std::future<Result<Image>> image;
    };
    void StartNextDecode();
    std::map<std::string, Pending> loading_;  // at most one
    std::vector<std::string> queue_;          // waiting, oldest first
    std::map<std::string, std::shared_ptr<Texture>> pictures_;
    std::vector<std::string> order_;  // pictures_ keys, oldest first
    std::vector<std::string> failed_;
    std::array<std::string, SLOTS> slotUrl_{};
    std::string jacketUrl_, bgUrl_;
    float bgAlpha_ = 0.5f;
};

}  // namespace korvex
