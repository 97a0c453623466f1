// Effect programs on OpenGL: compiling GLSL effect sources, their parameter tables and uploads, and
// the effect draws that reuse the device layer's state set-up with the effect's program.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/PlatformShaders.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/GlPrimitives.h"
#include "platform/PlatformDeviceState.h"

namespace platform::gfx {

namespace {

// Effects are built from one GLSL source that is compiled twice, once per stage, and then drawn
// with the vertex streams, textures and render state of the device layer. Creating an effect,
// asking for parameters and setting values only touch memory under the effect's lock, while
// compiling and drawing need the device thread. Values wait as dirty parameters until an effect
// draw uploads them. An effect draws between beginEffect and endEffect, through one shared active
// pointer; with none active the draw calls fall back to the device's own.
struct Parameter {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    GLint size = 0;  // array length of the uniform
    std::vector<float> floats;
    int intValue = 0;
    bool isInt = false;
    bool hasValue = false;
    bool dirty = false;
    bool resolved = false;  // location, type and size looked up in the program
};

}  // namespace

// The lock guards all other fields. The parameter list only grows, so an index handed out by
// effectParameter stays valid for the life of the effect. The program stays 0 until a link
// succeeds.
struct EffectProgram {
    std::mutex lock;
    std::string source;
    EffectState state = EffectState::kPending;
    GLuint program = 0;
    GLint flipLocation = -1, remapLocation = -1, viewportLocation = -1;
    std::vector<Parameter> parameters;
};

namespace {

struct Uniform {
    GLint location;
    GLenum type;
    GLint size;
};

// Not owned: destroyEffectProgram clears it when the active effect goes, so later draws fall back
// to the device's program.
EffectProgram* g_active = nullptr;
// Programs of effects destroyed away from the device thread, deleted there later.
std::mutex g_garbageLock;
// Allocated once and never destroyed, so an effect destroyed during process exit can still add its
// program.
std::vector<GLuint>& g_garbage = *new std::vector<GLuint>();
int g_remapZ = -1;  // unknown until the first effect draw

// Must run on the device thread. The list is swapped out under the lock, so other threads queueing
// programs don't wait for the OpenGL calls.
void collectGarbage() {
    std::vector<GLuint> programs;
    {
        std::lock_guard<std::mutex> guard(g_garbageLock);
        if (g_garbage.empty()) return;
        programs.swap(g_garbage);
    }
    for (GLuint p : programs) glDeleteProgram(p);
}

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null, so a length of 1 is an empty log.
    if (length <= 1) return std::string();
    std::string text(size_t(length), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The source with a leading "#version" line blanked (line numbers stay).
std::string withoutVersion(const std::string& source) {
    // Only white space may come before the directive for it to be found. The newline that ends it
    // is kept: "#version 330\nvoid main()" becomes "\nvoid main()".
    size_t start = source.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || source.compare(start, 8, "#version") != 0) return source;
    std::string out = source;
    const size_t end = out.find('\n', start);
    out.replace(start, (end == std::string::npos ? out.size() : end) - start, "");
    return out;
}

const std::string& commonDefines() {
    // GLSL wants the version directive ahead of everything else, so this text must open both
    // stages, and a version line in the effect's own source has to be blanked.
    static const std::string text = "#version 330 core\n" + detail::attributeSlotDefines();
    return text;
}

// The shader is returned even when it fails to compile, and the caller deletes it in both cases.
// Messages are appended, warnings of a successful compile included.
GLuint compileStage(GLenum type, const std::string& text, std::string* messages, bool* ok) {
    GLuint shader = glCreateShader(type);
    const char* p = text.c_str();
    glShaderSource(shader, 1, &p, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    const std::string log = infoLog(shader, false);
    if (!log.empty()) *messages += std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
    *ok = status != 0;
    return shader;
}

void resolveParameter(Parameter& p, const std::unordered_map<std::string, Uniform>& uniforms) {
    p.resolved = true;
    auto it = uniforms.find(p.name);
    if (it == uniforms.end()) {
        // A name the program lacks keeps its place in the list, so the indices after it don't
        // shift; the location of -1 makes uploads skip it.
        p.location = -1;
        return;
    }
    p.location = it->second.location;
    p.type = it->second.type;
    p.size = it->second.size;
    // A value set before the compile is marked for upload at the first draw.
    p.dirty = p.hasValue;
}

// Compiles under the effect's lock, on the device thread.
bool compileLocked(EffectProgram& e, std::string* messages) {
    // An effect compiles once. Later calls return the first outcome and leave the messages alone;
    // a failure is final.
    if (e.state != EffectState::kPending) return e.state == EffectState::kReady;
    std::string log;
    const std::string body = withoutVersion(e.source);
    // The macro renames the body's main to vl_effect_main, so the main added after it can call it
    // and then adjust the position. On a viewport 800 wide, 1/800 is half a pixel, since clip
    // space spans 2 units; multiplying by w keeps the shift intact through the perspective divide.
    // The depth remap turns 0..w into -w..w, so z = 0.25w becomes -0.5w. The line directive makes
    // compile errors count from the start of the effect's source.
    const std::string vertexText = commonDefines() +
                                   "#define VERTEX 1\nuniform float vl_flipY;\nuniform float vl_remapZ;\n"
                                   "uniform vec4 vl_viewport;\n#define main vl_effect_main\n#line 1\n" +
                                   body +
                                   "\n#undef main\nvoid main() {\n    vl_effect_main();\n"
                                   // Pixel centres on whole coordinates, as in the device's own programs.
                                   "    gl_Position.xy += vec2(1.0 / vl_viewport.z, -1.0 / vl_viewport.w) * gl_Position.w;\n"
                                   "    gl_Position.y *= vl_flipY;\n"
                                   "    if (vl_remapZ != 0.0) gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n}\n";
    // The body's main is the real entry point here; the same source tells the stages apart by
    // VERTEX and FRAGMENT.
    const std::string fragmentText = commonDefines() + "#define FRAGMENT 1\n#line 1\n" + body;
    bool vsOk = false, fsOk = false;
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertexText, &log, &vsOk);
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragmentText, &log, &fsOk);
    GLuint program = 0;
    if (vsOk && fsOk) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        const std::string linkLog = infoLog(program, true);
        if (!linkLog.empty()) log += "link: " + linkLog;
        if (!linked) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader still attached to a program is only marked for deletion, so the linked program is
    // not harmed.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (messages) *messages = log;
    if (!program) {
        e.state = EffectState::kFailed;
        for (Parameter& p : e.parameters) p.location = -1;
        return false;
    }

