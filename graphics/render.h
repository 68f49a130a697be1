// The painter's-algorithm renderer of the face table, with the board-square pick.
#pragma once
#include <cstdint>

struct RotatedPoint {
    int32_t X, Y;
};

// The point (px, py) turned about (cx, cy) by the trigonometry tables' angle index a (15-bit
// fixed point, divisions truncating toward zero).
RotatedPoint RotatePoint(int32_t cx, int32_t cy, int32_t px, int32_t py, int32_t a);

// The near clip of one face's view corners: every corner with z below 50 moves to z = 49 along
// an edge toward a neighbour in front; a corner with no such neighbour takes a neighbour's place.
void NearClip(int32_t x[4], int32_t y[4], int32_t z[4]);

// Draws the scene from Scene.View into FrameSurface. Screen.PickedSquare: the scene square under
// the mouse, left as it was (70 from the frame loop) when there is none. Every sort bucket is
// empty again when it returns.
void RenderScene();
