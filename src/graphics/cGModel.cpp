// cGModel: building a model from a scene node (materials, animation, private vertices), vertex and
// index access, and its draw on the effect path or the fixed-function stages; vertex element offsets.
#include "graphics/cGModel.h"

#include <utility>

#include "app/cResource.h"
#include "core/HookReport.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsShader.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cGScene.h"
#include "graphics/cIndexBuffer.h"
#include "graphics/cVertexBuffer.h"
#include "platform/PlatformGraphics.h"

namespace gfx = platform::gfx;

namespace {

// Builds drawable models from scene nodes and draws them through two tables of hooks shared by all
// models. setModel and assign hold the scene and then go through rebuild, which fills buffers,
// range and materials, creates the animation and gives it private vertices if it asks for them.
// draw then picks the effect path or the fixed-function path. A hook may be empty, so each is
// tested before it is called.
cGModelAnimationOps g_animationOps;
cGModelEffectOps g_effectOps;

}  // namespace

void cGModel::setAnimationOps(const cGModelAnimationOps& ops) { g_animationOps = ops; }
const cGModelAnimationOps& cGModel::animationOps() { return g_animationOps; }
void cGModel::setEffectOps(const cGModelEffectOps& ops) { g_effectOps = ops; }

cGModel::~cGModel() {
    // The node's parts go first, while the scene they point into is still held.
    clearNode();
    holdEffect(nullptr);
    holdScene(nullptr);
}

void cGModel::holdScene(cGSceneResource* resource) {
    if (resource == m_sceneResource) return;
    // The new reference is taken before the old one is given up. Once the resource manager is
    // gone, the old pointer is dropped without a call.
    if (resource) resource->addRef();
    if (m_sceneResource && resourceManagerAlive()) m_sceneResource->safeRelease();
    m_sceneResource = resource;
}

void cGModel::holdEffect(cResource* resource) {
    if (resource == m_effectResource) return;
    // Follows the same order as holdScene: take the new, release the old, and make no release
    // without a manager.
    if (resource) resource->addRef();
    if (m_effectResource && resourceManagerAlive()) m_effectResource->safeRelease();
    m_effectResource = resource;
}

void cGModel::destroyAnimation() {
    if (!m_animation) return;
    if (g_animationOps.destroy) g_animationOps.destroy(m_animation);
    m_animation = nullptr;
}

void cGModel::clearNode() {
    // Leaves the scene and the effect held, and the mesh arrays as they are; callers that replace
    // those do it themselves.
    m_node = nullptr;
    // May point to the private copy deleted below, so it is cleared along with the node.
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_firstVertex = m_vertexEnd = 0;
    // The materials point into the scene's textures and the animation into the node: neither may
    // outlive the node.
    m_materials.clear();
    // The animation goes before the private vertices it writes to.
    destroyAnimation();
    delete m_privateVertices;
    m_privateVertices = nullptr;
    m_bounds = cBox();
}

void cGModel::setModel(const NamePair& id) {
    clearNode();
    m_meshVertices.clear();
    m_meshIndices.clear();
    m_meshStride = 0;
    // This may release the old scene, which is why clearNode has already run. With an unknown node
    // name the new scene stays held but the model stays empty.
    holdScene(resourceManagerAlive() ? findGSceneResource(id.first) : nullptr);
    if (!m_sceneResource) return;
    const cGScene* scene = m_sceneResource->scene();
    const cGSceneNode* node = scene ? scene->findNode(id.second) : nullptr;
    if (!node) return;
    m_node = node;
    rebuild();
}

void cGModel::assign(const cGModel& other) {
    if (&other == this) return;
    clearNode();
    m_meshVertices.clear();
    m_meshIndices.clear();
    m_meshStride = 0;
    holdScene(other.m_sceneResource);
    // When the other model holds no scene, this one ends up empty and keeps its own effect.
    if (!m_sceneResource) return;
    // The node pointer can be shared because the scene that owns it is now held here too. The
    // rebuild gives this model its own animation and private vertices; clip, time and texture
    // offset are not taken over.
    m_node = other.m_node;
    holdEffect(other.m_effectResource);
    if (m_node) rebuild();
}

