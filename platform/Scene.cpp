/*
 * Makes objects and templates, each with a serial from the engine, and appends them to the list
 * that owns them. Callers get raw pointers, valid only while a scene holds the object.
 */
#include "platform/Scene.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace korvex {

// Defined here because destroying the owned objects needs the complete GameObject type, which the
// header only declares.
Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
    if (parent != nullptr && &parent->scene() != this) parent = nullptr;
    const bool isTemplate = parent != nullptr && parent->isTemplate();
    auto object = std::unique_ptr<GameObject>(
        new GameObject(*engine_, *this, std::move(name), isTemplate, engine_->NextSerial()));
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        // Both directions of the link are set, and the child takes over the parent's state, so
        // under an inactive parent it starts inactive in the hierarchy.
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return raw;
}

GameObject* Scene::CreateTemplate(std::string name) {
    auto object = std::unique_ptr<GameObject>(
        new GameObject(*engine_, *this, std::move(name), true, engine_->NextSerial()));
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (o->parent() == nullptr && !o->isTemplate() && !o->isDestroying()) roots.push_back(o.get());
    }
    return roots;
}

}  // namespace korvex
