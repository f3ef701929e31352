#pragma once
// A polygon area given by its outline in local space (convex or not, not self-intersecting).
// Fewer than three points make an area nothing overlaps.
#include <vector>

#include "platform/Collider2D.h"

namespace korvex {

class PolygonCollider2D : public Collider2D {
  public:
    PolygonCollider2D() : Collider2D(Shape::Polygon) {}
    explicit PolygonCollider2D(std::vector<Vector2> pts)
        : Collider2D(Shape::Polygon), points_(std::move(pts)) {}
    PolygonCollider2D(const PolygonCollider2D&) = default;

    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> pts) {
        points_ = std::move(pts);
        MarkShapeChanged();
    }

  private:
    std::vector<Vector2> points_;
};

}  // namespace korvex
