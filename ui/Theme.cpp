/*
 * Draws the menu pictures by code, places them as sprites and runs small per-frame effects on
 * them. The rounded pictures share one path: RoundedPicture measures each pixel's signed distance
 * to an outline, and a shade function turns that distance into a colour. The texture functions
 * keep only weak pointers, so a picture lives while something holds it and is made again when next
 * asked for. Piece turns the textures into sliced sprites for Panel, Row, Cursor and Well. The
 * components at the end act on renderers handed to them by pointer and skip null ones.
 */
#include "ui/Theme.h"

#include <algorithm>
#include <cmath>

#include "core/Define.h"
#include "input/InputManager.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/ImageCanvas.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "platform/Transform.h"
#include "ui/ScreenParts.h"

namespace korvex {
namespace Theme {
namespace {

// Distance from (px, py) to a rounded rectangle's outline (negative inside), for rectangles drawn
// with a soft edge.
float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Shrinking the half sizes by r leaves a core rectangle, and the outline is every point r away
    // from it. For the 64-pixel panel (inset 1, r 16) hx is 15: at (1, 32) qx is 16 and qy -15,
    // giving 16 + 0 - 16 = 0, on the outline. The centre gives 0 - 15 - 16 = -31.
    const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Blends colours whose channels are not premultiplied by alpha, hence the division by the
// resulting alpha; the early return avoids dividing by zero. Two half-transparent colours give
// alpha 0.75, with the upper one weighing 0.5 / 0.75, or two thirds.
Color Over(Color under, Color over) {
    const float a = over.a + under.a * (1 - over.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float u, float o) { return (o * over.a + u * under.a * (1 - over.a)) / a; };
    return {ch(under.r, over.r), ch(under.g, over.g), ch(under.b, over.b), a};
}

// Draws `shade(x, y, distance)` into every pixel: the colour of a pixel at that signed distance
// from a rounded rectangle inset `inset` pixels with corner radius `r`.
template <typename Shade>
Image RoundedPicture(int w, int h, float inset, float r, Shade shade) {
    // The canvas only supplies a w by h RGBA buffer; the loop overwrites every pixel of it.
    ImageCanvas c(w, h);
    Image img = c.Take();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres keeps opposite edges symmetric.
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = RoundRectDistance(px, py, inset, inset, w - inset, h - inset, r);
            const Color col = shade(px, py, d);
            auto* p =
                &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            // Shades may add light past 1, so the clamp comes before the conversion; without it a
            // bright channel would not fit the byte.
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            p[0] = byte(col.r), p[1] = byte(col.g), p[2] = byte(col.b), p[3] = byte(col.a);
        }
    }
    return img;
}

// Turns distance into a one-pixel soft edge: 1 from half a pixel inside, 0.5 on the outline
// itself, 0 from half a pixel outside.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

}  // namespace

std::shared_ptr<Texture> PanelTexture() {
    static std::weak_ptr<Texture> slot;
    return ScreenParts::Cached(slot, [] {
        constexpr int n = 64;
        return RoundedPicture(n, n, 1.0f, 16.0f, [](float, float py, float d) {
            const float inside = Coverage(d);
            if (inside <= 0) return Color{0, 0, 0, 0};
            // The glass: a touch lighter towards the top edge.
            Color c = Palette::Panel;
            // The lift is about 0.05 at the top and gone 20 pixels down. That is the height of
            // PANEL_BORDER's top slice, so stretching a panel's middle does not stretch the light.
            const float lift = std::clamp(1.0f - py / 20.0f, 0.0f, 1.0f) * 0.05f;
            c.r += lift, c.g += lift, c.b += lift * 1.6f;
            // The edge: a 2-pixel line just inside the outline.
            const float edge = std::clamp(1.0f - std::fabs(d + 1.5f) / 1.25f, 0.0f, 1.0f);
            // The line is strongest 1.5 pixels inside the outline and gone at 0.25 and 2.75.
            // Scaling only its alpha lets it melt into the glass.
            c = Over(c, Color{Palette::PanelEdge.r, Palette::PanelEdge.g, Palette::PanelEdge.b,
                              Palette::PanelEdge.a * edge});
            // Coverage is applied last, so glass and edge line soften together at the outline.
            c.a *= inside;
            return c;
        });
    });
}

