// The graphics device layer on OpenGL 3.3 core: handles of GL objects, the state shadow, the
// fixed-function emulation (GLSL programs built per stage and transform set-up) and the back buffer.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/PlatformGraphics.h"
#include "platform/PlatformLog.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/PlatformWindow.h"

#include "platform/GlPrimitives.h"

namespace platform::gfx {
namespace {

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
};

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 4096;

std::mutex g_objectsLock;
std::atomic<Object*> g_chunks[kMaxChunks];
uint32_t g_nextHandle = 1;
// Never destroyed: objects may be released from exit handlers after this file's statics are gone.
std::vector<uint32_t>& g_freeHandles = *new std::vector<uint32_t>();

Object& object(uint32_t handle) {
    return g_chunks[handle >> kChunkBits].load(std::memory_order_acquire)[handle & (kChunkSize - 1)];
}

bool validHandle(uint32_t handle) {
    if (handle == 0 || (handle >> kChunkBits) >= kMaxChunks) return false;
    return g_chunks[handle >> kChunkBits].load(std::memory_order_acquire) != nullptr;
}

uint32_t newHandle(Kind kind) {
    std::lock_guard<std::mutex> guard(g_objectsLock);
    uint32_t handle;
    if (!g_freeHandles.empty()) {
        handle = g_freeHandles.back();
        g_freeHandles.pop_back();
    } else {
        handle = g_nextHandle;
        uint32_t chunk = handle >> kChunkBits;
        if (chunk >= kMaxChunks) return 0;
        if (!g_chunks[chunk].load(std::memory_order_relaxed))
            g_chunks[chunk].store(new Object[kChunkSize], std::memory_order_release);
        ++g_nextHandle;
    }
    object(handle) = Object{};
    object(handle).kind = kind;
    return handle;
}

// Work queued by other threads for the device thread.
std::mutex g_pendingLock;
std::vector<std::function<void()>>& g_pending = *new std::vector<std::function<void()>>();
std::atomic<bool> g_hasPending{false};

void queue(std::function<void()> work) {
    std::lock_guard<std::mutex> guard(g_pendingLock);
    g_pending.push_back(std::move(work));
    g_hasPending.store(true, std::memory_order_release);
}

// ---- Device ------------------------------------------------------------------------------------------

bool g_ready = false;
std::thread::id g_deviceThread;
SDL_Window* g_window = nullptr;
bool g_clipControl = false;
GLuint g_vao = 0;
GLuint g_backFbo = 0, g_backColor = 0, g_backDepth = 0;
int g_backWidth = 0, g_backHeight = 0;
// The window's own framebuffer serves as the back buffer when it has the back buffer's size, depth
// and stencil (its alpha channel may be missing, as a windowed back buffer's is); otherwise the layer draws into its own and copies it to the window at present.
bool g_direct = false;
// The window's drawable size when the device was made. Some drivers keep the window's surface at
// that size whatever the window becomes, so only that size is drawn directly.
int g_surfaceWidth = 0, g_surfaceHeight = 0;
GLuint g_samplers[kMaxStages] = {};

// The current target: its framebuffer, height and whether it is drawn upside down (textures are).
uint32_t g_target = 0;
GLuint g_targetFbo = 0;
int g_targetWidth = 0, g_targetHeight = 0;
bool g_targetFlipped = false;

// ---- State shadow ----

uint32_t g_rs[kRenderStateCount];
uint32_t g_tss[kMaxStages][kStageStateCount];
uint32_t g_samp[kMaxStages][kSamplerStateCount];
uint32_t g_textures[kMaxStages];
// The OpenGL texture each stage should read at the next draw, and the one bound to its unit now.
// Binding waits for the draw, so a stage emptied and filled again between two draws costs nothing.
GLuint g_stageNames[kMaxStages];
GLuint g_boundNames[kMaxStages];
bool g_texturesDirty = true;
Viewport g_viewport;
int g_scissor[4] = {0, 0, 0, 0};

float g_worlds[kMaxBlendMatrices][16];
float g_view[16], g_projection[16], g_viewProjection[16];
float g_texMatrices[kMaxStages][16];
float g_clipPlanes[kMaxClipPlanes][4];
Light g_lights[kMaxLights];
bool g_lightOn[kMaxLights];
Material g_material;

uint32_t g_streamBuffer = 0;
VertexLayout g_layout;
bool g_streamDirty = true;
uint32_t g_indexBuffer = 0;
bool g_indicesDirty = true;
uint32_t g_enabledAttributes = 0;

// Groups of uniforms and their change counters.
enum Group { kGroupTransform, kGroupWorld0, kGroupBlend, kGroupTexMatrix, kGroupLights, kGroupClip, kGroupFragment, kGroupCount };
uint32_t g_versions[kGroupCount];
void touch(Group g) { ++g_versions[g]; }

// Which fixed-function state needs re-applying before the next draw.
bool g_glStateDirty = true;
bool g_programDirty = true;
bool g_viewportDirty = true;
// The texture factor reaches the programs as the value of an attribute without an array: a new
// value between draws is much cheaper for the driver than a new uniform.
constexpr GLuint kTFactorSlot = 7;
bool g_tfactorDirty = true;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void multiply(float out[16], const float a[16], const float b[16]) {
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                           a[i * 4 + 3] * b[3 * 4 + j];
    std::memcpy(out, r, sizeof r);
}

// ---- Programs ----------------------------------------------------------------------------------------

struct ProgramKey {
    uint64_t stages = 0;  // colour and alpha operations and arguments of stages 0 and 1
    uint64_t rest = 0;    // transform, lighting, blending, textures, alpha test, clip
    bool operator==(const ProgramKey& o) const { return stages == o.stages && rest == o.rest; }
};
struct ProgramKeyHash {
    size_t operator()(const ProgramKey& k) const { return std::hash<uint64_t>()(k.stages * 0x9E3779B97F4A7C15ull ^ k.rest); }
};

struct Program {
    GLuint name = 0;
    int blendMatrices = 1;
    GLint world = -1, viewProj = -1, flipY = -1, vp = -1, texMat0 = -1, texMat1 = -1;
    GLint ambient = -1, matDiffuse = -1, matAmbient = -1, matEmissive = -1, matSpecular = -1, lightDiffuse = -1,
          lightAmbient = -1, lightSpecular = -1, lightPos = -1, lightDir = -1, lightAtt = -1, lightSpot = -1,
          lightOn = -1, eye = -1;
    GLint clipPlanes = -1;
    GLint alphaRef = -1;
    uint32_t seen[kGroupCount];
};

std::unordered_map<ProgramKey, Program*, ProgramKeyHash>& g_programs = *new std::unordered_map<ProgramKey, Program*, ProgramKeyHash>();
Program* g_program = nullptr;
ProgramKey g_programKey;

const char* kVertexSource = R"(
layout(location = 0) in vec4 a_pos;
layout(location = 1) in vec4 a_weight;
layout(location = 2) in vec3 a_normal;
layout(location = 3) in vec4 a_diffuse;
layout(location = 4) in vec4 a_tex0;
layout(location = 5) in vec4 a_tex1;
layout(location = 6) in vec4 a_indices;
layout(location = 7) in vec4 a_tfactor;
uniform mat4 u_world[WORLD_MATS];
uniform mat4 u_viewProj;
uniform float u_flipY;
uniform vec4 u_vp;
uniform mat4 u_texMat0;
uniform mat4 u_texMat1;
#if LIGHTING
uniform vec4 u_ambient;
uniform vec4 u_matDiffuse;
uniform vec4 u_matAmbient;
uniform vec4 u_matEmissive;
uniform vec4 u_matSpecular;     // rgb, power
uniform vec4 u_lightDiffuse[4];
uniform vec4 u_lightAmbient[4];
uniform vec4 u_lightSpecular[4];
uniform vec4 u_lightPos[4];     // xyz, type
uniform vec4 u_lightDir[4];     // xyz towards where the light shines
uniform vec4 u_lightAtt[4];     // a0, a1, a2, range
uniform vec4 u_lightSpot[4];    // cos theta/2, cos phi/2, falloff
uniform int u_lightOn[4];
uniform vec3 u_eye;
#endif
#if CLIP_MASK != 0
uniform vec4 u_clipPlanes[6];
out float gl_ClipDistance[6];
#endif
out vec4 v_color;
#if SPECULAR
out vec3 v_specular;
#endif
out vec2 v_tex0;
out vec2 v_tex1;
flat out vec4 v_tfactor;
void main() {
    v_tfactor = a_tfactor;
    vec4 pos = vec4(a_pos.xyz, 1.0);
    vec3 worldPos;
    vec3 normal;
#if PRETRANSFORMED
    float w = a_pos.w != 0.0 ? 1.0 / a_pos.w : 1.0;
    vec2 ndc = vec2((a_pos.x - u_vp.x) / u_vp.z * 2.0 - 1.0, 1.0 - (a_pos.y - u_vp.y) / u_vp.w * 2.0);
    gl_Position = vec4(ndc * w, a_pos.z * w, w);
    worldPos = a_pos.xyz;
    normal = a_normal;
#else
#if BLEND_WEIGHTS > 0
    worldPos = vec3(0.0);
    normal = vec3(0.0);
    float rest = 1.0;
    for (int i = 0; i <= BLEND_WEIGHTS; ++i) {
        float wt = i < BLEND_WEIGHTS ? a_weight[i] : rest;
        rest -= wt;
#if INDEXED
        mat4 m = u_world[int(a_indices[i] + 0.5)];
#else
        mat4 m = u_world[i];
#endif
        worldPos += wt * (m * pos).xyz;
        normal += wt * (mat3(m) * a_normal);
    }
#else
    worldPos = (u_world[0] * pos).xyz;
    normal = mat3(u_world[0]) * a_normal;
#endif
    gl_Position = u_viewProj * vec4(worldPos, 1.0);
#endif
    // The engine places pixel centres on whole coordinates (its projections and screen positions
    // carry the half-pixel shift for that); OpenGL puts them half a pixel further right and down.
    gl_Position.xy += vec2(1.0 / u_vp.z, -1.0 / u_vp.w) * gl_Position.w;
    gl_Position.y *= u_flipY;
#if REMAP_Z
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
#endif
#if CLIP_MASK != 0
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = ((CLIP_MASK >> i) & 1) != 0 ? dot(vec4(worldPos, 1.0), u_clipPlanes[i]) : 1.0;
#endif
#if LIGHTING
    vec3 n = normalize(normal);
#if DIFFUSE_FROM_VERTEX
    vec4 md = a_diffuse;
#else
    vec4 md = u_matDiffuse;
#endif
    vec3 ambient = u_ambient.rgb;
    vec3 diffuse = vec3(0.0);
#if SPECULAR
    vec3 specular = vec3(0.0);
    vec3 toEye = normalize(u_eye - worldPos);
#endif
    for (int i = 0; i < 4; ++i) {
        if (u_lightOn[i] == 0) continue;
        vec3 l;
        float att = 1.0;
        vec3 along = length(u_lightDir[i].xyz) > 0.0 ? normalize(u_lightDir[i].xyz) : vec3(0.0, 0.0, 1.0);
        if (u_lightPos[i].w == 3.0) {
            l = -along;
        } else {
            vec3 d = u_lightPos[i].xyz - worldPos;
            float dist = length(d);
            if (u_lightAtt[i].w > 0.0 && dist > u_lightAtt[i].w) continue;
            l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);
            float k = u_lightAtt[i].x + u_lightAtt[i].y * dist + u_lightAtt[i].z * dist * dist;
            att = k > 0.0 ? 1.0 / k : 1.0;
            if (u_lightPos[i].w == 2.0) {
                // The cone: full inside theta, nothing outside phi, the falloff curve between.
                float rho = dot(-l, along);
                float inner = u_lightSpot[i].x, outer = u_lightSpot[i].y;
                if (rho <= outer) continue;
                if (rho < inner) att *= pow((rho - outer) / max(inner - outer, 1e-6), u_lightSpot[i].z);
            }
        }
        ambient += att * u_lightAmbient[i].rgb;
        float lambert = dot(n, l);
        diffuse += att * u_lightDiffuse[i].rgb * max(lambert, 0.0);
#if SPECULAR
        if (lambert > 0.0) {
            float nh = max(dot(n, normalize(toEye + l)), 0.0);
            specular += att * u_lightSpecular[i].rgb * pow(nh, u_matSpecular.w);
        }
#endif
    }
    vec3 c = u_matEmissive.rgb + ambient * u_matAmbient.rgb + diffuse * md.rgb;
    v_color = vec4(clamp(c, 0.0, 1.0), md.a);
#if SPECULAR
    v_specular = clamp(specular * u_matSpecular.rgb, 0.0, 1.0);
#endif
#else
    v_color = a_diffuse;
#endif
#if TCI0 == 0
    vec4 t0 = a_tex0;
#else
    vec4 t0 = a_tex1;
#endif
#if TCI1 == 0
    vec4 t1 = a_tex0;
#else
    vec4 t1 = a_tex1;
#endif
#if TT0
    v_tex0 = (u_texMat0 * vec4(t0.xy, 1.0, 0.0)).xy;
#else
    v_tex0 = t0.xy;
#endif
#if TT1
    v_tex1 = (u_texMat1 * vec4(t1.xy, 1.0, 0.0)).xy;
#else
    v_tex1 = t1.xy;
#endif
}
)";

