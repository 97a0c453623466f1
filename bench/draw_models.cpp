// Model drawing beside bare OpenGL: a frame of 500 textured, tinted 64 x 64 quads as a busy location
// has them (50 models of one graphics scene over 20 textures, each instance placed by its world
// matrix and drawn through cGModel), and the same quads as a bare OpenGL batch (one buffer, one draw
// per texture) on the same context. Prints ms per frame and the ratio.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/graphics/ModelTestKit.h"
#include "core/Math.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cGModel.h"
#include "graphics/cGScene.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformWindow.h"

namespace gfx = platform::gfx;

namespace {

constexpr int kInstances = 500;
constexpr int kNodes = 50;
constexpr int kTextures = 20;
constexpr int kWarmup = 10;
constexpr int kFrames = 60;
constexpr int kTrials = 3;

struct Instance {
    int node;
    float x, y;
    cColor tint;
};

std::vector<Instance> makeInstances() {
    std::vector<Instance> out(kInstances);
    u32 seed = 4242;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < kInstances; ++i) {
        out[size_t(i)].node = i % kNodes;
        out[size_t(i)].x = float(next() % (1024 - 64));
        out[size_t(i)].y = float(next() % (768 - 64));
        out[size_t(i)].tint = cColor(float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, float(next() % 256) / 255.0f, 1.0f);
    }
    return out;
}

std::vector<u32> texels(int texture) {
    std::vector<u32> out(64 * 64);
    for (u32 i = 0; i < out.size(); ++i) out[i] = 0xFF000000u | ((i * 2654435761u + u32(texture) * 977u) & 0xFFFFFF);
    return out;
}

template <class Fn>
double msPerFrame(Fn&& frame) {
    for (int i = 0; i < kWarmup; ++i) frame();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    glFinish();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kFrames;
}

// ---- Bare OpenGL: one program, one buffer of all quads (placed and tinted), one draw per texture ----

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

struct ColouredVertex {
    float x, y, z;
    u32 argb;
    float u, v;
};

GLuint bareShader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

class cBareGl {
public:
    explicit cBareGl(const std::vector<Instance>& instances) {
        m_program = glCreateProgram();
        GLuint vs = bareShader(GL_VERTEX_SHADER, kBareVertex), fs = bareShader(GL_FRAGMENT_SHADER, kBareFragment);
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        m_textures.resize(kTextures);
        glGenTextures(kTextures, m_textures.data());
        for (int t = 0; t < kTextures; ++t) {
            glBindTexture(GL_TEXTURE_2D, m_textures[size_t(t)]);
            const std::vector<u32> pixels = texels(t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        glBindTexture(GL_TEXTURE_2D, 0);

        // Quads grouped by texture, each group one range of indices.
        std::vector<ColouredVertex> vertices;
        std::vector<u32> indices;
        for (int t = 0; t < kTextures; ++t) {
            m_ranges.push_back({GLsizei(indices.size()), 0});
            for (const Instance& s : instances) {
                if (s.node % kTextures != t) continue;
                const u32 argb = s.tint.toArgb();
                const u32 b = u32(vertices.size());
                vertices.push_back({s.x, s.y, 0, argb, 0, 1});
                vertices.push_back({s.x, s.y + 64, 0, argb, 0, 0});
                vertices.push_back({s.x + 64, s.y + 64, 0, argb, 1, 0});
                vertices.push_back({s.x + 64, s.y, 0, argb, 1, 1});
                for (u32 d : {0, 1, 2, 0, 2, 3}) indices.push_back(b + d);
            }
            m_ranges.back().second = GLsizei(indices.size()) - m_ranges.back().first;
        }
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ibo);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ColouredVertex)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColouredVertex), nullptr);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColouredVertex), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ColouredVertex), reinterpret_cast<void*>(16));
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        glBindVertexArray(0);
    }
    ~cBareGl() {
        glDeleteProgram(m_program);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
        glDeleteTextures(GLsizei(m_textures.size()), m_textures.data());
    }
    void frame(SDL_Window* window, bool draw) {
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
        glBindSampler(0, 0);
        glBindVertexArray(m_vao);
        for (size_t t = 0; draw && t < m_ranges.size(); ++t) {
            glBindTexture(GL_TEXTURE_2D, m_textures[t]);
            glDrawElements(GL_TRIANGLES, m_ranges[t].second, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(uintptr_t(m_ranges[t].first) * 4));
        }
        SDL_GL_SwapWindow(window);
    }

