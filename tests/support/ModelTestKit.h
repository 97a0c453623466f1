// Fixtures of the model tests and the model benchmark: a small writer of "gscene" files in memory
// (quads of position, normal and texture coordinates), resources that read bytes or pixels from
// memory, and a texture layer that records binds while forwarding them.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/cResource.h"
#include "core/cStream.h"
#include "graphics/GSceneFormat.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cGScene.h"
#include "graphics/cTextureResource.h"
#include "graphics/cVertexBuffer.h"
#include "support/BytesAccessor.h"
#include "support/GSceneHeadKit.h"

namespace modeltest {

// Vertex format of every node: XYZ | NORMAL | TEX1.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr u32 kVertexFvf = kFvfXyz | kFvfNormal | kFvfTex1;

// One draw range of a node: triangles of the node's indices from `firstTriangle`, and texture names.
struct MaterialSpec {
    u32 firstTriangle = 0;
    u32 triangles = 0;
    std::vector<std::string> textures;
};

// Writes a "gscene" file: one vertex buffer, one index buffer, mesh nodes with materials and,
// for animated nodes, a sprite sheet (kind 2) or a vertex animation without channels (kind 1).
class cSceneWriter {
public:
    // Quads side by side from (left, bottom) in the plane z, each `width` x `height`, facing -z; the
    // texture covers each quad once (v downward). Returns the node's index.
    u32 addQuads(const std::string& name, float left, float bottom, float width, float height, u32 quadCount,
                 std::vector<MaterialSpec> materials, u32 kind = 0, float z = 0.0f) {
        cGSceneNode node{};
        node.name = nameIndex(name);
        node.firstVertex = u32(m_vertices.size());
        node.firstIndex = u32(m_indices.size());
        for (u32 q = 0; q < quadCount; ++q) {
            const float l = left + width * float(q), r = l + width, t = bottom + height;
            const u16 base = u16(m_vertices.size() - node.firstVertex);
            m_vertices.push_back({l, bottom, z, 0, 0, -1, 0, 1});
            m_vertices.push_back({l, t, z, 0, 0, -1, 0, 0});
            m_vertices.push_back({r, t, z, 0, 0, -1, 1, 0});
            m_vertices.push_back({r, bottom, z, 0, 0, -1, 1, 1});
            for (u16 i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(u16(base + i));
        }
        node.endVertex = u32(m_vertices.size());
        node.endIndex = u32(m_indices.size());
        const float bounds[6] = {left, bottom, z, left + width * float(quadCount), bottom + height, z};
        std::memcpy(node.bounds, bounds, sizeof bounds);
        node.firstMaterial = u32(m_materials.size());
        for (const MaterialSpec& spec : materials) {
            cGSceneMaterial m{};
            m.startIndex = node.firstIndex + spec.firstTriangle * 3;
            m.primitiveCount = spec.triangles;
            m.firstTexture = u32(m_textures.size());
            for (const std::string& texture : spec.textures) m_textures.push_back(nameIndex(texture));
            m.endTexture = u32(m_textures.size());
            m_materials.push_back(m);
        }
        node.endMaterial = u32(m_materials.size());
        node.kind = kind;
        if (kind == kGSceneFrameAnimation) {
            node.kindIndex = u32(m_sheets.size());
            m_sheets.push_back({0.25f, 0.5f, 8, 4});
        } else if (kind == kGSceneVertexAnimation) {
            node.kindIndex = u32(m_vertexAnims.size());
            m_vertexAnims.push_back({0, 0});  // no channels
        }
        m_nodes.push_back(node);
        return u32(m_nodes.size() - 1);
    }

    std::vector<u8> write() const {
        std::vector<u8> out;
        auto u32Out = [&](u32 v) { append(out, &v, 4); };
        appendGSceneHead(out, 0x4E435347, m_names, m_textures);

        // Data block: nodes, materials, sprite sheets.
        std::vector<u8> block;
        u32 directory[kGSceneTableCount][2] = {};
        auto table = [&](u32 k, const void* records, size_t count) {
            directory[k][0] = u32(block.size());
            directory[k][1] = u32(count);
            append(block, records, count * kGSceneRecordSizes[k]);
        };
        table(kGSceneNodes, m_nodes.data(), m_nodes.size());
        table(kGSceneMaterials, m_materials.data(), m_materials.size());
        table(kGSceneSpriteSheets, m_sheets.data(), m_sheets.size());
        table(kGSceneVertexAnims, m_vertexAnims.data(), m_vertexAnims.size());
        for (auto& entry : directory) u32Out(entry[0]), u32Out(entry[1]);
        // Buffer directory: one vertex descriptor at 0, one index descriptor at 16, no elements at 20.
        u32Out(0), u32Out(1), u32Out(16), u32Out(1), u32Out(20), u32Out(0);
        u32Out(u32(block.size()));
        u32Out(0);
        append(out, block.data(), block.size());
        u32Out(kVertexFvf), u32Out(0), u32Out(0), u32Out(u32(m_vertices.size()));
        u32Out(u32(m_indices.size()));
        append(out, m_vertices.data(), m_vertices.size() * sizeof(Vertex));
        append(out, m_indices.data(), m_indices.size() * 2);
        return out;
    }

private:
    static void append(std::vector<u8>& out, const void* data, size_t bytes) {
        const u8* p = static_cast<const u8*>(data);
        out.insert(out.end(), p, p + bytes);
    }
    u32 nameIndex(const std::string& name) {
        for (u32 i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name) return i;
        m_names.push_back(name);
        return u32(m_names.size() - 1);
    }

    std::vector<std::string> m_names;
    std::vector<u32> m_textures;
    std::vector<Vertex> m_vertices;
    std::vector<u16> m_indices;
    std::vector<cGSceneNode> m_nodes;
    std::vector<cGSceneMaterial> m_materials;
    std::vector<cGSceneSpriteSheet> m_sheets;
    std::vector<cGSceneVertexAnim> m_vertexAnims;
};

// The bytes of a resource, in memory.
using ::cBytesAccessor;

// A texture resource whose texture is made from ARGB pixels (rows from the top). With padToPowerOfTwo
// the texture is padded as image files are, so its texture matrix scales into the padded texture.
class cPixelTextureResource : public cTextureResource {
public:
    cPixelTextureResource(const std::string& name, u32 width, u32 height, std::vector<u32> argb,
                          bool padToPowerOfTwo = false)
        : cTextureResource(NameId(name), nullptr), m_width(width), m_height(height), m_argb(std::move(argb)),
          m_pad(padToPowerOfTwo) {}
    bool load() override {
        if (!m_texture) m_texture = new cDirectGraphicsTexture();
        cImage image;
        image.allocate(m_width, m_height, kPixelA8R8G8B8);
        for (u32 y = 0; y < m_height; ++y) std::memcpy(image.row(y), &m_argb[size_t(y) * m_width], m_width * 4);
        std::vector<u8> png;
        encodePng(image, png);
        m_texture->loadFromMemory(png.data(), png.size(), kPixelA8R8G8B8, kPoolManaged, m_pad, nullptr);
        return true;
    }
    const NameId& typeId() const override { return textureTypeKey(); }

private:
    u32 m_width, m_height;
    std::vector<u32> m_argb;
    bool m_pad;
};

inline std::unique_ptr<cPixelTextureResource> solidTexture(const std::string& name, u32 argb) {
    return std::make_unique<cPixelTextureResource>(name, 1, 1, std::vector<u32>{argb});
}

// A "gscene" resource over the writer's file.
inline std::unique_ptr<cGSceneResource> sceneResource(const std::string& name, const cSceneWriter& writer) {
    return std::make_unique<cGSceneResource>(NameId(name), new cBytesAccessor(writer.write()));
}

// Records texture binds (stage, handle; transforms as matrices) and forwards them to the layer it
// replaces, which it puts back when it ends.
class cRecordingTextureLayer : public cTextureDeviceLayer {
public:
    struct Call {
        bool transform;
        u32 stage;
        u32 texture;
        cMatrix matrix;
    };

