/*
 * Derives each object's world map from its local position, angle and scale, on demand. Setters
 * store a local value and mark the subtree dirty; a world getter then calls Recompute, which
 * brings the parent up to date and multiplies its map with the local one. World setters go the
 * other way and turn a world value into a local one through the parent. SetParent ties both
 * together: it reads the world values, relinks the object and, if asked, writes them back as local
 * values.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace korvex {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Scales first, then rotates, then moves. With 90 degrees and scale (2, 1) the rows are (0, -1)
// and (2, 0), so the point (1, 0) lands at p + (0, 2).
Matrix2D LocalMatrix(const Vector3& p, float degrees, const Vector3& s) {
    const float r = degrees * kDegToRad;
    const float cs = std::cos(r);
    const float sn = std::sin(r);
    Matrix2D m;
    m.a = cs * s.x;
    m.b = -sn * s.y;
    m.c = sn * s.x;
    m.d = cs * s.y;
    m.tx = p.x;
    m.ty = p.y;
    return m;
}

// A zero divisor hands the numerator back, so a flat parent cannot put infinity or NaN into a
// local scale.
float SafeRatio(float num, float den) {
    return den == 0.0f ? num : num / den;
}

}  // namespace

// The product applies `o` first and this map second, hence parent * local in Recompute.
Matrix2D Matrix2D::operator*(const Matrix2D& o) const {
    Matrix2D m;
    m.a = a * o.a + b * o.c;
    m.b = a * o.b + b * o.d;
    m.c = c * o.a + d * o.c;
    m.d = c * o.b + d * o.d;
    m.tx = a * o.tx + b * o.ty + tx;
    m.ty = c * o.tx + d * o.ty + ty;
    return m;
}

Matrix2D Matrix2D::Inverse() const {
    const float det = a * d - b * c;
    Matrix2D m;
    // Written as a negated comparison so that a NaN determinant also takes this branch.
    if (!(std::fabs(det) > 1e-20f)) {
        m.a = m.b = m.c = m.d = 0.0f;
        m.tx = m.ty = 0.0f;
        return m;
    }
    const float inv = 1.0f / det;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = -(m.a * tx + m.b * ty);
    m.ty = -(m.c * tx + m.d * ty);
    return m;
}

void Transform::MarkDirty() {
    if (dirty_) return;  // every child of a dirty transform is dirty already
    dirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::Recompute() const {
    if (!dirty_) return;
    const Matrix2D local = LocalMatrix(localPosition_, localEuler_.z, localScale_);
    if (parent_ != nullptr) {
        // The parent goes first because its cached map is read next. It also means a clean
        // transform has no dirty ancestor, which the early return in MarkDirty relies on.
        parent_->Recompute();
        world_ = parent_->world_ * local;
        worldZ_ = parent_->worldZ_ + localPosition_.z;
        worldRotation_ = parent_->worldRotation_ + localEuler_.z;
    } else {
        world_ = local;
        worldZ_ = localPosition_.z;
        worldRotation_ = localEuler_.z;
    }
    dirty_ = false;
    ++worldVersion_;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(Vector3 e) {
    localEuler_ = e;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    Recompute();
    return {world_.tx, world_.ty, worldZ_};
}

void Transform::SetPosition(Vector3 world) {
    if (parent_ == nullptr) {
        SetLocalPosition(world);
        return;
    }
    // Under a parent with a singular map the inverse is all zeros, so local x and y become 0. z is
    // outside the map and is handled by subtraction.
    const Vector2 local = parent_->localToWorld().Inverse().Apply({world.x, world.y});
    SetLocalPosition({local.x, local.y, world.z - parent_->position().z});
}

float Transform::rotationZ() const {
    Recompute();
    return worldRotation_;
}

void Transform::SetRotationZ(float worldDegrees) {
    const float parentRot = parent_ != nullptr ? parent_->rotationZ() : 0.0f;
    SetLocalRotationZ(worldDegrees - parentRot);
}

Vector3 Transform::lossyScale() const {
    Recompute();
    float sx = std::hypot(world_.a, world_.c);
    const float sy = std::hypot(world_.b, world_.d);
    // A negative determinant means the map mirrors. The sign is reported on x, so a root scaled
    // (1, -1) reads back as (-1, 1).
    if (world_.a * world_.d - world_.b * world_.c < 0.0f) sx = -sx;
    float sz = localScale_.z;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) sz *= p->localScale_.z;
    return {sx, sy, sz};
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::Find(const char* name) const {
    for (Transform* child : children_) {
        if (child->gameObject().name() == name) return child;
    }
    return nullptr;
}

// An object counts as its own child here, which lets SetParent refuse both itself and its
// descendants with one call.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    if (parent != nullptr) {
        // A cycle would make the walks up the parent chain endless.
        if (parent->IsChildOf(*this)) return false;
        if (&parent->gameObject().scene() != &owner_->scene()) return false;
        if (parent->gameObject().isTemplate() != owner_->isTemplate()) return false;
    }
    // Read before the links change, since these values depend on the old parent chain.
    const Vector3 worldPos = position();
    const float worldRot = rotationZ();
    const Vector3 worldScale = lossyScale();

    if (parent_ != nullptr) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    // The getters above left this transform clean, so the call cannot return early and does reach
    // the children.
    MarkDirty();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotationZ(worldRot);
        if (parent_ != nullptr) {
            const Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent of world scale 2 becomes local 3; under a parent scale
            // of 0 it stays 6.
            SetLocalScale({SafeRatio(worldScale.x, ps.x), SafeRatio(worldScale.y, ps.y),
                           SafeRatio(worldScale.z, ps.z)});
        } else {
            SetLocalScale(worldScale);
        }
    }
    owner_->RefreshActive(parent_ == nullptr || parent_->gameObject().activeInHierarchy());
    owner_->engine().FlushAwake();
    return true;
}

}  // namespace korvex
