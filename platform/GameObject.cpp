/*
 * Keeps an object's flags, tag and component list in step with the engine that runs it. Activity
 * is stored in each object and pushed down the tree when it changes, so queries read a flag
 * instead of walking up the parents. Components to be awoken are queued first and flushed last,
 * once the flags are settled. Templates go through the same methods, but their components are not
 * registered or queued for Awake and their tag changes are not reported.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Host.h"
#include "platform/Scene.h"

namespace korvex {

namespace {

// Binary search, so `sorted` must be ordered by original pointer. std::less gives unrelated
// pointers a total order, which a plain < does not promise. Returns null when the key is absent.
template <typename Pair, typename Key>
auto LookUp(const std::vector<Pair>& sorted, Key key) -> decltype(sorted.front().second) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [](const Pair& p, Key k) { return std::less<>()(p.first, k); });
    if (it != sorted.end() && it->first == key) return it->second;
    return nullptr;
}

}  // namespace

GameObject* CloneMap::operator()(GameObject* original) const {
    if (original == nullptr) return nullptr;
    GameObject* copy = LookUp(objects_, static_cast<const GameObject*>(original));
    // An object outside the copied tree has no entry and maps to itself, so the copy goes on
    // sharing it with the original.
    return copy != nullptr ? copy : original;
}

Component* CloneMap::operator()(Component* original) const {
    if (original == nullptr) return nullptr;
    Component* copy = LookUp(components_, static_cast<const Component*>(original));
    return copy != nullptr ? copy : original;
}

GameObjectRef::GameObjectRef(GameObject* object) : object_(object) {
    if (object == nullptr) return;
    // Made for the first reference only: most objects are never referred to this way.
    if (!object->alive_) object->alive_ = std::make_shared<bool>(true);
    alive_ = object->alive_;
}

GameObject* GameObjectRef::get() const {
    // A default or null reference holds an empty weak pointer, which also counts as expired.
    return alive_.expired() ? nullptr : object_;
}

GameObject::GameObject(Engine& engine, Scene& scene, std::string name, bool isTemplate, std::uint64_t serial)
    : engine_(&engine),
      isTemplate_(isTemplate),
      transform_(*this),
      scene_(&scene),
      name_(std::move(name)),
      serial_(serial) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p != nullptr ? &p->gameObject() : nullptr;
}

void GameObject::SetTag(std::string tag) {
    if (tag.empty()) tag = "Untagged";
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (!isTemplate_) engine_->TagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    GameObject* p = parent();
    // A root counts as having an active parent. Under an inactive parent the flag stays false and
    // the walk ends at once; activating that parent later reaches this object through its
    // children.
    RefreshActive(p == nullptr || p->activeInHierarchy_);
    engine_->FlushAwake();
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend on this object only through this flag, so if it is unchanged nothing below
    // can change either.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    engine_->ActiveChanged(*this);
    if (now && needsAwake_ && !isTemplate_) engine_->QueueAwake(*this);
    if (now && hasDormant_) engine_->WakeDormant(*this);
    for (Transform* child : transform_.children()) child->gameObject().RefreshActive(now);
}

void GameObject::MarkDestroying() {
    destroying_ = true;
    for (Transform* child : transform_.children()) child->gameObject().MarkDestroying();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    c->serial_ = engine_->NextSerial();
    components_.push_back(std::move(component));
    if (isTemplate_) return;
    engine_->Register(c);
    if (activeInHierarchy_) {
        // Queued only once it is owned, numbered and registered, since FlushAwake may run its
        // Awake before Attach returns.
        engine_->awakeQueue_.push_back(c);
        engine_->FlushAwake();
    } else {
        needsAwake_ = true;
    }
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent) {
    return original.engine_->Instantiate(original, parent);
}

void GameObject::Destroy(GameObject* object, float delaySeconds) {
    if (object != nullptr) object->engine_->Destroy(object, delaySeconds);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return Host::Current().engine().FindWithTag(tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Host::Current().engine().FindGameObjectsWithTag(tag, out);
    return out;
}

}  // namespace korvex