    std::unordered_map<std::string, Uniform> uniforms;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // Setting sampler units with glUniform1i acts on the current program, so the new one is made
    // current for the loop and the earlier one is put back for the device layer.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, &length, &size, &type, name);
        std::string key(name, size_t(std::max<GLsizei>(length, 0)));
        // OpenGL reports an array under its first element, so "name[0]" is stored as "name", the
        // form callers ask for.
        if (key.size() > 3 && key.compare(key.size() - 3, 3, "[0]") == 0) key.resize(key.size() - 3);
        const GLint location = glGetUniformLocation(program, key.c_str());
        // Built-ins and members of uniform blocks are active uniforms without a location.
        if (location < 0) continue;
        uniforms[key] = Uniform{location, type, size};
        if (type == GL_SAMPLER_2D) {
            int unit = 0;
            // "g_sampler3" reads texture unit 3, as long as the digit is below kMaxStages. Any
            // other 2D sampler name reads unit 0.
            if (key.size() == 10 && key.compare(0, 9, "g_sampler") == 0 && key[9] >= '0' && key[9] < char('0' + kMaxStages))
                unit = key[9] - '0';
            glUniform1i(location, unit);
        }
    }
    glUseProgram(GLuint(previous));
    // The linker may drop an unused uniform; its location is then -1, which the draw checks before
    // setting it.
    auto own = [&](const char* name) {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? -1 : it->second.location;
    };
    e.flipLocation = own("vl_flipY");
    e.remapLocation = own("vl_remapZ");
    e.viewportLocation = own("vl_viewport");
    e.program = program;
    e.state = EffectState::kReady;
    for (Parameter& p : e.parameters) resolveParameter(p, uniforms);
    // Parameters looked up later find their uniforms by name again.
    return true;
}

