// The OpenGL device's draw batch: small triangle-list draws gathered on the CPU, each vertex with
// its draw's world matrix, texture factor and stage 0 texture, drawn in order with one call.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/PlatformDeviceState.h"
#include "platform/PlatformGraphics.h"

namespace platform::gfx {
namespace detail {

bool g_drawingBatch = false;
uint32_t g_batchTextureSlots = 1;
uint32_t g_batchTextureLimit = 1;
uint32_t g_batchMatrixLimit = 32;
bool g_batchingOn = true;
uint64_t g_glDraws = 0;

namespace {

// Draws larger than this go to OpenGL as they are: copying them would cost more than a draw.
constexpr uint32_t kMaxBatchedDrawVertices = 256;
// What one batch holds at most.
constexpr uint32_t kMaxBatchVertices = 16384;
constexpr uint32_t kMaxBatchIndices = 24576;
// Choosing among several textures per fragment costs a software renderer every texture of the
// choice: a batch chooses only while its draws cover few pixels (a box of this many on average),
// and otherwise draws each run of one texture on its own.
constexpr double kChoosingAreaPerDraw = 256.0;

// What each batched vertex carries besides its own bytes.
struct VertexExtra {
    float matrix, texture;  // slots in the batch's world matrices and textures
    float tfactor[4];
};

// A draw in the batch: its indices and texture slot.
struct BatchedDraw {
    uint32_t firstIndex, indexCount, texture;
};

// A buffer the batches' bytes stream through: each flush writes its part after the one before,
// unsynchronized (no draw reads that range yet), and a part that no longer fits starts over at the
// beginning of fresh storage (the buffer invalidated: draws still pending keep the old one). One
// buffer object of a fixed size, so a flush neither creates storage nor waits for the GPU.
struct StreamBuffer {
    GLenum target;
    GLuint name = 0;
    size_t capacity = 0;
    size_t used = 0;

    explicit StreamBuffer(GLenum t) : target(t) {}