void cGModel::rebuild() {
    const cGSceneNode* node = m_node;
    clearNode();
    // clearNode resets the member, so the node is kept in a local and put back. It must be set
    // before the create hook runs, since animations look it up in their constructors.
    m_node = node;
    const cGScene* scene = node ? node->scene() : nullptr;
    if (!scene) {
        m_node = nullptr;
        return;
    }
    m_vertexBuffer = scene->vertexBuffer(node->vertexBuffer);
    m_firstVertex = node->firstVertex;
    m_vertexEnd = node->endVertex;
    m_indexBuffer = scene->indexBuffer(node->indexBuffer);
    m_bounds = node->boundingBox();

    for (u32 i = node->firstMaterial; i < node->endMaterial; ++i)
        if (const cGSceneMaterial* record = scene->record<cGSceneMaterial>(kGSceneMaterials, i))
            m_materials.emplace_back(*node, *record);

    if (g_animationOps.create) m_animation = g_animationOps.create(*this, node->kind);
    else reportMissingHook("cGModelAnimationOps::create");
    if (m_animation && g_animationOps.needsPrivateVertices && g_animationOps.needsPrivateVertices(m_animation)) {
        // Without a copy the model keeps drawing the shared vertices, and a vertex animation finds
        // no private buffer and writes nothing.
        m_privateVertices = node->makeVertexCopy();
        if (m_privateVertices) {
            m_vertexBuffer = m_privateVertices;
            // The copy has its own numbering from 0: node vertices 100 to 160 become 0 to 60. draw
            // uses the first vertex as its base, so the indices need no change.
            m_firstVertex = 0;
            m_vertexEnd = m_privateVertices->count();
        }
    }
}

void cGModel::setTextureOffset(float u, float v) {
    for (cGMaterial& material : m_materials) {
        // Only stored here; it takes effect when the material is next bound. A rebuild makes new
        // materials with offset 0.
        material.uOffset = u;
        material.vOffset = v;
    }
}

void cGModel::resetVertexRange() {
    if (!m_node) return;
    const cGScene* scene = m_node->scene();
    if (!scene) return;
    // Points drawing back at the shared vertices. The private copy is kept, and lockVertices still
    // prefers it.
    m_vertexBuffer = scene->vertexBuffer(m_node->vertexBuffer);
    m_firstVertex = m_node->firstVertex;
    m_vertexEnd = m_node->endVertex;
}

void cGModel::setEffectResource(cResource* effect) { holdEffect(effect); }

u8* cGModel::lockVertices() {
    // The private copy comes first, then the node's shared vertices, then the model's own mesh.
    // unlockVertices chooses in the same order, so the model must not change between the two
    // calls.
    if (m_privateVertices) return static_cast<u8*>(m_privateVertices->lock(0, 0));
    if (m_node) return static_cast<u8*>(m_node->lockVertices());
    return m_meshVertices.empty() ? nullptr : m_meshVertices.data();
}

void cGModel::unlockVertices() {
    if (m_privateVertices) m_privateVertices->unlock();
    else if (m_node) m_node->unlockVertices();
}

u16* cGModel::lockIndices() {
    // There is no private copy of the indices, even for a model with private vertices.
    if (m_node) return m_node->lockIndices();
    return m_meshIndices.empty() ? nullptr : m_meshIndices.data();
}

void cGModel::unlockIndices() {
    if (m_node) m_node->unlockIndices();
}

void cGModel::setMesh(const cBox& bounds, std::vector<u8> vertices, u32 stride, std::vector<u16> indices) {
    // Comes before the bounds are set, because it empties them. Both draw methods return without a
    // node, so this geometry is reached through the lock and count methods.
    clearNode();
    holdScene(nullptr);
    m_bounds = bounds;
    m_meshVertices = std::move(vertices);
    m_meshStride = stride;
    m_meshIndices = std::move(indices);
}

u32 cGModel::vertexStride() const {
    if (m_node) return m_vertexBuffer ? m_vertexBuffer->stride() : 0;
    return m_meshStride;
}

