/*
 * Allocates and frees the texture and font sheet blocks in the global Textures. AllocTextures
 * frees first, so repeated calls do not leak, and every block starts zeroed.
 */
#include "graphics/textures.h"

TextureStore Textures;

void AllocTextures() {
    FreeTextures();
    for (auto& t : Textures.TextureTable) t = new uint16_t[TextureWords]();
    for (auto& f : Textures.FontSheet) f = new uint16_t[TextureWords]();
}

void FreeTextures() {
    for (auto& t : Textures.TextureTable) {
        delete[] t;
        t = nullptr;
    }
    for (auto& f : Textures.FontSheet) {
        delete[] f;
        f = nullptr;
    }
}
