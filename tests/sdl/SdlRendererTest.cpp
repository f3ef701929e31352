// Drawing through the software renderer: the same SdlRenderer the window uses, without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/CircleCollider2D.h"
#include "platform/Pictures.h"
#include "platform/PolygonCollider2D.h"
#include "platform/media/SoftwareFrame.h"
#include "tests/sdl/SdlSceneFixture.h"

namespace korvex {
namespace {

using namespace korvex::test;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

class SdlRendererTest : public ::testing::Test {
  protected:
    Image Render(int w = 600, int h = 960) {
        scene.Settle();
        auto img = frame.Render(engine, w, h);
        EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error());
        return img.ok() ? *img : Image{};
    }

    Engine engine;
    SceneFixture scene{engine};
    SoftwareFrame frame;
};

// 600x960 with orthographic size 5: 96 pixels per unit, the origin at (300, 480).
TEST_F(SdlRendererTest, SpriteLandsAtItsPlaceInItsColour) {
    scene.camera->backgroundColor = Color{0, 0, 0.5f, 1};
    scene.Sprite(Texture::Create(SolidImage(100, 100, kWhite)), {2, 1, 0}, Color{1, 0, 0, 1});  // 1x1 unit
    const Image img = Render();
    ASSERT_EQ(img.width, 600);
    EXPECT_TRUE(Near(PixelAt(img, 492, 384), kRed));
    EXPECT_TRUE(Near(PixelAt(img, 492 - 44, 384 + 44), kRed));             // inside the 96-pixel square
    EXPECT_TRUE(Near(PixelAt(img, 492 - 52, 384), Rgba{0, 0, 128, 255}));  // just outside it
    EXPECT_TRUE(Near(PixelAt(img, 300, 480), Rgba{0, 0, 128, 255}));
}

TEST_F(SdlRendererTest, TintAlphaRotationFlipAndScale) {
    // Half alpha over black; a texture's own transparent pixels show the background.
    scene.Sprite(Texture::Create(SolidImage(100, 100, kWhite)), {-2, 3, 0}, Color{0, 1, 0, 0.5f});
    scene.Sprite(Texture::Create(SolidImage(100, 100, {255, 255, 255, 0})), {2, 3, 0});
    // A 2 x 0.2 bar turned 90 degrees stands upright.
    auto* bar = scene.Sprite(Texture::Create(SolidImage(200, 20, kWhite)), {0, 0, 0});
    bar->transform().SetLocalRotationZ(90);
    // Left half red, right half blue, mirrored.
    Image halves = SolidImage(100, 100, kRed);
    Paint(halves, 50, 0, 100, 100, kBlue);
    auto* flipped = scene.Sprite(Texture::Create(halves), {-2, -3, 0});
    flipped->flipX = true;
    auto* plain = scene.Sprite(Texture::Create(halves), {2, -3, 0});
    plain->transform().SetLocalScale({2, 1, 1});  // 192 x 96 pixels

    const Image img = Render();
    EXPECT_TRUE(Near(PixelAt(img, 108, 192), Rgba{0, 128, 0, 255}, 10));
    EXPECT_TRUE(Near(PixelAt(img, 492, 192), kBlack));
    EXPECT_TRUE(Near(PixelAt(img, 300, 480 - 80), kWhite));
    EXPECT_TRUE(Near(PixelAt(img, 300 + 80, 480), kBlack));
    EXPECT_TRUE(Near(PixelAt(img, 108 - 30, 768), kBlue));
    EXPECT_TRUE(Near(PixelAt(img, 108 + 30, 768), kRed));
    EXPECT_TRUE(Near(PixelAt(img, 492 - 80, 768), kRed));
    EXPECT_TRUE(Near(PixelAt(img, 492 + 80, 768), kBlue));
    EXPECT_TRUE(Near(PixelAt(img, 492 + 100, 768), kBlack));
}

// The camera's layer clip: every way a sprite or a label is drawn (copied, scaled once, turned,
// text) stays inside the rectangle; other layers are not clipped.
TEST_F(SdlRendererTest, LayerClipKeepsOneLayerInsideItsRectangle) {
    scene.camera->clip = {"Notes", {-100, -100}, {100, 0}};  // below world y 0: pixel rows from 480
    auto notes = [&](SpriteRenderer* sr) {
        sr->SetSortingLayerName("Notes");
        return sr;
    };
    notes(scene.Sprite(Texture::Create(SolidImage(100, 100, kRed)), {-2, 0, 0}));  // copied
    notes(scene.Sprite(Texture::Create(SolidImage(50, 50, kRed)), {2, 0, 0}))
        ->transform()
        .SetLocalScale({2, 2, 1});  // scaled
    notes(scene.Sprite(Texture::Create(SolidImage(100, 100, kRed)), {0, 0, 0}))
        ->transform()
        .SetLocalRotationZ(30);  // turned
    TextLabel* label = scene.Label("ああああ", {0, -3.3f, 0}, 200);
    label->SetSortingLayerName("Notes");
    scene.camera->clip.max.y = 0;
    scene.Sprite(Texture::Create(SolidImage(100, 100, kBlue)), {0, 2, 0});  // Default: not clipped

    Image img = Render();
    EXPECT_EQ(CountNot(img, kBlack, 0, 380, 600, 480), 0);
    EXPECT_GT(CountNot(img, kBlack, 0, 480, 600, 560), 3 * 40 * 80);
    EXPECT_TRUE(Near(PixelAt(img, 300, 288), kBlue));

    // A label reaching over the edge is cut at it too.
    scene.camera->clip.max.y = -3.3f;
    img = Render();
    EXPECT_EQ(CountNot(img, kBlack, 0, 560, 600, 796), 0);
    EXPECT_GT(CountNot(img, kBlack, 0, 797, 600, 900), 500);
    // An empty layer name clips nothing; an empty rectangle draws nothing of the layer.
    scene.camera->clip = {};
    EXPECT_GT(CountNot(Render(), kBlack, 0, 380, 600, 480), 3 * 40 * 80);
    scene.camera->clip = {"Notes", {0, 0}, {0, 0}};
    img = Render();
    EXPECT_EQ(CountNot(img, kBlack, 0, 400, 600, 960), 0);
}

TEST_F(SdlRendererTest, SlicedSpriteKeepsItsBordersAtTheirSize) {
    Image framed = SolidImage(30, 30, kRed);
    Paint(framed, 10, 10, 20, 20, kGreen);
    auto* sr = scene.Sprite(Texture::Create(framed), {0, 0, 0});
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->border = {10, 10, 10, 10};  // 0.1 unit = 9.6 pixels at 100 pixels per unit
    sr->size = {4, 2};              // 384 x 192 pixels: x 108..492, y 384..576
    const Image img = Render();
    EXPECT_TRUE(Near(PixelAt(img, 112, 480), kRed));
    EXPECT_TRUE(Near(PixelAt(img, 130, 480), kGreen));  // a plain stretch would be red up to x 236
    EXPECT_TRUE(Near(PixelAt(img, 300, 388), kRed));
    EXPECT_TRUE(Near(PixelAt(img, 300, 400), kGreen));
    EXPECT_TRUE(Near(PixelAt(img, 488, 572), kRed));
    EXPECT_TRUE(Near(PixelAt(img, 300, 480), kGreen));
    EXPECT_TRUE(Near(PixelAt(img, 100, 480), kBlack));
}

TEST_F(SdlRendererTest, DrawOrderIsLayerThenOrderThenCreation) {
    struct Case {
        const char* firstLayer;
        int firstOrder;
        const char* secondLayer;
        int secondOrder;
        bool firstOnTop;
    };
    const Case cases[] = {
        {"UI", 0, "Default", 10, true},       // a later layer beats any order
        {"Default", 5, "Default", 2, true},   // same layer: higher order on top
        {"Notes", 3, "Notes", 3, false},      // all equal: created later on top
        {"Unknown", 0, "Default", 1, false},  // an unknown layer draws as the first
    };
    for (const Case& c : cases) {
        Engine e;
        SceneFixture s(e);
        auto* a = s.Sprite(Texture::Create(SolidImage(100, 100, kRed)), {0, 0, 0});
        a->SetSortingLayerName(c.firstLayer);
        a->sortingOrder = c.firstOrder;
        auto* b = s.Sprite(Texture::Create(SolidImage(100, 100, kBlue)), {0, 0, 0});
        b->SetSortingLayerName(c.secondLayer);
        b->sortingOrder = c.secondOrder;
        s.Settle();
        SoftwareFrame f;
        auto img = f.Render(e, 200, 200);
        ASSERT_TRUE(img.ok());
        EXPECT_TRUE(Near(PixelAt(*img, 100, 100), c.firstOnTop ? kRed : kBlue))
            << c.firstLayer << c.firstOrder;
    }
}

TEST_F(SdlRendererTest, TextureIsUploadedOnlyWhenItsVersionChanges) {
    auto tex = Texture::Create(SolidImage(100, 100, kRed));
    scene.Sprite(tex, {0, 0, 0});
    Render();
    Render();
    EXPECT_EQ(frame.renderer()->uploads(), 1u);
    EXPECT_EQ(frame.renderer()->cachedTextures(), 1u);
    Paint(tex->MutableImage(), 0, 0, 100, 100, kGreen);  // a video frame written in place
    tex->MarkChanged();
    const Image img = Render();
    EXPECT_EQ(frame.renderer()->uploads(), 2u);
    EXPECT_TRUE(Near(PixelAt(img, 300, 480), kGreen));
}

TEST_F(SdlRendererTest, JapaneseLabelDrawsInItsBoxAndColours) {
    auto* label = scene.Label("判定テスト", {0, 2, 0}, 100);  // one unit high: 96 pixels
    label->color = Color{1, 1, 0, 1};
    auto* spans = scene.Label("<color=#ff0000>赤赤</color><color=#00ff00>緑緑</color>", {0, -2, 0}, 100);
    spans->alignment = TextAlignment::MiddleCenter;
    const Image img = Render();
    // Around y 288 (world y 2): yellow ink, and nothing a line above or below.
    const int ink = CountNot(img, kBlack, 0, 240, 600, 336);
    EXPECT_GT(ink, 2000);
    EXPECT_EQ(CountNot(img, kBlack, 0, 0, 600, 200), 0);
    EXPECT_EQ(CountNot(img, kBlack, 0, 380, 600, 620), 0);
    int yellow = 0;
    for (int y = 240; y < 336; ++y)
        for (int x = 0; x < 600; ++x) yellow += Near(PixelAt(img, x, y), {255, 255, 0, 255}, 40);
    EXPECT_GT(yellow, 300);
    // Spans: red ink left of the centre, green ink right of it.
    int redLeft = 0, greenRight = 0, wrong = 0;
    for (int y = 624; y < 720; ++y) {
        for (int x = 0; x < 600; ++x) {
            const Rgba p = PixelAt(img, x, y);
            const bool red = p[0] > 120 && p[1]<60, green = p[1]> 120 && p[0] < 60;
            if (x < 300) redLeft += red, wrong += green;
            if (x >= 300) greenRight += green, wrong += red;
        }
    }
    EXPECT_GT(redLeft, 500);
    EXPECT_GT(greenRight, 500);
    EXPECT_EQ(wrong, 0);
}

// The ink of a frame inside its bounding box, as rows of grey levels.
std::vector<std::vector<int>> InkOf(const Image& img) {
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (PixelAt(img, x, y)[0] > 0)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    std::vector<std::vector<int>> rows;
    for (int y = y0; y <= y1; ++y) {
        rows.emplace_back();
        for (int x = x0; x <= x1; ++x) rows.back().push_back(PixelAt(img, x, y)[0]);
    }
    return rows;
}

// A label whose line height falls between two pixel sizes (fontSize 11 at 96 pixels a unit is
// 10.56 pixels) is drawn with the glyphs of the nearest size as the font renders them, not those
// glyphs resampled: the same ink as where 11 is exact (100 pixels a unit). Resampling drops or
// doubles rows and columns: an "H" that loses its bar, a "w" half dark.
TEST_F(SdlRendererTest, UprightTextIsCopiedPixelForPixel) {
    auto ink = [](int w, int h, Vector3 at) {
        Engine e;
        SceneFixture s(e);
        s.Label("TOUCH RHYTHM GAME New record!", at, 11);
        s.Settle();
        SoftwareFrame f;
        auto out = f.Render(e, w, h);
        return out.ok() ? InkOf(*out) : std::vector<std::vector<int>>{};
    };
    const auto exact = ink(625, 1000, {0, 0, 0});
    ASSERT_GT(exact.size(), 5u);
    EXPECT_EQ(ink(600, 960, {0, 0, 0}), exact);
    EXPECT_EQ(ink(600, 960, {0.0031f, -0.0042f, 0}), exact);  // a part of a pixel off
}

TEST_F(SdlRendererTest, AlignmentPlacesTheAnchorAtTheObject) {
    struct Case {
        TextAlignment align;
        bool right, below;  // where the ink lies from the anchor (300, 480)
    };
    const Case cases[] = {{TextAlignment::UpperLeft, true, true},
                          {TextAlignment::UpperRight, false, true},
                          {TextAlignment::LowerLeft, true, false},
                          {TextAlignment::LowerRight, false, false}};
    for (const Case& c : cases) {
        Engine e;
        SceneFixture s(e);
        s.Label("あいう", {0, 0, 0}, 80)->alignment = c.align;
        s.Settle();
        SoftwareFrame f;
        auto img = f.Render(e, 600, 960);
        ASSERT_TRUE(img.ok());
        const int x0 = c.right ? 300 : 0, x1 = c.right ? 600 : 300;
        const int y0 = c.below ? 480 : 0, y1 = c.below ? 960 : 480;
        EXPECT_GT(CountNot(*img, kBlack, x0, y0, x1, y1), 500) << static_cast<int>(c.align);
        EXPECT_EQ(CountNot(*img, kBlack, 0, 0, 600, 960) - CountNot(*img, kBlack, x0, y0, x1, y1), 0)
            << static_cast<int>(c.align);
    }
}

TEST_F(SdlRendererTest, WrappingBreaksJapaneseIntoLines) {
    auto* label = scene.Label("あいうえおかきくけこさしすせそ", {0, 0, 0}, 50);
    label->alignment = TextAlignment::UpperCenter;
    label->width = 2.0f;  // about four characters of half a unit
    const Image img = Render();
    // Several lines below the anchor, none wider than the box (192 pixels around x 300).
    EXPECT_GT(CountNot(img, kBlack, 200, 480 + 48 * 2, 400, 480 + 48 * 3), 100);
    EXPECT_EQ(CountNot(img, kBlack, 0, 0, 600, 960) - CountNot(img, kBlack, 300 - 100, 0, 300 + 100, 960), 0);
}

// A name of 60,000 characters on a plate two units wide: cut with "…" inside the plate, drawn in
// no more time than a short one. A name that fits draws exactly as without the limit.
TEST_F(SdlRendererTest, MaxWidthCutsALongLineAndLeavesAShortOneAsItWas) {
    std::string huge;
    while (huge.size() < 60000 * 2) huge += "名前Name";
    auto* name = scene.Label(huge, {-2, 2, 0}, 50);  // y 288
    name->alignment = TextAlignment::MiddleLeft;
    name->maxWidth = 2.0f;                                                            // x 108 to 300
    auto* right = scene.Label("<color=#ff0000>" + huge + "</color>", {2, 0, 0}, 50);  // y 480
    right->alignment = TextAlignment::MiddleRight;
    right->maxWidth = 2.0f;  // x 300 to 492
    const Image img = Render();
    EXPECT_GT(CountNot(img, kBlack, 108, 288 - 30, 300, 288 + 30), 500);
    EXPECT_EQ(CountNot(img, kBlack, 0, 0, 600, 960) - CountNot(img, kBlack, 108, 0, 301, 960) -
                  CountNot(img, kBlack, 301, 480 - 30, 493, 480 + 30),
              0);
    EXPECT_GT(CountNot(img, kBlack, 300, 480 - 30, 492, 480 + 30), 500);
    // The last thing drawn on the line is the ellipsis: ink ends in three dots, about one
    // character from the cut.
    EXPECT_LT(CountNot(img, kBlack, 280, 288 - 30, 300, 288 + 30),
              CountNot(img, kBlack, 108, 288 - 30, 128, 288 + 30));

    const Image before = [&] {
        Engine e;
        SceneFixture s(e);
        s.Label("GUEST ゲスト", {-2, 2, 0}, 50)->alignment = TextAlignment::MiddleLeft;
        s.Settle();
        SoftwareFrame f;
        auto out = f.Render(e, 600, 960);
        return out.ok() ? *out : Image{};
    }();
    Engine e;
    SceneFixture s(e);
    auto* fits = s.Label("GUEST ゲスト", {-2, 2, 0}, 50);
    fits->alignment = TextAlignment::MiddleLeft;
    fits->maxWidth = 3.5f;  // about 3.2 wide
    s.Settle();
    SoftwareFrame f;
    auto after = f.Render(e, 600, 960);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after->rgba, before.rgba);
    EXPECT_EQ(fits->text, "GUEST ゲスト");
    EXPECT_EQ(name->text, huge);  // the label keeps its text; only the drawing is cut
}

