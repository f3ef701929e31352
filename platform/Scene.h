#pragma once
// One screen's objects, in creation order, and its templates. Made and owned by the SceneManager.
#include <memory>
#include <string>
#include <vector>

namespace korvex {

class Engine;
class GameObject;

class Scene {
  public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }

    // A new active object with an identity transform, a root or the last child of `parent`
    // (which must belong to this scene; otherwise the object becomes a root). Under a template
    // parent the new object is part of that template.
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    // A new template root: a design to copy with Instantiate, never live itself.
    GameObject* CreateTemplate(std::string name);

    // Live root objects in creation order (templates and objects being destroyed excluded).
    std::vector<GameObject*> GetRootGameObjects() const;
    // Number of live and template objects it holds (being destroyed included until the turn ends).
    int objectCount() const { return static_cast<int>(objects_.size() - holes_); }

  private:
    friend class Engine;
    friend class SceneManager;
    friend class GameObject;
    Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

    GameObject* Add(std::unique_ptr<GameObject> object);
    // Frees a destroyed object, leaving a hole in the list that a later Pack closes.
    void Free(GameObject& object);
    // Closes the holes, and with `sort` puts the objects in creation (serial) order.
    void Pack(bool sort = true);

    Engine* engine_;
    std::string name_;
    // Creation order, with holes (nullptr) where objects were freed; objects made with reserved
    // serials are appended, so the order is by serial only after Pack.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t holes_ = 0;
    bool tearing_ = false;  // being torn down: holes stay until it is empty
};

}  // namespace korvex