const char* kFragmentSource = R"(
in vec4 v_color;
#if SPECULAR
in vec3 v_specular;
#endif
in vec2 v_tex0;
in vec2 v_tex1;
flat in vec4 v_tfactor;
out vec4 o_color;
uniform sampler2D u_sampler0;
uniform sampler2D u_sampler1;
uniform float u_alphaRef;
vec4 arg(int a, vec4 cur, vec4 dif, vec4 tex) {
    int s = a & 15;
    vec4 r = s == 0 ? dif : s == 1 ? cur : s == 2 ? tex : s == 3 ? v_tfactor : dif;
    if ((a & 16) != 0) r = vec4(1.0) - r;
    if ((a & 32) != 0) r = vec4(r.a);
    return r;
}
vec4 op(int o, vec4 a1, vec4 a2) {
    if (o == 2) return a1;
    if (o == 3) return a2;
    if (o == 4) return a1 * a2;
    if (o == 5) return min(a1 * a2 * 2.0, vec4(1.0));
    if (o == 6) return min(a1 * a2 * 4.0, vec4(1.0));
    if (o == 7) return min(a1 + a2, vec4(1.0));
    if (o == 8) return clamp(a1 + a2 - 0.5, 0.0, 1.0);
    if (o == 10) return max(a1 - a2, vec4(0.0));
    return a1 * a2;
}
void main() {
    vec4 dif = v_color;
    vec4 cur = dif;
#if C0OP != 1
#if TEX0
    vec4 t0 = texture(u_sampler0, v_tex0);
#else
    vec4 t0 = vec4(1.0);
#endif
    vec3 c0 = op(C0OP, arg(C0A1, cur, dif, t0), arg(C0A2, cur, dif, t0)).rgb;
#if A0OP != 1
    float a0 = op(A0OP, arg(A0A1, cur, dif, t0), arg(A0A2, cur, dif, t0)).a;
#else
    float a0 = cur.a;
#endif
    cur = vec4(c0, a0);
#if C1OP != 1
#if TEX1
    vec4 t1 = texture(u_sampler1, v_tex1);
#else
    vec4 t1 = vec4(1.0);
#endif
    vec3 c1 = op(C1OP, arg(C1A1, cur, dif, t1), arg(C1A2, cur, dif, t1)).rgb;
#if A1OP != 1
    float a1 = op(A1OP, arg(A1A1, cur, dif, t1), arg(A1A2, cur, dif, t1)).a;
#else
    float a1 = cur.a;
#endif
    cur = vec4(c1, a1);
#endif
#endif
#if ALPHA_FUNC != 0
    float a8 = floor(cur.a * 255.0 + 0.5);
#if ALPHA_FUNC == 1
    discard;
#elif ALPHA_FUNC == 2
    if (!(a8 < u_alphaRef)) discard;
#elif ALPHA_FUNC == 3
    if (!(a8 == u_alphaRef)) discard;
#elif ALPHA_FUNC == 4
    if (!(a8 <= u_alphaRef)) discard;
#elif ALPHA_FUNC == 5
    if (!(a8 > u_alphaRef)) discard;
#elif ALPHA_FUNC == 6
    if (!(a8 != u_alphaRef)) discard;
#elif ALPHA_FUNC == 7
    if (!(a8 >= u_alphaRef)) discard;
#endif
#endif
#if SPECULAR
    // Specular light is added after the stages, as the fixed-function pipeline does.
    cur.rgb = min(cur.rgb + v_specular, vec3(1.0));
#endif
    o_color = cur;
}
)";

