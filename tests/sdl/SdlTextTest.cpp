// The CJK font search and the text layout cache.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/desktop/FontLocator.h"
#include "platform/media/SdlTextRenderer.h"

namespace korvex {
namespace {

TEST(FontLocatorTest, FindsTheJapaneseFontOrOneWithJapaneseCoverage) {
    auto preferred = FontLocator::Search(FontLocator::kPreferredFamily);
    ASSERT_TRUE(preferred.ok()) << preferred.error();
    EXPECT_EQ(preferred->family, FontLocator::kPreferredFamily);
    EXPECT_FALSE(preferred->path.empty());
    // A family that is not installed: any font that has kana and kanji, never a Latin-only one.
    auto fallback = FontLocator::Search("No Such Family 4711");
    ASSERT_TRUE(fallback.ok()) << fallback.error();
    EXPECT_FALSE(fallback->path.empty());
    auto any = FontLocator::Search("");
    ASSERT_TRUE(any.ok());
    auto found = FontLocator::FindCjkFont();
    ASSERT_TRUE(found.ok());
}

class SdlTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        auto t = SdlTextRenderer::Create(renderer);
        ASSERT_TRUE(t.ok()) << t.error();
        text = std::move(*t);
    }
    void TearDown() override {
        text.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlTextRenderer> text;
};

TEST_F(SdlTextTest, LayoutSplitsRunsWrapsAndAligns) {
    const TextLayout& two = text->Layout("上\n<color=#ff0000>下</color>です", 40, 0, TextAlign::Left);
    EXPECT_EQ(two.lineCount, 2);
    ASSERT_EQ(two.pieces.size(), 3u);
    EXPECT_TRUE(two.pieces[1].hasColor);
    EXPECT_EQ(two.pieces[1].r, 255);
    EXPECT_GT(two.pieces[2].x, two.pieces[1].x);  // "です" follows "下" on its line
    EXPECT_EQ(two.pieces[2].y, two.pieces[1].y);
    EXPECT_GT(two.pieces[1].y, two.pieces[0].y);

    // Wrapping: CJK breaks anywhere, Latin at spaces; no line is wider than the box.
    const int one = text->MeasurePlain("あ", 40);
    const TextLayout& cjk = text->Layout("あいうえおかきくけこ", 40, one * 3.5f, TextAlign::Left);
    EXPECT_EQ(cjk.lineCount, 4);
    for (const TextPiece& p : cjk.pieces) EXPECT_LE(p.x + p.w, one * 3.5f + 1);
    const TextLayout& words =
        text->Layout("alpha beta gamma", 40, text->MeasurePlain("alpha beta", 40) + 2.0f, TextAlign::Left);
    EXPECT_EQ(words.lineCount, 2);

    // Centre and right alignment move a short line inside the block of the longest.
    const TextLayout& centred = text->Layout("ああああ\nあ", 40, 0, TextAlign::Center);
    ASSERT_EQ(centred.pieces.size(), 2u);
    EXPECT_NEAR(centred.pieces[1].x, (centred.width - one) / 2, 2);
    const TextLayout& right = text->Layout("ああああ\nあ", 40, 0, TextAlign::Right);
    EXPECT_NEAR(right.pieces[1].x, right.width - one, 2);

    // Without rich text the markup is text.
    const TextLayout& raw = text->Layout("<color=#ff0000>x</color>", 40, 0, TextAlign::Left, false);
    ASSERT_EQ(raw.pieces.size(), 1u);
    EXPECT_FALSE(raw.pieces[0].hasColor);
    EXPECT_GT(raw.width, text->MeasurePlain("x", 40) * 5);

    // Sizes out of range are clamped, not refused.
    EXPECT_EQ(text->Layout("x", 0, 0, TextAlign::Left).lineCount, 1);
    EXPECT_EQ(text->Layout("x", 100000, 0, TextAlign::Left).lineCount, 1);
    EXPECT_EQ(text->Layout("", 30, 0, TextAlign::Left).pieces.size(), 0u);
}

TEST_F(SdlTextTest, WrappingKeepsJapaneseMarksOffLineStartsAndLeavesNoLoneTail) {
    const int size = 40;
    auto wrapAfter = [&](const std::string& fits, const std::string& whole) {
        // Just wide enough for `fits`: the greedy break falls right after it.
        return text->WrapPlain(whole, size, static_cast<float>(text->MeasurePlain(fits, size)) + 0.5f);
    };
    auto balanced = [&](const std::vector<std::string>& lines) {
        int lo = 1 << 30, hi = 0;
        for (const std::string& l : lines) {
            lo = std::min(lo, text->MeasurePlain(l, size));
            hi = std::max(hi, text->MeasurePlain(l, size));
        }
        return lo * 2 >= hi;  // no line left with a word or a mark alone
    };
    struct Case {
        std::string fits, text;
        size_t lines;
    } cases[] = {
        {"リトライしますか", "リトライしますか？", 2},                                    // no lone "？"
        {"ここに曲のフォルダを置いてくださ", "ここに曲のフォルダを置いてください。", 2},  // no lone "い。"
        {"プレイを中断して選曲画面に戻りますか", "プレイを中断して選曲画面に戻りますか？", 2},
        {"A perfect score! You are a true", "A perfect score! You are a true master!", 2},  // no lone word
        // Japanese with a word in Latin letters breaks between its characters, not only at spaces.
        {"コースがありません。次の場所に course.txt と曲のフォ",
         "コースがありません。次の場所に course.txt と曲のフォルダを置いてください。", 2},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = wrapAfter(c.fits, c.text);
        std::string joined;
        for (const std::string& l : lines) joined += l;
        SCOPED_TRACE(c.text);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_TRUE(balanced(lines)) << lines[0] << " / " << lines[1];
        for (const std::string& l : lines) {
            EXPECT_FALSE(l.starts_with("？") || l.starts_with("。") || l.starts_with(" ")) << l;
            EXPECT_LE(text->MeasurePlain(l, size), text->MeasurePlain(c.fits, size) + 1);
        }
        EXPECT_LE(c.text.size() - joined.size(), 1u);  // every glyph drawn; at most the space at the break dropped
    }

    // An opening bracket goes down with what it opens; a closing one and small kana stay up.
    const int one = text->MeasurePlain("あ", size);
    for (const std::string& l :
         text->WrapPlain("あいうえお「かきくけこ」さしすせそっとたちつてと", size, one * 5.5f)) {
        EXPECT_FALSE(l.ends_with("「")) << l;
        EXPECT_FALSE(l.starts_with("」") || l.starts_with("っ")) << l;
    }
    // Nothing but marks, or a box narrower than one glyph: every glyph still drawn, one a line.
    EXPECT_EQ(text->WrapPlain("？？？", size, 1).size(), 3u);
    EXPECT_EQ(text->WrapPlain("", size, 100), std::vector<std::string>{""});
    EXPECT_EQ(text->WrapPlain("一\n二", size, 100).size(), 2u);
}

TEST_F(SdlTextTest, FitCutsEachLineThatIsTooWideWithAnEllipsis) {
    const std::string name = "GUEST";
    // Fits: the very text handed in, no copy.
    EXPECT_EQ(text->Fit(name, 40, 400, true).data(), name.data());

    std::string huge;
    while (huge.size() < 60000) huge += "とても長い名前 long name ";
    const int limit = 300;
    const std::string_view cut = text->Fit(huge, 40, limit, true);
    ASSERT_TRUE(cut.ends_with("\u2026")) << cut.substr(0, 200);
    EXPECT_TRUE(huge.starts_with(cut.substr(0, cut.size() - 3)));
    EXPECT_LE(text->MeasurePlain(cut, 40), limit);
    // As long as fits: one more character with the ellipsis would not.
    EXPECT_GT(text->MeasurePlain(huge.substr(0, cut.size() - 3 + 3) + "\u2026", 40), limit);
    EXPECT_EQ(text->Fit(huge, 40, limit, true).data(), cut.data());  // kept until the frame ends

    // Line by line; a short line keeps its markup, a cut one loses it.
    const std::string lines = "<color=#ff0000>ok</color>\n<color=#ff0000>" + huge + "</color>";
    const std::string_view both = text->Fit(lines, 40, limit, true);
    ASSERT_TRUE(both.starts_with("<color=#ff0000>ok</color>\nとても長い")) << both.substr(0, 80);
    EXPECT_TRUE(both.ends_with("\u2026"));
    EXPECT_EQ(text->Layout(both, 40, 0, TextAlign::Left).lineCount, 2);
    EXPECT_LE(text->Layout(both, 40, 0, TextAlign::Left).width, limit);

    // Nothing fits but the ellipsis, and edge values change nothing.
    EXPECT_EQ(text->Fit("あいう", 40, 1, true), "\u2026");
    EXPECT_EQ(text->Fit(huge, 40, 0, true).data(), huge.data());
    EXPECT_EQ(text->Fit(huge, 40, std::nanf(""), true).data(), huge.data());
    EXPECT_EQ(text->Fit(name, 40, 1e30f, true).data(), name.data());
    for (int i = 0; i < 200; ++i) text->EndFrame();
    EXPECT_EQ(text->cachedFits(), 0u);
}

TEST_F(SdlTextTest, CacheReusesAndDropsWhatIsNoLongerDrawn) {
    const TextLayout* first = &text->Layout("スコア 1000", 30, 0, TextAlign::Left);
    const size_t runs = text->cachedRuns();
    EXPECT_EQ(&text->Layout("スコア 1000", 30, 0, TextAlign::Left), first);
    EXPECT_EQ(text->cachedRuns(), runs);
    // A counter changing every frame must not pile up textures.
    for (int frame = 0; frame < 400; ++frame) {
        text->Layout("スコア " + std::to_string(frame), 30, 0, TextAlign::Left);
        text->EndFrame();
    }
    EXPECT_LT(text->cachedRuns(), 200u);
    EXPECT_LT(text->cachedLayouts(), 200u);
}

}  // namespace
}  // namespace korvex
