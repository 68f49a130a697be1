// The pixel run writer shared by FillSpan16, ClearSurface and the quad scanline.
#pragma once
#include <cstdint>
#include <cstring>

// n pixels (n >= 1) of one colour from p on, in 16-byte stores; the first and the last store of a
// run may overlap their neighbours, which writes the same colour again.
inline void WriteSpan(uint16_t* p, int32_t n, uint16_t colour) {
    const uint64_t word = colour * 0x0001000100010001ull;
    if (n >= 16) {
        // The stores between the first and the last fall on 16-byte boundaries.
        const uint64_t block[2] = {word, word};
        std::memcpy(p, block, 16);
        uint16_t* q = reinterpret_cast<uint16_t*>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t(15));
        uint16_t* const last = p + (n - 8);
        for (; q < last; q += 8) std::memcpy(q, block, 16);
        std::memcpy(last, block, 16);
    } else if (n >= 8) {
        const uint64_t block[2] = {word, word};
        std::memcpy(p, block, 16);
        std::memcpy(p + (n - 8), block, 16);
    } else if (n >= 4) {
        std::memcpy(p, &word, 8);
        std::memcpy(p + (n - 4), &word, 8);
    } else if (n >= 2) {
        const uint32_t pair = uint32_t(word);
        std::memcpy(p, &pair, 4);
        std::memcpy(p + (n - 2), &pair, 4);
    } else {
        *p = colour;
    }
}
