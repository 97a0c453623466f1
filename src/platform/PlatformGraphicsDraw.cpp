// The graphics device's states and draws: the state shadow the engine sets, how it reaches OpenGL
// before each draw, the draws, clear and read-back.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "platform/GlPrimitives.h"
#include "platform/PlatformDeviceState.h"
#include "platform/PlatformGraphics.h"

namespace platform::gfx {
namespace detail {

// Keeps a copy of the engine's render state in g_states and turns it into OpenGL calls as late as
// it can. A setter first flushes the batched draws its change would affect, then stores the value
// and marks a g_dirty flag or touches a uniform group. A draw either joins the batch or goes
// through prepareDraw and applyDrawState, which carry over what is marked. Code that changes
// OpenGL state past the copy, such as a clear, sets g_dirty.glState so the next draw restores it.
// The depth and clear records describe the current target, so setRenderTarget settles and forgets
// them.
States g_states;
Dirty g_dirty;
DepthRecord g_depthRecord;
DepthClearOwed g_depthClearOwed;
ClearRecord g_clearRecord;

// Carries out a depth clear that clear() put off. It writes to the framebuffer bound now and uses
// that target's height, so it must run before the target changes.
void settleDepthClear() {
    DepthClearOwed& owed = g_depthClearOwed;
    if (!owed.owed) return;
    owed.owed = false;
    glEnable(GL_SCISSOR_TEST);
    // The owed rectangle counts rows from the top, while OpenGL counts from the bottom unless the
    // target is drawn upside down. With height 480 and rows 100 to 300, the box starts at 480 -
    // 300 = 180.
    glScissor(owed.x0, g_device.target.flipped ? owed.y0 : g_device.target.height - owed.y1, owed.x1 - owed.x0,
              owed.y1 - owed.y0);
    // glClear obeys the depth mask, so with depth writes off the clear would do nothing.
    glDepthMask(GL_TRUE);
    glClearDepth(owed.z);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The scissor box and depth mask now differ from the engine's states; the next draw puts them
    // back.
    g_dirty.glState = true;
}

// Splits a packed colour into red, green, blue, alpha from 0 to 1. For example 0x80FF4000 gives
// 1.0, 64/255 (about 0.25), 0.0 and 128/255 (about 0.5).
void argbToVec(uint32_t argb, float out[4]) {
    out[0] = float((argb >> 16) & 255) / 255.0f;
    out[1] = float((argb >> 8) & 255) / 255.0f;
    out[2] = float(argb & 255) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// Copies one stage's whole sampler state into its sampler object. OpenGL packs the minify and mip
// filters into a single value, so a change to either needs both read again here.
void applySampler(uint32_t stage) {
    const uint32_t* s = g_states.samp[stage];
    // Filter values from kFilterLinear up, anisotropic included, count as plain linear.
    const bool minLinear = s[kSampMinFilter] >= kFilterLinear;
    GLenum minFilter;
    switch (s[kSampMipFilter]) {
        case kFilterPoint: minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
        case kFilterLinear:
        case kFilterAnisotropic: minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
        // Without a mip filter the base level alone is sampled, so a texture with a single level
        // works too.
        default: minFilter = minLinear ? GL_LINEAR : GL_NEAREST; break;
    }
    glSamplerParameteri(g_device.samplers[stage], GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glSamplerParameteri(g_device.samplers[stage], GL_TEXTURE_MAG_FILTER, s[kSampMagFilter] >= kFilterLinear ? GL_LINEAR : GL_NEAREST);
    auto wrap = [](uint32_t a) -> GLint {
        return a == kAddressMirror ? GL_MIRRORED_REPEAT : a == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    };
    glSamplerParameteri(g_device.samplers[stage], GL_TEXTURE_WRAP_S, wrap(s[kSampAddressU]));
    glSamplerParameteri(g_device.samplers[stage], GL_TEXTURE_WRAP_T, wrap(s[kSampAddressV]));
}

void bindTargetFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, g_device.target.fbo);
}

// Points the vertex attributes at a buffer and switches the attribute arrays to match. Slots in
// alsoEnabled stay on although the layout doesn't describe them; the caller must have set their
// pointers. Buffer 0 turns every tracked array off.
void bindStream(GLuint buffer, const VertexLayout& layout, uint32_t alsoEnabled, uintptr_t base) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    uint32_t enabled = 0;
    if (buffer) {
        for (uint8_t i = 0; i < layout.count; ++i) {
            const VertexAttribute& a = layout.attributes[i];
            const void* offset = reinterpret_cast<const void*>(base + a.offset);
            // GL_BGRA with normalizing matches a colour packed as ARGB in memory and gives the
            // shader 0 to 1. The other byte type below is not normalized, so its values arrive as
            // whole numbers from 0 to 255.
            if (a.type == kCompColor)
                glVertexAttribPointer(a.slot, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(layout.stride), offset);
            else if (a.type == kCompUByte4)
                glVertexAttribPointer(a.slot, 4, GL_UNSIGNED_BYTE, GL_FALSE, GLsizei(layout.stride), offset);
            else
                glVertexAttribPointer(a.slot, a.components, GL_FLOAT, GL_FALSE, GLsizei(layout.stride), offset);
            enabled |= 1u << a.slot;
        }
        enabled |= alsoEnabled;
    }
    // Only the slots whose state differs from the recorded mask cost a call. With 0b0011 recorded
    // and 0b0110 wanted, slot 2 is enabled, slot 0 disabled and slot 1 left alone.
    for (uint32_t slot = 0; slot < kAttrSlotsUsed; ++slot) {
        const uint32_t bit = 1u << slot;
        if ((enabled & bit) && !(g_states.enabledAttributes & bit)) glEnableVertexAttribArray(slot);
        if (!(enabled & bit) && (g_states.enabledAttributes & bit)) glDisableVertexAttribArray(slot);
    }
    g_states.enabledAttributes = enabled;
    g_dirty.stream = false;
}

namespace {

// Compares the attributes in order, so two layouts that list the same attributes differently count
// as different. That costs an extra flush but never a wrong batch.
bool sameLayout(const VertexLayout& a, const VertexLayout& b) {
    if (a.stride != b.stride || a.count != b.count || a.pretransformed != b.pretransformed || a.blendWeights != b.blendWeights)
        return false;
    for (uint8_t i = 0; i < a.count && i < kAttrCount; ++i) {
        const VertexAttribute &x = a.attributes[i], &y = b.attributes[i];
        if (x.slot != y.slot || x.components != y.components || x.type != y.type || x.offset != y.offset) return false;
    }
    return true;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Row i of a times column j of b, so with row vectors a is applied first. The result is built in a
// local array, which lets out be the same matrix as a or b.
void multiply(float out[16], const float a[16], const float b[16]) {
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                           a[i * 4 + 3] * b[3 * 4 + j];
    std::memcpy(out, r, sizeof r);
}

// ---- GL state application ----

GLenum blendFactor(uint32_t b) {
    switch (b) {
        case kBlendZero: return GL_ZERO;
        case kBlendOne: return GL_ONE;
        case kBlendSrcColor: return GL_SRC_COLOR;
        case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case kBlendSrcAlpha: return GL_SRC_ALPHA;
        case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case kBlendDestAlpha: return GL_DST_ALPHA;
        case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case kBlendDestColor: return GL_DST_COLOR;
        case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
        default: return GL_ONE;
    }
}
GLenum blendEquation(uint32_t op) {
    switch (op) {
        case kBlendOpSubtract: return GL_FUNC_SUBTRACT;
        case kBlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case kBlendOpMin: return GL_MIN;
        case kBlendOpMax: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}
// kCmpAlways and any unknown value both end in the default, so an unset compare function rejects
// nothing.
GLenum compareFunc(uint32_t f) {
    switch (f) {
        case kCmpNever: return GL_NEVER;
        case kCmpLess: return GL_LESS;
        case kCmpEqual: return GL_EQUAL;
        case kCmpLessEqual: return GL_LEQUAL;
        case kCmpGreater: return GL_GREATER;
        case kCmpNotEqual: return GL_NOTEQUAL;
        case kCmpGreaterEqual: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// A rectangle with x1 and y1 exclusive; it is empty when x1 <= x0 or y1 <= y0.
struct WindowArea {
    int x0, y0, x1, y1;
};
// What a draw or clear can touch now, in window rows: the viewport, cut to the scissor rectangle
// while the scissor test is on.
WindowArea coveredArea() {
    WindowArea a{int(g_states.viewport.x), int(g_states.viewport.y), 0, 0};
    // A viewport at 100,50 of 200 by 100 covers 100..300 by 50..150. A scissor rectangle of 0,0 to
    // 250,400 then cuts it to 100..250 by 50..150.
    a.x1 = a.x0 + int(g_states.viewport.width), a.y1 = a.y0 + int(g_states.viewport.height);
    if (g_states.rs[kRsScissorTestEnable]) {
        a.x0 = std::max(a.x0, g_states.scissor[0]), a.y0 = std::max(a.y0, g_states.scissor[1]);
        a.x1 = std::min(a.x1, g_states.scissor[2]), a.y1 = std::min(a.y1, g_states.scissor[3]);
    }
    return a;
}

// Sets the scissor box whether or not the test is on, turning the engine's top-down rows into
// OpenGL's bottom-up ones. Width and height are held at zero or more because glScissor rejects
// negative sizes and would keep the old box.
void applyScissor() {
    const int h = g_states.scissor[3] - g_states.scissor[1];
    const int y = g_device.target.flipped ? g_states.scissor[1] : g_device.target.height - g_states.scissor[3];
    glScissor(g_states.scissor[0], y, std::max(0, g_states.scissor[2] - g_states.scissor[0]), std::max(0, h));
}

// The depth test's switch is set apart from the rest (see applyDrawState).
void applyGlState() {
    glDepthMask(g_states.rs[kRsZWriteEnable] ? GL_TRUE : GL_FALSE);
    glDepthFunc(compareFunc(g_states.rs[kRsZFunc]));
    if (g_states.rs[kRsAlphaBlendEnable]) glEnable(GL_BLEND); else glDisable(GL_BLEND);
    if (g_states.rs[kRsSeparateAlphaBlendEnable]) {
        glBlendFuncSeparate(blendFactor(g_states.rs[kRsSrcBlend]), blendFactor(g_states.rs[kRsDestBlend]),
                            blendFactor(g_states.rs[kRsSrcBlendAlpha]), blendFactor(g_states.rs[kRsDestBlendAlpha]));
        glBlendEquationSeparate(blendEquation(g_states.rs[kRsBlendOp]), blendEquation(g_states.rs[kRsBlendOpAlpha]));
    } else {
        // Without separate alpha blending, the colour factors and operation serve alpha too; the
        // alpha states keep their values but have no effect.
        glBlendFunc(blendFactor(g_states.rs[kRsSrcBlend]), blendFactor(g_states.rs[kRsDestBlend]));
        glBlendEquation(blendEquation(g_states.rs[kRsBlendOp]));
    }
    const uint32_t cull = g_states.rs[kRsCullMode];
    if (cull == kCullNone) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Faces wound against the culled order are the front ones; drawing upside down swaps them.
        bool cullClockwise = cull == kCullCW;
        if (g_device.target.flipped) cullClockwise = !cullClockwise;
        glFrontFace(cullClockwise ? GL_CCW : GL_CW);
    }
    if (g_states.rs[kRsScissorTestEnable]) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
    applyScissor();
    const uint32_t mask = g_states.rs[kRsColorWriteEnable];
    // Bits 0 to 3 are red, green, blue and alpha: 7 writes colour and keeps alpha, 15 writes all
    // four.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
        // One bit per plane: a mask of 5 turns on planes 0 and 2 and turns off the others.
        if ((g_states.rs[kRsClipPlaneEnable] >> i) & 1) glEnable(GL_CLIP_DISTANCE0 + i); else glDisable(GL_CLIP_DISTANCE0 + i);
    }
    g_dirty.glState = false;
}

// Places the viewport with the same row flip as the scissor box. On a target 480 high, a viewport
// at row 0 with height 400 starts at OpenGL row 80.
void applyViewport() {
    const int y = g_device.target.flipped ? int(g_states.viewport.y) : g_device.target.height - int(g_states.viewport.y + g_states.viewport.height);
    glViewport(int(g_states.viewport.x), y, int(g_states.viewport.width), int(g_states.viewport.height));
    glDepthRange(g_states.viewport.minZ, g_states.viewport.maxZ);
    g_dirty.viewport = false;
}

// A stream handle that is no longer valid, or whose buffer has no OpenGL name yet, gives name 0,
// and bindStream then disables the arrays.
void applyStream() {
    const GLuint name = validHandle(g_states.streamBuffer) ? object(g_states.streamBuffer).name : 0;
    bindStream(name, g_states.layout, 0);
}

// Binds just the units whose wanted name differs from the one bound. boundNames must match
// OpenGL's real bindings; other code that binds textures has to keep it true or use a spare unit.
void applyTextures() {
    bool switched = false;
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        if (g_states.boundNames[s] == g_states.stageNames[s]) continue;
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, g_states.stageNames[s]);
        g_states.boundNames[s] = g_states.stageNames[s];
        switched = s != 0;
    }
    // Unit 0 is left active between calls, so the switch back is needed only if the last unit
    // bound was another one.
    if (switched) glActiveTexture(GL_TEXTURE0);
    g_dirty.textures = false;
}

// Whether OpenGL's depth test is on now; only applyDrawState switches it.
bool g_depthTestOn = false;

// Whether the depth test in force passes every fragment of a draw now: it writes no depth, and it
// is "always", or all the draw can touch holds the far end (1) for "less or equal" or the near end
// (0) for "greater or equal". No fragment's depth leaves 0 to 1 (the depth buffers are fixed-point,
// a shader's depth is clamped to them). Such a draw goes with OpenGL's test off: no pixel changes,
// and the rasterizer reads no depth.
bool depthTestCannotFail() {
    // OpenGL writes no depth while its test is off, so a draw that must write keeps the test even
    // if it would always pass.
    if (g_states.rs[kRsZWriteEnable]) return false;
    const uint32_t func = g_states.rs[kRsZFunc];
    if (func == kCmpAlways) return true;
    const DepthRecord& known = g_depthRecord;
    // The record speaks for one target; on another the depth contents are unknown.
    if (!known.clean || known.target != g_device.target.handle) return false;
    if (!((func == kCmpLessEqual && known.z >= 1.0f) || (func == kCmpGreaterEqual && known.z <= 0.0f))) return false;
    const WindowArea area = coveredArea();
    // The known area has to contain everything the draw can reach; a single column outside may
    // hold nearer depth.
    return known.x0 <= area.x0 && known.y0 <= area.y0 && area.x1 <= known.x1 && area.y1 <= known.y1;
}

// Queued object work runs before the states are applied, because a queued define or destroy can
// change the names and dirty flags applyDrawState reads. The caller must not draw when this
// returns false.
bool prepareDraw() {
    if (!g_device.ready) return false;
    if (g_pending.any.load(std::memory_order_acquire)) processPending();
    return applyDrawState();
}

}  // namespace

// Brings OpenGL in line with the shadow for one draw. The depth decisions come first, since
// settling an owed clear marks the GL state dirty and that flag is read just after.
bool applyDrawState() {
    if (!useStateProgram()) return false;
    // The draw may change pixels, so the area last cleared can no longer be taken as still clear.
    forgetClear();
    const bool depthTest = g_states.rs[kRsZEnable] && !depthTestCannotFail();
    // A depth clear still owed is settled by the first draw that reads depth.
    if (depthTest) settleDepthClear();
    // This draw writes depth, so the buffer stops being uniform. It comes after
    // depthTestCannotFail and the settling, which still rely on the earlier record.
    if (g_states.rs[kRsZEnable] && g_states.rs[kRsZWriteEnable]) forgetDepth();
    const bool reapply = g_dirty.glState;
    if (reapply) applyGlState();
    // The switch also depends on the depth record, the viewport and the target, so it can change
    // with no render state marked. It is compared with the last value set, and written anyway when
    // the group was reapplied.
    if (reapply || depthTest != g_depthTestOn) {
        if (depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
        g_depthTestOn = depthTest;
    }
    if (g_dirty.viewport) applyViewport();
    if (g_dirty.stream) applyStream();
    if (g_dirty.tfactor) {
        float tf[4];
        argbToVec(g_states.rs[kRsTextureFactor], tf);
        // With no array enabled in this slot, the shader reads the attribute's constant value, so
        // one call gives every vertex the same factor.
        glVertexAttrib4fv(kAttrTFactor, tf);
        g_dirty.tfactor = false;
    }
    if (g_dirty.indices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, validHandle(g_states.indexBuffer) ? object(g_states.indexBuffer).name : 0);
        g_dirty.indices = false;
    }
    if (g_dirty.textures) applyTextures();
    uploadStateUniforms();
    return true;
}

// Puts the render, stage, sampler, matrix, clip plane, light and material states back to their
// defaults in the shadow. States not named below become 0. The viewport, scissor rectangle, stream
// and index buffer keep their values and are merely marked for applying again.
void resetStates() {
    std::memset(g_states.rs, 0, sizeof g_states.rs);
    g_states.rs[kRsZEnable] = 1;
    g_states.rs[kRsZWriteEnable] = 1;
    g_states.rs[kRsSrcBlend] = kBlendOne;
    g_states.rs[kRsDestBlend] = kBlendZero;
    g_states.rs[kRsCullMode] = kCullCCW;
    g_states.rs[kRsZFunc] = kCmpLessEqual;
    g_states.rs[kRsAlphaFunc] = kCmpAlways;
    g_states.rs[kRsTextureFactor] = 0xFFFFFFFFu;
    g_states.rs[kRsLighting] = 1;
    g_states.rs[kRsDiffuseMaterialSource] = kMcsColor1;
    g_states.rs[kRsColorWriteEnable] = 15;
    g_states.rs[kRsBlendOp] = kBlendOpAdd;
    g_states.rs[kRsSrcBlendAlpha] = kBlendOne;
    g_states.rs[kRsDestBlendAlpha] = kBlendZero;
    g_states.rs[kRsBlendOpAlpha] = kBlendOpAdd;
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        std::memset(g_states.tss[s], 0, sizeof g_states.tss[s]);
        // Only stage 0 starts active, multiplying its texture with the current colour; the later
        // stages are off until set.
        g_states.tss[s][kTssColorOp] = s == 0 ? kTopModulate : kTopDisable;
        g_states.tss[s][kTssColorArg1] = kTaTexture;
        g_states.tss[s][kTssColorArg2] = kTaCurrent;
        g_states.tss[s][kTssAlphaOp] = s == 0 ? kTopSelectArg1 : kTopDisable;
        g_states.tss[s][kTssAlphaArg1] = kTaTexture;
        g_states.tss[s][kTssAlphaArg2] = kTaCurrent;
        g_states.tss[s][kTssTexCoordIndex] = s;
        std::memset(g_states.samp[s], 0, sizeof g_states.samp[s]);
        g_states.samp[s][kSampAddressU] = kAddressWrap;
        g_states.samp[s][kSampAddressV] = kAddressWrap;
        g_states.samp[s][kSampMagFilter] = kFilterPoint;
        g_states.samp[s][kSampMinFilter] = kFilterPoint;
        g_states.samp[s][kSampMipFilter] = kFilterNone;
        g_states.textures[s] = 0;
        // boundNames is left alone on purpose: it still tells what OpenGL has bound, so
        // applyTextures sees the difference and unbinds it.
        g_states.stageNames[s] = 0;
        std::memcpy(g_states.texMatrices[s], kIdentity, sizeof kIdentity);
    }
    for (auto& w : g_states.worlds) std::memcpy(w, kIdentity, sizeof kIdentity);
    std::memcpy(g_states.view, kIdentity, sizeof kIdentity);
    std::memcpy(g_states.projection, kIdentity, sizeof kIdentity);
    std::memcpy(g_states.viewProjection, kIdentity, sizeof kIdentity);
    std::memset(g_states.clipPlanes, 0, sizeof g_states.clipPlanes);
    for (uint32_t i = 0; i < kMaxLights; ++i) g_states.lights[i] = Light{}, g_states.lightOn[i] = false;
    g_states.material = Material{};
    // The versions are raised rather than zeroed, so each one differs from its value before the
    // reset.
    for (uint32_t& v : g_states.versions) ++v;
    g_dirty.tfactor = g_dirty.textures = true;
    g_dirty.glState = g_dirty.program = g_dirty.viewport = g_dirty.stream = g_dirty.indices = true;
}

}  // namespace detail

