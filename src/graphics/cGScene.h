// cGScene: one loaded graphics scene (the data block of a "gscene" file with its record tables, names,
// textures and vertex and index buffers); cGSceneResource, the "gscene" resource, and its registry.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "graphics/GSceneFormat.h"

class cByteReader;
class cStream;
class cIndexBuffer;
class cResourceManager;
class cTextureResource;
class cVertexBuffer;

class cGScene {
public:
    // Begin and end of one record table in memory.
    struct Table {
        const u8* begin = nullptr;
        const u8* end = nullptr;
    };

    // Loads the scene from the whole file in memory (positioned at its start). A damaged file is
    // logged at level 2 ("Graphics scene '<source>' is damaged: <reason>") and gives an empty scene
    // (isValid false: no tables, names, textures or buffers). Any thread: the buffers are filled in
    // memory and reach the device on the main thread.
    explicit cGScene(cStream& file, const std::string& source = std::string());
    ~cGScene();
    cGScene(const cGScene&) = delete;
    cGScene& operator=(const cGScene&) = delete;

    bool isValid() const { return m_valid; }
    // The scene's id, which the records of tables 0, 1 and 2 carry in word 0; 0 for an empty scene.
    u32 id() const { return m_id; }
    // The live scene of an id, or null.
    static cGScene* fromId(u32 id);

    // The texture resource of that name (any texture class), or null after logging
    // "Texture '%s' not found\n" at level 1.
    static cTextureResource* findTexture(const NameId& name);

    // ---- Tables ----
    const Table& table(u32 k) const { return m_tables[k]; }
    u32 count(u32 k) const { return m_counts[k]; }
    // The records of table k as T (T's size must be the table's record size).
    template <class T>
    std::span<const T> records(u32 k) const {
        return {reinterpret_cast<const T*>(m_tables[k].begin), m_counts[k]};
    }
    // Record i of table k as T; null past the table.
    template <class T>
    const T* record(u32 k, u32 i) const {
        return i < m_counts[k] ? reinterpret_cast<const T*>(m_tables[k].begin) + i : nullptr;
    }
    std::span<const cGSceneNode> nodes() const { return records<cGSceneNode>(kGSceneNodes); }
    std::span<const cGSceneMotion> motions() const { return records<cGSceneMotion>(kGSceneMotions); }
    std::span<const cGSceneCollision> collisions() const { return records<cGSceneCollision>(kGSceneCollisions); }

    // ---- Names ----
    const std::vector<NameId>& names() const { return m_names; }
    // names[index]; an invalid NameId past the table.
    NameId name(u32 index) const { return index < m_names.size() ? m_names[index] : NameId(); }

    // ---- Name maps (a later record of the same name replaces an earlier one) ----
    const std::map<NameId, const cGSceneNode*>& nodeMap() const { return m_nodeMap; }
    const std::map<NameId, const cGSceneMotion*>& motionMap() const { return m_motionMap; }
    const std::map<NameId, const cGSceneCollision*>& collisionMap() const { return m_collisionMap; }
    const cGSceneNode* findNode(const NameId& name) const;
    const cGSceneMotion* findMotion(const NameId& name) const;
    const cGSceneCollision* findCollision(const NameId& name) const;

    // ---- Textures and buffers ----
    // One counted texture reference per texture name; null entries where no texture of the name exists.
    const std::vector<cTextureResource*>& textures() const { return m_textures; }
    cTextureResource* texture(u32 index) const { return index < m_textures.size() ? m_textures[index] : nullptr; }
    u32 vertexBufferCount() const { return u32(m_vertexBuffers.size()); }
    u32 indexBufferCount() const { return u32(m_indexBuffers.size()); }
    cVertexBuffer* vertexBuffer(u32 index) const;
    cIndexBuffer* indexBuffer(u32 index) const;

private:
    struct Layout;

    // Loading, phase by phase; each phase checks what it reads and sets error on the first fault.
    bool load(cStream& file, std::string& error);
    // The string pool, the name and texture tables, the directories and the data block's tables.
    bool readHeader(cByteReader& in, Layout& layout, std::string& error);
    bool placeTables(const u32 (&directory)[kGSceneTableCount][2], u32 dataSize, std::string& error);
    // The vertex and index descriptors, the vertex elements and the raw buffer contents.
    bool readBufferArea(Layout& layout, std::string& error);
    bool measureVertices(Layout& layout, std::string& error);
    // The names, ranges and indices of every record, then the nodes' draws and animations.
    bool checkRecords(const Layout& layout, std::string& error) const;
    bool checkNodes(const Layout& layout, std::string& error) const;
    // Names, texture references, buffers, the scene id and the name maps of a file that holds together.
    bool build(const Layout& layout, std::string& error);
    void clear();

    bool m_valid = false;
    u32 m_id = 0;
    // The data block, 8-byte aligned; tables whose file offset breaks their records' alignment are
    // copied into m_realigned.
    std::vector<u64> m_block;
    std::vector<std::vector<u64>> m_realigned;
    Table m_tables[kGSceneTableCount];
    u32 m_counts[kGSceneTableCount] = {};
    std::vector<NameId> m_names;
    std::map<NameId, const cGSceneNode*> m_nodeMap;
    std::map<NameId, const cGSceneMotion*> m_motionMap;
    std::map<NameId, const cGSceneCollision*> m_collisionMap;
    std::vector<cTextureResource*> m_textures;
    std::vector<std::unique_ptr<cVertexBuffer>> m_vertexBuffers;
    std::vector<std::unique_ptr<cIndexBuffer>> m_indexBuffers;
};

// The "gscene" resource: owns the loaded scene while it is loaded.
class cGSceneResource : public cRegisteredResource<cGSceneResource> {
public:
    cGSceneResource(const NameId& name, cDataAccessor* accessor);
    ~cGSceneResource() override;

    // Reads the file and builds a new scene. A file that cannot be read, or that is damaged, keeps
    // the previous scene (or none). True in every case.
    bool load() override;
    bool unload() override;
    const NameId& typeId() const override;

    // The loaded scene, null while unloaded.
    cGScene* scene() const { return m_scene.get(); }

private:
    std::unique_ptr<cGScene> m_scene;
};

// The live "gscene" resources by name (entered by their constructors, removed by their destructors).
cResourceRegistry& gsceneRegistry();
// The live "gscene" resource of that name, or null.
cGSceneResource* findGSceneResource(const NameId& name);
// The type key "gscene".
const NameId& gsceneTypeKey();
// Registers the creator of "gscene" and maps the extension "gscene" to it.
void registerGSceneResourceType(cResourceManager& manager);
// The same on the resource manager's instance (a graphics registration hook).
void registerGSceneResourceType();
