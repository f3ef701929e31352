/*
 * Plays a short burst of sparks and a ring by moving sprites that are created once and reused.
 * Create builds the objects hidden, Fire notes the game time and shows them, and Update derives
 * position, size and fade from the time passed, hiding them at the end. A negative progress_ marks
 * the idle state, in which Update does nothing.
 */
#include "notes/FireworkBurst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "notes/NoteArt.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "state/PlayState.h"

namespace korvex {

namespace {
constexpr float PI = 3.14159265f;
}

FireworkBurst* FireworkBurst::Create(Scene& scene, GameObject* parent) {
    GameObject* obj = scene.CreateGameObject(TAG, parent);
    obj->SetTag(TAG);
    auto* burst = obj->AddComponent<FireworkBurst>();
    auto add = [&](const char* name, std::shared_ptr<Texture> texture, int order) {
        GameObject* o = scene.CreateGameObject(name, obj);
        auto* sr = o->AddComponent<SpriteRenderer>(std::move(texture));
        sr->pixelsPerUnit = NoteArt::PIXELS_PER_UNIT;
        sr->SetSortingLayerName("Effect");
        sr->sortingOrder = order;
        sr->enabled = false;
        return sr;
    };
    burst->srRing = add("BurstRing", NoteArt::BurstRing(), 0);
    for (int i = 0; i < SPARKS; ++i) burst->srSparks[i] = add("Spark", NoteArt::Spark(), 1);
    return burst;
}

void FireworkBurst::Fire() {
    start_ = PlayState::nowTime;
    progress_ = 0;
    ++fired_;
    Show(true);
    // Places the sprites at once, so they do not appear where the last burst left them.
    Update();
}

void FireworkBurst::Show(bool shown) const {
    if (srRing) srRing->enabled = shown;
    for (SpriteRenderer* sr : srSparks) {
        if (sr) sr->enabled = shown;
    }
}

void FireworkBurst::Update() {
    if (progress_ < 0) return;
    const float t = (PlayState::nowTime - start_) / DURATION;
    // Written as a negation so that a NaN also ends the burst. A negative t means the clock was
    // set back.
    if (!(t <= 1.0f) || t < 0) {
        progress_ = -1;
        Show(false);
        return;
    }
    progress_ = t;
    // Fast out, slowing at the rim; fading as it goes.
    const float reach = 1.0f - (1.0f - t) * (1.0f - t);
    // At t = 0.5 both reach and alpha are 0.75.
    const float alpha = 1.0f - t * t;
    for (int i = 0; i < SPARKS; ++i) {
        SpriteRenderer* sr = srSparks[i];
        if (!sr) continue;
        // Two rings of sparks, the inner one turned by half a step.
        const bool inner = i % 2 == 1;
        // i / 2 is a whole-number division, giving 12 steps of 30 degrees per ring: spark 2 sits
        // at 30 degrees, and spark 3 at 30 + 15 = 45.
        const float a = 2.0f * PI * (i / 2) / (SPARKS / 2) + (inner ? PI / (SPARKS / 2) : 0.0f);
        const float r = (0.3f + REACH * reach) * (inner ? 0.7f : 1.0f);
        sr->transform().SetPosition({r * std::cos(a), r * std::sin(a), 0});
        const float s = 1.6f - t;
        sr->transform().SetLocalScale({s, s, 1});
        sr->color.a = alpha;
    }
    if (srRing) {
        const float s = 0.2f + REACH * reach;
        srRing->transform().SetPosition({0, 0, 0});
        srRing->transform().SetLocalScale({s, s, 1});
        srRing->color.a = alpha * 0.8f;
    }
}

void FireworkBurst::RemapReferences(const CloneMap& map) {
    // A copy starts with the original's pointers and would move its sprites without this.
    for (SpriteRenderer*& sr : srSparks) sr = map(sr);
    srRing = map(srRing);
}

}  // namespace korvex
