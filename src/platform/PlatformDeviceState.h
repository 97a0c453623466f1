// What the OpenGL device files share inside the platform layer: the object table, the device and
// its current target, the state shadow with its dirty flags, and the helpers that cross files.
#pragma once

#include <GL/gl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformGraphics.h"

struct SDL_Window;

namespace platform::gfx::detail {

// ---- Objects by handle ----------------------------------------------------------------------------

enum class Kind : uint8_t { kFree, kBuffer, kTexture };

struct Object {
    Kind kind = Kind::kFree;
    GLuint name = 0;
    // textures
    GLuint fbo = 0, depth = 0;
    uint32_t width = 0, height = 0, levels = 0;
    TexFormat format = TexFormat::kBGRA8;
    bool defined = false;
    // buffers
    size_t size = 0;
    // A copy of a buffer's bytes (buffers up to kShadowedBufferBytes), from which small draws are
    // gathered into batches.
    std::vector<uint8_t> shadow;
};

constexpr size_t kShadowedBufferBytes = size_t(4) << 20;

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 4096;

// Handles index chunks of objects that are never moved, so a handle's object keeps its place.
struct ObjectTable {
    std::mutex lock;
    std::atomic<Object*> chunks[kMaxChunks];
    uint32_t nextHandle = 1;
    // Never destroyed: objects may be released from exit handlers after the statics are gone.
    std::vector<uint32_t>& freeHandles = *new std::vector<uint32_t>();
};
extern ObjectTable g_objects;

inline Object& object(uint32_t handle) {
    return g_objects.chunks[handle >> kChunkBits].load(std::memory_order_acquire)[handle & (kChunkSize - 1)];
}

inline bool validHandle(uint32_t handle) {
    if (handle == 0 || (handle >> kChunkBits) >= kMaxChunks) return false;
    return g_objects.chunks[handle >> kChunkBits].load(std::memory_order_acquire) != nullptr;
}

// Work queued by other threads for the device thread.
struct PendingWork {
    std::mutex lock;
    std::vector<std::function<void()>>& work = *new std::vector<std::function<void()>>();
    std::atomic<bool> any{false};
};
extern PendingWork g_pending;

// Makes the texture's storage now (device thread).
void defineNow(uint32_t handle);

// ---- Device ----------------------------------------------------------------------------------------

// Where draws land: the back buffer (handle 0) or a texture, its framebuffer, height and whether
// it is drawn upside down (textures are).
struct Target {
    uint32_t handle = 0;
    GLuint fbo = 0;
    int width = 0, height = 0;
    bool flipped = false;
};

struct Device {
    bool ready = false;
    std::thread::id thread;
    SDL_Window* window = nullptr;
    bool clipControl = false;
    GLuint vao = 0;
    GLuint backFbo = 0, backColor = 0, backDepth = 0;
    int backWidth = 0, backHeight = 0;
    // The window's own framebuffer serves as the back buffer when it has the back buffer's size,
    // depth and stencil (its alpha channel may be missing, as a windowed back buffer's is);
    // otherwise the layer draws into its own and copies it to the window at present.
    bool direct = false;
    // The window's drawable size when the device was made. Some drivers keep the window's surface
    // at that size whatever the window becomes, so only that size is drawn directly.
    int surfaceWidth = 0, surfaceHeight = 0;
    GLuint samplers[kMaxStages] = {};
    Target target;
};
extern Device g_device;

// ---- State shadow ----------------------------------------------------------------------------------

// Groups of uniforms and their change counters.
enum Group { kGroupTransform, kGroupWorld0, kGroupBlend, kGroupTexMatrix, kGroupLights, kGroupClip, kGroupFragment, kGroupCount };

// The states as the engine set them.
struct States {
    uint32_t rs[kRenderStateCount];
    uint32_t tss[kMaxStages][kStageStateCount];
    uint32_t samp[kMaxStages][kSamplerStateCount];
    uint32_t textures[kMaxStages];
    // The OpenGL texture each stage should read at the next draw, and the one bound to its unit
    // now. Binding waits for the draw, so a stage emptied and filled again between two draws costs
    // nothing.
    GLuint stageNames[kMaxStages];
    GLuint boundNames[kMaxStages];
    Viewport viewport;
    int scissor[4] = {0, 0, 0, 0};

    float worlds[kMaxBlendMatrices][16];
    float view[16], projection[16], viewProjection[16];
    float texMatrices[kMaxStages][16];
    float clipPlanes[kMaxClipPlanes][4];
    Light lights[kMaxLights];
    bool lightOn[kMaxLights];
    Material material;

    uint32_t streamBuffer = 0;
    VertexLayout layout;
    uint32_t indexBuffer = 0;
    uint32_t enabledAttributes = 0;

