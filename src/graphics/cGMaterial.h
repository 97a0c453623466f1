// cGMaterial: the texture set of one draw range of a model: its index range and one texture per stage,
// bound with the model's texture offset.
#pragma once

#include <vector>

#include "core/Types.h"

class cDirectGraphicsShader;
class cDirectGraphicsTexture;
struct cGSceneMaterial;
struct cGSceneNode;

class cGMaterial {
public:
    // No range, no textures.
    cGMaterial() = default;
    // The range and textures of one material record of the node's scene; a texture the scene lacks
    // leaves its stage's entry null.
    cGMaterial(const cGSceneNode& node, const cGSceneMaterial& record);
    virtual ~cGMaterial() = default;
    cGMaterial(const cGMaterial&) = default;
    cGMaterial& operator=(const cGMaterial&) = default;

    // Binds every stage that has a texture, with the offset added to the texture's own transform;
    // stages without a texture keep what they had.
    void bind() const;
    // The same with or without a shader (the effect path's form).
    void bindStages(cDirectGraphicsShader* shader) const;

    u32 stageCount() const { return static_cast<u32>(textures.size()); }

    u32 startIndex = 0;      // first index of the range in the index buffer
    u32 primitiveCount = 0;  // triangles
    // Texture translation, in units of each texture's own scale.
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    // One texture per stage from stage 0 (entries may be null); not owned.
    std::vector<cDirectGraphicsTexture*> textures;
};
