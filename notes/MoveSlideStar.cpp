/*
 * Drives one slide star from chart setup to judgement: it places and moves the star, advances a
 * sensor route from touches, hides path parts as the route advances and scores the result. SetInit
 * must come before Start, which fills sensors still null, and Update then runs each frame. Within
 * a frame, touches are read first, then the star moves, then auto play or the lateness check may
 * end the slide. Two flags order the ending: isCheck means judged with the picture timer running,
 * and CheckFinish means the next Update retires the star. SensorCnt and partsCnt are separate: the
 * first follows the player, the second the star.
 */
#include "notes/MoveSlideStar.h"

#include <algorithm>
#include <cmath>

#include "input/InputManager.h"
#include "input/SensorLayout.h"
#include "notes/MoveSlide.h"
#include "notes/NotesObject.h"
#include "platform/AudioSource.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Physics2D.h"
#include "platform/SpriteRenderer.h"
#include "state/PlayState.h"

namespace korvex {
namespace {

constexpr float RAD_TO_DEG = 57.29577951f;

// Gives -1 both for a tag without the prefix and for a prefixed tag whose remainder matches no
// PointName, so callers need one test for "not a sensor point".
int PointOfName(std::string_view name) {
    constexpr std::string_view prefix = "Sensor_";
    if (name.substr(0, prefix.size()) != prefix) return -1;
    name.remove_prefix(prefix.size());
    for (int p = 0; p < Define::POINT_MAX; ++p) {
        if (name == Define::PointName(p)) return p;
    }
    return -1;
}

void SetAlpha(SpriteRenderer* sr, float alpha) {
    if (sr) sr->color.a = alpha;
}

}  // namespace

// The first overlapping collider that passes both tests wins. On -1, `object` is left as the
// caller set it.
int MoveSlideStar::SensorAt(Vector2 pos, GameObject** object) {
    std::array<Collider2D*, InputManager::FINGER_MAX> results{};
    const int n = Host::Current().physics().OverlapPoint(pos, results);
    for (int i = 0; i < n; ++i) {
        GameObject& o = results[i]->gameObject();
        // Finger circles and anything else on the field are not sensors.
        if (o.name().find("Sensor") == std::string::npos) continue;
        // The object's name only says that it is a sensor; which point it stands for comes from
        // its tag.
        const int point = PointOfName(o.tag());
        if (point < 0) continue;
        if (object) *object = &o;
        return point;
    }
    return -1;
}

MoveSlideStar::Route MoveSlideStar::RouteOf(const SlideStarInit& init, std::string_view slideType,
                                            const std::vector<Vector2>& parts, const PlaySettings& options) {
    Route out;
    const bool fan = slideType.find('w') != std::string_view::npos;
    if (fan) {
        // Only the star with count 2 gets fan sensors. The other fan stars return an empty route,
        // and `parts` is not read for a fan at all.
        if (init.Slide_w_Cnt == 2) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c)
                    out.fanSensors[r][c] =
                        GameObject::FindWithTag(SensorLayout::SensorTag(init.PassSensor_W[r][c]));
            }
        }
        return out;
    }
    // The sensor route, from the sensors of the layout now shown.
    std::array<GameObject*, Define::POINT_MAX> objects{};
    // Remembers the object met for each point, so the sensor list below can be filled without a
    // second search.
    auto lookup = [&objects](Vector2 p) {
        GameObject* o = nullptr;
        const int point = SensorAt(p, &o);
        if (point >= 0) objects[point] = o;
        return point;
    };
    SlideRouteData route =
        SlideRoute::Build(parts, init.PartsPos.empty() ? init.startpos : init.PartsPos.back(), lookup);
    // Read before SlideSkip is handed the route, so it is the count Build produced; points and
    // sensorInParts are copied after it and carry whatever it changed.
    out.directExits = route.directExits;
    if (options[ConfKeys::conf_SlideSkip] == 1) SlideRoute::SlideSkip(route, slideType);
    out.points = route.PassSensor;
    out.sensorInParts = route.SensorInParts;
    for (int point : out.points) {
        GameObject* o = objects[point];
        // Inserted inner sensors were not met on the path: found by their tag.
        if (!o) o = GameObject::FindWithTag(SensorLayout::SensorTag(point));
        // A null is pushed too: dropping it would shift later sensors against out.points, and
        // Start relies on equal indices to retry the lookup.
        out.sensors.push_back(o);
    }
    return out;
}

