#pragma once
// A circle area: `radius` around the object's position + offset.
#include "platform/Collider2D.h"

namespace korvex {

class CircleCollider2D : public Collider2D {
  public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    explicit CircleCollider2D(float r) : Collider2D(Shape::Circle), radius_(r < 0 || r != r ? 0 : r) {}
    CircleCollider2D(const CircleCollider2D&) = default;

    float radius() const { return radius_; }
    // Negative or NaN counts as 0 (a point).
    void SetRadius(float r) {
        radius_ = (r > 0) ? r : 0.0f;
        MarkShapeChanged();
    }

  private:
    float radius_ = 0.5f;
};

}  // namespace korvex
