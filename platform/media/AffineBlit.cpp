#include "platform/media/AffineBlit.h"

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

// The pixels p (integers) of a row where lo <= start + step * p < hi, as [first, last).
void Span(double start, double step, double lo, double hi, double& first, double& last) {
    if (step == 0) {
        if (!(start >= lo && start < hi)) first = last = 0;
        return;
    }
    double a = (lo - start) / step, b = (hi - start) / step;
    if (step < 0) std::swap(a, b);
    // start + step * p >= lo: p >= a (step > 0) or p <= a (step < 0); the ends stay as the edge
    // rule wants them: the lower edge in, the upper edge out.
    first = std::max(first, step > 0 ? std::ceil(a) : std::floor(a) + 1);
    last = std::min(last, step > 0 ? std::ceil(b) : std::floor(b) + 1);
}

// x * y / 255, rounded, for 0..255 each (exact for every such pair).
inline int Mul(int x, int y) {
    const int t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Texel coordinates in 16.16 fixed point.
constexpr double kFix = 65536.0;

}  // namespace

ClearTiles ClearTiles::Of(const Image& picture) {
    ClearTiles t;
    if (picture.empty()) return t;
    const int block = 1 << SHIFT;
    t.columns = (picture.width + block - 1) / block;
    t.rows = (picture.height + block - 1) / block;
    t.clear.assign(static_cast<std::size_t>(t.columns) * t.rows, 1);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
        for (int x = 0; x < picture.width; ++x)
            if (row[x * 4 + 3] != 0)
                t.clear[static_cast<std::size_t>((y >> SHIFT) * t.columns + (x >> SHIFT))] = 0;
    }
    return t;
}

namespace {

// Steps until a coordinate (16.16) moving by `step` leaves the block [lo, hi) of whole texels.
std::int64_t StepsInBlock(std::int64_t at, std::int64_t step, std::int64_t lo, std::int64_t hi) {
    if (step > 0) return ((hi << 16) - at + step - 1) / step;
    if (step < 0) return (at - (lo << 16)) / -step + 1;
    return INT64_MAX;
}

}  // namespace

