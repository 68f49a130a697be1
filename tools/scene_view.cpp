// scene-view: renders a position from a camera preset into a PNG file, without a display.
//
//   scene-view [--fen FEN] [--camera white|black|start|top] [--size 800|1024]
//              [--surround none|room|dots] [--scale S] [--playside 0|1] [--board 0..3]
//              [--flip 0|1] [--mouse X,Y] [--at X,Y,Z,PITCH,YAW] [--data T3D.dat] OUT.png
//
// --at puts the 3D camera anywhere in place of a preset.
//
// The computer plays the colour that PlaySide leaves; the user's turn follows the side to move.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game3d/datafile.h"
#include "graphics/clockface.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "graphics/textures.h"
#include "tools/scene_view_png.h"

#ifndef TARVENOX_DATA_FILE
// A build can define the macro to change the default data path; --data overrides it at run time.
#define TARVENOX_DATA_FILE "T3D.dat"
#endif

namespace {

// TurnState is the value GetTurnState reports. SetPosition sets it to 1 when the side to move is
// the user's.
uint8_t TurnState = 1;

// Fail prints to standard error and exits with status 1, so its callers never continue past it.
[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "scene-view: %s\n", text.c_str());
    std::exit(1);
}

// The placement field and the side to move of a FEN into the display board.
void SetPosition(const std::string& fen, uint8_t playSide) {
    std::memset(Pieces.DisplayBoard, EmptyPiece, 64);
    const std::string pieces = "pnbrqk";
    int rank = 8, file = 0;
    size_t i = 0;
    // Only the placement field is walked. i stops at the first space, or at the end of the string.
    for (; i < fen.size() && fen[i] != ' '; i++) {
        const char c = fen[i];
        if (c == '/') {
            // A '/' is accepted only after a full rank and before rank 1. A ninth rank, as in
            // "8/8/8/8/8/8/8/8/8", fails at its slash.
            if (file != 8 || rank == 1) Fail("bad FEN: " + fen);
            rank--, file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) Fail("bad FEN: " + fen);
        } else {
            // c | 0x20 lowercases an ASCII letter, and p indexes "pnbrqk". The code is p + 1 (pawn
            // 1 .. king 6) for the computer's pieces and p + 11 for the user's. file > 7 rejects a
            // ninth square in a rank.
            const size_t p = pieces.find(char(c | 0x20));
            if (p == std::string::npos || file > 7) Fail("bad FEN: " + fen);
            const bool white = c < 'a';
            const bool computers = white == (playSide == 1);
            // With playSide 0, a8 is square 0 and h1 square 63. With playSide 1 the board turns
            // half round, so h1 is 0. For example, e2 gives 8 x 6 + 4 = 52 with playSide 0, and 8
            // x 1 + 3 = 11 with playSide 1.
            const int s = playSide == 0 ? 8 * (8 - rank) + file : 8 * (rank - 1) + (7 - file);
            Pieces.DisplayBoard[s] = uint8_t(p + 1 + (computers ? 0 : 10));
            file++;
        }
    }
    if (rank != 1 || file != 8) Fail("bad FEN: " + fen);
    // A missing side field, or anything other than 'b', means White to move.
    const bool whiteToMove = !(i + 1 < fen.size() && fen[i + 1] == 'b');
    // TurnState is 1 for playSide 0 with White to move, or playSide 1 with Black to move.
    TurnState = whiteToMove == (playSide == 0) ? 1 : 0;
}

// What the frame loop does before each frame: board colours and the 2D camera.
void ColourBoard(int boardColour) {
    uint16_t light, dark;
    // Board 1 and any value outside 0 .. 3 take the directly packed default colours.
    switch (boardColour) {
    case 0: light = GetPaletteColour(15), dark = GetPaletteColour(2); break;
    case 2: light = GetPaletteColour(78), dark = GetPaletteColour(74); break;
    case 3: light = GetPaletteColour(104), dark = GetPaletteColour(96); break;
    default: light = uint16_t(PackRgb565(28, 43, 8)), dark = uint16_t(PackRgb565(10, 10, 1));
    }
    // Face 8i + j is light when i + j is odd, so face 0 is dark and face 1 light.
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) Scene.Faces.FaceColour[8 * i + j] = (i + j) % 2 == 1 ? light : dark;
}

} // namespace

uint8_t GetTurnState() {
    return TurnState;
}

