// cGMaterial: texture sets from a scene's material records and their binding by stage.
#include "graphics/cGMaterial.h"

#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cGScene.h"
#include "graphics/cTextureResource.h"

cGMaterial::cGMaterial(const cGSceneNode& node, const cGSceneMaterial& record)
    : startIndex(record.startIndex), primitiveCount(record.primitiveCount) {
    const cGScene* scene = node.scene();
    const u32 count = record.endTexture > record.firstTexture ? record.endTexture - record.firstTexture : 0;
    textures.assign(count, nullptr);
    if (!scene) return;
    for (u32 i = 0; i < count; ++i)
        if (cTextureResource* resource = scene->texture(record.firstTexture + i)) textures[i] = resource->getTexture();
}

void cGMaterial::bind() const {
    cTextureDeviceLayer* layer = cDirectGraphicsTexture::deviceLayer();
    if (!layer) return;
    for (u32 stage = 0; stage < textures.size(); ++stage) {
        cDirectGraphicsTexture* texture = textures[stage];
        if (!texture) continue;
        // The translation row of a two-dimensional texture transform, scaled like the texture. The
        // texture's own matrix is left as it is: other users of the texture do not see the offset.
        cMatrix matrix = texture->textureMatrix();
        matrix.m[2][0] = matrix.m[0][0] * uOffset;
        matrix.m[2][1] = matrix.m[1][1] * vOffset;
        layer->setTextureTransform(stage, matrix);
        layer->setTexture(stage, texture->deviceTexture());
    }
}

void cGMaterial::bindStages(cDirectGraphicsShader* /*shader*/) const { bind(); }
