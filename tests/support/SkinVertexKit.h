// The 48-byte skinned vertex of the skinning tests and benchmark (position, three blend weights,
// four bone indices, normal, texture coordinates) and its declaration in a scene file.
#pragma once

#include "support/AnimationTestKit.h"

namespace animtest {

struct SkinVertex {
    float x, y, z;
    float weights[3];
    u8 bones[4];
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SkinVertex) == 48);

// Declares the file's vertices as SkinVertex.
inline void declareSkinVertices(SceneFile& file) {
    file.fvf = kFvfDeclaration;
    file.elements = {{0, 0, kDeclFloat3, 0, kUsagePosition, 0},    {0, 12, kDeclFloat3, 0, kUsageBlendWeight, 0},
                     {0, 24, kDeclUByte4, 0, kUsageBlendIndices, 0}, {0, 28, kDeclFloat3, 0, kUsageNormal, 0},
                     {0, 40, kDeclFloat2, 0, kUsageTexCoord, 0}};
    file.stride = 48;
}

}  // namespace animtest
