/*
 * Each overlap query walks the registered colliders in creation order, drops those that are not
 * live, and leaves the geometry to the collider's own test. Hits go into the caller's span, and
 * the count is returned. The single-result form runs the span form with one slot.
 */
#include "platform/Physics2D.h"

#include "platform/Collider2D.h"
#include "platform/GameObject.h"

namespace korvex {

namespace {

// isActiveAndEnabled, inlined for the query loops (templates are never registered here).
inline bool Live(const Collider2D* c) {
    const GameObject& o = c->gameObject();
    return c->enabled && o.activeInHierarchy() && !o.isDestroying();
}

}  // namespace

int Physics2D::OverlapPoint(Vector2 point, std::span<Collider2D*> results) const {
    int n = 0;
    const int cap = static_cast<int>(results.size());
    for (Collider2D* c : colliders_) {
        // Checked before the write, so n stays below cap: an empty span returns 0, and with more
        // hits than slots the earliest created win.
        if (n == cap) break;
        if (Live(c) && c->OverlapPoint(point)) results[static_cast<std::size_t>(n++)] = c;
    }
    return n;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) const {
    // Stays nullptr on a miss, since the query writes just the slots it fills.
    Collider2D* hit = nullptr;
    OverlapPoint(point, std::span<Collider2D*>(&hit, 1));
    return hit;
}

int Physics2D::OverlapCircle(Vector2 center, float radius, std::span<Collider2D*> results) const {
    int n = 0;
    const int cap = static_cast<int>(results.size());
    for (Collider2D* c : colliders_) {
        if (n == cap) break;
        if (Live(c) && c->OverlapCircle(center, radius)) results[static_cast<std::size_t>(n++)] = c;
    }
    return n;
}

int Physics2D::OverlapCollider(const Collider2D& collider, std::span<Collider2D*> results) const {
    if (!collider.isActiveAndEnabled()) return 0;
    int n = 0;
    const int cap = static_cast<int>(results.size());
    for (Collider2D* c : colliders_) {
        if (n == cap) break;
        // The address comparison comes first, so the collider is never tested against itself.
        if (c != &collider && Live(c) && c->Overlaps(collider)) {
            results[static_cast<std::size_t>(n++)] = c;
        }
    }
    return n;
}

}  // namespace korvex
