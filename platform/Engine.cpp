/*
 * Runs the loop turn of a scene world and owns the bookkeeping around it: which components wait
 * for Awake or Start, which get steps, what is drawn and what is about to be destroyed. New
 * components enter through Register, and Turn moves them from incoming_ to unstarted_ and then
 * into the two step lists, which are kept in serial order so that stepping follows creation order.
 * These lists hold raw pointers, so dying components are flagged first, swept out of the lists by
 * Compact, and freed after that. Destruction and scene changes wait for the end of the turn. The
 * building_ counter holds back Awake while a scene builder or Instantiate is still assembling
 * objects.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"

namespace korvex {

namespace {

constexpr double kDefaultFixed = 1.0 / 60.0;

// A fixed step set as 1/n in float is taken as exactly 1/n, so n-per-second steps line up with
// frame times like 1/120 without drift.
double FixedStep(float setting) {
    // The negated test also catches NaN, which fails any comparison. Zero, negative and infinite
    // settings take the default too.
    if (!(setting > 0.0f) || !std::isfinite(setting)) return kDefaultFixed;
    const double s = setting;
    const double n = std::round(1.0 / s);
    // For example 1/60 stored as float gives n = 60 and returns the double 1.0 / 60, while 0.3
    // gives n = 3, which is too far off, and stays 0.3. The n >= 1 test avoids dividing by zero
    // for steps above two seconds, where n rounds to 0.
    if (n >= 1.0 && std::fabs(1.0 / n - s) <= 1e-6 * s) return 1.0 / n;
    return std::max(s, 1e-4);
}

template <typename T, typename Pred>
void EraseIf(std::vector<T>& v, Pred pred) {
    // Survivors keep their relative order, which the serial-ordered lists depend on.
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

}  // namespace

// Reads the component itself, so it may be asked only while the component's memory still exists.
// That is why lists are swept before objects are freed.
bool Engine::Dead(const Component* c) {
    return (c->flags_ & Component::kDestroyed) != 0;
}

Engine::Engine() : scenes_(*this) {}

Engine::~Engine() {
    Shutdown();
}

void Engine::Register(Component* component) {
    // Joins the turn at the next AdoptIncoming. A component made during a turn's steps therefore
    // gets its Start in the next turn at the earliest.
    incoming_.push_back(component);
    if (auto* col = dynamic_cast<Collider2D*>(component)) physics_.Add(col);
    if (auto* r = dynamic_cast<Renderer*>(component)) {
        // The flag records the result of the dynamic_cast, so that ActiveChanged can use a plain
        // static_cast later.
        r->flags_ |= Component::kRenderer;
        if (r->owner_->activeInHierarchy_) ShowRenderer(r);
    }
    if (auto* cam = dynamic_cast<Camera*>(component)) cameras_.push_back(cam);
}

void Engine::QueueAwake(GameObject& object) {
    // Cleared here and set again by FlushAwake if the object turns out to be inactive when its
    // turn in the queue comes. Queuing alone calls nothing; FlushAwake must follow.
    object.needsAwake_ = false;
    for (const auto& c : object.components_) {
        if ((c->flags_ & Component::kAwoken) == 0) awakeQueue_.push_back(c.get());
    }
}

// Counterpart of the parking done in RunStarts: components set aside on an inactive object go to
// woken_, from where TakeWoken returns them to the start list. Clearing the flag keeps a second
// call from queuing one twice.
void Engine::WakeDormant(GameObject& object) {
    object.hasDormant_ = false;
    for (const auto& c : object.components_) {
        if ((c->flags_ & Component::kDormant) == 0) continue;
        c->flags_ &= ~Component::kDormant;
        woken_.push_back(c.get());
    }
}

// shownSlot_ is the renderer's index in renderers_, or negative when it is not listed. Showing one
// that is already listed does nothing.
void Engine::ShowRenderer(Renderer* r) {
    if (r->shownSlot_ >= 0) return;
    r->shownSlot_ = static_cast<std::int32_t>(renderers_.size());
    renderers_.push_back(r);
}

// Removes in constant time by moving the last renderer into the freed slot: hiding slot 1 of 4
// puts the renderer from slot 3 into slot 1. This scrambles the list order, so DrawList has to
// sort.
void Engine::HideRenderer(Renderer* r) {
    if (r->shownSlot_ < 0) return;
    Renderer* last = renderers_.back();
    renderers_[static_cast<std::size_t>(r->shownSlot_)] = last;
    last->shownSlot_ = r->shownSlot_;
    renderers_.pop_back();
    // Must come last: when r is itself the last entry, the lines above have just written its old
    // slot back.
    r->shownSlot_ = -1;
}

void Engine::ActiveChanged(GameObject& object) {
    // Templates are not drawn, whatever their active state.
    if (object.isTemplate_) return;
    for (const auto& c : object.components_) {
        if ((c->flags_ & Component::kRenderer) == 0 || (c->flags_ & Component::kDestroyed) != 0) continue;
        auto* r = static_cast<Renderer*>(c.get());
        if (object.activeInHierarchy_)
            ShowRenderer(r);
        else
            HideRenderer(r);
    }
}

void Engine::FlushAwake() {
    // A call made from inside an Awake returns at once, and the outer loop reaches the new
    // entries. While building_ is above zero the queue just grows until the builder or Instantiate
    // is done.
    if (building_ > 0 || flushing_) return;
    flushing_ = true;
    // Awake may add components or activate objects; they join the end of the queue.
    for (std::size_t i = 0; i < awakeQueue_.size(); ++i) {
        Component* c = awakeQueue_[i];
        // The same component may be queued more than once; the kAwoken flag, set before the call,
        // lets it through one time.
        if ((c->flags_ & (Component::kAwoken | Component::kDestroyed)) != 0) continue;
        GameObject* o = c->owner_;
        if (o->destroying_) continue;
        if (!o->activeInHierarchy_) {
            // Leaves a note on the object that it still has components to awaken, since the queue
            // is emptied below.
            o->needsAwake_ = true;
            continue;
        }
        c->flags_ |= Component::kAwoken;
        c->Awake();
    }
    awakeQueue_.clear();
    flushing_ = false;
}

// Expects object.tag_ to hold the new tag already. The list holds objects of whatever tag except
// "Untagged", so a change between two real tags needs no move.
void Engine::TagChanged(GameObject& object, const std::string& oldTag) {
    const bool wasTagged = oldTag != "Untagged";
    const bool isTagged = object.tag_ != "Untagged";
    if (wasTagged == isTagged) return;
    if (isTagged) {
        // Inserting by serial keeps tag searches in creation order even when an old object is
        // tagged late.
        auto it = std::lower_bound(
            tagged_.begin(), tagged_.end(), &object,
            [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
        tagged_.insert(it, &object);
    } else {
        EraseIf(tagged_, [&](const GameObject* o) { return o == &object; });
    }
}

void Engine::Turn(double unscaledDt, std::optional<double> hostClock) {
    // Negative, NaN and infinite frame times count as no time passed, so they cannot spoil the
    // running clocks.
    if (!(unscaledDt >= 0.0) || !std::isfinite(unscaledDt)) unscaledDt = 0.0;
    inTurn_ = true;

    Time& t = time_;
    float scale = t.timeScale;
    if (!(scale >= 0.0f) || !std::isfinite(scale)) scale = 0.0f;
    double maxDelta = t.maximumDeltaTime;
    if (!(maxDelta > 0.0) || !std::isfinite(maxDelta)) maxDelta = 1.0 / 3.0;

    t.unscaledDeltaTime = static_cast<float>(unscaledDt);
    // A host clock replaces the two real-time clocks outright; without one they add up the frame
    // times.
    if (hostClock && std::isfinite(*hostClock)) {
        t.realtimeSinceStartup = *hostClock;
        t.unscaledTime = *hostClock;
    } else {
        t.realtimeSinceStartup += unscaledDt;
        t.unscaledTime += unscaledDt;
    }
    // The cap applies before the scale: a 0.5 s frame with a cap of 1/3 and a scale of 2 advances
    // game time by about 0.667 s. The unscaled values stay uncapped.
    const double scaled = std::min(unscaledDt, maxDelta) * static_cast<double>(scale);
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;
    ++t.frameCount;

    input_.BeginTurn(t.realtimeSinceStartup);
    // The order matters: new components must be adopted before starts run, and starts before any
    // step, so that no component is stepped before its Start.
    AdoptIncoming();
    RunStarts();
    RunFixedSteps(scaled);
    RunUpdates();
    EndOfTurn();
    inTurn_ = false;
}

void Engine::AdoptIncoming() {
    for (Component* c : incoming_) {
        if (Dead(c)) continue;
        if ((c->flags_ & Component::kPassive) != 0) continue;
        // The start list stays in serial order: a component made with a reserved serial joins
        // it where it would have been.
        if (unstarted_.empty() || unstarted_.back()->serial_ < c->serial_) {
            unstarted_.push_back(c);
        } else {
            // With serials 3 and 7 waiting, a component with serial 5 goes between them. RunStarts
            // and TakeWoken rely on this order.
            auto at =
                std::upper_bound(unstarted_.begin(), unstarted_.end(), c->serial_,
                                 [](std::uint64_t s, const Component* other) { return s < other->serial_; });
            unstarted_.insert(at, c);
        }
    }
    incoming_.clear();
}

void Engine::RunStarts() {
    started_.clear();
    // Brings in those woken since the last pass, and those left behind by it, before the walk
    // begins.
    if (!woken_.empty()) TakeWoken(0, 0);
    std::size_t keep = 0;
    // The size is read again on each round because TakeWoken may lengthen the unvisited part. Kept
    // entries are packed at the front, at or before index i, so that rewrite does not touch them.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (Dead(c)) continue;
        if (!c->isActiveAndEnabled()) {
            GameObject* o = c->owner_;
            if (!o->activeInHierarchy_ && !o->destroying_) {
                // Parked on its object and dropped from the list, so inactive objects cost nothing
                // per turn. A disabled component on an active object stays listed and is looked at
                // again next turn.
                c->flags_ |= Component::kDormant;
                o->hasDormant_ = true;
            } else {
                unstarted_[keep++] = c;
            }
            continue;
        }
        c->flags_ |= Component::kStarted;
        c->Start();
        started_.push_back(c);
        // An object that Start activated: its components later in creation order start in this
        // pass, the rest next turn, as when they were waiting in the list.
        if (!woken_.empty()) TakeWoken(i + 1, c->serial_);
    }
    unstarted_.resize(keep);
    // MergeBySerial reads the front of the added list, so it must not be called with an empty one.
    if (started_.empty()) return;
    MergeBySerial(updaters_, started_);
    MergeBySerial(fixedUpdaters_, started_);
}

// Puts woken components back into the start list, in creation order. During a pass (`visited`
// entries looked at, the last one at serial `position`), those after the position join the part
// still to visit and the others wait at the front of the part kept for the next turn.
void Engine::TakeWoken(std::size_t visited, std::uint64_t position) {
    // Taking the contents out first leaves woken_ empty to receive the ones that must wait.
    std::vector<Component*> woken;
    woken.swap(woken_);
    EraseIf(woken, Dead);
    if (woken.empty()) return;
    auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
    std::sort(woken.begin(), woken.end(), bySerial);
    // Suppose the list is 2, 5, 9, the pass stands at 5 with two visited, and 3 and 7 have woken.
    // Then 3 goes back to woken_ for the next turn and 7 is merged with 9, giving 2, 5, 7, 9.
    auto split = std::upper_bound(woken.begin(), woken.end(), position,
                                  [](std::uint64_t p, const Component* c) { return p < c->serial_; });
    // Before a pass begins nothing has been missed, so all of them join the list.
    if (visited == 0) split = woken.begin();
    // Behind the pass: merged at the start of the next turn's pass.
    woken_.insert(woken_.end(), woken.begin(), split);
    if (split == woken.end()) return;
    std::vector<Component*> ahead(split, woken.end());
    std::vector<Component*> tail(unstarted_.begin() + static_cast<std::ptrdiff_t>(visited), unstarted_.end());
    std::vector<Component*> merged;
    merged.reserve(tail.size() + ahead.size());
    std::merge(tail.begin(), tail.end(), ahead.begin(), ahead.end(), std::back_inserter(merged), bySerial);
    unstarted_.resize(visited);
    unstarted_.insert(unstarted_.end(), merged.begin(), merged.end());
}

void Engine::MergeBySerial(std::vector<Component*>& list, const std::vector<Component*>& add) {
    // Usual case of newly created components: all serials are higher, so appending is enough. Both
    // lists must already be sorted by serial.
    if (list.empty() || list.back()->serial_ < add.front()->serial_) {
        list.insert(list.end(), add.begin(), add.end());
        return;
    }
    mergeScratch_.clear();
    std::merge(list.begin(), list.end(), add.begin(), add.end(), std::back_inserter(mergeScratch_),
               [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    // The swap leaves the old storage in the scratch vector for the next merge to reuse.
    list.swap(mergeScratch_);
}

bool Engine::Steppable(const Component* c) {
    const GameObject* o = c->owner_;
    return c->enabled && (c->flags_ & Component::kDestroyed) == 0 && o->activeInHierarchy_ && !o->destroying_;
}

// Spends scaled time in whole steps and carries the rest over: at 60 steps per second, frames of
// 1/120 s run a step on every second turn.
void Engine::RunFixedSteps(double scaledDt) {
    const double step = FixedStep(time_.fixedDeltaTime);
    const int maxSteps = std::max(1, time_.maxFixedStepsPerTurn);
    fixedAccumulator_ += scaledDt;
    // Rounding can leave the accumulator a hair short of a step. The tolerance counts that as a
    // full step, and the tiny remainder is then set to zero so it does not build up.
    const double tolerance = step * 1e-9;
    int steps = 0;
    const float frameDelta = time_.deltaTime;
    const double frameTime = time_.time;
    while (fixedAccumulator_ >= step - tolerance) {
        if (steps == maxSteps) {
            // Time beyond the step limit is dropped, not owed. With a limit of 4 and 0.1 s due at
            // 60 steps per second, 4 of 6 steps run and the rest is lost, so a slow frame does not
            // burden the next ones.
            fixedAccumulator_ = 0.0;
            break;
        }
        fixedAccumulator_ -= step;
        if (std::fabs(fixedAccumulator_) < tolerance) fixedAccumulator_ = 0.0;
        ++steps;
        time_.fixedTime += step;
        time_.inFixedTimeStep = true;
        // Scripts read the step's own delta and clock during FixedUpdate; the frame's values are
        // put back after the loop.
        time_.deltaTime = static_cast<float>(step);
        time_.time = time_.fixedTime;
        const std::size_t n = fixedUpdaters_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdaters_[i];
            // The flag is tested here as well because several steps may run before the list is
            // swept below.
            if ((c->flags_ & Component::kNoFixedUpdate) != 0 || !Steppable(c)) continue;
            c->FixedUpdate();
        }
    }
    time_.inFixedTimeStep = false;
    time_.deltaTime = frameDelta;
    time_.time = frameTime;
    if (steps > 0) {
        EraseIf(fixedUpdaters_,
                [](const Component* c) { return (c->flags_ & Component::kNoFixedUpdate) != 0; });
    }
}

void Engine::RunUpdates() {
    const std::size_t n = updaters_.size();
    bool dropped = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (!Steppable(c)) continue;
        c->Update();
        // Removal waits until the walk is over, since erasing now would shift the entries still to
        // be visited.
        if ((c->flags_ & Component::kNoUpdate) != 0) dropped = true;
    }
    if (dropped)
        EraseIf(updaters_, [](const Component* c) { return (c->flags_ & Component::kNoUpdate) != 0; });
}

void Engine::EndOfTurn() {
    if (!timedDestroys_.empty()) {
        // Due times use scaled game time, so at a time scale of zero delayed destruction stands
        // still.
        const double now = time_.time;
        std::size_t keep = 0;
        for (std::size_t i = 0; i < timedDestroys_.size(); ++i) {
            TimedDestroy& td = timedDestroys_[i];
            GameObject* o = td.object.get();
            if (o == nullptr) continue;
            if (td.dueTime <= now) {
                MarkDestroy(*o);
                continue;
            }
            if (keep != i) timedDestroys_[keep] = std::move(td);
            ++keep;
        }
        timedDestroys_.resize(keep);
    }
    // Runs before the scene change, so objects destroyed this turn get their OnDestroy while the
    // rest of their scene still stands.
    DestroyMarked();
    if (scenes_.loadPending()) LoadPendingScene();
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (object == nullptr || object->destroying_) return;
    // A zero, negative, NaN or infinite delay means the end of this turn. Otherwise a delay of 0.5
    // at game time 10 falls due at the end of the first turn whose time reaches 10.5.
    if (delaySeconds > 0.0f && std::isfinite(delaySeconds)) {
        timedDestroys_.push_back({GameObjectRef(object), time_.time + delaySeconds});
        return;
    }
    MarkDestroy(*object);
}

void Engine::MarkDestroy(GameObject& object) {
    if (object.destroying_) return;
    object.MarkDestroying();
    destroyQueue_.push_back(&object);
}

void Engine::CallOnDestroy(GameObject& object) {
    for (const auto& c : object.components_) {
        if ((c->flags_ & Component::kDestroyed) != 0) continue;
        // Set before the call, so a component reached twice, through its own object's entry and
        // through a queued parent, gets OnDestroy once.
        c->flags_ |= Component::kDestroyed;
        if ((c->flags_ & Component::kAwoken) != 0) c->OnDestroy();
    }
    for (Transform* child : object.transform_.children()) CallOnDestroy(child->gameObject());
}

void Engine::DestroyMarked() {
    if (destroyQueue_.empty()) return;
    // OnDestroy may destroy more; they join the queue and are handled in this same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) CallOnDestroy(*destroyQueue_[i]);
    // The tops of the destroyed trees: a queued object under another destroyed one goes with it.
    std::vector<GameObject*> roots;
    for (GameObject* root : destroyQueue_) {
        GameObject* p = root->parent();
        if (p != nullptr && p->destroying_) continue;
        if (p != nullptr) {
            // From the back: what goes is most often among the latest made.
            auto& sib = p->transform_.children_;
            const auto it = std::find(sib.rbegin(), sib.rend(), &root->transform_);
            // A reverse iterator's base points one past its element, so it is advanced by one
            // first to erase the element that was found.
            sib.erase(std::next(it).base());
            root->transform_.parent_ = nullptr;
        }
        roots.push_back(root);
    }
    destroyQueue_.clear();
    // Must precede FreeTrees: the sweep reads flags on the dying objects and components.
    Compact();
    FreeTrees(roots);
}

void Engine::FreeTrees(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> dying;
    for (GameObject* root : roots) {
        dying.push_back(root);
        // Walks the tree level by level while the vector grows, starting at the root just added.
        // The whole tree is collected before anything is freed, because the child lists go away
        // with their objects.
        for (std::size_t i = dying.size() - 1; i < dying.size(); ++i) {
            for (Transform* child : dying[i]->transform_.children_) dying.push_back(&child->gameObject());
        }
    }
    for (GameObject* o : dying) o->scene_->Free(*o);
}

std::size_t Engine::liveComponentCount() const {
    std::size_t n = 0;
    for (const Scene* scene : {scenes_.active_.get(), scenes_.kept_.get()}) {
        for (const auto& o : scene->objects_) {
            if (!o || o->isTemplate_ || o->destroying_) continue;
            for (const auto& c : o->components_) n += Dead(c.get()) ? 0 : 1;
        }
    }
    return n;
}

void Engine::Compact() {
    auto deadObject = [](const GameObject* o) { return o->destroying_; };
    EraseIf(tagged_, deadObject);
    EraseIf(unstarted_, Dead);
    EraseIf(woken_, Dead);
    EraseIf(incoming_, Dead);
    EraseIf(updaters_, Dead);
    EraseIf(fixedUpdaters_, Dead);
    EraseIf(awakeQueue_, Dead);
    // The sweep also resets the slots of those leaving. The survivors have shifted, so their slots
    // are renumbered right after.
    EraseIf(renderers_, [](Renderer* r) {
        if (!Dead(r)) return false;
        r->shownSlot_ = -1;
        return true;
    });
    for (std::size_t i = 0; i < renderers_.size(); ++i)
        renderers_[i]->shownSlot_ = static_cast<std::int32_t>(i);
    EraseIf(cameras_, [](const Camera* c) { return Dead(c); });
    EraseIf(physics_.colliders_, [](const Collider2D* c) { return Dead(c); });
    // Holds raw renderer pointers too; DrawList fills it again.
    drawList_.clear();
}

void Engine::TearDown(Scene& scene) {
    // Objects made by OnDestroy during the teardown die with the scene too.
    // In creation order, and no packing while the list is walked.
    scene.Pack();
    scene.tearing_ = true;
    for (int pass = 0; pass < 16; ++pass) {
        bool any = false;
        // The count is fixed for the pass, so objects that OnDestroy creates are picked up by the
        // next one. The pass limit stops objects that keep spawning others from looping forever.
        const std::size_t n = scene.objects_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!scene.objects_[i]) continue;
            GameObject& o = *scene.objects_[i];
            if (o.destroying_) continue;
            any = true;
            // The whole scene is marked before the first OnDestroy runs, so a Destroy call from
            // there on one of these objects does nothing.
            o.destroying_ = true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!scene.objects_[i]) continue;
            GameObject& o = *scene.objects_[i];
            for (const auto& c : o.components_) {
                if ((c->flags_ & Component::kDestroyed) != 0) continue;
                c->flags_ |= Component::kDestroyed;
                if ((c->flags_ & Component::kAwoken) != 0) c->OnDestroy();
            }
        }
        if (!destroyQueue_.empty()) DestroyMarked();
        if (!any) break;
    }
    // Whatever is left after the last pass is flagged without an OnDestroy call, so that Compact
    // removes it from the lists before the objects are freed.
    for (const auto& o : scene.objects_) {
        if (!o) continue;
        for (const auto& c : o->components_) c->flags_ |= Component::kDestroyed;
        o->destroying_ = true;
    }
    Compact();
    scene.objects_.clear();
    scene.holes_ = 0;
    scene.tearing_ = false;
}

void Engine::LoadPendingScene() {
    if (!scenes_.loadPending()) return;
    DestroyMarked();
    const std::string name = scenes_.pending_;
    // Cleared before the teardown, so a load requested by an OnDestroy or by the builder stays
    // pending for a later turn.
    scenes_.pending_.clear();
    TearDown(*scenes_.active_);
    time_.idleFrameRate = Time::DEFAULT_IDLE_FRAME_RATE;
    time_.drawFrameRate = 0;
    scenes_.active_.reset(new Scene(*this, name));
    auto it = scenes_.builders_.find(name);
    // A name with no builder leaves an empty scene.
    if (it != scenes_.builders_.end()) {
        ++building_;
        it->second(*scenes_.active_);
        --building_;
    }
    // Awake of every active component the builder made, in creation order.
    FlushAwake();
}

void Engine::Shutdown() {
    // The teardown covers these objects anyway, and dropping the pending name means no new scene
    // is built.
    destroyQueue_.clear();
    scenes_.pending_.clear();
    TearDown(*scenes_.active_);
    TearDown(*scenes_.kept_);
    timedDestroys_.clear();
}

GameObject* Engine::CreateGameObject(std::string name, GameObject* parent) {
    // A child belongs to its parent's scene; without a parent the object goes to the active one.
    Scene& scene = parent != nullptr ? parent->scene() : *scenes_.active_;
    return scene.CreateGameObject(std::move(name), parent);
}

// Checks the whole tree up front, so Instantiate fails before making anything and leaves no
// partial copy.
bool Engine::Copyable(const GameObject& o) {
    for (const auto& c : o.components_) {
        if (c->cloner_ == nullptr) return false;
    }
    for (const Transform* child : o.transform_.children()) {
        if (!Copyable(child->gameObject())) return false;
    }
    return true;
}

GameObject* Engine::CopyTree(const GameObject& original, GameObject* parent, Scene& scene, CloneMap& map) {
    GameObject* copy = scene.CreateGameObject(original.name_, parent);
    copy->tag_ = original.tag_;
    if (!copy->isTemplate_ && copy->tag_ != "Untagged") TagChanged(*copy, "Untagged");
    copy->activeSelf_ = original.activeSelf_;
    // Worked out before components are attached, since Register reads it to decide whether a
    // renderer is shown.
    copy->activeInHierarchy_ = original.activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localEuler_ = original.transform_.localEuler_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    copy->transform_.dirty_ = true;
    map.objects_.emplace_back(&original, copy);
    for (const auto& c : original.components_) {
        std::unique_ptr<Component> clone = c->cloner_(*c);
        map.components_.emplace_back(c.get(), clone.get());
        copy->Attach(std::move(clone));
    }
    for (const Transform* child : original.transform_.children()) {
        CopyTree(child->gameObject(), copy, scene, map);
    }
    return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
    if (!Copyable(original)) {
        std::fprintf(stderr, "Instantiate: \"%s\" holds a component that cannot be copied\n",
                     original.name_.c_str());
        return nullptr;
    }
    Scene& scene = parent != nullptr ? parent->scene() : *scenes_.active_;
    CloneMap map;
    ++building_;
    GameObject* copy = CopyTree(original, parent, scene, map);
    // std::less gives a total order even for pointers to unrelated objects, which the plain <
    // operator does not promise.
    auto byOriginal = [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); };
    std::sort(map.objects_.begin(), map.objects_.end(), byOriginal);
    std::sort(map.components_.begin(), map.components_.end(), byOriginal);
    // Runs after the full tree is copied, so references to objects later in the tree have their
    // counterparts. Awake is held back until this is done.
    for (const auto& [orig, c] : map.components_) c->RemapReferences(map);
    --building_;
    // Inside a scene builder building_ is still above zero, so the copy is returned before its
    // Awake has run.
    FlushAwake();
    return copy;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    // When several active objects share the tag, the earliest created wins.
    for (GameObject* o : tagged_) {
        if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) return o;
    }
    return nullptr;
}

void Engine::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (GameObject* o : tagged_) {
        if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) out.push_back(o);
    }
}

// The keys arrive in creation order, so a stable radix sort on the layer and order bits alone
// leaves equal ones in creation order: linear time, and digits every key shares are skipped.
const std::vector<Renderer*>& Engine::DrawList() {
    drawOrder_.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        const auto layer = static_cast<std::uint64_t>(std::clamp(r->sortingLayerIndex(), 0, 255));
        // Flipping the top bit makes signed orders compare correctly as unsigned: -1 becomes
        // 0x7FFFFFFF and 0 becomes 0x80000000. The layer sits above these 32 bits and so outweighs
        // any order.
        const auto order =
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(r->sortingOrder) ^ 0x80000000u);
        drawOrder_.push_back({layer << 32 | order, r->serial_, r});
    }
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const DrawKey& a, const DrawKey& b) {
        return a.layerOrder != b.layerOrder ? a.layerOrder < b.layerOrder : a.serial < b.serial;
    });
    drawList_.clear();
    for (const DrawKey& k : drawOrder_) drawList_.push_back(k.renderer);
    // The result is a shared buffer that the next call refills and Compact empties, so callers
    // should not hold on to it.
    return drawList_;
}

// An active camera tagged "MainCamera" wins; failing that, the first active one registered, or
// nullptr if there is none.
Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (first == nullptr) first = c;
    }
    return first;
}

}  // namespace korvex