// The layout is 0.625 wide for 1 high. A window narrower than that gets a larger orthographic size
// (the screens' camera fit) so the layout's whole width shows; a wider one shows it centred at full
// height. Markers at the layout's corners must land on the window's edges accordingly.
TEST_F(SdlRendererTest, CameraFitForPortraitAndLandscapeWindows) {
    struct Case {
        int w, h;
        int left, right;  // expected pixel columns of the layout's edges
    };
    const Case cases[] = {
        {540, 960, 0, 540},     // 16:9 portrait: size enlarged by 0.625 / 0.5625
        {720, 960, 60, 660},    // 3:4 portrait: unchanged, layout centred
        {1280, 720, 415, 865},  // landscape: full height, centred
    };
    for (const Case& c : cases) {
        Engine e;
        SceneFixture s(e);
        const float aspect = static_cast<float>(c.w) / c.h;
        const float r = aspect / 0.625f;
        if (r < 1) s.camera->orthographicSize = 5.0f / r;
        // 0.1-unit markers just inside the layout's left and right edges, and its top.
        const float half = 5.0f * 0.625f;
        s.Sprite(Texture::Create(SolidImage(10, 10, kRed)), {-half + 0.05f, 0, 0});
        s.Sprite(Texture::Create(SolidImage(10, 10, kGreen)), {half - 0.05f, 0, 0});
        s.Sprite(Texture::Create(SolidImage(10, 10, kBlue)), {0, 5.0f - 0.05f, 0});
        s.Settle();
        SoftwareFrame f;
        auto img = f.Render(e, c.w, c.h);
        ASSERT_TRUE(img.ok());
        const int mid = c.h / 2;
        EXPECT_TRUE(Near(PixelAt(*img, c.left + 1, mid), kRed)) << c.w << "x" << c.h;
        EXPECT_TRUE(Near(PixelAt(*img, c.right - 2, mid), kGreen)) << c.w << "x" << c.h;
        if (c.left > 2) {
            EXPECT_TRUE(Near(PixelAt(*img, c.left - 2, mid), kBlack)) << c.w;
        }
        if (c.right < c.w - 2) {
            EXPECT_TRUE(Near(PixelAt(*img, c.right + 2, mid), kBlack)) << c.w;
        }
        // The layout's top: at the window's top when the height is the limit.
        const int top = r < 1 ? static_cast<int>(std::lround(c.h / 2.0 - 4.95 * c.h / (2 * 5.0 / r))) : 3;
        EXPECT_TRUE(Near(PixelAt(*img, c.w / 2, top), kBlue)) << c.w << "x" << c.h;
    }
}

