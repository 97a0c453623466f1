// The bare OpenGL side of the drawing benchmarks: the device and window they share, the frame timer
// and trial medians, a batch of textured quads drawn by a plain program, the pixel comparison of
// both sides, the lines that print the figures, and the build folder a benchmark runs from.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cGMeshAnimation.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformWindow.h"

namespace baregl {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// ---- Device and window ----

// The engine's device on a 1024 x 768 window under SDL's offscreen driver (unless the caller set
// another one). `graphics` is null when there is nothing to measure; `exitCode` is then what main
// returns: 0 for a machine without an OpenGL 3.3 context (said on stdout), 1 for a device that
// would not start.
struct Device {
    cDirectGraphics* graphics = nullptr;
    SDL_Window* window = nullptr;
    int exitCode = 0;
};

// The start-up hook of the graphics layer that an engine side needs to draw as the game does: models
// built from graphics scenes get their mesh animations (none for a static mesh). Without it each model
// logs the missing hook.
inline void installGameHooks() { installMeshAnimations(); }

// What a benchmark says, and returns 0 for, on a machine without an OpenGL 3.3 context.
inline int nothingMeasured() {
    std::printf("no OpenGL 3.3 context: nothing measured\n");
    return 0;
}

// The build folder, from the program's place (<build>/bench/).
inline std::string buildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

inline SDL_Window* mainWindow() { return static_cast<SDL_Window*>(platform::mainWindowHandle()); }

inline Device openDevice(const char* title, bool zEnable, bool pointFilter) {
    Device device;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!platform::initWindowSystem("velmor-bench") || !platform::createMainWindow(title, kWidth, kHeight) ||
        !platform::mainGlContext()) {
        nothingMeasured();
        return device;
    }
    cDirectGraphics* graphics = cDirectGraphics::instance();
    const i32 shaders[2] = {0, 0};
    if (!graphics->init(cVideoMode{kWidth, kHeight, 32, false, false}, sRect{0, 0, kWidth, kHeight}, shaders, sRect{})) {
        device.exitCode = 1;
        return device;
    }
    graphics->setZEnable(zEnable);
    graphics->setZWriteEnable(false);
    if (pointFilter) graphics->setDefaultFilter(platform::gfx::kFilterPoint);
    device.graphics = graphics;
    device.window = mainWindow();
    return device;
}

// Starts an engine frame drawn in window pixels: identity view, orthographic projection over the
// window, optionally cleared to black first.
inline void beginScreenFrame(cDirectGraphics& graphics, const cMatrix& projection, bool clear) {
    graphics.beginFrame();
    if (clear) cDirectGraphics::clear(0xFF000000u, false);
    cDirectGraphics::viewMatrix() = cMatrix::identity;
    cDirectGraphics::projectionMatrix() = projection;
    cDirectGraphics::viewProjectionMatrix() = projection;
    platform::gfx::setTransform(platform::gfx::kTsView, cMatrix::identity.data());
    platform::gfx::setTransform(platform::gfx::kTsProjection, projection.data());
}

// The design one unit to a pixel, y up, as the scene's camera projects it: its view starts half a
// pixel right of and below the window's corner, which the engine's half-pixel shift takes back, so
// that quad edges at whole coordinates fall between pixel centres and a texture shown one texel to a
// pixel is sampled at its texel centres. (Edges on pixel centres, and samples on texel edges, would
// leave each side's rounding to decide which pixels and texels it takes.)
inline cMatrix screenProjection(float zNear = -1.0f, float zFar = 1.0f) {
    return matrixOrthoOffCenterLH(0.5f, float(kWidth) + 0.5f, -0.5f, float(kHeight) - 0.5f, zNear, zFar);
}

// ---- Timing ----

struct FrameCounts {
    int warmup;  // frames run before the clock starts
    int frames;  // frames timed
};

