#pragma once
// The play field as a piece of a screen's design: the field disc, the judgement ring tinted by the
// difficulty, the eight rim buttons, both sensor layouts and the finger circles with their input
// component. The field's centre is the world origin, so field and world coordinates agree.
#include <array>

#include "input/InputManager.h"
#include "input/SensorLayout.h"

namespace korvex {

class GameObject;
class Scene;
class SpriteRenderer;

class GameField {
  public:
    struct Parts {
        GameObject* root = nullptr;
        SpriteRenderer* disc = nullptr;
        SpriteRenderer* judgeRing = nullptr;
        std::array<SpriteRenderer*, 8> buttons{};
        SensorLayout::Sets sensors;
        GameObject* touch = nullptr;  // carries the InputManager; its children are the finger circles
    };

    static Parts Build(Scene& scene, int difficulty, InputManager::SCENE inputScene);
};

}  // namespace korvex
