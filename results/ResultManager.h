#pragma once
// The result screen's driver. When the screen starts it reads what the score engine left in the
// game session (PlayOutcome), fills the breakdown, scores, achievement, rank, combo,
// additional score, timing average and life, compares with the best, picks the navigator's
// picture and voice line, and keeps the play (RecordKeeper::Keep: the record file, the hidden
// song's stored records, the experience). Then, frame by frame, it waits for the player: the
// Return key or button 5 leaves for the next screen, button 4 offers a retry.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Define.h"
#include "core/Messages.h"
#include "platform/Component.h"
#include "scoring/RecordKeeper.h"
#include "state/ScoreResults.h"
#include "ui/SceneObject.h"

namespace korvex {

class AudioClip;
class AudioSource;
class Fade;
struct GameSession;
struct ReplayData;
struct ScreenContext;
class GameObject;
class ProfileManager;
class SpriteRenderer;
class TextLabel;
class Texture;

class ResultManager : public Component {
  public:
    enum class CHARA_IMAGE { NORMAL = 0, NORMAL2, SMILE, SMILE2, SAD, MAX };
    // acVoice: 0 achievement of 100 % or more, 1 from 97 % or a clear, 2 a poor result or a
    // failure, 3 a new record.
    enum VOICE { VOICE_BEST = 0, VOICE_GOOD, VOICE_AGAIN, VOICE_RECORD, VOICE_MAX };
    // objScene: 0 the song selection, 1 the game screen, 2 the course screen.
    enum SCENE { SCENE_SELECT = 0, SCENE_GAME, SCENE_COURSE, SCENE_MAX };
    // nTotalCnt: sums over the four families.
    enum TOTAL { TOTAL_PERFECT = 0, TOTAL_GREAT, TOTAL_GOOD, TOTAL_MISS, TOTAL_CRITICAL, TOTAL_MAX };

    static constexpr std::string_view NAME = "Result";
    static constexpr std::string_view AUTO_PLAY = "AUTO PLAY";
    static constexpr std::string_view NEW_RECORD = "NEW RECORD!!!";
    static constexpr std::string_view CLEAR = "CLEAR!!";
    static constexpr std::string_view FAILED = "Failed...";
    static constexpr std::string_view ALL_PERFECT = "ALL PERFECT!!";
    static constexpr std::string_view FULL_COMBO = "FULL COMBO!!";
    static constexpr Msg NO_LIFE = Msg::RESULT_NO_LIFE;
    static constexpr Msg RETRY_QUESTION = Msg::RESULT_RETRY_QUESTION;
    static constexpr Msg FOOTER = Msg::RESULT_FOOTER;
    static constexpr Msg FOOTER_COURSE = Msg::RESULT_FOOTER_COURSE;
    // A play with a replay to watch (the one just kept, or the one just watched).
    static constexpr Msg WATCH_REPLAY = Msg::RESULT_WATCH_REPLAY;
    static constexpr Msg FOOTER_REPLAY = Msg::RESULT_FOOTER_REPLAY;
    // The record line of a replay watched: nothing is kept.
    static constexpr std::string_view REPLAY = "REPLAY";
    static constexpr Color GOLD{1, 235 / 255.0f, 4 / 255.0f, 1};
    static constexpr Color SILVER{0.75f, 0.75f, 0.75f, 1};
    static constexpr Color BRONZE{0.59f, 0.41f, 0.18f, 1};
    static constexpr Color RED{1, 0, 0, 1};
    static constexpr Color BLUE{0, 0, 1, 1};
    static constexpr Color WHITE{1, 1, 1, 1};
    static constexpr Color MAGENTA{1, 0, 1, 1};

    // The timing average as shown: "+0.012" in red above 0, "-0.004" or "0.000" in blue otherwise;
    // with no timing recorded (only slides and misses) "0.000".
    struct Shown {
        std::string text;
        Color color;
    };
    static Shown TimingAverage(const std::vector<float>& judgeTime);
    // Scores per family (TAP, HOLD, SLIDE, BREAK) from the counts and the break score.
    static std::array<int, 4> NoteScores(const ScoreResults& r);
    // The best achievement floor(best / max x 10000) / 100; 0 when there is no maximum.
    static float BestAchievement(float bestScore, float maxScore);

    void Start() override;
    void Update() override;

