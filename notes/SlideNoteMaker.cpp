/*
 * Turns one planned slide note into a scene object: a head sprite that starts disabled and a
 * MoveSlide component carrying the options, clips and part art. The call operator creates the
 * object, fills in the head's fields, passes the timing through SetInit and then hands over each
 * path with PlanSlide. The head's picture and colour come from the note's template, while the
 * paths themselves come from the plan.
 */
#include "notes/SlideNoteMaker.h"

#include "core/NotePlan.h"
#include "notes/MoveSlide.h"
#include "notes/MoveSlideStar.h"
#include "notes/SlideArt.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace korvex {
namespace {

using T = NotePlan::TEMPLATE;
constexpr const char* NOTES_LAYER = "Notes";
constexpr int HEAD_ORDER = 3;

NoteArt::Colour HeadColour(T t) {
    switch (t) {
        case T::SLIDE_EACH:
        case T::EX_SLIDE_EACH:
        case T::SLIDE_EACH2:
        case T::EX_SLIDE_EACH2:
            return NoteArt::Colour::EACH;
        case T::BREAK_SLIDE:
        case T::BREAK_SLIDE2:
            return NoteArt::Colour::BREAK;
        default:
            return NoteArt::Colour::TAP;
    }
}

// Goes by the template alone and doesn't count note.paths, so the head's picture follows the
// template.
bool SeveralPaths(T t) {
    return t == T::SLIDE2 || t == T::EX_SLIDE2 || t == T::SLIDE_EACH2 || t == T::EX_SLIDE_EACH2 ||
           t == T::BREAK_SLIDE2;
}

}  // namespace

// The scene and both stop lists are kept by address, not copied, so they must outlive this maker.
SlideNoteMaker::SlideNoteMaker(Scene& scene, GameObject* notesParent, const std::vector<float>& stopT,
                               const std::vector<float>& stopL, GameObject* partsHanger)
    : scene_(&scene),
      notesParent_(notesParent),
      StopTiming(&stopT),
      StopLength(&stopL),
      partsHanger_(partsHanger) {}

GameObject* SlideNoteMaker::operator()(const NotePlan& note) const {
    Scene& scene = *scene_;
    GameObject* obj = scene.CreateGameObject(NotePlan::TemplateName(note.Template), notesParent_);
    auto* srNote = obj->AddComponent<SpriteRenderer>(
        SlideArt::Head(HeadColour(note.Template), note.isEx, SeveralPaths(note.Template)));
    srNote->pixelsPerUnit = NoteArt::PIXELS_PER_UNIT;
    srNote->SetSortingLayerName(NOTES_LAYER);
    srNote->sortingOrder = HEAD_ORDER;
    srNote->enabled = false;

    const PlaySettings& options = PlaySettings::OrDefaults(settings);
    auto* head = obj->AddComponent<MoveSlide>(options, judgements);
    head->srNote = srNote;
    head->NoteType = note.judgeType;
    head->SEClip = SEClip;
    head->PracticeMode = PracticeMode;
    head->SlideParts = SlideArt::Part(false);
    head->EachSlideParts = SlideArt::Part(true);
    head->SlideParts_w = SlideArt::Bar(false);
    head->EachSlideParts_w = SlideArt::Bar(true);
    // Without a given hanger the tag is looked up again for each note, so the tagged object need
    // not exist when the maker is built.
    head->objPartsHanger = partsHanger_ ? partsHanger_ : GameObject::FindWithTag("SlidePartsHanger");

    // The head applies the random table itself: the one entry it needs, from the build.
    std::array<int, 8> random{1, 2, 3, 4, 5, 6, 7, 8};
    // With setInitButton 3 and button 5, entry 2 changes from 3 to 5 and the others keep their own
    // number. The range check also keeps the index inside the array.
    if (note.setInitButton >= 1 && note.setInitButton <= 8 && note.button >= 1 && note.button <= 8)
        random[note.setInitButton - 1] = note.button;
    head->SetInit(note.setInitButton, note.time, note.isEach, random, *StopTiming, *StopLength);

    // The parts and stars of each path are made when the head wakes (at once in practice, whose
    // stars read the clock of the build).
    for (const SlidePathPlan& path : note.paths) head->PlanSlide(path, note.starOnStart);
    if (PracticeMode) head->BuildPieces();
    return obj;
}

}  // namespace korvex
