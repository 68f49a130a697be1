#include "tests/scene/scene_util.h"

#include <fstream>
#include <iterator>

#include "game3d/datafile.h"
#include "graphics/pieces.h"
#include "graphics/render.h"
#include "graphics/surface.h"
#include "graphics/surroundings.h"
#include "graphics/textures.h"

// SetUp puts this back to 1, so a test that changes the turn does not affect later tests.
uint8_t StandInTurnState = 1;
uint8_t GetTurnState() {
    return StandInTurnState;
}

// TARVENOX_SOURCE_DIR comes from the build, so the path does not depend on the working directory.
std::string DataFilePath() {
    std::string path = TARVENOX_SOURCE_DIR;
    path += "/data/T3D.dat";
    return path;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A final '\n' adds no empty line, while "a\n\nb" gives "a", "" and "b". An empty input gives no
// lines.
std::vector<std::string> SplitLines(const std::string& data) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string::npos) end = data.size();
        lines.push_back(data.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// Every line gets a '\n', so joining split lines restores any text that ended in a newline.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Returns the index just after the n-th line that equals the marker. It returns lines.size() if
// there are fewer markers or n is 0 or less.
size_t AfterSeparator(const std::vector<std::string>& lines, int n) {
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i] == "volgende" && --n == 0) return i + 1;
    return lines.size();
}

void SceneFixture::SetUp() {
    Scene = SceneState();
    Pieces = PieceDisplayState();
    Surroundings = SurroundingState();
    StandInTurnState = 1;
    OpenFrame(800);
    PrepareSceneStore();
    std::string error;
    // A failed load ends SetUp with the loader's error message, and the test body does not run.
    ASSERT_TRUE(LoadDataFile(DataFilePath().c_str(), error)) << error;
}

void SceneFixture::TearDown() {
    // Frame belongs to the fixture, so Screen must not keep a pointer into it.
    Screen.FrameSurface.Pixels = nullptr;
    FreeTextures();
    FreeSceneStore();
    Scene = SceneState();
    Screen = ScreenState();
}

void SceneFixture::OpenFrame(int width) {
    SetScreenValues(width == 1024 ? 1 : 0);
    // This must follow SetScreenValues, which sets the width and height. Reassigning may move the
    // buffer, which is why Pixels is set again just after.
    Frame.assign(size_t(Screen.ScreenWidth) * Screen.ScreenHeight, 0);
    SetSurfaceMetrics(Screen.FrameSurface, Screen.ScreenWidth, Screen.ScreenHeight);
    Screen.FrameSurface.Pixels = Frame.data();
}

int SceneFixture::Screen_Width() {
    return Screen.ScreenWidth;
}

void SceneFixture::PrepareFrame() {
    // Marker faces get AttrRaisedFlat in 3D and AttrFlat in 2D, so this must run after
    // Perspective3D is set.
    const uint16_t marker = Scene.Perspective3D == 1 ? AttrRaisedFlat : AttrFlat;
    Scene.Faces.FaceAttr[Scene.MarkerFaces] = marker;
    Scene.Faces.FaceAttr[Scene.MarkerFaces + 1] = marker;
    if (Scene.Perspective3D == 0) {
        const bool yaw180 = (Pieces.PlaySide == 0 && Pieces.Flip2DBoard == 0) ||
                            (Pieces.PlaySide == 1 && Pieces.Flip2DBoard == 1);
        // In 2D the camera sits straight above (500, 500) with pitch 270. It turns 180 when
        // PlaySide equals Flip2DBoard.
        Scene.View = {500, -1465, 500, 270, yaw180 ? 180.0 : 0.0, 0};
    }
}

int SceneFixture::RenderAt(int mouseX, int mouseY) {
    Screen.MouseX = mouseX;
    Screen.MouseY = mouseY;
    ClearScreen(0);
    // 70 is no square index, so it marks that nothing was picked; a mouse at (−1, −1) keeps it.
    Screen.PickedSquare = 70;
    RenderScene();
    return Screen.PickedSquare;
}

bool SceneFixture::BucketsEmpty() {
    // BucketLast is included in the range.
    for (int j = 0; j <= BucketLast; j++)
        if (Scene.SortBuckets[j] != EmptyBucket) return false;
    return true;
}
