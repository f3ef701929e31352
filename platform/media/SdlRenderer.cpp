/*
 * Draws a frame: it clears to the camera's background, maps world to pixels with one matrix, walks
 * the engine's draw list back to front in list order, then lays collider outlines, keyboard and
 * dialogs on top. A sprite goes out as a ready-scaled copy, as a blit straight into the target
 * surface, or as quads through SDL; labels are placed from laid-out text pieces. Textures are
 * cached by id and version, stamped with the frame counter when used, and released after long
 * disuse. The digest hashes what the scene draws from, so two equal frames can be told without
 * drawing.
 */
#include "platform/media/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/CircleCollider2D.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "platform/Transform.h"

namespace korvex {
namespace {

constexpr std::uint64_t kKeepTextureFrames = 600;  // about five seconds at the target rate
constexpr int kCircleSegments = 48;

Uint8 Channel(float v) {
    // Written as a negated test because a comparison with NaN is false, and NaN must not reach
    // lround. Halves round up: 0.5 gives 127.5 and so 128.
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

// a then b: (b * a)(p) = b(a(p)).
Matrix2D Then(const Matrix2D& a, const Matrix2D& b) {
    // A point maps as x' = a x + b y + tx, y' = c x + d y + ty. Order matters: scaling by 2 and
    // then moving by 5 gives a = 2, tx = 5 and takes 3 to 11, while moving first gives tx = 10 and
    // takes it to 16.
    Matrix2D m;
    m.a = b.a * a.a + b.b * a.c;
    m.b = b.a * a.b + b.b * a.d;
    m.c = b.c * a.a + b.d * a.c;
    m.d = b.c * a.b + b.d * a.d;
    m.tx = b.a * a.tx + b.b * a.ty + b.tx;
    m.ty = b.c * a.tx + b.d * a.ty + b.ty;
    return m;
}

// Callers drop what fails this test, since converting an infinite or NaN coordinate to an integer
// pixel is undefined.
bool Finite(const Matrix2D& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The camera's world-to-pixel map, read off its own WorldToScreen so drawing and touches agree.
Matrix2D CameraMap(const Camera& camera, int w, int h) {
    const Vector2 o = camera.WorldToScreen({0, 0}, w, h);
    const Vector2 x = camera.WorldToScreen({1, 0}, w, h);
    const Vector2 y = camera.WorldToScreen({0, 1}, w, h);
    // The images of the two unit vectors, less the image of the origin, are the matrix columns,
    // which holds as long as WorldToScreen is affine. With the origin at (640, 360), (1, 0) at
    // (740, 360) and (0, 1) at (640, 260), a is 100, d is -100 and the shift is (640, 360). An
    // upright view has d below zero because pixel rows count downwards; the flip tests rely on
    // that sign.
    Matrix2D m;
    m.a = x.x - o.x;
    m.c = x.y - o.y;
    m.b = y.x - o.x;
    m.d = y.y - o.y;
    m.tx = o.x;
    m.ty = o.y;
    return m;
}

struct Quad {
    float x0, y0, x1, y1;  // local rectangle, y up
    float u0, v0, u1, v1;  // texture rectangle, v down; (u0, v0) goes with (x0, y1)
};

// Unrotated quads go through the renderer's copy, which the software renderer does with its fast
// scaled blitters; anything else is two textured triangles.
void CopyQuads(SDL_Renderer* r, SDL_Texture* tex, const std::vector<Quad>& quads, const Matrix2D& m,
               SDL_Color color) {
    int tw = 0, th = 0;
    // The size turns texture fractions into source pixels. If it can't be had, nothing is drawn.
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return;
    // The tint is state kept on the texture, not on the draw call, so it has to be set before each
    // use or the previous sprite's colour would show.
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    // The map is x' = a x + tx, y' = d y + ty: a < 0 mirrors, d > 0 turns the picture upside down.
    int flip = SDL_FLIP_NONE;
    if (m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (m.d > 0) flip |= SDL_FLIP_VERTICAL;
    for (const Quad& q : quads) {
        // Two opposite corners are enough without rotation. They are put in order because SDL
        // wants a positive width and height; a mirrored map shows in the flip flags alone.
        const Vector2 p0 = m.Apply({q.x0, q.y0}), p1 = m.Apply({q.x1, q.y1});
        const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x),
                            std::abs(p1.y - p0.y)};
        if (dst.w <= 0 || dst.h <= 0) continue;
        // Each edge is rounded by itself, not the width, so neighbouring slices that share a
        // fraction also share the pixel column: 0.15625 of 64 is 10 for the slice ending there and
        // for the one starting there.
        const int sx0 = static_cast<int>(std::lround(q.u0 * tw)),
                  sx1 = static_cast<int>(std::lround(q.u1 * tw));
        const int sy0 = static_cast<int>(std::lround(q.v0 * th)),
                  sy1 = static_cast<int>(std::lround(q.v1 * th));
        const SDL_Rect src{std::min(sx0, sx1), std::min(sy0, sy1), std::abs(sx1 - sx0), std::abs(sy1 - sy0)};
        // A strip thinner than half a texture pixel can round to nothing, and is then left out.
        if (src.w <= 0 || src.h <= 0) continue;
        SDL_RenderCopyExF(r, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

void DrawQuads(SDL_Renderer* r, SDL_Texture* tex, const std::vector<Quad>& quads, const Matrix2D& m,
               SDL_Color color) {
    if (quads.empty()) return;
    // The comparison with zero is exact: the slightest turn or shear needs the triangles, as a
    // rectangle copy cannot show it.
    if (m.b == 0 && m.c == 0) {
        CopyQuads(r, tex, quads, m, color);
        return;
    }
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    v.reserve(quads.size() * 4);
    idx.reserve(quads.size() * 6);
    // Geometry takes its tint from the vertices and ignores the texture's colour and alpha mods,
    // so values left there by CopyQuads don't matter on this path.
    auto put = [&](float x, float y, float u, float t) {
        const Vector2 p = m.Apply({x, y});
        v.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{u, t}});
    };
    for (const Quad& q : quads) {
        // Indices count from this quad's first corner. The corners go top left, top right, bottom
        // right, bottom left, and the two triangles share the diagonal from the first to the
        // third.
        const int base = static_cast<int>(v.size());
        put(q.x0, q.y1, q.u0, q.v0);
        put(q.x1, q.y1, q.u1, q.v0);
        put(q.x1, q.y0, q.u1, q.v1);
        put(q.x0, q.y0, q.u0, q.v1);
        for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
    }
    SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// Three cut positions of one axis of a nine-slice: local coordinates and texture fractions.
struct Cuts {
    std::array<float, 4> pos;
    std::array<float, 4> tex;
};
// Border pixels become local units through ppu, so the ends keep their size while the middle
// stretches. A size of 4 with borders of 20 and 20 at 100 pixels per unit on a 64 pixel texture
// gives positions -2, -1.8, 1.8, 2 and fractions 0, 0.3125, 0.6875, 1.
Cuts SliceAxis(float size, float lowPx, float highPx, float ppu, int texturePx) {
    const float half = size / 2;
    float low = std::max(lowPx, 0.0f) / ppu, high = std::max(highPx, 0.0f) / ppu;
    // Borders that don't fit are shrunk in proportion so that the cuts never cross. For a size of
    // 0.2 with two borders of 0.2 the factor is 0.5: both inner cuts land on 0, and DrawSprite
    // skips the empty middle.
    if (low + high > std::abs(size) && low + high > 0) {
        const float f = std::abs(size) / (low + high);
        low *= f;
        high *= f;
    }
    // At least 1, to keep a texture without width from dividing by zero.
    const float tp = static_cast<float>(std::max(texturePx, 1));
    Cuts c;
    c.pos = {-half, -half + low, half - high, half};
    c.tex = {0, std::clamp(lowPx / tp, 0.0f, 1.0f), std::clamp(1 - highPx / tp, 0.0f, 1.0f), 1};
    // Borders overlapping in the texture meet halfway: 60 and 60 of 100 pixels give 0.6 and 0.4,
    // and both cuts become 0.5.
    if (c.tex[2] < c.tex[1]) c.tex[1] = c.tex[2] = (c.tex[1] + c.tex[2]) / 2;
    return c;
}

}  // namespace

// Fails when there is no renderer or the text renderer can't be made, so a constructed object has
// both. The SDL renderer is borrowed and is not destroyed here.
Result<std::unique_ptr<SdlRenderer>> SdlRenderer::Create(SDL_Renderer* renderer) {
    if (!renderer) return Error{"no SDL renderer"};
    auto text = SdlTextRenderer::Create(renderer);
    if (!text) return Error{text.error()};
    return std::make_unique<SdlRenderer>(renderer, std::move(*text));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::unique_ptr<SdlTextRenderer> text)
    : renderer_(renderer), text_(std::move(text)) {}

// Must run while the SDL renderer still exists, because destroying that renderer frees its
// textures too.
SdlRenderer::~SdlRenderer() {
    for (auto& [id, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : scaled_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

// Gives the device copy of a picture, uploading only when its version has moved on. Null means
// nothing can be drawn; after a failed creation the next call tries again.
SDL_Texture* SdlRenderer::TextureFor(const Texture& texture) {
    const Image& image = texture.image();
    // SDL_UpdateTexture reads width * height * 4 bytes whatever the buffer holds, so a short
    // buffer has to be caught here. The product is taken in size_t to keep it from overflowing
    // int.
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;
    DeviceTexture& d = textures_[texture.id()];
    // Stamped before the early return below; otherwise a texture that never changes would look
    // idle and be released while in use.
    d.lastUsed = frame_;
    if (d.texture && d.version == texture.version()) return d.texture;
    // Only a new size needs a new device texture. New pixels of the same size overwrite the old
    // ones in place.
    if (d.texture && (d.w != image.width || d.h != image.height)) {
        SDL_DestroyTexture(d.texture);
        d.texture = nullptr;
    }
    if (!d.texture) {
        d.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      image.width, image.height);
        if (!d.texture) return nullptr;
        SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(d.texture, SDL_ScaleModeLinear);
        d.w = image.width;
        d.h = image.height;
    }
    // Rows are packed without padding, hence the pitch of width * 4. The version is recorded after
    // the upload so that the next call can skip it.
    SDL_UpdateTexture(d.texture, nullptr, image.rgba.data(), image.width * 4);
    d.version = texture.version();
    ++uploads_;
    return d.texture;
}

namespace {

// FNV-1a over the bytes of plain values.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // Each step depends on the value so far, so the order of the bytes counts. The
        // multiplication wraps, which is defined for unsigned values.
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the object's raw bytes, so T must hold no pointers to content and no padding: padding
    // bytes could differ between equal values. That is why groups of floats are passed as arrays.
    template <typename T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        // The length goes first so that adjacent strings can't run together: "ab" then "c" must
        // not hash like "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    // Colours as they are drawn, 8 bits a channel: a fade too slow to change them draws nothing new.
    void Add(const Color& c) {
        Add(std::array<Uint8, 4>{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
    }
    void Add(const Matrix2D& m) { Add(std::array<float, 6>{m.a, m.b, m.c, m.d, m.tx, m.ty}); }
};

}  // namespace

// Anything that DrawSprite, DrawLabel or the background come to depend on has to be added here
// too, or a change in it leaves the digest as it was. The keyboard and dialog overlays are not
// included.
std::uint64_t SdlRenderer::SceneDigest(Engine& engine, int width, int height) {
    Digest d;
    d.Add(width);
    d.Add(height);
    Camera* camera = engine.mainCamera();
    d.Add(camera != nullptr);
    // Without a camera the scene is just a black clear, so the size and the missing camera say it
    // all.
    if (!camera) return d.h;
    d.Add(camera->backgroundColor);
    d.Add(CameraMap(*camera, width, height));
    d.Add(camera->clip.layer);
    d.Add(
        std::array<float, 4>{camera->clip.min.x, camera->clip.min.y, camera->clip.max.x, camera->clip.max.y});
    // Collider outlines follow the colliders, which the digest does not look at.
    d.Add(engine.physics().drawColliders ? engine.time().frameCount : std::int64_t{-1});
    // Taken in drawing order, so two renderers that swap places change the digest even when
    // nothing else does.
    for (Renderer* r : engine.DrawList()) {
        d.Add(static_cast<const void*>(r));
        d.Add(r->transform().localToWorld());
        if (r->kind() == Renderer::Kind::Sprite) {
            const auto& s = static_cast<const SpriteRenderer&>(*r);
            // The version stands for the pixels, which are not hashed themselves.
            d.Add(s.texture ? s.texture->id() : std::uint64_t{0});
            d.Add(s.texture ? s.texture->version() : std::uint64_t{0});
            d.Add(s.color);
            d.Add(s.flipX);
            d.Add(s.flipY);
            d.Add(s.drawMode);
            d.Add(std::array<float, 4>{s.border.left, s.border.right, s.border.top, s.border.bottom});
            d.Add(s.pixelsPerUnit);
            d.Add(s.LocalSize());
        } else {
            const auto& l = static_cast<const TextLabel&>(*r);
            d.Add(l.text);
            d.Add(l.fontSize);
            d.Add(l.color);
            d.Add(l.alignment);
            d.Add(l.richText);
            d.Add(l.width);
            d.Add(l.maxWidth);
            d.Add(l.lineSpacing);
            d.Add(l.outlineWidth);
            d.Add(l.outlineColor);
        }
    }
    return d.h;
}

void SdlRenderer::DrawFrame(Engine& engine, int width, int height, SdlOverlays overlays) {
    // Comes before any drawing, since the caches stamp entries with this number and CopyScaled
    // compares it with the frame of first sight.
    ++frame_;
    Camera* camera = engine.mainCamera();
    const Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderClear(renderer_);

    if (camera && width > 0 && height > 0) {
        const Matrix2D view = CameraMap(*camera, width, height);
        // A broken camera map leaves only the background; the overlays don't use it and are still
        // drawn.
        if (Finite(view)) {
            // The clipped layer's rectangle in pixels, when the layer is one of the engine's.
            const std::vector<std::string>& layers = engine.sortingLayers().layers();
            // The name is looked up first so that an unknown layer clips nothing.
            const bool clips = !camera->clip.layer.empty() &&
                               std::find(layers.begin(), layers.end(), camera->clip.layer) != layers.end();
            const int clipLayer = clips ? engine.sortingLayers().IndexOf(camera->clip.layer) : -1;
            SDL_Rect clipRect{0, 0, 0, 0};
            if (clips) {
                // The map turns y over, so the corner with the smaller world y gets the larger
                // pixel y. The edges are therefore sorted before use.
                const Vector2 a = view.Apply(camera->clip.min), b = view.Apply(camera->clip.max);
                auto px = [](float v, int limit) {
                    return std::isfinite(v)
                               ? static_cast<int>(std::clamp(std::lround(v), 0L, static_cast<long>(limit)))
                               : 0;
                };
                // Edges are rounded and held inside the frame: from -20.4 to 300.6 in a width of
                // 1280 becomes 0 to 301. A rectangle wholly outside collapses to an empty one.
                const int x0 = px(std::min(a.x, b.x), width), x1 = px(std::max(a.x, b.x), width);
                const int y0 = px(std::min(a.y, b.y), height), y1 = px(std::max(a.y, b.y), height);
                clipRect = {x0, y0, x1 - x0, y1 - y0};
            }
            for (Renderer* r : engine.DrawList()) {
                // There is just one rectangle, so comparing pointers is enough to tell a change,
                // and SDL is called only where the draw list enters or leaves the clipped layer.
                const SDL_Rect* clip = clips && r->sortingLayerIndex() == clipLayer ? &clipRect : nullptr;
                if (clip != clip_) {
                    // A rectangle with nothing in it clips everything; SDL takes an empty one as none.
                    SDL_RenderSetClipRect(renderer_, clip ? clip : nullptr);
                    clip_ = clip;
                }
                if (clip_ && (clip_->w <= 0 || clip_->h <= 0)) continue;
                if (r->kind() == Renderer::Kind::Sprite)
                    DrawSprite(static_cast<const SpriteRenderer&>(*r), view);
                else
                    DrawLabel(static_cast<const TextLabel&>(*r), view);
            }
            // The outlines and overlays below must not be clipped, and clip_ must not keep
            // pointing at clipRect, which is local to this block.
            if (clip_) SDL_RenderSetClipRect(renderer_, nullptr);
            clip_ = nullptr;
            if (engine.physics().drawColliders) DrawColliders(engine, view);
        }
    }
    // Dialogs come second and so cover the keyboard.
    if (overlays.keyboard) overlays.keyboard->Draw(renderer_, *text_, width, height);
    if (overlays.dialogs) overlays.dialogs->Draw(renderer_, *text_, width, height);
    // Both steps wait until everything is drawn: the text renderer is used up to the overlays, and
    // the cache sweep needs this frame's stamps.
    text_->EndFrame();
    ReleaseUnused();
}

void SdlRenderer::DrawSprite(const SpriteRenderer& sprite, const Matrix2D& view) {
    if (!sprite.texture || sprite.color.a <= 0) return;
    // Needed even when the sprite is later drawn from its image: it stamps the cache entry and
    // checks that the buffer holds every row, which CopyScaled and BlitAffine read directly.
    SDL_Texture* tex = TextureFor(*sprite.texture);
    if (!tex) return;
    Matrix2D local;  // flips mirror the centred quad
    local.a = sprite.flipX ? -1.0f : 1.0f;
    local.d = sprite.flipY ? -1.0f : 1.0f;
    // The flip is applied first, in the sprite's own space, so it mirrors about the sprite's
    // centre whatever its rotation or position.
    const Matrix2D m = Then(Then(local, sprite.transform().localToWorld()), view);
    if (!Finite(m)) return;
    const Vector2 size = sprite.LocalSize();
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) return;
    const SDL_Color color{Channel(sprite.color.r), Channel(sprite.color.g), Channel(sprite.color.b),
                          Channel(sprite.color.a)};

    std::vector<Quad> quads;
    const SpriteBorder& b = sprite.border;
    // Sliced mode without a border has nothing to keep unstretched and is drawn as one quad.
    const bool sliced = sprite.drawMode == SpriteRenderer::DrawMode::Sliced &&
                        (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0);
    if (!sliced) {
        quads.push_back({-size.x / 2, -size.y / 2, size.x / 2, size.y / 2, 0, 0, 1, 1});
    } else {
        const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;
        const Cuts cx = SliceAxis(size.x, b.left, b.right, ppu, sprite.texture->width());
        // The bottom border is the low side here because local y runs up.
        const Cuts cy = SliceAxis(size.y, b.bottom, b.top, ppu, sprite.texture->height());
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // A zero border or a used-up middle gives two equal cuts; such a cell has no area.
                // For the rest, a bottom cut at 0.25 takes texture rows from 0.75 to 1.
                if (cx.pos[i] == cx.pos[i + 1] || cy.pos[j] == cy.pos[j + 1]) continue;
                // y runs up locally and down in the texture: the bottom strip is the texture's last rows.
                quads.push_back({cx.pos[i], cy.pos[j], cx.pos[i + 1], cy.pos[j + 1], cx.tex[i],
                                 1 - cy.tex[j + 1], cx.tex[i + 1], 1 - cy.tex[j]});
            }
        }
    }
    // When the copy isn't made, the sprite falls through to the ordinary quads, so a false result
    // costs speed and not the picture.
    if (direct_ && !sliced && m.b == 0 && m.c == 0 && CopyScaled(sprite, m, color)) return;
    // Turned or sheared sprites are written into the surface's memory, which needs this exact byte
    // order and four bytes a pixel.
    if (direct_ && (m.b != 0 || m.c != 0) && direct_->format->format == SDL_PIXELFORMAT_RGBA32) {
        // What the renderer has queued goes first, so the order of drawing stays.
        SDL_RenderFlush(renderer_);
        if (SDL_LockSurface(direct_) != 0) return;
        // A clipped layer draws into the part of the surface inside its rectangle.
        const SDL_Rect area = clip_ ? *clip_ : SDL_Rect{0, 0, direct_->w, direct_->h};
        // Pixels start at the clip rectangle's corner: for (10, 2) and a pitch of 5120 that is 2 *
        // 5120 + 10 * 4 = 10280 bytes in. The pitch stays that of the whole surface.
        const BlitTarget target{static_cast<std::uint8_t*>(direct_->pixels) +
                                    static_cast<std::ptrdiff_t>(area.y) * direct_->pitch + area.x * 4,
                                area.w, area.h, direct_->pitch};
        DeviceTexture& d = textures_[sprite.texture->id()];
        // Built once for each version of the picture and kept in its cache entry, so they are
        // released together with the texture.
        if (!d.tiles || d.tilesVersion != sprite.texture->version()) {
            d.tiles = std::make_unique<ClearTiles>(ClearTiles::Of(sprite.texture->image()));
            d.tilesVersion = sprite.texture->version();
        }
        // The target begins at the clip corner, so the map is moved back by the same amount and
        // the sprite stays where it was on screen.
        Matrix2D shifted = m;
        shifted.tx -= static_cast<float>(area.x);
        shifted.ty -= static_cast<float>(area.y);
        for (const Quad& q : quads)
            BlitAffine(target, sprite.texture->image(), {q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1},
                       shifted, {color.r, color.g, color.b, color.a}, d.tiles.get());
        SDL_UnlockSurface(direct_);
        return;
    }
    DrawQuads(renderer_, tex, quads, m, color);
}

void SdlRenderer::DrawLabel(const TextLabel& label, const Matrix2D& view) {
    if (label.text.empty() || label.color.a <= 0 || label.fontSize <= 0) return;
    const Matrix2D m = Then(label.transform().localToWorld(), view);
    if (!Finite(m)) return;
    const float em = static_cast<float>(label.fontSize) / 100.0f;  // line height, local units
    // The length in pixels of one local unit along y, which rotation doesn't change. A font size
    // of 50 makes em 0.5; at 100 pixels per unit wanted and px are 50 and k is 0.01.
    const float pixelsPerLocal = std::hypot(m.b, m.d);
    const float wanted = em * pixelsPerLocal;
    // The negated form also stops NaN before it is rounded.
    if (!(wanted >= 1.0f)) return;  // too small to see (or a zero scale)
    // Past the cap the glyphs are laid out at the largest size and k grows, so the scaled path
    // below enlarges them to the right size.
    const int px = std::min(static_cast<int>(std::lround(wanted)), SdlTextRenderer::kMaxPixelSize);
    const float k = em / static_cast<float>(px);  // local units per layout pixel

    TextAlign align = TextAlign::Center;
    float ax = 0.5f, ay = 0.5f;  // anchor inside the block, from its top-left
    switch (label.alignment) {
        case TextAlignment::UpperLeft:
            align = TextAlign::Left, ax = 0, ay = 0;
            break;
        case TextAlignment::UpperCenter:
            align = TextAlign::Center, ax = 0.5f, ay = 0;
            break;
        case TextAlignment::UpperRight:
            align = TextAlign::Right, ax = 1, ay = 0;
            break;
        case TextAlignment::MiddleLeft:
            align = TextAlign::Left, ax = 0, ay = 0.5f;
            break;
        case TextAlignment::MiddleCenter:
            align = TextAlign::Center, ax = 0.5f, ay = 0.5f;
            break;
        case TextAlignment::MiddleRight:
            align = TextAlign::Right, ax = 1, ay = 0.5f;
            break;
        case TextAlignment::LowerLeft:
            align = TextAlign::Left, ax = 0, ay = 1;
            break;
        case TextAlignment::LowerCenter:
            align = TextAlign::Center, ax = 0.5f, ay = 1;
            break;
        case TextAlignment::LowerRight:
            align = TextAlign::Right, ax = 1, ay = 1;
            break;
    }
    // Converted to layout pixels: a width of 3 at k = 0.01 wraps at 300. Zero means no wrapping,
    // and only then does maxWidth apply.
    const float wrap = label.width > 0 && std::isfinite(label.width) ? label.width / k : 0.0f;
    // A line too long for its place (a name typed or loaded without limit) is cut with "…".
    const std::string_view shown = wrap == 0 && label.maxWidth > 0 && std::isfinite(label.maxWidth)
                                       ? text_->Fit(label.text, px, label.maxWidth / k, label.richText)
                                       : std::string_view(label.text);
    const TextLayout& layout = text_->Layout(shown, px, wrap, align, label.richText);
    // Also keeps the division by the line count below from meeting zero.
    if (layout.lineCount == 0) return;
    const float spacing = std::isfinite(label.lineSpacing) ? label.lineSpacing : 1.0f;
    const float skip = layout.height / static_cast<float>(layout.lineCount);
    // Spacing stretches the steps between lines but not the last line's own height: three lines of
    // 40 at 1.5 give 40 * (2 * 1.5 + 1) = 160.
    const float blockH = skip * ((layout.lineCount - 1) * spacing + 1);
    // The point of the block, in layout pixels, that falls on the label's position.
    const float originX = layout.width * ax, originY = blockH * ay;

    const Uint8 alpha = Channel(label.color.a);
    auto colorOf = [&](const TextPiece& p) {
        // A piece's own colour replaces the label's, but not its alpha, so fading the label fades
        // coloured words too. The two alphas multiply: 128 and 128 give 64.
        SDL_Color c = p.hasColor ? SDL_Color{p.r, p.g, p.b, alpha}
                                 : SDL_Color{Channel(label.color.r), Channel(label.color.g),
                                             Channel(label.color.b), alpha};
        c.a = static_cast<Uint8>(c.a * p.a / 255);
        return c;
    };
    // The outline: the glyphs in its colour at points of a circle of its width around their place,
    // under the text.
    std::vector<Vector2> rim;
    if (label.outlineWidth > 0 && std::isfinite(label.outlineWidth) && label.outlineColor.a > 0) {
        // In pixels and capped at 16, as the offsets are. Below half a pixel the outline is left
        // out.
        const float r = std::min(label.outlineWidth * pixelsPerLocal, 16.0f);
        if (r >= 0.5f) {
            // Each point means drawing all the glyphs once more, so a narrow rim makes do with
            // eight.
            const int points = r < 1.5f ? 8 : 16;
            for (int i = 0; i < points; ++i) {
                const float a = static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / points;
                rim.push_back({r * std::cos(a), r * std::sin(a)});
            }
            // A wide ring alone can leave a gap between itself and thin strokes; eight points at
            // half the radius fill in between.
            if (r >= 3.0f)
                for (int i = 0; i < 8; ++i) {
                    const float a = static_cast<float>(i) * static_cast<float>(M_PI) / 4;
                    rim.push_back({r / 2 * std::cos(a), r / 2 * std::sin(a)});
                }
        }
    }
    // Multiplied by the label's alpha so that the outline fades along with the text.
    const SDL_Color outline{Channel(label.outlineColor.r), Channel(label.outlineColor.g),
                            Channel(label.outlineColor.b), Channel(label.outlineColor.a * label.color.a)};

    // Upright text at the size its runs were rendered at is copied pixel for pixel to whole-pixel
    // places: a run resampled by even a hair drops or doubles rows and columns of its glyphs (an
    // "H" that loses its bar, half a "w" gone dark). Anything turned, mirrored, stretched or
    // beyond the largest rendered size is drawn scaled.
    const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0 && std::abs(m.a + m.d) <= 0.02f * -m.d &&
                         wanted < SdlTextRenderer::kMaxPixelSize + 0.5f;
    // With d negative, a + d is the difference between the two scales, allowed up to 2 percent:
    // 100 and -101 pass, 100 and -105 don't. Within that the pieces are placed unscaled.
    if (upright) {
        // The block's corner is rounded once and the pieces are placed from it, so a label moving
        // by fractions of a pixel shifts as a whole and its words don't jitter against each other.
        const Vector2 origin = m.Apply({-originX * k, originY * k});
        const int ox = static_cast<int>(std::lround(origin.x)), oy = static_cast<int>(std::lround(origin.y));
        auto copy = [&](const TextPiece& p, SDL_Color c, int dx, int dy) {
            SDL_SetTextureColorMod(p.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(p.texture, c.a);
            const SDL_Rect dst{ox + static_cast<int>(std::lround(p.x)) + dx,
                               oy + static_cast<int>(std::lround(p.y * spacing)) + dy, p.w, p.h};
            SDL_RenderCopy(renderer_, p.texture, nullptr, &dst);
        };
        // The rim of every piece is drawn before any text, or the outline of one piece could cover
        // the letters of its neighbour.
        if (outline.a > 0)
            for (const Vector2& o : rim)
                for (const TextPiece& p : layout.pieces)
                    if (p.texture)
                        copy(p,
                             SDL_Color{outline.r, outline.g, outline.b,
                                       static_cast<Uint8>(outline.a * p.a / 255)},
                             static_cast<int>(std::lround(o.x)), static_cast<int>(std::lround(o.y)));
        for (const TextPiece& p : layout.pieces)
            if (p.texture) copy(p, colorOf(p), 0, 0);
        return;
    }
    auto quad = [&](const TextPiece& p, SDL_Color c, Vector2 shift) {
        // Layout y runs down and local y up, hence the minus signs. A piece of height 40 at the
        // top of a block with originY 20 and k = 0.01 spans 0.2 down to -0.2.
        const float top = p.y * spacing;
        const float x0 = (p.x - originX) * k + shift.x, x1 = (p.x + p.w - originX) * k + shift.x;
        const float y1 = -(top - originY) * k + shift.y, y0 = -(top + p.h - originY) * k + shift.y;
        DrawQuads(renderer_, p.texture, {Quad{x0, y0, x1, y1, 0, 0, 1, 1}}, m, c);
    };
    // Rim offsets are in pixels with y down, while the quad wants local units with y up, so they
    // are divided by the scale and y is negated.
    if (outline.a > 0)
        for (const Vector2& o : rim)
            for (const TextPiece& p : layout.pieces)
                if (p.texture)
                    quad(
                        p,
                        SDL_Color{outline.r, outline.g, outline.b, static_cast<Uint8>(outline.a * p.a / 255)},
                        {o.x / pixelsPerLocal, -o.y / pixelsPerLocal});
    for (const TextPiece& p : layout.pieces)
        if (p.texture) quad(p, colorOf(p), {0, 0});
}

void SdlRenderer::DrawColliders(Engine& engine, const Matrix2D& view) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 60, 255, 90, 230);
    std::vector<SDL_FPoint> line;
    for (const Collider2D* c : engine.physics().colliders()) {
        if (!c->isActiveAndEnabled()) continue;
        line.clear();
        if (c->shape() == Collider2D::Shape::Circle) {
            const Vector2 centre = c->worldCenter();
            const float r = c->worldRadius();
            // Runs one past the segment count: point 48 repeats point 0 and closes the circle.
            for (int i = 0; i <= kCircleSegments; ++i) {
                const float a = static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / kCircleSegments;
                const Vector2 p = view.Apply({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
                line.push_back({p.x, p.y});
            }
        } else {
            auto pts = c->worldPoints();
            // Fewer than two points make no line, and an empty list has no front to close with.
            if (pts.size() < 2) continue;
            for (const Vector2& w : pts) {
                const Vector2 p = view.Apply(w);
                line.push_back({p.x, p.y});
            }
            line.push_back(line.front());
        }
        // One bad point drops the whole outline, since SDL gets the points as a single line.
        bool finite = true;
        for (const SDL_FPoint& p : line) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        if (finite) SDL_RenderDrawLinesF(renderer_, line.data(), static_cast<int>(line.size()));
    }
}

// Draws an unrotated sprite from a copy already stretched to its size on screen, so the stretch
// isn't repeated each frame. False means nothing was drawn.
bool SdlRenderer::CopyScaled(const SpriteRenderer& sprite, const Matrix2D& m, SDL_Color color) {
    const Texture& texture = *sprite.texture;
    const Image& image = texture.image();
    const Vector2 size = sprite.LocalSize();
    const Vector2 p0 = m.Apply({-size.x / 2, -size.y / 2}), p1 = m.Apply({size.x / 2, size.y / 2});
    const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x),
                        std::abs(p1.y - p0.y)};
    // Whole pixels as the renderer takes the rectangle; only real rescaling is worth a copy.
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    // Sizes are cut to whole pixels, 99.7 to 99. At the picture's own size a copy would gain
    // nothing, and past 8192 it would be too large.
    if (w <= 0 || h <= 0 || (w == image.width && h == image.height) || w > 8192 || h > 8192) return false;
    // Limits memory to four times the picture's pixels plus 65536: a 100 by 100 picture may have a
    // copy of 300 by 300 (90000) but not of 400 by 400 (160000), the limit being 105536.
    if (static_cast<long long>(w) * h > 4LL * image.width * image.height + 65536) return false;
    // Version and size are part of the key, so changed pixels or a new scale make a new entry, and
    // the old one waits for ReleaseUnused.
    const ScaledKey key{texture.id(), texture.version(), w, h};
    auto [it, made] = scaled_.try_emplace(key);
    ScaledTexture& entry = it->second;
    if (made) entry.firstSeen = frame_;
    entry.lastUsed = frame_;
    // On first sight only the bare entry is stored. A sprite that grows or shrinks each frame gets
    // a new key each time and so never pays for a stretch.
    if (!entry.texture) {
        // Worth a copy once the sprite keeps its size from one frame to the next.
        if (entry.firstSeen == frame_) return false;
        // This surface uses the image's own memory, which must stay in place until it is freed
        // below; it is only read, which makes the const_cast acceptable. The stretch needs source
        // and target in one 32-bit format, hence the conversion.
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                               image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* wide = source ? SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (wide && out && SDL_SoftStretchLinear(wide, nullptr, out, nullptr) == 0) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, out);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
        // The texture has its own pixels by now. Freeing null is allowed, so one path serves
        // success and every failure.
        SDL_FreeSurface(out);
        SDL_FreeSurface(wide);
        SDL_FreeSurface(source);
        if (!entry.texture) {
            // Without its entry the sprite counts as new next frame, so a failing stretch isn't
            // tried again at once. The reference entry is dead after this.
            scaled_.erase(key);
            return false;
        }
    }
    SDL_SetTextureColorMod(entry.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(entry.texture, color.a);
    int flip = SDL_FLIP_NONE;
    if (m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (m.d > 0) flip |= SDL_FLIP_VERTICAL;
    // The size is whole, matching the copy, so it isn't resampled; the position keeps its
    // fraction.
    const SDL_FRect at{dst.x, dst.y, static_cast<float>(w), static_cast<float>(h)};
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, entry.texture, nullptr, &at);
    else
        SDL_RenderCopyExF(renderer_, entry.texture, nullptr, &at, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlRenderer::ReleaseUnused() {
    // Sweeping once in 60 frames means an idle texture goes after 601 to 660 frames, depending on
    // when it was last used.
    if (frame_ % 60 != 0) return;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const std::uint64_t idle = frame_ - it->second.lastUsed;
        // A bare entry is dropped much sooner. One frame of idleness is allowed because it may
        // have been seen just last frame and be due for its copy in the next.
        if (idle > kKeepTextureFrames || (!it->second.texture && idle > 1)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // Erasing invalidates the iterator, so the loop goes on from the one returned.
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepTextureFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace korvex
