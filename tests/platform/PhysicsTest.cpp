// Overlap queries: shapes, transforms, stable order, the result cap, live areas only.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/CircleCollider2D.h"
#include "platform/Physics2D.h"
#include "platform/PolygonCollider2D.h"
#include "platform/headless/HeadlessHost.h"

namespace korvex {
namespace {

// googletest makes a new fixture for every test, so each one starts with its own host and an empty
// set of colliders. The helpers tag each object with its name, and queries are compared as a
// string of tags in result order.
class PhysicsTest : public ::testing::Test {
  protected:
    // The position is local to the parent, so under a scaled or rotated parent the circle lies
    // elsewhere in the world.
    GameObject* Circle(const char* name, Vector2 at, float radius, GameObject* parent = nullptr) {
        GameObject* o = host_.scenes().activeScene().CreateGameObject(name, parent);
        o->SetTag(name);
        o->transform().SetLocalPosition({at.x, at.y, 0});
        o->AddComponent<CircleCollider2D>(radius);
        return o;
    }
    GameObject* Polygon(const char* name, std::vector<Vector2> points) {
        GameObject* o = host_.scenes().activeScene().CreateGameObject(name);
        o->SetTag(name);
        o->AddComponent<PolygonCollider2D>(std::move(points));
        return o;
    }
    // Reads only the first n entries, since the rest of the buffer may be stale. Each tag is
    // followed by a space, also the last one, so expected strings end in a space and no hits give
    // "".
    std::string Names(int n, const std::array<Collider2D*, 10>& hits) {
        std::string s;
        for (int i = 0; i < n; ++i) s += hits[static_cast<std::size_t>(i)]->gameObject().tag() + " ";
        return s;
    }
    // The buffer is passed by reference and read only inside Names, after the query has filled it,
    // so the order in which the arguments are evaluated does not matter.
    std::string CircleQuery(Vector2 c, float r) {
        std::array<Collider2D*, 10> hits{};
        return Names(host_.physics().OverlapCircle(c, r, hits), hits);
    }