GLuint compile(GLenum type, const std::string& source, std::string* why) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        if (why) *why = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The key of the program the current states need.
ProgramKey currentKey() {
    ProgramKey key;
    auto stageBits = [](uint32_t s) -> uint64_t {
        return (uint64_t(g_tss[s][kTssColorOp] & 15)) | (uint64_t(g_tss[s][kTssColorArg1] & 63) << 4) |
               (uint64_t(g_tss[s][kTssColorArg2] & 63) << 10) | (uint64_t(g_tss[s][kTssAlphaOp] & 15) << 16) |
               (uint64_t(g_tss[s][kTssAlphaArg1] & 63) << 20) | (uint64_t(g_tss[s][kTssAlphaArg2] & 63) << 26);
    };
    key.stages = stageBits(0) | (stageBits(1) << 32);
    uint64_t r = 0;
    r |= uint64_t(g_rs[kRsLighting] ? 1 : 0);
    r |= uint64_t(g_rs[kRsDiffuseMaterialSource] == kMcsColor1 ? 1 : 0) << 1;
    r |= uint64_t(std::min<uint32_t>(g_rs[kRsVertexBlend], 3)) << 2;
    r |= uint64_t(g_rs[kRsIndexedVertexBlendEnable] ? 1 : 0) << 4;
    r |= uint64_t(g_layout.pretransformed ? 1 : 0) << 5;
    r |= uint64_t((g_tss[0][kTssTextureTransformFlags] & 7) ? 1 : 0) << 6;
    r |= uint64_t((g_tss[1][kTssTextureTransformFlags] & 7) ? 1 : 0) << 7;
    r |= uint64_t(g_tss[0][kTssTexCoordIndex] & 1) << 8;
    r |= uint64_t(g_tss[1][kTssTexCoordIndex] & 1) << 9;
    r |= uint64_t(g_textures[0] ? 1 : 0) << 10;
    r |= uint64_t(g_textures[1] ? 1 : 0) << 11;
    r |= uint64_t(g_rs[kRsAlphaTestEnable] ? (g_rs[kRsAlphaFunc] & 15) : 0) << 12;
    r |= uint64_t(g_rs[kRsClipPlaneEnable] & 63) << 16;
    r |= uint64_t(g_rs[kRsLighting] && g_rs[kRsSpecularEnable] && !g_layout.pretransformed ? 1 : 0) << 22;
    key.rest = r;
    return key;
}

Program* buildProgram(const ProgramKey& key, std::string* why) {
    const uint64_t r = key.rest;
    auto stage = [&](int s, const char* c, const char* a) {
        uint64_t bits = key.stages >> (32 * s);
        char text[256];
        std::snprintf(text, sizeof text, "#define %sOP %u\n#define %sA1 %u\n#define %sA2 %u\n#define %sOP %u\n#define %sA1 %u\n#define %sA2 %u\n",
                      c, unsigned(bits & 15), c, unsigned((bits >> 4) & 63), c, unsigned((bits >> 10) & 63), a,
                      unsigned((bits >> 16) & 15), a, unsigned((bits >> 20) & 63), a, unsigned((bits >> 26) & 63));
        return std::string(text);
    };
    const int blendWeights = int((r >> 2) & 3);
    const bool indexed = (r >> 4) & 1;
    const int worldMats = blendWeights == 0 ? 1 : (indexed ? int(kMaxBlendMatrices) : blendWeights + 1);
    std::string defines = "#version 330 core\n";
    char text[512];
    std::snprintf(text, sizeof text,
                  "#define LIGHTING %d\n#define DIFFUSE_FROM_VERTEX %d\n#define BLEND_WEIGHTS %d\n#define INDEXED %d\n"
                  "#define PRETRANSFORMED %d\n#define TT0 %d\n#define TT1 %d\n#define TCI0 %d\n#define TCI1 %d\n"
                  "#define TEX0 %d\n#define TEX1 %d\n#define ALPHA_FUNC %d\n#define CLIP_MASK %d\n#define REMAP_Z %d\n"
                  "#define WORLD_MATS %d\n#define SPECULAR %d\n",
                  int(r & 1), int((r >> 1) & 1), blendWeights, int(indexed), int((r >> 5) & 1), int((r >> 6) & 1),
                  int((r >> 7) & 1), int((r >> 8) & 1), int((r >> 9) & 1), int((r >> 10) & 1), int((r >> 11) & 1),
                  int((r >> 12) & 15), int((r >> 16) & 63), g_clipControl ? 0 : 1, worldMats, int((r >> 22) & 1));
    defines += text;
    defines += stage(0, "C0", "A0");
    defines += stage(1, "C1", "A1");
    GLuint vs = compile(GL_VERTEX_SHADER, defines + kVertexSource, why);
    if (!vs) return nullptr;
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines + kFragmentSource, why);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        if (why) *why = log;
        glDeleteProgram(program);
        return nullptr;
    }
    auto* p = new Program();
    p->name = program;
    p->blendMatrices = worldMats;
    auto loc = [&](const char* n) { return glGetUniformLocation(program, n); };
    p->world = loc("u_world");
    p->viewProj = loc("u_viewProj");
    p->flipY = loc("u_flipY");
    p->vp = loc("u_vp");
    p->texMat0 = loc("u_texMat0");
    p->texMat1 = loc("u_texMat1");
    p->ambient = loc("u_ambient");
    p->matDiffuse = loc("u_matDiffuse");
    p->matAmbient = loc("u_matAmbient");
    p->matEmissive = loc("u_matEmissive");
    p->matSpecular = loc("u_matSpecular");
    p->lightDiffuse = loc("u_lightDiffuse");
    p->lightAmbient = loc("u_lightAmbient");
    p->lightSpecular = loc("u_lightSpecular");
    p->lightPos = loc("u_lightPos");
    p->lightDir = loc("u_lightDir");
    p->lightAtt = loc("u_lightAtt");
    p->lightSpot = loc("u_lightSpot");
    p->lightOn = loc("u_lightOn");
    p->eye = loc("u_eye");
    p->clipPlanes = loc("u_clipPlanes");
    p->alphaRef = loc("u_alphaRef");
    glUseProgram(program);
    glUniform1i(loc("u_sampler0"), 0);
    glUniform1i(loc("u_sampler1"), 1);
    for (uint32_t& s : p->seen) s = ~0u;
    return p;
}

