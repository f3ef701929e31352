#pragma once
// The head of one or more slides: a star-shaped tap that travels to its button like a tap and is
// judged like one (or, for a slide written with "$", is never seen or judged), fades in the parts
// of its paths while it travels, and at its hit time, or when it is hit, releases its stars, which
// then travel and judge the paths (MoveSlideStar).
//
// Use (the slide maker): make the object with its sprite, set NoteType, SEClip, PracticeMode and
// the part pictures, call SetInit, then CreateSlide for every path, then for every star of a path
// GetStorageParts and AddStar; the factory sets the line and registers the head.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Define.h"
#include "core/NotePlan.h"
#include "notes/MoveSlideStar.h"
#include "notes/NotesObject.h"

namespace korvex {

class AudioClip;
class GameObject;
class SpriteRenderer;
class Texture;

// The star heads' turning, shared: a head turns by one step each time AnimFPS of unscaled time has
// gathered (at most one step a frame, not while paused), counted from the play's first frame.
// Every head is made in the same frame, so all of them would have counted the same steps; the
// game screen's note waker advances this count each frame, and a head that slept takes the turn
// it would have reached when it wakes.
class SpinClock {
  public:
    static inline float FrameTime = 0;
    static inline long Steps = 0;
    // One frame of the heads' counting.
    static void Step(float unscaledDeltaTime);
    // The angle a head turning `rotSpeed` a step has reached after Steps steps, summed as the head
    // sums it (wrapping past 360).
    static float Angle(float rotSpeed);
    static void Reset();

  private:
    struct Sum {
        float rotSpeed;
        long steps;
        float angle;
    };
    static inline std::vector<Sum> sums_;
};

class MoveSlide : public NotesObject {
  public:
    MoveSlide() = default;
    explicit MoveSlide(const PlaySettings& settings, JudgementSink* judgements = nullptr)
        : NotesObject(settings, judgements) {}
    MoveSlide(const MoveSlide&) = default;

    static constexpr float TAP_GOOD_FRAME = 0.13333334f;
    static constexpr float AnimFPS = 0.016666668f;

    // Auto-play sounds: 0 star head, 1 break star head, 2 EX star head.
    std::array<std::shared_ptr<AudioClip>, 3> SEClip{};
    // STAR, STARBREAK or EX_STAR.
    Define::JUDGENOTE_TYPE NoteType = Define::JUDGENOTE_TYPE::STAR;
    SpriteRenderer* srNote = nullptr;
    // Part pictures: arrows and fan bars, plain and "each" colours (set by the maker).
    std::shared_ptr<Texture> SlideParts, EachSlideParts, SlideParts_w, EachSlideParts_w;
    // Container of the parts (the object tagged "SlidePartsHanger" when not set).
    GameObject* objPartsHanger = nullptr;

    float rotAxisZ = 0;
    float rotSpeed = 0;
    bool SlideAppearFlg = false;
    bool Once2 = false;
    bool Once = false;
    bool StarRotation = false;
    bool CheckFinish = false;
    bool IsEach = false;
    bool SlideOnly = false;
    float FrameTime = 0;
    int BufNoteNo = 0;
    std::array<int, 8> RandomPos{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<GameObject*> StorageSlideParts;
    std::vector<std::vector<GameObject*>> AllSlideParts;
    std::vector<GameObject*> objStar;

    // `no` the head after mirror and turn; `random` the chart's random table (identity when off).
    void SetInit(int no, float timing, bool each, const std::array<int, 8>& random,
                 const std::vector<float>& stopT, const std::vector<float>& stopL);
    // Makes the part objects of one path from what the chart build worked out (hidden, alpha 0,
    // draw order slidenum). A path that stopped building adds no list. False then.
    bool CreateSlide(const SlidePathPlan& path);
    // The parts of path `no` among the paths that built (counted from 0); empty when out of range.
    const std::vector<GameObject*>& GetStorageParts(int no) const;
    void AddStar(GameObject* obj);

    // A path whose parts and stars are made only by BuildPieces: what they need is kept (the
    // stars' sensor routes read now, as when they were made with the head) and their serials are
    // reserved, so they draw and step as if made now. `starOnStart`: the stars' ShowOnStart. A
    // path that stopped building keeps nothing: false then.
    bool PlanSlide(const SlidePathPlan& path, bool starOnStart);
    // Makes the planned parts and stars (hidden), each path's parts then its stars as CreateSlide
    // and the slide maker make them; the stars go beside the head. Nothing when none are pending.
    void BuildPieces() override;
    bool piecesPending() const { return !pending_.empty(); }
    // One of its stars is done for good. Once all are and the head is too, a head that slept
    // destroys its parts, stars and judgement pictures: nothing of the slide is left to show.
    void StarDone();
    static int ChangeMirror(int no);

    void JudgeResult(const Judgement& judgement) override;
    void NoteFixed(bool flg);

    void Awake() override;
    void Start() override;
    void Wake(float clock) override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    struct PendingStar {
        // Without its travel points when they are the parts' positions then the end (partsOnPath):
        // the end alone is kept.
        SlideStarPlan plan;
        bool partsOnPath = false;
        MoveSlideStar::Route route;
        // Held from the build on, so the picture every star of the play draws stays the same one.
        std::shared_ptr<Texture> picture;
    };
    struct PendingPath {
        std::uint64_t firstSerial = 0;
        std::string SlideType;
        int slideNum = 0;
        bool starOnStart = false;
        // Arrow paths whose parts share one scale keep only each part's place and turn (the rest
        // is the same for every part); other paths keep the parts whole.
        struct Arrow {
            Vector2 pos;
            float rotation;
        };
        std::vector<Arrow> arrows;
        Vector2 arrowScale{};
        std::vector<SlidePart> parts;
        std::vector<PendingStar> stars;
        std::vector<SlidePart> Parts() const;
    };
    void MakeParts(const std::vector<SlidePart>& parts, int slideNum);
    void MakeStar(const PendingPath& path, PendingStar& star, const std::vector<GameObject*>& parts);
    std::vector<PendingPath> pending_;
    std::size_t starsDone_ = 0;
    void DropPiecesIfDone();
    void ReleaseStars();
    void FadeParts(float alpha);
    std::vector<SpriteRenderer*> partRenderers_;
};

}  // namespace korvex
