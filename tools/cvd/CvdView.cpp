// How a picture looks to players with the common colour-vision deficiencies: applies the
// full-severity protanopia, deuteranopia and tritanopia simulation matrices of Machado, Oliveira
// and Fernandes (2009) to a screenshot, in linear light, and writes the original and the three
// views as one 2 x 2 sheet (original, protanopia / deuteranopia, tritanopia), or one view alone.
//   korvex_cvd IN.png OUT.png [protan|deutan|tritan]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Pictures.h"

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Severity 1.0 of each deficiency (linear RGB to linear RGB).
constexpr Matrix PROTAN{{{0.152286f, 1.052583f, -0.204868f},
                         {0.114503f, 0.786281f, 0.099216f},
                         {-0.003882f, -0.048116f, 1.051998f}}};
// The rows of these matrices sum to 1 within rounding, so greys stay grey: equal linear r, g and b
// come out as the same value.
constexpr Matrix DEUTAN{{{0.367322f, 0.860646f, -0.227968f},
                         {0.280085f, 0.672501f, 0.047413f},
                         {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix TRITAN{{{1.255528f, -0.076749f, -0.178779f},
                         {-0.078411f, 0.930809f, 0.147602f},
                         {0.004733f, 0.691367f, 0.303900f}}};

// Undoes the sRGB curve for one byte, because the matrices hold only for linear light. Bytes up to
// 10 (10 / 255 = 0.039) take the straight segment, 11 and above the power curve.
float ToLinear(std::uint8_t v) {
    const float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t ToSrgb(float c) {
    // The matrices have negative entries and entries above 1, so results can leave 0..1. Pure red
    // through TRITAN gives 1.2555 red and -0.0784 green; clamped, they become 255 and 0 instead of
    // wrapping in the byte cast.
    c = std::clamp(c, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(s * 255.0f));
}

korvex::Image Simulate(const korvex::Image& in, const Matrix& m) {
    // A channel has only 256 possible values, so a table replaces three power calls per pixel.
    std::array<float, 256> linear{};
    for (int i = 0; i < 256; ++i) linear[i] = ToLinear(static_cast<std::uint8_t>(i));
    // Copying the input carries over size and alpha; the loop then overwrites just the three
    // colour bytes of each pixel.
    korvex::Image out = in;
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        const float r = linear[in.rgba[i]], g = linear[in.rgba[i + 1]], b = linear[in.rgba[i + 2]];
        for (int k = 0; k < 3; ++k) out.rgba[i + k] = ToSrgb(m[k][0] * r + m[k][1] * g + m[k][2] * b);
    }
    return out;
}

// Copies row by row, 4 bytes per pixel, without clipping: the picture must fit inside the sheet at
// (x0, y0), and the sheet's pixels must already be allocated.
void Paste(korvex::Image& sheet, const korvex::Image& picture, int x0, int y0) {
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(&picture.rgba[static_cast<std::size_t>(y) * picture.width * 4], picture.width * 4,
                    &sheet.rgba[(static_cast<std::size_t>(y0 + y) * sheet.width + x0) * 4]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: korvex_cvd IN.png OUT.png [protan|deutan|tritan]\n");
        return 2;
    }
    auto in = korvex::LoadPicture(argv[1]);
    if (!in || in->empty()) {
        std::fprintf(stderr, "korvex_cvd: %s\n", in ? "empty picture" : in.error().c_str());
        return 1;
    }
    korvex::Image out;
    if (argc == 4) {
        const std::string kind = argv[3];
        // Checked before the choice below, whose last branch would take any unknown name as
        // tritan.
        if (kind != "protan" && kind != "deutan" && kind != "tritan") {
            std::fprintf(stderr, "korvex_cvd: unknown view %s\n", kind.c_str());
            return 2;
        }
        out = Simulate(*in, kind == "protan" ? PROTAN : kind == "deutan" ? DEUTAN : TRITAN);
    } else {
        const int w = in->width, h = in->height;
        out.width = 2 * w;
        out.height = 2 * h;
        // The cast comes first so that the product is computed in size_t rather than int. A 100 x
        // 50 picture gets a 200 x 100 sheet, with views at (0,0), (100,0), (0,50) and (100,50).
        out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
        Paste(out, *in, 0, 0);
        Paste(out, Simulate(*in, PROTAN), w, 0);
        Paste(out, Simulate(*in, DEUTAN), 0, h);
        Paste(out, Simulate(*in, TRITAN), w, h);
    }
    if (auto st = korvex::SavePng(out, argv[2]); !st) {
        std::fprintf(stderr, "korvex_cvd: %s\n", st.error().c_str());
        return 1;
    }
    return 0;
}