// The eye's place in the world: where the view matrix (row vectors, rotation and translation, maybe
// scaled) takes the origin from.
void viewOrigin(float out[3]) {
    const float* m = g_view;
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    out[0] = out[1] = out[2] = 0.0f;
    if (std::fabs(det) < 1e-12f) return;
    // eye = -t * inverse(upper 3x3)
    const float inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                          (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                          (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    const float t[3] = {m[12], m[13], m[14]};
    for (int col = 0; col < 3; ++col) out[col] = -(t[0] * inv[col] + t[1] * inv[3 + col] + t[2] * inv[6 + col]);
}

void argbToVec(uint32_t argb, float out[4]) {
    out[0] = float((argb >> 16) & 255) / 255.0f;
    out[1] = float((argb >> 8) & 255) / 255.0f;
    out[2] = float(argb & 255) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

void uploadUniforms(Program& p) {
    if (p.seen[kGroupTransform] != g_versions[kGroupTransform]) {
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, g_viewProjection);
        glUniform1f(p.flipY, g_targetFlipped ? -1.0f : 1.0f);
        glUniform4f(p.vp, float(g_viewport.x), float(g_viewport.y), float(std::max(1u, g_viewport.width)),
                    float(std::max(1u, g_viewport.height)));
        p.seen[kGroupTransform] = g_versions[kGroupTransform];
    }
    if (p.seen[kGroupWorld0] != g_versions[kGroupWorld0]) {
        glUniformMatrix4fv(p.world, 1, GL_FALSE, g_worlds[0]);
        p.seen[kGroupWorld0] = g_versions[kGroupWorld0];
    }
    if (p.blendMatrices > 1 && p.seen[kGroupBlend] != g_versions[kGroupBlend]) {
        glUniformMatrix4fv(p.world, p.blendMatrices, GL_FALSE, g_worlds[0]);
        p.seen[kGroupBlend] = g_versions[kGroupBlend];
    }
    if (p.seen[kGroupTexMatrix] != g_versions[kGroupTexMatrix]) {
        if (p.texMat0 >= 0) glUniformMatrix4fv(p.texMat0, 1, GL_FALSE, g_texMatrices[0]);
        if (p.texMat1 >= 0) glUniformMatrix4fv(p.texMat1, 1, GL_FALSE, g_texMatrices[1]);
        p.seen[kGroupTexMatrix] = g_versions[kGroupTexMatrix];
    }
    if (p.seen[kGroupLights] != g_versions[kGroupLights] && p.lightOn >= 0) {
        float ambient[4];
        argbToVec(g_rs[kRsAmbient], ambient);
        glUniform4fv(p.ambient, 1, ambient);
        glUniform4fv(p.matDiffuse, 1, g_material.diffuse);
        glUniform4fv(p.matAmbient, 1, g_material.ambient);
        glUniform4fv(p.matEmissive, 1, g_material.emissive);
        const float matSpecular[4] = {g_material.specular[0], g_material.specular[1], g_material.specular[2], g_material.power};
        glUniform4fv(p.matSpecular, 1, matSpecular);
        float diffuse[kMaxLights][4], amb[kMaxLights][4], spec[kMaxLights][4], pos[kMaxLights][4], dir[kMaxLights][4],
            att[kMaxLights][4], spot[kMaxLights][4];
        GLint on[kMaxLights];
        for (uint32_t i = 0; i < kMaxLights; ++i) {
            const Light& l = g_lights[i];
            std::memcpy(diffuse[i], l.diffuse, sizeof l.diffuse);
            std::memcpy(amb[i], l.ambient, sizeof l.ambient);
            std::memcpy(spec[i], l.specular, sizeof l.specular);
            pos[i][0] = l.position[0], pos[i][1] = l.position[1], pos[i][2] = l.position[2], pos[i][3] = float(l.type);
            dir[i][0] = l.direction[0], dir[i][1] = l.direction[1], dir[i][2] = l.direction[2], dir[i][3] = 0;
            att[i][0] = l.attenuation[0], att[i][1] = l.attenuation[1], att[i][2] = l.attenuation[2], att[i][3] = l.range;
            spot[i][0] = std::cos(l.theta * 0.5f), spot[i][1] = std::cos(l.phi * 0.5f), spot[i][2] = l.falloff, spot[i][3] = 0;
            on[i] = g_lightOn[i] ? 1 : 0;
        }
        glUniform4fv(p.lightDiffuse, kMaxLights, &diffuse[0][0]);
        glUniform4fv(p.lightAmbient, kMaxLights, &amb[0][0]);
        glUniform4fv(p.lightSpecular, kMaxLights, &spec[0][0]);
        glUniform4fv(p.lightPos, kMaxLights, &pos[0][0]);
        glUniform4fv(p.lightDir, kMaxLights, &dir[0][0]);
        glUniform4fv(p.lightAtt, kMaxLights, &att[0][0]);
        glUniform4fv(p.lightSpot, kMaxLights, &spot[0][0]);
        glUniform1iv(p.lightOn, kMaxLights, on);
        float eye[3];
        viewOrigin(eye);
        glUniform3fv(p.eye, 1, eye);
        p.seen[kGroupLights] = g_versions[kGroupLights];
    }
    if (p.seen[kGroupClip] != g_versions[kGroupClip] && p.clipPlanes >= 0) {
        glUniform4fv(p.clipPlanes, kMaxClipPlanes, &g_clipPlanes[0][0]);
        p.seen[kGroupClip] = g_versions[kGroupClip];
    }
    if (p.seen[kGroupFragment] != g_versions[kGroupFragment]) {
        if (p.alphaRef >= 0) glUniform1f(p.alphaRef, float(g_rs[kRsAlphaRef] & 255));
        p.seen[kGroupFragment] = g_versions[kGroupFragment];
    }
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

void applyScissor() {
    const int h = g_scissor[3] - g_scissor[1];
    const int y = g_targetFlipped ? g_scissor[1] : g_targetHeight - g_scissor[3];
    glScissor(g_scissor[0], y, std::max(0, g_scissor[2] - g_scissor[0]), std::max(0, h));
}

void applyGlState() {
    if (g_rs[kRsZEnable]) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
    glDepthMask(g_rs[kRsZWriteEnable] ? GL_TRUE : GL_FALSE);
    glDepthFunc(compareFunc(g_rs[kRsZFunc]));
    if (g_rs[kRsAlphaBlendEnable]) glEnable(GL_BLEND); else glDisable(GL_BLEND);
    if (g_rs[kRsSeparateAlphaBlendEnable]) {
        glBlendFuncSeparate(blendFactor(g_rs[kRsSrcBlend]), blendFactor(g_rs[kRsDestBlend]),
                            blendFactor(g_rs[kRsSrcBlendAlpha]), blendFactor(g_rs[kRsDestBlendAlpha]));
        glBlendEquationSeparate(blendEquation(g_rs[kRsBlendOp]), blendEquation(g_rs[kRsBlendOpAlpha]));
    } else {
        glBlendFunc(blendFactor(g_rs[kRsSrcBlend]), blendFactor(g_rs[kRsDestBlend]));
        glBlendEquation(blendEquation(g_rs[kRsBlendOp]));
    }
    const uint32_t cull = g_rs[kRsCullMode];
    if (cull == kCullNone) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Faces wound against the culled order are the front ones; drawing upside down swaps them.
        bool cullClockwise = cull == kCullCW;
        if (g_targetFlipped) cullClockwise = !cullClockwise;
        glFrontFace(cullClockwise ? GL_CCW : GL_CW);
    }
    if (g_rs[kRsScissorTestEnable]) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
    applyScissor();
    const uint32_t mask = g_rs[kRsColorWriteEnable];
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
        if ((g_rs[kRsClipPlaneEnable] >> i) & 1) glEnable(GL_CLIP_DISTANCE0 + i); else glDisable(GL_CLIP_DISTANCE0 + i);
    }
    g_glStateDirty = false;
}

void applyViewport() {
    const int y = g_targetFlipped ? int(g_viewport.y) : g_targetHeight - int(g_viewport.y + g_viewport.height);
    glViewport(int(g_viewport.x), y, int(g_viewport.width), int(g_viewport.height));
    glDepthRange(g_viewport.minZ, g_viewport.maxZ);
    g_viewportDirty = false;
}

void applySampler(uint32_t stage) {
    const uint32_t* s = g_samp[stage];
    const bool minLinear = s[kSampMinFilter] >= kFilterLinear;
    GLenum minFilter;
    switch (s[kSampMipFilter]) {
        case kFilterPoint: minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
        case kFilterLinear:
        case kFilterAnisotropic: minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
        default: minFilter = minLinear ? GL_LINEAR : GL_NEAREST; break;
    }
    glSamplerParameteri(g_samplers[stage], GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glSamplerParameteri(g_samplers[stage], GL_TEXTURE_MAG_FILTER, s[kSampMagFilter] >= kFilterLinear ? GL_LINEAR : GL_NEAREST);
    auto wrap = [](uint32_t a) -> GLint {
        return a == kAddressMirror ? GL_MIRRORED_REPEAT : a == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    };
    glSamplerParameteri(g_samplers[stage], GL_TEXTURE_WRAP_S, wrap(s[kSampAddressU]));
    glSamplerParameteri(g_samplers[stage], GL_TEXTURE_WRAP_T, wrap(s[kSampAddressV]));
}

void applyStream() {
    GLuint name = validHandle(g_streamBuffer) ? object(g_streamBuffer).name : 0;
    glBindBuffer(GL_ARRAY_BUFFER, name);
    uint32_t enabled = 0;
    if (name) {
        for (uint8_t i = 0; i < g_layout.count; ++i) {
            const VertexAttribute& a = g_layout.attributes[i];
            const void* offset = reinterpret_cast<const void*>(uintptr_t(a.offset));
            if (a.type == kCompColor)
                glVertexAttribPointer(a.slot, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(g_layout.stride), offset);
            else if (a.type == kCompUByte4)
                glVertexAttribPointer(a.slot, 4, GL_UNSIGNED_BYTE, GL_FALSE, GLsizei(g_layout.stride), offset);
            else
                glVertexAttribPointer(a.slot, a.components, GL_FLOAT, GL_FALSE, GLsizei(g_layout.stride), offset);
            enabled |= 1u << a.slot;
        }
    }
    for (uint32_t slot = 0; slot < kAttrCount; ++slot) {
        const uint32_t bit = 1u << slot;
        if ((enabled & bit) && !(g_enabledAttributes & bit)) glEnableVertexAttribArray(slot);
        if (!(enabled & bit) && (g_enabledAttributes & bit)) glDisableVertexAttribArray(slot);
    }
    g_enabledAttributes = enabled;
    g_streamDirty = false;
}

void bindTargetFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, g_targetFbo);
}

