#pragma once
// The star of one slide path. It waits on the path's start for a beat after its head, travels the
// path's points in equal time steps to the end, and judges the slide from the sensors the player
// passes: the sensors the path crosses, in order, each touched in turn hides the parts behind it,
// and touching the last judges the slide against the star's judge moment. A slide not finished by
// the end of the GREAT window after the star's arrival is LATE GOOD (one sensor short) or MISS. A
// fan ("w") has three stars; the middle one judges it by three routes at once.
//
// Use: the slide maker sets SlideType, Slide_w_Cnt, SlideParts and the judgement picture object,
// calls SetInit with what the chart build worked out, and hides the star; the head shows it.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Define.h"
#include "core/SlideStarSetup.h"
#include "notes/SlideArt.h"
#include "notes/SlideRoute.h"
#include "notes/SlideWindows.h"
#include "platform/Component.h"
#include "state/Judgement.h"
#include "state/JudgementSink.h"
#include "state/PlaySettings.h"

namespace korvex {

class AudioSource;
class GameObject;
class MoveSlide;
class SpriteRenderer;
class Texture;

class MoveSlideStar : public Component {
  public:
    enum class SLIDE_JUDGE { PERFECT = 0, GREAT_FAST, GREAT_LATE, GOOD_FAST, GOOD_LATE, MISS, MAX };
    static constexpr int SLIDE_JUDGE_MAX = static_cast<int>(SLIDE_JUDGE::MAX);
    using Pictures = std::array<std::shared_ptr<Texture>, SLIDE_JUDGE_MAX>;

    static constexpr float SLIDE_PERFECT_FRAME = SlideWindows::SLIDE_PERFECT_FRAME;
    static constexpr float SLIDE_GREAT_FRAME = SlideWindows::SLIDE_GREAT_FRAME;
    static constexpr float JUDGE_SHOW_TIME = 0.5f;

    MoveSlideStar() = default;
    // `settings`: the play's options (the catalogue defaults without them); `judgements`: where
    // the slide's judgement goes (nowhere without it).
    explicit MoveSlideStar(const PlaySettings& settings, JudgementSink* judgements = nullptr)
        : scrJudgements(judgements), settings_(&settings) {}
    MoveSlideStar(const MoveSlideStar&) = default;

    // Set by the maker before SetInit.
    std::string SlideType;
    int Slide_w_Cnt = 0;
    std::vector<GameObject*> SlideParts;
    SpriteRenderer* srNote = nullptr;
    // The judgement picture object of a scoring star (nullptr for fan stars 1 and 3).
    GameObject* objJudge = nullptr;
    SpriteRenderer* srJudge = nullptr;
    Pictures sprJudge_L{}, sprJudge_R{}, sprJudgeW_UP{}, sprJudgeW_DOWN{};
    bool PracticeMode = false;
    // The head that made it, told when the star is done (none: nobody is told).
    MoveSlide* head = nullptr;

    // From the chart build (SlideStarSetup) and the options.
    Vector2 startpos{}, endpos{};
    float scale = 0.5f;
    int startNo = 0, endNo = 0;
    int partsCnt = 0;
    bool haveScore = false;
    float nowTime = 0;
    float StartTime = 0, FinishTime = 0;
    float onepartstime = 0;
    float StarAlpha = 1;
    float StarTapTiming = 0;
    char type = 0;
    int SensorCnt = 0, SensorCnt2 = 0, SensorCnt3 = 0;
    bool AutoMode = false;
    bool AutoHideSlide = false;
    bool StarAppearance = false;
    // A slide written with "!": its star shows only once it starts to travel.
    bool ShowOnStart = false;
    bool isRight = false, isUp = false;
    bool isCheck = false;
    bool isSlideSkip = false;
    bool isRinging = false;
    bool SharpSlide = false;
    bool fan = false;
    float JudgeTiming = 0;
    float JudgeShowTime = 0;
    std::vector<Vector2> PartsPos;
    std::vector<GameObject*> PassSensor;
    std::array<std::array<GameObject*, 4>, 3> PassSensor_W{};
    std::array<std::array<bool, 4>, 3> isPassing{};
    std::vector<int> SensorInParts;
    bool CheckFinish = false;
    JudgementSink* scrJudgements = nullptr;
    AudioSource* SoundEffect = nullptr;
    // The route as sensor points (Define::POINT), parallel to PassSensor; and how many of its
    // transitions had no part outside every sensor.
    std::vector<int> routePoints;
    int directExits = 0;

    // The sensor route of a star: the sensors its path crosses, read from the sensors now shown.
    struct Route {
        std::vector<int> points;  // Define::POINT, in order
        std::vector<int> sensorInParts;
        int directExits = 0;
        std::vector<GameObject*> sensors;  // parallel to points (nullptr: not found yet)
        std::array<std::array<GameObject*, 4>, 3> fanSensors{};
    };
    // The route of a star with `init` on the path `slideType` whose parts sit at `parts` (field
    // positions), with the play's options.
    static Route RouteOf(const SlideStarInit& init, std::string_view slideType,
                         const std::vector<Vector2>& parts, const PlaySettings& settings);

    // What the chart build worked out for this star; reads the options, places the star, reads its
    // sensor route from the sensors now shown. Before the object is first shown.
    void SetInit(const SlideStarInit& init);
    // The same with the route read earlier (RouteOf with this star's parts).
    void SetInit(const SlideStarInit& init, Route route);

    // Judges the slide now (the argument is not used).
    void CheckJudge(GameObject* sensor = nullptr);
    // The moment the route was last advanced on: the latest of the moments its passed sensors
    // were reached, on the touches' arrival times (a finger already there: the frame before).
    float passedAt = -1e30f;
    // Scores a slide's CRITICAL PERFECT, or its GREAT or GOOD (FAST or LATE), hides the path and
    // the star and shows the picture; nothing for any other judgement.
    void JudgeResult(const Judgement& judgement);

    // Fan counters by route (SensorCnt, SensorCnt2, SensorCnt3).
    int& FanCount(int route);

    void Start() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // The sensor at a field position among the collision areas now live, -1 when none.
    static int SensorAt(Vector2 pos, GameObject** object = nullptr);

  private:
    static float NotesClock();
    bool Playable() const;
    void PassNormal();
    void PassFan();
    // Whether a finger is on the sensor or was since the last frame; if so notes when it came.
    bool Reached(const GameObject* sensor);
    // The route is done: judged at the moment it was finished.
    void Finish();
    void Travel();
    void Auto();
    void LateJudge();
    void HideParts(int from, int to);
    void HideAllParts();
    void ShowJudge(SLIDE_JUDGE picture);
    void HideStar();
    void StartSound();
    const Pictures& PictureSet() const;
    std::array<std::array<int, 4>, 3> fanPoints_{};
    const PlaySettings* settings_ = &PlaySettings::Defaults();
};

}  // namespace korvex
