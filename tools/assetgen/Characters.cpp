// The navigator of the result screen, drawn from flat shapes. Every picture shares the figure;
// the face and the arm change with the mood.
#include <cmath>

#include "Art.h"
#include "Pictures.h"
#include "Rng.h"

namespace korvex::assetgen {
namespace {

// The figure is laid out in plain pixel positions for this canvas, mirrored about x = 256.
constexpr int kWidth = 512;
constexpr int kHeight = 768;
constexpr float kPi = 3.14159265f;

const Color kHair{0.25f, 0.21f, 0.48f, 1};
const Color kHairLight{0.42f, 0.38f, 0.72f, 1};
const Color kSkin{1.0f, 0.89f, 0.8f, 1};
const Color kSkinShade{0.94f, 0.78f, 0.7f, 1};
const Color kCoat{0.95f, 0.96f, 1.0f, 1};
const Color kTrim{0.15f, 0.72f, 0.8f, 1};
const Color kIris{0.2f, 0.62f, 0.78f, 1};
const Color kIrisDark{0.12f, 0.25f, 0.5f, 1};
const Color kInk{0.16f, 0.12f, 0.24f, 1};
const Color kMouth{0.62f, 0.17f, 0.24f, 1};
const Color kWhite{1, 1, 1, 1};

enum class Eyes { Open, Closed, Sparkling, Worried };
enum class Mouth { Small, Open, Grin, Frown };

// CharacterPicture fills this by position, so reordering the fields would silently swap the three
// flags.
struct Mood {
    Eyes eyes;
    Mouth mouth;
    bool wave;
    bool sparkles;
    bool tear;
};

// Wider than the head (182 against 148), so hair shows on both sides once Head is painted over it.
// The two long strands mirror each other: their x values add up to 512.
void BackHair(ImageCanvas& c) {
    FillEllipse(c, 256, 318, 182, 196, kHair);
    c.FillPolygon({{96, 300}, {62, 520}, {78, 700}, {130, 640}, {168, 420}}, kHair);
    c.FillPolygon({{416, 300}, {450, 520}, {434, 700}, {382, 640}, {344, 420}}, kHair);
}

// The neck starts at 450, above the chin at 488, so Head has to be drawn afterwards to cover its
// top. The coat then hides the neck's lower end.
void Body(ImageCanvas& c) {
    c.FillRect(226, 450, 60, 100, kSkinShade);
    c.FillPolygon({{140, 548}, {372, 548}, {430, 768}, {82, 768}}, kCoat);
    // Collar and trim.
    c.FillPolygon({{200, 540}, {256, 610}, {312, 540}, {292, 536}, {256, 580}, {220, 536}}, kTrim);
    c.Line(256, 610, 256, 768, 4, WithAlpha(kTrim, 0.8f));
    c.Line(140, 548, 96, 740, 6, WithAlpha(kTrim, 0.7f));
    c.Line(372, 548, 416, 740, 6, WithAlpha(kTrim, 0.7f));
    // The emblem on the chest: the game's ring of buttons.
    Glow(c, 256, 672, 60, WithAlpha(kTrim, 0.5f));
    c.Ring(256, 672, 28, 20, kTrim);
    for (int i = 0; i < 8; ++i) {
        // The half-step offset of 22.5 degrees leaves a gap at the top instead of a button. Radius
        // 24 is the middle of the ring's band from 20 to 28.
        const float a = kPi / 8 + i * kPi / 4;
        c.FillCircle(256 + 24 * std::sin(a), 672 - 24 * std::cos(a), 4, kWhite);
    }
}

void Head(ImageCanvas& c) {
    FillEllipse(c, 256, 332, 148, 156, kSkin);
}

// Builds the cap as a single outline: over the top of the head from left to right, then back from
// right to left along the fringe.
void FrontHair(ImageCanvas& c) {
    std::vector<Vector2> cap;
    for (int i = 0; i <= 24; ++i) {
        // With y down, angles between 1 and 2 pi are the upper half. The sweep runs from x of
        // about 88 to about 424.
        const float a = kPi * (1.02f + 0.96f * i / 24.0f);
        cap.push_back({256 + 168 * std::cos(a), 318 + 178 * std::sin(a)});
    }
    // Bangs: a zigzag fringe across the forehead.
    const float xs[] = {412, 380, 352, 322, 290, 256, 222, 190, 160, 132, 100};
    const float ys[] = {318, 288, 302, 272, 294, 264, 292, 270, 300, 286, 318};
    // These points must go on from right to left, where the arc ended; the other direction would
    // make the outline cross itself.
    for (int i = 0; i < 11; ++i) cap.push_back({xs[i], ys[i]});
    c.FillPolygon(cap, kHair);
    // Side locks framing the face.
    c.FillPolygon({{104, 300}, {132, 300}, {140, 470}, {116, 520}, {96, 420}}, kHair);
    c.FillPolygon({{408, 300}, {380, 300}, {372, 470}, {396, 520}, {416, 420}}, kHair);
    // Shine.
    Arc(c, 256, 300, 130, 120, kPi * 1.2f, kPi * 1.42f, 8, WithAlpha(kHairLight, 0.8f));
    Arc(c, 256, 300, 130, 120, kPi * 1.5f, kPi * 1.6f, 8, WithAlpha(kHairLight, 0.8f));
    // A star clip in the hair.
    Sparkle(c, 362, 214, 26, Color{1.0f, 0.86f, 0.35f, 1});
}

// Stacks an open eye from the white up to the highlights, so the order of the calls matters. The
// flag `left` means the left side of the screen and only picks which way the lash flicks.
void Eye(ImageCanvas& c, float x, float y, Eyes eyes, bool left) {
    switch (eyes) {
        case Eyes::Closed:
            // Only the upper part of the ellipse is drawn, giving a lid that bows upwards like a
            // smiling eye.
            Arc(c, x, y + 8, 28, 20, kPi * 1.1f, kPi * 1.9f, 7, kInk);
            return;
        case Eyes::Open:
        case Eyes::Sparkling:
        case Eyes::Worried: {
            // Moves the iris, pupil and highlights 6 pixels down while the white and the lash line
            // stay, which lowers the gaze.
            const float look = eyes == Eyes::Worried ? 6.0f : 0.0f;
            FillEllipse(c, x, y, 30, 36, kWhite);
            FillEllipse(c, x, y + 4 + look, 23, 30, kIrisDark);
            // The lighter iris is shorter and sits lower, so 14 pixels of the dark one show above
            // it but just 2 below, like shade from the lid.
            FillEllipse(c, x, y + 10 + look, 20, 22, kIris);
            FillEllipse(c, x, y + 6 + look, 9, 13, kInk);
            if (eyes == Eyes::Sparkling) {
                Sparkle(c, x - 8, y - 8 + look, 11, kWhite);
            } else {
                c.FillCircle(x - 8, y - 9 + look, 7, kWhite);
            }
            c.FillCircle(x + 9, y + 14 + look, 3, WithAlpha(kWhite, 0.9f));
            // Upper lash line, flicked outwards.
            Arc(c, x, y, 32, 38, kPi * 1.08f, kPi * 1.92f, 6, kInk);
            const float out = left ? -1.0f : 1.0f;
            c.Line(x + out * 30, y - 12, x + out * 40, y - 20, 5, kInk);
            return;
        }
    }
}

// Worried brows rise towards the nose, from 306 at the outer end to 292 at the inner; the other
// moods share shallow arches.
void Brows(ImageCanvas& c, Eyes eyes) {
    if (eyes == Eyes::Worried) {
        c.Line(168, 306, 222, 292, 6, kInk);
        c.Line(344, 306, 290, 292, 6, kInk);
    } else {
        Arc(c, 196, 310, 30, 10, kPi * 1.15f, kPi * 1.85f, 5, kInk);
        Arc(c, 316, 310, 30, 10, kPi * 1.15f, kPi * 1.85f, 5, kInk);
    }
}

void MouthShape(ImageCanvas& c, Mouth mouth) {
    const float x = 256, y = 428;
    switch (mouth) {
        case Mouth::Small:
            // Angles between 0 and pi lie below the centre, so this piece curves up at the
            // corners.
            Arc(c, x, y - 8, 18, 12, kPi * 0.2f, kPi * 0.8f, 4, kMouth);
            break;
        case Mouth::Open:
        case Mouth::Grin: {
            const float w = mouth == Mouth::Grin ? 32.0f : 20.0f, h = mouth == Mouth::Grin ? 28.0f : 18.0f;
            std::vector<Vector2> pts;
            for (int i = 0; i <= 20; ++i) {
                // Half an ellipse from the right corner round the bottom to the left; closing the
                // polygon gives the flat upper lip.
                const float a = kPi * i / 20.0f;
                pts.push_back({x + w * std::cos(a), y - 6 + h * std::sin(a)});
            }
            c.FillPolygon(pts, kMouth);
            // The 0.7 and 0.3 add up to 1, so the tongue's lowest point just meets the mouth's for
            // both sizes.
            FillEllipse(c, x, y - 6 + h * 0.7f, w * 0.55f, h * 0.3f, Color{0.95f, 0.5f, 0.55f, 1});
            c.FillRect(x - w * 0.7f, y - 7, w * 1.4f, 5, WithAlpha(kWhite, 0.9f));
            break;
        }
        case Mouth::Frown:
            // The upper part of the ellipse this time, which turns the corners down.
            Arc(c, x, y + 8, 16, 10, kPi * 1.2f, kPi * 1.8f, 4, kMouth);
            break;
    }
}

void Wave(ImageCanvas& c) {
    // Right arm raised in a greeting.
    c.FillPolygon({{352, 560}, {384, 548}, {448, 420}, {420, 404}}, kCoat);
    c.Line(384, 548, 448, 420, 5, WithAlpha(kTrim, 0.7f));
    FillEllipse(c, 440, 392, 26, 30, kSkin, 0.3f);
    for (int f = 0; f < 4; ++f) {
        // Fingers fan out from the palm in steps of 0.35 radians, from -0.9 (leaning left) to 0.15
        // (just right of upright).
        const float a = -0.9f + f * 0.35f;
        c.Line(440, 392, 440 + 40 * std::sin(a), 392 - 40 * std::cos(a), 12, kSkin);
    }
    // Two motion marks at radii 60 and 74, clear of the fingertips, which reach about 46.
    Arc(c, 440, 392, 60, 60, kPi * 1.6f, kPi * 1.85f, 3, WithAlpha(kTrim, 0.8f));
    Arc(c, 440, 392, 74, 74, kPi * 1.62f, kPi * 1.83f, 3, WithAlpha(kTrim, 0.6f));
}

// Draws from back to front. Back hair and body come before the head, and the eyes and mouth before
// the front hair so that the fringe falls over the face. The arm, tear and sparkles go on last,
// over the finished figure.
korvex::Image Draw(const Mood& mood) {
    ImageCanvas c(kWidth, kHeight);
    Glow(c, 256, 420, 300, WithAlpha(kTrim, 0.18f));
    BackHair(c);
    Body(c);
    Head(c);
    // The blush is weaker on a frowning face, 0.15 against 0.35, and the same test must be kept
    // for the other cheek.
    FillEllipse(c, 182, 405, 26, 11,
                WithAlpha(Color{1.0f, 0.55f, 0.6f, 1}, mood.mouth == Mouth::Frown ? 0.15f : 0.35f));
    FillEllipse(c, 330, 405, 26, 11,
                WithAlpha(Color{1.0f, 0.55f, 0.6f, 1}, mood.mouth == Mouth::Frown ? 0.15f : 0.35f));
    Eye(c, 196, 352, mood.eyes, true);
    Eye(c, 316, 352, mood.eyes, false);
    MouthShape(c, mood.mouth);
    FrontHair(c);
    // Brows sit over the fringe, as drawn characters usually show them.
    Brows(c, mood.eyes);
    if (mood.wave) Wave(c);
    if (mood.tear) {
        c.FillPolygon({{170, 386}, {162, 412}, {178, 412}}, Color{0.6f, 0.85f, 1.0f, 0.9f});
        c.FillCircle(170, 414, 8, Color{0.6f, 0.85f, 1.0f, 0.9f});
    }
    if (mood.sparkles) {
        // The places are fixed; the generator only varies the sizes.
        Rng rng(77);
        const float spots[][2] = {{70, 180}, {450, 140}, {40, 420}, {470, 330}, {110, 80}, {400, 60}};
        for (const auto& s : spots) {
            Sparkle(c, s[0], s[1], 18 + rng.Unit() * 16, Color{1.0f, 0.9f, 0.4f, 0.95f});
        }
    }
    return c.Take();
}

}  // namespace

// Numbers 1 to 4 choose a mood. Anything else, including 0 and negative values, gets the calm
// default, so a bad index still yields a picture.
korvex::Image CharacterPicture(int index) {
    switch (index) {
        case 1:
            return Draw({Eyes::Open, Mouth::Open, true, false, false});
        case 2:
            return Draw({Eyes::Closed, Mouth::Open, false, false, false});
        case 3:
            return Draw({Eyes::Sparkling, Mouth::Grin, true, true, false});
        case 4:
            return Draw({Eyes::Worried, Mouth::Frown, false, false, true});
        default:
            return Draw({Eyes::Open, Mouth::Small, false, false, false});
    }
}

}  // namespace korvex::assetgen