// Milliseconds per frame over counts.frames frames, the GPU finished at both ends: wall time, and
// the CPU time of the whole process (the software rasterizer's threads included), which a busy
// machine disturbs less. A warm caller (one that ran the same frames just before) skips the warm-up.
struct FrameTimes {
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class Fn>
FrameTimes timeFrames(Fn&& frame, FrameCounts counts, bool warm = false) {
    if (!warm)
        for (int i = 0; i < counts.warmup; ++i) frame();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    for (int i = 0; i < counts.frames; ++i) frame();
    glFinish();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return {spent.count() / counts.frames, (processCpuMs() - cpuStart) / counts.frames};
}

template <class Fn>
double msPerFrame(Fn&& frame, FrameCounts counts, bool warm = false) {
    return timeFrames(frame, counts, warm).wallMs;
}

// The first frames of something new on screen (a room, a minigame, a window), each timed on its
// own with the GPU finished after it, and the device's programs built meanwhile: the worst of them
// is what a player sees as a stall, set against the median frame once all is warm.
struct FirstFrames {
    std::vector<double> ms;
    uint64_t programsBuilt = 0;
    double programBuildMs = 0.0;
    double worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
    int worstFrame() const { return int(std::max_element(ms.begin(), ms.end()) - ms.begin()); }
};

template <class Fn>
FirstFrames timeFirstFrames(Fn&& frame, int count = 10) {
    FirstFrames first;
    const uint64_t programs = platform::gfx::deviceProgramsBuilt();
    const double building = platform::gfx::deviceProgramBuildMs();
    glFinish();
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        first.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    first.programsBuilt = platform::gfx::deviceProgramsBuilt() - programs;
    first.programBuildMs = platform::gfx::deviceProgramBuildMs() - building;
    return first;
}

// what: the room, minigame or window shown; steadyMs: the engine's frame once warm (the median
// trial's, or the best where the benchmark reports the best).
inline void printFirstFrames(const char* what, const FirstFrames& first, double steadyMs) {
    std::printf("first %zu frames of %s: worst %.2f ms (frame %d), %.1fx the steady frame %.3f ms; "
                "%llu programs built in %.2f ms\n",
                first.ms.size(), what, first.worst(), first.worstFrame() + 1, first.worst() / steadyMs, steadyMs,
                static_cast<unsigned long long>(first.programsBuilt), first.programBuildMs);
}

// Per-trial figures of one way of drawing; the ways take turns trial by trial, and each reports its
// median trial (the machine is shared, so single trials stray).
class cTrials {
public:
    void add(double ms) { m_values.push_back(ms); }
    double median() const {
        if (m_values.empty()) return 0.0;
        std::vector<double> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        const size_t mid = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
    }

private:
    std::vector<double> m_values;
};

// Both figures of one way of drawing, trial by trial.
struct cFrameTrials {
    cTrials wall, cpu;
    void add(const FrameTimes& t) {
        wall.add(t.wallMs);
        cpu.add(t.cpuMs);
    }
};

// The benchmarks' own pseudo-random numbers: the same seed gives the same workload on every machine.
inline u32 nextRandom(u32& seed) { return (seed = seed * 1103515245u + 12345u) >> 8; }

// ---- Quads ----

// The engine's half-pixel shift, as its vertex programs end (the engine puts pixel centres on whole
// coordinates, OpenGL half a pixel further right and down), for the kWidth x kHeight window: the
// bare programs end with it too, after the same projection as the engine's (screenProjection), so
// that both sides cover the same pixels with the same texels.
#define BAREGL_HALF_PIXEL_SHIFT "    gl_Position.xy += vec2(1.0 / 1024.0, -1.0 / 768.0) * gl_Position.w;\n"
static_assert(kWidth == 1024 && kHeight == 768, "the half-pixel shift is written for this window");

// Design pixels (screenProjection written out), a colour multiplied into the texture.
inline const char* const kColouredVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_tex;
out vec4 v_color;
out vec2 v_tex;
void main() {
    gl_Position = vec4((a_pos.x - 0.5) / 512.0 - 1.0, (a_pos.y + 0.5) / 384.0 - 1.0, 0.0, 1.0);
    v_color = a_color;
    v_tex = a_tex;
)" BAREGL_HALF_PIXEL_SHIFT "}";
inline const char* const kColouredFragmentShader = R"(#version 330 core
in vec4 v_color;
in vec2 v_tex;
out vec4 o_color;
uniform sampler2D u_tex;
void main() { o_color = texture(u_tex, v_tex) * v_color; })";

struct ColouredVertex {
    float x, y, z;
    u32 argb;
    float u, v;
};

// One quad of a batch; texture is the index addTexture returned.
struct Quad {
    float x, y, w, h;
    u32 argb;
    int texture;
};

