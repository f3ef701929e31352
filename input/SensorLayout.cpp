/*
 * Computes where the touch sensors lie and builds them as two parallel sets of collider objects,
 * ring segments with discs and plain circles. Build creates both sets from the outline and centre
 * functions, then Apply activates one and deactivates the other, setting the circles' radii on the
 * way. Angles come from two helpers: ButtonAngle for the middle of a button's sector and
 * BoundaryAngle for the line between two sectors, where the D and E sensors sit. Centre must agree
 * with the shapes Build makes, since it tells callers where a sensor is.
 */
#include "input/SensorLayout.h"

#include <cmath>

#include "core/ConfKey.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Scene.h"
#include "state/GameConfig.h"
#include "state/PlaySettings.h"

namespace korvex {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kArcSteps = 8;

// Angle (radians, counter-clockwise from +x) of the centre of button k (0..7): buttons run clockwise
// from 22.5 degrees right of straight up.
float ButtonAngle(int k) {
    // Button 0 gives 67.5 degrees, button 1 gives 22.5 and button 2 gives -22.5: the angle falls
    // as k rises because the buttons run clockwise.
    return (90.0f - (22.5f + 45.0f * k)) * kPi / 180.0f;
}

std::vector<Vector2> RingSegment(int k, float inner, float outer) {
    // Half a sector less half the gap, measured along each arc so the gap is even.
    const float centre = ButtonAngle(k);
    // A length divided by its radius is an angle, so each arc gives up GAP / 2 at either end. For
    // an A area that leaves about 0.338 radians at radius 4.6 but 0.302 at 2.75. The inner radius
    // must stay above about 0.64 with this GAP, or the half angle drops to zero and the outline
    // folds over.
    const float halfOuter = kPi / 8.0f - (SensorLayout::GAP / 2.0f) / outer;
    const float halfInner = kPi / 8.0f - (SensorLayout::GAP / 2.0f) / inner;
    std::vector<Vector2> pts;
    pts.reserve(2 * (kArcSteps + 1));
    for (int i = 0; i <= kArcSteps; ++i) {
        const float a = centre + halfOuter - 2.0f * halfOuter * i / kArcSteps;
        pts.push_back({outer * std::cos(a), outer * std::sin(a)});
    }
    // The inner arc runs back the other way, so that the 18 points go once round the segment
    // without crossing.
    for (int i = 0; i <= kArcSteps; ++i) {
        const float a = centre - halfInner + 2.0f * halfInner * i / kArcSteps;
        pts.push_back({inner * std::cos(a), inner * std::sin(a)});
    }
    return pts;
}

// Angle of the boundary k (0..7) between two neighbouring areas: boundary 0 straight up, then clockwise.
float BoundaryAngle(int k) {
    return (90.0f - 45.0f * k) * kPi / 180.0f;
}

std::vector<Vector2> Disc(Vector2 centre, float radius) {
    std::vector<Vector2> disc;
    for (int i = 0; i < 24; ++i) {
        const float a = 2.0f * kPi * i / 24;
        disc.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return disc;
}

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

std::string SensorLayout::SensorTag(int point) {
    return std::string("Sensor_") + Define::SensorName(point);
}

// A and B centres come from the table. D takes the A ring's radius and E the mean of the A and B
// radii, both turned onto the sector boundaries. C and any number out of range give the field's
// centre.
Vector2 SensorLayout::CircleCentre(int sensor) {
    if (sensor >= 0 && sensor < 16) return Define::posSENSORS[sensor];
    if (sensor >= Define::SENSOR_D1 && sensor < Define::TOUCH_SENSOR_MAX) {
        const bool d = sensor < Define::SENSOR_E1;
        const int k = sensor - (d ? Define::SENSOR_D1 : Define::SENSOR_E1);
        const float a = Length(Define::posSENSORS[0]);
        const float b = Length(Define::posSENSORS[8]);
        const float r = d ? a : (a + b) / 2.0f;
        return {r * std::cos(BoundaryAngle(k)), r * std::sin(BoundaryAngle(k))};
    }
    return {0, 0};
}

namespace {
// Takes D and E sensors only: k is counted from the first of its group, so a lower number would
// give an angle that belongs to no sensor.
Vector2 OriginalTouchCentre(int sensor) {
    const bool d = sensor < Define::SENSOR_E1;
    const int k = sensor - (d ? Define::SENSOR_D1 : Define::SENSOR_E1);
    const float r = d ? SensorLayout::D_DISTANCE : SensorLayout::E_DISTANCE;
    return {r * std::cos(BoundaryAngle(k)), r * std::sin(BoundaryAngle(k))};
}
}  // namespace

Vector2 SensorLayout::Centre(int sensor, bool circle) {
    if (circle) return CircleCentre(sensor);
    if (sensor >= Define::SENSOR_D1 && sensor < Define::TOUCH_SENSOR_MAX) return OriginalTouchCentre(sensor);
    if (sensor >= Define::A1 && sensor <= Define::B8) {
        const bool a = sensor <= Define::A8;
        // Midway between the segment's two arcs: 3.675 for A and 1.625 for B.
        const float r = a ? (A_INNER + A_OUTER) / 2.0f : (B_INNER + B_OUTER) / 2.0f;
        const float angle = ButtonAngle(a ? sensor : sensor - Define::B1);
        return {r * std::cos(angle), r * std::sin(angle)};
    }
    return {0, 0};
}

std::vector<Vector2> SensorLayout::OriginalOutline(int point) {
    if (point >= Define::A1 && point <= Define::A8) return RingSegment(point, A_INNER, A_OUTER);
    if (point >= Define::B1 && point <= Define::B8) return RingSegment(point - Define::B1, B_INNER, B_OUTER);
    if (point >= Define::SENSOR_D1 && point < Define::SENSOR_E1)
        return Disc(OriginalTouchCentre(point), D_RADIUS);
    if (point >= Define::SENSOR_E1 && point < Define::TOUCH_SENSOR_MAX)
        return Disc(OriginalTouchCentre(point), E_RADIUS);
    // Whatever matched none of the ranges above gets the centre disc, which is meant for C: 24
    // corners, 15 degrees apart.
    std::vector<Vector2> disc;
    for (int i = 0; i < 24; ++i) {
        const float a = 2.0f * kPi * i / 24;
        disc.push_back({C_RADIUS * std::cos(a), C_RADIUS * std::sin(a)});
    }
    return disc;
}

// Each sensor's two objects share one tag, so code that goes by tag works with whichever set is
// active. The two loops fill separate arrays because the touch sensors are numbered on from the
// points and stored from index 0.
SensorLayout::Sets SensorLayout::Build(Scene& scene, GameObject* parent) {
    Sets sets;
    sets.original = scene.CreateGameObject("SensorOriginal", parent);
    sets.circle = scene.CreateGameObject("SensorCircle", parent);
    for (int p = 0; p < Define::POINT_MAX; ++p) {
        const std::string tag = SensorTag(p);
        GameObject* o = scene.CreateGameObject(tag, sets.original);
        o->SetTag(tag);
        o->AddComponent<PolygonCollider2D>(OriginalOutline(p));
        sets.originalSensors[p] = o;

        GameObject* c = scene.CreateGameObject(tag, sets.circle);
        c->SetTag(tag);
        const Vector2 at = p < 16 ? Define::posSENSORS[p] : Vector2{0, 0};
        c->transform().SetLocalPosition({at.x, at.y, 0});
        // A starting radius; Apply replaces it when the circle set is chosen.
        c->AddComponent<CircleCollider2D>(0.5f);
        sets.circleSensors[p] = c;
    }
    for (int p = Define::SENSOR_D1; p < Define::TOUCH_SENSOR_MAX; ++p) {
        const std::string tag = SensorTag(p);
        GameObject* o = scene.CreateGameObject(tag, sets.original);
        o->SetTag(tag);
        o->AddComponent<PolygonCollider2D>(OriginalOutline(p));
        sets.originalTouch[p - Define::SENSOR_D1] = o;

        GameObject* c = scene.CreateGameObject(tag, sets.circle);
        c->SetTag(tag);
        const Vector2 at = CircleCentre(p);
        c->transform().SetLocalPosition({at.x, at.y, 0});
        c->AddComponent<CircleCollider2D>(0.5f);
        sets.circleTouch[p - Define::SENSOR_D1] = c;
    }
    return sets;
}

void SensorLayout::Apply(const Sets& sets, const Preferences& prefs) {
    Apply(sets, GameConfig::Get(prefs, ConfKeys::conf_SensorType) != 0,
          GameConfig::Get(prefs, ConfKeys::conf_SensorARad),
          GameConfig::Get(prefs, ConfKeys::conf_SensorBRad),
          GameConfig::Get(prefs, ConfKeys::conf_SensorCRad));
}

void SensorLayout::Apply(const Sets& sets, const PlaySettings& settings) {
    Apply(sets, settings[ConfKeys::conf_SensorType] != 0, settings[ConfKeys::conf_SensorARad],
          settings[ConfKeys::conf_SensorBRad], settings[ConfKeys::conf_SensorCRad]);
}

// Null parents and null sensors are skipped, but a circle sensor that is present must have its
// CircleCollider2D, as Build gives it.
void SensorLayout::Apply(const Sets& sets, bool circle, float radA, float radB, float radC) {
    if (sets.original) sets.original->SetActive(!circle);
    if (sets.circle) sets.circle->SetActive(circle);
    // The segments have fixed shapes, so the radii matter to the circle set alone and stay as they
    // were while it is hidden.
    if (!circle) return;
    // Points and touch sensors go through one loop, told apart by tag. A radA of 0.8 gives the A
    // circles 0.8 and the D circles 0.4.
    std::vector<GameObject*> all(sets.circleSensors.begin(), sets.circleSensors.end());
    all.insert(all.end(), sets.circleTouch.begin(), sets.circleTouch.end());
    for (GameObject* s : all) {
        if (!s) continue;
        auto* col = s->GetComponent<CircleCollider2D>();
        const std::string& tag = s->tag();
        // D lies on the rim between two A circles, E between the rings: half the A and B
        // radii, so that they stand out from the circles they lie between.
        if (tag.find("Sensor_D") != std::string::npos)
            col->SetRadius(radA * 0.5f);
        else if (tag.find("Sensor_E") != std::string::npos)
            col->SetRadius(radB * 0.5f);
        else if (tag.find("Sensor_A") != std::string::npos)
            col->SetRadius(radA);
        else if (tag.find("Sensor_B") != std::string::npos)
            col->SetRadius(radB);
        else if (tag.find("Sensor_C") != std::string::npos)
            col->SetRadius(radC);
    }
}

}  // namespace korvex
