// The 32 x 32 RGB565 textures and the two font sheets, texel (row r, column c) at r x 32 + c.
#pragma once
#include <cstdint>

constexpr int TextureCount = 21;    // entries 0..20
constexpr int TextureTexels = 1024; // 32 x 32
constexpr int TextureWords = 1025;  // the texels and one spare word

struct TextureStore {
    uint16_t* TextureTable[TextureCount] = {}; // texel 0 is transparent
    uint16_t* FontSheet[2] = {};               // a glyph pixel is set when non-zero
};
extern TextureStore Textures;

// Allocates every texture and both font sheets, cleared to 0; FreeTextures gives them back.
void AllocTextures();
void FreeTextures();
