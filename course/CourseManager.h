#pragma once
// The course screen's driver and course play's process-wide state. The state outlives the screen:
// the game screen, the score engine and the result screen read and write it while a course's
// tracks are played, and the screen takes the run up again when a track's result comes back.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Define.h"
#include "course/CourseRun.h"
#include "course/ReadCourseList.h"
#include "platform/Component.h"
#include "platform/Result.h"
#include "ui/SceneObject.h"

namespace korvex {

class CourseCompleteProcess;
class Fade;
class GameObject;
class SpriteRenderer;
class TextLabel;

class DemoMusic;
class Preferences;

class CourseManager : public Component {
  public:
    // The items of the track panel; DES is the chart designer's label.
    enum MusicInfo { TITLE = 0, ARTIST, BPM, LEVEL, AP, FC, DES, ACHIEVE, SCORE, PLAYCNT, MAX };
    // The chosen track's chart as the details show it and the game is handed it.
    struct maidata {
        std::string Title, Artist, Bpm, First, Wait, Seek, Demoseek, Demolength, Trackname, Bgname, Mvname,
            Lv, Des;
        bool ExistMusic = false;
    };
    static constexpr float LIST_STEP = 1.75f;  // between two labels of a list
    static constexpr float LIST_REACH = 4.0f;  // labels further from the centre are hidden
    static constexpr int MUSIC_NO = 9999;      // ReadMusicList::MusicNo of a course track
    static constexpr const char* SECRET = "?????";
    static constexpr const char* LEAVE_QUESTION = "モードセレクト画面へ移行しますか？";
    static constexpr const char* ABANDON_QUESTION = "コースを中断し、モードセレクト画面へ移行しますか？";
    static constexpr const char* NO_CHART = ReadCourseList::NO_CHART;

    static inline bool CourseMode = false;
    // 0 course list, 1 track list, 2 track details, 3 course finished.
    static inline int nMode = 0;
    static inline int nCourseNo = 0;
    // The track to play next; the track being played while in the game.
    static inline int nMusicNo = 0;
    static inline int CourseLife = 0;
    static inline int CourseLifeMax = 0;
    static inline int CourseDamage_GR = 0;
    static inline int CourseDamage_GD = 0;
    static inline int CourseDamage_MS = 0;
    static inline int CourseLifeBonus = 0;
    static inline bool CourseFailed = false;
    // One entry per track: achievement %, score, score lost, additional rate %, additional score
    // lost, 0 / 1 full combo / 2 all perfect.
    static inline std::vector<float> CourseAchive;
    static inline std::vector<int> CourseScore;
    static inline std::vector<int> CourseRemain;
    static inline std::vector<float> CourseAdr;
    static inline std::vector<int> CourseAds;
    static inline std::vector<int> CourseAPFC;
    static inline float TotalAchieve = 0;
    static inline int TotalScore = 0;
    static inline int TotalRemain = 0;
    static inline float AvgAdr = 0;
    static inline int TotalAds = 0;
    static inline int TotalDamage = 0;
    // The chosen course's stored best total score, average rate and rank; the course file's save
    // keeps the better of this rank and the run's.
    static inline int BestScore = 0;
    static inline float BestAdr = 0;
    static inline std::string BestRank;
    // The run of the chosen course: its rules, results and totals.
    static inline std::optional<CourseRun> Run;
    // The chosen course's record as it was read when the run began.
    static inline ReadCourseList::COURSE Course;

    static void Reset();

    // Chooses `course` for a fresh run: its rules, one zeroed result per track, its stored bests.
    // Fails with the text the player is shown when the course cannot be started.
    static Status BeginCourse(const ReadCourseList::COURSE& course);
    // Before track nMusicNo is handed to the game: the first starts with the course's life, a
    // later one with the life left plus the bonus, never above the course's life.
    static void StartTrack();
    // The result screen's hand-over of track nMusicNo: its result and the life it left.
    static void StoreTrackResult(const CourseTrackResult& result, int lifeLeft);
    // Back from track nMusicNo: adds it to the totals and moves on. True when the course has
    // ended (the last track played or the life gone): nMode is then 3 and the records are due.
    static bool TrackPlayed();
    // The course rank of the totals so far.
    static std::string CourseRank();
    // Writes the ended run's records into the course file.
    static Status SaveRecords();
    // "8 + 3" between tracks, the bare life before the first and after the last.
    static std::string LifeText();

