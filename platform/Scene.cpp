/*
 * Owns a screen's objects in one list and keeps each object's slot_ equal to its place there. New
 * objects take a serial from the engine and go to the end of the list through Add. Free empties a
 * slot by its number, without a search, and Pack closes the holes and renumbers. Code that
 * reorders objects_ must therefore run Pack before the next Free.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace korvex {

Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
    if (parent != nullptr && &parent->scene() != this) parent = nullptr;
    const bool isTemplate = parent != nullptr && parent->isTemplate();
    auto object = std::unique_ptr<GameObject>(
        new GameObject(*engine_, *this, std::move(name), isTemplate, engine_->NextSerial()));
    GameObject* raw = Add(std::move(object));
    if (parent != nullptr) {
        // Both ends of the link are set here, and a child made under an inactive parent is
        // inactive from the start.
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return raw;
}

GameObject* Scene::CreateTemplate(std::string name) {
    auto object = std::unique_ptr<GameObject>(
        new GameObject(*engine_, *this, std::move(name), true, engine_->NextSerial()));
    return Add(std::move(object));
}

GameObject* Scene::Add(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(object));
    return raw;
}

void Scene::Free(GameObject& object) {
    objects_[object.slot_].reset();
    // With 100 slots the 64th hole triggers the pack, with 200 slots the 100th.
    ++holes_;
    // Closed once they are half the list, so freeing costs nothing per object on the average.
    if (!tearing_ && holes_ >= 64 && holes_ * 2 >= objects_.size()) Pack(false);
}

void Scene::Pack(bool sort) {
    if (holes_ > 0) {
        // Holes go first because the comparison below reads through every pointer. std::remove
        // keeps the order of the rest.
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        holes_ = 0;
    }
    if (sort)
        std::stable_sort(objects_.begin(), objects_.end(),
                         [](const std::unique_ptr<GameObject>& a, const std::unique_ptr<GameObject>& b) {
                             return a->serial() < b->serial();
                         });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (o && o->parent() == nullptr && !o->isTemplate() && !o->isDestroying()) roots.push_back(o.get());
    }
    // Creation order, also for objects made with reserved serials.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); });
    return roots;
}

}  // namespace korvex
