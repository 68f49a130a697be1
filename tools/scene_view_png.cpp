/*
 * Converts an RGB565 frame into PNG bytes in memory and can write them to a file. EncodePngRgb565
 * widens each pixel into an 8-bit RGB buffer with one pointer per row. It gives libpng a write
 * callback that appends to a std::string. WriteImage holds the setjmp, so a libpng error returns
 * false there, and both libpng structs are destroyed either way. WritePngRgb565 encodes first, so
 * no file is opened when encoding fails.
 */
#include "tools/scene_view_png.h"

#include <png.h>

#include <cstdio>
#include <new>
#include <vector>

namespace {

void Append(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory"); // an exception must not cross libpng's C frames
    }
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp back here, so nothing in this frame has a destructor to skip.
bool WriteImage(png_structp png, png_infop info, png_bytepp rows, int width, int height, std::string* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, Append, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::string EncodePngRgb565(const uint16_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return "";
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        uint8_t* row = rgb.data() + size_t(y) * size_t(width) * 3;
        rows[size_t(y)] = row;
        for (int x = 0; x < width; x++) {
            uint16_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Each channel is widened by repeating its top bits, for example r = 31 gives 248 | 7
            // = 255, r = 16 gives 128 | 4 = 132, and g = 63 gives 252 | 3 = 255.
            uint8_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            row[3 * x] = uint8_t(r << 3 | r >> 2);
            row[3 * x + 1] = uint8_t(g << 2 | g >> 4);
            row[3 * x + 2] = uint8_t(b << 3 | b >> 2);
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return "";
    png_infop info = png_create_info_struct(png);
    std::string out;
    // A null info skips WriteImage; png_destroy_write_struct takes both pointers either way.
    bool ok = info && WriteImage(png, info, rows.data(), width, height, &out);
    png_destroy_write_struct(&png, &info);
    return ok ? out : "";
}

bool WritePngRgb565(const char* path, const uint16_t* pixels, int width, int height) {
    std::string png = EncodePngRgb565(pixels, width, height);
    if (png.empty()) return false;
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The result of fclose counts as well, since buffered bytes can fail to reach the file when it
    // is closed.
    return std::fclose(f) == 0 && ok;
}
