#pragma once
// The base of everything a scene object carries: scripts, renderers, colliders, audio sources.
//
// Lifecycle, driven by the engine (see Engine.h for the loop turn):
// - Awake(): once, when the component is live on an active object. For objects built by a screen's
//   design (the scene builder) that is right after the builder returns, in creation order; for
//   AddComponent or Instantiate outside a builder it is at once, inside that call; for an object
//   that is inactive then, it is when the object first becomes active in the hierarchy.
// - Start(): once, at the beginning of the first loop turn in which the object is active in the
//   hierarchy and the component enabled, before any fixed or frame step of that turn. Components
//   added or activated during a turn's steps start at the next turn.
// - FixedUpdate(): every fixed step; Update(): once per loop turn (the frame step). Only started,
//   enabled components of active objects are stepped, in creation order.
// - OnDestroy(): once, when the object is destroyed (end of the turn of Destroy, or scene change),
//   only for components that were awoken.
//
// The base Update/FixedUpdate mark the component as having no such step so the engine drops it from
// the step list; an override must not call Component::Update()/Component::FixedUpdate().
//
// Instantiate copies components with their copy constructor (recorded by AddComponent<T>); pointers
// into the copied tree are fixed in RemapReferences. A component type that cannot be copied makes
// Instantiate of a tree holding it fail (nullptr).
#include <cstdint>
#include <memory>

namespace korvex {

class GameObject;
class Transform;
class Engine;
class CloneMap;

class Component {
  public:
    Component() = default;
    // Copies the settings only; the copy belongs to no object until it is attached.
    Component(const Component& other)
        : enabled(other.enabled), flags_(other.flags_ & kPassive), cloner_(other.cloner_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() { flags_ |= kNoUpdate; }
    virtual void FixedUpdate() { flags_ |= kNoFixedUpdate; }
    virtual void OnDestroy() {}

    // Called on a copy made by Instantiate, before its Awake: point references that aimed into the
    // template tree at the copied counterparts (`srBody = map(srBody);`). Pointers outside the tree
    // are left as they are by the map.
    virtual void RemapReferences(const CloneMap& map) { (void)map; }

    GameObject& gameObject() const { return *owner_; }
    // False until AddComponent attached it (and for copies in the making).
    bool attached() const { return owner_ != nullptr; }
    Transform& transform() const;
    Engine& engine() const;

    // Enabled components are started and stepped; disabled renderers are not drawn and disabled
    // colliders are not found by queries.
    bool enabled = true;

    // True once Start ran. Passive components (no Start, Update or FixedUpdate of their own) are
    // never started: they take no steps.
    bool started() const { return (flags_ & kStarted) != 0; }
    // Creation order, unique in the process; sorting and queries use it to stay stable.
    std::uint64_t serial() const { return serial_; }
    // Enabled and on an object that is active in the hierarchy and not being destroyed.
    bool isActiveAndEnabled() const;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

  protected:
    // A component whose frame steps have nothing left to do takes no more of them (for good).
    void StopUpdates() { flags_ |= kNoUpdate; }

  private:
    friend class GameObject;
    friend class Engine;
    enum : std::uint32_t {
        kAwoken = 1,
        kStarted = 2,
        kNoUpdate = 4,
        kNoFixedUpdate = 8,
        kInUpdateList = 16,
        kInFixedList = 32,
        kDestroyed = 64,
        kInStartList = 128,
        // No Start, Update or FixedUpdate of its own (renderers, colliders): it takes no steps, so
        // the engine never queues it.
        kPassive = 256,
        // Not started, waiting for its object to become active (the object holds the list).
        kDormant = 512,
        // A renderer: the engine keeps it among the drawable ones while its object is active.
        kRenderer = 1024,
    };
    GameObject* owner_ = nullptr;
    std::uint64_t serial_ = 0;
    std::uint32_t flags_ = 0;
    Cloner cloner_ = nullptr;
};

}  // namespace korvex