// Needs SlideType and, for a path that is not a fan, SlideParts with their final positions,
// because the route is read from where the parts sit now.
void MoveSlideStar::SetInit(const SlideStarInit& init) {
    std::vector<Vector2> parts;
    if (SlideType.find('w') == std::string::npos) {
        parts.reserve(SlideParts.size());
        for (GameObject* p : SlideParts) {
            const Vector3 at = p->transform().position();
            parts.push_back({at.x, at.y});
        }
    }
    SetInit(init, RouteOf(init, SlideType, parts, *settings_));
}

void MoveSlideStar::SetInit(const SlideStarInit& init, Route route) {
    const PlaySettings& options = *settings_;
    SharpSlide = init.sharp;
    type = init.type;
    isSlideSkip = options[ConfKeys::conf_SlideSkip] == 1;
    startNo = init.startNo;
    endNo = init.endNo;
    Slide_w_Cnt = init.Slide_w_Cnt;
    haveScore = init.haveScore;
    StarTapTiming = init.StarTapTiming;
    StartTime = init.StartTime;
    FinishTime = init.FinishTime;
    onepartstime = init.onepartstime;
    JudgeTiming = init.JudgeTiming;
    startpos = init.startpos;
    endpos = init.endpos;
    PartsPos = init.PartsPos;
    isRight = init.isRight;
    isUp = init.isUp;
    fan = SlideType.find('w') != std::string::npos;

    StarAppearance = options[ConfKeys::conf_StarAppearance] == 0;
    // The condition groups as (StarAppearance || ShowOnStart), so either one starts the star
    // invisible and leaves it to Update to raise the alpha.
    StarAlpha = StarAppearance || ShowOnStart ? 0.0f : 1.0f;
    SetAlpha(srNote, StarAlpha);
    transform().SetPosition({startpos.x, startpos.y, 0});

    if (objJudge) {
        objJudge->transform().SetPosition({init.judgePos.x, init.judgePos.y, 0});
        objJudge->transform().SetLocalRotationZ(init.judgeRotation);
        objJudge->SetActive(false);
    }

    if (fan) {
        if (Slide_w_Cnt == 2) {
            // The point numbers are kept beside the objects so that Start can look up a sensor
            // that was null here.
            fanPoints_ = init.PassSensor_W;
            PassSensor_W = route.fanSensors;
        }
    } else {
        directExits = route.directExits;
        routePoints = std::move(route.points);
        SensorInParts = std::move(route.sensorInParts);
        PassSensor = std::move(route.sensors);
    }

    // In practice, a star whose start is at or before the clock is finished unplayed: its parts
    // vanish and CheckFinish retires it on the first Update, with no score added. A StartTime
    // equal to the clock counts as passed.
    if (PracticeMode && !(StartTime > NotesClock())) {
        HideAllParts();
        CheckFinish = true;
    }
}

float MoveSlideStar::NotesClock() {
    return PlayState::nowTime;
}

void MoveSlideStar::Start() {
    const PlaySettings& options = *settings_;
    SensorCnt = 0;
    // Far below any real time, so the first sensor reached replaces it in the std::max of Reached.
    passedAt = -1e30f;
    // Sensors not found while the chart was built (the screen was still being made) by their tags.
    for (std::size_t i = 0; i < PassSensor.size() && i < routePoints.size(); ++i) {
        if (!PassSensor[i]) PassSensor[i] = GameObject::FindWithTag(SensorLayout::SensorTag(routePoints[i]));
    }
    // The fan and haveScore tests sit in the loop condition, so for other stars the body never
    // runs.
    for (int r = 0; r < 3 && fan && haveScore; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!PassSensor_W[r][c])
                PassSensor_W[r][c] = GameObject::FindWithTag(SensorLayout::SensorTag(fanPoints_[r][c]));
        }
    }
    scale = options[ConfKeys::conf_NoteSize] * 0.5f;
    transform().SetLocalScale({scale, scale, 1});
    AutoMode = options[ConfKeys::conf_Auto] != 0;
    AutoHideSlide = options[ConfKeys::conf_AutoHideSlide] != 0;
    // SoundEffect stays null when there is no such object; StartSound checks for that before
    // playing.
    if (GameObject* player = GameObject::FindWithTag("SlideSE")) {
        SoundEffect = player->GetComponent<AudioSource>();
        if (SoundEffect) SoundEffect->player().SetVolume(options[ConfKeys::conf_volSlide] * 0.2f);
    }
}

