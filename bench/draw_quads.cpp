// Quad drawing through the engine's device beside a bare OpenGL program: 1,000 and 5,000 textured,
// tinted 64 x 64 quads a frame at 1024 x 768, on the same context; prints ms per frame and ratios.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Math.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cVertexBuffer.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformWindow.h"

namespace gfx = platform::gfx;

namespace {

constexpr int kWarmup = 10;
constexpr int kFrames = 20;
constexpr int kTrials = 7;  // the three ways take turns; each keeps its best trial (the machine is shared)

struct Sprite {
    float x, y;
    cColor tint;
};

std::vector<Sprite> makeSprites(int n) {
    std::vector<Sprite> sprites(static_cast<size_t>(n));
    u32 seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (Sprite& s : sprites) {
        s.x = float(next() % (1024 - 64));
        s.y = float(next() % (768 - 64));
        s.tint = cColor(float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, 1.0f);
    }
    return sprites;
}

struct TexturedVertex {
    float x, y, z, u, v;
};
struct ColouredVertex {
    float x, y, z;
    u32 argb;
    float u, v;
};

template <class Fn>
double msPerFrame(Fn&& frame, bool warm) {
    if (!warm)
        for (int i = 0; i < kWarmup; ++i) frame();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    glFinish();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kFrames;
}

// ---- Bare OpenGL: one program, one buffer of all quads, one draw ----

const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_tex;
out vec4 v_color;
out vec2 v_tex;
void main() {
    gl_Position = vec4(a_pos.x / 512.0 - 1.0, a_pos.y / 384.0 - 1.0, 0.0, 1.0);
    v_color = a_color;
    v_tex = a_tex;
})";
const char* kBareFragment = R"(#version 330 core
in vec4 v_color;
in vec2 v_tex;
out vec4 o_color;
uniform sampler2D u_tex;
void main() { o_color = texture(u_tex, v_tex) * v_color; })";

GLuint bareShader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

class cBareGl {
public:
    explicit cBareGl(const std::vector<u32>& texels) {
        m_program = glCreateProgram();
        GLuint vs = bareShader(GL_VERTEX_SHADER, kBareVertex), fs = bareShader(GL_FRAGMENT_SHADER, kBareFragment);
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ibo);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~cBareGl() {
        glDeleteProgram(m_program);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
        glDeleteTextures(1, &m_texture);
    }
    void setQuads(const std::vector<ColouredVertex>& vertices, const std::vector<u16>& indices) {
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ColouredVertex)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColouredVertex), nullptr);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColouredVertex), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ColouredVertex), reinterpret_cast<void*>(16));
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        m_indexCount = GLsizei(indices.size());
        glBindVertexArray(0);
    }
    void frame(SDL_Window* window) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1024, 768);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindSampler(0, 0);
        glBindVertexArray(m_vao);
        glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
        SDL_GL_SwapWindow(window);
    }