    uint32_t versions[kGroupCount];
};
extern States g_states;

inline void touch(Group g) { ++g_states.versions[g]; }

// Which fixed-function state needs re-applying before the next draw.
struct Dirty {
    bool textures = true;
    bool stream = true;
    bool indices = true;
    bool glState = true;
    bool program = true;
    bool viewport = true;
    bool tfactor = true;
};
extern Dirty g_dirty;

// What the depth buffer of a target is known to hold: the value of its last depth clear over that
// rectangle (window rows), untouched since. A depth-only clear of the same value inside it changes no
// pixel and is skipped. Any draw with depth writes on, a new back buffer or a present forgets it.
struct DepthRecord {
    bool clean = false;
    uint32_t target = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float z = 1.0f;
};
extern DepthRecord g_depthRecord;
inline void forgetDepth() { g_depthRecord.clean = false; }

// A depth-only clear of the current target waits here until something reads or writes depth: the
// next draw with the depth test on, another clear, a target or back buffer change. A frame whose
// last sort key draws nothing with depth, or the next frame's full clear, never pays for it.
struct DepthClearOwed {
    bool owed = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // window rows
    float z = 1.0f;
};
extern DepthClearOwed g_depthClearOwed;

// What the back buffer's colour and stencil are known to hold: the last clear of them over that
// rectangle (window rows), with no draw since. A clear that would write the same values inside it
// (its depth known as well) changes no pixel and is skipped. Any draw, a target change, a new back
// buffer, a present or foreign OpenGL work forgets it.
struct ClearRecord {
    bool clean = false;
    bool color = false, stencil = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t argb = 0;
};
extern ClearRecord g_clearRecord;
inline void forgetClear() { g_clearRecord.clean = false; }
// Issues the owed depth clear, if any; OpenGL state it touches is marked due again.
void settleDepthClear();

// The texture factor reaches the programs as the value of an attribute without an array: a new
// value between draws is much cheaper for the driver than a new uniform.
constexpr GLuint kAttrTFactor = kAttrCount;

void argbToVec(uint32_t argb, float out[4]);

// ---- Fixed-function programs ---------------------------------------------------------------------

// Builds the program the first draw needs, so that a broken driver shows at once; false with the
// reason in why when it cannot be built.
bool buildFirstProgram(std::string* why);
// Drops every program.
void deletePrograms();
// The program is not known to be in use any more (other code drew on the context).
void forgetCurrentProgram();
// Uses the program the current states need; false when it cannot be built (logged).
bool useStateProgram();
// Sends the program in use the uniforms that changed since it last drew.
void uploadStateUniforms();
// Defines naming the engine's vertex attribute slots (ATTR_POSITION ... ATTR_BLEND_INDICES) for
// GLSL sources.
std::string attributeSlotDefines();

// ---- Draw batching ----------------------------------------------------------------------------------
//
// Consecutive small triangle-list draws whose states are the same, but for the world matrix, the
// texture factor and stage 0's texture, are gathered on the CPU and drawn with one OpenGL draw (the
// per-draw values travel with each vertex). Every setter that changes anything else flushes the
// batch first, as do clear, read-back, present, target changes and object changes.

// Draws what the batch holds, with the states as they are (they are still those of its draws).
void flushDraws();
// Adds a triangle-list draw to the batch: indices (16-bit, or null for vertices in order) of count
// vertices from first, plus baseVertex. False, with the batch flushed, when the draw cannot join
// one: the caller then draws it itself.
bool batchTriangles(const uint16_t* indices, uint32_t first, uint32_t count, int32_t baseVertex);
// Whether the batched program variant is being selected (a bit of the program key).
extern bool g_drawingBatch;
// The texture units the batched program chooses from per vertex (1, or g_batchTextureLimit).
extern uint32_t g_batchTextureSlots;
// Batches while on (the effect path turns it off around its own draws).
extern bool g_batchingOn;
// Counts OpenGL draws.
extern uint64_t g_glDraws;
// World matrices and texture units one batch can use.
constexpr uint32_t kBatchMatrices = 256;
// The world matrices a batch has on this driver: as many as its vertex uniforms hold beside the
// others (at least 32).
extern uint32_t g_batchMatrixLimit;
constexpr uint32_t kBatchTextures = 30;
// The texture slots a batch has on this driver: the units from kBatchFirstUnit up (the programs
// read stages 0 and 1 only; the stages above get their own textures back before the next draw).
extern uint32_t g_batchTextureLimit;
constexpr uint32_t kBatchFirstUnit = 2;
// The per-vertex slot of a batched vertex's world matrix and texture.
constexpr GLuint kAttrBatch = kAttrTFactor + 1;
// Sends the batched program its world matrices.
void uploadBatchWorlds(const float* matrices, uint32_t count);

// ---- State application ----------------------------------------------------------------------------

// The states to their defaults, everything due again.
void resetStates();
void applySampler(uint32_t stage);
// Attribute slots the device's programs read: the engine's, the texture factor, the batch's.
constexpr uint32_t kAttrSlotsUsed = kAttrCount + 2;
// Points the layout's attributes into buffer (its vertices from byte base on) and enables them with
// the slots in alsoEnabled; disables the rest.
void bindStream(GLuint buffer, const VertexLayout& layout, uint32_t alsoEnabled, uintptr_t base = 0);
// Brings the program, states, stream, indices, textures and uniforms of a draw into OpenGL; false
// when the program cannot be built.
bool applyDrawState();
void bindTargetFramebuffer();

}  // namespace platform::gfx::detail