void MoveSlideStar::Update() {
    // Tested before the pause, so a finished star is retired even while the play is paused.
    if (CheckFinish) {
        // Hidden with its judgement picture put away: off the field for good.
        StopUpdates();
        if (NotesObject::Sleep) gameObject().SetActive(false);
        if (head) head->StarDone();
        return;
    }
    if (PlayState::isPause) return;
    const float clock = NotesClock();
    nowTime = clock;
    // A judged star only counts down its picture. The count uses frame time, not the notes clock,
    // and stands still during a pause because of the return above. At 0.5 s the picture goes and
    // the next Update retires the star.
    if (isCheck) {
        JudgeShowTime += Host::Current().time().deltaTime;
        if (JudgeShowTime >= JUDGE_SHOW_TIME) {
            if (objJudge) objJudge->SetActive(false);
            HideStar();
            CheckFinish = true;
        }
        return;
    }

    if (ShowOnStart) {
        if (StarAlpha < 1 && clock >= StartTime) {
            StarAlpha = 1;
            SetAlpha(srNote, StarAlpha);
        }
    } else if (StarAppearance && StarAlpha < 1 && clock >= StarTapTiming) {
        const float wait = StartTime - StarTapTiming;
        // Fades in linearly between the two times: with StarTapTiming 10.0 and StartTime 10.5, a
        // clock of 10.25 gives alpha 0.5. Without a wait it is 1 at once, which also avoids
        // dividing by zero.
        StarAlpha = wait > 0 ? std::clamp((clock - StarTapTiming) / wait, 0.0f, 1.0f) : 1.0f;
        SetAlpha(srNote, StarAlpha);
    }

    if (haveScore && Playable()) {
        if (fan)
            PassFan();
        else
            PassNormal();
        // The judgement has already hidden the star, so moving it or checking for lateness would
        // be pointless this frame.
        if (isCheck) return;
    }

    // Must run before Auto, which hides parts up to the partsCnt that Travel sets here.
    if (clock >= StartTime) Travel();

    if (AutoMode) {
        Auto();
    } else if (haveScore) {
        LateJudge();
    } else if (fan && (SlideParts.size() < SlideRoute::FAN_BARS || !SlideParts.back()->activeSelf()) &&
               clock >= StartTime) {
        // Fan stars 1 and 3 leave with the fan's last bar.
        HideStar();
        CheckFinish = true;
    }
}

bool MoveSlideStar::Playable() const {
    // Without a judgement sink nothing can report a stop, so the star counts as playable.
    return !AutoMode && !(scrJudgements && scrJudgements->PlayStopped());
}

// Advances SensorCnt, the index of the next sensor due. It never goes beyond the last index here,
// because touching the last sensor calls Finish instead of counting; LateJudge relies on that.
void MoveSlideStar::PassNormal() {
    const int last = static_cast<int>(PassSensor.size()) - 1;
    if (last < 0) return;
    // Gives the part index up to which the path is hidden once sensor i is passed. A sensor
    // without an entry hides the whole path.
    auto exitOf = [this](int i) {
        return i < static_cast<int>(SensorInParts.size()) ? SensorInParts[i]
                                                          : static_cast<int>(SlideParts.size());
    };
    // As far along the route as the touches of this turn reach: a frame may have passed several
    // sensors since the last.
    for (int k = SensorCnt; !isCheck && k <= last; k = SensorCnt) {
        if (k < last) {
            // Reached also records the contact time, so the order of these tests matters: the
            // sensor after is asked about only when the one due was not reached.
            if (Reached(PassSensor[k])) {
                HideParts(0, exitOf(k));
                ++SensorCnt;
                StartSound();
            } else if (isSlideSkip && Reached(PassSensor[k + 1])) {
                // With the skip option the sensor due may be missed if the one after it is
                // reached. For last = 4 and k = 1, reaching sensor 2 hides parts up to its exit
                // and makes SensorCnt 3. If the one after is the last, the slide is finished
                // instead.
                if (k + 1 < last) {
                    HideParts(0, exitOf(k + 1));
                    SensorCnt += 2;
                    StartSound();
                } else {
                    Finish();
                }
            }
        } else if (Reached(PassSensor[k])) {
            Finish();
        }
        // No progress means no further sensor was reached. It also ends the loop if Finish left
        // the slide unjudged, which would otherwise repeat forever.
        if (SensorCnt == k) break;
    }
}