u32 cGModel::vertexCount() const {
    if (m_node) return m_vertexEnd - m_firstVertex;
    // An incomplete vertex at the end is not counted: 100 bytes at stride 32 give 3. A zero stride
    // gives 0 instead of a division by zero.
    return m_meshStride ? static_cast<u32>(m_meshVertices.size() / m_meshStride) : 0;
}

u32 cGModel::indexCount() const {
    if (m_node) return m_node->indexCount();
    return static_cast<u32>(m_meshIndices.size());
}

void cGModel::draw(const float color[4]) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!m_node || !m_vertexBuffer || !m_indexBuffer || !device) return;
    m_vertexBuffer->bind();
    m_indexBuffer->bind();

    cEffectSet* effects = m_effectResource && g_effectOps.effectSet ? g_effectOps.effectSet(m_effectResource) : nullptr;
    // The animation gets its turn before a shader is asked for, and receives null when there is no
    // effect.
    if (m_animation && g_animationOps.beforeDraw) g_animationOps.beforeDraw(m_animation, effects);

    // The device adds this to each index: with first vertex 100, index 5 reads vertex 105.
    const i32 baseVertex = static_cast<i32>(m_firstVertex);

    cDirectGraphicsShader* shader = effects && g_effectOps.currentShader ? g_effectOps.currentShader(effects) : nullptr;
    if (shader) {
        if (g_effectOps.setColor) g_effectOps.setColor(shader, color);
        // The draws are issued whether or not the effect began.
        if (g_effectOps.begin) g_effectOps.begin(shader);
        for (const cGMaterial& material : m_materials) {
            material.bindStages(shader);
            // Between begin and end this draws with the effect; otherwise it is the device's draw.
            cDirectGraphicsShader::drawIndexedPrimitive(gfx::kTriangleList, baseVertex, material.startIndex,
                                                        material.primitiveCount);
        }
        if (g_effectOps.end) g_effectOps.end(shader);
        return;
    }

    if (device->lighting()) {
        gfx::Material material;
        // The colour is used for ambient light as well, so the model keeps its tint where only
        // ambient light reaches it.
        for (int i = 0; i < 4; ++i) material.diffuse[i] = material.ambient[i] = color[i];
        gfx::setMaterial(material);
        // Vertex colours are ignored: the material gives the diffuse colour.
        gfx::setRenderState(gfx::kRsDiffuseMaterialSource, gfx::kMcsMaterial);
        gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
        gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
    } else {
        // Without lighting no material colour is computed, so the colour travels as the constant
        // texture factor and stage 0 takes it as its second argument.
        gfx::setRenderState(gfx::kRsTextureFactor, cColor(color[0], color[1], color[2], color[3]).toArgb());
        gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaTFactor);
        gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaTFactor);
    }
    for (const cGMaterial& material : m_materials) {
        material.bind();
        gfx::drawIndexedPrimitive(gfx::kTriangleList, baseVertex, material.startIndex, material.primitiveCount);
        // bind skips stages without a texture, so one left here would show up on the next material
        // that lacks it.
        for (u32 stage = 0; stage < material.stageCount(); ++stage) cDirectGraphicsTexture::unbind(stage);
    }
    if (m_animation && g_animationOps.afterDraw) g_animationOps.afterDraw(m_animation);
}

void cGModel::drawBound(const cColor& color, u32 triangleCount) {
    cDirectGraphics* device = cDirectGraphics::device();
    // The buffers are not bound here: the caller must have bound vertices and indices, and the
    // indices count from vertex 0.
    if (!m_node || !device || triangleCount == 0) return;
    // The triangles are drawn in one call, so only the first material's textures are used.
    const cGMaterial* material = m_materials.empty() ? nullptr : &m_materials[0];
    cEffectSet* effects = m_effectResource && g_effectOps.effectSet ? g_effectOps.effectSet(m_effectResource) : nullptr;
    cDirectGraphicsShader* shader = effects && g_effectOps.currentShader ? g_effectOps.currentShader(effects) : nullptr;
    if (shader) {
        // Passes the colour as an array, which relies on its four components lying one after
        // another from r.
        if (g_effectOps.setColor) g_effectOps.setColor(shader, &color.r);
        if (g_effectOps.begin) g_effectOps.begin(shader);
        if (material) material->bindStages(shader);
        cDirectGraphicsShader::drawIndexedPrimitive(gfx::kTriangleList, 0, 0, triangleCount);
        if (g_effectOps.end) g_effectOps.end(shader);
        return;
    }
    if (material) material->bind();
    cDirectGraphics::drawIndexedTFactor(0, 0, triangleCount, color);
    if (material)
        for (u32 stage = 0; stage < material->stageCount(); ++stage) cDirectGraphicsTexture::unbind(stage);
}

