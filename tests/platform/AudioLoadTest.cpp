// Clip loading through the headless host, which decodes with the same decoder as the desktop.
// The fixtures in tests/data/audio are sine tones made once with ffmpeg's "sine" source.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/Resources.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// KORVEX_TEST_DATA is a string set by the build, so the tests do not depend on the working
// directory.
const std::string AUDIO_DIR = std::string(KORVEX_TEST_DATA) + "/audio";

// Binary mode keeps line ends as given. The temporary stream closes at the end of the statement,
// so the file is complete on return.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AudioLoadTest, DecodesEachFormatWithItsRealLength) {
    struct Case {
        const char* file;
        int frequency;
        int channels;
        double seconds;
        double tolerance;  // lossy codecs trim a few ms at the edges
    };
    const Case cases[] = {
        {"tone440.wav", 22050, 1, 0.2, 0.0},
        {"tone660.ogg", 44100, 2, 0.3, 0.005},
        {"tone880.mp3", 44100, 1, 0.3, 0.03},
    };
    HeadlessAudioSystem audio;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto clip = audio.LoadClip(AUDIO_DIR + "/" + c.file);
        ASSERT_TRUE(clip.ok()) << clip.error();
        // The first star opens the result and the second the clip pointer inside it, hence the
        // ok() check before it.
        const AudioClip& a = **clip;
        EXPECT_EQ(a.loadState(), AudioClip::LoadState::Loaded);
        EXPECT_EQ(a.frequency(), c.frequency);
        EXPECT_EQ(a.channels(), c.channels);
        // The WAV case has a tolerance of 0, so the small extra allows for floating point rounding
        // alone.
        EXPECT_NEAR(a.length(), c.seconds, c.tolerance + 1e-9);
        // The name is the file name without its extension; each fixture's has seven characters, as
        // in "tone440".
        EXPECT_EQ(a.name(), std::string(c.file).substr(0, 7));
        // A tone, not silence: the decoded samples swing well away from zero.
        int peak = 0;
        // pcm() holds two values per sample, for mono clips too, so 4410 samples are 8820 values.
        // Widening to int before abs keeps the lowest sample value in range.
        for (std::int64_t i = 0; i < a.samples() * 2; ++i) peak = std::max(peak, std::abs(int{a.pcm()[i]}));
        EXPECT_GT(peak, 2000);
    }
    // 0.2 seconds at 22050 Hz is 4410 samples, with nothing lost because WAV is not a lossy format
    // here.
    EXPECT_EQ((*audio.LoadClip(AUDIO_DIR + "/tone440.wav"))->samples(), 4410);
}

TEST(AudioLoadTest, ResamplesToTheRateAsked) {
    HeadlessAudioSystem audio(48000);
    auto clip = audio.LoadClip(AUDIO_DIR + "/tone440.wav");
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ((*clip)->frequency(), 48000);
    // 0.2 seconds at 48000 Hz is 9600 samples; a resampler may end a sample or two off.
    EXPECT_NEAR(static_cast<double>((*clip)->samples()), 9600.0, 2.0);
}

TEST(AudioLoadTest, FindsFileUrlsPathsAndPackagedResources) {
    // The asset folder is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    std::string saved = Resources::AssetDir();
    // This is the parent of AUDIO_DIR, so the resource "audio/tone660" names the same file as the
    // two full paths, without its extension.
    Resources::SetAssetDir(std::string(KORVEX_TEST_DATA));
    HeadlessAudioSystem audio;
    for (std::string url :
         {"file://" + AUDIO_DIR + "/tone660.ogg", AUDIO_DIR + "/tone660.ogg", std::string("audio/tone660")}) {
        SCOPED_TRACE(url);
        auto clip = audio.LoadClip(url);
        ASSERT_TRUE(clip.ok()) << clip.error();
        EXPECT_EQ((*clip)->name(), "tone660");
        EXPECT_EQ((*clip)->frequency(), 44100);
    }
    // A resource name never leaves the asset folder.
    EXPECT_FALSE(audio.LoadClip("../data/audio/tone660").ok());
    Resources::SetAssetDir(saved);
}

TEST(AudioLoadTest, MissingAndBrokenFilesAreErrors) {
    ScratchFolder dir;
    std::string wav = ReadBytes(AUDIO_DIR + "/tone440.wav");
    WriteBytes(dir / "text.mp3", "this is not audio at all, just some words in a file\n");
    WriteBytes(dir / "empty.ogg", "");
    WriteBytes(dir / "cut.wav", wav.substr(0, 30));     // header cut short
    WriteBytes(dir / "nodata.wav", wav.substr(0, 44));  // a header and no samples
    // Begins with the mark of a real Ogg page, so looking at the first bytes is not enough to
    // reject it; the decoding has to fail.
    WriteBytes(dir / "noise.ogg", "OggS" + std::string(3000, '\x5a'));
    HeadlessAudioSystem audio;
    for (std::string url :
         {dir / "absent.mp3", "file://" + dir / "absent.mp3", std::string("no/such/resource"), std::string(),
          dir / "text.mp3", dir / "empty.ogg", dir / "cut.wav", dir / "nodata.wav", dir / "noise.ogg",
          dir.path()}) {
        SCOPED_TRACE(url);
        auto clip = audio.LoadClip(url);
        ASSERT_FALSE(clip.ok());
        EXPECT_FALSE(clip.error().empty());
    }
    auto missing = audio.LoadClip(dir / "absent.mp3");
    // The message has to name the file, or a player could not tell which song is broken.
    EXPECT_NE(missing.error().find("absent.mp3"), std::string::npos) << missing.error();
}

TEST(AudioLoadTest, BackgroundLoadTurnsLoadedOrFailedOnTheNextUpdate) {
    ScratchFolder dir;
    WriteBytes(dir / "text.mp3", "not audio");
    HeadlessAudioSystem audio;
    auto good = audio.LoadClipAsync(AUDIO_DIR + "/tone440.wav");
    auto bad = audio.LoadClipAsync(dir / "text.mp3");
    auto absent = audio.LoadClipAsync(dir / "absent.mp3");
    // Results are handed over in Update, so these states hold until then however fast the loading
    // is.
    EXPECT_EQ(good->loadState(), AudioClip::LoadState::Loading);
    EXPECT_EQ(good->samples(), 0);
    EXPECT_EQ(bad->loadState(), AudioClip::LoadState::Loading);
    EXPECT_EQ(absent->loadState(), AudioClip::LoadState::Failed);  // nothing to wait for
    EXPECT_NE(absent->error().find("absent.mp3"), std::string::npos);

    // Playing a clip that is still loading does nothing.
    auto player = audio.CreatePlayer();
    player->SetClip(good);
    player->Play();
    EXPECT_FALSE(player->isPlaying());

    // A single update settles both clips, the good one and the broken one.
    audio.Update(1.0 / 120);
    EXPECT_EQ(good->loadState(), AudioClip::LoadState::Loaded);
    EXPECT_EQ(good->samples(), 4410);
    EXPECT_EQ(bad->loadState(), AudioClip::LoadState::Failed);
    EXPECT_FALSE(bad->error().empty());
    // The Play made during loading is dropped and not kept for later: it has not started now that
    // the clip is loaded.
    EXPECT_TRUE(audio.plays().empty());
}

}  // namespace
}  // namespace korvex
