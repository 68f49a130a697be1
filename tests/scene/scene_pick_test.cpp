// Square picking over the whole scene, and random cameras within the frame loop's limits.
#include <cmath>
#include <numbers>
#include <random>

#include "game3d/datafile.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "graphics/trig.h"
#include "tests/scene/scene_util.h"

namespace {

// Fixture with a start position and an independent floating-point projection; the projection
// predicts where the renderer should draw a world point, so the picking tests need no hard-coded
// screen positions.
struct PickTest : SceneFixture {
    // The start position, the user's pieces on the user's side.
    static void StartPosition() {
        // The first rank takes these codes and the eighth rank the same codes plus 10; ranks two
        // and seven hold 1 and 11, and squares 16 to 47 keep the values the fixture reset them to.
        const uint8_t back[8] = {4, 2, 3, 5, 6, 3, 2, 4};
        for (int f = 0; f < 8; f++) {
            Pieces.DisplayBoard[f] = back[f];
            Pieces.DisplayBoard[8 + f] = 1;
            Pieces.DisplayBoard[48 + f] = 11;
            Pieces.DisplayBoard[56 + f] = uint8_t(back[f] + 10);
        }
    }
    // Where the world point lands on the screen, in floating point.
    static bool Project(double x, double y, double z, int& sx, int& sy) {
        // Yaw turns about the Y axis, then pitch about the X axis, then a perspective divide
        // scaled by 550 or 704. For example, a point straight ahead at z2 = 1000 lands on the
        // screen centre.
        const Camera& c = Scene.View;
        const double dx = x - c.CameraX, dy = y - c.CameraY, dz = z - c.CameraZ;
        const double cw = std::cos(c.CameraYaw * std::numbers::pi / 180),
                     sw = std::sin(c.CameraYaw * std::numbers::pi / 180);
        const double cp = std::cos(c.CameraPitch * std::numbers::pi / 180),
                     sp = std::sin(c.CameraPitch * std::numbers::pi / 180);
        const double x1 = dx * cw - dz * sw, z1 = dz * cw + dx * sw;
        const double z2 = z1 * cp - dy * sp, y2 = dy * cp + z1 * sp;
        // Points nearer than 50 or behind the camera have no screen position, so the callers'
        // ASSERT_TRUE fails if a view puts a square centre there.
        if (z2 < 50) return false;
        const double f = Screen.HighResMode == 1 ? 704 : 550;
        sx = int(std::lround(x1 * f / z2)) + Screen.ScreenCentreX;
        sy = int(std::lround(y2 * f / z2)) + Screen.ScreenCentreY;
        return true;
    }
};

// Squares under the start position's pieces must still report their own index. The corner pixel
// and a point off the board must give 70, the value RenderAt seeds before drawing.
TEST_F(PickTest, EverySquareCentrePicksItsSquare) {
    struct View {
        const char* name;
        uint8_t playSide, perspective;
    } views[] = {{"white side", 0, 1}, {"black side", 1, 1}, {"top, white", 0, 0}, {"top, black", 1, 0}};
    for (int width : {800, 1024})
        for (const View& v : views) {
            OpenFrame(width);
            Pieces.PlaySide = v.playSide;
            Scene.Perspective3D = v.perspective;
            // The preset only matters in 3D, because PrepareFrame replaces the view whenever
            // Perspective3D is 0.
            Scene.View = SideCameraPreset(v.playSide);
            PrepareFrame();
            StartPosition();
            BuildPieceFaces();
            for (int s = 0; s < 64; s++) {
                // SceneSquare 8j + i has its centre at (150 + 100 i, -100, 150 + 100 j).
                int sx, sy;
                // For example, s = 10 gives i = 2 and j = 1, so the point is (350, -100, 250).
                ASSERT_TRUE(Project(150 + 100 * (s % 8), -100, 150 + 100 * (s / 8), sx, sy));
                EXPECT_EQ(RenderAt(sx, sy), s) << v.name << " " << width << " at " << sx << "," << sy;
            }
            EXPECT_EQ(RenderAt(2, 2), 70) << v.name;
            int sx, sy;
            // This point is at board height, 400 units beyond the board's z = 100 edge. That edge
            // follows from centre 150 and squares 100 wide.
            ASSERT_TRUE(Project(500, -100, -300, sx, sy));
            EXPECT_EQ(RenderAt(sx, sy), 70) << v.name << " in front of the board";
        }
}

// Random cameras within the frame loop's limits, with and without surroundings and mouse.
TEST_F(PickTest, RandomCamerasStayInBounds) {
    // A fixed seed gives the same cameras on every run, so a failure shows up again at the same
    // frame.
    std::mt19937 random(20261216);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    StartPosition();
    for (int frame = 0; frame < 240; frame++) {
        // The scene is rebuilt at frames 0, 60, 120 and 180. Width goes 800, 1024, 800, 1024, the
        // surrounding goes 0, 1, 2, 0 and the play side goes 0, 1, 0, 1.
        if (frame % 60 == 0) {
            OpenFrame(frame % 120 == 0 ? 800 : 1024);
            Surroundings.Surrounding = uint8_t(frame / 60 % 3);
            BuildSurroundings();
            // The scale runs 0.9, 1.1, 1.3, 1.5. For example, frame 120 gives 0.9 + 0.05 × 8 =
            // 1.3.
            Pieces.PieceScale = 0.9 + 0.05 * (frame / 60 * 4);
            Pieces.PlaySide = uint8_t(frame / 60 % 2);
            Scene.Perspective3D = 1;
            if (frame > 0) {
                // A random position, about half full, with 16 pieces taken (the Parts place at most 64).
                const uint8_t codes[12] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};
                for (auto& square : Pieces.DisplayBoard)
                    square = random() % 2 ? codes[random() % 12] : EmptyPiece;
                for (int i = 0; i < 8; i++) {
                    Pieces.CapturedByUser[i] = uint8_t(1 + random() % 6);
                    Pieces.CapturedByComputer[i] = uint8_t(11 + random() % 6);
                }
                // A count of 7 still places eight per side, because the entry at index count is
                // read too (see CapturedPiecesBesideTheBoard).
                Pieces.CapturedByUserCount = Pieces.CapturedByComputerCount = 7;
            }
            BuildPieceFaces();
        }
        double pitch = uniform(0, 180);
        // Pitch falls in [0, 90) or [270, 360), never in between. For example, a draw of 100
        // becomes 280.
        pitch = pitch < 90 ? pitch : pitch + 180;
        Scene.View = {
            uniform(-1480, 2480), uniform(-1480, 480), uniform(-1480, 2480), pitch, uniform(0, 360), 0};
        PrepareFrame();
        // The mouse may fall up to 10 pixels outside every screen edge.
        const int picked =
            RenderAt(int(uniform(-10, Screen.ScreenWidth + 10)), int(uniform(-10, Screen.ScreenHeight + 10)));
        EXPECT_TRUE(picked == 70 || picked < 64) << picked;
        // RenderScene must leave every sort bucket empty. ASSERT stops at the first frame that
        // doesn't, and reports that frame.
        ASSERT_TRUE(BucketsEmpty()) << frame;
    }
}

} // namespace
