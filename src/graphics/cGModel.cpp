// cGModel: the mesh data of a drawable graphics-scene node.
#include "graphics/cGModel.h"

#include <utility>

void cGModel::setMesh(const cBox& bounds, std::vector<u8> vertices, u32 stride, std::vector<u16> indices) {
    m_bounds = bounds;
    m_vertices = std::move(vertices);
    m_stride = stride;
    m_indices = std::move(indices);
}

const u8* cGModel::lockVertices() {
    ++m_vertexLocks;
    return m_vertices.empty() ? nullptr : m_vertices.data();
}

void cGModel::unlockVertices() {
    if (m_vertexLocks > 0) --m_vertexLocks;
}

const u16* cGModel::lockIndices() {
    ++m_indexLocks;
    return m_indices.empty() ? nullptr : m_indices.data();
}

void cGModel::unlockIndices() {
    if (m_indexLocks > 0) --m_indexLocks;
}
