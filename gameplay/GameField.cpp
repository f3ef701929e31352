/*
 * Builds the play field as one tree under a "Field" root: disc, judge ring, eight buttons, touch
 * sensors and the finger input. The returned Parts gives the calling screen pointers to the pieces
 * it wires up further. Sorting orders -10, -9 and -8 stack disc, ring and buttons from back to
 * front, below sprites left at order 0.
 */
#include "gameplay/GameField.h"

#include <algorithm>
#include <string>

#include "core/Define.h"
#include "gameplay/FieldArt.h"
#include "input/KeyboardButtons.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace korvex {

GameField::Parts GameField::Build(Scene& scene, int difficulty, InputManager::SCENE inputScene) {
    Parts parts;
    parts.root = scene.CreateGameObject("Field");

    GameObject* disc = scene.CreateGameObject("FieldDisc", parts.root);
    parts.disc = disc->AddComponent<SpriteRenderer>(FieldArt::FieldDisc());
    parts.disc->sortingOrder = -10;

    // Keeps the colour lookup inside the table whatever difficulty the caller passes.
    const int d = std::clamp(difficulty, 0, Define::DIFFICULT_MAX - 1);
    GameObject* ring = scene.CreateGameObject("JudgeRing", parts.root);
    parts.judgeRing = ring->AddComponent<SpriteRenderer>(FieldArt::JudgeRing());
    parts.judgeRing->color = Define::JUDGELINE_COLORS[d];
    parts.judgeRing->sortingOrder = -9;

    for (int k = 0; k < 8; ++k) {
        GameObject* b = scene.CreateGameObject(std::string("Button_") + Define::PointName(k), parts.root);
        const Vector3& p = Define::posPOINTS[k];
        b->transform().SetLocalPosition({p.x, p.y, 0});
        // Turns the same button art by 45 degrees per step to follow its place on the ring: -22.5
        // for k = 0, -67.5 for k = 1, -337.5 for k = 7.
        b->transform().SetLocalRotationZ(-(22.5f + 45.0f * k));
        parts.buttons[k] = b->AddComponent<SpriteRenderer>(FieldArt::Button());
        parts.buttons[k]->sortingOrder = -8;
    }

    parts.sensors = SensorLayout::Build(scene, parts.root);

    parts.touch = scene.CreateGameObject("TouchInput", parts.root);
    for (int i = 0; i < InputManager::FINGER_MAX; ++i) {
        GameObject* finger = scene.CreateGameObject("Finger" + std::to_string(i), parts.touch);
        finger->SetTag("Finger");
        finger->AddComponent<CircleCollider2D>(InputManager::DEFAULT_RADIUS);
        auto* sr = finger->AddComponent<SpriteRenderer>(FieldArt::FingerDisc());
        sr->drawMode = SpriteRenderer::DrawMode::Sliced;
        // The size is a diameter, twice the collider's radius, so the visible disc matches the
        // area that touches.
        sr->size = {2 * InputManager::DEFAULT_RADIUS, 2 * InputManager::DEFAULT_RADIUS};
    }
    parts.touch->AddComponent<InputManager>(inputScene);
    parts.touch->AddComponent<KeyboardButtons>();
    return parts;
}

}  // namespace korvex
