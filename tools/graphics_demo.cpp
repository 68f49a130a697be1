// Opens the game's screen and shows quads, text and a ticking clock face; Escape ends it.
//   graphics-demo [1024] [--frames N] [--data PATH]
// With TARVENOX_HEADLESS=1 it runs without a display (give --frames then).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "graphics/clockface.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/palette.h"
#include "graphics/quad.h"
#include "graphics/screen.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "graphics/trig.h"
#include "graphics/window.h"

namespace {

// The font sheets and the dial from the first three sections of the data file: one texel per line,
// the line's first character being its palette index.
bool ReadSheets(const char* path) {
    // Opening the file as binary and dropping a trailing carriage return by hand lets a file with
    // CR LF line ends give the same texels as one with bare line feeds.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    // Fills count texels from the next count lines, an empty line giving palette index 0. It then
    // reads on to the "volgende" separator, skipping any lines left over. It returns false when
    // the file ends before count lines or before the separator.
    auto section = [&](uint16_t* texels, int count) {
        for (int i = 0; i < count; i++) {
            if (!std::getline(in, line)) return false;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            texels[i] = GetPaletteColour(line.empty() ? 0 : uint8_t(line[0]));
        }
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == "volgende") return true;
        }
        return false;
    };
    // The sections are read in file order, sheet 0, sheet 1, then the dial. The && stops at the
    // first failure, so sections read before it stay filled. Each font sheet takes 1022 texels and
    // the dial 1024.
    return section(Textures.FontSheet[0], 1022) && section(Textures.FontSheet[1], 1022) &&
           section(Textures.TextureTable[3], 1024);
}

// A plain dial when there is no data file.
void DrawOwnDial() {
    // Builds a 32 x 32 texture around centre (15, 16), with d the squared distance from it. Up to
    // radius 10 (d <= 100) gets index 28, up to 12 (d <= 144) index 10, and the rest the raw value
    // 0. For example, (27, 16) gives d = 144, so it falls in the rim.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int dx = x - 15, dy = y - 16, d = dx * dx + dy * dy;
            Textures.TextureTable[3][y * 32 + x] =
                d <= 100 ? GetPaletteColour(28) : (d <= 144 ? GetPaletteColour(10) : 0);
        }
}

} // namespace

