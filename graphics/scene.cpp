/*
 * Allocates, frees and clears the face table and the sort buckets held in the global Scene.
 * AllocSceneStore frees first, so calling it again does not leak, and every array it makes starts
 * zeroed. Clearing a face writes ClearedCorner into all twelve world coordinates, which puts X1
 * below ActiveLimit so IsFaceActive reports the face inactive.
 */
#include "graphics/scene.h"

#include <cassert>
#include <initializer_list>

SceneState Scene;

void AllocSceneStore() {
    FreeSceneStore();
    FaceTableArrays& f = Scene.Faces;
    for (auto& a : f.World) a = new int16_t[FaceSlots]();
    for (auto& a : f.ViewCorners) a = new int16_t[FaceSlots]();
    f.FaceColour = new uint16_t[FaceSlots]();
    f.FaceAttr = new uint16_t[FaceSlots]();
    f.DrawColour = new uint16_t[FaceSlots]();
    f.DrawAttr = new uint16_t[FaceSlots]();
    // The buckets are a window into a larger zeroed block: slot 0 sits BucketBlockOffset bytes in,
    // which is 5000 int16 entries. The last slot, 64000, is entry 69000 of the block's 85005
    // entries.
    Scene.BucketBlock = new int16_t[BucketBlockBytes / 2]();
    Scene.SortBuckets = Scene.BucketBlock + BucketBlockOffset / 2;
}

void FreeSceneStore() {
    FaceTableArrays& f = Scene.Faces;
    for (auto& a : f.World) delete[] a, a = nullptr;
    for (auto& a : f.ViewCorners) delete[] a, a = nullptr;
    for (uint16_t** a : {&f.FaceColour, &f.FaceAttr, &f.DrawColour, &f.DrawAttr}) delete[] * a, *a = nullptr;
    delete[] Scene.BucketBlock;
    Scene.BucketBlock = nullptr;
    Scene.SortBuckets = nullptr;
}

void ClearFaceRange(int first, int last) {
    assert(first >= 0 && last < FaceSlots);
    FaceTableArrays& f = Scene.Faces;
    for (int i = first; i <= last; i++) {
        for (auto& a : f.World) a[i] = ClearedCorner;
        f.FaceColour[i] = 0;
        f.FaceAttr[i] = 0;
    }
}

void ClearFaces() {
    ClearFaceRange(0, DynamicLast);
}

void ClearSortBuckets() {
    // Both ends are included, so slots 0 .. 64000 are all reset to EmptyBucket.
    for (int j = 0; j <= BucketLast; j++) Scene.SortBuckets[j] = EmptyBucket;
}