std::shared_ptr<Texture> RowTexture() {
    static std::weak_ptr<Texture> slot;
    return ScreenParts::Cached(slot, [] {
        constexpr int n = 48;
        // Brightness falls from 1 at 6 pixels down to 0.84 at 42. The picture is pure grey with
        // coverage as its alpha, so the hue comes entirely from the sprite's tint.
        return RoundedPicture(n, n, 0.5f, 12.0f, [](float, float py, float d) {
            const float inside = Coverage(d);
            // Lighter at the top, so a row reads as a raised strip.
            const float l = 1.0f - 0.16f * std::clamp((py - 6.0f) / 36.0f, 0.0f, 1.0f);
            // A faint light line along the top edge.
            const float rim =
                std::clamp(1.0f - std::fabs(d + 1.2f) / 1.2f, 0.0f, 1.0f) * (py < 24 ? 1.0f : 0.0f);
            const float v = std::min(1.0f, l + 0.25f * rim);
            return Color{v, v, v, inside};
        });
    });
}

std::shared_ptr<Texture> CursorTexture() {
    static std::weak_ptr<Texture> slot;
    return ScreenParts::Cached(slot, [] {
        constexpr int n = 72;
        // The 10-pixel inset is the room the glow needs: it starts at 0.45 on the outline, is
        // about 0.11 at 5 pixels out and reaches 0 at 10, the picture's edge.
        return RoundedPicture(n, n, 10.0f, 12.0f, [](float, float, float d) {
            // A 3-pixel gold line on the outline, a soft glow outside it, a faint wash inside.
            const float line = std::clamp(1.6f - std::fabs(d + 0.5f), 0.0f, 1.0f);
            const float glow =
                d > 0 ? std::pow(std::clamp(1.0f - d / 10.0f, 0.0f, 1.0f), 2.0f) * 0.45f : 0.0f;
            const float wash = d < 0 ? 0.1f : 0.0f;
            Color c = Palette::Gold;
            // Taking the largest of the three, not their sum, lets them overlap without a bright
            // seam where line meets glow.
            c.a = std::max({line, glow, wash});
            // The lighter gold marks the core of the line, from 1.6 pixels inside the outline to
            // 0.6 outside; the rest keeps the plain gold.
            if (line > 0.5f) c = Color{Palette::GoldLight.r, Palette::GoldLight.g, Palette::GoldLight.b, c.a};
            return c;
        });
    });
}

std::shared_ptr<Texture> HaloTexture() {
    static std::weak_ptr<Texture> slot;
    return ScreenParts::Cached(slot, [] {
        constexpr int n = 160;
        ImageCanvas c(n, n);
        Image img = c.Take();
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Distance from the picture's centre. The ring peaks at 46 pixels, drops to about
                // 0.37 at 34 and 58, and rounds to zero at the picture's sides 80 pixels out, so
                // no square edge shows.
                const float r = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
                // Peaks just outside the button's rim (0.42 units) and fades both ways.
                const float k = std::exp(-std::pow((r - 46.0f) / 12.0f, 2.0f));
                auto* p = &img.rgba[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(k, 0.0f, 1.0f) * 255));
            }
        }
        return img;
    });
}

std::shared_ptr<Texture> DiscTexture() {
    static std::weak_ptr<Texture> slot;
    return ScreenParts::Cached(slot, [] {
        ImageCanvas canvas(256, 256);
        // Radius 127 in a half width of 128 leaves a one-pixel margin, so the disc's edge is not
        // cut off.
        canvas.FillCircle(128, 128, 127, {1, 1, 1, 1});
        return canvas.Take();
    });
}

std::shared_ptr<Texture> BackdropTexture() {
    static std::weak_ptr<Texture> slot;
    // Cached cannot serve here because the picture may be loaded instead of drawn, so the same
    // lock-then-store steps are written out.
    if (auto t = slot.lock()) return t;
    std::shared_ptr<Texture> t;
    // The host is asked only when there is one. With no host, or no picture from it, t stays null
    // and the gradient below takes its place.
    if (Host::HasCurrent()) {
        if (auto picture = Host::Current().LoadPicture("ui/backdrop"))
            t = Texture::Create(std::move(*picture));
    }
    if (!t) {
        ImageCanvas c(16, 256);
        c.VerticalGradient(Palette::BackdropTop, Palette::BackdropBottom);
        t = Texture::Create(c.Take());
    }
    slot = t;
    return t;
}

namespace {

// The plain gradient the pictures melt into at their edges.
std::shared_ptr<Texture> GradientTexture() {
    static std::weak_ptr<Texture> slot;
    return ScreenParts::Cached(slot, [] {
        ImageCanvas c(4, 256);
        c.VerticalGradient(Palette::BackdropTop, Palette::BackdropBottom);
        return c.Take();
    });
}

}  // namespace