// The two triangles of the quad whose first vertex is base.
template <class Index>
void pushQuadIndices(std::vector<Index>& indices, u32 base) {
    for (u32 d : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(Index(base + d));
}

// A w x h quad at (x, y) showing texture coordinates 0 to uv, v = uv at the bottom edge.
template <class Index>
void pushQuad(std::vector<ColouredVertex>& vertices, std::vector<Index>& indices, float x, float y, float w, float h, u32 argb,
              float uv = 1.0f) {
    const u32 base = u32(vertices.size());
    vertices.push_back({x, y, 0, argb, 0, uv});
    vertices.push_back({x, y + h, 0, argb, 0, 0});
    vertices.push_back({x + w, y + h, 0, argb, uv, 0});
    vertices.push_back({x + w, y, 0, argb, uv, uv});
    pushQuadIndices(indices, base);
}

// One vertex attribute: its size, type, normalisation and byte offset, as glVertexAttribPointer takes them.
struct Attribute {
    GLint size;
    GLenum type;
    GLboolean normalised;
    uintptr_t offset;
};

inline GLuint compileShader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

inline GLuint linkProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint program = glCreateProgram();
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource), fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// A plain program over one vertex buffer and one index buffer, drawn as ranges of indices each
// with its own texture, with the least state a frame needs and then presented.
class cBareBatch {
public:
    cBareBatch(const char* vertexSource = kColouredVertexShader, const char* fragmentSource = kColouredFragmentShader) {
        m_program = linkProgram(vertexSource, fragmentSource);
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ibo);
    }
    ~cBareBatch() {
        glDeleteProgram(m_program);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
        glDeleteTextures(GLsizei(m_textures.size()), m_textures.data());
    }
    cBareBatch(const cBareBatch&) = delete;
    cBareBatch& operator=(const cBareBatch&) = delete;

    // A single-level BGRA texture; returns its index for Quad::texture.
    int addTexture(int width, int height, const void* texels, GLint filter = GL_NEAREST) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_textures.push_back(texture);
        return int(m_textures.size()) - 1;
    }

    // Any vertices (stride bytes apart, attributes at locations 0, 1, ...) and 16- or 32-bit
    // indices; the whole of them one range drawn with the first texture.
    template <class Index>
    void setVertices(const void* vertices, size_t vertexCount, GLsizei stride, std::initializer_list<Attribute> attributes,
                     const std::vector<Index>& indices) {
        static_assert(sizeof(Index) == 2 || sizeof(Index) == 4, "16- or 32-bit indices");
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * size_t(stride)), vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(Index)), indices.data(), GL_STATIC_DRAW);
        GLuint location = 0;
        for (const Attribute& a : attributes) {
            glVertexAttribPointer(location, a.size, a.type, a.normalised, stride, reinterpret_cast<void*>(a.offset));
            glEnableVertexAttribArray(location++);
        }
        platform::gfx::invalidateState();  // gives the engine its own vertex array back
        m_indexType = sizeof(Index) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        m_indexSize = sizeof(Index);
        m_ranges.assign(1, Range{0, 0, GLsizei(indices.size())});
    }

    template <class Index>
    void setQuads(const std::vector<ColouredVertex>& vertices, const std::vector<Index>& indices) {
        setVertices(vertices.data(), vertices.size(), GLsizei(sizeof(ColouredVertex)),
                    {{3, GL_FLOAT, GL_FALSE, 0}, {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12}, {2, GL_FLOAT, GL_FALSE, 16}}, indices);
    }

    // The quads in their own order, one draw each: slow, but it overlaps them as the engine does,
    // for comparing pixels.
    template <class Index = u32>
    void setQuadsInOrder(const std::vector<Quad>& quads) {
        std::vector<ColouredVertex> vertices;
        std::vector<Index> indices;
        std::vector<Range> ranges;
        for (const Quad& q : quads) {
            ranges.push_back({size_t(q.texture), GLsizei(indices.size()), 6});
            pushQuad(vertices, indices, q.x, q.y, q.w, q.h, q.argb);
        }
        setQuads(vertices, indices);
        m_ranges = std::move(ranges);
    }

    // The quads in their own order, one draw per run of neighbours that share a texture: what a
    // program on bare OpenGL has to do to overlap them as the engine does.
    template <class Index = u32>
    void setQuadsInTextureRuns(const std::vector<Quad>& quads) {
        std::vector<ColouredVertex> vertices;
        std::vector<Index> indices;
        std::vector<Range> ranges;
        for (const Quad& q : quads) {
            if (ranges.empty() || ranges.back().texture != size_t(q.texture))
                ranges.push_back({size_t(q.texture), GLsizei(indices.size()), 0});
            pushQuad(vertices, indices, q.x, q.y, q.w, q.h, q.argb);
            ranges.back().count += 6;
        }
        setQuads(vertices, indices);
        m_ranges = std::move(ranges);
    }

    // The number of draws a frame makes.
    size_t drawCount() const { return m_ranges.size(); }

    // The quads grouped by texture, in the order the textures were added: one draw per texture.
    template <class Index = u32>
    void setQuadsByTexture(const std::vector<Quad>& quads) {
        std::vector<ColouredVertex> vertices;
        std::vector<Index> indices;
        std::vector<Range> ranges;
        for (int t = 0; t < int(m_textures.size()); ++t) {
            ranges.push_back({size_t(t), GLsizei(indices.size()), 0});
            for (const Quad& q : quads)
                if (q.texture == t) pushQuad(vertices, indices, q.x, q.y, q.w, q.h, q.argb);
            ranges.back().count = GLsizei(indices.size()) - ranges.back().first;
        }
        setQuads(vertices, indices);
        m_ranges = std::move(ranges);
    }

    // Called each frame once the program is in use, to set its uniforms.
    void setUniforms(std::function<void(GLuint program)> uniforms) { m_uniforms = std::move(uniforms); }

    // One frame: the window's framebuffer cleared (black, depth and stencil), blending on, the
    // ranges drawn (none when draw is false), the window presented, and the engine told its view
    // of the OpenGL state is stale.
    void frame(SDL_Window* window, bool draw = true) {
        render(draw);
        SDL_GL_SwapWindow(window);
        platform::gfx::invalidateState();
    }

    // A frame that is read back instead of presented: the window's pixels as ARGB, rows top first.
    std::vector<u32> capture() {
        render(true);
        std::vector<u32> rows(size_t(kWidth) * kHeight), pixels(rows.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        for (int r = 0; r < kHeight; ++r)
            std::copy_n(&rows[size_t(kHeight - 1 - r) * kWidth], kWidth, &pixels[size_t(r) * kWidth]);
        platform::gfx::invalidateState();
        return pixels;
    }

private:
    void render(bool draw) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        // Colour, depth and stencil, as the engine clears: a depth-only clear of the packed
        // depth-stencil buffer has to keep the stencil bits, which costs more per pixel.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
        glUseProgram(m_program);
        if (m_uniforms) m_uniforms(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glBindVertexArray(m_vao);
        for (size_t r = 0; draw && r < m_ranges.size(); ++r) {
            glBindTexture(GL_TEXTURE_2D, m_ranges[r].texture < m_textures.size() ? m_textures[m_ranges[r].texture] : 0);
            glDrawElements(GL_TRIANGLES, m_ranges[r].count, m_indexType,
                           reinterpret_cast<const void*>(uintptr_t(m_ranges[r].first) * m_indexSize));
        }
    }

    struct Range {
        size_t texture;
        GLsizei first, count;  // in indices
    };
    GLuint m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0;
    std::vector<GLuint> m_textures;
    std::vector<Range> m_ranges;
    std::function<void(GLuint)> m_uniforms;
    GLenum m_indexType = GL_UNSIGNED_INT;
    size_t m_indexSize = 4;
};