// Type and size are overwritten by each uniform visited, so they describe the wanted one only when
// the result is not -1.
GLint lookupUniform(EffectProgram& e, const std::string& name, GLenum* type, GLint* size) {
    GLint count = 0;
    glGetProgramiv(e.program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char text[256];
        GLsizei length = 0;
        glGetActiveUniform(e.program, GLuint(i), sizeof text, &length, size, type, text);
        std::string key(text, size_t(std::max<GLsizei>(length, 0)));
        if (key.size() > 3 && key.compare(key.size() - 3, 3, "[0]") == 0) key.resize(key.size() - 3);
        if (key == name) return glGetUniformLocation(e.program, key.c_str());
    }
    return -1;
}

void resolveLater(EffectProgram& e, Parameter& p) {
    // Set even when the name isn't found, so the search through the program's uniforms runs once
    // per parameter.
    p.resolved = true;
    GLenum type = 0;
    GLint size = 0;
    p.location = lookupUniform(e, p.name, &type, &size);
    p.type = type;
    p.size = size;
}

// The effect's program must be current and its lock held. The dirty mark goes even when nothing
// can be uploaded; only a newly set value brings another try.
void uploadParameter(EffectProgram& e, Parameter& p) {
    if (!p.resolved) resolveLater(e, p);
    p.dirty = false;
    if (p.location < 0 || !p.hasValue) return;
    auto floatsFor = [&](size_t perElement) -> GLsizei {
        // Counts whole elements, limited by the uniform's array length: 10 floats for a vec4 array
        // of 8 give 10 / 4 = 2 elements, and the last 2 floats are ignored. Too few floats for one
        // element give 0, which skips the upload.
        return GLsizei(std::min<size_t>(size_t(std::max(p.size, 1)), p.floats.size() / perElement));
    };
    if (p.isInt) {
        // An integer is converted for a float uniform; for other types than these three it is
        // ignored.
        if (p.type == GL_INT || p.type == GL_BOOL) glUniform1i(p.location, p.intValue);
        else if (p.type == GL_FLOAT) glUniform1f(p.location, float(p.intValue));
        return;
    }
    const float* v = p.floats.data();
    GLsizei n = 0;
    switch (p.type) {
        case GL_FLOAT: if ((n = floatsFor(1)) > 0) glUniform1fv(p.location, n, v); break;
        case GL_FLOAT_VEC2: if ((n = floatsFor(2)) > 0) glUniform2fv(p.location, n, v); break;
        case GL_FLOAT_VEC3: if ((n = floatsFor(3)) > 0) glUniform3fv(p.location, n, v); break;
        case GL_FLOAT_VEC4: if ((n = floatsFor(4)) > 0) glUniform4fv(p.location, n, v); break;
        // GL_TRUE transposes on upload: the 16 floats are taken as rows, while GLSL stores
        // columns.
        case GL_FLOAT_MAT4: if ((n = floatsFor(16)) > 0) glUniformMatrix4fv(p.location, n, GL_TRUE, v); break;
        case GL_INT:
        case GL_BOOL:
            if (!p.floats.empty()) glUniform1i(p.location, int(p.floats[0]));
            break;
        default: break;
    }
}

// Switches from the device's program (current after its draw) to the active effect's, with the
// effect's values and the target's orientation; returns the device's program to switch back to.
GLuint useEffectProgram(EffectProgram& e) {
    GLint deviceProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &deviceProgram);
    // Stays 1, no flip, when no program is current or it has no u_flipY.
    float flipY = 1.0f;
    if (deviceProgram) {
        const GLint location = glGetUniformLocation(GLuint(deviceProgram), "u_flipY");
        if (location >= 0) glGetUniformfv(GLuint(deviceProgram), location, &flipY);
    }
    if (g_remapZ < 0) {
        // Old errors are drained first, so that the check below sees only this query's. A context
        // that doesn't know the clip depth mode raises an error and gets the remap, as does one
        // whose range is not zero to one.
        while (glGetError() != GL_NO_ERROR) {
        }
        GLint mode = 0;
        glGetIntegerv(GL_CLIP_DEPTH_MODE, &mode);
        g_remapZ = (glGetError() == GL_NO_ERROR && mode == GL_ZERO_TO_ONE) ? 0 : 1;
    }
    glUseProgram(e.program);
    const Viewport vp = getViewport();
    if (e.flipLocation >= 0) glUniform1f(e.flipLocation, flipY);
    if (e.remapLocation >= 0) glUniform1f(e.remapLocation, float(g_remapZ));
    if (e.viewportLocation >= 0)
        glUniform4f(e.viewportLocation, float(vp.x), float(vp.y), float(std::max(1u, vp.width)),
                    float(std::max(1u, vp.height)));
    // Uniform values stay in the program between draws, so clean parameters need no new upload.
    for (Parameter& p : e.parameters)
        if (p.dirty || !p.resolved) uploadParameter(e, p);
    return GLuint(deviceProgram);
}