SpriteRenderer* Backdrop(Scene& scene, Vector3 at, std::shared_ptr<Texture> picture) {
    GameObject* o = scene.CreateGameObject("Backdrop");
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(picture ? std::move(picture) : BackdropTexture());
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {BACKDROP_WIDTH, BACKDROP_HEIGHT};
    sr->sortingOrder = -110;  // under a song's own background picture (-100)
    sr->SetSortingLayerName("Default");
    // A window wider or taller than the picture sees the gradient go on round it: strips to the
    // left and right, the top colour above. Outside the picture only, so a window of the layout's
    // own shape draws none of them.
    auto skirt = [&](const char* name, Vector3 p, Vector2 size, std::shared_ptr<Texture> tex, Color color) {
        // Each strip is a child of the backdrop, so its position counts from the picture's centre
        // and it moves along with it. Its order, one below the picture's, keeps it behind.
        GameObject* s = scene.CreateGameObject(name, o);
        s->transform().SetLocalPosition(p);
        auto* piece = s->AddComponent<SpriteRenderer>(std::move(tex));
        piece->drawMode = SpriteRenderer::DrawMode::Sliced;
        piece->size = size;
        piece->color = color;
        piece->sortingOrder = -111;
        piece->SetSortingLayerName("Default");
    };
    // With a 12-unit picture the side strips are centred at 6 + 20 = 26 and span 6 to 46, meeting
    // the picture's edges. They have its full height, so their gradient runs over the same span.
    // The top strip is 12 + 80 = 92 wide, which also covers the corners above both sides.
    constexpr float wide = 40.0f, tall = 40.0f;
    const float side = BACKDROP_WIDTH / 2 + wide / 2;
    skirt("BackdropLeft", {-side, 0, 0}, {wide, BACKDROP_HEIGHT}, GradientTexture(), {1, 1, 1, 1});
    skirt("BackdropRight", {side, 0, 0}, {wide, BACKDROP_HEIGHT}, GradientTexture(), {1, 1, 1, 1});
    skirt("BackdropTop", {0, BACKDROP_HEIGHT / 2 + tall / 2, 0}, {BACKDROP_WIDTH + 2 * wide, tall},
          ScreenParts::WhiteBox(), Palette::BackdropTop);
    return sr;
}

namespace {

// Shared builder of the sliced pieces. At 100 pixels a unit a 20-pixel border stays 0.2 units wide
// whatever `size` is, and only the middle stretches, so rounded corners keep their shape. `border`
// must therefore enclose the corner drawn in `texture`.
SpriteRenderer* Piece(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                      std::shared_ptr<Texture> texture, SpriteBorder border, GameObject* parent, int order,
                      const char* layer) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(std::move(texture));
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->border = border;
    sr->pixelsPerUnit = 100.0f;
    sr->size = size;
    sr->color = color;
    sr->sortingOrder = order;
    sr->SetSortingLayerName(layer);
    return sr;
}

}  // namespace

SpriteRenderer* Panel(Scene& scene, const std::string& name, Vector3 at, Vector2 size, GameObject* parent,
                      int order, const char* layer) {
    return Piece(scene, name, at, size, {1, 1, 1, 1}, PanelTexture(), PANEL_BORDER, parent, order, layer);
}

SpriteRenderer* Row(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                    GameObject* parent, int order, const char* layer) {
    return Piece(scene, name, at, size, color, RowTexture(), ROW_BORDER, parent, order, layer);
}

// The extra 0.2 units are 20 texture pixels, CursorTexture's 10-pixel inset on both sides, so the
// gold outline falls on the row's own edge: a 3 by 0.5 row gets a 3.2 by 0.7 sprite. The grey tint
// must match SelectionGlow's `base`, or the frame would change shade when that component starts.
SpriteRenderer* Cursor(Scene& scene, const std::string& name, Vector3 at, Vector2 size, GameObject* parent,
                       int order, const char* layer) {
    // The frame's glow lies outside the row: the picture is drawn that much larger.
    return Piece(scene, name, at, {size.x + 0.2f, size.y + 0.2f}, {0.86f, 0.86f, 0.86f, 1}, CursorTexture(),
                 CURSOR_BORDER, parent, order, layer);
}

SpriteRenderer* Well(Scene& scene, const std::string& name, Vector3 at, Vector2 size, GameObject* parent,
                     int order, const char* layer) {
    return Piece(scene, name, at, size, Palette::Well, RowTexture(), ROW_BORDER, parent, order, layer);
}

SpriteRenderer* Halo(Scene& scene, int point, GameObject* parent) {
    // The clamp keeps the table index within 0 to 7.
    const Vector3& p = Define::posPOINTS[static_cast<size_t>(std::clamp(point, 0, 7))];
    GameObject* o = scene.CreateGameObject(std::string("Halo_") + Define::PointName(point), parent);
    o->transform().SetLocalPosition({p.x, p.y, 0});
    auto* sr = o->AddComponent<SpriteRenderer>(HaloTexture());
    sr->color = Palette::Cyan;
    sr->sortingOrder = -6;
    // Starts hidden; RimButtonPress::Show switches the halo it is given on and off.
    sr->enabled = false;
    return sr;
}

