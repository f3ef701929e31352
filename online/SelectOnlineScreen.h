#pragma once
// The online list's design: the rim buttons and sensors of the play field, the five settings and
// the connection-test row above it, the explanation, and the driver (SelectOnlineProcess).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;

class SelectOnlineScreen {
  public:
    static constexpr std::string_view NAME = "SelectOnline";

    static void Build(Scene& scene);
    static void Register(SceneManager& scenes);
};

}  // namespace korvex
