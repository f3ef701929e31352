/*
 * Keeps the screen builders by name, records which screen comes next, and moves object trees
 * between scenes. LoadScene only stores the name in pending_; nothing is built or destroyed here.
 * A move hands over the owning pointers, so plain pointers to the objects stay valid.
 */
#include "platform/SceneManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace korvex {

SceneManager::SceneManager(Engine& engine)
    : engine_(&engine), active_(new Scene(engine, "")), kept_(new Scene(engine, "DontDestroyOnLoad")) {}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

Status SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) return Error{"unknown screen \"" + std::string(name) + "\""};
    pending_ = std::string(name);
    return Status::Ok();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr) MoveGameObjectToScene(object, *kept_);
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene& scene) {
    if (object == nullptr) return;
    GameObject* root = object;
    while (root->parent() != nullptr) root = root->parent();
    Scene& from = root->scene();
    if (&from == &scene) return;

    // The whole tree moves; both lists stay in creation order.
    from.Pack();
    // Packing drops the null holes, which the partition would read through, and sorts by serial,
    // which the merge needs.
    scene.Pack();
    std::vector<std::unique_ptr<GameObject>> moving;
    auto& src = from.objects_;
    auto keep = std::stable_partition(src.begin(), src.end(), [root](const std::unique_ptr<GameObject>& o) {
        return !o->transform().IsChildOf(root->transform());
    });
    for (auto it = keep; it != src.end(); ++it) {
        (*it)->scene_ = &scene;
        moving.push_back(std::move(*it));
    }
    src.erase(keep, src.end());
    auto& dst = scene.objects_;
    const std::size_t mid = dst.size();
    for (auto& o : moving) dst.push_back(std::move(o));
    // Both halves are sorted by now: with serials 2, 9 in the scene and 4, 7 moving in, the list
    // ends as 2, 4, 7, 9.
    std::inplace_merge(dst.begin(), dst.begin() + static_cast<std::ptrdiff_t>(mid), dst.end(),
                       [](const std::unique_ptr<GameObject>& a, const std::unique_ptr<GameObject>& b) {
                           return a->serial() < b->serial();
                       });
    // Places have shifted in both lists, so slot_ is renumbered; otherwise Free would reset the
    // wrong entry.
    from.Pack();
    scene.Pack();
}

}  // namespace korvex
