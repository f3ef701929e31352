// The field's lettered labels, the lettering itself and the soft edge of background pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "platform/headless/HeadlessHost.h"
#include "ui/FieldArt.h"
#include "ui/FieldLettering.h"
#include "ui/LetteredLabel.h"

namespace korvex {
namespace {

class LetteredLabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.scenes().Register("S", [this](Scene& s) {
            GameObject* o = s.CreateGameObject("Centre");
            label = o->AddComponent<TextLabel>();
            label->fontSize = 80;
            label->color = {0, 1, 0, 1};
            lettering = LetteredLabel::Attach(s, label, "Default", -4, 8);
        });
        ASSERT_TRUE(host.LoadScene("S").ok());
        host.RunFrames(1);
    }
    int Shown() const {
        return static_cast<int>(std::count_if(lettering->pieces.begin(), lettering->pieces.end(),
                                              [](const SpriteRenderer* sr) { return sr->enabled; }));
    }
    void Set(const std::string& text, bool enabled = true) {
        label->text = text;
        label->enabled = enabled;
        host.RunFrames(1);
    }

    HeadlessHost host{600, 960, 1.0 / 60.0};
    TextLabel* label = nullptr;
    LetteredLabel* lettering = nullptr;
};

TEST_F(LetteredLabelTest, DrawsWhatTheLabelSaysOrLeavesItToTheLabel) {
    struct Case {
        std::string text;
        bool enabled;
        bool lettered;  // the lettering draws it (the label's object is then inactive)
        int pieces;     // sprites shown
    };
    const Case cases[] = {
        {"COMBO\n1,234", true, true, 6},          // a caption, then a count letter by letter
        {"ADS RATE\n99.50%", true, true, 7},      // "99.50%" is six letters
        {"ALL\nPERFECT", true, true, 2},          // two captions, one picture each
        {"COMBO\n12", false, true, 0},            // a hidden label shows nothing
        {"Achievement\n12.00%", true, false, 0},  // small letters: the label draws itself
        {"LIFE\n1234567890", true, false, 0},     // more letters than sprites: the label again
        {"", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Set(c.text, c.enabled);
        EXPECT_EQ(lettering->lettered(), c.lettered);
        EXPECT_EQ(label->gameObject().activeSelf(), !c.lettered);
        EXPECT_EQ(Shown(), c.pieces);
        for (const SpriteRenderer* sr : lettering->pieces) {
            EXPECT_EQ(sr->sortingLayerName(), "Default");
            EXPECT_EQ(sr->sortingOrder, -4);
        }
    }
}

TEST_F(LetteredLabelTest, ACountReusesItsLettersAndPopsOnAChange) {
    Set("COMBO\n11");
    ASSERT_EQ(Shown(), 3);
    // The two 1s are the same picture; the caption is another.
    EXPECT_EQ(lettering->pieces[1]->texture, lettering->pieces[2]->texture);
    EXPECT_NE(lettering->pieces[0]->texture, lettering->pieces[1]->texture);
    host.RunFrames(10);
    EXPECT_FLOAT_EQ(lettering->transform().localScale().x, 1.0f);
    Set("COMBO\n12");
    EXPECT_GT(lettering->transform().localScale().x, 1.0f);
    host.RunFrames(10);
    EXPECT_FLOAT_EQ(lettering->transform().localScale().x, 1.0f);
    // The colour follows the label's, its alpha without a new picture.
    const auto before = lettering->pieces[1]->texture;
    label->color.a = 0.5f;
    host.RunFrames(1);
    EXPECT_EQ(lettering->pieces[1]->texture, before);
    EXPECT_FLOAT_EQ(lettering->pieces[1]->color.a, 0.5f);
}

TEST(FieldLetteringTest, AnyTextGivesAPictureWithRoomForItsLetters) {
    FieldLettering::Style style;
    for (const char* text : {"", "PERFECT", "CRITICAL\nPERFECT", "?!\xe3\x81\x82", "\n\n"}) {
        SCOPED_TRACE(text);
        const Image image = FieldLettering::Word(text, style);
        ASSERT_GT(image.width, 0);
        ASSERT_GT(image.height, 0);
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
        // Nothing touches the picture's edge: the outline and glow keep inside the margin.
        for (int x = 0; x < image.width; ++x) {
            EXPECT_EQ(image.rgba[x * 4 + 3], 0) << x;
            EXPECT_EQ(image.rgba[(static_cast<std::size_t>(image.height - 1) * image.width + x) * 4 + 3], 0)
                << x;
        }
    }
    // A second line makes the picture taller by the line pitch.
    const Image one = FieldLettering::Word("GOOD", style), two = FieldLettering::Word("GOOD\nGOOD", style);
    EXPECT_NEAR(two.height - one.height, FieldLettering::LinePitch(style), 1.5f);
}

TEST(FieldArtTest, BackgroundsFadeOutTowardsTheirEdges) {
    for (const auto& [w, h] : {std::pair{200, 200}, std::pair{320, 180}, std::pair{1, 1}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Image picture;
        picture.width = w;
        picture.height = h;
        picture.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
        FieldArt::SoftenEdges(picture);
        if (w < 8) continue;  // too small to have a middle; it must only not break
        auto alpha = [&](int x, int y) {
            return picture.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
        };
        EXPECT_EQ(alpha(w / 2, h / 2), 255);                                      // the middle as it was
        EXPECT_EQ(alpha(w / 2 - w / 4, h / 2), 255);                              // and well inside
        EXPECT_EQ(alpha(0, 0), 0);                                                // corners gone
        EXPECT_LT(alpha(w / 2, 0), 40);                                           // the sides nearly so
        EXPECT_GT(alpha(w / 2, h / 10), alpha(w / 2, 1));                         // fading in from the side
        EXPECT_EQ(picture.rgba[(static_cast<std::size_t>(h / 2) * w) * 4], 255);  // colour untouched
    }
}

}  // namespace
}  // namespace korvex