// A null sensor is never reached. Each success raises passedAt, so calling this is not a mere
// query.
bool MoveSlideStar::Reached(const GameObject* sensor) {
    if (!sensor) return false;
    float at = 0;
    if (InputManager::OnTouch(sensor)) {
        at = PlayState::TimeSince(InputManager::LastTime(), nowTime);
    } else {
        // Crossed, or left, since the last frame.
        EventTime began, ended;
        if (!InputManager::LastContact(sensor, began, ended)) return false;
        // Comparing a value with itself fails only for NaN, so a contact with no usable start time
        // falls back to the last frame's time.
        at = began.host == began.host ? PlayState::TimeSince(began, nowTime) : PlayState::LastFrameTime();
    }
    // Keeps the latest moment: 10.1 after 10.2 leaves 10.2, so sensors touched out of order cannot
    // move the finish earlier.
    passedAt = std::max(passedAt, at);
    return true;
}

void MoveSlideStar::Finish() {
    if (isCheck) return;
    // The difference is negative after the judge moment: JudgeTiming 12.0 and passedAt 12.1 give
    // -0.1. The std::min keeps a contact time from lying ahead of the frame's clock.
    JudgeResult(SlideWindows::GradeFinish(JudgeTiming - std::min(passedAt, nowTime)));
}

// Returns a reference so PassFan can advance the counter in place. Any route other than 0 or 1
// gives the third counter.
int& MoveSlideStar::FanCount(int route) {
    return route == 0 ? SensorCnt : route == 1 ? SensorCnt2 : SensorCnt3;
}

// Each of the three routes counts its own four columns. Every pass that sets `moved` raises a
// counter, and counters stop at 4, so the loop ends.
void MoveSlideStar::PassFan() {
    // Every route as far as the touches of this turn reach (a frame may have passed several).
    for (bool moved = true; moved;) {
        moved = false;
        if (isSlideSkip) {
            for (int r = 0; r < 3; ++r) {
                int& c = FanCount(r);
                // A skip takes columns c and c + 1 together: from 0, reaching column 1 makes the
                // counter 2. The limit of 1 means the last column, 3, can't be reached by a skip;
                // it needs its own touch below.
                if (c <= 1 && Reached(PassSensor_W[r][c + 1])) {
                    isPassing[r][c] = isPassing[r][c + 1] = true;
                    c += 2;
                    moved = true;
                    if (r == 1) StartSound();
                }
            }
        }
        for (int r = 0; r < 3; ++r) {
            int& c = FanCount(r);
            if (c <= 3 && Reached(PassSensor_W[r][c])) {
                isPassing[r][c] = true;
                ++c;
                moved = true;
                if (r == 1) StartSound();
            }
        }
    }
    for (int column = 0; column < 3; ++column) {
        // Bars of a column go only when all three routes have passed it. Column 3 has no step
        // here; its bars go with HideAllParts on judgement.
        if (!isPassing[0][column] || !isPassing[1][column] || !isPassing[2][column]) continue;
        const SlideRoute::BarRange bars = SlideRoute::FanColumn(column);
        HideParts(bars.from, bars.to);
        HideParts(bars.from + 11, bars.to + 11);
    }
    // The outer routes need their last column, but the middle one may stop at column 2, so
    // counters of 4, 3 and 4 finish the fan.
    if (isPassing[0][3] && (isPassing[1][2] || isPassing[1][3]) && isPassing[2][3]) Finish();
}