using namespace detail;

// ---- States ---------------------------------------------------------------------------------------------------

void setRenderState(RenderState state, uint32_t value) {
    if (state >= kRenderStateCount || g_states.rs[state] == value) return;
    // Each batched draw keeps its own texture factor.
    if (state != kRsTextureFactor) flushDraws();
    g_states.rs[state] = value;
    // Each state marks just what depends on it: a uniform group, the choice of program, or the
    // fixed GL state. A new state that shaders use needs its own case, or the default would
    // refresh GL state alone.
    switch (state) {
        case kRsTextureFactor: g_dirty.tfactor = true; break;
        case kRsAlphaRef: touch(kGroupFragment); break;
        case kRsAmbient: touch(kGroupLights); break;
        case kRsAlphaTestEnable:
        case kRsAlphaFunc:
        case kRsLighting:
        case kRsSpecularEnable:
        case kRsDiffuseMaterialSource:
        case kRsVertexBlend:
        case kRsIndexedVertexBlendEnable: g_dirty.program = true; break;
        // Clip planes need both: the program and the GL_CLIP_DISTANCE switches.
        case kRsClipPlaneEnable: g_dirty.program = g_dirty.glState = true; break;
        default: g_dirty.glState = true; break;
    }
}

uint32_t getRenderState(RenderState state) { return state < kRenderStateCount ? g_states.rs[state] : 0; }