void applyTextures() {
    bool switched = false;
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        if (g_boundNames[s] == g_stageNames[s]) continue;
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, g_stageNames[s]);
        g_boundNames[s] = g_stageNames[s];
        switched = s != 0;
    }
    if (switched) glActiveTexture(GL_TEXTURE0);
    g_texturesDirty = false;
}

bool prepareDraw() {
    if (!g_ready) return false;
    if (g_hasPending.load(std::memory_order_acquire)) processPending();
    if (g_programDirty) {
        ProgramKey key = currentKey();
        if (!g_program || !(key == g_programKey)) {
            auto it = g_programs.find(key);
            Program* p = nullptr;
            if (it != g_programs.end()) {
                p = it->second;
            } else {
                std::string why;
                p = buildProgram(key, &why);
                if (!p) {
                    platform::logReport(2, "Graphics program not built: %s", why.c_str());
                    return false;
                }
                g_programs[key] = p;
            }
            if (p != g_program) glUseProgram(p->name);
            g_program = p;
            g_programKey = key;
        }
        g_programDirty = false;
    }
    if (g_glStateDirty) applyGlState();
    if (g_viewportDirty) applyViewport();
    if (g_streamDirty) applyStream();
    if (g_tfactorDirty) {
        float tf[4];
        argbToVec(g_rs[kRsTextureFactor], tf);
        glVertexAttrib4fv(kTFactorSlot, tf);
        g_tfactorDirty = false;
    }
    if (g_indicesDirty) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, validHandle(g_indexBuffer) ? object(g_indexBuffer).name : 0);
        g_indicesDirty = false;
    }
    if (g_texturesDirty) applyTextures();
    uploadUniforms(*g_program);
    return true;
}

struct FormatInfo {
    GLint internal;
    GLenum format, type;
    uint32_t bytes;  // per pixel; per 4x4 block for compressed formats
    bool compressed;
    GLint swizzle[4];
};

FormatInfo formatInfo(TexFormat f) {
    const GLint rgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    FormatInfo info{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, {rgba[0], rgba[1], rgba[2], rgba[3]}};
    switch (f) {
        case TexFormat::kBGRA8: break;
        case TexFormat::kBGRX8: info.swizzle[3] = GL_ONE; break;
        case TexFormat::kBGR8: info = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}}; break;
        case TexFormat::kR5G6B5: info = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}}; break;
        case TexFormat::kA1R5G5B5: info.internal = GL_RGB5_A1, info.type = GL_UNSIGNED_SHORT_1_5_5_5_REV, info.bytes = 2; break;
        case TexFormat::kA4R4G4B4: info.internal = GL_RGBA4, info.type = GL_UNSIGNED_SHORT_4_4_4_4_REV, info.bytes = 2; break;
        case TexFormat::kL8: info = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, {GL_RED, GL_RED, GL_RED, GL_ONE}}; break;
        case TexFormat::kL16: info = {GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2, false, {GL_RED, GL_RED, GL_RED, GL_ONE}}; break;
        case TexFormat::kRGBA16: info = {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, false, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
        case TexFormat::kV8U8: info = {GL_RG8_SNORM, GL_RG, GL_BYTE, 2, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}}; break;
        case TexFormat::kV16U16: info = {GL_RG16_SNORM, GL_RG, GL_SHORT, 4, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}}; break;
        case TexFormat::kDXT1: info = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, true, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
        case TexFormat::kDXT3: info = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, true, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
        case TexFormat::kDXT5: info = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, true, {rgba[0], rgba[1], rgba[2], rgba[3]}}; break;
    }
    return info;
}

size_t levelBytes(const FormatInfo& info, uint32_t w, uint32_t h) {
    if (info.compressed) return size_t((w + 3) / 4) * ((h + 3) / 4) * info.bytes;
    return size_t(w) * h * info.bytes;
}

void defineNow(uint32_t handle) {
    Object& o = object(handle);
    if (o.kind != Kind::kTexture) return;
    if (!o.name) glGenTextures(1, &o.name);
    const FormatInfo info = formatInfo(o.format);
    glActiveTexture(GL_TEXTURE0 + kMaxStages);  // a unit no stage uses
    glBindTexture(GL_TEXTURE_2D, o.name);
    for (uint32_t level = 0; level < o.levels; ++level) {
        const uint32_t w = std::max(1u, o.width >> level), h = std::max(1u, o.height >> level);
        if (info.compressed) {
            std::vector<uint8_t> zero(levelBytes(info, w, h));
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), GLenum(info.internal), GLsizei(w), GLsizei(h), 0,
                                   GLsizei(zero.size()), zero.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, GLint(level), info.internal, GLsizei(w), GLsizei(h), 0, info.format, info.type, nullptr);
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(o.levels ? o.levels - 1 : 0));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    o.defined = true;
}

void uploadNow(uint32_t handle, uint32_t level, const void* pixels, uint32_t pitch) {
    Object& o = object(handle);
    if (o.kind != Kind::kTexture || !o.defined || level >= o.levels) return;
    const FormatInfo info = formatInfo(o.format);
    const uint32_t w = std::max(1u, o.width >> level), h = std::max(1u, o.height >> level);
    glActiveTexture(GL_TEXTURE0 + kMaxStages);
    glBindTexture(GL_TEXTURE_2D, o.name);
    if (info.compressed) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(w), GLsizei(h), GLenum(info.internal),
                                  GLsizei(levelBytes(info, w, h)), pixels);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch ? GLint(pitch / info.bytes) : 0);
        glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(w), GLsizei(h), info.format, info.type, pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

void destroyNow(uint32_t handle) {
    Object& o = object(handle);
    if (o.kind == Kind::kBuffer && o.name) glDeleteBuffers(1, &o.name);
    if (o.kind == Kind::kTexture) {
        if (g_target == handle) setRenderTarget(0);
        if (o.fbo) glDeleteFramebuffers(1, &o.fbo);
        if (o.depth) glDeleteRenderbuffers(1, &o.depth);
        for (uint32_t s = 0; s < kMaxStages; ++s) {
            if (g_textures[s] == handle) {
                g_textures[s] = 0;
                g_programDirty = true;
            }
            // Deleting a texture unbinds it from every unit; its name may come back for another.
            if (o.name && g_stageNames[s] == o.name) g_stageNames[s] = 0;
            if (o.name && g_boundNames[s] == o.name) g_boundNames[s] = 0;
        }
        if (o.name) glDeleteTextures(1, &o.name);
    }
    if (g_streamBuffer == handle) g_streamBuffer = 0, g_streamDirty = true;
    if (g_indexBuffer == handle) g_indexBuffer = 0, g_indicesDirty = true;
    o = Object{};
    std::lock_guard<std::mutex> guard(g_objectsLock);
    g_freeHandles.push_back(handle);
}