// ---- Vertex element offsets ---------------------------------------------------------------------------

u32 vertexElementOffset(const sVertexElement* elements, u32 count, u8 usage, u16 usageIndex) {
    u32 offset = 0;
    if (!elements) return 0;
    // At most 64 elements are read, whatever count the caller gives.
    if (count > 64) count = 64;
    for (u32 i = 0; i < count; ++i) {
        const sVertexElement& e = elements[i];
        // The end marker of a declaration stops the walk, so count may be larger than the real
        // list.
        if (e.stream == 0xFF || e.type == kDeclUnused) break;
        if (e.usage == usage && e.usageIndex == usageIndex) return offset;
        // Elements are taken as packed in list order: after a 12-byte position and a 12-byte
        // normal, the next one starts at 24. If nothing matches, the sum of all sizes is returned.
        offset += declTypeSize(e.type);
    }
    return offset;
}

u32 vertexElementOffset(u32 fvf, u8 usage, u16 usageIndex) {
    u32 offset = 0;
    // Such a format has a fixed order: position, normal, diffuse colour, texture coordinates. Each
    // part present pushes the later ones back.
    if (fvf & kFvfPositionMask) {
        if (usage == kUsagePosition && usageIndex == 0) return 0;
        offset = 12;
    }
    if (fvf & kFvfNormal) {
        if (usage == kUsageNormal && usageIndex == 0) return offset;
        offset += 12;
    }
    if (fvf & kFvfDiffuse) {
        if (usage == kUsageColor && usageIndex == 0) return offset;
        offset += 4;
    }
    const u32 texCount = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
    // Each coordinate set counts as two floats. After position, normal and diffuse (12 + 12 + 4 =
    // 28), set 1 starts at 36.
    if (usageIndex < texCount) return offset + 8u * usageIndex;
    return offset;
}

u32 vertexElementOffset(const cVertexBuffer& buffer, u8 usage, u16 usageIndex) {
    if (!buffer.hasDeclaration()) return vertexElementOffset(buffer.fvf(), usage, usageIndex);
    // The buffer keeps its declaration as the device layout: each element's slot and offset.
    u8 slot = gfx::kAttrCount;
    // The slot starts at a value that stands for no attribute, and a usage without a case keeps
    // it.
    if (usageIndex == 0) {
        switch (usage) {
            case kUsagePosition:
            // Both kinds of position share one slot.
            case kUsagePositionT: slot = gfx::kAttrPosition; break;
            case kUsageBlendWeight: slot = gfx::kAttrBlendWeight; break;
            case kUsageBlendIndices: slot = gfx::kAttrBlendIndices; break;
            case kUsageNormal: slot = gfx::kAttrNormal; break;
            case kUsageColor: slot = gfx::kAttrDiffuse; break;
            case kUsageTexCoord: slot = gfx::kAttrTex0; break;
            default: break;
        }
    } else if (usageIndex == 1 && usage == kUsageTexCoord) {
        // Of the higher usage indices only the second texture coordinate set has a slot.
        slot = gfx::kAttrTex1;
    }
    const gfx::VertexLayout& layout = buffer.layout();
    for (u8 i = 0; i < layout.count; ++i)
        if (layout.attributes[i].slot == slot) return layout.attributes[i].offset;
    // No element can start at the stride, so this means not found; cGVertexAnimation relies on it
    // to reject the channel.
    return buffer.stride();
}
