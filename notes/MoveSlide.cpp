/*
 * Runs a slide's star-shaped head from planning to clean-up, and keeps the shared count that lets
 * a sleeping head wake at the right turn. Paths arrive either through CreateSlide, which makes
 * their parts at once, or through PlanSlide, which stores them in pending_ until BuildPieces makes
 * parts and stars under the serials reserved earlier. Update then moves the head, fades the parts
 * in, judges an untouched or auto-played head and releases the stars. NoteCheck says the head is
 * settled, Once that its stars are out. When the head is finished and every star has reported
 * through StarDone, DropPiecesIfDone destroys what a slept head still owns.
 */
#include "notes/MoveSlide.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "notes/MoveSlideStar.h"
#include "notes/NoteArt.h"
#include "notes/SlideArt.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "state/PlayState.h"

namespace korvex {

using K = Define::JUDGENOTE_TYPE;

namespace {
// One shared empty list, because GetStorageParts returns a reference and needs something that
// outlives the call when the index is out of range.
const std::vector<GameObject*>& NoParts() {
    static const std::vector<GameObject*> none;
    return none;
}

constexpr int STAR_ORDER = 2;

// Equal to the bit (a -0 is not a 0), so what is rebuilt from it is exactly what was planned.
bool SameBits(Vector2 a, Vector2 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The index of each picture is the SlideArt::Judge value cast from j, so the order of that enum
// decides which judgement shows which picture.
MoveSlideStar::Pictures JudgePictures(SlideArt::Variant v) {
    MoveSlideStar::Pictures p{};
    for (int j = 0; j < MoveSlideStar::SLIDE_JUDGE_MAX; ++j)
        p[j] = SlideArt::JudgePicture(v, static_cast<SlideArt::Judge>(j));
    return p;
}
}  // namespace

// Takes at most one step a call and carries the remainder. A frame of 0.05 s gives one step and
// leaves about 0.033 s, which later frames use up.
void SpinClock::Step(float unscaledDeltaTime) {
    FrameTime += unscaledDeltaTime;
    if (FrameTime >= MoveSlide::AnimFPS) {
        ++Steps;
        FrameTime -= MoveSlide::AnimFPS;
    }
}

// Adds the steps one by one instead of multiplying, so float rounding matches a head that stayed
// awake. With rotSpeed 50 a step is 150 degrees, so the angle runs 150, 300, then 450 wrapped to
// 90.
float SpinClock::Angle(float rotSpeed) {
    auto it = std::find_if(sums_.begin(), sums_.end(), [&](const Sum& s) { return s.rotSpeed == rotSpeed; });
    // Each distinct speed has its own running sum. The iterator is taken from insert because
    // growing the vector invalidates the old one.
    if (it == sums_.end()) it = sums_.insert(sums_.end(), Sum{rotSpeed, 0, 0.0f});
    // Only the steps since the last request for this speed are added, so many heads sharing a
    // speed pay for them once.
    for (; it->steps < Steps; ++it->steps) {
        it->angle += rotSpeed * 3.0f;
        if (it->angle > 360.0f) it->angle -= 360.0f;
    }
    return it->angle;
}

// The sums must go together with the step count: an old sum would hold more steps than Steps and
// would keep returning its stale angle.
void SpinClock::Reset() {
    FrameTime = 0;
    Steps = 0;
    sums_.clear();
}

// Takes over both the shared angle and the gathered frame time, so the next turn in Update falls
// on the same frame as for a head that never slept.
void MoveSlide::Wake(float clock) {
    NotesObject::Wake(clock);
    if (!StarRotation || CheckFinish) return;
    FrameTime = SpinClock::FrameTime;
    rotAxisZ = SpinClock::Angle(rotSpeed);
    // Before the first step the lane angle from SetInit still stands, so there is nothing to
    // apply.
    if (SpinClock::Steps > 0) transform().SetLocalRotationZ(NoteMotion::LaneAngle(NoteNo) + rotAxisZ);
}

void MoveSlide::Awake() {
    NotesObject::Awake();
    StarRotation = Settings()[ConfKeys::conf_StarRote] == 1;
}

// Mirrors left and right: 1 becomes 8, 3 becomes 6. A number outside 1 to 8 gives 0.
int MoveSlide::ChangeMirror(int no) {
    return no >= 1 && no <= 8 ? 9 - no : 0;
}

void MoveSlide::SetInit(int no, float timing, bool each, const std::array<int, 8>& random,
                        const std::vector<float>& stopT, const std::vector<float>& stopL) {
    StarRotation = Settings()[ConfKeys::conf_StarRote] == 1;
    BufNoteNo = no;
    RandomPos = random;
    // The table is indexed from 0, so button 3 with random[2] = 7 becomes 7. A number outside 1 to
    // 8 skips the table, and a table entry outside that range falls back to the original number.
    const int remapped = no >= 1 && no <= 8 ? random[no - 1] : no;
    InitTravel(remapped >= 1 && remapped <= 8 ? remapped : no, timing, stopT, stopL);
    if (srNote) srNote->enabled = false;
    const float clock = Clock();
    if (PracticeMode) {
        if (NoteTiming < clock) {
            if (srNote) srNote->enabled = false;
            // In practice a head whose time is already past starts out finished, so its first
            // Update only retires it and it is never scored.
            CheckFinish = true;
        }
        nowTime = stops.CatchUp(clock, NoteArrivalTime);
    }
    NotePos = NoteMotion::Position(NoteNo, HiSpeed, NoteArrivalTime, nowTime);
    transform().SetPosition({NotePos.x, NotePos.y, 0});
    transform().SetLocalRotationZ(NoteMotion::LaneAngle(NoteNo));
    IsEach = each;
}

// SlideOnly is set before the check for a built path, so a path that adds no parts still silences
// the head.
bool MoveSlide::CreateSlide(const SlidePathPlan& plan) {
    const SlidePathData& path = plan.path;
    if (path.slideOnly) SlideOnly = true;
    if (!path.built) return false;
    rotSpeed = path.rotSpeed;
    MakeParts(path.parts, plan.slideNum);
    return true;
}

// Appends one list to AllSlideParts for each call, even for an empty path, while partRenderers_
// runs flat across all paths so that one loop can fade them.
void MoveSlide::MakeParts(const std::vector<SlidePart>& parts, int slideNum) {
    GameObject* hanger = objPartsHanger ? objPartsHanger : GameObject::FindWithTag("SlidePartsHanger");
    StorageSlideParts.clear();
    StorageSlideParts.reserve(parts.size());
    for (const SlidePart& part : parts) {
        // One object and one renderer per part are the two serials that PlanSlide counts. Creating
        // anything more here means changing that count too.
        GameObject* obj =
            gameObject().scene().CreateGameObject(part.bar ? "SlidePart_w" : "SlidePart", hanger);
        const std::shared_ptr<Texture>& texture =
            part.bar ? (IsEach ? EachSlideParts_w : SlideParts_w) : (IsEach ? EachSlideParts : SlideParts);
        auto* sr = obj->AddComponent<SpriteRenderer>(texture);
        sr->pixelsPerUnit = SlideArt::PIXELS_PER_UNIT;
        sr->sortingOrder = slideNum;
        // Parts start both transparent and inactive; FadeParts undoes both.
        sr->color.a = 0;
        if (part.bar) {
            sr->drawMode = SpriteRenderer::DrawMode::Sliced;
            sr->size = {part.size.x * SlideArt::BAR_VISIBLE, part.size.y};
            const float b = SlideArt::BAR_BORDER_PIXELS;
            sr->border = {b, 0, b, 0};
            sr->flipX = part.flipX;
        }
        obj->transform().SetPosition({part.pos.x, part.pos.y, 0});
        obj->transform().SetLocalRotationZ(part.rotation);
        obj->transform().SetLocalScale({part.scale.x, part.scale.y, 1});
        obj->SetActive(false);
        StorageSlideParts.push_back(obj);
        partRenderers_.push_back(sr);
    }
    AllSlideParts.push_back(std::move(StorageSlideParts));
    StorageSlideParts.clear();
}

bool MoveSlide::PlanSlide(const SlidePathPlan& plan, bool starOnStart) {
    const SlidePathData& path = plan.path;
    if (path.slideOnly) SlideOnly = true;
    if (!path.built) return false;
    rotSpeed = path.rotSpeed;
    PendingPath planned;
    planned.SlideType = plan.SlideType;
    planned.slideNum = plan.slideNum;
    planned.starOnStart = starOnStart;
    // The short form drops size and flipX, which MakeParts reads only for bars. A single bar or a
    // single differing scale makes the whole path keep its parts in full.
    const bool arrows =
        !path.parts.empty() && std::all_of(path.parts.begin(), path.parts.end(), [&](const SlidePart& p) {
            return !p.bar && SameBits(p.scale, path.parts.front().scale);
        });
    if (arrows) {
        planned.arrowScale = path.parts.front().scale;
        planned.arrows.reserve(path.parts.size());
        for (const SlidePart& p : path.parts) planned.arrows.push_back({p.pos, p.rotation});
    } else {
        planned.parts = path.parts;
    }
    // Where each part will be, as its object under the container reports it.
    std::vector<Vector2> at;
    // For a type containing 'w' the list stays empty, and RouteOf is given no part positions.
    if (plan.SlideType.find('w') == std::string::npos) {
        GameObject* hanger = objPartsHanger ? objPartsHanger : GameObject::FindWithTag("SlidePartsHanger");
        at.reserve(path.parts.size());
        for (const SlidePart& part : path.parts) {
            if (!hanger) {
                at.push_back(part.pos);
                continue;
            }
            const Transform& t = hanger->transform();
            // The trip into the container's local space and back repeats the float rounding of a
            // parented object, which can differ from part.pos in the last bits.
            at.push_back(t.TransformPoint(t.InverseTransformPoint(part.pos)));
        }
    }
    // Two serials a part; three a star and two more for its judgement picture.
    std::uint64_t count = 2 * static_cast<std::uint64_t>(path.parts.size());
    for (const SlideStarPlan& star : plan.stars) {
        // Ten parts with one scoring star and one without need 20 + 5 + 3 = 28 serials. The
        // numbers mirror what MakeStar creates.
        count += star.init.haveScore ? 5 : 3;
        PendingStar& kept = planned.stars.emplace_back();
        kept.plan = star;
        kept.route = MoveSlideStar::RouteOf(star.init, plan.SlideType, at, Settings());
        kept.picture = SlideArt::Star(star.Template == SlideStarPlan::SLIDE_EACH_STAR);
        const std::vector<Vector2>& travel = star.init.PartsPos;
        // Travel points that are exactly the part positions plus an end need not be stored twice:
        // ten parts with eleven points keep just the last one, and BuildPieces puts the rest back.
        bool onPath = travel.size() == path.parts.size() + 1;
        for (std::size_t i = 0; onPath && i < path.parts.size(); ++i)
            onPath = SameBits(travel[i], path.parts[i].pos);
        if (onPath) {
            kept.partsOnPath = true;
            kept.plan.init.PartsPos = {travel.back()};
        }
    }
    // Reserved as one block after all stars are counted, since BuildPieces replays it from its
    // first serial.
    planned.firstSerial = engine().ReserveSerials(count);
    pending_.push_back(std::move(planned));
    return true;
}

void MoveSlide::BuildPieces() {
    NotesObject::BuildPieces();
    if (pending_.empty()) return;
    std::vector<PendingPath> paths;
    // Emptying pending_ first makes a second call do nothing and lets piecesPending answer false
    // from here on.
    paths.swap(pending_);
    for (PendingPath& path : paths) {
        // Lives for one pass of the loop, so each path draws from its own block. Parts and stars
        // must be made in the planned order, or serials land on the wrong objects.
        Engine::SerialReplay replay(engine(), path.firstSerial);
        const std::vector<SlidePart> parts = path.Parts();
        MakeParts(parts, path.slideNum);
        for (PendingStar& star : path.stars) {
            if (star.partsOnPath) {
                std::vector<Vector2> travel;
                travel.reserve(parts.size() + 1);
                for (const SlidePart& p : parts) travel.push_back(p.pos);
                travel.push_back(star.plan.init.PartsPos.back());
                star.plan.init.PartsPos = std::move(travel);
            }
            // back() is the list MakeParts has just appended, so no other path may be added
            // between the two calls.
            MakeStar(path, star, AllSlideParts.back());
        }
    }
}

std::vector<SlidePart> MoveSlide::PendingPath::Parts() const {
    if (arrows.empty()) return parts;
    std::vector<SlidePart> out;
    out.reserve(arrows.size());
    for (const Arrow& a : arrows) {
        SlidePart p;
        p.pos = a.pos;
        p.rotation = a.rotation;
        p.scale = arrowScale;
        out.push_back(p);
    }
    return out;
}

// The static picture sets are loaded on the first call and reused for every later star. The
// planned star gives up its picture and route here, so it can be made only once.
void MoveSlide::MakeStar(const PendingPath& path, PendingStar& planned,
                         const std::vector<GameObject*>& parts) {
    static const MoveSlideStar::Pictures judgeL = JudgePictures(SlideArt::Variant::L);
    static const MoveSlideStar::Pictures judgeR = JudgePictures(SlideArt::Variant::R);
    static const MoveSlideStar::Pictures judgeUp = JudgePictures(SlideArt::Variant::UP);
    static const MoveSlideStar::Pictures judgeDown = JudgePictures(SlideArt::Variant::DOWN);
    const SlideStarPlan& plan = planned.plan;
    Scene& scene = gameObject().scene();
    GameObject* parent = gameObject().parent();
    const bool each = plan.Template == SlideStarPlan::SLIDE_EACH_STAR;
    GameObject* starObj = scene.CreateGameObject(each ? "objSlideEachStar" : "objSlideStar", parent);
    auto* srStar = starObj->AddComponent<SpriteRenderer>(std::move(planned.picture));
    srStar->pixelsPerUnit = NoteArt::PIXELS_PER_UNIT;
    srStar->SetSortingLayerName("Notes");
    srStar->sortingOrder = STAR_ORDER;
    srStar->enabled = false;
    auto* star = starObj->AddComponent<MoveSlideStar>(Settings(), scrJudgements);
    star->srNote = srStar;
    star->SlideType = path.SlideType;
    star->Slide_w_Cnt = plan.Slide_w_Cnt;
    star->SlideParts = parts;
    star->PracticeMode = PracticeMode;
    if (plan.init.haveScore) {
        GameObject* judge = scene.CreateGameObject("SlideJudge", parent);
        auto* srJudge = judge->AddComponent<SpriteRenderer>();
        srJudge->pixelsPerUnit = SlideArt::JUDGE_PIXELS_PER_UNIT;
        srJudge->SetSortingLayerName("Effect");
        star->objJudge = judge;
        star->srJudge = srJudge;
        star->sprJudge_L = judgeL;
        star->sprJudge_R = judgeR;
        star->sprJudgeW_UP = judgeUp;
        star->sprJudgeW_DOWN = judgeDown;
    }
    star->ShowOnStart = path.starOnStart;
    star->SetInit(plan.init, std::move(planned.route));
    // This link lasts until DropPiecesIfDone clears it.
    star->head = this;
    starObj->SetActive(false);
    AddStar(starObj);
}

// Counts without knowing which star called, so a star must report exactly once; a second report
// would stand in for a star still running.
void MoveSlide::StarDone() {
    ++starsDone_;
    DropPiecesIfDone();
}

void MoveSlide::DropPiecesIfDone() {
    // Both StarDone and Update call this, since either the last star or the head may finish last.
    // With two stars and one report, 1 < 2 keeps everything alive.
    if (!Sleep || !slept_ || !CheckFinish || starsDone_ < objStar.size() || !pending_.empty()) return;
    // After a drop both lists are empty while the other conditions still hold, so this ends
    // repeated calls.
    if (objStar.empty() && AllSlideParts.empty()) return;
    for (GameObject* star : objStar) {
        if (auto* s = star->GetComponent<MoveSlideStar>()) {
            GameObject::Destroy(s->objJudge);
            // Cleared before the star is destroyed, so the star no longer holds a way back to this
            // head.
            s->head = nullptr;
        }
        GameObject::Destroy(star);
    }
    for (const auto& parts : AllSlideParts)
        for (GameObject* p : parts) GameObject::Destroy(p);
    // The lists hold raw pointers to objects just destroyed, so they are emptied together with the
    // renderers that belonged to those objects.
    objStar = {};
    AllSlideParts = {};
    partRenderers_ = {};
}

// The reference points into AllSlideParts, so making another path can invalidate it. Fetch it
// again after each CreateSlide.
const std::vector<GameObject*>& MoveSlide::GetStorageParts(int no) const {
    if (no < 0 || no >= static_cast<int>(AllSlideParts.size())) return NoParts();
    return AllSlideParts[no];
}

void MoveSlide::AddStar(GameObject* obj) {
    if (obj) objStar.push_back(obj);
}

// Break heads scale their setting by 0.2 and the others by 0.1, so a setting of 5 gives 1.0 for a
// break and 0.5 for a tap.
void MoveSlide::Start() {
    const PlaySettings& options = Settings();
    switch (NoteType) {
        case K::EX_STAR:
            FindReferences("NotesSE");
            SEVolume = options[ConfKeys::conf_volEx] * 0.1f;
            break;
        case K::STARBREAK:
            FindReferences("BreakSE");
            SEVolume = options[ConfKeys::conf_volBreak] * 0.2f;
            break;
        default:
            FindReferences("NotesSE");
            SEVolume = options[ConfKeys::conf_volTap] * 0.1f;
            break;
    }
}

void MoveSlide::Update() {
    if (CheckFinish) {
        Retire();
        DropPiecesIfDone();
        return;
    }
    const float clock = Clock();
    nowTime = clock;
    // During a stop NotePos keeps its last value, and the head stands still while the clock runs
    // on.
    if (!stops.StopFlg) NotePos = NoteMotion::Position(NoteNo, HiSpeed, NoteArrivalTime, clock);
    // Must come before SetPosition below, because NoteFixed puts NotePos back on the appearance
    // point while the head is still growing.
    NoteFixed(NoteMotion::InAppearance(NoteNo, NotePos));

    if (SlideAppearFlg && !Once2) {
        const Vector2 appear = NoteMotion::NoteAppearPos[NoteMotion::Lane(NoteNo)];
        // Opacity follows the distance covered: 1.2 of 4.8 gives 0.25. A zero travel length gives
        // full opacity instead of a division by zero.
        const float alpha =
            AppearEndDistance > 0 ? NoteMotion::Distance(NotePos, appear) / AppearEndDistance : 1.0f;
        FadeParts(alpha);
        // The head's time has come without a hit, so the stars leave anyway; an early hit has
        // already released them through JudgeResult.
        if (clock >= NoteTiming) {
            Once2 = true;
            if (!Once) ReleaseStars();
        }
    }

    if (!AutoMode) {
        // With NoteTiming 10 and JudgeTiming 0 the miss falls just after 10.133; a JudgeTiming of
        // 0.05 moves it to 10.183. It scores directly, without a burst, as the stars were left to
        // the block above.
        if (!NoteCheck && !SlideOnly && NoteTiming - clock + JudgeTiming < -TAP_GOOD_FRAME) {
            AddScore(MissOf(NoteType == K::STARBREAK));
            NoteCheck = true;
        }
    } else if (!NoteCheck && !SlideOnly && NoteTiming - clock <= 0) {
        // JudgeResult sets NoteCheck, which keeps the sound and the score from repeating on the
        // next frame.
        switch (NoteType) {
            case K::EX_STAR:
                PlaySE(SEClip[2], SEVolume);
                JudgeResult(Judgement::Auto(Judgement::FAMILY::TAP, NoteNo));
                break;
            case K::STARBREAK:
                PlaySE(SEClip[1], SEVolume);
                JudgeResult(Judgement::Auto(Judgement::FAMILY::BREAK, NoteNo));
                break;
            default:
                PlaySE(SEClip[0], SEVolume);
                JudgeResult(Judgement::Auto(Judgement::FAMILY::TAP, NoteNo));
                break;
        }
    }

    // Has to count exactly as SpinClock does: one step a frame, remainder kept, same wrap.
    // Otherwise a woken head would be turned differently from one that stayed awake.
    if (StarRotation && !PlayState::isPause) {
        FrameTime += Host::Current().time().unscaledDeltaTime;
        if (FrameTime >= AnimFPS) {
            rotAxisZ += rotSpeed * 3.0f;
            if (rotAxisZ > 360.0f) rotAxisZ -= 360.0f;
            transform().SetLocalRotationZ(NoteMotion::LaneAngle(NoteNo) + rotAxisZ);
            FrameTime -= AnimFPS;
        }
    }

    // Runs after everything that reads the stop state, so a change made here counts from the next
    // frame.
    stops.Step(clock, NoteArrivalTime);
    transform().SetPosition({NotePos.x, NotePos.y, 0});
    // A head timed at 10 lingers until just after 11. CheckFinish set here takes effect in the
    // next Update, which retires it.
    if (NoteTiming - clock < -1) {
        if (!SlideOnly && srNote) srNote->enabled = false;
        ShowLine(false);
        // Nothing is left to do once the stars are out and the head is settled.
        if (Once && (NoteCheck || SlideOnly)) CheckFinish = true;
    }
}

void MoveSlide::NoteFixed(bool flg) {
    const Vector2 appear = NoteMotion::NoteAppearPos[NoteMotion::Lane(NoteNo)];
    const float d = NoteMotion::Distance(NotePos, appear);
    if (flg) {
        // Growth from 0 to 1 as the head nears its appearance point: with distance 2 and d 0.5 it
        // is 0.75. A zero distance counts as fully grown.
        LerpTime = distance > 0 ? 1 - d / distance : 1;
        // At zero or below the head is not yet due, so it stays hidden. The negated test also
        // catches a NaN.
        if (!(LerpTime > 0)) return;
        if (!SlideOnly && !NoteCheck) {
            if (srNote) srNote->enabled = true;
            ShowLine(true);
            SetLineSize(2);
        }
        if (!stops.StopFlg) {
            const float s = std::clamp(LerpTime, 0.0f, 1.0f) * NoteSize;
            transform().SetLocalScale({s, s, 1});
            // While growing, the head is held on the appearance point; travel shows only after
            // this phase.
            NotePos = appear;
        }
        return;
    }
    // LerpTime serves as the latch: full size is set once on leaving the appearance phase, and
    // SlideAppearFlg then lets Update start fading the parts.
    if (LerpTime != 1) {
        LerpTime = 1;
        transform().SetLocalScale({NoteSize, NoteSize, 1});
        SlideAppearFlg = true;
    }
    if (NoteLine && !NoteCheck && !SlideOnly) {
        const float s = NoteMotion::LineSize(d, AppearEndDistance);
        SetLineSize(s);
        ShowLine(s < 9);
    }
}

// The first judgement wins: later calls, and calls on a SlideOnly head, change nothing.
void MoveSlide::JudgeResult(const Judgement& judgement) {
    if (NoteCheck || SlideOnly) return;
    if (ScoreTap(judgement, Judgement::FAMILY::TAP, NoteNo)) Burst();
    if (srNote) srNote->enabled = false;
    ShowLine(false);
    if (!Once) {
        // Stops the fade in Update, which would otherwise overwrite the full opacity set by
        // ReleaseStars with a lower, distance-based one.
        Once2 = true;
        ReleaseStars();
    }
    NoteCheck = true;
}

// Callers check Once first, so this runs a single time, whether the hit or the clock gets there
// first.
void MoveSlide::ReleaseStars() {
    for (GameObject* star : objStar) {
        star->SetActive(true);
        if (auto* s = star->GetComponent<MoveSlideStar>()) {
            if (s->srNote) s->srNote->enabled = true;
        }
    }
    // An early hit can interrupt the fade part way, say at 0.8, so the parts are brought to full
    // opacity here.
    FadeParts(1.0f);
    Once = true;
}

// Activates the parts on the first call and afterwards only changes their opacity. The alpha is
// written as given, without clamping.
void MoveSlide::FadeParts(float alpha) {
    for (const auto& parts : AllSlideParts) {
        for (GameObject* p : parts) {
            if (!p->activeSelf()) p->SetActive(true);
        }
    }
    for (SpriteRenderer* sr : partRenderers_) sr->color.a = alpha;
}

void MoveSlide::RemapReferences(const CloneMap& map) {
    srNote = map(srNote);
    for (SpriteRenderer*& sr : partRenderers_) sr = map(sr);
}

}  // namespace korvex