    cRecordingTextureLayer() : m_next(cDirectGraphicsTexture::deviceLayer()) { cDirectGraphicsTexture::setDeviceLayer(this); }
    ~cRecordingTextureLayer() override { cDirectGraphicsTexture::setDeviceLayer(m_next); }

    u32 createTexture() override { return m_next ? m_next->createTexture() : ++m_fakeHandles; }
    void defineTexture(u32 handle, u32 width, u32 height, u32 levels, u32 pixelFormat) override {
        if (m_next) m_next->defineTexture(handle, width, height, levels, pixelFormat);
    }
    void uploadTexture(u32 handle, u32 level, const void* pixels, u32 pitch) override {
        if (m_next) m_next->uploadTexture(handle, level, pixels, pitch);
    }
    bool makeRenderTarget(u32 handle) override { return m_next && m_next->makeRenderTarget(handle); }
    void destroyTexture(u32 handle) override {
        if (m_next) m_next->destroyTexture(handle);
    }
    void setTexture(u32 stage, u32 handle) override {
        calls.push_back({false, stage, handle, cMatrix::identity});
        if (m_next) m_next->setTexture(stage, handle);
    }
    void setTextureTransform(u32 stage, const cMatrix& matrix) override {
        calls.push_back({true, stage, 0, matrix});
        if (m_next) m_next->setTextureTransform(stage, matrix);
    }

    // "bind s:h" and "unbind s" for the texture calls, in order.
    std::vector<std::string> binds() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (!c.transform) out.push_back(c.texture ? "bind " + std::to_string(c.stage) : "unbind " + std::to_string(c.stage));
        return out;
    }

    std::vector<Call> calls;

private:
    cTextureDeviceLayer* m_next;
    u32 m_fakeHandles = 0;
};

}  // namespace modeltest
