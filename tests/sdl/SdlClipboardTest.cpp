/*
 * Sets text through SdlClipboard and reads it back, once with SDL's video down, where both calls
 * must fail, and once with it up.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/SdlClipboard.h"

namespace korvex {
namespace {

TEST(SdlClipboardTest, RefusesWithoutVideo) {
    // Video is process-wide, so another test may already have it running and the refusal could not
    // occur.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already initialised by another test";
    SdlClipboard clipboard;
    EXPECT_FALSE(clipboard.SetText("x"));
    EXPECT_FALSE(clipboard.GetText());
}

// The start-offset editor copies chart header lines; they must come back byte for byte.
TEST(SdlClipboardTest, TextRoundTripsThroughTheDisplay) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlClipboard clipboard;
    const std::string texts[] = {
        "&first=1.25\n&wait=0\n&seek=-0.5",
        "\xe3\x82\xb3\xe3\x83\x94\xe3\x83\xbc\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f!!",
        std::string(100000, 'z'),
    };
    for (const std::string& text : texts) {
        Status s = clipboard.SetText(text);
        ASSERT_TRUE(s) << s.error();
        Result<std::string> back = clipboard.GetText();
        ASSERT_TRUE(back) << back.error();
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing 100000 characters.
        EXPECT_TRUE(*back == text) << back->size() << " bytes back of " << text.size();
    }
    // Eight bytes go in; only the three before the NUL return.
    ASSERT_TRUE(clipboard.SetText(std::string("cut\0here", 8)));
    EXPECT_EQ(*clipboard.GetText(), "cut");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace korvex