    // Copied from the score engine.
    std::array<int, 4> nCriticalPerfectCnt{}, nPerfectCnt{}, nGreatCnt{}, nGoodCnt{}, nMissCnt{};
    std::array<int, TOTAL_MAX> nTotalCnt{};
    std::array<int, 4> nNoteScore{};
    float fAchievement = 0;
    bool isFC = false, isAP = false, isHiscore = false, isPush = false, CriticalMode = false;
    CHARA_IMAGE nCharacter = CHARA_IMAGE::NORMAL;
    int nVoice = -1;  // the voice line played at the start, -1 none

    // Set by the screen's design: the session it reads the play from and keeps what it saved in
    // (PlayOutcome::record), and the context's onPlaySaved, run after a save.
    ScreenContext* context = nullptr;
    std::array<TextLabel*, 4> txtCriticalPerfectCnt{}, txtPerfectCnt{}, txtGreatCnt{}, txtGoodCnt{},
        txtMissCnt{};
    std::array<TextLabel*, TOTAL_MAX> txtTotalCnt{};
    std::array<TextLabel*, 4> txtScore{}, txtminiScore{};
    std::array<TextLabel*, 3> txtDamage{};
    std::array<TextLabel*, 2> txtRank{};  // 1 the rank, 0 coloured with it
    TextLabel *txtLifeCnt = nullptr, *txtFast = nullptr, *txtLate = nullptr, *txtAvg = nullptr;
    TextLabel *txtTotalScore = nullptr, *txtTitle = nullptr, *txtAchievement = nullptr, *txtCombo = nullptr;
    TextLabel *txtADS = nullptr, *txtADSRate = nullptr, *txtDif_Achieve = nullptr, *txtDif_Score = nullptr;
    TextLabel *txtPlayMode = nullptr, *txtLevel = nullptr;
    TextLabel* txtVoiceLine = nullptr;  // the navigator's words, beside the picture
    SpriteRenderer* objJudgeLine = nullptr;
    SpriteRenderer* objLevelMask = nullptr;
    TextLabel* objNewRecordText = nullptr;
    GameObject* objRetry = nullptr;
    GameObject* objWatchReplay = nullptr;  // button 3, shown when there is a replay to watch
    TextLabel* txtFooter = nullptr;        // the keys' hint; course tracks have no retry
    GameObject* objAPMark = nullptr;       // the pulsing marks beside the rank, one shown at most
    GameObject* objFCMark = nullptr;
    Fade* objFade = nullptr;
    std::array<SceneObject, SCENE_MAX> objScene{SceneObject("SelectMusic"), SceneObject("Game"),
                                                SceneObject("SelectCourse")};
    AudioSource* asVoice = nullptr;
    std::array<std::shared_ptr<AudioClip>, VOICE_MAX> acVoice{};
    std::array<std::string, VOICE_MAX> strVoiceLine{};
    AudioSource* asSE = nullptr;  // the screen's own sound, on leaving and on a retry
    std::shared_ptr<AudioClip> SEClip;
    SpriteRenderer* srCharacter = nullptr;
    std::array<std::shared_ptr<Texture>, static_cast<int>(CHARA_IMAGE::MAX)> sprCharacter{};

    // Found when the screen starts.
    ProfileManager* scrProfile = nullptr;
    GameObject* objSensorNext = nullptr;   // "Sensor_A5"
    GameObject* objSensorRetry = nullptr;  // "Sensor_A4"
    GameObject* objSensorWatch = nullptr;  // "Sensor_A3"

    // The replay "watch replay" plays: the one this play kept, or the one just watched.
    std::shared_ptr<const ReplayData> replay;

  private:
    void ShowCounts();
    void ShowScores();
    void ShowTiming();
    void ShowLife();
    void ShowRecordLine(float achievement);
    void ShowAchievement(float achievement);
    void ShowLevel();
    void KeepPlay();
    void Leave();
    void AskRetry();
    void WatchReplay();
    // Completes the play's recording with its result and keeps it beside the record.
    void KeepReplay(RecordOutcome& kept);
    void SetCharacter(CHARA_IMAGE image);
    void PlayVoice(int voice);
    void PlaySE();
    GameSession& session() const;
    ScoreResults& results() const;

    bool autoPlay_ = false;
    bool courseMode_ = false;
    bool watched_ = false;  // the play was a replay watched
};

}  // namespace korvex