    // Binds the buffer to its target, copies bytes into it and returns their byte offset.
    size_t write(const void* data, size_t bytes) {
        constexpr size_t kAlign = 64;  // every vertex and index type lines up at a part's start
        if (!name) glGenBuffers(1, &name);
        glBindBuffer(target, name);
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        if (bytes > capacity) {
            capacity = std::max({bytes, capacity * 2, size_t(1) << 20});
            glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
            used = 0;
        } else if (used + bytes > capacity) {
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
            used = 0;
        }
        const size_t offset = used;
        if (bytes) {
            void* to = glMapBufferRange(target, GLintptr(offset), GLsizeiptr(bytes), access);
            if (to) {
                std::memcpy(to, data, bytes);
                glUnmapBuffer(target);
            } else {
                glBufferSubData(target, GLintptr(offset), GLsizeiptr(bytes), data);
            }
        }
        used = std::min(capacity, (offset + bytes + kAlign - 1) / kAlign * kAlign);
        return offset;
    }
};

struct Batch {
    VertexLayout layout;
    bool textured = false;  // whether its draws have a stage 0 texture
    bool flushing = false;
    std::vector<uint8_t> vertices;
    std::vector<VertexExtra> extras;
    std::vector<uint32_t> indices;
    std::vector<BatchedDraw> draws;
    double area = 0;  // of the draws' boxes on the target, in pixels
    float matrices[kBatchMatrices][16];
    uint32_t matrixCount = 0;
    GLuint textures[kBatchTextures] = {};
    uint32_t textureCount = 0;
    StreamBuffer vertexBuffer{GL_ARRAY_BUFFER}, extraBuffer{GL_ARRAY_BUFFER}, indexBuffer{GL_ELEMENT_ARRAY_BUFFER};
};
Batch& g_batch = *new Batch();

bool empty() { return g_batch.indices.empty(); }

// The pixels of the target that the box around count vertices (stride bytes apart) covers at most;
// huge when a vertex lies behind the eye or has no position the box can be found from.
double screenArea(const uint8_t* vertices, uint32_t count, const VertexLayout& layout) {
    const VertexAttribute* position = nullptr;
    for (uint8_t i = 0; i < layout.count && i < kAttrCount; ++i)
        if (layout.attributes[i].slot == kAttrPosition) position = &layout.attributes[i];
    constexpr double kHuge = 1e30;
    if (!position || position->type != kCompFloat || position->components < 2) return kHuge;
    const Viewport& vp = g_states.viewport;
    double x0 = kHuge, y0 = kHuge, x1 = -kHuge, y1 = -kHuge;
    for (uint32_t v = 0; v < count; ++v) {
        float p[4] = {0, 0, 0, 1};
        std::memcpy(p, vertices + size_t(v) * layout.stride + position->offset, sizeof(float) * std::min<uint8_t>(position->components, 3));
        double x = p[0], y = p[1];
        if (!layout.pretransformed) {
            // Row vectors: the world, then view and projection.
            const float* w = g_states.worlds[0];
            const float* m = g_states.viewProjection;
            double world[4], clip[4];
            for (int j = 0; j < 4; ++j) world[j] = p[0] * w[j] + p[1] * w[4 + j] + p[2] * w[8 + j] + w[12 + j];
            for (int j = 0; j < 4; ++j)
                clip[j] = world[0] * m[j] + world[1] * m[4 + j] + world[2] * m[8 + j] + world[3] * m[12 + j];
            if (!(clip[3] > 1e-6)) return kHuge;
            x = (clip[0] / clip[3]) * 0.5 * vp.width;
            y = (clip[1] / clip[3]) * 0.5 * vp.height;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const double area = (x1 - x0 + 1) * (y1 - y0 + 1);
    return area == area ? area : kHuge;
}

}  // namespace

void flushDraws() {
    Batch& b = g_batch;
    if (empty() || b.flushing || !g_device.ready) return;
    b.flushing = true;
    // The states are still those of the batched draws, but for stage 0's texture (which only its
    // presence reaches the program key with) and the per-draw values the vertices carry.
    const uint32_t keptTexture = g_states.textures[0];
    g_states.textures[0] = b.textured ? 1u : 0u;
    g_drawingBatch = true;
    g_batchTextureSlots = 1;
    if (b.textureCount > 1 && b.area <= kChoosingAreaPerDraw * double(b.draws.size())) g_batchTextureSlots = g_batchTextureLimit;
    g_dirty.program = true;
    if (applyDrawState()) {
        const uintptr_t extras = b.extraBuffer.write(b.extras.data(), b.extras.size() * sizeof(VertexExtra));
        glVertexAttribPointer(kAttrBatch, 2, GL_FLOAT, GL_FALSE, sizeof(VertexExtra), reinterpret_cast<const void*>(extras));
        glVertexAttribPointer(kAttrTFactor, 4, GL_FLOAT, GL_FALSE, sizeof(VertexExtra),
                              reinterpret_cast<const void*>(extras + offsetof(VertexExtra, tfactor)));
        const uintptr_t vertices = b.vertexBuffer.write(b.vertices.data(), b.vertices.size());
        bindStream(b.vertexBuffer.name, b.layout, (1u << kAttrBatch) | (1u << kAttrTFactor), vertices);
        const uintptr_t indices = b.indexBuffer.write(b.indices.data(), b.indices.size() * sizeof(uint32_t));
        for (uint32_t i = 0; i < b.textureCount; ++i) {
            glActiveTexture(GL_TEXTURE0 + kBatchFirstUnit + i);
            glBindTexture(GL_TEXTURE_2D, b.textures[i]);
            glBindSampler(kBatchFirstUnit + i, g_device.samplers[0]);
        }
        if (b.textureCount) glActiveTexture(GL_TEXTURE0);
        uploadBatchWorlds(&b.matrices[0][0], std::max(1u, b.matrixCount));
        if (g_batchTextureSlots > 1 || b.textureCount <= 1) {
            glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT, reinterpret_cast<const void*>(indices));
            ++g_glDraws;
        } else {
            // One draw for each run of draws with one texture.
            glActiveTexture(GL_TEXTURE0 + kBatchFirstUnit);
            for (size_t i = 0; i < b.draws.size();) {
                size_t end = i + 1;
                while (end < b.draws.size() && b.draws[end].texture == b.draws[i].texture) ++end;
                const uint32_t first = b.draws[i].firstIndex;
                const uint32_t last = b.draws[end - 1].firstIndex + b.draws[end - 1].indexCount;
                glBindTexture(GL_TEXTURE_2D, b.textures[b.draws[i].texture]);
                glDrawElements(GL_TRIANGLES, GLsizei(last - first), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(indices + uintptr_t(first) * sizeof(uint32_t)));
                ++g_glDraws;
                i = end;
            }
            glActiveTexture(GL_TEXTURE0);
        }
        // The next draw binds its own stream, indices, texture factor and the stages' textures and
        // samplers on the units the batch took.
        g_dirty.stream = g_dirty.indices = g_dirty.tfactor = true;
        for (uint32_t unit = kBatchFirstUnit; unit < kMaxStages && unit < kBatchFirstUnit + std::max(1u, b.textureCount); ++unit) {
            g_states.boundNames[unit] = ~GLuint(0);
            glBindSampler(unit, g_device.samplers[unit]);
            g_dirty.textures = true;
        }
    }
    g_drawingBatch = false;
    g_dirty.program = true;
    g_states.textures[0] = keptTexture;
    b.vertices.clear();
    b.extras.clear();
    b.indices.clear();
    b.draws.clear();
    b.area = 0;
    b.matrixCount = b.textureCount = 0;
    b.flushing = false;
}

bool batchTriangles(const uint16_t* indices, uint32_t first, uint32_t count, int32_t baseVertex) {
    Batch& b = g_batch;
    if (g_pending.any.load(std::memory_order_acquire)) processPending();
    const VertexLayout& layout = g_states.layout;
    const uint32_t stage0 = g_states.textures[0];
    bool fits = g_batchingOn && count > 0 && count % 3 == 0 && count <= kMaxBatchedDrawVertices * 3 && layout.stride > 0 &&
                g_states.rs[kRsVertexBlend] == kVertexBlendDisable && validHandle(g_states.streamBuffer);
    // The vertices the draw reads: first to last, plus baseVertex.
    int64_t low = 0, high = -1;
    const Object* stream = fits ? &object(g_states.streamBuffer) : nullptr;
    if (fits) {
        if (indices) {
            const auto range = std::minmax_element(indices, indices + count);
            low = int64_t(*range.first) + baseVertex, high = int64_t(*range.second) + baseVertex;
        } else {
            low = first, high = int64_t(first) + count - 1;
        }
        fits = low >= 0 && high - low < int64_t(kMaxBatchedDrawVertices) && !stream->shadow.empty() &&
               uint64_t(high + 1) * layout.stride <= stream->shadow.size();
    }
    if (!fits) {
        flushDraws();
        return false;
    }
    const uint32_t used = uint32_t(high - low + 1);
    // Starts a batch when it cannot go on: another layout, texturing, or one that is full.
    if (!empty()) {
        const VertexLayout& a = b.layout;
        bool same = a.stride == layout.stride && a.count == layout.count && a.pretransformed == layout.pretransformed &&
                    b.textured == (stage0 != 0) && b.vertices.size() / a.stride + used <= kMaxBatchVertices &&
                    b.indices.size() + count <= kMaxBatchIndices;
        for (uint8_t i = 0; same && i < a.count && i < kAttrCount; ++i) {
            const VertexAttribute &x = a.attributes[i], &y = layout.attributes[i];
            same = x.slot == y.slot && x.components == y.components && x.type == y.type && x.offset == y.offset;
        }
        if (!same) flushDraws();
    }
    // The draw's world matrix and texture take a slot of the batch (the last one again when they
    // are the same); a batch out of slots is drawn first.
    const GLuint textureName = stage0 ? object(stage0).name : 0;
    auto matrixSlot = [&]() -> int {
        if (layout.pretransformed) return 0;
        if (b.matrixCount && std::memcmp(b.matrices[b.matrixCount - 1], g_states.worlds[0], sizeof(float) * 16) == 0)
            return int(b.matrixCount - 1);
        if (b.matrixCount == g_batchMatrixLimit) return -1;
        std::memcpy(b.matrices[b.matrixCount], g_states.worlds[0], sizeof(float) * 16);
        return int(b.matrixCount++);
    };
    auto textureSlot = [&]() -> int {
        if (!stage0) return 0;
        for (uint32_t i = 0; i < b.textureCount; ++i)
            if (b.textures[i] == textureName) return int(i);
        if (b.textureCount == g_batchTextureLimit) return -1;
        b.textures[b.textureCount] = textureName;
        return int(b.textureCount++);
    };
    int matrix = matrixSlot(), texture = textureSlot();
    if (matrix < 0 || texture < 0) {
        flushDraws();
        matrix = matrixSlot();
        texture = textureSlot();
    }
    if (empty()) {
        b.layout = layout;
        b.textured = stage0 != 0;
    }

    const uint32_t base = uint32_t(b.vertices.size() / layout.stride);
    const uint8_t* source = stream->shadow.data() + size_t(low) * layout.stride;
    b.vertices.insert(b.vertices.end(), source, source + size_t(used) * layout.stride);
    VertexExtra extra;
    extra.matrix = float(matrix);
    extra.texture = float(texture);
    argbToVec(g_states.rs[kRsTextureFactor], extra.tfactor);
    b.extras.insert(b.extras.end(), used, extra);
    b.draws.push_back({uint32_t(b.indices.size()), count, uint32_t(texture)});
    if (stage0) b.area += screenArea(source, used, layout);
    if (indices) {
        const int64_t shift = int64_t(base) + baseVertex - low;
        for (uint32_t i = 0; i < count; ++i) b.indices.push_back(uint32_t(int64_t(indices[i]) + shift));
    } else {
        for (uint32_t i = 0; i < count; ++i) b.indices.push_back(base + i);
    }
    return true;
}

}  // namespace detail

void setDrawBatching(bool on) {
    detail::flushDraws();
    detail::g_batchingOn = on;
}

uint64_t deviceDrawCalls() { return detail::g_glDraws; }

}  // namespace platform::gfx
