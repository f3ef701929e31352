#pragma once
// Screens by name, the active screen, and the objects kept across screen changes.
//
// A screen is built by a builder function (the screen's design) registered under its name.
// LoadScene takes effect at the end of the loop turn: every object of the active screen is
// destroyed (OnDestroy in creation order), the objects kept by DontDestroyOnLoad stay, the builder
// makes the new screen, then all its active components are awoken in creation order; they start at
// the beginning of the next turn, before its first step.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Result.h"
#include "platform/Scene.h"

namespace korvex {

class Engine;
class GameObject;

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
  public:
    // Replaces a builder registered under the same name.
    void Register(std::string name, SceneBuilder builder);
    bool IsRegistered(std::string_view name) const;

    // Requests the change for the end of this turn; a later request in the same turn wins. An
    // unknown name is an error and changes nothing.
    Status LoadScene(std::string_view name);
    bool loadPending() const { return !pending_.empty(); }
    const std::string& pendingScene() const { return pending_; }

    // The screen on show; before the first load an empty screen named "".
    Scene& activeScene() { return *active_; }
    // Holds the objects kept across screen changes.
    Scene& keptScene() { return *kept_; }

    // Moves the root of `object` (and so its whole tree) to the kept objects.
    void DontDestroyOnLoad(GameObject* object);
    // Moves a root object into `scene` (the active or the kept one); it then dies with that scene.
    // A non-root object is moved with its root.
    void MoveGameObjectToScene(GameObject* object, Scene& scene);

  private:
    friend class Engine;
    explicit SceneManager(Engine& engine);

    Engine* engine_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    std::string pending_;
};

}  // namespace korvex