void setStageState(uint32_t stage, StageState state, uint32_t value) {
    if (stage >= kMaxStages || state >= kStageStateCount || g_states.tss[stage][state] == value) return;
    flushDraws();
    g_states.tss[stage][state] = value;
    if (stage < 2) g_dirty.program = true;
}

// Sampler objects have no dirty flag, so a change goes to OpenGL at once; before the device is
// ready the value is only stored.
void setSamplerState(uint32_t stage, SamplerState state, uint32_t value) {
    if (stage >= kMaxStages || state >= kSamplerStateCount || g_states.samp[stage][state] == value) return;
    flushDraws();
    g_states.samp[stage][state] = value;
    if (g_device.ready) applySampler(stage);
}

uint32_t getSamplerState(uint32_t stage, SamplerState state) {
    return stage < kMaxStages && state < kSamplerStateCount ? g_states.samp[stage][state] : 0;
}

// Chooses the texture for a stage; the binding itself waits for applyTextures. A handle that is
// invalid, not a texture or not yet defined counts as no texture.
void setTexture(uint32_t stage, uint32_t texture) {
    if (stage >= kMaxStages) return;
    // A define queued by another thread must run first, or the texture would be taken as undefined
    // here.
    if (g_pending.any.load(std::memory_order_acquire)) processPending();
    GLuint name = 0;
    if (texture && validHandle(texture)) {
        const Object& o = object(texture);
        if (o.kind == Kind::kTexture && o.defined) name = o.name;
    }
    const uint32_t value = name ? texture : 0;
    // Each batched draw keeps its own stage 0 texture.
    if (stage != 0 && value != g_states.textures[stage]) flushDraws();
    // What matters to the program is whether a texture is there, not which one, so swapping one
    // texture for another keeps the program.
    if ((g_states.textures[stage] != 0) != (value != 0) && stage < 2) g_dirty.program = true;
    g_states.textures[stage] = value;
    g_states.stageNames[stage] = name;
    // The flag isn't cleared when the name goes back to the bound one; applyTextures then finds
    // nothing to bind.
    if (name != g_states.boundNames[stage]) g_dirty.textures = true;
}

