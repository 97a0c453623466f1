// Fixtures of the mesh-animation tests and the skinning benchmark: a header-only writer of "gscene"
// files with any record tables and one vertex and one index buffer, a resource over those bytes, and
// models of its nodes with the mesh animations installed.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/cResource.h"
#include "app/cResourceManager.h"
#include "core/NamePair.h"
#include "core/cStream.h"
#include "graphics/GSceneFormat.h"
#include "graphics/cGMeshAnimation.h"
#include "graphics/cGModel.h"
#include "graphics/cGScene.h"
#include "graphics/cVertexBuffer.h"
#include "support/BytesAccessor.h"
#include "support/GSceneHeadKit.h"

namespace animtest {

// A "gscene" file being written: names, the 19 record tables, one vertex buffer (an FVF, or vertex
// elements when `elements` is not empty; the end marker is added on writing) and one index buffer.
struct SceneFile {
    std::vector<std::string> names;
    std::vector<u8> tables[kGSceneTableCount];
    u32 fvf = kFvfXyz | kFvfNormal | kFvfTex1;
    std::vector<sVertexElement> elements;
    u32 stride = 32;
    std::vector<u8> vertices;
    std::vector<u16> indices;

    u32 name(const std::string& text) {
        for (u32 i = 0; i < names.size(); ++i)
            if (names[i] == text) return i;
        names.push_back(text);
        return u32(names.size() - 1);
    }
    u32 count(u32 table) const { return u32(tables[table].size() / kGSceneRecordSizes[table]); }
    template <class T>
    u32 add(u32 table, const T& record) {
        static_assert(std::is_trivially_copyable_v<T>);
        const u32 index = count(table);
        const u8* bytes = reinterpret_cast<const u8*>(&record);
        tables[table].insert(tables[table].end(), bytes, bytes + sizeof(T));
        return index;
    }
    template <class T>
    u32 addAll(u32 table, const std::vector<T>& records) {
        const u32 first = count(table);
        for (const T& r : records) add(table, r);
        return first;
    }
    template <class T>
    T& at(u32 table, u32 index) {
        return *reinterpret_cast<T*>(tables[table].data() + size_t(index) * sizeof(T));
    }
    // Appends vertices of `stride` bytes; returns the index of the first.
    template <class V>
    u32 addVertices(const std::vector<V>& list) {
        const u32 first = u32(vertices.size() / stride);
        for (const V& v : list) {
            const u8* bytes = reinterpret_cast<const u8*>(&v);
            vertices.insert(vertices.end(), bytes, bytes + stride);
        }
        return first;
    }

    std::vector<u8> write() const {
        std::vector<u8> out;
        auto put = [&](const void* data, size_t n) {
            const u8* p = static_cast<const u8*>(data);
            out.insert(out.end(), p, p + n);
        };
        auto put32 = [&](u32 v) { put(&v, 4); };
        appendGSceneHead(out, 0x4D494E41, names, {});  // no textures

        std::vector<u8> block;
        for (u32 k = 0; k < kGSceneTableCount; ++k) {
            while (block.size() % 8) block.push_back(0);
            put32(u32(block.size()));
            put32(count(k));
            block.insert(block.end(), tables[k].begin(), tables[k].end());
        }
        std::vector<sVertexElement> decl = elements;
        if (!decl.empty()) decl.push_back({0xFF, 0, kDeclUnused, 0, 0, 0});
        // Buffer directory: the vertex descriptor at 0, the index descriptor at 16, elements at 20.
        put32(0), put32(1), put32(16), put32(1), put32(20), put32(u32(decl.size()));
        put32(u32(block.size()));
        put32(0);
        put(block.data(), block.size());
        const u32 vertexCount = stride ? u32(vertices.size() / stride) : 0;
        put32(decl.empty() ? fvf : kFvfDeclaration), put32(0), put32(u32(decl.size())), put32(vertexCount);
        put32(u32(indices.size()));
        put(decl.data(), decl.size() * sizeof(sVertexElement));
        put(vertices.data(), vertices.size());
        put(indices.data(), indices.size() * 2);
        return out;
    }
};

// The bytes of a resource, in memory.
using ::cBytesAccessor;

// A live "gscene" resource over the file, and models of its nodes with the mesh animations installed.
class cAnimatedScene {
public:
    cAnimatedScene(const std::string& name, const SceneFile& file) : m_name(name) {
        cResourceManager::instance();
        installMeshAnimations();
        m_resource = std::make_unique<cGSceneResource>(NameId(name), new cBytesAccessor(file.write()));
    }
    ~cAnimatedScene() {
        m_models.clear();
        m_resource.reset();
    }
    // A new model of the node (its animation made by the rebuild); null when the node is missing.
    cGModel* model(const std::string& node) {
        auto model = std::make_unique<cGModel>();
        model->setModel(NamePair(NameId(m_name), NameId(node)));
        if (!model->node()) return nullptr;
        m_models.push_back(std::move(model));
        return m_models.back().get();
    }
    cGScene* scene() const { return m_resource ? m_resource->scene() : nullptr; }

private:
    std::string m_name;
    std::unique_ptr<cGSceneResource> m_resource;
    std::vector<std::unique_ptr<cGModel>> m_models;
};

// The records of a loaded scene's table, writable: the tests damage loaded records with it to show
// that the animations check what the loader has already checked.
template <class T>
T* mutableRecord(const cGScene& scene, u32 table, u32 index) {
    return const_cast<T*>(scene.record<T>(table, index));
}

}  // namespace animtest
