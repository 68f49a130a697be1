// scene-view's PNG writer, read back with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/scene_view_png.h"

namespace {

// Format keeps the file's stored format, read before Decode asks libpng to convert.
struct Decoded {
    bool Ok = false;
    uint32_t Width = 0, Height = 0, Format = 0;
    std::vector<uint8_t> Rgb;
};

// Uses libpng's simplified API. It reads the header from memory, records the size and format, asks
// for 8-bit RGB, and reads into a buffer of PNG_IMAGE_SIZE bytes; a stride of 0 means rows packed
// tightly. A header that fails to parse returns Ok false with Rgb empty.
Decoded Decode(const std::string& png) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
    d.Width = image.width;
    d.Height = image.height;
    d.Format = image.format;
    // This must come after Format is recorded, or d.Format would hold the requested format and not
    // the file's.
    image.format = PNG_FORMAT_RGB;
    d.Rgb.resize(PNG_IMAGE_SIZE(image));
    d.Ok = png_image_finish_read(&image, nullptr, d.Rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return d;
}

TEST(ScenePng, PixelsAreWidenedToEightBitsInRowOrder) {
    // 3 x 2, so that a swapped width and height or a wrong row order shows.
    struct Case {
        uint16_t Pixel;
        uint8_t R, G, B;
    };
    // The expected bytes fit copying the top bits down into the low bits. Red 16 gives 16 << 3 |
    // 16 >> 2 = 132, green 32 gives 32 << 2 | 32 >> 4 = 130, and 31 gives 255.
    const Case cases[] = {
        {0xffff, 255, 255, 255}, {0x0000, 0, 0, 0},   {0xf800, 255, 0, 0},
        {0x07e0, 0, 255, 0},     {0x001f, 0, 0, 255}, {0x8410, 132, 130, 132}, // 16, 32, 16: the halves
    };
    std::vector<uint16_t> pixels;
    for (const Case& c : cases) pixels.push_back(c.Pixel);
    // Cases 0 to 2 form the first row and cases 3 to 5 the second.
    const Decoded d = Decode(EncodePngRgb565(pixels.data(), 3, 2));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Width, 3u);
    EXPECT_EQ(d.Height, 2u);
    EXPECT_EQ(d.Format, uint32_t(PNG_FORMAT_RGB)); // 8-bit colour, no alpha
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(d.Rgb[3 * i], cases[i].R) << i;
        EXPECT_EQ(d.Rgb[3 * i + 1], cases[i].G) << i;
        EXPECT_EQ(d.Rgb[3 * i + 2], cases[i].B) << i;
    }
}

TEST(ScenePng, EveryColourComesBackUnchanged) {
    // All 65536 colours in a 512 x 128 picture; dropping the widened bits gives each one back.
    std::vector<uint16_t> pixels(512 * 128);
    // 512 × 128 = 65536 pixels. An odd multiplier is invertible mod 65536, so every colour appears
    // exactly once.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = uint16_t(i * 40503u); // odd step: a permutation
    const Decoded d = Decode(EncodePngRgb565(pixels.data(), 512, 128));
    ASSERT_TRUE(d.Ok);
    ASSERT_EQ(d.Rgb.size(), pixels.size() * 3);
    int mismatches = 0;
    for (size_t i = 0; i < pixels.size(); i++) {
        // This keeps the top 5, 6 and 5 bits, which gives the pixel back only if widening leaves
        // the original bits at the top.
        uint16_t back =
            uint16_t((d.Rgb[3 * i] >> 3) << 11 | (d.Rgb[3 * i + 1] >> 2) << 5 | d.Rgb[3 * i + 2] >> 3);
        mismatches += back != pixels[i];
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ScenePng, FileHoldsTheEncodedPictureAndFailuresAreReported) {
    // The process id in the name keeps runs that happen at the same time out of each other's
    // directories.
    const auto dir = std::filesystem::temp_directory_path() / ("tarvenox-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const uint16_t pixels[4] = {0x1234, 0x5678, 0x9abc, 0xdef0};
    const std::string path = (dir / "p.png").string();
    ASSERT_TRUE(WritePngRgb565(path.c_str(), pixels, 2, 2));
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(file, EncodePngRgb565(pixels, 2, 2));
    EXPECT_TRUE(Decode(file).Ok);

    // The parent directory "missing" is never created, so the write must fail.
    EXPECT_FALSE(WritePngRgb565((dir / "missing" / "p.png").string().c_str(), pixels, 2, 2));
    // A zero width must fail without leaving a file behind, and a zero height encodes to an empty
    // string.
    EXPECT_FALSE(WritePngRgb565((dir / "empty.png").string().c_str(), pixels, 0, 2));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    EXPECT_EQ(EncodePngRgb565(pixels, 2, 0), "");
    std::filesystem::remove_all(dir);
}

} // namespace