    HeadlessHost host_;
};

TEST_F(PhysicsTest, CircleAgainstCirclesAndPolygons) {
    Circle("c", {0, 0}, 1.0f);
    // An L-shaped (concave) area right of the circle.
    Polygon("L", {{2, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 3}, {2, 3}});
    struct Case {
        Vector2 center;
        float radius;
        const char* hits;
    };
    // The circle ends at x = 1 and the L begins at x = 2, both 0.5 from (1.5, 0). From (3.5, 2)
    // the notch's wall x = 3 is 0.5 away, so 0.4 misses and 0.6 reaches it. The corner's distance
    // is the root of 0.3² + 0.3², about 0.424.
    const Case cases[] = {
        {{0, 0}, 0.1f, "c "},        {{1.5f, 0}, 0.5f, "c L "},  // touching both edges counts
        {{1.5f, 0}, 0.49f, ""},                                  // just short of both
        {{2.5f, 2}, 0.1f, "L "},                                 // centre inside the polygon
        {{3.5f, 2}, 0.4f, ""},                                   // in the notch of the L
        {{3.5f, 2}, 0.6f, "L "},                                 // reaching the notch's edges
        {{4.3f, 1.3f}, 0.4f, ""},                                // off the corner (4, 1) by 0.42
        {{4.3f, 1.3f}, 0.45f, "L "}, {{5, 5}, 1.0f, ""},
        {{0, 0}, -1.0f, "c "},  // a negative radius is a point
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CircleQuery(c.center, c.radius), c.hits)
            << c.center.x << "," << c.center.y << " r" << c.radius;
    }
}

TEST_F(PhysicsTest, ResultsComeInCreationOrderUpToTheBufferSize) {
    // Twelve overlapping sensors made in a shuffled spatial order.
    const int order[] = {7, 2, 11, 0, 5, 9, 1, 4, 10, 3, 8, 6};
    std::vector<std::string> names;
    for (int i : order) {
        names.push_back("s" + std::to_string(i));
        // The centres lie at most 0.11 from the origin, so every circle overlaps the queries and
        // only order and buffer size decide the result.
        Circle(names.back().c_str(), {0.01f * static_cast<float>(i), 0}, 1.0f);
    }
    // The first ten made are expected, s7 to s3; s8 and s6 no longer fit.
    std::string expected10;
    for (int i = 0; i < 10; ++i) expected10 += names[static_cast<std::size_t>(i)] + " ";
    for (int run = 0; run < 3; ++run) EXPECT_EQ(CircleQuery({0, 0}, 0.5f), expected10);

    std::array<Collider2D*, 3> few{};
    // The return value is the number stored, 3, and not the twelve that overlap.
    EXPECT_EQ(host_.physics().OverlapPoint({0, 0}, few), 3);
    EXPECT_EQ(few[2]->gameObject().tag(), names[2]);
    EXPECT_EQ(host_.physics().OverlapCircle({0, 0}, 1, std::span<Collider2D*>()), 0);
}

TEST_F(PhysicsTest, OnlyLiveAreasAreFound) {
    GameObject* parent = host_.scenes().activeScene().CreateGameObject("layout");
    GameObject* inLayout = Circle("inLayout", {0, 0}, 1, parent);
    GameObject* off = Circle("off", {0, 0}, 1);
    GameObject* disabled = Circle("disabled", {0, 0}, 1);
    GameObject* dying = Circle("dying", {0, 0}, 1);
    GameObject* tmpl = host_.scenes().activeScene().CreateTemplate("template");
    // Large enough to cover the query point, so it would show up in the results if templates took
    // part.
    tmpl->AddComponent<CircleCollider2D>(5.0f);
    Circle("live", {0, 0}, 1);
    EXPECT_EQ(CircleQuery({0, 0}, 0.1f), "inLayout off disabled dying live ");

    parent->SetActive(false);  // a hidden sensor layout
    off->SetActive(false);
    disabled->GetComponent<Collider2D>()->enabled = false;
    GameObject::Destroy(dying);
    // The destroyed object is no longer found even before a frame has run, although it is removed
    // only later.
    EXPECT_EQ(CircleQuery({0, 0}, 0.1f), "live ");
    host_.RunFrames(1);
    // Left are inLayout, off, disabled and live: inactive or disabled colliders stay registered
    // and are skipped by the queries.
    EXPECT_EQ(host_.physics().colliders().size(), 4u);  // the destroyed one is gone, the template never came
    parent->SetActive(true);
    // Once shown again, the sensor returns to its old place in the order, before live.
    EXPECT_EQ(CircleQuery({0, 0}, 0.1f), "inLayout live ");
    (void)inLayout;
}

TEST_F(PhysicsTest, ShapesFollowTheirObjectsTransforms) {
    GameObject* field = host_.scenes().activeScene().CreateGameObject("field");
    field->transform().SetLocalScale({2, 2, 1});
    field->transform().SetLocalRotationZ(90);
    // Scale comes first and rotation second: (1, 0) becomes (2, 0) and then (0, 2).
    GameObject* sensor = Circle("sensor", {1, 0}, 0.5f, field);  // world (0, 2), radius 1
    GameObject* box = host_.scenes().activeScene().CreateGameObject("box", field);
    box->SetTag("box");
    auto* poly = box->AddComponent<PolygonCollider2D>(
        std::vector<Vector2>{{2, -0.5f}, {3, -0.5f}, {3, 0.5f}, {2, 0.5f}});
    poly->offset = {1, 0};  // local x 3..4 → world y 6..8, x -1..1
    EXPECT_NEAR(sensor->GetComponent<Collider2D>()->worldRadius(), 1.0f, 1e-5f);
    // 0.9 from the centre is inside the radius of 1; the next point, 1.1 away, is outside.
    EXPECT_EQ(CircleQuery({0, 2.9f}, 0.0f), "sensor ");
    EXPECT_EQ(CircleQuery({1.1f, 2}, 0.0f), "");
    EXPECT_EQ(CircleQuery({0, 7}, 0.0f), "box ");
    EXPECT_EQ(CircleQuery({1.2f, 7}, 0.1f), "");
    EXPECT_EQ(host_.physics().OverlapPoint({0.5f, 6.5f}), poly);
    // Moving the parent moves the cached shapes.
    field->transform().SetLocalPosition({10, 0, 0});
    EXPECT_EQ(CircleQuery({0, 7}, 0.0f), "");
    EXPECT_EQ(CircleQuery({10, 7}, 0.0f), "box ");
    poly->SetPoints({});  // no outline: nothing overlaps it
    // The sensor is now at (10, 2) with radius 1, so it is within reach at distance 5. The box
    // would be hit too if its old outline were still cached.
    EXPECT_EQ(CircleQuery({10, 7}, 5.0f), "sensor ");
}

TEST_F(PhysicsTest, OverlapColliderFindsOthersNotItself) {
    Polygon("A1", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    Polygon("tri", {{0.5f, 0.5f}, {3, 0.5f}, {3, 3}});              // crosses A1's corner
    Polygon("inside", {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0, 0.2f}});  // wholly inside A1
    Polygon("far", {{5, 5}, {6, 5}, {6, 6}});
    GameObject* finger = Circle("finger", {1.2f, 0}, 0.3f);
    std::array<Collider2D*, 10> hits{};
    // The finger reaches left to x = 0.9, past A1's edge at 1, but stays 0.5 below tri.
    int n = host_.physics().OverlapCollider(*finger->GetComponent<Collider2D>(), hits);
    EXPECT_EQ(Names(n, hits), "A1 ");
    auto* a1 = GameObject::FindWithTag("A1")->GetComponent<Collider2D>();
    n = host_.physics().OverlapCollider(*a1, hits);
    // A shape wholly inside counts although no edges cross, and A1 itself is left out.
    EXPECT_EQ(Names(n, hits), "tri inside finger ");
    finger->SetActive(false);
    // An inactive collider finds nothing, even where its shape would overlap A1.
    EXPECT_EQ(host_.physics().OverlapCollider(*finger->GetComponent<Collider2D>(), hits), 0);
}

}  // namespace
}  // namespace korvex
