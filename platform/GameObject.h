#pragma once
// A scene object: name, tag, active flag, a 2D transform with parent and children, and components.
//
// Objects are owned by their scene (Scene.h) and made by Scene::CreateGameObject (in a screen's
// design), Engine::CreateGameObject or Instantiate. Pointers to an object stay valid until the end
// of the loop turn in which it is destroyed; a component that keeps a pointer to an object another
// component may destroy holds a GameObjectRef instead.
//
// Templates: an object made by Scene::CreateTemplate (and everything created under it) is a design
// to copy, not a live object: it is never awoken, started, stepped, drawn, queried or found by tag.
// Instantiate copies a template (or a live object) with its children and components under a parent.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace korvex {

class Scene;
class Engine;
class GameObject;

// Maps the objects and components of a template tree to their copies, for RemapReferences.
class CloneMap {
  public:
    GameObject* operator()(GameObject* original) const;
    Component* operator()(Component* original) const;
    template <typename T>
    requires std::is_base_of_v<Component, T> T* operator()(T* original) const {
        return static_cast<T*>((*this)(static_cast<Component*>(original)));
    }

  private:
    friend class Engine;
    std::vector<std::pair<const GameObject*, GameObject*>> objects_;   // sorted by original
    std::vector<std::pair<const Component*, Component*>> components_;  // sorted by original
};

// A weak reference to an object: reads as nullptr once the object has been destroyed.
class GameObjectRef {
  public:
    GameObjectRef() = default;
    GameObjectRef(GameObject* object);
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    std::weak_ptr<bool> alive_;
    GameObject* object_ = nullptr;
};

class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "Untagged" by default.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Activating an object that was never active awakes its components (and those of its
    // children that become active) inside this call.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The parent object, nullptr for a root.
    GameObject* parent() const;

    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }
    bool isTemplate() const { return isTemplate_; }
    // Destroy was called on it or a parent; it takes no more steps and is gone at the end of the turn.
    bool isDestroying() const { return destroying_; }
    std::uint64_t serial() const { return serial_; }

    // Constructs a T with `args`, attaches it and returns it (owned by the object).
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        if constexpr (InheritsSteps<T>) raw->flags_ |= Component::kPassive;
        if constexpr (std::is_copy_constructible_v<T>) {
            raw->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        Attach(std::move(component));
        return raw;
    }

    // The first component of type T (or derived), nullptr if none.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // Every T on this object and its children, depth first in child order; children that are not
    // active in the hierarchy are skipped unless includeInactive.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(*this, includeInactive, out);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

    // Copies `original` with its children and components. With a parent the copy goes under it with
    // the original's local transform; without one it is a root of the active scene. The copy is
    // active as the original is (a template's own active flag included). nullptr when a component
    // cannot be copied or no scene is loaded.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Marks the object and its children for destruction at the end of this loop turn (or after
    // `delaySeconds` of scaled time). Null and repeated calls are harmless.
    static void Destroy(GameObject* object, float delaySeconds = 0.0f);
    // The first active object with this tag in the active scene and the kept objects (creation
    // order), nullptr if none.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    friend class GameObjectRef;
    // T keeps Component's own Start, Update and FixedUpdate (an override that cannot be named
    // counts as one).
    template <typename T>
    static constexpr bool InheritsSteps = requires {
        requires std::is_same_v<decltype(&T::Start), void (Component::*)()>;
        requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    };
    GameObject(Engine& engine, Scene& scene, std::string name, bool isTemplate, std::uint64_t serial);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void MarkDestroying();

    template <typename T>
    static void CollectInChildren(const GameObject& o, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !o.activeInHierarchy_ && !o.isTemplate_) return;
        for (const auto& c : o.components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const Transform* child : o.transform_.children()) {
            CollectInChildren<T>(child->gameObject(), includeInactive, out);
        }
    }

    // The flags every step and query reads sit next to the transform's hot fields.
    Engine* engine_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool destroying_ = false;
    bool needsAwake_ = false;  // holds components not yet awoken
    bool hasDormant_ = false;  // holds components waiting for the object to be active to start
    Transform transform_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<bool> alive_;  // made by the first GameObjectRef
    std::uint64_t serial_;
    std::size_t slot_ = 0;  // place in its scene's object list
};

}  // namespace korvex