// Whether the device's draw left a vertex stream to draw from (it disables every attribute without one).
bool streamReady() {
    GLint enabled = 0;
    glGetVertexAttribiv(kAttrPosition, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

}  // namespace

// ---- Effects ------------------------------------------------------------------------------------------------

EffectProgram* createEffectProgram(const std::string& source) {
    // No OpenGL call is made here, so any thread may create an effect; it stays pending until a
    // compile or beginEffect.
    auto* effect = new EffectProgram();
    effect->source = source;
    return effect;
}

// No other thread may still be using the effect, since it is deleted after its lock is released.
// OpenGL programs can be deleted only with the context at hand, so on other threads the program is
// queued for collectGarbage.
void destroyEffectProgram(EffectProgram* effect) {
    if (!effect) return;
    if (g_active == effect) g_active = nullptr;
    GLuint program = 0;
    {
        std::lock_guard<std::mutex> guard(effect->lock);
        program = effect->program;
    }
    if (program) {
        if (onDeviceThread()) {
            glDeleteProgram(program);
        } else {
            std::lock_guard<std::mutex> guard(g_garbageLock);
            g_garbage.push_back(program);
        }
    }
    delete effect;
}

bool compileEffectProgram(EffectProgram* effect, std::string* messages) {
    if (messages) messages->clear();
    // Off the device thread nothing is compiled; the answer is whether the effect is already
    // ready.
    if (!effect || !onDeviceThread()) return effect && effectState(effect) == EffectState::kReady;
    collectGarbage();
    std::lock_guard<std::mutex> guard(effect->lock);
    return compileLocked(*effect, messages);
}

EffectState effectState(const EffectProgram* effect) {
    if (!effect) return EffectState::kFailed;
    auto* e = const_cast<EffectProgram*>(effect);
    std::lock_guard<std::mutex> guard(e->lock);
    return e->state;
}

// The result is an index into the parameter list. While the effect is pending, a new name is
// accepted unchecked, and the compile later finds out whether the program has it.
int effectParameter(EffectProgram* effect, const std::string& name) {
    if (!effect) return -1;
    std::lock_guard<std::mutex> guard(effect->lock);
    for (size_t i = 0; i < effect->parameters.size(); ++i) {
        if (effect->parameters[i].name != name) continue;
        if (effect->state != EffectState::kPending && effect->parameters[i].location < 0) return -1;
        return int(i);
    }
    if (effect->state == EffectState::kFailed) return -1;
    Parameter p;
    p.name = name;
    // Off the device thread a ready program is asked at the next draw.
    if (effect->state == EffectState::kReady && onDeviceThread()) {
        resolveLater(*effect, p);
        if (p.location < 0) return -1;
    }
    effect->parameters.push_back(std::move(p));
    return int(effect->parameters.size() - 1);
}

void setEffectFloats(EffectProgram* effect, int parameter, const float* values, uint32_t count) {
    // A null array is accepted with a count of 0; it leaves the parameter without floats, and the
    // draw then uploads nothing for it.
    if (!effect || parameter < 0 || (!values && count)) return;
    std::lock_guard<std::mutex> guard(effect->lock);
    if (size_t(parameter) >= effect->parameters.size()) return;
    Parameter& p = effect->parameters[size_t(parameter)];
    p.floats.assign(values, values + count);
    p.isInt = false;
    p.hasValue = p.dirty = true;
}

void setEffectInt(EffectProgram* effect, int parameter, int value) {
    if (!effect || parameter < 0) return;
    std::lock_guard<std::mutex> guard(effect->lock);
    if (size_t(parameter) >= effect->parameters.size()) return;
    Parameter& p = effect->parameters[size_t(parameter)];
    p.intValue = value;
    // Picks which stored value is uploaded; floats set earlier stay but are not used.
    p.isInt = true;
    p.hasValue = p.dirty = true;
}

bool beginEffect(EffectProgram* effect) {
    if (!effect || !onDeviceThread()) return false;
    collectGarbage();
    {
        std::lock_guard<std::mutex> guard(effect->lock);
        // Compiles on first use. On failure the effect that was active before stays active.
        if (!compileLocked(*effect, nullptr)) return false;
    }
    g_active = effect;
    return true;
}

void endEffect() { g_active = nullptr; }

EffectProgram* activeEffect() { return g_active; }

// The device draws the first primitive with rasterization off, which brings every state, buffer,
// texture and uniform of the draw into OpenGL; the effect's program then draws all of them.
void drawPrimitiveWithEffect(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    EffectProgram* e = g_active;
    if (!e || !onDeviceThread()) {
        drawPrimitive(type, startVertex, primitiveCount);
        return;
    }
    if (!primitiveCount) return;
    // Draws batched before go first; this one goes to OpenGL as it is.
    detail::flushDraws();
    // A clear is void while the rasterizer discards: an owed one goes now.
    detail::settleDepthClear();
    // With batching on, the set-up draw could be held back and issued after discarding ends. The
    // earlier setting is restored afterwards.
    const bool batching = detail::g_batchingOn;
    detail::g_batchingOn = false;
    glEnable(GL_RASTERIZER_DISCARD);
    drawPrimitive(type, startVertex, 1);
    glDisable(GL_RASTERIZER_DISCARD);
    detail::g_batchingOn = batching;
    if (!streamReady()) return;
    // Held through the draw, so a value set from another thread waits and applies to a later draw.
    std::lock_guard<std::mutex> guard(e->lock);
    const GLuint deviceProgram = useEffectProgram(*e);
    GLsizei vertices = 0;
    const GLenum mode = primitiveMode(type, primitiveCount, &vertices);
    glDrawArrays(mode, GLint(startVertex), vertices);
    // The device layer gets back the program that its own draw left current.
    glUseProgram(deviceProgram);
}

void drawIndexedPrimitiveWithEffect(PrimitiveType type, int32_t baseVertex, uint32_t startIndex, uint32_t primitiveCount) {
    EffectProgram* e = g_active;
    if (!e || !onDeviceThread()) {
        drawIndexedPrimitive(type, baseVertex, startIndex, primitiveCount);
        return;
    }
    if (!primitiveCount) return;
    // Draws batched before go first; this one goes to OpenGL as it is.
    detail::flushDraws();
    // A clear is void while the rasterizer discards: an owed one goes now.
    detail::settleDepthClear();
    const bool batching = detail::g_batchingOn;
    detail::g_batchingOn = false;
    glEnable(GL_RASTERIZER_DISCARD);
    // One primitive is enough to bind the vertex and index buffers; discarding keeps it off the
    // target.
    drawIndexedPrimitive(type, baseVertex, startIndex, 1);
    glDisable(GL_RASTERIZER_DISCARD);
    detail::g_batchingOn = batching;
    GLint indices = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indices);
    // Without a bound index buffer the offset passed to the draw below would have nothing to refer
    // to.
    if (!streamReady() || !indices) return;
    std::lock_guard<std::mutex> guard(e->lock);
    const GLuint deviceProgram = useEffectProgram(*e);
    GLsizei count = 0;
    const GLenum mode = primitiveMode(type, primitiveCount, &count);
    // Indices are 16-bit, so the offset is in bytes: a start index of 6 begins at byte 12. OpenGL
    // adds baseVertex to each index it reads.
    glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uintptr_t(startIndex) * 2),
                             baseVertex);
    glUseProgram(deviceProgram);
}

void effectShaderVersions(int32_t* pixel, int32_t* vertex) {
    // Both outputs get the same value, 0 until the device is ready; either pointer may be null.
    const int32_t version = deviceReady() ? 0x0300 : 0;
    if (pixel) *pixel = version;
    if (vertex) *vertex = version;
}

}  // namespace platform::gfx