// Copies a matrix over the kept one; false when they were the same already (bit for bit, so a
// matrix that only differs in the sign of a zero or in a NaN's payload still counts as new).
// A batch pending is drawn first, unless the matrix is the world matrix (each batched draw keeps
// its own).
bool replaceMatrix(float kept[16], const float m[16]) {
    if (std::memcmp(kept, m, sizeof(float) * 16) == 0) return false;
    if (kept != g_states.worlds[0]) flushDraws();
    std::memcpy(kept, m, sizeof(float) * 16);
    return true;
}

// Stores a matrix and touches the uniform groups built from it. Values of which outside the known
// ranges are ignored, and an unchanged matrix stops before any group is touched.
void setTransform(uint32_t which, const float m[16]) {
    if (which == kTsView || which == kTsProjection) {
        if (!replaceMatrix(which == kTsView ? g_states.view : g_states.projection, m)) return;
        // Kept up to date here so that draws needn't multiply; view comes first, then projection.
        multiply(g_states.viewProjection, g_states.view, g_states.projection);
        touch(kGroupTransform);
        if (which == kTsView) touch(kGroupLights);  // the eye for specular light
    } else if (which >= kTsTexture0 && which < kTsTexture0 + kMaxStages) {
        if (!replaceMatrix(g_states.texMatrices[which - kTsTexture0], m)) return;
        // Only stages 0 and 1 reach the programs.
        if (which < kTsTexture0 + 2) touch(kGroupTexMatrix);
    } else if (which >= kTsWorld && which < kTsWorld + kMaxBlendMatrices) {
        if (!replaceMatrix(g_states.worlds[which - kTsWorld], m)) return;
        touch(which == kTsWorld ? kGroupWorld0 : kGroupBlend);
        // The first world matrix is also the first of the blend matrices, so both groups have to
        // follow it.
        if (which == kTsWorld) touch(kGroupBlend);
    }
}