int main(int argc, char** argv) {
    // vid 0 is the 800-wide screen and 1 the 1024-wide one. frames = -1 runs until Escape or a
    // quit request.
    uint8_t vid = 0;
    long frames = -1;
    const char* data = "T3D.dat";
    // Unknown arguments are ignored, as is a --frames or --data that is last and has no value. A
    // non-numeric frame count gives 0 frames.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "1024") == 0)
            vid = 1;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            data = argv[++i];
    }
    InitDisplayUnit();
    InitWindowUnit();
    SetScreenValues(vid);
    OpenScreen();
    AllocTextures();
    FillTrigTables();
    // The palette is built before ReadSheets, because ReadSheets turns each index into a colour
    // through GetPaletteColour.
    BuildPalette();
    if (!ReadSheets(data)) {
        std::fprintf(stderr, "%s not read: no text, a plain dial\n", data);
        DrawOwnDial();
    }

    // elapsed counts whole seconds. The faces are drawn once before the loop, so the dial shows
    // from the first frame.
    int32_t elapsed = 0;
    DrawClockFaces(elapsed, 0, 0);
    uint32_t lastSecond = plat::GetTickCount();
    uint32_t fpsStart = lastSecond, fpsFrames = 0, fps = 0;
    for (long frame = 0; frames < 0 || frame < frames; frame++) {
        ReadMouse();
        const uint32_t now = plat::GetTickCount();
        // The unsigned subtraction stays right across a wrap of the tick count. lastSecond steps
        // by exactly 1000 rather than jumping to now, so the clock does not drift. After a 3.5 s
        // stall it catches up one second per frame.
        if (now - lastSecond >= 1000) {
            lastSecond += 1000;
            elapsed++;
            DrawClockFaces(elapsed, elapsed * 13, 0);
        }
        // fps is the number of frames counted in the last window of at least 1000 ms; the window
        // restarts at now.
        if (now - fpsStart >= 1000) {
            fps = fpsFrames;
            fpsFrames = 0;
            fpsStart = now;
        }
        fpsFrames++;

        ClearScreen(GetPaletteColour(96));
        FillUiQuad(20, 20, 780, 20, 780, 110, 20, 110, GetPaletteColour(18));
        FillUiQuad(22, 22, 778, 22, 778, 108, 22, 108, GetPaletteColour(25));
        // A ring of turning quads, drawn over one another.
        const double turn = (now % 36000) / 100.0;
        // Twelve quads sit 30 degrees apart on an ellipse with radii ScreenHeight/4 and
        // ScreenHeight/5, centred 60 pixels below the screen centre. u (length 40, along a) and v
        // (length 25, at a + 90) span an 80 x 50 rectangle turned by a. The corners c-u-v, c+u-v,
        // c+u+v, c-u+v go round it in order. turn advances 0.01 degree per millisecond, for
        // example now = 45000 gives 90.
        for (int k = 0; k < 12; k++) {
            double a = std::fmod(turn + 30.0 * k, 360.0);
            double b = std::fmod(a + 90.0, 360.0);
            int32_t cx = Screen.ScreenCentreX + int32_t(CosDeg(a) * Screen.ScreenHeight / 4);
            int32_t cy = Screen.ScreenCentreY + 60 + int32_t(SinDeg(a) * Screen.ScreenHeight / 5);
            int32_t ux = int32_t(CosDeg(a) * 40), uy = int32_t(SinDeg(a) * 40);
            int32_t vx = int32_t(CosDeg(b) * 25), vy = int32_t(SinDeg(b) * 25);
            FillQuadAndPick(cx - ux - vx, cy - uy - vy, cx + ux - vx, cy + uy - vy, cx + ux + vx,
                            cy + uy + vy, cx - ux + vx, cy - uy + vy, GetPaletteColour(uint8_t(120 + k)));
        }
        // The clock face as a large textured quad, and a tilted copy.
        int32_t s = Screen.ScreenHeight / 4;
        // s is a quarter of the screen height. This quad is an upright s x s square 40 pixels from
        // the left and bottom edges. The next one shifts its corners to tilt the copy.
        DrawTexturedQuad(40, Screen.ScreenHeight - s - 40, 40 + s, Screen.ScreenHeight - s - 40, 40 + s,
                         Screen.ScreenHeight - 40, 40, Screen.ScreenHeight - 40, 0, 2);
        DrawTexturedQuad(Screen.ScreenWidth - s - 60, Screen.ScreenHeight - s - 20, Screen.ScreenWidth - 40,
                         Screen.ScreenHeight - s - 60, Screen.ScreenWidth - 20, Screen.ScreenHeight - 60,
                         Screen.ScreenWidth - s - 40, Screen.ScreenHeight - 20, GetPaletteColour(4), 1);

        Screen.PieceLetterColour = 190;
        DrawText(40, 40, "tarvenox3d graphics demo", GetPaletteColour(1), 2);
        DrawText(40, 70, "esc ends the demo.  Kings and Queens in piece colour.", GetPaletteColour(1), 1);
        char line[128];
        std::snprintf(line, sizeof line, "mouse %d %d   frames per second %u   clock %d", Screen.MouseX,
                      Screen.MouseY, fps, elapsed);
        DrawText(40, 85, line, GetPaletteColour(1), 1);
        // This reads the value left by this frame's FillQuadAndPick calls. Writing 70 back
        // afterwards means 254 shows only for the frame that produced it.
        DrawText(40, 95, Screen.PickedSquare == 254 ? "the mouse is on a quad" : "", GetPaletteColour(45), 1);
        Screen.PickedSquare = 70;

        PresentFrame();
        // The loop ends after the frame is presented, on Escape, a window quit, or the --frames
        // limit.
        if (IsEscapePressed() || Window.QuitRequested) break;
    }

    FreeTextures();
    CloseScreen();
    return 0;
}
