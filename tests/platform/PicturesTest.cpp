#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/Pictures.h"
#include "platform/Resources.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

const std::string kPictures = std::string(KORVEX_TEST_DATA) + "/pictures";

// Rows follow each other without padding, four bytes per pixel: pixel (2, 1) of a 4-wide image
// starts at byte (1 * 4 + 2) * 4 = 24. There is no bounds check, so callers must stay inside the
// image. Channels come back as int so that a failed comparison prints numbers and not characters.
std::array<int, 4> Pixel(const Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

class PicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedAssets_ = Resources::AssetDir();
        dir_ = fs::temp_directory_path() /
               ("korvex_pictures_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left this folder behind, and fs::copy_file throws when
        // its target already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        Resources::SetAssetDir(savedAssets_);
        fs::remove_all(dir_);
    }
    std::string savedAssets_;
    fs::path dir_;
};

TEST_F(PicturesTest, PngDecodesToRgbaRowsTopDownWithAlpha) {
    // The fixture is 4x3: red rises with x, green with y, blue 200, the last column half transparent.
    for (const std::string& url : {kPictures + "/small.png", "file://" + kPictures + "/small.png"}) {
        Result<Image> image = LoadPicture(url);
        ASSERT_TRUE(image) << url << ": " << image.error();
        EXPECT_EQ(image->width, 4);
        EXPECT_EQ(image->height, 3);
        // This has to stop the test on failure, because Pixel indexes the buffer unchecked.
        ASSERT_EQ(image->rgba.size(), 4u * 3u * 4u);
        // Green 0 here proves that row 0 is the top one; a bottom-up buffer would give 200.
        EXPECT_EQ(Pixel(*image, 0, 0), (std::array<int, 4>{0, 0, 200, 255}));
        EXPECT_EQ(Pixel(*image, 2, 1), (std::array<int, 4>{120, 100, 200, 255}));
        // The colours stay 180, 200, 200 beside alpha 128, so they are not multiplied by alpha.
        EXPECT_EQ(Pixel(*image, 3, 2), (std::array<int, 4>{180, 200, 200, 128}));
    }
}

TEST_F(PicturesTest, JpegDecodesOpaque) {
    // 16x8: red left half, blue right half.
    Result<Image> image = LoadPicture("file://" + kPictures + "/small.jpg");
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    // JPEG is lossy, so the samples lie well away from the colour change at x = 8 and are checked
    // against limits, not exact values.
    const auto left = Pixel(*image, 2, 4);
    const auto right = Pixel(*image, 13, 4);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(right[2], 200);
    // JPEG has no alpha channel; the loader has to fill in 255.
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[3], 255);
}

TEST_F(PicturesTest, ResourceNamedWithoutExtensionPrefersPng) {
    fs::create_directories(dir_ / "score/Song");
    fs::copy_file(kPictures + "/small.jpg", dir_ / "score/Song/bg.jpg");
    Resources::SetAssetDir(dir_.string());

    // The widths tell which file was decoded: 16 for the JPEG, 4 for the PNG.
    Result<Image> jpg = LoadPicture("score/Song/bg");
    ASSERT_TRUE(jpg) << jpg.error();
    EXPECT_EQ(jpg->width, 16);

    fs::copy_file(kPictures + "/small.png", dir_ / "score/Song/bg.png");
    // The same name must be looked up on disk again; a remembered answer would still be 16 wide.
    Result<Image> png = LoadPicture("score/Song/bg");
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->width, 4);
}

TEST_F(PicturesTest, UnusablePicturesAreErrorsNamingTheFile) {
    Resources::SetAssetDir(dir_.string());
    // A folder with a picture's name exists but cannot be read as a file.
    fs::create_directories(dir_ / "folder.png");
    struct Case {
        std::string url;
        std::string mentions;
    };
    const Case cases[] = {
        {"", "no file"},
        {"file://" + kPictures + "/absent.png", "absent.png"},
        {kPictures + "/absent.jpg", "absent.jpg"},
        {"score/NoSuchSong/bg", "score/NoSuchSong/bg"},
        {"../pictures/small", "../pictures/small"},  // resource names stay inside the asset folder
        {"file://" + kPictures + "/empty.png", "empty"},
        {"file://" + kPictures + "/corrupt.png", "corrupt.png"},
        {"file://" + (dir_ / "folder.png").string(), "folder.png"},
        {"file://" + std::string(KORVEX_TEST_DATA) + "/video/not_a_movie.mp4", "not_a_movie.mp4"},
    };
    for (const Case& c : cases) {
        Result<Image> image = LoadPicture(c.url);
        ASSERT_FALSE(image) << c.url;
        EXPECT_NE(image.error().find(c.mentions), std::string::npos) << c.url << " -> " << image.error();
    }
}

TEST_F(PicturesTest, SavedPngReadsBackExactly) {
    Image image;
    image.width = 5;
    image.height = 2;
    // Ten distinct pixels whose values all fit a byte. Pixel 0 is (0, 255, 0) with alpha 0, so a
    // save or load that drops the colour of transparent pixels fails the exact comparison.
    for (int i = 0; i < image.width * image.height; ++i) {
        image.rgba.insert(image.rgba.end(),
                          {static_cast<std::uint8_t>(i * 20), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i % 3 * 100), static_cast<std::uint8_t>(i * 25)});
    }
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(SavePng(image, path));
    Result<Image> back = LoadPicture(path);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->width, image.width);
    EXPECT_EQ(back->height, image.height);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST_F(PicturesTest, SaveRefusesWhatCannotBeWritten) {
    Image good;
    good.width = good.height = 1;
    good.rgba = {1, 2, 3, 4};
    // Claims 2x2, which needs 16 bytes, but holds 4; an encoder trusting the size would read past
    // the end.
    Image shortBuffer;
    shortBuffer.width = 2;
    shortBuffer.height = 2;
    shortBuffer.rgba = {1, 2, 3, 4};

    EXPECT_FALSE(SavePng(Image{}, (dir_ / "a.png").string()));
    EXPECT_FALSE(SavePng(shortBuffer, (dir_ / "b.png").string()));
    // The image itself is valid here, so only the missing folder can make this fail. SavePng is
    // not expected to create folders.
    Status missingFolder = SavePng(good, (dir_ / "no/such/folder/c.png").string());
    EXPECT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.error().find("c.png"), std::string::npos) << missingFolder.error();
}

}  // namespace
}  // namespace korvex
