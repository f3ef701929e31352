/*
 * Checks the video player against a movie whose colours encode the frame number, so a decoded
 * picture can be matched to a position. Tests set a URL, prepare, and then drive the clock
 * themselves by passing seconds to Update, so no real time passes. FrameIndex turns the current
 * picture back into its number, while the frame's serial tells whether the picture was replaced.
 * Together they cover playback, speed, pausing, seeking, the end of the movie, changing the URL
 * and unusable files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Video.h"

namespace korvex {
namespace {

// 64x48, 10 frames per second, 2 s, H.264 with B-frames and a key frame every 0.5 s. Frame n is
// filled with red n*12 and blue 255-n*12, and carries a white 16x16 square in its top left corner.
const std::string kVideo = std::string(KORVEX_TEST_DATA) + "/video";
const std::string kCounter = "file://" + kVideo + "/counter.mp4";

// Reads the red value at x 40, y 30, clear of the white square, and divides it by 12. Rounding
// absorbs small colour errors from compression: a red of 146 still gives 12. The result is -1
// without a picture, which matches no frame.
int FrameIndex(const VideoFrame& frame) {
    const Image& image = *frame.image;
    if (image.empty()) return -1;
    const size_t i = (30u * static_cast<size_t>(image.width) + 40u) * 4;
    return static_cast<int>(std::lround(image.rgba[i] / 12.0));
}

// The check is non-fatal because gtest's ASSERT macros need a void function. The player is
// therefore returned even when preparing failed.
std::unique_ptr<VideoPlayer> Prepared(const std::string& url = kCounter) {
    auto player = CreateVideoPlayer();
    player->SetUrl(url);
    Status s = player->Prepare();
    EXPECT_TRUE(s) << s.error();
    return player;
}

TEST(VideoPlayerTest, PrepareOpensTheMovieOnItsFirstPicture) {
    auto player = CreateVideoPlayer();
    EXPECT_FALSE(player->isPrepared());
    // Before any movie the image pointer is already valid and points to an empty image, with
    // serial 0, so callers can read the frame without a null check.
    EXPECT_EQ(player->CurrentFrame().serial, 0u);
    ASSERT_NE(player->CurrentFrame().image, nullptr);
    EXPECT_TRUE(player->CurrentFrame().image->empty());

    player->SetUrl(kCounter);
    ASSERT_TRUE(player->Prepare());
    EXPECT_TRUE(player->isPrepared());
    EXPECT_TRUE(player->error().empty());
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 48);
    EXPECT_NEAR(player->length(), 2.0, 1e-3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 0.0);

    const VideoFrame frame = player->CurrentFrame();
    EXPECT_NE(frame.serial, 0u);
    ASSERT_EQ(frame.image->width, 64);
    ASSERT_EQ(frame.image->height, 48);
    ASSERT_EQ(frame.image->rgba.size(), 64u * 48u * 4u);
    EXPECT_EQ(FrameIndex(frame), 0);
    // Rows run top down and channels are R, G, B, A.
    const std::uint8_t* corner = frame.image->rgba.data() + (4u * 64u + 4u) * 4u;
    EXPECT_GT(corner[0], 245);
    EXPECT_GT(corner[1], 245);
    EXPECT_GT(corner[2], 245);
    // A pixel at x 50, y 40, outside the square. Frame 0 has no red and full blue; the tolerances
    // leave room for lossy compression and colour conversion.
    const std::uint8_t* body = frame.image->rgba.data() + (40u * 64u + 50u) * 4u;
    EXPECT_LT(body[0], 8);
    EXPECT_NEAR(body[1], 128, 6);
    EXPECT_GT(body[2], 245);
    EXPECT_EQ(body[3], 255);
}

TEST(VideoPlayerTest, UpdateAdvancesThePictureOnlyWhenTheNextOneIsDue) {
    auto player = Prepared();
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    std::uint64_t serial = player->CurrentFrame().serial;
    int changes = 0;
    // Half a frame per update: the picture changes every second update.
    for (int step = 1; step <= 36; ++step) {
        player->Update(0.05);
        // At step 3 the time is 0.15, so frame 1 is still shown; step 4 reaches 0.2 and brings
        // frame 2. The last step ends at 1.8, short of the end, so 18 changes are expected and the
        // player is still playing.
        EXPECT_NEAR(player->time(), step * 0.05, 1e-9);
        const VideoFrame frame = player->CurrentFrame();
        EXPECT_EQ(FrameIndex(frame), step / 2) << "at " << player->time();
        if (frame.serial != serial) ++changes;
        serial = frame.serial;
    }
    EXPECT_EQ(changes, 18);
    EXPECT_TRUE(player->isPlaying());
}

TEST(VideoPlayerTest, ALateUpdateSkipsToTheDuePictureAndConvertsItOnce) {
    auto player = Prepared();
    player->Play();
    const std::uint64_t before = player->CurrentFrame().serial;
    player->Update(1.23);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 12);
    // Position 1.23 falls in frame 12, yet the serial rises by one: the eleven pictures passed
    // over do not count as shown.
    EXPECT_EQ(player->CurrentFrame().serial, before + 1);
}

TEST(VideoPlayerTest, SpeedTwoReachesOneSecondInHalfASecond) {
    auto player = Prepared();
    player->SetPlaybackSpeed(2.0f);
    EXPECT_FLOAT_EQ(player->playbackSpeed(), 2.0f);
    player->Play();
    for (int i = 0; i < 30; ++i) player->Update(1.0 / 60.0);
    // Thirty steps of 1/60 s at double speed add up to 1.0. The sum may be off by rounding, hence
    // the tolerance, but frame 10 must be showing all the same.
    EXPECT_NEAR(player->time(), 1.0, 1e-9);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 10);

    player->SetPlaybackSpeed(0.5f);
    for (int i = 0; i < 10; ++i) player->Update(0.1);
    // Ten steps of 0.1 s at half speed add 0.5 to the 1.0 already reached, so the speed change
    // affects only the time after it.
    EXPECT_NEAR(player->time(), 1.5, 1e-9);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 15);

    // Nonsense speeds never run the movie backwards or poison the position.
    player->SetPlaybackSpeed(-1.0f);
    EXPECT_FLOAT_EQ(player->playbackSpeed(), 0.0f);
    player->SetPlaybackSpeed(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(player->playbackSpeed(), 0.0f);
    // Both bad speeds read back as 0, and at speed 0 an update leaves the position where it was.
    player->Update(0.5);
    EXPECT_NEAR(player->time(), 1.5, 1e-9);
}

TEST(VideoPlayerTest, PauseHoldsPositionAndPicture) {
    auto player = Prepared();
    player->Play();
    for (int i = 0; i < 5; ++i) player->Update(0.1);
    player->Pause();
    EXPECT_FALSE(player->isPlaying());
    const std::uint64_t serial = player->CurrentFrame().serial;
    for (int i = 0; i < 3; ++i) player->Update(1.0);
    // Five updates of 0.1 reached 0.5, and the three seconds passed in while paused add nothing.
    EXPECT_NEAR(player->time(), 0.5, 1e-9);
    EXPECT_EQ(player->CurrentFrame().serial, serial);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 5);

    // Bad frame times are ignored rather than moving the clock.
    player->Play();
    player->Update(-1.0);
    player->Update(std::numeric_limits<double>::quiet_NaN());
    player->Update(std::numeric_limits<double>::infinity());
    EXPECT_NEAR(player->time(), 0.5, 1e-9);
    // A NaN that had reached the clock would persist through every later addition; a normal step
    // arriving at frame 6 shows that playback still works.
    player->Update(0.1);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 6);
}

TEST(VideoPlayerTest, SetTimeShowsThePictureAtAnyPosition) {
    auto player = Prepared();
    // Forward and backward, across and within key-frame groups, onto reordered pictures.
    const struct {
        double to;
        double time;
        int frame;
    } cases[] = {
        {1.25, 1.25, 12}, {0.0, 0.0, 0}, {1.96, 1.96, 19}, {0.45, 0.45, 4}, {0.5, 0.5, 5},  {0.31, 0.31, 3},
        {0.7, 0.7, 7},    {0.2, 0.2, 2}, {1.6, 1.6, 16},   {1.4, 1.4, 14},  {5.0, 2.0, 19}, {-3.0, 0.0, 0},
    };
    // All cases run on one player, so their order matters: each seek starts from where the
    // previous one ended. Going from 0.45 to 0.5 crosses a key frame, while 1.6 to 1.4 goes back
    // over one. Targets outside the movie are clamped, so 5.0 becomes 2.0 with frame 19 and -3.0
    // becomes 0.0.
    for (const auto& c : cases) {
        ASSERT_TRUE(player->SetTime(c.to)) << c.to;
        EXPECT_NEAR(player->time(), c.time, 1e-3) << c.to;
        EXPECT_EQ(FrameIndex(player->CurrentFrame()), c.frame) << c.to;
    }
    // A NaN target is refused, and the position stays at the 0.0 left by the last case.
    EXPECT_FALSE(player->SetTime(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_DOUBLE_EQ(player->time(), 0.0);

    // Playing on from a seek.
    ASSERT_TRUE(player->SetTime(0.95));
    player->Play();
    player->Update(0.1);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 10);
}

TEST(VideoPlayerTest, PositionSetBeforePrepareIsApplied) {
    auto player = CreateVideoPlayer();
    player->SetUrl(kCounter);
    // With nothing opened yet the seek still succeeds; the position is kept and Prepare then opens
    // on frame 10 instead of frame 0.
    ASSERT_TRUE(player->SetTime(1.0));
    ASSERT_TRUE(player->Prepare());
    EXPECT_NEAR(player->time(), 1.0, 1e-9);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 10);
}

TEST(VideoPlayerTest, EndOfMovieStopsOnTheLastPicture) {
    auto player = Prepared();
    ASSERT_TRUE(player->SetTime(1.8));
    player->Play();
    // Two updates cover the remaining 0.2 s; the cap of ten keeps the loop finite if the player
    // fails to stop.
    for (int i = 0; i < 10 && player->isPlaying(); ++i) player->Update(0.1);
    EXPECT_FALSE(player->isPlaying());
    // The clock rests at the movie's length, not at 1.9 where frame 19 begins.
    EXPECT_NEAR(player->time(), 2.0, 1e-3);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 19);

    const std::uint64_t serial = player->CurrentFrame().serial;
    player->Play();  // nothing left to play
    EXPECT_FALSE(player->isPlaying());
    player->Update(0.1);
    EXPECT_EQ(player->CurrentFrame().serial, serial);

    // Play does not rewind by itself at the end, so a seek back has to come first.
    ASSERT_TRUE(player->SetTime(0.0));
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    player->Update(0.3);
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 3);

    // A stall longer than the rest of the movie lands on the end too.
    player->Update(10.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 19);
}

TEST(VideoPlayerTest, ChangingTheUrlDropsTheOldMovie) {
    auto player = Prepared();
    player->Play();
    player->Update(0.5);
    const std::uint64_t serial = player->CurrentFrame().serial;
    player->SetUrl(kVideo + "/counter.mp4");  // the same file as a plain path
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
    EXPECT_TRUE(player->CurrentFrame().image->empty());
    // Dropping the picture changes the serial as well, so code that compares serials notices that
    // the old image is gone.
    EXPECT_NE(player->CurrentFrame().serial, serial);
    ASSERT_TRUE(player->Prepare());
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 0);
    // Serials keep rising across movies, so the new frame 0 cannot be mistaken for a picture of
    // the old movie.
    EXPECT_GT(player->CurrentFrame().serial, serial);
}

TEST(VideoPlayerTest, UnplayableFilesAreReportedAndLeaveThePlayerInert) {
    const struct {
        std::string url;
        // Text the error must contain, so that a report names the file or the reason.
        std::string mentions;
    } cases[] = {
        {"", "no file"},
        {"file://" + kVideo + "/absent.mp4", "absent.mp4"},
        {"file://" + kVideo + "/not_a_movie.mp4", "not_a_movie.mp4"},
        {"file://" + kVideo, "video"},  // a folder
        // A picture is not a movie, and a name never selects another protocol.
        {std::string(KORVEX_TEST_DATA) + "/pictures/small.png", "small.png"},
        {"concat:" + kVideo + "/counter.mp4", "concat:"},
        {"file://" + std::string(KORVEX_TEST_DATA) + "/pictures/empty.png", "empty.png"},
    };
    for (const auto& c : cases) {
        auto player = CreateVideoPlayer();
        player->SetUrl(c.url);
        Status s = player->Prepare();
        ASSERT_FALSE(s) << c.url;
        EXPECT_NE(s.error().find(c.mentions), std::string::npos) << c.url << " -> " << s.error();
        EXPECT_EQ(player->error(), s.error());
        EXPECT_FALSE(player->isPrepared());
        // Playing after a failed Prepare must do nothing: no size, no picture, and the serial
        // still at 0.
        player->Play();
        player->Update(0.5);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->width(), 0);
        EXPECT_EQ(player->CurrentFrame().serial, 0u);
        EXPECT_TRUE(player->CurrentFrame().image->empty());
    }
}

TEST(VideoPlayerTest, TruncatedMovieEndsWhereItsDataEnds) {
    // The counter movie cut at 2300 bytes: the index promises 2 s, the data holds under a second.
    auto player = Prepared("file://" + kVideo + "/truncated.mp4");
    ASSERT_TRUE(player->isPrepared());
    EXPECT_NEAR(player->length(), 2.0, 1e-3);
    player->Play();
    int updates = 0;
    for (; updates < 100 && player->isPlaying(); ++updates) player->Update(0.1);
    EXPECT_FALSE(player->isPlaying());
    // The full two seconds would take 20 updates of 0.1, so fewer means playback ended early.
    EXPECT_LT(updates, 20);
    const int last = FrameIndex(player->CurrentFrame());
    EXPECT_GT(last, 0);
    EXPECT_LT(last, 19);
    // The last picture is shown for its whole tenth of a second before the end: if it were frame
    // 7, the clock would stop at 0.8.
    EXPECT_NEAR(player->time(), (last + 1) / 10.0, 1e-3);

    // Seeking into the missing part stays on the last picture there is.
    ASSERT_TRUE(player->SetTime(1.7));
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), last);
    // Running out of data does not spoil the player: a seek back into the intact part still
    // decodes.
    ASSERT_TRUE(player->SetTime(0.2));
    EXPECT_EQ(FrameIndex(player->CurrentFrame()), 2);
}

}  // namespace
}  // namespace korvex
