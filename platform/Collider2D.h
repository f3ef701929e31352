#pragma once
// The base of the 2D collision areas. An area belongs to its object, whose name and tag identify
// it to queries (Physics2D). Only enabled areas of objects active in the hierarchy take part.
// Shapes are in the object's local space, moved by `offset` and then by the object's world map.
// Edges count: areas that only touch overlap.
#include <cstdint>
#include <span>
#include <vector>

#include "core/Define.h"
#include "platform/Component.h"

namespace korvex {

struct WorldBounds {
    float minX, minY, maxX, maxY;
    bool Intersects(const WorldBounds& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
};

class Collider2D : public Component {
  public:
    enum class Shape { Circle, Polygon };
    explicit Collider2D(Shape shape) : shape_(shape) {}
    Collider2D(const Collider2D& other) : Component(other), offset(other.offset), shape_(other.shape_) {}

    Shape shape() const { return shape_; }
    Vector2 offset{};

    // World-space tests.
    bool OverlapPoint(Vector2 world) const;
    bool OverlapCircle(Vector2 center, float radius) const;
    bool Overlaps(const Collider2D& other) const;
    WorldBounds bounds() const;

    // World shape, for queries and the outline overlay. Circle: centre and radius (the radius is
    // scaled by the larger of the world scale's x and y). Polygon: the points in world space.
    Vector2 worldCenter() const;
    float worldRadius() const;
    std::span<const Vector2> worldPoints() const;

  protected:
    // Called by shapes when their local geometry changes.
    void MarkShapeChanged() { ++shapeVersion_; }

  private:
    void Refresh() const;

    // Query-hot fields first.
    mutable WorldBounds bounds_{0, 0, 0, 0};
    mutable const void* cachedTransform_ = nullptr;
    mutable std::uint32_t cachedWorld_ = 0;
    mutable std::uint32_t cachedShape_ = 0;
    std::uint32_t shapeVersion_ = 1;
    Shape shape_;
    mutable Vector2 cachedOffset_{};
    mutable Vector2 center_{};
    mutable float radius_ = 0;
    mutable std::vector<Vector2> points_;
};

}  // namespace korvex
