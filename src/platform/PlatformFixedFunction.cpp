// The fixed-function emulation: the program key the states ask for, programs built from the GLSL
// sources for each key, and the uniforms that carry transforms, lights, clip planes and alpha test.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/PlatformDeviceState.h"
#include "platform/PlatformFixedFunctionGlsl.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformLog.h"

namespace platform::gfx::detail {
namespace {

// ---- The program key ----------------------------------------------------------------------------------
//
// A program is built for each combination of the states it depends on; the key holds them as bit
// fields, and each field becomes a define of the GLSL sources under its name. Stage fields hold the
// colour and alpha operations and arguments of stages 0 and 1, one stage per 32 bits of `stages`
// (defines C0OP, C0A1, C0A2, A0OP, ... for stage 0); the other fields live in `rest`.

struct ProgramKey {
    uint64_t stages = 0;
    uint64_t rest = 0;
    bool operator==(const ProgramKey& o) const { return stages == o.stages && rest == o.rest; }
};
// Mixes both words into one hash. Keys that still collide are told apart by operator== in the map,
// so a poor hash would cost time but not pick a wrong program.
struct ProgramKeyHash {
    size_t operator()(const ProgramKey& k) const { return std::hash<uint64_t>()(k.stages * 0x9E3779B97F4A7C15ull ^ k.rest); }
};

// One field of `rest`: the GLSL define it becomes, its lowest bit and its width.
struct KeyField {
    const char* define;
    uint8_t shift, bits;
};
// Indexes kKeyFields, so the order here has to follow the table's. A mismatch would compile and
// put states under the wrong defines.
enum KeyFieldIndex {
    kKeyLighting, kKeyDiffuseFromVertex, kKeyBlendWeights, kKeyIndexed, kKeyPretransformed, kKeyTT0, kKeyTT1,
    kKeyTCI0, kKeyTCI1, kKeyTex0, kKeyTex1, kKeyAlphaFunc, kKeyClipMask, kKeySpecular, kKeyBatched, kKeyBatchTextures,
    kKeyFieldCount
};
// The bit ranges must not overlap, since put() ORs values in. CLIP_MASK, for instance, takes bits
// 16 to 21 and SPECULAR starts at 22. A value needing more bits than its width loses the upper
// ones.
constexpr KeyField kKeyFields[kKeyFieldCount] = {
    {"LIGHTING", 0, 1},   {"DIFFUSE_FROM_VERTEX", 1, 1}, {"BLEND_WEIGHTS", 2, 2}, {"INDEXED", 4, 1},
    {"PRETRANSFORMED", 5, 1}, {"TT0", 6, 1},  {"TT1", 7, 1},   {"TCI0", 8, 1},   {"TCI1", 9, 1},
    {"TEX0", 10, 1},      {"TEX1", 11, 1},  {"ALPHA_FUNC", 12, 4}, {"CLIP_MASK", 16, 6}, {"SPECULAR", 22, 1},
    {"BATCHED", 23, 1},       {"BATCH_TEXTURES", 24, 5}};

struct StageField {
    const char* define;  // with %u for the stage
    StageState state;
    uint8_t shift, bits;
};
constexpr uint32_t kKeyStages = 2;
constexpr uint32_t kStageKeyBits = 32;
// The six widths add up to exactly the 32 bits a stage has (4 + 6 + 6 for colour, the same for
// alpha). Widening one would run into the next stage.
constexpr StageField kStageFields[] = {
    {"C%uOP", kTssColorOp, 0, 4},   {"C%uA1", kTssColorArg1, 4, 6},  {"C%uA2", kTssColorArg2, 10, 6},
    {"A%uOP", kTssAlphaOp, 16, 4},  {"A%uA1", kTssAlphaArg1, 20, 6}, {"A%uA2", kTssAlphaArg2, 26, 6}};

uint64_t field(uint64_t bits, const KeyField& f) { return (bits >> f.shift) & ((uint64_t(1) << f.bits) - 1); }
// ORs the value in, so a field may be put just once into bits that start at zero.
void put(uint64_t* bits, KeyFieldIndex index, uint32_t value) {
    const KeyField& f = kKeyFields[index];
    *bits |= (uint64_t(value) & ((uint64_t(1) << f.bits) - 1)) << f.shift;
}

// The key of the program the current states need.
ProgramKey currentKey() {
    const States& st = g_states;
    ProgramKey key;
    for (uint32_t s = 0; s < kKeyStages; ++s) {
        // Stage 1 lands 32 bits above stage 0: its colour operation fills bits 32 to 35, its first
        // colour argument bits 36 to 41.
        for (const StageField& f : kStageFields)
            key.stages |= uint64_t(st.tss[s][f.state] & ((1u << f.bits) - 1)) << (kStageKeyBits * s + f.shift);
    }
    const bool pretransformed = st.layout.pretransformed;
    uint64_t r = 0;
    put(&r, kKeyLighting, st.rs[kRsLighting] ? 1 : 0);
    put(&r, kKeyDiffuseFromVertex, st.rs[kRsDiffuseMaterialSource] == kMcsColor1 ? 1 : 0);
    // Clamped before it is packed, because the field has two bits: a 4 would otherwise be masked
    // to 0 and turn blending off.
    put(&r, kKeyBlendWeights, std::min<uint32_t>(st.rs[kRsVertexBlend], 3));
    put(&r, kKeyIndexed, st.rs[kRsIndexedVertexBlendEnable] ? 1 : 0);
    put(&r, kKeyPretransformed, pretransformed ? 1 : 0);
    // A nonzero value in the low three flag bits turns the texture matrix on. The shader takes two
    // coordinates whatever the count, so the count itself stays out of the key.
    put(&r, kKeyTT0, (st.tss[0][kTssTextureTransformFlags] & 7) ? 1 : 0);
    put(&r, kKeyTT1, (st.tss[1][kTssTextureTransformFlags] & 7) ? 1 : 0);
    put(&r, kKeyTCI0, st.tss[0][kTssTexCoordIndex] & 1);
    put(&r, kKeyTCI1, st.tss[1][kTssTexCoordIndex] & 1);
    put(&r, kKeyTex0, st.textures[0] ? 1 : 0);
    put(&r, kKeyTex1, st.textures[1] ? 1 : 0);
    // With the test off the field is 0 and the fragment source compiles no test at all. With it
    // on, a function above 7 matches none of the source's branches, so nothing is discarded.
    put(&r, kKeyAlphaFunc, st.rs[kRsAlphaTestEnable] ? (st.rs[kRsAlphaFunc] & 15) : 0);
    put(&r, kKeyClipMask, st.rs[kRsClipPlaneEnable] & 63);
    // Kept at 0 where specular light cannot show, so that toggling the specular state without
    // lighting does not ask for another program.
    put(&r, kKeySpecular, st.rs[kRsLighting] && st.rs[kRsSpecularEnable] && !pretransformed ? 1 : 0);
    put(&r, kKeyBatched, g_drawingBatch ? 1 : 0);
    // Outside a batch the slot count is forced to 0. A count left over from an earlier batch would
    // otherwise give ordinary draws a different key and needless builds.
    put(&r, kKeyBatchTextures, g_drawingBatch ? g_batchTextureSlots : 0);
    key.rest = r;
    return key;
}

// ---- Programs ----------------------------------------------------------------------------------------

struct Program {
    GLuint name = 0;
    // World matrices that vertex blending reads, 1 without blending. This is not the size of a
    // batched program's array.
    int blendMatrices = 1;
    GLint world = -1, viewProj = -1, flipY = -1, vp = -1, texMat0 = -1, texMat1 = -1;
    GLint ambient = -1, matDiffuse = -1, matAmbient = -1, matEmissive = -1, matSpecular = -1, lightDiffuse = -1,
          lightAmbient = -1, lightSpecular = -1, lightPos = -1, lightDir = -1, lightAtt = -1, lightSpot = -1,
          lightOn = -1, eye = -1;
    GLint clipPlanes = -1;
    GLint alphaRef = -1;
    // The version of each state group last uploaded to this program. OpenGL keeps uniform values
    // per program, so these are kept per program too.
    uint32_t seen[kGroupCount];
};

// The programs built so far by key, and the one in use. Never destroyed, as the object table.
struct ProgramCache {
    // The map owns its Program objects; deletePrograms frees them along with their OpenGL names.
    std::unordered_map<ProgramKey, Program*, ProgramKeyHash>& byKey = *new std::unordered_map<ProgramKey, Program*, ProgramKeyHash>();
    Program* current = nullptr;
    // The key `current` was chosen for; it means nothing while `current` is null.
    ProgramKey currentKey;
};
ProgramCache g_programs;
uint64_t g_programsBuilt = 0;
// Time spent in buildProgram, failed builds included, while g_programsBuilt counts successes.
double g_programBuildMs = 0.0;

// Returns the shader name, or 0 after deleting the failed shader and copying the driver's log to
// *why. A null why drops the log.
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

// A batched program's stage 0 texture: the one of the fragment's draw, from BATCH_TEXTURES units.
// The slot is the same over a primitive, so the derivatives that choose the level are those of
// the one texture. (GLSL 3.30 indexes sampler arrays only by constants: one test per slot.)
std::string batchTextureChoice(const ProgramKey& key) {
    if (!field(key.rest, kKeyFields[kKeyBatched])) return std::string();
    // At least one slot, because GLSL does not allow an array of size zero.
    const uint32_t slots = std::max<uint32_t>(1, uint32_t(field(key.rest, kKeyFields[kKeyBatchTextures])));
    std::string text = "flat in int v_textureSlot;\nuniform sampler2D u_batchTexture[" + std::to_string(slots) +
                       "];\nvec4 batchTexture(vec2 uv) {\n";
    // Slot 0 gets no test, as it is the closing return. With 3 slots the text tests for 1 and 2,
    // and any other value reads texture 0.
    for (uint32_t i = 1; i < slots; ++i) {
        const std::string n = std::to_string(i);
        text += "    if (v_textureSlot == " + n + ") return texture(u_batchTexture[" + n + "], uv);\n";
    }
    return text + "    return texture(u_batchTexture[0], uv);\n}\n";
}

Program* buildProgramNow(const ProgramKey& key, std::string* why);

// Times buildProgramNow and counts the programs it yields. The result is not entered in the cache;
// that is left to the caller.
Program* buildProgram(const ProgramKey& key, std::string* why) {
    const auto start = std::chrono::steady_clock::now();
    Program* p = buildProgramNow(key, why);
    g_programBuildMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (p) ++g_programsBuilt;
    return p;
}

Program* buildProgramNow(const ProgramKey& key, std::string* why) {
    // The version line has to come before everything else in a shader, so it opens the defines and
    // the GLSL sources carry none.
    std::string defines = "#version 330 core\n" + attributeSlotDefines();
    char text[64];
    auto define = [&](const char* name, unsigned value) {
        std::snprintf(text, sizeof text, "#define %s %u\n", name, value);
        defines += text;
    };
    // Fields that are 0 are defined as well: the sources test them with #if, where GLSL does not
    // take an undefined name as 0.
    for (const KeyField& f : kKeyFields) define(f.define, unsigned(field(key.rest, f)));
    for (uint32_t s = 0; s < kKeyStages; ++s) {
        for (const StageField& f : kStageFields) {
            char name[16];
            // The table's name serves as the format: "C%uA1" becomes C0A1 for stage 0 and C1A1 for
            // stage 1.
            std::snprintf(name, sizeof name, f.define, unsigned(s));
            define(name, unsigned((key.stages >> (kStageKeyBits * s + f.shift)) & ((1u << f.bits) - 1)));
        }
    }
    const int blendWeights = int(field(key.rest, kKeyFields[kKeyBlendWeights]));
    const bool indexed = field(key.rest, kKeyFields[kKeyIndexed]) != 0;
    const bool batched = field(key.rest, kKeyFields[kKeyBatched]) != 0;
    // Without indices, n weights blend n + 1 matrices, the last taking what the weights leave of
    // 1: two weights need three matrices. Indexed vertices may name any matrix, so they get the
    // full array.
    const int blendMats = blendWeights == 0 ? 1 : (indexed ? int(kMaxBlendMatrices) : blendWeights + 1);
    // A batched program holds one world matrix per draw slot instead. Neither g_batchMatrixLimit
    // nor clipControl below is in the key, so a cached program keeps the values it was built with.
    const int worldMats = batched ? int(g_batchMatrixLimit) : blendMats;
    define("ATTR_TFACTOR", kAttrTFactor);
    define("ATTR_BATCH", kAttrBatch);
    // Without clip control OpenGL expects depth from -w to w while the engine's runs from 0 to w.
    // The shader then maps z to 2z - w, which takes 0 to -w and leaves w at w.
    define("REMAP_Z", g_device.clipControl ? 0 : 1);
    define("WORLD_MATS", unsigned(worldMats));
    GLuint vs = compile(GL_VERTEX_SHADER, defines + kFixedFunctionVertexSource, why);
    if (!vs) return nullptr;
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines + batchTextureChoice(key) + kFixedFunctionFragmentSource, why);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting the shaders here just marks them: OpenGL frees them once the program they are
    // attached to is gone.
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
    p->blendMatrices = blendMats;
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
    // glUniform1i writes to the program in use, so the new one must be bound first. It stays bound
    // on return while g_programs.current still names the former one; callers have to bind or reset
    // accordingly.
    glUseProgram(program);
    glUniform1i(loc("u_sampler0"), 0);
    glUniform1i(loc("u_sampler1"), 1);
    if (batched) {
        for (uint32_t i = 0; i < field(key.rest, kKeyFields[kKeyBatchTextures]); ++i) {
            const std::string name = "u_batchTexture[" + std::to_string(i) + "]";
            glUniform1i(loc(name.c_str()), GLint(kBatchFirstUnit + i));
        }
    }
    // Marks each group as not yet uploaded, so the first uploadUniforms with this program sends
    // what it uses.
    for (uint32_t& s : p->seen) s = ~0u;
    return p;
}

// The eye's place in the world: where the view matrix (row vectors, rotation and translation, maybe
// scaled) takes the origin from.
void viewOrigin(float out[3]) {
    const float* m = g_states.view;
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    out[0] = out[1] = out[2] = 0.0f;
    // A matrix that flattens space has no inverse; the eye then stays at the origin instead of
    // dividing by nearly zero.
    if (std::fabs(det) < 1e-12f) return;
    // eye = -t * inverse(upper 3x3)
    const float inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                          (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                          (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    const float t[3] = {m[12], m[13], m[14]};
    // The eye is the point the view sends to the origin: eye * M + t = 0. With no rotation and t =
    // (0, 0, 5) it is (0, 0, -5).
    for (int col = 0; col < 3; ++col) out[col] = -(t[0] * inv[col] + t[1] * inv[3 + col] + t[2] * inv[6 + col]);
}

// Sends the state groups whose version differs from the one this program last saw. The program
// must be in use, since glUniform calls act on the bound one.
void uploadUniforms(Program& p) {
    if (p.seen[kGroupTransform] != g_states.versions[kGroupTransform]) {
        // Matrices go up without transposing. Stored row by row for row vectors, they are read by
        // OpenGL column by column, which gives the transpose that the shader's matrix * vector
        // order needs.
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, g_states.viewProjection);
        // The target's flip and the viewport share the transform group's version, so a change to
        // either reaches the shader when that version moves.
        glUniform1f(p.flipY, g_device.target.flipped ? -1.0f : 1.0f);
        // The shader divides by the viewport's width and height, hence at least 1 for each.
        glUniform4f(p.vp, float(g_states.viewport.x), float(g_states.viewport.y), float(std::max(1u, g_states.viewport.width)),
                    float(std::max(1u, g_states.viewport.height)));
        p.seen[kGroupTransform] = g_states.versions[kGroupTransform];
    }
    if (p.seen[kGroupWorld0] != g_states.versions[kGroupWorld0]) {
        glUniformMatrix4fv(p.world, 1, GL_FALSE, g_states.worlds[0]);
        p.seen[kGroupWorld0] = g_states.versions[kGroupWorld0];
    }
    // Blending programs take the whole run of matrices starting at worlds[0], which must lie one
    // after another in memory.
    if (p.blendMatrices > 1 && p.seen[kGroupBlend] != g_states.versions[kGroupBlend]) {
        glUniformMatrix4fv(p.world, p.blendMatrices, GL_FALSE, g_states.worlds[0]);
        p.seen[kGroupBlend] = g_states.versions[kGroupBlend];
    }
    if (p.seen[kGroupTexMatrix] != g_states.versions[kGroupTexMatrix]) {
        if (p.texMat0 >= 0) glUniformMatrix4fv(p.texMat0, 1, GL_FALSE, g_states.texMatrices[0]);
        if (p.texMat1 >= 0) glUniformMatrix4fv(p.texMat1, 1, GL_FALSE, g_states.texMatrices[1]);
        p.seen[kGroupTexMatrix] = g_states.versions[kGroupTexMatrix];
    }
    // A program without lighting has no u_lightOn and skips the group. Its seen version then stays
    // behind, which costs no more than this comparison.
    if (p.seen[kGroupLights] != g_states.versions[kGroupLights] && p.lightOn >= 0) {
        float ambient[4];
        argbToVec(g_states.rs[kRsAmbient], ambient);
        glUniform4fv(p.ambient, 1, ambient);
        glUniform4fv(p.matDiffuse, 1, g_states.material.diffuse);
        glUniform4fv(p.matAmbient, 1, g_states.material.ambient);
        glUniform4fv(p.matEmissive, 1, g_states.material.emissive);
        // The specular power travels in the fourth component, which the shader reads as the
        // exponent.
        const float matSpecular[4] = {g_states.material.specular[0], g_states.material.specular[1], g_states.material.specular[2], g_states.material.power};
        glUniform4fv(p.matSpecular, 1, matSpecular);
        float diffuse[kMaxLights][4], amb[kMaxLights][4], spec[kMaxLights][4], pos[kMaxLights][4], dir[kMaxLights][4],
            att[kMaxLights][4], spot[kMaxLights][4];
        GLint on[kMaxLights];
        // The vertex source declares these arrays with four entries, so kMaxLights has to agree
        // with it. Lights that are off are copied too, and the shader passes over them by their
        // `on` flag.
        for (uint32_t i = 0; i < kMaxLights; ++i) {
            const Light& l = g_states.lights[i];
            std::memcpy(diffuse[i], l.diffuse, sizeof l.diffuse);
            std::memcpy(amb[i], l.ambient, sizeof l.ambient);
            std::memcpy(spec[i], l.specular, sizeof l.specular);
            pos[i][0] = l.position[0], pos[i][1] = l.position[1], pos[i][2] = l.position[2], pos[i][3] = float(l.type);
            dir[i][0] = l.direction[0], dir[i][1] = l.direction[1], dir[i][2] = l.direction[2], dir[i][3] = 0;
            att[i][0] = l.attenuation[0], att[i][1] = l.attenuation[1], att[i][2] = l.attenuation[2], att[i][3] = l.range;
            // Theta and phi are full cone angles. Cosines of their halves let the shader compare
            // with a dot product directly: a phi of 90 degrees gives about 0.707.
            spot[i][0] = std::cos(l.theta * 0.5f), spot[i][1] = std::cos(l.phi * 0.5f), spot[i][2] = l.falloff, spot[i][3] = 0;
            on[i] = g_states.lightOn[i] ? 1 : 0;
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
        // The eye goes up with the lights, so a moved view changes the highlights once the light
        // group's version moves.
        viewOrigin(eye);
        glUniform3fv(p.eye, 1, eye);
        p.seen[kGroupLights] = g_states.versions[kGroupLights];
    }
    if (p.seen[kGroupClip] != g_states.versions[kGroupClip] && p.clipPlanes >= 0) {
        glUniform4fv(p.clipPlanes, kMaxClipPlanes, &g_states.clipPlanes[0][0]);
        p.seen[kGroupClip] = g_states.versions[kGroupClip];
    }
    if (p.seen[kGroupFragment] != g_states.versions[kGroupFragment]) {
        // The reference stays in 0 to 255, the scale to which the fragment source rounds alpha
        // before comparing.
        if (p.alphaRef >= 0) glUniform1f(p.alphaRef, float(g_states.rs[kRsAlphaRef] & 255));
        p.seen[kGroupFragment] = g_states.versions[kGroupFragment];
    }
}

}  // namespace

std::string attributeSlotDefines() {
    // A name's place here is its slot number, so the order must follow the kAttr constants. The
    // assertion checks the count, not the order.
    static const char* const kNames[] = {"ATTR_POSITION", "ATTR_BLEND_WEIGHT", "ATTR_NORMAL",       "ATTR_DIFFUSE",
                                         "ATTR_TEX0",     "ATTR_TEX1",         "ATTR_BLEND_INDICES"};
    static_assert(sizeof kNames / sizeof kNames[0] == kAttrCount, "a name for every attribute slot");
    std::string text;
    for (uint32_t slot = 0; slot < kAttrCount; ++slot)
        text += std::string("#define ") + kNames[slot] + " " + std::to_string(slot) + "\n";
    return text;
}

// Builds the program for the present states ahead of the first draw. The build leaves it bound
// outside the cache's knowledge, so current is cleared and the flag set to make useStateProgram
// choose and bind afresh.
bool buildFirstProgram(std::string* why) {
    Program* p = buildProgram(currentKey(), why);
    if (!p) return false;
    g_programs.byKey[currentKey()] = p;
    g_programs.current = nullptr;
    g_dirty.program = true;
    return true;
}

// Needs the OpenGL context that made the programs. It leaves g_dirty.program alone, so that flag
// must be set before useStateProgram will choose a program again.
void deletePrograms() {
    for (auto& entry : g_programs.byKey) {
        glDeleteProgram(entry.second->name);
        delete entry.second;
    }
    g_programs.byKey.clear();
    g_programs.current = nullptr;
}

// With no current program, the next useStateProgram that finds the dirty flag set binds again even
// for an unchanged key.
void forgetCurrentProgram() { g_programs.current = nullptr; }

// Makes the program for the current states the one in use, building it on first need. It trusts
// g_dirty.program: a state change that affects the key has to set that flag or the old program
// stays.
bool useStateProgram() {
    if (!g_dirty.program) return true;
    ProgramKey key = currentKey();
    if (!g_programs.current || !(key == g_programs.currentKey)) {
        auto it = g_programs.byKey.find(key);
        Program* p = nullptr;
        if (it != g_programs.byKey.end()) {
            p = it->second;
        } else {
            std::string why;
            p = buildProgram(key, &why);
            // A failed key is not cached and the dirty flag stays set, so the next call tries the
            // build again and reports again.
            if (!p) {
                platform::logReport(2, "Graphics program not built: %s", why.c_str());
                return false;
            }
            g_programs.byKey[key] = p;
        }
        if (p != g_programs.current) glUseProgram(p->name);
        g_programs.current = p;
        g_programs.currentKey = key;
    }
    g_dirty.program = false;
    return true;
}

// Call after useStateProgram has succeeded: current is dereferenced unchecked and must also be the
// bound program.
void uploadStateUniforms() { uploadUniforms(*g_programs.current); }

// Fills the world array of the current program, which should be a batched one; count may not
// exceed the g_batchMatrixLimit it was built with. A vertex's a_batch.x picks its matrix from
// here.
void uploadBatchWorlds(const float* matrices, uint32_t count) {
    Program& p = *g_programs.current;
    glUniformMatrix4fv(p.world, GLsizei(count), GL_FALSE, matrices);
    // The state's own world matrix goes up again before the next draw with this program.
    p.seen[kGroupWorld0] = ~0u;
}

}  // namespace platform::gfx::detail

// A running total that deletePrograms does not lower.
uint64_t platform::gfx::deviceProgramsBuilt() { return detail::g_programsBuilt; }
double platform::gfx::deviceProgramBuildMs() { return detail::g_programBuildMs; }
