// scene-view's PNG writer: chunk checksums and the stored deflate blocks.
#include <gtest/gtest.h>

#include "tools/scene_view_png.h"

namespace {

uint32_t Get32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

TEST(ScenePng, Crc32OfKnownTexts) {
    EXPECT_EQ(PngCrc32(reinterpret_cast<const uint8_t*>("IEND"), 4), 0xae426082u);
    EXPECT_EQ(PngCrc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xcbf43926u);
}

TEST(ScenePng, PixelsGoIntoStoredBlocks) {
    // 2 x 1: white and pure red; then a picture large enough for two deflate blocks.
    const uint16_t pixels[2] = {0xffff, 0xf800};
    const std::string png = EncodePngRgb565(pixels, 2, 1);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(Get32(png, 16), 2u);
    EXPECT_EQ(Get32(png, 20), 1u);
    const size_t idat = 8 + 25;
    ASSERT_EQ(png.substr(idat + 4, 4), "IDAT");
    const std::string z = png.substr(idat + 8, Get32(png, idat));
    // zlib header, one final stored block of 7 bytes, the raw row, the Adler-32 of it.
    const std::string row = std::string("\0\xff\xff\xff\xff\0\0", 7);
    EXPECT_EQ(z, std::string("\x78\x01\x01\x07\x00\xf8\xff", 7) + row + std::string("\x11\xf5\x03\xfd", 4));
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));

    std::vector<uint16_t> big(300 * 100, 0x07e0);
    const std::string large = EncodePngRgb565(big.data(), 300, 100);
    const std::string zl = large.substr(idat + 8, Get32(large, idat));
    EXPECT_EQ(uint8_t(zl[2]), 0); // the first block is not the last
    EXPECT_EQ(uint8_t(zl[3]) | uint8_t(zl[4]) << 8, 65535);
    EXPECT_EQ(uint8_t(zl[2 + 5 + 65535]), 1); // the second is
    EXPECT_EQ(zl.size(), 2 + 5 + 65535 + 5 + (100 * 901 - 65535) + 4u);
}

} // namespace