void resetStates() {
    std::memset(g_rs, 0, sizeof g_rs);
    g_rs[kRsZEnable] = 1;
    g_rs[kRsZWriteEnable] = 1;
    g_rs[kRsSrcBlend] = kBlendOne;
    g_rs[kRsDestBlend] = kBlendZero;
    g_rs[kRsCullMode] = kCullCCW;
    g_rs[kRsZFunc] = kCmpLessEqual;
    g_rs[kRsAlphaFunc] = kCmpAlways;
    g_rs[kRsTextureFactor] = 0xFFFFFFFFu;
    g_rs[kRsLighting] = 1;
    g_rs[kRsDiffuseMaterialSource] = kMcsColor1;
    g_rs[kRsColorWriteEnable] = 15;
    g_rs[kRsBlendOp] = kBlendOpAdd;
    g_rs[kRsSrcBlendAlpha] = kBlendOne;
    g_rs[kRsDestBlendAlpha] = kBlendZero;
    g_rs[kRsBlendOpAlpha] = kBlendOpAdd;
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        std::memset(g_tss[s], 0, sizeof g_tss[s]);
        g_tss[s][kTssColorOp] = s == 0 ? kTopModulate : kTopDisable;
        g_tss[s][kTssColorArg1] = kTaTexture;
        g_tss[s][kTssColorArg2] = kTaCurrent;
        g_tss[s][kTssAlphaOp] = s == 0 ? kTopSelectArg1 : kTopDisable;
        g_tss[s][kTssAlphaArg1] = kTaTexture;
        g_tss[s][kTssAlphaArg2] = kTaCurrent;
        g_tss[s][kTssTexCoordIndex] = s;
        std::memset(g_samp[s], 0, sizeof g_samp[s]);
        g_samp[s][kSampAddressU] = kAddressWrap;
        g_samp[s][kSampAddressV] = kAddressWrap;
        g_samp[s][kSampMagFilter] = kFilterPoint;
        g_samp[s][kSampMinFilter] = kFilterPoint;
        g_samp[s][kSampMipFilter] = kFilterNone;
        g_textures[s] = 0;
        g_stageNames[s] = 0;
        std::memcpy(g_texMatrices[s], kIdentity, sizeof kIdentity);
    }
    for (auto& w : g_worlds) std::memcpy(w, kIdentity, sizeof kIdentity);
    std::memcpy(g_view, kIdentity, sizeof kIdentity);
    std::memcpy(g_projection, kIdentity, sizeof kIdentity);
    std::memcpy(g_viewProjection, kIdentity, sizeof kIdentity);
    std::memset(g_clipPlanes, 0, sizeof g_clipPlanes);
    for (uint32_t i = 0; i < kMaxLights; ++i) g_lights[i] = Light{}, g_lightOn[i] = false;
    g_material = Material{};
    for (uint32_t& v : g_versions) ++v;
    g_tfactorDirty = g_texturesDirty = true;
    g_glStateDirty = g_programDirty = g_viewportDirty = g_streamDirty = g_indicesDirty = true;
}

// Whether the window's framebuffer can be the back buffer at width x height.
bool windowFramebufferFits(int width, int height) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_window, &w, &h);
    if (w != width || h != height || w != g_surfaceWidth || h != g_surfaceHeight) return false;
    GLint depth = 0, stencil = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    while (glGetError() != GL_NO_ERROR) {
    }
    return depth >= 24 && stencil >= 8;
}

bool makeBackBuffer(int width, int height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) return false;
    bool ok = true;
    g_direct = windowFramebufferFits(width, height);
    if (!g_direct) {
        if (!g_backFbo) {
            glGenFramebuffers(1, &g_backFbo);
            glGenRenderbuffers(1, &g_backColor);
            glGenRenderbuffers(1, &g_backDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, g_backColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, g_backDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, g_backFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g_backColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g_backDepth);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else if (g_backFbo) {
        // The window's framebuffer takes over: the layer's own storage goes.
        glDeleteFramebuffers(1, &g_backFbo);
        glDeleteRenderbuffers(1, &g_backColor);
        glDeleteRenderbuffers(1, &g_backDepth);
        g_backFbo = g_backColor = g_backDepth = 0;
    }
    g_backWidth = width;
    g_backHeight = height;
    g_target = 0;
    g_targetFbo = g_direct ? 0 : g_backFbo;
    g_targetWidth = width;
    g_targetHeight = height;
    g_targetFlipped = false;
    glBindFramebuffer(GL_FRAMEBUFFER, g_targetFbo);
    g_viewport = Viewport{0, 0, uint32_t(width), uint32_t(height), 0.0f, 1.0f};
    g_glStateDirty = g_viewportDirty = true;
    touch(kGroupTransform);
    return ok;
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------------------

bool initDevice(int width, int height, std::string* why) {
    if (g_ready) return resetDevice(width, height);
    g_window = static_cast<SDL_Window*>(mainWindowHandle());
    SDL_GLContext context = mainGlContext();
    if (!g_window || !context) {
        if (why) *why = "no OpenGL 3.3 context";
        return false;
    }
    if (SDL_GL_MakeCurrent(g_window, context) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    g_deviceThread = std::this_thread::get_id();
#if defined(__GLIBC__)
    // Software drivers take a block of some 64 KiB from the heap for every draw and free them
    // again as the frame goes by. With the allocator's defaults the freed top of the heap (tens of
    // MiB with a few hundred draws) goes back to the system, and the next frame faults every page
    // of it in again: most of a frame's time with many small draws. The heap keeps up to 64 MiB
    // free at its top instead; what it keeps is never more than the program held at once.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    // Depth 0..1 as the engine's projections make it: clip control when the driver has it.
    using ClipControlFn = void (*)(GLenum, GLenum);
    auto clipControl = reinterpret_cast<ClipControlFn>(SDL_GL_GetProcAddress("glClipControl"));
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    g_clipControl = clipControl && (major > 4 || (major == 4 && minor >= 5) || SDL_GL_ExtensionSupported("GL_ARB_clip_control"));
    if (g_clipControl) clipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glGenVertexArrays(1, &g_vao);
    glBindVertexArray(g_vao);
    glGenSamplers(GLsizei(kMaxStages), g_samplers);
    for (uint32_t s = 0; s < kMaxStages; ++s) glBindSampler(s, g_samplers[s]);
    // Values of the attributes a vertex format leaves out.
    glVertexAttrib4f(kAttrDiffuse, 1, 1, 1, 1);
    glVertexAttrib4f(kAttrNormal, 0, 0, 1, 0);
    glVertexAttrib4f(kAttrTex0, 0, 0, 0, 1);
    glVertexAttrib4f(kAttrTex1, 0, 0, 0, 1);
    glVertexAttrib4f(kAttrBlendWeight, 0, 0, 0, 0);
    glVertexAttrib4f(kAttrBlendIndices, 0, 1, 2, 3);
    resetStates();
    for (uint32_t s = 0; s < kMaxStages; ++s) applySampler(s);
    SDL_GL_GetDrawableSize(g_window, &g_surfaceWidth, &g_surfaceHeight);
    if (!makeBackBuffer(width, height)) {
        if (why) *why = "the back buffer cannot be made";
        return false;
    }
    g_ready = true;
    // The basic program, so that a broken driver shows at once.
    std::string reason;
    Program* p = buildProgram(currentKey(), &reason);
    if (!p) {
        if (why) *why = reason;
        g_ready = false;
        return false;
    }
    g_programs[currentKey()] = p;
    g_program = nullptr;
    g_programDirty = true;
    return true;
}

bool deviceReady() { return g_ready; }

void shutdownDevice() {
    if (!g_ready) return;
    processPending();
    for (auto& entry : g_programs) {
        glDeleteProgram(entry.second->name);
        delete entry.second;
    }
    g_programs.clear();
    g_program = nullptr;
    glDeleteSamplers(GLsizei(kMaxStages), g_samplers);
    glDeleteVertexArrays(1, &g_vao);
    glDeleteFramebuffers(1, &g_backFbo);
    glDeleteRenderbuffers(1, &g_backColor);
    glDeleteRenderbuffers(1, &g_backDepth);
    g_backFbo = g_backColor = g_backDepth = 0;
    g_vao = 0;
    g_ready = false;
}

bool resetDevice(int width, int height) {
    if (!g_ready || width <= 0 || height <= 0) return false;
    return makeBackBuffer(width, height);
}

void backBufferSize(int* width, int* height) {
    *width = g_backWidth;
    *height = g_backHeight;
}

void windowClientSize(int* width, int* height) {
    *width = *height = 0;
    if (SDL_Window* window = static_cast<SDL_Window*>(mainWindowHandle())) SDL_GL_GetDrawableSize(window, width, height);
}

bool onDeviceThread() { return g_ready && std::this_thread::get_id() == g_deviceThread; }

void processPending() {
    if (!g_hasPending.load(std::memory_order_acquire) || !onDeviceThread()) return;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> guard(g_pendingLock);
        work.swap(g_pending);
        g_hasPending.store(false, std::memory_order_release);
    }
    for (auto& w : work) w();
}

void invalidateState() {
    if (!g_ready) return;
    glBindVertexArray(g_vao);
    for (uint32_t s = 0; s < kMaxStages; ++s) {
        glBindSampler(s, g_samplers[s]);
        applySampler(s);
        const uint32_t texture = g_textures[s];
        g_stageNames[s] = texture && validHandle(texture) ? object(texture).name : 0;
        glActiveTexture(GL_TEXTURE0 + s);
        glBindTexture(GL_TEXTURE_2D, g_stageNames[s]);
        g_boundNames[s] = g_stageNames[s];
    }
    glActiveTexture(GL_TEXTURE0);
    bindTargetFramebuffer();
    g_program = nullptr;
    g_enabledAttributes = ~0u;
    for (uint32_t slot = 0; slot < kAttrCount; ++slot) glDisableVertexAttribArray(slot);
    g_enabledAttributes = 0;
    g_programDirty = g_glStateDirty = g_viewportDirty = g_streamDirty = g_indicesDirty = g_tfactorDirty = true;
}

PresentRect fitRect(int outerWidth, int outerHeight, int innerWidth, int innerHeight) {
    if (outerWidth <= 0 || outerHeight <= 0 || innerWidth <= 0 || innerHeight <= 0) return {0, 0, outerWidth, outerHeight};
    // The larger size that fits, kept in whole pixels: the wider of the two ratios sets the bars.
    PresentRect r{0, 0, outerWidth, outerHeight};
    if (int64_t(outerWidth) * innerHeight > int64_t(outerHeight) * innerWidth) {
        r.width = int((int64_t(outerHeight) * innerWidth + innerHeight / 2) / innerHeight);
        r.x = (outerWidth - r.width) / 2;
    } else {
        r.height = int((int64_t(outerWidth) * innerHeight + innerWidth / 2) / innerWidth);
        r.y = (outerHeight - r.height) / 2;
    }
    return r;
}

PresentRect presentRect() {
    int w = 0, h = 0;
    if (g_window) SDL_GetWindowSize(g_window, &w, &h);
    // Drawn straight into the window's own framebuffer: shown as it is.
    if (!g_ready || g_direct || w <= 0 || h <= 0) return {0, 0, g_backWidth, g_backHeight};
    return fitRect(w, h, g_backWidth, g_backHeight);
}

void windowToBackBuffer(int* x, int* y) {
    if (!g_ready || g_backWidth <= 0 || g_backHeight <= 0) return;
    const PresentRect r = presentRect();
    if (r.width <= 0 || r.height <= 0) return;
    // Floor division, so a point left of or above the picture stays outside it.
    auto map = [](int v, int origin, int shown, int size) {
        const int64_t scaled = int64_t(v - origin) * size;
        return int(scaled >= 0 ? scaled / shown : -((-scaled + shown - 1) / shown));
    };
    if (x) *x = map(*x, r.x, r.width, g_backWidth);
    if (y) *y = map(*y, r.y, r.height, g_backHeight);
}

void present() {
    if (!g_ready) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_window, &w, &h);
    if (g_direct) {
        SDL_GL_SwapWindow(g_window);
        return;
    }
    if (w <= 0 || h <= 0) w = g_backWidth, h = g_backHeight;
    // The back buffer as large as the window allows with its aspect kept; black bars around it.
    const PresentRect r = fitRect(w, h, g_backWidth, g_backHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (r.width != w || r.height != h) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g_backFbo);
    const int bottom = h - (r.y + r.height);
    glBlitFramebuffer(0, 0, g_backWidth, g_backHeight, r.x, bottom, r.x + r.width, bottom + r.height, GL_COLOR_BUFFER_BIT,
                      (r.width == g_backWidth && r.height == g_backHeight) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(g_window);
    bindTargetFramebuffer();
    g_glStateDirty = true;
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        uint32_t format = 22;
        switch (m.format) {
            case SDL_PIXELFORMAT_ARGB8888: format = 21; break;
            case SDL_PIXELFORMAT_RGB24: format = 20; break;
            case SDL_PIXELFORMAT_RGB565: format = 23; break;
            case SDL_PIXELFORMAT_RGB555: format = 24; break;
            case SDL_PIXELFORMAT_ARGB1555: format = 25; break;
            default: format = SDL_BITSPERPIXEL(m.format) == 16 ? 23 : 22; break;
        }
        modes.push_back({uint32_t(m.w), uint32_t(m.h), uint32_t(m.refresh_rate), format});
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        const std::vector<DisplayMode> scaled = scaledModes(uint32_t(std::max(0, desktop.w)), uint32_t(std::max(0, desktop.h)),
                                                            uint32_t(std::max(0, desktop.refresh_rate)));
        modes.insert(modes.end(), scaled.begin(), scaled.end());
    }
    return modes;
}

std::vector<DisplayMode> scaledModes(uint32_t desktopWidth, uint32_t desktopHeight, uint32_t refreshRate) {
    // The usual sizes of 4:3, 5:4, 16:10 and 16:9 screens.
    static const uint32_t kSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
                                         {1280, 800},  {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},
                                         {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
                                         {2560, 1440}, {2560, 1600}, {3840, 2160}};
    std::vector<DisplayMode> modes;
    for (const auto& size : kSizes) {
        if (size[0] > desktopWidth || size[1] > desktopHeight) continue;
        for (uint32_t format : {22u, 21u}) modes.push_back({size[0], size[1], refreshRate, format});
    }
    return modes;
}

void showErrorBox(const char* caption, const char* text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, static_cast<SDL_Window*>(mainWindowHandle())) != 0)
        platform::logReport(2, "%s: %s", caption, text);
}

