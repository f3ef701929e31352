/*
 * Turns a NotePlan into a scene object in two stages. CreateNote picks a Make function by the
 * plan's component, and that function builds the sprites, fills the note component and calls its
 * SetInit. CreateNote then records the object, gives it a line, registers it with the judge engine
 * and hands it to the waker, if there is one. Touch notes leave this path early, with their own
 * registration and no line. The options, clips and stop lists are read as each note is made, so
 * they must be set before the build.
 */
#include "gameplay/GameNoteFactory.h"

#include "gameplay/CreateNotes.h"
#include "gameplay/NoteWaker.h"
#include "input/SensorLayout.h"
#include "judging/NoteManager.h"
#include "notes/MoveHold.h"
#include "notes/MoveTap.h"
#include "notes/MoveTouchHold.h"
#include "notes/NoteArt.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "state/PlayState.h"

namespace korvex {

using K = Define::JUDGENOTE_TYPE;
using T = NotePlan::TEMPLATE;

namespace {

// GameScreen's camera clips this layer just above the field, so a sprite moved to another layer
// would no longer be cut off there.
constexpr const char* NOTES_LAYER = "Notes";
enum ORDER { BODY_ORDER = 1, END_ORDER = 2, TAP_ORDER = 3 };  // lines are at 0

// The order of the tests decides. Break wins over all else, so a HOLD_EACH template with isBreak
// set is drawn as a break. Touch notes come next and take their colour from isEach, not from the
// template.
NoteArt::Colour ColourOf(const NotePlan& note) {
    if (note.isBreak) return NoteArt::Colour::BREAK;  // break holds too
    if (note.sensor >= 0) return note.isEach ? NoteArt::Colour::EACH : NoteArt::Colour::TAP;
    switch (note.Template) {
        case T::EACH:
        case T::EX_EACH:
        case T::HOLD_EACH:
        case T::EX_HOLD_EACH:
        case T::SLIDE_EACH:
        case T::EX_SLIDE_EACH:
        case T::SLIDE_EACH2:
        case T::EX_SLIDE_EACH2:
        case T::SLIDE_TAP_ONLY_EACH:
        case T::EX_SLIDE_TAP_ONLY_EACH:
            return NoteArt::Colour::EACH;
        case T::BREAK:
        case T::BREAK_SLIDE:
        case T::BREAK_SLIDE2:
        case T::SLIDE_TAP_ONLY_BREAK:
            return NoteArt::Colour::BREAK;
        default:
            return NoteArt::Colour::TAP;
    }
}

// What a tap-shaped note sounds and scores as: a star head as the tap of its family.
K TapType(K judge) {
    // Types outside these two families fall back to TAP.
    switch (judge) {
        case K::BREAK:
        case K::STARBREAK:
            return K::BREAK;
        case K::EX_TAP:
        case K::EX_STAR:
            return K::EX_TAP;
        default:
            return K::TAP;
    }
}

// The sprite starts disabled and the factory never enables it; showing it is left to the code that
// runs the note.
SpriteRenderer* AddSprite(GameObject* obj, std::shared_ptr<Texture> texture, int order) {
    auto* sr = obj->AddComponent<SpriteRenderer>(std::move(texture));
    sr->pixelsPerUnit = NoteArt::PIXELS_PER_UNIT;
    sr->SetSortingLayerName(NOTES_LAYER);
    sr->sortingOrder = order;
    sr->enabled = false;
    return sr;
}

// One static empty list serves as both timings and lengths. It lives for the whole program, so the
// stop pointers are never null and the Make functions can dereference them unchecked.
const std::vector<float>& NoStops() {
    static const std::vector<float> none;
    return none;
}

}  // namespace

GameNoteFactory::GameNoteFactory(Scene& scene, NoteManager& manager, GameObject* parent)
    : scene_(scene), manager_(manager), StopTiming(&NoStops()), StopLength(&NoStops()), parent_(parent) {}

// Only the addresses are kept, so both vectors must outlive this factory and the notes made from
// it.
GameNoteFactory::GameNoteFactory(Scene& scene, NoteManager& manager, const std::vector<float>& stopT,
                                 const std::vector<float>& stopL, GameObject* parent)
    : scene_(scene), manager_(manager), StopTiming(&stopT), StopLength(&stopL), parent_(parent) {}

// Affects notes made from now on; those already made were given the earlier lists.
void GameNoteFactory::SetStopLists(const std::vector<float>& stopT, const std::vector<float>& stopL) {
    StopTiming = &stopT;
    StopLength = &stopL;
}

void GameNoteFactory::CreateNote(const NotePlan& note) {
    // Each note copies the speed in force at its cell, as the build set it.
    PlayState::HiSpeed = note.HiSpeed;
    GameObject* obj = nullptr;
    // A plan that yields no object leaves `obj` null and is dropped below without being recorded
    // or registered.
    switch (note.Component()) {
        case NotePlan::MOVE_TAP:
            obj = MakeTap(note);
            break;
        case NotePlan::MOVE_HOLD:
            obj = MakeHold(note);
            break;
        case NotePlan::MOVE_SLIDE:
            // A set slideMaker receives head-less slides too, and may return null to make nothing.
            if (slideMaker) {
                obj = slideMaker(note);
            } else if (note.registered) {
                obj = MakeTap(note);
            }
            break;
        case NotePlan::MOVE_TOUCH:
        case NotePlan::MOVE_TOUCH_HOLD:
            obj = MakeTouch(note);
            if (!obj) return;
            notes_.push_back(obj);
            // Touch notes register by time alone, without the judge type that SetNotes takes, and
            // `registered` is not consulted for them.
            manager_.SetTouchNote(obj, note.time);
            if (waker) waker->Add(obj, obj->GetComponent<NotesObject>());
            return;
    }
    if (!obj) return;
    notes_.push_back(obj);
    // An object from slideMaker may carry no NotesObject; it then gets neither firework flag nor
    // line, but is still recorded.
    if (auto* base = obj->GetComponent<NotesObject>()) {
        base->firework = note.firework;
        // A line of a note that may sleep is made when the note wakes (at once in practice,
        // where the line's size is set from the clock of the build).
        if (waker && !PracticeMode)
            base->PlanLine(note.line, parent_);
        else if (GameObject* line = MakeLine(note))
            base->SetProperty_NoteLine(line);
    }
    // An unregistered note still appears in the scene and in notes(), but the judge engine is not
    // told of it here. The judge type is passed on unreduced: a star head goes in as STARBREAK
    // even though MakeTap gave its component BREAK.
    if (note.registered) manager_.SetNotes(obj, note.judgeType, note.time);
    auto* made = obj->GetComponent<NotesObject>();
    // Must precede the activeSelf test below, since this call is what can put the note to sleep.
    if (waker) waker->Add(obj, made);
    // A note that does not sleep has its pieces from the start; a sleeping one when it wakes.
    if (made && obj->activeSelf()) made->BuildPieces();
}

GameObject* GameNoteFactory::MakeTap(const NotePlan& note) {
    GameObject* obj = scene_.CreateGameObject(NotePlan::TemplateName(note.Template), parent_);
    SpriteRenderer* sr = AddSprite(obj, NoteArt::Note(ColourOf(note), note.isStar, note.isEx), TAP_ORDER);
    auto* tap = obj->AddComponent<MoveTap>(PlaySettings::OrDefaults(settings), judgements);
    tap->srNote = sr;
    tap->NoteType = TapType(note.judgeType);
    tap->SEClip = clips.tap;
    tap->PracticeMode = PracticeMode;
    // SetInit comes last, once the sprite, type, clips and practice flag are in place.
    tap->SetInit(note.button, note.time, *StopTiming, *StopLength);
    return obj;
}

// Builds a parent with three child sprites: a body drawn beneath two ends that share the same art.
// The hold component gets both the objects and their renderers.
GameObject* GameNoteFactory::MakeHold(const NotePlan& note) {
    GameObject* obj = scene_.CreateGameObject(NotePlan::TemplateName(note.Template), parent_);
    const NoteArt::Colour colour = ColourOf(note);
    GameObject* body = scene_.CreateGameObject("CenterHold", obj);
    SpriteRenderer* srBody = AddSprite(body, NoteArt::HoldBody(colour, note.isEx), BODY_ORDER);
    srBody->drawMode = SpriteRenderer::DrawMode::Sliced;
    srBody->size = {1, 2.56f};
    GameObject* head = scene_.CreateGameObject("StartHold", obj);
    SpriteRenderer* srHead = AddSprite(head, NoteArt::HoldEnd(colour, note.isEx), END_ORDER);
    GameObject* tail = scene_.CreateGameObject("EndHold", obj);
    SpriteRenderer* srTail = AddSprite(tail, NoteArt::HoldEnd(colour, note.isEx), END_ORDER);

    auto* hold = obj->AddComponent<MoveHold>(PlaySettings::OrDefaults(settings), judgements);
    hold->objStartHold = head;
    hold->objCenterHold = body;
    hold->objEndHold = tail;
    hold->srStartHold = srHead;
    hold->srCenterHold = srBody;
    hold->srEndHold = srTail;
    // Any type other than EX_HOLD becomes HOLD, so a break hold is marked by isBreak on the next
    // line and not by its type.
    hold->NoteType = note.judgeType == K::EX_HOLD ? K::EX_HOLD : K::HOLD;
    hold->isBreak = note.isBreak;
    hold->SEClip = clips.hold;
    hold->PracticeMode = PracticeMode;
    hold->SetInit(note.button, note.time, note.holdLength, *StopTiming, *StopLength);
    return obj;
}

GameObject* GameNoteFactory::MakeTouch(const NotePlan& note) {
    // A sensor index out of range makes no object, and CreateNote then returns before recording
    // anything.
    if (note.sensor < 0 || note.sensor >= Define::TOUCH_SENSOR_MAX) return nullptr;
    GameObject* obj = scene_.CreateGameObject(NotePlan::TemplateName(note.Template), parent_);
    const NoteArt::Colour colour = ColourOf(note);
    const bool isHold = note.Component() == NotePlan::MOVE_TOUCH_HOLD;
    MoveTouch* touch = nullptr;
    MoveTouchHold* hold = nullptr;
    if (isHold) {
        hold = obj->AddComponent<MoveTouchHold>(PlaySettings::OrDefaults(settings), judgements);
        // Both pointers now refer to the same component, so the shared code below fills a touch
        // hold through its MoveTouch base.
        touch = hold;
        GameObject* ring = scene_.CreateGameObject("TouchHoldRing", obj);
        hold->srRing = AddSprite(ring, NoteArt::TouchHoldRing(), BODY_ORDER);
        // Takes the PERFECT, GREAT and GOOD clips; the fourth, the EX start sound, is not passed
        // on.
        hold->HoldClip = {clips.hold[0], clips.hold[1], clips.hold[2]};
    } else {
        touch = obj->AddComponent<MoveTouch>(PlaySettings::OrDefaults(settings), judgements);
        touch->SEClip = clips.tap[0];
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* piece = scene_.CreateGameObject("TouchPiece", obj);
        touch->srPieces[i] = AddSprite(
            piece, isHold ? NoteArt::TouchHoldPiece(colour) : NoteArt::TouchPiece(colour), TAP_ORDER);
    }
    GameObject* dot = scene_.CreateGameObject("TouchCentre", obj);
    touch->srCentre = AddSprite(dot, NoteArt::TouchCentre(colour, isHold), TAP_ORDER);
    // Set here because CreateNote returns for touch notes before it reaches its own firework
    // assignment.
    touch->firework = note.firework;
    touch->PracticeMode = PracticeMode;
    // Reads the same sensor-type option for the position, so the note is centred for the chosen
    // layout; zero selects the non-circle one.
    const bool circle = PlaySettings::OrDefaults(settings)[ConfKeys::conf_SensorType] != 0;
    const Vector2 centre = SensorLayout::Centre(note.sensor, circle);
    // Only the hold version takes a length, hence the two calls.
    if (hold)
        hold->SetInit(note.sensor, note.time, note.holdLength, *StopTiming, *StopLength, centre);
    else
        touch->SetInit(note.sensor, note.time, *StopTiming, *StopLength, centre);
    return obj;
}

// The line is placed under the factory's parent, beside the note and not beneath it. CreateNote
// calls this only without a waker or in practice mode; otherwise the note gets the line's plan and
// makes it on waking.
GameObject* GameNoteFactory::MakeLine(const NotePlan& note) {
    return NotesObject::MakeLine(scene_, parent_, note.line);
}

}  // namespace korvex
