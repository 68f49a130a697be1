// The 3D scene store: the face table of flat four-cornered faces in world units, the sort buckets
// of the renderer, the camera and the scene's slot variables.
#pragma once
#include <cstdint>

constexpr int FaceSlots = 7001;     // faces 0 .. 7000
constexpr int ScratchFace = 7000;   // view corners of the raised copy; never drawn
constexpr int LastDrawnFace = 6998; // the renderer visits faces 0 .. 6998
constexpr int DynamicFirst = 2000;  // faces 2000 .. 6999 are rebuilt with the pieces
constexpr int DynamicLast = 6999;
constexpr int16_t ClearedCorner = -32000;
constexpr int16_t ActiveLimit = -28000;   // a face is active when X1 is above this
constexpr int16_t TemplateOffset = 30000; // template X values are stored this much lower

constexpr int BucketSlots = 64001; // slots 0 .. 64000
constexpr int BucketLast = 64000;
constexpr int16_t EmptyBucket = 32500;
constexpr int BucketBlockBytes = 170010; // slot 0 at byte 10000
constexpr int BucketBlockOffset = 10000;

// Attribute codes (compared as unsigned 16-bit values).
constexpr uint16_t AttrFlat = 0;
constexpr uint16_t AttrFirstSquare = 100;    // 100 .. 163: board square code - 100, pickable
constexpr uint16_t AttrRaisedFlat = 164;     // 164 .. 201: flat, sorted as raised
constexpr uint16_t AttrFirstFileLabel = 230; // 230 .. 237: a .. h
constexpr uint16_t AttrFirstRankLabel = 238; // 238 .. 245: 1 .. 8

// The 28 parallel arrays of the face table. World[3k + a] is axis a (0 X, 1 Y, 2 Z) of corner k + 1.
struct FaceTableArrays {
    int16_t* World[12] = {};       // X1, Y1, Z1, X2, Y2, Z2, X3, Y3, Z3, X4, Y4, Z4
    int16_t* ViewCorners[12] = {}; // the same in camera space, written by RenderScene
    uint16_t* FaceColour = nullptr;
    uint16_t* FaceAttr = nullptr;
    uint16_t* DrawColour = nullptr; // the per-frame copies that drawing reads
    uint16_t* DrawAttr = nullptr;
};

struct Camera {
    double CameraX = 0, CameraY = 0, CameraZ = 0; // world units
    double CameraPitch = 0, CameraYaw = 0;        // degrees, 0 .. 360
    double CameraRoll = 0;                        // not used by the renderer
};

struct SceneState {
    FaceTableArrays Faces;
    int16_t* BucketBlock = nullptr; // BucketBlockBytes bytes
    int16_t* SortBuckets = nullptr; // slot j is SortBuckets[j], 0 .. 64000
    int32_t FaceCount = 0;          // next free static face
    int32_t PieceFaceCursor = DynamicFirst;
    // Slots fixed by the data file's counts, set by its loader.
    int32_t PieceModelStart[6] = {}; // pawn, knight, bishop, rook, queen, king
    int32_t MarkerFaces = 0;
    int32_t ClockButtonSlots[2] = {};
    int32_t SurroundingsStart = 0;
    Camera View;
    uint8_t Perspective3D = 1; // 1 the 3D view, 0 the 2D top view
};
extern SceneState Scene;

// Corner k (1 .. 4) of a face, axis 0 X, 1 Y, 2 Z.
inline int16_t& FaceCorner(int face, int k, int axis) {
    return Scene.Faces.World[3 * (k - 1) + axis][face];
}
inline bool IsFaceActive(int face) {
    return Scene.Faces.World[0][face] > ActiveLimit;
}

// Allocates the 28 face arrays and the bucket block (start-up), frees them (shut-down).
void AllocSceneStore();
void FreeSceneStore();
// Faces 0 .. 6999: corners -32000, colour and attribute 0 (face 7000 is left as it is).
void ClearFaces();
// Faces first .. last: corners -32000, colour and attribute 0.
void ClearFaceRange(int first, int last);
// Every bucket slot empty.
void ClearSortBuckets();
