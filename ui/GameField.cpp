#include "ui/GameField.h"

#include <algorithm>
#include <string>

#include "core/Define.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "ui/FieldArt.h"

namespace korvex {

GameField::Parts GameField::Build(Scene& scene, int difficulty, InputManager::SCENE inputScene) {
    Parts parts;
    parts.root = scene.CreateGameObject("Field");

    GameObject* disc = scene.CreateGameObject("FieldDisc", parts.root);
    parts.disc = disc->AddComponent<SpriteRenderer>(FieldArt::FieldDisc());
    parts.disc->sortingOrder = -10;

    const int d = std::clamp(difficulty, 0, Define::DIFFICULT_MAX - 1);
    GameObject* ring = scene.CreateGameObject("JudgeRing", parts.root);
    parts.judgeRing = ring->AddComponent<SpriteRenderer>(FieldArt::JudgeRing());
    parts.judgeRing->color = Define::JUDGELINE_COLORS[d];
    parts.judgeRing->sortingOrder = -9;
    // A ring looks the same turned. Turned, the software frame draws it through its affine blit,
    // which passes over the ring's clear middle, instead of blending every pixel of its square.
    ring->transform().SetLocalRotationZ(22.5f);

    for (int k = 0; k < 8; ++k) {
        GameObject* b = scene.CreateGameObject(std::string("Button_") + Define::PointName(k), parts.root);
        const Vector3& p = Define::posPOINTS[k];
        b->transform().SetLocalPosition({p.x, p.y, 0});
        b->transform().SetLocalRotationZ(-(22.5f + 45.0f * k));
        parts.buttons[k] = b->AddComponent<SpriteRenderer>(FieldArt::Button());
        parts.buttons[k]->sortingOrder = -8;
    }

    parts.sensors = SensorLayout::Build(scene, parts.root);

    parts.touch = InputManager::CreateTouch(scene, parts.root, inputScene, FieldArt::FingerDisc());
    return parts;
}

}  // namespace korvex
