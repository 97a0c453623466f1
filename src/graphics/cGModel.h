// cGModel: one drawable node of a graphics scene. This holds what picking reads from a model: its
// bounds and its vertex and 16-bit index data.
#pragma once

#include <vector>

#include "core/Math.h"
#include "core/Types.h"

class cGModel {
public:
    cGModel() = default;
    virtual ~cGModel() = default;
    cGModel(const cGModel&) = delete;
    cGModel& operator=(const cGModel&) = delete;

    // Replaces the mesh: vertices of `stride` bytes each, a position of three floats first in each.
    void setMesh(const cBox& bounds, std::vector<u8> vertices, u32 stride, std::vector<u16> indices);
    bool empty() const { return m_vertices.empty(); }

    const cBox& boundingBox() const { return m_bounds; }

    // Vertex data for reading; every lock is paired with an unlock.
    const u8* lockVertices();
    void unlockVertices();
    u32 vertexStride() const { return m_stride; }
    u32 vertexCount() const { return m_stride ? static_cast<u32>(m_vertices.size() / m_stride) : 0; }

    const u16* lockIndices();
    void unlockIndices();
    u32 indexCount() const { return static_cast<u32>(m_indices.size()); }

private:
    cBox m_bounds;
    std::vector<u8> m_vertices;
    u32 m_stride = 0;
    std::vector<u16> m_indices;
    int m_vertexLocks = 0;
    int m_indexLocks = 0;
};
