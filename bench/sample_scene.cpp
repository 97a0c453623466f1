// Sample screen benchmark: a frame of the first screen scaled up to 300 geometry objects and 50 text
// objects (update plus render through the scene) beside a bare OpenGL batch drawing as many quads.
// A plain program that prints its figures; it needs the build's content (fonts, graphics scenes).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/scene/SampleScreen.h"
#include "core/Math.h"
#include "scene/cTextComponent.h"

namespace {

constexpr int kGeometries = 300;
constexpr int kTexts = 50;
constexpr int kWarmup = 10;
constexpr int kFrames = 60;
constexpr int kTrials = 3;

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

u32 next(u32& seed) { return (seed = seed * 1103515245u + 12345u) >> 8; }

// The scaled-up screen: the description's background, then copies of its geometry nodes (pictures,
// tinted pictures, the moving checks, the clip rectangle's picture) and of its two text nodes at
// scattered places.
SceneNodeDesc scaledDescription(const SceneNodeDesc& screen) {
    SceneNodeDesc root;
    std::vector<const SceneNodeDesc*> geometries, texts;
    for (const SceneNodeDesc& node : screen.children) {
        if (node.type == NameId("geometry") && node.name != NameId("background")) geometries.push_back(&node);
        if (node.type == NameId("text")) texts.push_back(&node);
        if (node.name == NameId("background")) root.children.push_back(node);
    }
    u32 seed = 777;
    for (int i = 0; i < kGeometries - 1; ++i) {
        SceneNodeDesc copy = *geometries[size_t(i) % geometries.size()];
        copy.name = NameId("geometry_" + std::to_string(i));
        copy.local.m[3][0] = float(64 + next(seed) % 896);
        copy.local.m[3][1] = float(64 + next(seed) % 640);
        copy.local.m[3][2] = float(int(next(seed) % 50) - 25);
        root.children.push_back(std::move(copy));
    }
    for (int i = 0; i < kTexts; ++i) {
        SceneNodeDesc copy = *texts[size_t(i) % texts.size()];
        copy.name = NameId("text_" + std::to_string(i));
        copy.local.m[3][0] = float(320 + next(seed) % 384);
        copy.local.m[3][1] = float(24 + next(seed) % 720);
        copy.local.m[3][2] = -30.0f;
        root.children.push_back(std::move(copy));
    }
    return root;
}

// ---- Bare OpenGL: one program, one buffer of all quads, one draw per texture ----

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

struct Vertex {
    float x, y, z;
    u32 argb;
    float u, v;
};

struct Quad {
    float x, y, w, h;
    u32 argb;
    int texture;  // 0 background, 1 picture, 2 check, 3 glyph page
};

GLuint bareShader(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

class cBareGl {
public:
    explicit cBareGl(const std::vector<Quad>& quads) {
        m_program = glCreateProgram();
        GLuint vs = bareShader(GL_VERTEX_SHADER, kBareVertex), fs = bareShader(GL_FRAGMENT_SHADER, kBareFragment);
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        const u32 colours[4] = {0xFF204060u, 0xFFF0A028u, 0xFF28C850u, 0xFFFFFFFFu};
        glGenTextures(4, m_textures);
        for (int t = 0; t < 4; ++t) {
            const std::vector<u32> pixels(t == 3 ? 256 * 256 : 32 * 32, colours[t]);
            const int size = t == 3 ? 256 : 32;
            glBindTexture(GL_TEXTURE_2D, m_textures[t]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        std::vector<Vertex> vertices;
        std::vector<u32> indices;
        for (int t = 0; t < 4; ++t) {
            m_ranges[t].first = GLsizei(indices.size());
            for (const Quad& q : quads) {
                if (q.texture != t) continue;
                const u32 b = u32(vertices.size());
                vertices.push_back({q.x, q.y, 0, q.argb, 0, 1});
                vertices.push_back({q.x, q.y + q.h, 0, q.argb, 0, 0});
                vertices.push_back({q.x + q.w, q.y + q.h, 0, q.argb, 1, 0});
                vertices.push_back({q.x + q.w, q.y, 0, q.argb, 1, 1});
                for (u32 d : {0, 1, 2, 0, 2, 3}) indices.push_back(b + d);
            }
            m_ranges[t].second = GLsizei(indices.size()) - m_ranges[t].first;
        }
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ibo);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        glBindVertexArray(0);
    }
    ~cBareGl() {
        glDeleteProgram(m_program);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
        glDeleteTextures(4, m_textures);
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
        glBindSampler(0, 0);
        glBindVertexArray(m_vao);
        for (int t = 0; t < 4; ++t) {
            glBindTexture(GL_TEXTURE_2D, m_textures[t]);
            glDrawElements(GL_TRIANGLES, m_ranges[t].second, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(uintptr_t(m_ranges[t].first) * 4));
        }
        SDL_GL_SwapWindow(window);
    }

private:
    GLuint m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0;
    GLuint m_textures[4] = {};
    std::pair<GLsizei, GLsizei> m_ranges[4];  // {first index, index count} per texture
};

// The project folder named in the build folder's CMake cache.
std::string projectFolder(const std::string& binary) {
    std::ifstream cache(binary + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    return binary + "/..";
}

}  // namespace

int main() {
    cDirectGraphics* graphics = samplescreen::device();
    if (!graphics) {
        std::printf("no OpenGL 3.3 context: nothing measured\n");
        return 0;
    }
    // The build folder from the program's place (<build>/bench/); the project folder from its cache.
    const std::string binary = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    const std::string source = projectFolder(binary);
    samplescreen::Content& content = samplescreen::content(source, binary);
    if (!content.mounted) {
        std::printf("the sample content is missing: %s\n", content.missing.c_str());
        return 1;
    }

    cGameScene* scene = cGameScene::instance();
    const SceneNodeDesc description = scaledDescription(*content.screen->root());
    auto screen = std::make_unique<cGameObject>(NameId("bench_screen"), &scene->root());
    screen->initFromDescription(description);
    int geometries = 0, texts = 0;
    u32 glyphQuads = 0;
    for (cGameObject* child : screen->children()) {
        geometries += child->typeId() == NameId("geometry");
        if (child->typeId() != NameId("text")) continue;
        ++texts;
        if (auto* text = dynamic_cast<cTextComponent*>(child->renderComponent()))
            glyphQuads += text->layout().triangleCount() / 2;
    }
    // The copies of the moving checks play their motions (a clip an object lacks plays nothing).
    for (cGameObject* child : screen->children())
        for (const char* clip : {"slide", "pulse", "spin"}) child->animations().play(NameId(clip));

    // The bare batch: the same number of quads of the same sizes, a glyph quad 10 x 16 on one page.
    std::vector<Quad> quads;
    quads.push_back({0, 0, 1024, 768, 0xFFFFFFFFu, 0});
    u32 seed = 99;
    for (int i = 1; i < geometries; ++i) {
        const float size = i % 3 == 1 ? 128.0f : 96.0f;
        quads.push_back({float(next(seed) % 896), float(next(seed) % 640), size, size,
                         i % 5 == 2 ? 0xFFFF8080u : 0xFFFFFFFFu, i % 3 == 1 ? 1 : 2});
    }
    for (u32 i = 0; i < glyphQuads; ++i)
        quads.push_back({float(next(seed) % 1000), float(next(seed) % 750), 10, 16, 0xFFFFFF00u, 3});
    cBareGl bare(quads);
    SDL_Window* window = static_cast<SDL_Window*>(platform::mainWindowHandle());

    auto sceneFrame = [&] {
        scene->update(1.0f / 60.0f);
        graphics->beginFrame();
        cDirectGraphics::clear(0xFF000000u, false);
        scene->render();
        graphics->endFrame();
    };
    auto bareFrame = [&] {
        bare.frame(window);
        platform::gfx::invalidateState();
    };

    std::printf("%s on %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
    std::printf("scene: %d geometry objects, %d text objects, %u glyph quads\n", geometries, texts, glyphQuads);
    double bareMs = 1e9, sceneMs = 1e9;
    for (int trial = 0; trial < kTrials; ++trial) {
        bareMs = std::min(bareMs, msPerFrame(bareFrame));
        sceneMs = std::min(sceneMs, msPerFrame(sceneFrame));
    }
    std::printf("%-28s %12s %12s %8s\n", "sample screen frame", "bare GL ms", "scene ms", "ratio");
    std::printf("%-28s %12.3f %12.3f %8.2f\n", "update + render + present", bareMs, sceneMs, sceneMs / bareMs);
    screen.reset();
    return 0;
}