TEST_F(SdlRendererTest, ColliderOutlinesOnlyWhenAskedFor) {
    GameObject* circle = engine.CreateGameObject("Sensor_C");
    circle->AddComponent<CircleCollider2D>(1.0f);
    GameObject* poly = engine.CreateGameObject("Sensor_A1");
    poly->transform().SetLocalPosition({0, 3, 0});
    poly->AddComponent<PolygonCollider2D>(
        std::vector<Vector2>{{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}});
    Image img = Render();
    EXPECT_EQ(CountNot(img, kBlack, 0, 0, 600, 960), 0);
    engine.physics().drawColliders = true;
    img = Render();
    EXPECT_GT(CountNot(img, kBlack, 390, 470, 402, 490), 0);  // the circle's right edge at x 396
    EXPECT_EQ(CountNot(img, kBlack, 290, 470, 310, 490), 0);  // its inside stays clear
    EXPECT_GT(CountNot(img, kBlack, 290, 140, 310, 148), 0);  // the box's top edge at y 144
    EXPECT_EQ(CountNot(img, kBlack, 250, 160, 350, 230), 0);
}

TEST_F(SdlRendererTest, BrokenValuesDrawNothingAndDoNotCrash) {
    scene.Sprite(Texture::Create(SolidImage(100, 100, kWhite)), {NAN, 0, 0});
    auto* zero = scene.Sprite(Texture::Create(SolidImage(100, 100, kWhite)), {0, 0, 0});
    zero->transform().SetLocalScale({0, 0, 1});
    scene.Sprite(Texture::Create(Image{}), {0, 0, 0});
    scene.Sprite(nullptr, {0, 0, 0});
    scene.Label("", {0, 0, 0});
    scene.Label("x", {0, 0, 0}, 0);
    scene.Label("<color=#zzzzzz>", {0, 4, 0}, -5);
    const Image img = Render();
    EXPECT_EQ(CountNot(img, kBlack, 0, 0, 600, 960), 0);
    EXPECT_FALSE(frame.Render(engine, 0, 100).ok());
    EXPECT_FALSE(frame.Render(engine, 100, 100000).ok());
    scene.camera->orthographicSize = 0;  // the camera sees nothing: a plain background
    auto blank = frame.Render(engine, 100, 100);
    ASSERT_TRUE(blank.ok());
}

TEST_F(SdlRendererTest, RenderToPngWritesTheFrame) {
    scene.Sprite(Texture::Create(SolidImage(100, 100, kRed)), {0, 0, 0});
    scene.Settle();
    const std::string path = (std::filesystem::temp_directory_path() / "korvex-sdl-frame.png").string();
    ASSERT_TRUE(frame.RenderToPng(engine, 300, 480, path).ok());
    auto back = LoadPicture(path);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->width, 300);
    EXPECT_TRUE(Near(PixelAt(*back, 150, 240), kRed));
    std::filesystem::remove(path);
    auto once = RenderFrameToImage(engine, 64, 64);
    ASSERT_TRUE(once.ok());
    EXPECT_EQ(once->height, 64);
}

}  // namespace
}  // namespace korvex