void MoveSlideStar::Travel() {
    const float clock = nowTime;
    Vector2 pos, dir;
    if (fan) {
        const float travel = FinishTime - StartTime;
        const float t = travel > 0 ? (clock - StartTime) / travel : 1.0f;
        // Bars passed, from 0 to 12: halfway through the travel gives 6. Once it reaches 12 it is
        // no longer updated.
        if (partsCnt <= 11) partsCnt = static_cast<int>(std::floor(12.0f * std::clamp(t, 0.0f, 1.0f)));
        const float u = std::clamp(t, 0.0f, 1.0f);
        pos = {startpos.x + u * (endpos.x - startpos.x), startpos.y + u * (endpos.y - startpos.y)};
        dir = {endpos.x - startpos.x, endpos.y - startpos.y};
    } else {
        const int n = static_cast<int>(PartsPos.size());
        if (n == 0) return;
        if (n == 1) {
            pos = PartsPos[0];
            dir = {pos.x - startpos.x, pos.y - startpos.y};
        } else {
            // Resumes from the segment of the last frame. With StartTime 10, onepartstime 0.1 and
            // a clock of 10.25, i = 0 gives u = 2.5, which the loop turns into i = 2 and u = 0.5,
            // halfway along the third segment. Stopping at n - 2 keeps PartsPos[i + 1] valid.
            int i = partsCnt;
            float u = 1.0f;
            if (onepartstime > 0) {
                u = (clock - StartTime - onepartstime * static_cast<float>(i)) / onepartstime;
                while (u >= 1 && i < n - 2) {
                    ++i;
                    u -= 1;
                }
            } else {
                i = n - 2;  // no travel time: at the end at once
            }
            partsCnt = i;
            const Vector2 a = PartsPos[i], b = PartsPos[i + 1];
            const float f = std::clamp(u, 0.0f, 1.0f);
            pos = {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
            dir = {b.x - a.x, b.y - a.y};
        }
    }
    transform().SetPosition({pos.x, pos.y, 0});
    // Without a direction atan2 would give an arbitrary angle, so the star keeps its last
    // rotation. The 90 degrees taken off make a star moving straight up have rotation 0.
    if (dir.x != 0 || dir.y != 0)
        transform().SetLocalRotationZ(std::atan2(dir.y, dir.x) * RAD_TO_DEG - 90.0f);
}

void MoveSlideStar::Auto() {
    const float clock = nowTime;
    if (clock < StartTime) return;
    if (haveScore) StartSound();
    if (AutoHideSlide) {
        if (fan) {
            HideParts(0, partsCnt);
            HideParts(11, partsCnt + 11);
        } else {
            // The upper bound is exclusive, so the 1 added includes the part of the segment being
            // travelled: partsCnt 0 hides part 0.
            HideParts(0, partsCnt + 1);
        }
    }
    if (clock >= FinishTime) {
        // A scoring star goes through JudgeResult and its picture time; the others have nothing to
        // show and finish at once.
        if (haveScore) {
            JudgeResult(Judgement::Auto(Judgement::FAMILY::SLIDE, 0));
        } else {
            HideStar();
            CheckFinish = true;
        }
    }
}

// Scores directly rather than through JudgeResult, which ignores a MISS.
void MoveSlideStar::LateJudge() {
    if (isCheck || !SlideWindows::Overdue(nowTime, FinishTime)) return;
    bool good;
    if (fan) {
        // Counters of 3 or more mean each route lacks at most its last column. On a plain route of
        // 5 sensors, SensorCnt 4 is GOOD and 3 is a MISS.
        good = SensorCnt >= 3 && SensorCnt2 >= 3 && SensorCnt3 >= 3;
    } else {
        good = !PassSensor.empty() && SensorCnt == static_cast<int>(PassSensor.size()) - 1;
    }
    // One sensor short is a late GOOD; anything less a MISS.
    const Judgement judgement =
        good ? Judgement::Of(Judgement::GRADE::GOOD, Judgement::TIMING::LATE, Judgement::FAMILY::SLIDE, 0)
             : Judgement::Miss(Judgement::FAMILY::SLIDE, 0);
    if (scrJudgements) scrJudgements->AddScore(judgement);
    HideAllParts();
    ShowJudge(good ? SLIDE_JUDGE::GOOD_LATE : SLIDE_JUDGE::MISS);
    HideStar();
    isCheck = true;
}

void MoveSlideStar::CheckJudge(GameObject*) {
    if (isCheck) return;
    // Grades on the current clock, unlike Finish, which uses the time of the last contact.
    JudgeResult(SlideWindows::GradeFinish(JudgeTiming - nowTime));
}

// The picture is chosen first, so a grade that has none, or a GREAT or GOOD without FAST or LATE,
// returns before any state changes and the slide stays open.
void MoveSlideStar::JudgeResult(const Judgement& in) {
    if (isCheck) return;
    using G = Judgement::GRADE;
    const bool fast = in.timing == Judgement::TIMING::FAST, late = in.timing == Judgement::TIMING::LATE;
    SLIDE_JUDGE picture = SLIDE_JUDGE::PERFECT;
    if (in.grade == G::CRITICAL_PERFECT)
        picture = SLIDE_JUDGE::PERFECT;
    else if (in.grade == G::GREAT && (fast || late))
        picture = fast ? SLIDE_JUDGE::GREAT_FAST : SLIDE_JUDGE::GREAT_LATE;
    else if (in.grade == G::GOOD && (fast || late))
        picture = fast ? SLIDE_JUDGE::GOOD_FAST : SLIDE_JUDGE::GOOD_LATE;
    else
        return;  // not a slide grade
    // Works on a copy whose family, tier, button and offset are set to fixed slide values, so what
    // the caller put there does not reach the score.
    Judgement judgement = in;
    judgement.family = Judgement::FAMILY::SLIDE;
    judgement.tier = Judgement::BREAK_TIER::NONE;
    judgement.button = 0;
    judgement.offset = 0;
    if (judgement.grade == G::CRITICAL_PERFECT) judgement.timing = Judgement::TIMING::EXACT;
    // Set before the score is sent, so a second call, even one made from within AddScore, returns
    // at the top.
    isCheck = true;
    if (scrJudgements) scrJudgements->AddScore(judgement);
    HideAllParts();
    // Only the picture is withheld; isCheck still runs the same display time before the star
    // retires.
    const bool perfectHidden =
        judgement.grade == G::CRITICAL_PERFECT && (*settings_)[ConfKeys::conf_ShowJudge] == 2;
    if (!perfectHidden) ShowJudge(picture);
    HideStar();
}

// Hides the half-open range [from, to), clipped to the list, so callers may pass bounds beyond its
// end: 11 to 23 on a list of 20 touches 11 to 19.
void MoveSlideStar::HideParts(int from, int to) {
    const int n = static_cast<int>(SlideParts.size());
    for (int i = std::max(from, 0); i < std::min(to, n); ++i) {
        if (SlideParts[i]->activeSelf()) SlideParts[i]->SetActive(false);
    }
}

void MoveSlideStar::HideAllParts() {
    HideParts(0, static_cast<int>(SlideParts.size()));
}

const MoveSlideStar::Pictures& MoveSlideStar::PictureSet() const {
    if (fan) return isUp ? sprJudgeW_UP : sprJudgeW_DOWN;
    return isRight ? sprJudge_R : sprJudge_L;
}

void MoveSlideStar::ShowJudge(SLIDE_JUDGE picture) {
    if (!objJudge) return;
    if (srJudge) {
        srJudge->texture = PictureSet()[static_cast<int>(picture)];
        srJudge->enabled = true;
    }
    objJudge->SetActive(true);
}

void MoveSlideStar::HideStar() {
    // Switches off the renderer only. The object stays active, because Update must still run the
    // picture timer and the retirement.
    if (srNote) srNote->enabled = false;
}

void MoveSlideStar::StartSound() {
    // The flag is set even when there is no clip, and nothing here clears it, so a star sounds at
    // most once however many sensors call this.
    if (isRinging) return;
    isRinging = true;
    if (SoundEffect && SoundEffect->player().clip())
        SoundEffect->player().PlayOneShot(SoundEffect->player().clip());
}

void MoveSlideStar::RemapReferences(const CloneMap& map) {
    srNote = map(srNote);
    objJudge = map(objJudge);
    srJudge = map(srJudge);
    head = map(head);
}

}  // namespace korvex