void setClipPlane(uint32_t index, const float plane[4]) {
    if (index >= kMaxClipPlanes) return;
    if (std::memcmp(g_states.clipPlanes[index], plane, sizeof(float) * 4) == 0) return;
    flushDraws();
    std::memcpy(g_states.clipPlanes[index], plane, sizeof(float) * 4);
    touch(kGroupClip);
}

// There is no comparison with the old light, so each call ends the batch and refreshes the light
// group even if nothing changed.
void setLight(uint32_t index, const Light& light) {
    if (index >= kMaxLights) return;
    flushDraws();
    g_states.lights[index] = light;
    touch(kGroupLights);
}

void enableLight(uint32_t index, bool on) {
    if (index >= kMaxLights || g_states.lightOn[index] == on) return;
    flushDraws();
    g_states.lightOn[index] = on;
    touch(kGroupLights);
}

void setMaterial(const Material& material) {
    if (std::memcmp(&g_states.material, &material, sizeof material) == 0) return;
    flushDraws();
    g_states.material = material;
    touch(kGroupLights);
}

// Only a real change flushes the batch, but the viewport is marked dirty either way.
void setViewport(const Viewport& viewport) {
    const Viewport& v = g_states.viewport;
    if (v.x != viewport.x || v.y != viewport.y || v.width != viewport.width || v.height != viewport.height ||
        v.minZ != viewport.minZ || v.maxZ != viewport.maxZ)
        flushDraws();
    g_states.viewport = viewport;
    g_dirty.viewport = true;
    touch(kGroupTransform);
}

