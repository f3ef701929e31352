/*
 * Answers overlap questions between points, circles and polygons in world space. Each query first
 * calls Refresh, which converts the local shape through the object's transform and keeps the
 * result until something changes. Then a bounding box test usually rules out distant shapes before
 * the exact geometry runs. Touching counts as overlap in the circle tests, and polygons with fewer
 * than three points overlap nothing.
 */
#include "platform/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/PolygonCollider2D.h"

namespace korvex {

namespace {

float Dist2(Vector2 a, Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Projects p onto the line and clamps to the ends. For p (5, 0) and the segment (0, 0) to (2, 0),
// t is 2.5, cut to 1, giving 9. A segment of no length is treated as the point a.
float SegmentDist2(Vector2 p, Vector2 a, Vector2 b) {
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    const float len2 = ex * ex + ey * ey;
    float t = len2 > 0.0f ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Dist2(p, {a.x + t * ex, a.y + t * ey});
}

// Even-odd crossing test; works for concave outlines.
bool InsidePolygon(Vector2 p, std::span<const Vector2> poly) {
    bool inside = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[i];
        const Vector2 b = poly[j];
        // Only one end may be strictly above p, so a corner at p's height is not counted twice.
        // Level edges are skipped too, which keeps the division below from dividing by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// The sign tells on which side of the line from o to a the point b lies; 0 means on the line.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Only a box check, so it is valid just for points already known to lie on the segment's line.
bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsIntersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Cross(c, d, a);
    const float d2 = Cross(c, d, b);
    const float d3 = Cross(a, b, c);
    const float d4 = Cross(a, b, d);
    // A proper crossing: each segment has its ends strictly on opposite sides of the other. The
    // zero cases below catch ends that touch and segments that overlap on one line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && OnSegment(a, c, d)) return true;
    if (d2 == 0 && OnSegment(b, c, d)) return true;
    if (d3 == 0 && OnSegment(c, a, b)) return true;
    if (d4 == 0 && OnSegment(d, a, b)) return true;
    return false;
}

bool PointInPolygonOrEdge(Vector2 p, std::span<const Vector2> poly) {
    if (poly.size() < 3) return false;
    if (InsidePolygon(p, poly)) return true;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // The crossing test may put a point on the outline on either side, so such points are
        // accepted here. The limit is a squared distance, about 0.000001 units.
        if (SegmentDist2(p, poly[j], poly[i]) <= 1e-12f) return true;
    }
    return false;
}

bool CirclePolygon(Vector2 c, float r, std::span<const Vector2> poly) {
    if (poly.size() < 3) return false;
    if (InsidePolygon(c, poly)) return true;
    const float r2 = r * r;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if (SegmentDist2(c, poly[j], poly[i]) <= r2) return true;
    }
    return false;
}

bool PolygonPolygon(std::span<const Vector2> p, std::span<const Vector2> q) {
    if (p.size() < 3 || q.size() < 3) return false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        for (std::size_t k = 0, l = q.size() - 1; k < q.size(); l = k++) {
            if (SegmentsIntersect(p[j], p[i], q[l], q[k])) return true;
        }
    }
    // With no edges meeting, the polygons are apart or one lies wholly inside the other, so one
    // corner of each decides.
    return InsidePolygon(p[0], q) || InsidePolygon(q[0], p);
}

}  // namespace

void Collider2D::Refresh() const {
    const Transform& t = gameObject().transform();
    const std::uint32_t worldVersion = t.worldVersion();
    // `offset` is a plain field that raises no version when written, so it is compared by value.
    // Shape setters must call MarkShapeChanged, or the old result stays in use.
    if (cachedTransform_ == &t && cachedWorld_ == worldVersion && cachedShape_ == shapeVersion_ &&
        cachedOffset_.x == offset.x && cachedOffset_.y == offset.y) {
        return;
    }
    cachedTransform_ = &t;
    cachedOffset_ = offset;
    cachedWorld_ = worldVersion;
    cachedShape_ = shapeVersion_;
    const Matrix2D& m = t.localToWorld();
    if (shape_ == Shape::Circle) {
        // A circle stays a circle under uneven scaling by taking the larger factor: scales 2 and 3
        // turn radius 0.5 into 1.5.
        const float scale = std::max(std::hypot(m.a, m.c), std::hypot(m.b, m.d));
        center_ = m.Apply(offset);
        radius_ = static_cast<const CircleCollider2D*>(this)->radius() * scale;
        bounds_ = {center_.x - radius_, center_.y - radius_, center_.x + radius_, center_.y + radius_};
        return;
    }
    const auto& local = static_cast<const PolygonCollider2D*>(this)->points();
    points_.resize(local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
        points_[i] = m.Apply({local[i].x + offset.x, local[i].y + offset.y});
    }
    // Without points there is no corner to start the bounds from, so they shrink to the offset
    // position.
    if (points_.empty()) {
        center_ = m.Apply(offset);
        bounds_ = {center_.x, center_.y, center_.x, center_.y};
        return;
    }
    bounds_ = {points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const Vector2& p : points_) {
        bounds_.minX = std::min(bounds_.minX, p.x);
        bounds_.minY = std::min(bounds_.minY, p.y);
        bounds_.maxX = std::max(bounds_.maxX, p.x);
        bounds_.maxY = std::max(bounds_.maxY, p.y);
    }
    // This is the middle of the bounding box, not the centroid.
    center_ = {(bounds_.minX + bounds_.maxX) * 0.5f, (bounds_.minY + bounds_.maxY) * 0.5f};
}

Vector2 Collider2D::worldCenter() const {
    Refresh();
    return center_;
}

float Collider2D::worldRadius() const {
    Refresh();
    return shape_ == Shape::Circle ? radius_ : 0.0f;
}

// The span looks into the cached points, so do not keep it past a change of the collider or its
// transform.
std::span<const Vector2> Collider2D::worldPoints() const {
    Refresh();
    if (shape_ == Shape::Circle) return {};
    return points_;
}

WorldBounds Collider2D::bounds() const {
    Refresh();
    return bounds_;
}

bool Collider2D::OverlapPoint(Vector2 world) const {
    Refresh();
    if (shape_ == Shape::Circle) return Dist2(world, center_) <= radius_ * radius_;
    const WorldBounds pb{world.x, world.y, world.x, world.y};
    if (!bounds_.Intersects(pb)) return false;
    return PointInPolygonOrEdge(world, points_);
}

bool Collider2D::OverlapCircle(Vector2 center, float radius) const {
    // Written this way round so that NaN becomes 0 as well as negative values.
    if (!(radius >= 0.0f)) radius = 0.0f;
    Refresh();
    const WorldBounds cb{center.x - radius, center.y - radius, center.x + radius, center.y + radius};
    if (!bounds_.Intersects(cb)) return false;
    if (shape_ == Shape::Circle) {
        // Compares squares to avoid a root: radii 0.5 and 1 still touch at distance 1.5, as 2.25
        // <= 2.25.
        const float r = radius_ + radius;
        return Dist2(center, center_) <= r * r;
    }
    return CirclePolygon(center, radius, points_);
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    Refresh();
    // Both sides must be current, because the cached fields of `other` are read directly below.
    other.Refresh();
    if (!bounds_.Intersects(other.bounds_)) return false;
    // If either shape is a circle, the other one runs the circle test, leaving only polygon pairs
    // for the edge comparison.
    if (shape_ == Shape::Circle) return other.OverlapCircle(center_, radius_);
    if (other.shape_ == Shape::Circle) return OverlapCircle(other.center_, other.radius_);
    return PolygonPolygon(points_, other.points_);
}

}  // namespace korvex
