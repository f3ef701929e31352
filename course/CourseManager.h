#pragma once
// The course screen's driver. The run it starts outlives the screen in the game session
// (GameSession::course): the result screen hands each track's result into it, and the screen
// takes the run up again when a track's result comes back.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Define.h"
#include "core/Messages.h"
#include "course/CourseRun.h"
#include "course/ReadCourseList.h"
#include "input/ListPointer.h"
#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Result.h"
#include "state/GameSession.h"
#include "ui/SceneObject.h"

namespace korvex {

class CourseCompleteProcess;
class Fade;
class GameObject;
class SpriteRenderer;
class TextLabel;

class DemoMusic;
class Preferences;
struct ScreenContext;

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
    static constexpr float LIST_STEP = 1.75f;                  // between two labels of a list
    static constexpr float LIST_REACH = 4.0f;                  // labels further from the centre are hidden
    static constexpr int MUSIC_NO = SongChoice::COURSE_TRACK;  // the song choice's musicNo of a track
    static constexpr const char* SECRET = "?????";
    static constexpr Msg LEAVE_QUESTION = Msg::COURSE_LEAVE_QUESTION;
    static constexpr Msg ABANDON_QUESTION = Msg::COURSE_ABANDON_QUESTION;
    static constexpr Msg NO_CHART = ReadCourseList::NO_CHART;
    static constexpr Msg NO_COURSES = Msg::COURSE_NONE;
    // The keys' hint: R re-reads the list only while the list is shown.
    static constexpr Msg HINT_LIST = Msg::COURSE_HINT;
    static constexpr Msg HINT_TRACKS = Msg::COURSE_HINT_TRACKS;
    // The course list shows this many of the chosen course's tracks; more end with a line of "…".
    static constexpr int PREVIEW_TRACKS = 4;

    // The screen's phases.
    enum class PHASE { COURSE_LIST = 0, TRACK_LIST, DETAILS, FINISHED };

    // Sets `song` to track `run.track` of the course as the game screen is handed it: its folder,
    // level, difficulty and offsets from `chart`, and the life and damages it starts with
    // (CourseRun::StartTrack).
    static void ChooseTrackSong(SongChoice& song, CourseProgress& run, const maidata& chart);

    // The chart of track folder `track` of course `course` at difficulty `difficulty` (0..6), as
    // the track details show it; all empty, ExistMusic false, when there is no chart.
    static maidata ReadTrack(const std::string& course, const std::string& track, int difficulty);
    // Stores what the details store when a track is started, for `song` (ChooseTrackSong's, or
    // the command line's): conf_CriticalMode = 1, maidata_first, maidata_wait, maidata_seek and
    // SelectMusic_DifCnt. `korvex course play` goes through it too.
    static void HandOverTrack(Preferences& prefs, const SongChoice& song);

    // The screen.
    void Start() override;
    void Update() override;

    ReadCourseList scrCourseList;
    PHASE nMode = PHASE::COURSE_LIST;
    int ResultMusicNum = 0;
    maidata mData;
    bool Fadenow = false;

    // Set by the screen's design: the session holds the course run (GameSession::course) and the
    // list's place while the program runs; the navigator leads to the game and the options.
    ScreenContext* context = nullptr;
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
    TextLabel* txtWhy = nullptr;           // why the chosen course cannot be started
    TextLabel* txtTrackPreview = nullptr;  // the chosen course's tracks, before it is chosen
    GameObject* objRules = nullptr;        // the course's name, designer and life rules
    TextLabel* txtEmpty = nullptr;         // no course at all: where courses go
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
    // Where a list's label takes the mouse: a bar of these half extents centred on the screen's
    // middle at the label's height, none below ListFloor (the panels under the lists).
    Vector2 RowHalf{4.95f, 0.6f};
    float ListFloor = -1e9f;
    // 0 the game screen, 1 the screen the course mode is left for: the song selection, which
    // reaches this screen until the mode-select screen exists.
    std::array<SceneObject, 2> objScene{SceneObject("Game"), SceneObject("SelectMusic")};

  private:
    GameSession& session() const;
    int& CourseRow() const;
    // The run under way, or an empty one when there is none.
    const CourseProgress& Progress() const;
    void MakeCourseLabels();
    void DestroyTrackLabels();
    void MakeTrackLabels(bool names);
    // "1. <track>  <difficulty>" of track `i` of `course` ("?????" for a secret one unless `names`).
    static std::string TrackLine(const ReadCourseList::COURSE& course, size_t i, bool hidden);
    void ReloadCourses();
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
    bool Pressed(int button, KeyAction action) const;
    // The mouse on the list on show: a click on a label moves there, on the current one confirms;
    // the wheel moves.
    void Point();
    ListPointer pointer_;
    PHASE pointerPhase_ = PHASE::COURSE_LIST;

    std::vector<Color> courseColors_, trackColors_;  // the labels' own colours, unselected
};

}  // namespace korvex