// ---- Objects -----------------------------------------------------------------------------------------------

uint32_t createBuffer() { return newHandle(Kind::kBuffer); }

void uploadBuffer(uint32_t buffer, size_t totalBytes, size_t offset, const void* data, size_t bytes) {
    if (!onDeviceThread() || !validHandle(buffer)) return;
    Object& o = object(buffer);
    if (o.kind != Kind::kBuffer) return;
    if (!o.name) {
        glGenBuffers(1, &o.name);
        // The stream or index binding of this handle needs the new name.
        if (g_streamBuffer == buffer) g_streamDirty = true;
        if (g_indexBuffer == buffer) g_indicesDirty = true;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, o.name);
    if (o.size != totalBytes) {
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(totalBytes), nullptr, GL_DYNAMIC_DRAW);
        o.size = totalBytes;
    }
    if (bytes && offset + bytes <= totalBytes) glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

uint32_t createTexture() { return newHandle(Kind::kTexture); }

void defineTexture(uint32_t texture, uint32_t width, uint32_t height, uint32_t levels, TexFormat format) {
    if (!validHandle(texture)) return;
    {
        std::lock_guard<std::mutex> guard(g_objectsLock);
        Object& o = object(texture);
        o.width = std::max(1u, width);
        o.height = std::max(1u, height);
        o.levels = std::max(1u, levels);
        o.format = format;
    }
    if (onDeviceThread()) defineNow(texture);
    else queue([texture] { defineNow(texture); });
}

void uploadTexture(uint32_t texture, uint32_t level, const void* pixels, uint32_t pitch) {
    if (!validHandle(texture) || !pixels) return;
    if (onDeviceThread()) {
        processPending();
        uploadNow(texture, level, pixels, pitch);
        return;
    }
    Object& o = object(texture);
    const FormatInfo info = formatInfo(o.format);
    const uint32_t w = std::max(1u, o.width >> level), h = std::max(1u, o.height >> level);
    std::vector<uint8_t> copy;
    if (info.compressed) {
        const uint8_t* p = static_cast<const uint8_t*>(pixels);
        copy.assign(p, p + levelBytes(info, w, h));
        pitch = 0;
    } else {
        const size_t row = size_t(w) * info.bytes;
        const size_t stride = pitch ? pitch : row;
        copy.resize(row * h);
        for (uint32_t y = 0; y < h; ++y) std::memcpy(&copy[y * row], static_cast<const uint8_t*>(pixels) + y * stride, row);
        pitch = uint32_t(row);
    }
    queue([texture, level, pitch, bytes = std::move(copy)] { uploadNow(texture, level, bytes.data(), pitch); });
}

