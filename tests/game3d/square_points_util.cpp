/*
 * Finds, for each of the 64 board squares, a screen point that the renderer's own pick assigns to
 * that square. One render with the mouse off screen fills the view corners of every face. Each
 * face's four corners are then projected with the renderer's focal length, and its projected
 * centre is tried first. If that fails, a grid over the face's bounding box is searched, or a
 * coarse grid over the whole screen when the face reaches behind the near plane. Every probe is a
 * full RenderScene that reads back PickedSquare, so the frame pixels, mouse and pick are saved at
 * entry and put back at the end.
 */
#include "tests/game3d/square_points_util.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/render.h"
#include "graphics/scene.h"
#include "graphics/surface.h"

namespace {

// Lies outside 0 to 63, so no square equals it and it is what a probe that picks nothing returns.
constexpr uint8_t NoSquare = 70;
// A corner with view depth below 50 is not projected; its whole face counts as not in front.
constexpr int32_t NearPlane = 50;

// SceneSquare s lies in slot 8 (s mod 8) + (s div 8).
int SlotOfSquare(int s) {
    // For example square 10 lies in slot 8 × 2 + 1 = 17.
    return 8 * (s % 8) + s / 8;
}

uint8_t PickAt(int32_t x, int32_t y) {
    Screen.MouseX = x;
    Screen.MouseY = y;
    // Reset before each render, so a pick from an earlier probe is never returned.
    Screen.PickedSquare = NoSquare;
    RenderScene();
    return Screen.PickedSquare;
}

struct ProjectedFace {
    bool InFront = false;
    double X[4] = {}, Y[4] = {};
};

// The face's corners on the screen as the last render projected them.
ProjectedFace Project(int slot) {
    ProjectedFace p;
    // The focal length is 550, scaled by 1.28 in high-res mode and truncated to 704.
    const double focal = Screen.HighResMode == 1 ? int32_t(550 * 1.28) : 550;
    for (int c = 0; c < 4; c++) {
        const double x = Scene.Faces.ViewCorners[3 * c][slot], y = Scene.Faces.ViewCorners[3 * c + 1][slot];
        const double z = Scene.Faces.ViewCorners[3 * c + 2][slot];
        // One corner too near or behind leaves InFront false, which sends the caller to the
        // whole-screen search.
        if (z < NearPlane) return p;
        // Perspective division: a corner at x = 100, z = 550 lands 100 pixels right of the centre
        // at the low-res focal length.
        p.X[c] = x * focal / z + Screen.ScreenCentreX;
        p.Y[c] = y * focal / z + Screen.ScreenCentreY;
    }
    p.InFront = true;
    return p;
}

bool OnScreen(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < Screen.ScreenWidth && y < Screen.ScreenHeight;
}

// Every point of a grid over the box that picks the square; the one nearest to their middle.
bool SearchGrid(uint8_t s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t step, int32_t& x,
                int32_t& y) {
    // The box is clamped to the screen. Every step-th pixel is probed, the hits are averaged, and
    // the hit nearest that mean is returned, so the point is always one that really picked s. On
    // ties min_element keeps the first hit found.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min<int32_t>(x2, Screen.ScreenWidth - 1);
    y2 = std::min<int32_t>(y2, Screen.ScreenHeight - 1);
    std::vector<std::pair<int32_t, int32_t>> hits;
    for (int32_t py = y1; py <= y2; py += step)
        for (int32_t px = x1; px <= x2; px += step)
            if (PickAt(px, py) == s) hits.push_back({px, py});
    // With no hit, x and y are left untouched and false is returned.
    if (hits.empty()) return false;
    double mx = 0, my = 0;
    for (const auto& h : hits) mx += h.first, my += h.second;
    mx /= double(hits.size());
    my /= double(hits.size());
    const auto nearest = std::min_element(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
        return std::hypot(a.first - mx, a.second - my) < std::hypot(b.first - mx, b.second - my);
    });
    x = nearest->first;
    y = nearest->second;
    return true;
}

} // namespace

SquarePoints FindSquarePoints() {
    SquarePoints points{};
    Surface& frame = Screen.FrameSurface;
    if (Scene.Faces.World[0] == nullptr || frame.Pixels == nullptr) return points;
    const std::vector<uint16_t> picture(frame.Pixels,
                                        frame.Pixels + size_t(frame.Width) * size_t(frame.Height));
    const int32_t mouseX = Screen.MouseX, mouseY = Screen.MouseY;
    const uint8_t picked = Screen.PickedSquare;

    // One render puts the view corners of every face in place.
    PickAt(-1, -1);
    ProjectedFace faces[64];
    for (int s = 0; s < 64; s++) faces[s] = Project(SlotOfSquare(s));

    for (uint8_t s = 0; s < 64; s++) {
        const ProjectedFace& f = faces[s];
        int32_t x = 0, y = 0;
        bool found = false;
        if (f.InFront) {
            // The projected centre is the mean of the four corners, rounded to the nearest pixel.
            x = int32_t(std::lround((f.X[0] + f.X[1] + f.X[2] + f.X[3]) / 4));
            y = int32_t(std::lround((f.Y[0] + f.Y[1] + f.Y[2] + f.Y[3]) / 4));
            found = OnScreen(x, y) && PickAt(x, y) == s;
            if (!found) {
                const auto [minX, maxX] = std::minmax({f.X[0], f.X[1], f.X[2], f.X[3]});
                const auto [minY, maxY] = std::minmax({f.Y[0], f.Y[1], f.Y[2], f.Y[3]});
                // The maximums are truncated, so one pixel is added to cover the face's last
                // column and row.
                found = SearchGrid(s, int32_t(minX), int32_t(minY), int32_t(maxX) + 1, int32_t(maxY) + 1, 2,
                                   x, y);
            }
        } else {
            // Partly behind the camera: the whole screen, coarsely.
            found = SearchGrid(s, 0, 0, Screen.ScreenWidth - 1, Screen.ScreenHeight - 1, 8, x, y);
        }
        points.Found[s] = found;
        // Squares with no point get -1 for both coordinates.
        points.X[s] = found ? x : -1;
        points.Y[s] = found ? y : -1;
    }

    // The probes redrew the frame surface, so the saved picture is copied back.
    std::copy(picture.begin(), picture.end(), frame.Pixels);
    Screen.MouseX = mouseX;
    Screen.MouseY = mouseY;
    Screen.PickedSquare = picked;
    return points;
}

// Fills every entry, including -1 pairs, and returns false if any square was not found.
bool FindSquarePoints(int32_t points[64][2]) {
    const SquarePoints p = FindSquarePoints();
    bool all = true;
    for (int s = 0; s < 64; s++) {
        points[s][0] = p.X[s];
        points[s][1] = p.Y[s];
        all = all && p.Found[s];
    }
    return all;
}