Viewport getViewport() { return g_states.viewport; }

// Takes edges, not a size, with right and bottom exclusive. The box goes to OpenGL at once, while
// the test's switch stays with kRsScissorTestEnable.
void setScissorRect(int left, int top, int right, int bottom) {
    const int* r = g_states.scissor;
    if (r[0] != left || r[1] != top || r[2] != right || r[3] != bottom) flushDraws();
    g_states.scissor[0] = left, g_states.scissor[1] = top, g_states.scissor[2] = right, g_states.scissor[3] = bottom;
    if (g_device.ready) applyScissor();
}

// Makes a texture, or the back buffer for 0 or an unusable handle, the place draws go to. Waiting
// draws and the owed depth clear belong to the old target, so both are finished before anything is
// switched.
void setRenderTarget(uint32_t texture) {
    if (!g_device.ready) return;
    flushDraws();
    settleDepthClear();
    forgetClear();
    forgetDepth();
    if (texture && validHandle(texture) && object(texture).kind == Kind::kTexture) {
        // The framebuffer is made on first use. If that fails, the old target stays in place.
        if (!object(texture).fbo && !makeRenderTarget(texture)) return;
        const Object& o = object(texture);
        g_device.target.handle = texture;
        g_device.target.fbo = o.fbo;
        g_device.target.width = int(o.width);
        g_device.target.height = int(o.height);
        // Textures are drawn upside down, so the engine's top row is OpenGL row 0. Viewport,
        // scissor, culling and read-back all follow this flag.
        g_device.target.flipped = true;
        // Bound here already because the clear below acts on the bound framebuffer.
        bindTargetFramebuffer();
        if (o.depth) {
            // Its own depth buffer starts each use cleared, as the shared one does after frame begin.
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glStencilMask(0xFF);
            glClearDepth(1.0);
            glClearStencil(0);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
    } else {
        g_device.target.handle = 0;
        // In direct mode drawing goes straight to the window's framebuffer 0, otherwise to the
        // device's own back buffer.
        g_device.target.fbo = g_device.direct ? 0 : g_device.backFbo;
        g_device.target.width = g_device.backWidth;
        g_device.target.height = g_device.backHeight;
        g_device.target.flipped = false;
    }
    bindTargetFramebuffer();
    // A render-target change resets the viewport to the whole new target: callers draw into a target
    // in its own pixels and set a smaller viewport afterwards when they want one.
    g_states.viewport = Viewport{0, 0, uint32_t(g_device.target.width), uint32_t(g_device.target.height), 0.0f, 1.0f};
    // The row flip and front face depend on the target, so they must be worked out again even if
    // no state changed.
    g_dirty.viewport = g_dirty.glState = true;
    touch(kGroupTransform);
}

// Fills a whole texture with one colour without changing the current target. The texture must
// already have a framebuffer; none is made here.
bool fillRenderTarget(uint32_t texture, uint32_t argb) {
    if (!g_device.ready || !onDeviceThread() || !validHandle(texture)) return false;
    processPending();
    const Object& o = object(texture);
    if (o.kind != Kind::kTexture || !o.defined || !o.fbo) return false;
    // Draws still waiting may read the texture: they go first.
    flushDraws();
    glBindFramebuffer(GL_FRAMEBUFFER, o.fbo);
    // A clear is limited by the scissor box and colour mask, so both are opened to reach every
    // pixel and channel.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    float c[4];
    argbToVec(argb, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    bindTargetFramebuffer();
    g_dirty.glState = true;
    return true;
}

void setStreamSource(uint32_t buffer, const VertexLayout& layout) {
    // A batch copies its vertices, so only another layout ends it.
    if (!sameLayout(layout, g_states.layout)) flushDraws();
    g_states.streamBuffer = buffer;
    const bool pretransformedChanged = g_states.layout.pretransformed != layout.pretransformed;
    g_states.layout = layout;
    g_dirty.stream = true;
    if (pretransformedChanged) g_dirty.program = true;
}

void setIndices(uint32_t buffer) {
    if (g_states.indexBuffer == buffer) return;
    g_states.indexBuffer = buffer;
    g_dirty.indices = true;
}

// Clears the chosen buffers inside the viewport and scissor area. A clear that would change
// nothing is dropped, and one of depth alone is recorded as owed and done later, or not at all if
// a wider depth clear replaces it.
void clear(bool color, bool depth, bool stencil, uint32_t argb, float z) {
    if (!g_device.ready) return;
    flushDraws();
    if (g_dirty.viewport) applyViewport();
    const auto [x0, y0, x1, y1] = coveredArea();
    if (x1 <= x0 || y1 <= y0) return;
    DepthRecord& known = g_depthRecord;
    // The same depth clear again, with no depth written since, has no effect, whether the first
    // was carried out or is still owed.
    if (depth && !color && !stencil && known.clean && known.target == g_device.target.handle && known.z == z &&
        known.x0 <= x0 && known.y0 <= y0 && x1 <= known.x1 && y1 <= known.y1)
        return;
    if (color || stencil) {
        const ClearRecord& r = g_clearRecord;
        // Clear records are kept for the back buffer alone, which is handle 0.
        const bool inside = r.clean && g_device.target.handle == 0 && r.x0 <= x0 && r.y0 <= y0 && x1 <= r.x1 && y1 <= r.y1;
        const bool depthKnown = !depth || (known.clean && known.target == 0 && known.z == z && known.x0 <= x0 &&
                                           known.y0 <= y0 && x1 <= known.x1 && y1 <= known.y1);
        // Each buffer asked for must already hold its value: the same colour, the same depth, and
        // a stencil that was cleared.
        if (inside && depthKnown && (!color || (r.color && r.argb == argb)) && (!stencil || r.stencil)) return;
    }
    // An owed depth clear goes first, unless this one clears depth over all of it.
    DepthClearOwed& owed = g_depthClearOwed;
    if (owed.owed) {
        // With 0,0 to 640,480 owed, a depth clear over that whole area makes it pointless. One
        // over 0,0 to 320,480 would leave the right half uncleared, so the owed one is carried out
        // first.
        if (depth && x0 <= owed.x0 && y0 <= owed.y0 && owed.x1 <= x1 && owed.y1 <= y1) owed.owed = false;
        else settleDepthClear();
    }
    // Recorded even when the clear is put off, since a draw that tests depth settles it before
    // reading.
    if (depth) known = DepthRecord{true, g_device.target.handle, x0, y0, x1, y1, z};
    if (depth && !color && !stencil) {
        owed = DepthClearOwed{true, x0, y0, x1, y1, z};
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, g_device.target.flipped ? y0 : g_device.target.height - y1, x1 - x0, y1 - y0);
    GLbitfield mask = 0;
    if (color) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        float c[4];
        argbToVec(argb, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        glStencilMask(0xFF);
        glClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    g_dirty.glState = true;
    // Holds until a draw or a target change forgets it; it lists just the buffers this clear
    // touched.
    if (g_device.target.handle == 0) g_clearRecord = ClearRecord{true, color, stencil, x0, y0, x1, y1, argb};
}

// Offers triangle lists to the batch first; a draw it takes needs nothing more here. Otherwise the
// batch is flushed before this draw, which keeps the engine's order.
void drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!primitiveCount || !g_device.ready || !g_states.streamBuffer) return;
    if (type == kTriangleList && batchTriangles(nullptr, startVertex, primitiveCount * 3, 0)) return;
    flushDraws();
    if (!prepareDraw()) return;
    GLsizei vertices = 0;
    const GLenum mode = primitiveMode(type, primitiveCount, &vertices);
    glDrawArrays(mode, GLint(startVertex), vertices);
    ++g_glDraws;
}

void drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex, uint32_t primitiveCount) {
    if (!primitiveCount || !g_device.ready || !g_states.streamBuffer || !g_states.indexBuffer) return;
    if (type == kTriangleList && validHandle(g_states.indexBuffer)) {
        const Object& o = object(g_states.indexBuffer);
        const size_t count = size_t(primitiveCount) * 3;
        // Batching reads the indices from the buffer's copy in main memory, so the copy must exist
        // and hold the whole range. Two triangles from index 6 need (6 + 6) * 2 = 24 bytes.
        // Without that, the draw goes to OpenGL directly.
        if (!o.shadow.empty() && (size_t(startIndex) + count) * 2 <= o.shadow.size() &&
            batchTriangles(reinterpret_cast<const uint16_t*>(o.shadow.data()) + startIndex, 0, uint32_t(count), baseVertex))
            return;
    }
    flushDraws();
    if (!prepareDraw()) return;
    GLsizei indices = 0;
    const GLenum mode = primitiveMode(type, primitiveCount, &indices);
    // The start is given as a byte offset into the bound index buffer, two bytes per index: index
    // 6 is byte 12.
    glDrawElementsBaseVertex(mode, indices, GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(uintptr_t(startIndex) * 2), baseVertex);
    ++g_glDraws;
}

// Reads a rectangle of the current target into argb, top row first. The caller's array must hold
// width * height values.
bool readPixels(int x, int y, int width, int height, uint32_t* argb) {
    if (!g_device.ready || width <= 0 || height <= 0) return false;
    flushDraws();
    std::vector<uint32_t> rows(size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // On a target 480 high, rows 10 to 110 from the top start at OpenGL row 480 - 110 = 370.
    const int glY = g_device.target.flipped ? y : g_device.target.height - (y + height);
    glReadPixels(x, glY, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    for (int r = 0; r < height; ++r) {
        // OpenGL returns the bottom row first. For height 4, output row 0 comes from row 3; a
        // flipped target is already in the right order.
        const int source = g_device.target.flipped ? r : height - 1 - r;
        std::memcpy(argb + size_t(r) * width, &rows[size_t(source) * width], size_t(width) * 4);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace platform::gfx