bool makeRenderTarget(uint32_t texture) {
    if (!onDeviceThread() || !validHandle(texture)) return false;
    processPending();
    Object& o = object(texture);
    if (o.kind != Kind::kTexture) return false;
    if (!o.defined) defineNow(texture);
    if (o.fbo) return true;
    glGenFramebuffers(1, &o.fbo);
    // A target of the back buffer's size shares its depth and stencil buffer, as the engine expects;
    // another size gets its own, cleared.
    const bool shared = !g_direct && int(o.width) == g_backWidth && int(o.height) == g_backHeight;
    if (!shared) {
        glGenRenderbuffers(1, &o.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(o.width), GLsizei(o.height));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, o.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.name, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, shared ? g_backDepth : o.depth);
    if (!shared) {
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        g_glStateDirty = true;
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    bindTargetFramebuffer();
    return ok;
}

void destroyObject(uint32_t handle) {
    if (!validHandle(handle)) return;
    if (onDeviceThread()) {
        processPending();
        destroyNow(handle);
    } else if (g_ready) {
        queue([handle] { destroyNow(handle); });
    } else {
        std::lock_guard<std::mutex> guard(g_objectsLock);
        object(handle) = Object{};
        g_freeHandles.push_back(handle);
    }
}

// ---- States ---------------------------------------------------------------------------------------------------

void setRenderState(RenderState state, uint32_t value) {
    if (state >= kRenderStateCount || g_rs[state] == value) return;
    g_rs[state] = value;
    switch (state) {
        case kRsTextureFactor: g_tfactorDirty = true; break;
        case kRsAlphaRef: touch(kGroupFragment); break;
        case kRsAmbient: touch(kGroupLights); break;
        case kRsAlphaTestEnable:
        case kRsAlphaFunc:
        case kRsLighting:
        case kRsSpecularEnable:
        case kRsDiffuseMaterialSource:
        case kRsVertexBlend:
        case kRsIndexedVertexBlendEnable: g_programDirty = true; break;
        case kRsClipPlaneEnable: g_programDirty = g_glStateDirty = true; break;
        default: g_glStateDirty = true; break;
    }
}

uint32_t getRenderState(RenderState state) { return state < kRenderStateCount ? g_rs[state] : 0; }

void setStageState(uint32_t stage, StageState state, uint32_t value) {
    if (stage >= kMaxStages || state >= kStageStateCount || g_tss[stage][state] == value) return;
    g_tss[stage][state] = value;
    if (stage < 2) g_programDirty = true;
}

void setSamplerState(uint32_t stage, SamplerState state, uint32_t value) {
    if (stage >= kMaxStages || state >= kSamplerStateCount || g_samp[stage][state] == value) return;
    g_samp[stage][state] = value;
    if (g_ready) applySampler(stage);
}

void setTexture(uint32_t stage, uint32_t texture) {
    if (stage >= kMaxStages) return;
    if (g_hasPending.load(std::memory_order_acquire)) processPending();
    GLuint name = 0;
    if (texture && validHandle(texture)) {
        const Object& o = object(texture);
        if (o.kind == Kind::kTexture && o.defined) name = o.name;
    }
    const uint32_t value = name ? texture : 0;
    if ((g_textures[stage] != 0) != (value != 0) && stage < 2) g_programDirty = true;
    g_textures[stage] = value;
    g_stageNames[stage] = name;
    if (name != g_boundNames[stage]) g_texturesDirty = true;
}

// Copies a matrix over the kept one; false when they were the same already (bit for bit, so a
// matrix that only differs in the sign of a zero or in a NaN's payload still counts as new).
bool replaceMatrix(float kept[16], const float m[16]) {
    if (std::memcmp(kept, m, sizeof(float) * 16) == 0) return false;
    std::memcpy(kept, m, sizeof(float) * 16);
    return true;
}

void setTransform(uint32_t which, const float m[16]) {
    if (which == kTsView || which == kTsProjection) {
        if (!replaceMatrix(which == kTsView ? g_view : g_projection, m)) return;
        multiply(g_viewProjection, g_view, g_projection);
        touch(kGroupTransform);
        if (which == kTsView) touch(kGroupLights);  // the eye for specular light
    } else if (which >= kTsTexture0 && which < kTsTexture0 + kMaxStages) {
        if (!replaceMatrix(g_texMatrices[which - kTsTexture0], m)) return;
        // Only stages 0 and 1 reach the programs.
        if (which < kTsTexture0 + 2) touch(kGroupTexMatrix);
    } else if (which >= kTsWorld && which < kTsWorld + kMaxBlendMatrices) {
        if (!replaceMatrix(g_worlds[which - kTsWorld], m)) return;
        touch(which == kTsWorld ? kGroupWorld0 : kGroupBlend);
        if (which == kTsWorld) touch(kGroupBlend);
    }
}

void setClipPlane(uint32_t index, const float plane[4]) {
    if (index >= kMaxClipPlanes) return;
    if (std::memcmp(g_clipPlanes[index], plane, sizeof(float) * 4) == 0) return;
    std::memcpy(g_clipPlanes[index], plane, sizeof(float) * 4);
    touch(kGroupClip);
}

void setLight(uint32_t index, const Light& light) {
    if (index >= kMaxLights) return;
    g_lights[index] = light;
    touch(kGroupLights);
}

void enableLight(uint32_t index, bool on) {
    if (index >= kMaxLights || g_lightOn[index] == on) return;
    g_lightOn[index] = on;
    touch(kGroupLights);
}

void setMaterial(const Material& material) {
    if (std::memcmp(&g_material, &material, sizeof material) == 0) return;
    g_material = material;
    touch(kGroupLights);
}

void setViewport(const Viewport& viewport) {
    g_viewport = viewport;
    g_viewportDirty = true;
    touch(kGroupTransform);
}

Viewport getViewport() { return g_viewport; }

void setScissorRect(int left, int top, int right, int bottom) {
    g_scissor[0] = left, g_scissor[1] = top, g_scissor[2] = right, g_scissor[3] = bottom;
    if (g_ready) applyScissor();
}

void setRenderTarget(uint32_t texture) {
    if (!g_ready) return;
    if (texture && validHandle(texture) && object(texture).kind == Kind::kTexture) {
        if (!object(texture).fbo && !makeRenderTarget(texture)) return;
        const Object& o = object(texture);
        g_target = texture;
        g_targetFbo = o.fbo;
        g_targetWidth = int(o.width);
        g_targetHeight = int(o.height);
        g_targetFlipped = true;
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
        g_target = 0;
        g_targetFbo = g_direct ? 0 : g_backFbo;
        g_targetWidth = g_backWidth;
        g_targetHeight = g_backHeight;
        g_targetFlipped = false;
    }
    bindTargetFramebuffer();
    // As with a render-target change on the original device, the viewport covers the new target.
    g_viewport = Viewport{0, 0, uint32_t(g_targetWidth), uint32_t(g_targetHeight), 0.0f, 1.0f};
    g_viewportDirty = g_glStateDirty = true;
    touch(kGroupTransform);
}

void setStreamSource(uint32_t buffer, const VertexLayout& layout) {
    g_streamBuffer = buffer;
    const bool pretransformedChanged = g_layout.pretransformed != layout.pretransformed;
    g_layout = layout;
    g_streamDirty = true;
    if (pretransformedChanged) g_programDirty = true;
}

void setIndices(uint32_t buffer) {
    if (g_indexBuffer == buffer) return;
    g_indexBuffer = buffer;
    g_indicesDirty = true;
}

void clear(bool color, bool depth, bool stencil, uint32_t argb, float z) {
    if (!g_ready) return;
    if (g_viewportDirty) applyViewport();
    // The clear covers the viewport (and the scissor rectangle while the scissor test is on).
    int x0 = int(g_viewport.x), y0 = int(g_viewport.y);
    int x1 = x0 + int(g_viewport.width), y1 = y0 + int(g_viewport.height);
    if (g_rs[kRsScissorTestEnable]) {
        x0 = std::max(x0, g_scissor[0]), y0 = std::max(y0, g_scissor[1]);
        x1 = std::min(x1, g_scissor[2]), y1 = std::min(y1, g_scissor[3]);
    }
    if (x1 <= x0 || y1 <= y0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, g_targetFlipped ? y0 : g_targetHeight - y1, x1 - x0, y1 - y0);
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
    g_glStateDirty = true;
}

void drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!primitiveCount || !prepareDraw() || !g_streamBuffer) return;
    GLsizei vertices = 0;
    const GLenum mode = primitiveMode(type, primitiveCount, &vertices);
    glDrawArrays(mode, GLint(startVertex), vertices);
}

void drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t startIndex, uint32_t primitiveCount) {
    if (!primitiveCount || !prepareDraw() || !g_streamBuffer || !g_indexBuffer) return;
    GLsizei indices = 0;
    const GLenum mode = primitiveMode(type, primitiveCount, &indices);
    glDrawElementsBaseVertex(mode, indices, GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(uintptr_t(startIndex) * 2), baseVertex);
}

bool readPixels(int x, int y, int width, int height, uint32_t* argb) {
    if (!g_ready || width <= 0 || height <= 0) return false;
    std::vector<uint32_t> rows(size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int glY = g_targetFlipped ? y : g_targetHeight - (y + height);
    glReadPixels(x, glY, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    for (int r = 0; r < height; ++r) {
        const int source = g_targetFlipped ? r : height - 1 - r;
        std::memcpy(argb + size_t(r) * width, &rows[size_t(source) * width], size_t(width) * 4);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace platform::gfx
