// Screens and their objects: scene changes with kept objects, tags, templates, transforms, draw order.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/platform/EngineProbe.h"

namespace korvex {
namespace {

TEST(SceneChangeTest, LoadAtTheEndOfTheTurnKeepsOneObjectUntilMovedBack) {
    Log log;
    HeadlessHost host(1200, 1920, 1.0 / 60.0);
    // The Menu builder sets this on each build. Once the change to Game has destroyed the probe,
    // the pointer must not be used until Menu is built again.
    Probe* menu = nullptr;
    host.scenes().Register("Menu", [&](Scene& s) {
        menu = s.CreateGameObject("menu")->AddComponent<Probe>(&log, "menu");
        // Off for each probe here, so the expected logs hold only Awake, Start, Update and
        // OnDestroy.
        menu->logFixed = false;
        GameObject* music = s.CreateGameObject("music");
        music->SetTag("PlayMusic");
        music->AddComponent<Probe>(&log, "music")->logFixed = false;
        s.CreateGameObject("other")->AddComponent<Probe>(&log, "other")->logFixed = false;
    });
    host.scenes().Register("Game", [&](Scene& s) {
        auto* p = s.CreateGameObject("game")->AddComponent<Probe>(&log, "game");
        p->logFixed = false;
        // The builder sees the kept object already, as the screen's components will.
        EXPECT_NE(GameObject::FindWithTag("PlayMusic"), nullptr);
    });
    // An unregistered name is refused by the returned status.
    EXPECT_FALSE(host.scenes().LoadScene("Nowhere").ok());
    ASSERT_TRUE(host.LoadScene("Menu").ok());
    host.RunFrames(1);
    host.scenes().DontDestroyOnLoad(GameObject::FindWithTag("PlayMusic"));
    menu->onUpdate = [&](Probe&) {
        // Called in the middle of a turn, this only accepts the request: music and other still get
        // their Update before the scenes are exchanged.
        ASSERT_TRUE(host.scenes().LoadScene("Game").ok());
        menu->onUpdate = nullptr;
    };
    log.clear();
    host.RunFrames(1);
    // The whole turn runs on the old screen; then it goes (creation order) and the new one wakes.
    EXPECT_EQ(Join(log), "menu:Update music:Update other:Update menu:OnDestroy other:OnDestroy game:Awake");
    EXPECT_EQ(host.scenes().activeScene().name(), "Game");
    log.clear();
    host.RunFrames(1);
    // Start comes in the turn after Awake and ahead of that turn's updates. The kept music object
    // is older than game, so it updates first and gets no second Start.
    EXPECT_EQ(Join(log), "game:Start music:Update game:Update");

    // Moved back into the current screen, it dies with it.
    GameObject* music = GameObject::FindWithTag("PlayMusic");
    host.scenes().MoveGameObjectToScene(music, host.scenes().activeScene());
    ASSERT_TRUE(host.scenes().LoadScene("Menu").ok());
    log.clear();
    host.RunFrames(1);
    // The music:OnDestroy and music:Awake entries belong to two objects: the old one dies with
    // Game, ahead of the younger game object, and the Menu builder then makes a new one.
    EXPECT_EQ(Join(log),
              "music:Update game:Update music:OnDestroy game:OnDestroy menu:Awake music:Awake other:Awake");
    EXPECT_EQ(host.scenes().keptScene().objectCount(), 0);
}

TEST(TagTest, LookupFindsLiveObjectsInCreationOrderAcrossTheScreenAndKeptObjects) {
    HeadlessHost host;
    GameObject *kept = nullptr, *a = nullptr, *b = nullptr, *hidden = nullptr, *child = nullptr;
    host.scenes().Register("First", [&](Scene& s) {
        kept = s.CreateGameObject("kept");
        kept->SetTag("Sensor_A1");
    });
    host.scenes().Register("S", [&](Scene& s) {
        a = s.CreateGameObject("a");
        b = s.CreateGameObject("b");
        hidden = s.CreateGameObject("hidden");
        GameObject* parent = s.CreateGameObject("parent");
        child = s.CreateGameObject("child", parent);
        GameObject* tmpl = s.CreateTemplate("template");
        // Carries the same tag as the others, so its absence from the results shows that lookup
        // skips templates.
        tmpl->SetTag("Sensor_A1");
        parent->SetActive(false);
        // Covers both orders of tagging and switching off: child gets its tag while its parent is
        // already inactive, whereas hidden is tagged first and switched off afterwards.
        for (GameObject* o : {a, b, hidden, child}) o->SetTag("Sensor_A1");
        hidden->SetActive(false);
    });
    // host.LoadScene has built the scene by the time it returns, unlike scenes().LoadScene above,
    // which waits for the end of a turn. That is why kept can be used on the next line.
    ASSERT_TRUE(host.LoadScene("First").ok());
    host.scenes().DontDestroyOnLoad(kept);
    ASSERT_TRUE(host.LoadScene("S").ok());

    auto names = [&](std::string_view tag) {
        std::string s;
        for (GameObject* o : GameObject::FindGameObjectsWithTag(tag)) s += o->name() + " ";
        return s;
    };
    EXPECT_EQ(names("Sensor_A1"), "kept a b ");  // inactive, under an inactive parent, templates: not found
    EXPECT_EQ(GameObject::FindWithTag("Sensor_A1"), kept);
    // Sensor_A is only a prefix of the tag in use; lookup compares whole tags.
    EXPECT_EQ(GameObject::FindWithTag("Sensor_A"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag(""), nullptr);

    // Child was never switched off itself, so activating its parent is enough to make it findable
    // again, without setting the tag anew.
    child->parent()->SetActive(true);
    b->SetTag("Other");
    GameObject::Destroy(a);  // being destroyed: not found any more
    EXPECT_EQ(names("Sensor_A1"), "kept child ");
    EXPECT_EQ(names("Other"), "b ");
    // The turn's end completes the destruction of a. The answer must be the same before and after
    // that point.
    host.RunFrames(1);
    EXPECT_EQ(names("Sensor_A1"), "kept child ");
}

// A component that points at parts of its own tree and at something outside it.
class Holder : public Component {
  public:
    SpriteRenderer* srBody = nullptr;
    GameObject* objChild = nullptr;
    GameObject* objOutside = nullptr;
    int awakes = 0;
    void Awake() override { ++awakes; }
    // Called on the copy, with a map from originals to copies. Pointers into the copied tree come
    // back as their copies, and a pointer to something outside comes back unchanged. A pointer
    // field left out here would go on pointing into the source tree.
    void RemapReferences(const CloneMap& map) override {
        srBody = map(srBody);
        objChild = map(objChild);
        objOutside = map(objOutside);
    }
};

class NotCopyable : public Component {
  public:
    // Declaring the deleted copy constructor suppresses the implicit default one, which
    // AddComponent needs to create the component without arguments.
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
};

TEST(TemplateTest, InstantiateCopiesTheTreeUnderAParentWithReferencesIntoTheCopy) {
    HeadlessHost host;
    GameObject *tmpl = nullptr, *lane = nullptr, *outside = nullptr;
    Holder* original = nullptr;
    host.scenes().Register("S", [&](Scene& s) {
        outside = s.CreateGameObject("outside");
        lane = s.CreateGameObject("lane");
        lane->transform().SetLocalPosition({10, 0, 0});
        tmpl = s.CreateTemplate("Tap");
        tmpl->SetTag("Note");
        tmpl->transform().SetLocalPosition({1, 2, 0});
        GameObject* body = s.CreateGameObject("body", tmpl);
        body->transform().SetLocalScale({2, 2, 1});
        auto* sr = body->AddComponent<SpriteRenderer>();
        sr->color = {1, 0, 0, 0.5f};
        sr->SetSortingLayerName("Notes");
        original = tmpl->AddComponent<Holder>();
        original->srBody = sr;
        original->objChild = body;
        original->objOutside = outside;
    });
    ASSERT_TRUE(host.LoadScene("S").ok());
    EXPECT_EQ(original->awakes, 0);  // templates never live
    // The template's child has a SpriteRenderer, so an empty draw list shows that children of a
    // template are inert as well.
    EXPECT_TRUE(host.engine().DrawList().empty());
    EXPECT_EQ(GameObject::FindWithTag("Note"), nullptr);

    GameObject* first = GameObject::Instantiate(*tmpl, lane);
    GameObject* second = GameObject::Instantiate(*tmpl, lane);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->isTemplate());
    EXPECT_EQ(first->parent(), lane);
    EXPECT_EQ(lane->transform().childCount(), 2);
    EXPECT_EQ(first->name(), "Tap");
    EXPECT_EQ(first->tag(), "Note");
    // The lane's x of 10 plus the template's local 1 gives 11.
    EXPECT_FLOAT_EQ(first->transform().position().x, 11.0f);  // local values under the new parent

    auto* h = first->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->awakes, 1);  // awoken inside Instantiate, so the caller can set it up after
    ASSERT_EQ(first->transform().childCount(), 1);
    // Fetched through the copied tree, so the pointers in h are compared with the copy's own body
    // and would fail if they still led to the template's.
    GameObject* body = &first->transform().GetChild(0)->gameObject();
    EXPECT_EQ(h->objChild, body);
    EXPECT_EQ(h->srBody, body->GetComponent<SpriteRenderer>());
    EXPECT_EQ(h->objOutside, outside);
    EXPECT_EQ(h->srBody->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(h->srBody->sortingLayerName(), "Notes");
    EXPECT_FLOAT_EQ(body->transform().lossyScale().x, 2.0f);

    // Copies are independent of each other and of the template.
    h->srBody->color.a = 1.0f;
    EXPECT_FLOAT_EQ(second->GetComponent<Holder>()->srBody->color.a, 0.5f);
    EXPECT_FLOAT_EQ(original->srBody->color.a, 0.5f);
    // One sprite for each of the two copies; the template's own sprite is not counted.
    EXPECT_EQ(host.engine().DrawList().size(), 2u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Note").size(), 2u);
    EXPECT_EQ(lane->GetComponentsInChildren<SpriteRenderer>().size(), 2u);

    // A live object can be copied too; a component without a copy makes the copy fail.
    GameObject* third = GameObject::Instantiate(*first);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->parent(), nullptr);
    tmpl->AddComponent<NotCopyable>();
    EXPECT_EQ(GameObject::Instantiate(*tmpl, lane), nullptr);
    // The failed copy must leave nothing half-built behind: lane still has just the first two
    // copies.
    EXPECT_EQ(lane->transform().childCount(), 2);
}

TEST(TransformTest, WorldValuesFollowTheParentChain) {
    HeadlessHost host;
    Scene& s = host.scenes().activeScene();
    GameObject* root = s.CreateGameObject("root");
    GameObject* child = s.CreateGameObject("child", root);
    root->transform().SetLocalPosition({1, 1, 0});
    root->transform().SetLocalRotationZ(90);
    root->transform().SetLocalScale({2, 2, 1});
    child->transform().SetLocalPosition({1, 0, 0});
    child->transform().SetLocalRotationZ(45);
    const Vector3 p = child->transform().position();
    // The child's local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then
    // moved by the parent's (1, 1) to (1, 3). The rotations add up: 90 + 45 = 135.
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(child->transform().rotationZ(), 135.0f);
    EXPECT_NEAR(child->transform().lossyScale().x, 2.0f, 1e-5f);

    // Moving the parent moves the cached child world position.
    root->transform().SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(child->transform().position().y, 2.0f, 1e-5f);

    // Reparenting keeps the world placement when asked to.
    GameObject* other = s.CreateGameObject("other");
    other->transform().SetLocalPosition({5, 5, 0});
    // The true argument keeps the world placement, so the local position is worked out anew: world
    // (0, 2) under a parent at (5, 5) becomes local (-5, -3).
    ASSERT_TRUE(child->transform().SetParent(&other->transform(), true));
    EXPECT_NEAR(child->transform().position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child->transform().position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(child->transform().rotationZ(), 135.0f, 1e-4f);
    EXPECT_NEAR(child->transform().lossyScale().y, 2.0f, 1e-5f);
    // other is now the parent of child, so this call would close a loop; it is refused with false.
    EXPECT_FALSE(other->transform().SetParent(&child->transform()));  // no cycles
    EXPECT_EQ(root->transform().childCount(), 0);

    // A zero scale gives no NaN on the way back.
    other->transform().SetLocalScale({0, 0, 1});
    const Vector2 back = child->transform().InverseTransformPoint({1, 1});
    EXPECT_FALSE(std::isnan(back.x) || std::isnan(back.y));
}

TEST(DrawListTest, OrderIsLayerThenOrderThenCreation) {
    HeadlessHost host;
    host.engine().sortingLayers().SetLayers({"Default", "Notes", "UI"});
    Scene& s = host.scenes().activeScene();
    auto add = [&](const char* name, const char* layer, int order) {
        auto* sr = s.CreateGameObject(name)->AddComponent<SpriteRenderer>();
        sr->SetSortingLayerName(layer);
        sr->sortingOrder = order;
        return sr;
    };
    // The layer outranks the order value: -5 is the lowest order in this test, yet the sprite
    // draws after all the Notes ones because UI is listed later.
    add("ui", "UI", -5);
    add("note2", "Notes", 2);
    add("noteA", "Notes", 1);
    // Same layer and order as noteA, so only creation order can decide between them.
    add("noteB", "Notes", 1);
    add("unknown", "NoSuchLayer", 0);
    // Labels and sprites share one draw list and are sorted by the same rules.
    auto* label = s.CreateGameObject("label")->AddComponent<TextLabel>("x");
    label->SetSortingLayerName("UI");
    add("off", "Default", 0)->enabled = false;
    std::string order;
    for (const Renderer* r : host.engine().DrawList()) order += r->gameObject().name() + " ";
    EXPECT_EQ(order, "unknown noteA noteB note2 ui label ");

    host.engine().sortingLayers().SetLayers({"UI", "Notes"});  // cached layer indices follow
    order.clear();
    for (const Renderer* r : host.engine().DrawList()) order += r->gameObject().name() + " ";
    EXPECT_EQ(order, "ui unknown label noteA noteB note2 ");  // an unknown layer draws as the first
}

// Pieces made later with serials reserved earlier draw, start and step where they were reserved;
// destroyed objects leave the scene's count at once and the rest keep their creation order.
TEST(ReservedSerialsTest, LaterObjectsOrderAsIfMadeWhenReserved) {
    Log log;
    HeadlessHost host(1200, 1920, 1.0 / 60.0);
    Scene& s = host.scenes().activeScene();
    Engine& engine = host.engine();
    // Each call uses three serials: the object, its sprite and its probe. The reservation of six
    // below relies on this, so adding a component here means changing that number.
    auto sprite = [&](const char* name) {
        GameObject* o = s.CreateGameObject(name);
        o->AddComponent<SpriteRenderer>();
        o->AddComponent<Probe>(&log, name)->logFixed = false;
        return o;
    };
    sprite("a");
    const std::uint64_t first = engine.ReserveSerials(6);  // two objects of three serials each
    sprite("d");
    // Lets a and d start before b and c exist, so the next turn's log shows Start only for b, c
    // and e.
    host.RunFrames(1);
    {
        // While this object lives, new objects and components take their serials from the reserved
        // range. The scope ends before e is made, so e is numbered after d again.
        Engine::SerialReplay replay(engine, first);
        sprite("b");
        sprite("c");
    }
    sprite("e");
    log.clear();
    host.RunFrames(1);
    // Starts and updates both follow the serials, so b and c come between a and d although they
    // were made after d.
    EXPECT_EQ(Join(log), "b:Start c:Start e:Start a:Update b:Update c:Update d:Update e:Update");
    std::string order;
    for (const Renderer* r : engine.DrawList()) order += r->gameObject().name();
    EXPECT_EQ(order, "abcde");
    std::string roots;
    for (const GameObject* o : s.GetRootGameObjects()) roots += o->name();
    EXPECT_EQ(roots, "abcde");

    // Destroyed in a bunch: the count drops at the end of the turn and the order stays.
    for (int i = 0; i < 200; ++i) GameObject::Destroy(s.CreateGameObject("x"));
    for (const GameObject* o : s.GetRootGameObjects())
        if (o->name() == "c") GameObject::Destroy(const_cast<GameObject*>(o));
    host.RunFrames(1);
    // Left are a, b, d and e; c and the 200 short-lived objects are gone.
    EXPECT_EQ(s.objectCount(), 4);
    roots.clear();
    for (const GameObject* o : s.GetRootGameObjects()) roots += o->name();
    EXPECT_EQ(roots, "abde");
    log.clear();
    host.RunFrames(1);
    EXPECT_EQ(Join(log), "a:Update b:Update d:Update e:Update");
}

TEST(DrawListTest, LargeMixedOrdersMatchAStableSort) {
    HeadlessHost host;
    Scene& s = host.scenes().activeScene();
    // The two extremes would overflow a comparison done by subtraction, while -70000 and 1 << 20
    // would come out wrong if a sort key kept only 16 bits of the order.
    const int orders[] = {INT32_MIN, -70000, -1, 0, 1, 3, 1 << 20, INT32_MAX};
    std::vector<Renderer*> made;
    // A fixed seed and wrapping unsigned arithmetic give the same mix on each run, so a failure
    // can be repeated.
    unsigned seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        auto* sr = s.CreateGameObject("r")->AddComponent<SpriteRenderer>();
        // The index runs from 0 to 4, so the default layer list must hold at least five names.
        // Layer, order and the enabled flag are drawn from different shifts of the seed.
        sr->SetSortingLayerName(host.engine().sortingLayers().layers()[(seed >> 8) % 5]);
        sr->sortingOrder = orders[(seed >> 16) % 8];
        if ((seed >> 4) % 7 == 0) sr->enabled = false;
        made.push_back(sr);
    }
    std::vector<Renderer*> expected;
    for (Renderer* r : made) {
        if (r->enabled) expected.push_back(r);
    }
    // made is in creation order and a stable sort keeps equal elements as they were, which
    // supplies the creation tie-break without comparing serials. With 400 sprites over at most 40
    // layer and order pairs, ties are certain.
    std::stable_sort(expected.begin(), expected.end(), [](const Renderer* a, const Renderer* b) {
        if (a->sortingLayerIndex() != b->sortingLayerIndex())
            return a->sortingLayerIndex() < b->sortingLayerIndex();
        return a->sortingOrder < b->sortingOrder;
    });
    EXPECT_EQ(host.engine().DrawList(), expected);
}

TEST(CameraTest, ScreenAndWorldConvertBothWays) {
    HeadlessHost host(1000, 2000);
    Scene& s = host.scenes().activeScene();
    GameObject* eye = s.CreateGameObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetLocalPosition({1, 0, -10});
    Camera* cam = eye->AddComponent<Camera>();
    // Half the view height in world units: 10 units over 2000 pixels give the 200, and 1000 pixels
    // of width then cover 5 units.
    cam->orthographicSize = 5;  // 200 pixels per unit
    ASSERT_EQ(host.engine().mainCamera(), cam);
    struct Case {
        Vector2 screen, world;
    };
    // Screen y grows downwards and world y upwards. Screen (0, 0) lies 500 pixels left of the
    // centre and 1000 above it, which is -2.5 and +5 units; with the camera at x 1 that gives
    // (-1.5, 5).
    const Case cases[] = {{{500, 1000}, {1, 0}}, {{0, 0}, {-1.5f, 5}}, {{1000, 2000}, {3.5f, -5}}};
    for (const Case& c : cases) {
        const Vector2 w = cam->ScreenToWorld(c.screen, 1000, 2000);
        EXPECT_NEAR(w.x, c.world.x, 1e-5f);
        EXPECT_NEAR(w.y, c.world.y, 1e-5f);
        const Vector2 back = cam->WorldToScreen(c.world, 1000, 2000);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
    // A screen of size 0 by 0 leaves nothing to divide by; the result falls back to the camera's
    // own x of 1.
    const Vector2 degenerate = cam->ScreenToWorld({5, 5}, 0, 0);
    EXPECT_FLOAT_EQ(degenerate.x, 1.0f);
}

}  // namespace
}  // namespace korvex