private:
    GLuint m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0, m_texture = 0;
    GLsizei m_indexCount = 0;
};

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!platform::initWindowSystem("velmor-bench") || !platform::createMainWindow("draw quads", 1024, 768) ||
        !platform::mainGlContext()) {
        std::printf("no OpenGL 3.3 context: nothing measured\n");
        return 0;
    }
    cDirectGraphics* graphics = cDirectGraphics::instance();
    const i32 shaders[2] = {0, 0};
    if (!graphics->init(cVideoMode{1024, 768, 32, false, false}, sRect{0, 0, 1024, 768}, shaders, sRect{})) return 1;
    graphics->setZEnable(true);
    graphics->setZWriteEnable(false);
    graphics->setDefaultFilter(gfx::kFilterPoint);
    SDL_Window* window = static_cast<SDL_Window*>(platform::mainWindowHandle());

    std::vector<u32> texels(64 * 64);
    for (u32 i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | ((i * 2654435761u) & 0xFFFFFF);
    const u32 texture = gfx::createTexture();
    gfx::defineTexture(texture, 64, 64, 1, gfx::TexFormat::kBGRA8);
    gfx::uploadTexture(texture, 0, texels.data(), 64 * 4);

    std::printf("%s on %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
    std::printf("%-7s %14s %14s %14s %10s %10s\n", "quads", "bare GL ms", "engine batch", "engine each", "batch/GL", "each/GL");
    for (int n : {1000, 5000, 1000}) {
        const std::vector<Sprite> sprites = makeSprites(n);

        // All quads in one vertex buffer, tinted by vertex colour, one draw over the shared indices.
        std::vector<ColouredVertex> coloured;
        std::vector<u16> indices;
        for (const Sprite& s : sprites) {
            const u32 argb = s.tint.toArgb();
            const u16 b = u16(coloured.size());
            coloured.push_back({s.x, s.y, 0, argb, 0, 1});
            coloured.push_back({s.x, s.y + 64, 0, argb, 0, 0});
            coloured.push_back({s.x + 64, s.y + 64, 0, argb, 1, 0});
            coloured.push_back({s.x + 64, s.y, 0, argb, 1, 1});
            for (u16 d : {0, 1, 2, 2, 3, 0}) indices.push_back(u16(b + d));
        }
        cVertexBuffer batch(kFvfXyz | kFvfDiffuse | kFvfTex1, nullptr, 0);
        batch.write(0, coloured.data(), u32(coloured.size()));

        // One four-vertex buffer per sprite, tinted through the texture factor, one draw each.
        std::vector<cVertexBuffer*> singles;
        for (const Sprite& s : sprites) {
            auto* vb = new cVertexBuffer(kFvfXyz | kFvfTex1, nullptr, 0);
            const TexturedVertex v[4] = {{s.x, s.y, 0, 0, 1}, {s.x, s.y + 64, 0, 0, 0}, {s.x + 64, s.y + 64, 0, 1, 0}, {s.x + 64, s.y, 0, 1, 1}};
            vb->write(0, v, 4);
            singles.push_back(vb);
        }

        auto engineStart = [&] {
            graphics->beginFrame();
            cDirectGraphics::viewMatrix() = cMatrix::identity;
            cDirectGraphics::projectionMatrix() = matrixOrthoOffCenterLH(0, 1024, 0, 768, -1, 1);
            cDirectGraphics::viewProjectionMatrix() = cDirectGraphics::projectionMatrix();
            gfx::setTransform(gfx::kTsView, &cMatrix::identity.m[0][0]);
            gfx::setTransform(gfx::kTsProjection, &cDirectGraphics::projectionMatrix().m[0][0]);
            cDirectGraphics::setWorldMatrix(cMatrix::identity);
            gfx::setTexture(0, texture);
            graphics->screenQuad().indices().bind();
        };
        auto batchFrame = [&] {
            engineStart();
            batch.bind();
            cDirectGraphics::drawIndexedVertexColor(u32(coloured.size()), u32(n * 2));
            graphics->endFrame();
        };
        auto eachFrame = [&] {
            engineStart();
            for (size_t i = 0; i < singles.size(); ++i) {
                singles[i]->bind();
                cDirectGraphics::drawIndexedTFactor(0, 4, 2, sprites[i].tint);
            }
            graphics->endFrame();
        };
        cBareGl bare(texels);
        bare.setQuads(coloured, indices);
        auto bareFrame = [&] {
            bare.frame(window);
            gfx::invalidateState();
        };
        double bareMs = 1e9, engineBatch = 1e9, engineEach = 1e9;
        for (int trial = 0; trial < kTrials; ++trial) {
            bareMs = std::min(bareMs, msPerFrame(bareFrame, trial > 0));
            engineBatch = std::min(engineBatch, msPerFrame(batchFrame, trial > 0));
            engineEach = std::min(engineEach, msPerFrame(eachFrame, trial > 0));
        }
        std::printf("%-7d %14.3f %14.3f %14.3f %10.2f %10.2f\n", n, bareMs, engineBatch, engineEach, engineBatch / bareMs,
                    engineEach / bareMs);
        for (cVertexBuffer* vb : singles) delete vb;
    }
    gfx::setTexture(0, 0);
    gfx::destroyObject(texture);
    return 0;
}