int main(int argc, char** argv) {
    std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", camera, out;
    std::string data = TARVENOX_DATA_FILE;
    int size = 800, board = 1, mouseX = -1, mouseY = -1;
    uint8_t playSide = 0, surround = 0, flip = 0;
    double scale = 1.0;
    bool customCamera = false;
    Camera at;
    // Options may come in any order, and a repeated option keeps its last value. Any argument not
    // starting with '-' becomes the output path, the last one winning.
    for (int a = 1; a < argc; a++) {
        const std::string arg = argv[a];
        auto value = [&]() -> std::string {
            if (a + 1 >= argc) Fail("missing value after " + arg);
            return argv[++a];
        };
        if (arg == "--fen")
            fen = value();
        else if (arg == "--camera")
            camera = value();
        else if (arg == "--size")
            size = std::atoi(value().c_str());
        else if (arg == "--surround") {
            const std::string v = value();
            if (v == "none")
                surround = 0;
            else if (v == "room")
                surround = 1;
            else if (v == "dots")
                surround = 2;
            else
                Fail("unknown surrounding " + v);
        } else if (arg == "--scale")
            scale = std::atof(value().c_str());
        else if (arg == "--playside")
            playSide = uint8_t(value() == "1");
        else if (arg == "--flip")
            flip = uint8_t(value() == "1");
        else if (arg == "--board")
            board = std::atoi(value().c_str());
        else if (arg == "--data")
            data = value();
        else if (arg == "--mouse") {
            if (std::sscanf(value().c_str(), "%d,%d", &mouseX, &mouseY) != 2) Fail("--mouse takes X,Y");
        } else if (arg == "--at") {
            if (std::sscanf(value().c_str(), "%lf,%lf,%lf,%lf,%lf", &at.CameraX, &at.CameraY, &at.CameraZ,
                            &at.CameraPitch, &at.CameraYaw) != 5)
                Fail("--at takes X,Y,Z,PITCH,YAW");
            // The negated form also rejects NaN.
            if (!(at.CameraPitch >= 0 && at.CameraPitch <= 360 && at.CameraYaw >= 0 && at.CameraYaw <= 360))
                Fail("pitch and yaw lie within 0 .. 360");
            customCamera = true;
        } else if (!arg.empty() && arg[0] == '-')
            Fail("unknown option " + arg);
        else
            out = arg;
    }
    if (out.empty()) Fail("no output file given");
    if (size != 800 && size != 1024) Fail("the size is 800 or 1024");
    // The 1e-9 margin lets 0.9 and 1.5 pass despite floating-point error in atof.
    if (!(scale >= 0.9 - 1e-9 && scale <= 1.5 + 1e-9)) Fail("the piece scale lies within 0.90 .. 1.50");
    if (camera.empty()) camera = playSide == 0 ? "white" : "black";
    if (camera != "white" && camera != "black" && camera != "start" && camera != "top")
        Fail("unknown camera " + camera);

    // Screen values are set before the frame is sized from them. frame owns the pixels and the
    // surface only points into them, so the pointer is cleared below before frame goes away.
    SetScreenValues(size == 1024 ? 1 : 0);
    std::vector<uint16_t> frame(size_t(Screen.ScreenWidth) * Screen.ScreenHeight);
    SetSurfaceMetrics(Screen.FrameSurface, Screen.ScreenWidth, Screen.ScreenHeight);
    Screen.FrameSurface.Pixels = frame.data();

    PrepareSceneStore();
    LoadDataFileOrStop(data.c_str());
    Pieces.PlaySide = playSide;
    Pieces.Flip2DBoard = flip;
    Pieces.PieceScale = scale;
    Scene.Perspective3D = camera == "top" ? 0 : 1;
    SetPosition(fen, playSide);
    BuildPieceFaces();
    Surroundings.Surrounding = surround;
    if (surround != 0) BuildSurroundings();
    DrawClockFaces(0, 0, playSide);
    ColourBoard(board);

    Scene.Faces.FaceAttr[Scene.MarkerFaces] = AttrRaisedFlat;
    Scene.Faces.FaceAttr[Scene.MarkerFaces + 1] = AttrRaisedFlat;
    if (camera == "top") {
        // Yaw 180 applies exactly when playSide equals flip, for example White unflipped or Black
        // flipped.
        const bool yaw180 = (playSide == 0 && flip == 0) || (playSide == 1 && flip == 1);
        Scene.View = {500, -1465, 500, 270, yaw180 ? 180.0 : 0.0, 0};
        Scene.Faces.FaceAttr[Scene.MarkerFaces] = AttrFlat;
        Scene.Faces.FaceAttr[Scene.MarkerFaces + 1] = AttrFlat;
    } else {
        // --at takes the place of any perspective preset, but --camera top overrides it.
        Scene.View = customCamera        ? at
                     : camera == "start" ? StartCamera
                     : camera == "white" ? WhiteSideCamera
                                         : BlackSideCamera;
    }
    Screen.MouseX = mouseX;
    Screen.MouseY = mouseY;
    ClearScreen(0);
    // PickedSquare is reset before the render, so the printed value comes from this render only;
    // it is printed only when --mouse was given.
    Screen.PickedSquare = 70;
    RenderScene();
    if (mouseX >= 0) std::printf("picked square %d\n", Screen.PickedSquare);

    bool ok = WritePngRgb565(out.c_str(), frame.data(), Screen.ScreenWidth, Screen.ScreenHeight);
    Screen.FrameSurface.Pixels = nullptr;
    FreeTextures();
    FreeSceneStore();
    // Fail is reached only after teardown, so the textures and scene store are freed on both
    // paths.
    if (!ok) Fail("cannot write " + out);
    return 0;
}