// The black sheet is 40 by 60 units, well beyond the 12 by 19.2 backdrop, so wider windows start
// black too. It is opaque from the start, and the ScreenIntro on the same object clears it.
void Intro(Scene& scene, Vector3 at) {
    GameObject* o = scene.CreateGameObject("Intro");
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(ScreenParts::WhiteBox());
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {40, 60};
    sr->color = {0, 0, 0, 1};
    sr->SetSortingLayerName("TopText");
    sr->sortingOrder = 99;
    o->AddComponent<ScreenIntro>()->srMask = sr;
}

}  // namespace Theme

void ScreenIntro::Start() {
    t = 0;
}

// Halfway, at 0.15 s, k is 0.5 and the mask's alpha is already down to 0.25. Unscaled time keeps
// the fade running at the same pace when game time is slowed or stopped.
void ScreenIntro::Update() {
    t += Host::Current().time().unscaledDeltaTime;
    const float k = std::clamp(t / DURATION, 0.0f, 1.0f);
    if (srMask) {
        // Eased, so the screen comes up quickly and settles.
        const float left = (1 - k) * (1 - k);
        srMask->color.a = left;
        if (k >= 1) srMask->enabled = false;
    }
    if (k >= 1) enabled = false;
}

// Takes the first snapshot, so opening a screen does not count as a change. Null entries get a
// placeholder to keep the indexes of both lists aligned. The watched lists must be filled before
// this runs and keep their length afterwards, since Changed indexes the snapshots by them.
void SelectionGlow::Start() {
    places_.clear();
    texts_.clear();
    for (Transform* t : watchedPlaces) places_.push_back(t ? t->localPosition() : Vector3{});
    for (TextLabel* l : watchedTexts) texts_.push_back(l ? l->text : std::string());
    if (srCursor) srCursor->color = base;
}

// Goes through every entry even after finding a difference, so all snapshots are brought up to
// date at once. Stopping early would leave later ones stale and light the frame again on the next
// update. Depth is not compared.
bool SelectionGlow::Changed() {
    bool changed = false;
    for (size_t i = 0; i < watchedPlaces.size(); ++i) {
        if (!watchedPlaces[i]) continue;
        const Vector3 p = watchedPlaces[i]->localPosition();
        if (p.x != places_[i].x || p.y != places_[i].y) changed = true;
        places_[i] = p;
    }
    for (size_t i = 0; i < watchedTexts.size(); ++i) {
        if (!watchedTexts[i]) continue;
        if (watchedTexts[i]->text != texts_[i]) changed = true;
        texts_[i] = watchedTexts[i]->text;
    }
    return changed;
}

void SelectionGlow::Update() {
    if (Changed()) glow_ = 1.0f;
    // Tested before the countdown, so the update in which glow_ reaches 0 still writes the colour,
    // and that write is exactly `base`.
    if (glow_ <= 0 || !srCursor) return;
    glow_ = std::max(0.0f, glow_ - Host::Current().time().unscaledDeltaTime / DURATION);
    // Squaring makes the light drop fast and then settle. Half way, at 0.125 s, glow_ is 0.5 and k
    // 0.25, so red is 0.86 + 0.14 * 0.25 = 0.895.
    const float k = glow_ * glow_;
    srCursor->color = {base.r + (bright.r - base.r) * k, base.g + (bright.g - base.g) * k,
                       base.b + (bright.b - base.b) * k, base.a + (bright.a - base.a) * k};
}

void RimButtonPress::Start() {
    sensor_ = GameObject::FindWithTag(sensorTag);
    shownDown = true;  // so that the first Show draws
    Show(false);
}

// Writes to the sprites only when the state flips, so calling it every frame costs next to
// nothing.
void RimButtonPress::Show(bool down) {
    if (down == shownDown) return;
    shownDown = down;
    if (srButton) srButton->color = down ? pressed : idle;
    if (srHalo) srHalo->enabled = down;
}

void RimButtonPress::Update() {
    if (!sensor_) return;
    // A frame in which any touch is lifted counts as released, even if the sensor still reports a
    // touch.
    Show(InputManager::OnTouch(sensor_) && !InputManager::OnTouchUpAny());
}

void HoldTint::Start() {
    // -1 equals neither state, so the Update below always sets the first colour.
    shown_ = -1;
    Update();
}

void HoldTint::Update() {
    // A null pointer reads as not held. The flag is read through the pointer on each update, so
    // its owner must outlive this component.
    const int now = held && *held ? 1 : 0;
    if (now == shown_) return;
    shown_ = now;
    if (srButton) srButton->color = now ? pressed : idle;
}

}  // namespace korvex
