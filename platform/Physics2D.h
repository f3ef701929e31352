#pragma once
// Overlap queries over the collision areas of the live objects (active in the hierarchy, not being
// destroyed, collider enabled; templates never). Results come in creation order of the colliders,
// so the same scene answers the same way every run. Each query fills at most results.size()
// entries and returns how many it filled.
#include <span>
#include <vector>

#include "core/Define.h"

namespace korvex {

class Collider2D;

class Physics2D {
  public:
    // Areas containing the point.
    int OverlapPoint(Vector2 point, std::span<Collider2D*> results) const;
    // Areas overlapping the circle.
    int OverlapCircle(Vector2 center, float radius, std::span<Collider2D*> results) const;
    // Areas overlapping `collider`, itself excluded. An inactive or disabled collider overlaps
    // nothing.
    int OverlapCollider(const Collider2D& collider, std::span<Collider2D*> results) const;

    // The first area containing the point, nullptr if none.
    Collider2D* OverlapPoint(Vector2 point) const;

    // Draw the outline overlay of every area (the renderer reads it).
    bool drawColliders = false;

    // Every registered collider in creation order (live or not); the overlay filters with
    // isActiveAndEnabled.
    const std::vector<Collider2D*>& colliders() const { return colliders_; }

  private:
    friend class Engine;
    void Add(Collider2D* collider) { colliders_.push_back(collider); }

    std::vector<Collider2D*> colliders_;
};

}  // namespace korvex
