#pragma once
// The firework of notes written with "f": a burst over the whole field when such a note is
// judged. One per game screen, on an object tagged "Firework"; the notes find it by the tag and
// call Fire. A burst runs on the game clock, so it stands still while the game is paused, and a
// second note restarts it.
#include <array>

#include "platform/Component.h"

namespace korvex {

class GameObject;
class Scene;
class SpriteRenderer;

class FireworkBurst : public Component {
  public:
    static constexpr const char* TAG = "Firework";
    static constexpr int SPARKS = 24;
    static constexpr float DURATION = 0.6f;  // seconds from the judgement to the last spark
    static constexpr float REACH = 4.6f;     // how far the sparks fly: the field's rim

    FireworkBurst() = default;
    FireworkBurst(const FireworkBurst&) = default;

    // The object, its sparks and ring, under `parent` (a root when null).
    static FireworkBurst* Create(Scene& scene, GameObject* parent = nullptr);

    void Fire();
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // How far the current burst is, 0..1; negative when none is showing.
    float Progress() const { return progress_; }
    int fired() const { return fired_; }

    std::array<SpriteRenderer*, SPARKS> srSparks{};
    SpriteRenderer* srRing = nullptr;

  private:
    void Show(bool shown) const;
    float start_ = 0;
    float progress_ = -1;
    int fired_ = 0;
};

}  // namespace korvex
