// A small PNG writer: 8-bit RGB, zlib stream of stored (uncompressed) deflate blocks.
#pragma once
#include <cstdint>
#include <string>

uint32_t PngCrc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// The PNG file of a width x height RGB565 image, row by row.
std::string EncodePngRgb565(const uint16_t* pixels, int width, int height);
bool WritePngRgb565(const char* path, const uint16_t* pixels, int width, int height);