void BlitAffine(const BlitTarget& target, const Image& texture, const BlitQuad& q, const Matrix2D& m,
                BlitTint tint, const ClearTiles* tiles) {
    if (tiles && (tiles->columns << ClearTiles::SHIFT < texture.width ||
                  tiles->rows << ClearTiles::SHIFT < texture.height))
        tiles = nullptr;
    if (!target.pixels || target.width <= 0 || target.height <= 0 || texture.empty() || tint.a == 0) return;
    if (texture.rgba.size() < static_cast<std::size_t>(texture.width) * texture.height * 4) return;
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return;
    if (!(q.x1 > q.x0) || !(q.y1 > q.y0) || !std::isfinite(q.x0 + q.x1 + q.y0 + q.y1)) return;
    // Target pixel -> local point.
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double tx = m.tx, ty = m.ty;

    // The rectangle's corners bound the rows to visit.
    double minY = 1e30, maxY = -1e30;
    for (float x : {q.x0, q.x1})
        for (float y : {q.y0, q.y1}) {
            const double sy = static_cast<double>(m.c) * x + static_cast<double>(m.d) * y + ty;
            minY = std::min(minY, sy);
            maxY = std::max(maxY, sy);
        }
    const int rowFirst = std::max(0, static_cast<int>(std::floor(minY)));
    const int rowLast = std::min(target.height, static_cast<int>(std::ceil(maxY)) + 1);

    const int tw = texture.width, th = texture.height;
    // Texel coordinates per local unit.
    const double du = (static_cast<double>(q.u1) - q.u0) / (static_cast<double>(q.x1) - q.x0) * tw;
    const double dv = -(static_cast<double>(q.v1) - q.v0) / (static_cast<double>(q.y1) - q.y0) * th;
    const double u0 = static_cast<double>(q.u0) * tw - q.x0 * du;  // u at local x = 0
    const double v0 = static_cast<double>(q.v0) * th - q.y1 * dv;  // v at local y = 0
    const std::uint8_t* tex = texture.rgba.data();

    for (int row = rowFirst; row < rowLast; ++row) {
        const double sy = row + 0.5 - ty;
        // Local point of the row's pixel 0 centre, and its step per pixel.
        const double lx0 = ia * (0.5 - tx) + ib * sy, ly0 = ic * (0.5 - tx) + id * sy;
        double first = 0, last = target.width;
        Span(lx0, ia, q.x0, q.x1, first, last);
        Span(ly0, ic, q.y0, q.y1, first, last);
        if (!(last > first)) continue;
        const int p0 = static_cast<int>(first), p1 = static_cast<int>(last);
        std::uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + p0 * 4;
        // u and v at the span's first pixel and their steps, clamped into the picture: the span
        // only holds centres inside the rectangle, so clamping moves them by rounding at most.
        const double uStart = u0 + du * (lx0 + ia * p0), vStart = v0 + dv * (ly0 + ic * p0);
        if (!(std::abs(uStart) < 1e9 && std::abs(vStart) < 1e9)) continue;
        auto fixed = [](double x) { return static_cast<std::int64_t>(std::floor(x * kFix)); };
        std::int64_t u = fixed(uStart), v = fixed(vStart);
        const std::int64_t stepU = fixed(du * ia), stepV = fixed(dv * ic);
        const std::int64_t maxU = static_cast<std::int64_t>(tw - 1), maxV = static_cast<std::int64_t>(th - 1);
        const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
        for (int p = p0; p < p1; ++p, out += 4, u += stepU, v += stepV) {
            const std::int64_t x = std::clamp<std::int64_t>(u >> 16, 0, maxU);
            const std::int64_t y = std::clamp<std::int64_t>(v >> 16, 0, maxV);
            if (tiles && tiles->Clear(x, y)) {
                // Over the rest of the clear block at once (at least this pixel).
                const std::int64_t bx = x >> ClearTiles::SHIFT << ClearTiles::SHIFT,
                                   by = y >> ClearTiles::SHIFT << ClearTiles::SHIFT;
                const std::int64_t lastX = (x >= maxU && stepU > 0) || (x == 0 && stepU < 0)
                                               ? INT64_MAX
                                               : StepsInBlock(u, stepU, bx, bx + (1 << ClearTiles::SHIFT));
                const std::int64_t lastY = (y >= maxV && stepV > 0) || (y == 0 && stepV < 0)
                                               ? INT64_MAX
                                               : StepsInBlock(v, stepV, by, by + (1 << ClearTiles::SHIFT));
                const std::int64_t skip = std::clamp<std::int64_t>(std::min(lastX, lastY), 1, p1 - p) - 1;
                p += static_cast<int>(skip);
                out += skip * 4;
                u += stepU * skip;
                v += stepV * skip;
                continue;
            }
            const std::uint8_t* t = tex + (y * tw + x) * 4;
            if (t[3] == 0) continue;
            int r = t[0], g = t[1], b = t[2], alpha = t[3];
            if (!plain) {
                alpha = Mul(alpha, tint.a);
                if (alpha == 0) continue;
                r = Mul(r, tint.r);
                g = Mul(g, tint.g);
                b = Mul(b, tint.b);
            }
            if (alpha == 255) {
                out[0] = static_cast<std::uint8_t>(r);
                out[1] = static_cast<std::uint8_t>(g);
                out[2] = static_cast<std::uint8_t>(b);
                out[3] = 255;
                continue;
            }
            const int keep = 255 - alpha;
            out[0] = static_cast<std::uint8_t>(Mul(r, alpha) + Mul(out[0], keep));
            out[1] = static_cast<std::uint8_t>(Mul(g, alpha) + Mul(out[1], keep));
            out[2] = static_cast<std::uint8_t>(Mul(b, alpha) + Mul(out[2], keep));
            out[3] = static_cast<std::uint8_t>(alpha + Mul(out[3], keep));
        }
    }
}

}  // namespace korvex