// ---- Figures ----

// An engine frame read back before it is presented: the back buffer as ARGB, rows top first.
template <class Draw>
std::vector<u32> captureEngine(cDirectGraphics& graphics, Draw&& draw) {
    std::vector<u32> pixels(size_t(kWidth) * kHeight);
    draw();
    platform::gfx::readPixels(0, 0, kWidth, kHeight, pixels.data());
    graphics.endFrame();
    return pixels;
}

// How two captures differ: the pixels that differ at all, and those off by more than tolerance in
// some channel (rounding in blending and filtering may differ by one).
struct PixelDifference {
    size_t differing = 0;
    size_t beyondTolerance = 0;
};
inline PixelDifference comparePixels(const std::vector<u32>& a, const std::vector<u32>& b, int tolerance = 2) {
    PixelDifference d;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i]) continue;
        ++d.differing;
        for (int shift = 0; shift < 32; shift += 8) {
            const int ca = int(a[i] >> shift & 255), cb = int(b[i] >> shift & 255);
            if (std::abs(ca - cb) > tolerance) {
                ++d.beyondTolerance;
                break;
            }
        }
    }
    return d;
}

// Whether two sides drew the same picture; a difference beyond rounding is reported on stderr, and
// the benchmark ends with an error, since the two sides did not do the same work.
inline bool samePicture(const char* what, const PixelDifference& d) {
    if (d.beyondTolerance == 0) return true;
    std::fprintf(stderr, "error: %s: %zu pixels differ between the engine and bare GL (%zu beyond rounding)\n", what,
                 d.differing, d.beyondTolerance);
    return false;
}

// Pixels that are not black: how much of the frame a side covered.
inline size_t litPixels(const std::vector<u32>& pixels) {
    size_t lit = 0;
    for (u32 p : pixels) lit += (p & 0xFFFFFFu) != 0;
    return lit;
}

inline void printRenderer() {
    std::printf("%s on %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
}

// A table of bare GL against the engine: a heading, then rows of both times and their ratio.
inline void printHeading(int labelWidth, const char* title, const char* engineColumn) {
    std::printf("%-*s %12s %12s %8s\n", labelWidth, title, "bare GL ms", engineColumn, "ratio");
}
inline void printRow(int labelWidth, const char* label, double bareMs, double engineMs) {
    std::printf("%-*s %12.3f %12.3f %8.2f\n", labelWidth, label, bareMs, engineMs, engineMs / bareMs);
}

}  // namespace baregl
