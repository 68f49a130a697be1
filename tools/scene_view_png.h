// scene-view's PNG writer, on libpng: 8-bit RGB, the RGB565 channels widened by repeating their top bits.
#pragma once
#include <cstdint>
#include <string>

// The PNG file of a width x height RGB565 image, row by row; "" when libpng refuses it (e.g. a zero size).
std::string EncodePngRgb565(const uint16_t* pixels, int width, int height);
bool WritePngRgb565(const char* path, const uint16_t* pixels, int width, int height);
