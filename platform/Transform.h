#pragma once
// Position, rotation and scale of a scene object in 2D, and its place in the hierarchy.
//
// Local values are relative to the parent: localPosition (x, y, z), localEulerAngles().z in degrees
// (counter-clockwise, y up), localScale. World values go through the parent chain; they are cached
// and recomputed only after a local value of the object or of one of its parents changed.
// z takes no part in rotation or scale: the world z is the sum of the local z values.
#include <cstdint>
#include <vector>

#include "core/Define.h"

namespace korvex {

class GameObject;

// The 2D affine map from an object's local space to the world: world = M * local + t.
struct Matrix2D {
    float a = 1, b = 0;  // first row
    float c = 0, d = 1;  // second row
    float tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    Matrix2D operator*(const Matrix2D& o) const;
    // The inverse; a singular map (a zero scale) maps every point to the origin.
    Matrix2D Inverse() const;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    const Vector3& localEulerAngles() const { return localEuler_; }
    // Only z matters in 2D; x and y are kept for the design's sake.
    void SetLocalEulerAngles(Vector3 e);
    void SetLocalRotationZ(float degrees) { SetLocalEulerAngles({localEuler_.x, localEuler_.y, degrees}); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // World values.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    // Degrees: the sum of the local z angles up the chain.
    float rotationZ() const;
    void SetRotationZ(float worldDegrees);
    // The lengths of the world map's axes, with the sign of the product of the local scales.
    Vector3 lossyScale() const;
    const Matrix2D& localToWorld() const {
        if (dirty_) Recompute();
        return world_;
    }

    Vector2 TransformPoint(Vector2 local) const { return localToWorld().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return localToWorld().Inverse().Apply(world); }
    void Translate(Vector3 delta) {
        SetLocalPosition(
            {localPosition_.x + delta.x, localPosition_.y + delta.y, localPosition_.z + delta.z});
    }

    // Hierarchy: children keep the order in which they were added.
    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Moves this object under `parent` (nullptr: a root), appended after its children. With
    // worldPositionStays the world position, rotation and scale are kept, else the local values.
    // Refused (false) when `parent` is this object or below it, or belongs to another scene, or the
    // template flag differs.
    bool SetParent(Transform* parent, bool worldPositionStays = false);
    int GetSiblingIndex() const;
    // Finds a direct child by name; nullptr when none.
    Transform* Find(const char* name) const;
    bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    void MarkDirty();
    void Recompute() const;

    // Hot fields first: the step loop and the queries read these.
    GameObject* owner_;
    mutable bool dirty_ = true;
    mutable std::uint32_t worldVersion_ = 0;
    mutable Matrix2D world_{};
    mutable float worldZ_ = 0;
    mutable float worldRotation_ = 0;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

  public:
    // Changes whenever the world map is recomputed; colliders key their cached world shape on it.
    std::uint32_t worldVersion() const {
        localToWorld();
        return worldVersion_;
    }
};

}  // namespace korvex
