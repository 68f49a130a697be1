/*
 * Fills the surroundings range of the face table with either a room of tiled floor, ceiling and
 * walls or a box of small square dots, chosen by Surroundings.Surrounding. BuildSurroundings first
 * clears the whole range. For 1 or 2 it then restarts Scene.FaceCount at SurroundingsStart, and
 * AddFace appends faces one by one, advancing FaceCount. For any other value the range stays
 * cleared and FaceCount is left untouched. Colours are looked up in the palette as faces are
 * added, so the palette must be loaded before building.
 */
#include "graphics/surroundings.h"

#include <cassert>
#include <cstdlib>
#include <initializer_list>

#include "graphics/scene.h"
#include "graphics/surface.h"

SurroundingState Surroundings;

namespace {

int RandomBelow(int range) {
    // range must be at least 1; both paths give a value 0 .. range - 1.
    return Surroundings.Random ? Surroundings.Random(range) : std::rand() % range;
}

void AddFace(const int (&c)[4][3], uint8_t palette, uint16_t attr) {
    const int d = Scene.FaceCount;
    assert(d >= Scene.SurroundingsStart && d < Scene.SurroundingsStart + SurroundingFaces &&
           d < DynamicFirst);
    for (int k = 0; k < 4; k++)
        for (int a = 0; a < 3; a++) FaceCorner(d, k + 1, a) = int16_t(c[k][a]);
    Scene.Faces.FaceColour[d] = GetPaletteColour(palette);
    Scene.Faces.FaceAttr[d] = attr;
    Scene.FaceCount = d + 1;
}

void BuildRoom() {
    // The y = 500 plane is 9 by 9 tiles of 445 units starting at -1500. For b = 8, u is 3560, so
    // the grid spans -1500 .. 2505 on X and Z.
    for (int a = 0; a <= 8; a++)
        for (int b = 0; b <= 8; b++) {
            const int u = 445 * b, v = 445 * a;
            AddFace({{u - 1500, 500, v - 1500},
                     {u - 1055, 500, v - 1500},
                     {u - 1055, 500, v - 1055},
                     {u - 1500, 500, v - 1055}},
                    9, 5);
        }
    for (int a = 0; a <= 8; a++)
        for (int b = 0; b <= 8; b++) {
            const int u = 445 * b, v = 445 * a;
            // Each tile on the y = -1500 plane gets palette index 14, 15 or 16 at random.
            AddFace({{u - 1500, -1500, v - 1500},
                     {u - 1055, -1500, v - 1500},
                     {u - 1055, -1500, v - 1055},
                     {u - 1500, -1500, v - 1055}},
                    uint8_t(14 + RandomBelow(3)), 0);
        }
    // Walls at z = -1500 and z = 2500 have 9 columns and 9 rows of 223 units. For a = 8, w is
    // 1784, so the top edge is at y 507.
    for (int z : {-1500, 2500})
        for (int a = 0; a <= 8; a++)
            for (int b = 0; b <= 8; b++) {
                const int u = 445 * b, w = 223 * a;
                AddFace({{u - 1500, w - 1500, z},
                         {u - 1055, w - 1500, z},
                         {u - 1055, w - 1277, z},
                         {u - 1500, w - 1277, z}},
                        8, 0);
            }
    // Walls at x = -1500 and x = 2500 take 10 columns along Z, running down from z 2500. For b =
    // 9, u is 4005, so the last edge is at z -1950.
    for (int x : {-1500, 2500})
        for (int a = 0; a <= 8; a++)
            for (int b = 0; b <= 9; b++) {
                const int u = 445 * b, w = 223 * a;
                AddFace({{x, w - 1500, 2500 - u},
                         {x, w - 1500, 2055 - u},
                         {x, w - 1277, 2055 - u},
                         {x, w - 1277, 2500 - u}},
                        6, 0);
            }
}

void BuildDots() {
    // Each plane holds 10 by 10 squares of 50 units on a 445 grid. The set at y 557 uses palette
    // index 48 and the set at -1500 uses 150.
    for (int y : {557, -1500})
        for (int a = 0; a <= 9; a++)
            for (int b = 0; b <= 9; b++) {
                const int u = 445 * b, v = 445 * a;
                AddFace({{u - 1500, y, v - 1500},
                         {u - 1450, y, v - 1500},
                         {u - 1450, y, v - 1450},
                         {u - 1500, y, v - 1450}},
                        y == 557 ? 48 : 150, 0);
            }
    // On the vertical planes the rows step 223 upward. Each square is 50 tall, so neighbouring
    // rows are 173 units apart.
    for (int z : {-1500, 2555})
        for (int a = 0; a <= 9; a++)
            for (int b = 0; b <= 9; b++) {
                const int u = 445 * b, w = 223 * a;
                AddFace({{u - 1500, w - 1500, z},
                         {u - 1450, w - 1500, z},
                         {u - 1450, w - 1450, z},
                         {u - 1500, w - 1450, z}},
                        20, 0);
            }
    for (int x : {-1500, 2550})
        for (int a = 0; a <= 9; a++)
            for (int b = 0; b <= 9; b++) {
                const int u = 445 * b, w = 223 * a;
                AddFace({{x, w - 1500, 2550 - u},
                         {x, w - 1500, 2500 - u},
                         {x, w - 1450, 2500 - u},
                         {x, w - 1450, 2550 - u}},
                        69, 0);
            }
}

} // namespace

void BuildSurroundings() {
    // The value is recorded before building, including for values that build nothing.
    Surroundings.SurroundingBuilt = Surroundings.Surrounding;
    ClearFaceRange(Scene.SurroundingsStart, Scene.SurroundingsStart + SurroundingFaces - 1);
    if (Surroundings.Surrounding == 1) {
        Scene.FaceCount = Scene.SurroundingsStart;
        BuildRoom();
    } else if (Surroundings.Surrounding == 2) {
        Scene.FaceCount = Scene.SurroundingsStart;
        BuildDots();
    }
}
