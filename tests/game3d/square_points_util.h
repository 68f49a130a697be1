// Screen points of the board squares under the current camera, found by the renderer's own pick, so
// that tests and scripted runs can click squares as a user would.
#pragma once
#include <cstdint>

struct SquarePoints {
    bool Found[64];
    int32_t X[64], Y[64]; // screen pixels, by SceneSquare
};

// For every SceneSquare a point whose render picks it: the projected centre of its face when the pick
// confirms it, else the first point of a fine grid over the face that does. The frame surface, the
// mouse and PickedSquare are left as they were.
SquarePoints FindSquarePoints();
// The same as (x, y) pairs; false when some square has no point.
bool FindSquarePoints(int32_t points[64][2]);