private:
    GLuint m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0;
    std::vector<GLuint> m_textures;
    std::vector<std::pair<GLsizei, GLsizei>> m_ranges;  // {first index, index count} per texture
};

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!platform::initWindowSystem("velmor-bench") || !platform::createMainWindow("draw models", 1024, 768) ||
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

    // The location's scene: 50 quads at the origin, node i textured with texture i mod 20.
    std::vector<std::unique_ptr<modeltest::cPixelTextureResource>> textures;
    for (int t = 0; t < kTextures; ++t)
        textures.push_back(std::make_unique<modeltest::cPixelTextureResource>("bench_tex" + std::to_string(t), 64, 64, texels(t)));
    modeltest::cSceneWriter writer;
    for (int n = 0; n < kNodes; ++n)
        writer.addQuads("node" + std::to_string(n), 0, 0, 64, 64, 1,
                        {modeltest::MaterialSpec{0, 2, {"bench_tex" + std::to_string(n % kTextures)}}});
    auto scene = modeltest::sceneResource("bench_location", writer);

    const std::vector<Instance> instances = makeInstances();
    std::vector<std::unique_ptr<cGModel>> models;
    std::vector<cMatrix> placements;
    for (const Instance& s : instances) {
        models.push_back(std::make_unique<cGModel>());
        models.back()->setModel(NamePair(NameId("bench_location"), NameId("node" + std::to_string(s.node))));
        placements.push_back(matrixTranslation(s.x, s.y, 0));
    }
    if (!models.front()->node()) {
        std::printf("the benchmark's scene did not load\n");
        return 1;
    }

    bool drawModels = true;
    auto modelFrame = [&] {
        graphics->beginFrame();
        cDirectGraphics::viewMatrix() = cMatrix::identity;
        cDirectGraphics::projectionMatrix() = matrixOrthoOffCenterLH(0, 1024, 0, 768, -1, 1);
        cDirectGraphics::viewProjectionMatrix() = cDirectGraphics::projectionMatrix();
        gfx::setTransform(gfx::kTsView, &cMatrix::identity.m[0][0]);
        gfx::setTransform(gfx::kTsProjection, &cDirectGraphics::projectionMatrix().m[0][0]);
        for (size_t i = 0; drawModels && i < models.size(); ++i) {
            cDirectGraphics::setWorldMatrix(placements[i]);
            models[i]->draw(instances[i].tint);
        }
        graphics->endFrame();
    };
    cBareGl bare(instances);
    bool drawBare = true;
    auto bareFrame = [&] {
        bare.frame(window, drawBare);
        gfx::invalidateState();
    };

    std::printf("%s on %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
    // Whole frames, and the same frames without the quads (clear and present only): the difference is
    // what drawing the 500 quads costs on each side.
    double bareMs = 1e9, modelMs = 1e9, bareEmpty = 1e9, modelEmpty = 1e9;
    for (int trial = 0; trial < kTrials; ++trial) {
        drawBare = drawModels = true;
        bareMs = std::min(bareMs, msPerFrame(bareFrame));
        modelMs = std::min(modelMs, msPerFrame(modelFrame));
        drawBare = drawModels = false;
        bareEmpty = std::min(bareEmpty, msPerFrame(bareFrame));
        modelEmpty = std::min(modelEmpty, msPerFrame(modelFrame));
    }
    std::printf("%-22s %12s %12s %8s\n", "500 models a frame", "bare GL ms", "cGModel ms", "ratio");
    std::printf("%-22s %12.3f %12.3f %8.2f\n", "whole frame", bareMs, modelMs, modelMs / bareMs);
    std::printf("%-22s %12.3f %12.3f %8.2f\n", "frame without quads", bareEmpty, modelEmpty, modelEmpty / bareEmpty);
    std::printf("%-22s %12.3f %12.3f %8.2f\n", "the quads alone", bareMs - bareEmpty, modelMs - modelEmpty,
                (modelMs - modelEmpty) / (bareMs - bareEmpty));
    models.clear();
    return 0;
}
