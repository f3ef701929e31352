// The MP4 writer, read back with FFmpeg's own decoders through the game's movie player and audio
// decoder: pictures and sound come out as they went in, bad outputs are refused before anything is
// written, and an unfinished file never appears under its name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/media/AudioDecoder.h"
#include "platform/media/FfmpegVideoPlayer.h"
#include "platform/media/VideoEncoder.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// A picture with a gradient and a white square that moves with `frame`.
Image Pattern(int w, int h, int frame) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // The square's left edge runs from 0 to w - 17 and then wraps, so it is never cut off
            // at the right. For w = 96, frame 30 covers x 30 to 45, and frame 80 starts at 0
            // again. The modulo needs w greater than 16.
            const bool square = x >= frame % (w - 16) && x < frame % (w - 16) + 16 && y >= 8 && y < 24;
            // Dividing by w rather than w - 1 keeps the gradient below 255: the last column of a
            // 96 wide picture gets 95 * 255 / 96 = 252.
            p[0] = square ? 255 : static_cast<std::uint8_t>(x * 255 / w);
            p[1] = square ? 255 : static_cast<std::uint8_t>(y * 255 / h);
            p[2] = square ? 255 : 96;
            p[3] = 255;
        }
    return image;
}

// Averages the absolute difference over red, green and blue, in steps of 0 to 255; alpha is
// skipped. The loop is bounded by `a` alone, so `b` must be at least as large, and empty pictures
// would give 0 / 0, which is NaN.
double MeanDifference(const Image& a, const Image& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    return sum / (a.rgba.size() / 4 * 3);
}

TEST(VideoEncoderTest, PicturesAndSoundDecodeBackAsTheyWentIn) {
    ScratchFolder dir;
    const std::string out = dir / "clip.mp4";
    VideoEncoderSettings s;
    s.path = out;
    s.width = 96;
    s.height = 64;
    s.fps = 30;
    auto encoder = VideoEncoder::Open(s);
    ASSERT_TRUE(encoder) << encoder.error();
    for (int f = 0; f < 45; ++f) {
        ASSERT_TRUE((*encoder)->AddFrame(Pattern(96, 64, f)));
        // 1/30 s of a 440 Hz tone at half scale, in the pieces a play hands over.
        std::vector<float> tone(1600 * 2);
        // The phase counts samples from the start of the clip, not of the piece, so the sine runs
        // on without a jump from one 1600-sample piece to the next.
        for (int i = 0; i < 1600; ++i)
            tone[2 * i] = tone[2 * i + 1] = 0.5f * std::sin(2 * M_PI * 440 * (f * 1600 + i) / 48000.0);
        ASSERT_TRUE((*encoder)->AddSound(std::move(tone)));
    }
    EXPECT_FALSE(fs::exists(out)) << "the file appears only when finished";
    ASSERT_TRUE((*encoder)->Finish());
    EXPECT_EQ((*encoder)->framesWritten(), 45);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists((*encoder)->temporaryPath()));

    FfmpegVideoPlayer movie;
    movie.SetUrl("file://" + out);
    ASSERT_TRUE(movie.Prepare()) << movie.error();
    EXPECT_EQ(movie.width(), 96);
    EXPECT_EQ(movie.height(), 64);
    EXPECT_NEAR(movie.length(), 1.5, 0.05);
    // At 30 frames per second, 1.0 s is where frame 30 starts, hence the pattern number compared
    // below.
    ASSERT_TRUE(movie.SetTime(1.0));
    const VideoFrame frame = movie.CurrentFrame();
    ASSERT_TRUE(frame.image && !frame.image->empty());
    // Lossy, but the picture of frame 30 is that frame and no other.
    EXPECT_LT(MeanDifference(*frame.image, Pattern(96, 64, 30)), 6.0);
    // Ten frames move the square ten pixels, which changes only 320 of the 6144 pixels. The mean
    // stays small even for a wrong frame, so the two differences are also compared with each
    // other.
    EXPECT_GT(MeanDifference(*frame.image, Pattern(96, 64, 40)),
              MeanDifference(*frame.image, Pattern(96, 64, 30)));

    auto sound = AudioDecoder::DecodeFile(out, 48000);
    ASSERT_TRUE(sound) << sound.error();
    // Left and right samples alternate, so half the count is the length: 45 pieces of 1600 pairs
    // make 72000, or 1.5 s.
    const double seconds = static_cast<double>(sound->stereo.size() / 2) / 48000;
    EXPECT_NEAR(seconds, 1.5, 0.05);
    double energy = 0;
    for (std::int16_t v : sound->stereo) energy += (v / 32768.0) * (v / 32768.0);
    // A sine of amplitude 0.5 has a root mean square of 0.5 / sqrt(2), about 0.354. Both channels
    // carry the same tone, so averaging over all samples together does not change it.
    EXPECT_NEAR(std::sqrt(energy / sound->stereo.size()), 0.5 / std::sqrt(2.0), 0.03);
}

TEST(VideoEncoderTest, RefusesBadOutputsBeforeWritingAnything) {
    ScratchFolder dir;
    fs::create_directories(dir / "folder.mp4");
    struct Case {
        const char* what;
        std::string path;
        int width, height;
        std::string codec;
        const char* says;
    };
    // Each row spoils one setting and keeps the others usable, so the expected fragment of the
    // error text shows which check refused it.
    const Case cases[] = {
        {"no such folder", dir / "missing/a.mp4", 64, 64, "libx264", "no such folder"},
        {"a folder", dir / "folder.mp4", 64, 64, "libx264", "is a folder"},
        {"odd size", dir / "a.mp4", 63, 64, "libx264", "even"},
        {"unknown codec", dir / "a.mp4", 64, 64, "no-such-codec", "unknown video encoder"},
    };
    for (const Case& c : cases) {
        VideoEncoderSettings s;
        s.path = c.path;
        s.width = c.width;
        s.height = c.height;
        s.videoCodec = c.codec;
        auto encoder = VideoEncoder::Open(s);
        ASSERT_FALSE(encoder) << c.what;
        EXPECT_NE(encoder.error().find(c.says), std::string::npos) << c.what << ": " << encoder.error();
    }
    std::size_t left = 0;
    // Adds one for every entry except the folder made above, so a leftover temporary file or a
    // newly created "missing" folder would count too.
    for (const auto& e : fs::directory_iterator(dir.path())) left += e.path().filename() != "folder.mp4";
    EXPECT_EQ(left, 0u);
}

TEST(VideoEncoderTest, AnUnfinishedFileLeavesNothingBehind) {
    ScratchFolder dir;
    const std::string out = dir / "clip.mp4";
    std::string temp;
    {
        VideoEncoderSettings s;
        s.path = out;
        s.width = 64;
        s.height = 64;
        auto encoder = VideoEncoder::Open(s);
        ASSERT_TRUE(encoder) << encoder.error();
        // Copied out because the encoder is destroyed, without Finish, at the end of this block,
        // and the path is still needed afterwards.
        temp = (*encoder)->temporaryPath();
        for (int f = 0; f < 10; ++f) ASSERT_TRUE((*encoder)->AddFrame(Pattern(64, 64, f)));
        // Shows that the temporary file did exist, without which its absence after the block would
        // prove nothing.
        EXPECT_TRUE(fs::exists(temp));
        EXPECT_FALSE((*encoder)->AddFrame(Pattern(32, 32, 0))) << "a frame of the wrong size";
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
}  // namespace korvex