    // The chart of track folder `track` of course `course` at difficulty `difficulty` (0..6), as
    // the track details show it; all empty, ExistMusic false, when there is no chart.
    static maidata ReadTrack(const std::string& course, const std::string& track, int difficulty);
    // Hands a track to the game as the details do when it is started: ReadMusicList's FileName
    // (`folder`: "<course>/<track>"), MusicNo (MUSIC_NO) and Level, and in stored preferences
    // conf_CriticalMode = 1, maidata_first, maidata_wait and maidata_seek (0 for a text that is no
    // number) and SelectMusic_DifCnt = `difficulty`. `korvex course play` goes through it too.
    static void HandOverTrack(Preferences& prefs, const std::string& folder, const maidata& track,
                              int difficulty);

    // The screen.
    void Start() override;
    void Update() override;

    ReadCourseList scrCourseList;
    int ResultMusicNum = 0;
    maidata mData;
    bool Fadenow = false;

    // Set by the screen's design.
    GameObject* objCourseList = nullptr;  // parent of the course labels, moved to scroll
    GameObject* objTrackList = nullptr;   // parent of the track labels
    std::vector<TextLabel*> objLists;     // made when the screen starts, one per course
    std::vector<TextLabel*> txtMusicLists;
    std::array<GameObject*, 8> objSensor{};  // found by their tags "Sensor_A1" .. "Sensor_A8"
    TextLabel *txtCourseName = nullptr, *txtDesigner = nullptr, *txtLife = nullptr, *txtBonus = nullptr;
    std::array<TextLabel*, 3> txtDamage{};
    // The chosen course's best records.
    GameObject* objRecords = nullptr;
    TextLabel *txtBestAchieve = nullptr, *txtBestScore = nullptr, *txtBestRemain = nullptr,
              *txtBestAdr = nullptr, *txtBestAds = nullptr, *txtBestPlayCnt = nullptr, *txtBestRank = nullptr;
    TextLabel* txtWhy = nullptr;  // why the chosen course cannot be started
    // The track panel and the result of one track, and the totals.
    GameObject* objTrackPanel = nullptr;
    std::array<TextLabel*, MAX> txtMusicInfo{};
    SpriteRenderer* srJudgeRing = nullptr;
    SpriteRenderer* srJacket = nullptr;  // the track's picture, behind its details
    DemoMusic* scrDemo = nullptr;        // the track's preview while its details show
    GameObject* objResult = nullptr;
    TextLabel *txtTrackNo = nullptr, *txtTrackAchieve = nullptr, *txtTrackScore = nullptr,
              *txtTrackRemain = nullptr, *txtTrackAdr = nullptr, *txtTrackAds = nullptr;
    TextLabel *txtTotalAchieve = nullptr, *txtTotalScore = nullptr, *txtTotalRemain = nullptr,
              *txtAvgAdr = nullptr, *txtTotalAds = nullptr, *txtCourseRank = nullptr;
    TextLabel* txtHint = nullptr;
    GameObject* objBack = nullptr;  // the back button, hidden once the course has ended
    CourseCompleteProcess* objComplete = nullptr;
    Fade* objFade = nullptr;
    float ListCentre = 0;  // height of a list's selected label, in its parent's frame
    // 0 the game screen, 1 the screen the course mode is left for: the song selection, which
    // reaches this screen until the mode-select screen exists.
    std::array<SceneObject, 2> objScene{SceneObject("Game"), SceneObject("SelectMusic")};

  private:
    void MakeCourseLabels();
    void DestroyTrackLabels();
    void MakeTrackLabels(bool names);
    void Scroll(GameObject* parent, const std::vector<TextLabel*>& labels, int selected);
    void ShowBestRecords();
    void ShowRules();
    void ShowTrackResult(int track);
    void ShowTotals();
    void LoadTrackInfo();
    void Move(int step);
    void OpenOptions();
    void Choose();
    void Back();
    void ChooseCourse();
    void ChooseTrack();
    void StartTrackPlay();
    void FinishedChoose();
    void GoTo(const SceneObject& scene, float wait);
    bool Pressed(int button, int key) const;

    std::vector<Color> courseColors_, trackColors_;  // the labels' own colours, unselected
};

}  // namespace korvex
