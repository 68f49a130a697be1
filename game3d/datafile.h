// The data file "T3D.dat" and the static scene built while it is read.
#pragma once
#include <string>

#include "graphics/scene.h"

constexpr const char* DataFileName = "T3D.dat";

// Reads the data file (font sheets, clock dial, piece models, the last block) and builds, in its
// course, the static board scene and textures 5 and 15, as the start-up does after the face table,
// textures and palette are ready. Fills the slot variables of Scene. On a missing file, a file that
// ends early or a number line without a number, returns false with a message in error.
bool LoadDataFile(const char* path, std::string& error);
// LoadDataFile, ending the program with an error report when the file cannot be read.
void LoadDataFileOrStop(const char* path);

// Slots 0 .. 139: board squares, edge labels, frame; Scene.FaceCount ends at 140.
void BuildStaticScene();
// Texture 5: a cross on the room floor. Texture 15: cleared, the renderer writes the labels into it.
void BuildCrossTexture();
void ClearLabelTexture();

// Camera presets.
constexpr Camera StartCamera{812, -190, 782, 330, 245, 0};
constexpr Camera WhiteSideCamera{485, -910, 1300, 312, 177, 0};
constexpr Camera BlackSideCamera{485, -910, -300, 312, 3, 0};
inline const Camera& SideCameraPreset(int playSide) {
    return playSide == 0 ? WhiteSideCamera : BlackSideCamera;
}

// Start-up steps before the data file: the face table, textures, font sheets and buckets allocated,
// the trigonometry tables and the palette filled, every face cleared and every bucket empty.
void PrepareSceneStore();
