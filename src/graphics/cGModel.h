// cGModel: the drawable instance of one mesh node of a graphics scene (the "model" of scene objects):
// its vertex range, index buffer, materials, mesh animation and private vertices, and its draw.
#pragma once

#include <vector>

#include "core/Math.h"
#include "core/NamePair.h"
#include "core/Types.h"
#include "graphics/cGMaterial.h"

class cDirectGraphicsShader;
class cEffectSet;
class cGMeshAnimation;
class cGSceneResource;
class cIndexBuffer;
class cResource;
class cVertexBuffer;
struct cGSceneNode;
struct sVertexElement;
class cGModel;

// What models need of the mesh animations. The animation module installs these; without them no
// node kind gets an animation.
struct cGModelAnimationOps {
    // The animation of a node kind (1 vertex, 2 frame, 3 skinned), or null for none.
    cGMeshAnimation* (*create)(cGModel& model, u32 kind) = nullptr;
    void (*destroy)(cGMeshAnimation* animation) = nullptr;
    // Whether the model must give the animation a private copy of the node's vertices.
    bool (*needsPrivateVertices)(const cGMeshAnimation* animation) = nullptr;
    // Around the draw calls; effects is null on the fixed-function path.
    void (*beforeDraw)(cGMeshAnimation* animation, cEffectSet* effects) = nullptr;
    void (*afterDraw)(cGMeshAnimation* animation) = nullptr;
};

// What models need of the effect module ("geffect" resources, their technique sets and compiled
// shaders). Until the module installs these, a model never finds an effect set and every draw takes
// the fixed-function path; the game's start-up enables no shaders in any case.
struct cGModelEffectOps {
    // The effect set a "geffect" resource holds, or null.
    cEffectSet* (*effectSet)(cResource* effectResource) = nullptr;
    // Requests the process-wide technique from the set and answers its current shader; null when the
    // technique has no compiled shader (the draw then takes the fixed-function path).
    cDirectGraphicsShader* (*currentShader)(cEffectSet* set) = nullptr;
    void (*setColor)(cDirectGraphicsShader* shader, const float rgba[4]) = nullptr;
    // Loads the standard matrices and applies pass 0.
    bool (*begin)(cDirectGraphicsShader* shader) = nullptr;
    void (*end)(cDirectGraphicsShader* shader) = nullptr;
};

class cGModel {
public:
    // Empty: no scene, node, effect or materials.
    cGModel() = default;
    // Destroys materials, private vertices and animation, then releases the effect and the scene.
    virtual ~cGModel();
    cGModel(const cGModel&) = delete;
    cGModel& operator=(const cGModel&) = delete;

    // Takes node `id.second` of the live "gscene" resource `id.first`, holding a reference on the
    // resource; an unknown resource or node leaves the model without node.
    void setModel(const NamePair& id);
    // Shares the other model's scene, node and effect, and rebuilds (animation state, offsets and
    // private vertices are not copied).
    void assign(const cGModel& other);
    // Re-reads the node: buffers, vertex range, materials, animation, private vertices.
    void rebuild();
    // The texture offset of every material (scrolling textures and sprite sheets).
    void setTextureOffset(float u, float v);
    // Draws from the node's shared vertices again (the skinned mesh).
    void resetVertexRange();
    // The "geffect" resource to draw with (null: fixed-function), holding a reference on it.
    void setEffectResource(cResource* effect);

    // The vertices in use: the private copy whole, or the node's range of the shared buffer; null
    // without vertices. Each lock is paired with an unlock.
    u8* lockVertices();
    void unlockVertices();
    // The node's indices (counting from its first vertex); null without node.
    u16* lockIndices();
    void unlockIndices();

    // Draws every material's triangles in the colour (r, g, b, a from 0 to 1); nothing without node.
    // The caller has set the world matrix, the blend states and the texture filter.
    void draw(const float color[4]);
    void draw(const cColor& color) { draw(&color.r); }
    // Draws triangleCount triangles of the vertex and index buffers the caller has bound (both from
    // their starts) with this model's first material, or through the current technique of its
    // effect when it has one, in the colour; for objects that build their own geometry over the
    // model's look. The caller has set the world matrix; nothing without a node.
    void drawBound(const cColor& color, u32 triangleCount);

    // Replaces the model by a mesh given in memory, for picking only (it draws nothing): vertices of
    // `stride` bytes each, a position of three floats first in each, and 16-bit indices.
    void setMesh(const cBox& bounds, std::vector<u8> vertices, u32 stride, std::vector<u16> indices);
    // Neither node nor mesh.
    bool empty() const { return !m_node && m_meshVertices.empty(); }

    const cBox& boundingBox() const { return m_bounds; }
    u32 vertexStride() const;
    u32 vertexCount() const;
    u32 indexCount() const;

    const cGSceneNode* node() const { return m_node; }
    cGSceneResource* sceneResource() const { return m_sceneResource; }
    cResource* effectResource() const { return m_effectResource; }
    cGMeshAnimation* animation() const { return m_animation; }
    cVertexBuffer* privateVertices() const { return m_privateVertices; }
    cVertexBuffer* vertexBuffer() const { return m_vertexBuffer; }
    cIndexBuffer* indexBuffer() const { return m_indexBuffer; }
    u32 firstVertex() const { return m_firstVertex; }
    u32 vertexEnd() const { return m_vertexEnd; }
    std::vector<cGMaterial>& materials() { return m_materials; }
    const std::vector<cGMaterial>& materials() const { return m_materials; }

    static void setAnimationOps(const cGModelAnimationOps& ops);
    static const cGModelAnimationOps& animationOps();
    static void setEffectOps(const cGModelEffectOps& ops);

private:
    void holdScene(cGSceneResource* resource);
    void holdEffect(cResource* resource);
    // Drops node, buffers, materials, animation and private vertices.
    void clearNode();
    void destroyAnimation();

    cGSceneResource* m_sceneResource = nullptr;  // one reference held
    cResource* m_effectResource = nullptr;       // one reference held
    const cGSceneNode* m_node = nullptr;
    cGMeshAnimation* m_animation = nullptr;
    cVertexBuffer* m_privateVertices = nullptr;
    u32 m_firstVertex = 0;
    u32 m_vertexEnd = 0;
    cVertexBuffer* m_vertexBuffer = nullptr;
    cIndexBuffer* m_indexBuffer = nullptr;
    std::vector<cGMaterial> m_materials;

    cBox m_bounds;
    // A mesh given in memory (setMesh).
    std::vector<u8> m_meshVertices;
    u32 m_meshStride = 0;
    std::vector<u16> m_meshIndices;
};

// The byte offset of a vertex element inside one vertex of the buffer, by declaration usage and
// usage index; an element the format lacks answers the offset past the elements walked.
u32 vertexElementOffset(const cVertexBuffer& buffer, u8 usage, u16 usageIndex);
// The same for a vertex declaration (up to 64 elements, ending at the end marker) and for an FVF code.
u32 vertexElementOffset(const sVertexElement* elements, u32 count, u8 usage, u16 usageIndex);
u32 vertexElementOffset(u32 fvf, u8 usage, u16 usageIndex);
