#pragma once
// The host-independent frame loop and the registries of live components. Both hosts own one Engine
// and call Turn once per loop turn:
//   the host polls its events into input() → Turn(dt):
//     1. clocks advance by dt (scaled by timeScale, clamped by maximumDeltaTime), input BeginTurn;
//     2. Start for every component not yet started whose object is active and that is enabled
//        (creation order);
//     3. zero or more fixed steps: an accumulator of scaled time runs FixedUpdate while it holds a
//        whole fixedDeltaTime, at most maxFixedStepsPerTurn per turn (the rest is dropped);
//     4. one frame step (Update);
//     5. end of turn: timed destroys that came due, then objects marked by Destroy (OnDestroy of
//        their components, parents before children, creation order), then a requested scene load;
//   → the host draws (DrawList, mainCamera).
// Components added or objects activated during steps 2-4 are started and stepped from the next turn.
// The step loops reach no allocation in steady state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/SceneManager.h"
#include "platform/SortingLayers.h"
#include "platform/Time.h"

namespace korvex {

class Component;
class GameObject;
class Renderer;
class Camera;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Input& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    Physics2D& physics() { return physics_; }
    SortingLayers& sortingLayers() { return sortingLayers_; }

    // One loop turn of `unscaledDt` host seconds (negative or NaN counts as 0). A host that keeps
    // its own clock passes it as `hostClock`, which then becomes realtimeSinceStartup and
    // unscaledTime exactly (no summing error).
    void Turn(double unscaledDt, std::optional<double> hostClock = std::nullopt);
    // Destroys every object (OnDestroy for awoken components, active scene then kept objects).
    // Hosts call it first in their destructor, while their services still exist; later turns see
    // an empty engine.
    void Shutdown();
    // Applies a requested scene load now; for start-up and tests, never inside a turn.
    void LoadPendingScene();
    bool inTurn() const { return inTurn_; }

    // A new object in the active scene (a root, or under `parent`).
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    void Destroy(GameObject* object, float delaySeconds = 0.0f);

    GameObject* FindWithTag(std::string_view tag) const;
    // Appends to `out` (which it clears first).
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;

    // The renderers to draw this frame (enabled, object active), in draw order. Valid until the next
    // call or turn.
    const std::vector<Renderer*>& DrawList();
    // The first active, enabled camera whose object is tagged "MainCamera", else the first active,
    // enabled camera; nullptr if none.
    Camera* mainCamera() const;

    // Counters for tests and the benchmark.
    // Components on the live objects of both scenes (templates excluded); counts as it goes.
    std::size_t liveComponentCount() const;

    // Serials for objects and components that are made later but must order (draw, step, start) as
    // if they had been made now, such as the pieces of a sleeping note built when it wakes: takes
    // `count` serials and returns the first.
    std::uint64_t ReserveSerials(std::uint64_t count) {
        const std::uint64_t first = serial_ + 1;
        serial_ += count;
        return first;
    }
    // While one lives, new objects and components take the serials from `first` on, one by one (a
    // range ReserveSerials handed out, in the order it was counted for).
    class SerialReplay {
      public:
        SerialReplay(Engine& engine, std::uint64_t first) : engine_(engine), saved_(engine.replay_) {
            engine.replay_ = first;
        }
        ~SerialReplay() { engine_.replay_ = saved_; }
        SerialReplay(const SerialReplay&) = delete;
        SerialReplay& operator=(const SerialReplay&) = delete;

      private:
        Engine& engine_;
        std::uint64_t saved_;
    };

  private:
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;

    struct TimedDestroy {
        GameObjectRef object;
        double dueTime;
    };

    std::uint64_t NextSerial() { return replay_ != 0 ? replay_++ : ++serial_; }
    void Register(Component* component);
    void QueueAwake(GameObject& object);
    void WakeDormant(GameObject& object);
    // The object became active or inactive in the hierarchy: its renderers join or leave the
    // drawable ones.
    void ActiveChanged(GameObject& object);
    void ShowRenderer(Renderer* r);
    void HideRenderer(Renderer* r);
    void TakeWoken(std::size_t visited, std::uint64_t position);
    void FlushAwake();
    void TagChanged(GameObject& object, const std::string& oldTag);
    void MarkDestroy(GameObject& object);
    void AdoptIncoming();
    void RunStarts();
    void RunFixedSteps(double scaledDt);
    void RunUpdates();
    void EndOfTurn();
    void CallOnDestroy(GameObject& object);
    void DestroyMarked();
    void TearDown(Scene& scene);
    void Compact();
    // Frees the objects of the trees destroyed this turn (`roots`: their tops).
    void FreeTrees(const std::vector<GameObject*>& roots);
    void MergeBySerial(std::vector<Component*>& list, const std::vector<Component*>& add);
    static bool Steppable(const Component* c);
    static bool Dead(const Component* c);
    static bool Copyable(const GameObject& object);
    GameObject* CopyTree(const GameObject& original, GameObject* parent, Scene& scene, CloneMap& map);

    Time time_;
    Input input_;
    SceneManager scenes_;
    Physics2D physics_;
    SortingLayers sortingLayers_;

    std::uint64_t serial_ = 0;
    std::uint64_t replay_ = 0;  // next serial of a SerialReplay, 0 when none
    double fixedAccumulator_ = 0;
    bool inTurn_ = false;
    int building_ = 0;  // > 0 while a builder or a copy runs: Awake waits

    std::vector<Component*> incoming_;  // added since the last turn began
    // Not started, object active (or the component disabled): looked at every turn. Unstarted
    // components on inactive objects wait on their object instead (kDormant) and come back through
    // woken_ when it becomes active, so a chart's worth of sleeping notes costs nothing per turn.
    std::vector<Component*> unstarted_;
    std::vector<Component*> woken_;
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> awakeQueue_;
    // Renderers on active objects, in no order (each knows its slot); the draw list filters and
    // sorts only these, so sleeping notes and hidden parts cost nothing to draw.
    std::vector<Renderer*> renderers_;
    struct DrawKey {
        std::uint64_t layerOrder;
        std::uint64_t serial;
        Renderer* renderer;
    };
    std::vector<DrawKey> drawOrder_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> drawList_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<GameObject*> tagged_;  // live objects with a tag other than "Untagged", creation order
    std::vector<Component*> started_;  // scratch of RunStarts
    std::vector<Component*> mergeScratch_;
    bool flushing_ = false;
};

}  // namespace korvex
