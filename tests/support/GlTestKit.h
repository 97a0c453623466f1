// The OpenGL device of the graphics tests: one hidden window per test process (SDL's offscreen
// driver unless the environment names another), the device at 1024 x 768 windowed, and read-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/Math.h"
#include "graphics/cDirectGraphics.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformWindow.h"
#include "support/OffscreenDevice.h"

namespace gltest {

// The device, made on first use; null when this machine gives no OpenGL 3.3 context.
inline cDirectGraphics* device() {
    static cDirectGraphics* made = openOffscreenDevice("velmor-tests", "graphics tests");
    return made;
}

#define VELMOR_NEED_GL()                                                  \
    cDirectGraphics* graphics = gltest::device();                        \
    if (!graphics) GTEST_SKIP() << "no OpenGL 3.3 context on this machine"

// The scene camera's view of the design rectangle: x right, y up, (0, 0) at the bottom left, with
// the half-pixel shift the game's camera has (left 0.5, bottom -0.5), so texels land on pixels.
inline void designCamera(float width = 1024.0f, float height = 768.0f) {
    cDirectGraphics::viewMatrix() = cMatrix::identity;
    cDirectGraphics::projectionMatrix() = matrixOrthoOffCenterLH(0.5f, width + 0.5f, -0.5f, height - 0.5f, -1.0f, 1.0f);
    cDirectGraphics::viewProjectionMatrix() = cDirectGraphics::projectionMatrix();
    platform::gfx::setTransform(platform::gfx::kTsView, &cMatrix::identity.m[0][0]);
    platform::gfx::setTransform(platform::gfx::kTsProjection, &cDirectGraphics::projectionMatrix().m[0][0]);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    // It cuts nothing, whatever clip rectangle the process drew last.
    platform::gfx::setRenderState(platform::gfx::kRsScissorTestEnable, 0);
}

// The first stage's texture matrix as the identity. A texture bound through its resource sets its
// own matrix there (a shift, the scale of a padded picture), which stays until the next bind; a
// device texture that a test binds itself carries none.
inline void noTextureMatrix() { platform::gfx::setTransform(platform::gfx::kTsTexture0, &cMatrix::identity.m[0][0]); }

// One frame's start with the design camera and no texture.
inline void startFrame(cDirectGraphics* graphics) {
    graphics->beginFrame();
    designCamera();
    platform::gfx::setTexture(0, 0);
    noTextureMatrix();
}

// A texture of the device layer with the given ARGB texels, width x height.
inline u32 makeTexture(u32 width, u32 height, const std::vector<u32>& argb) {
    const u32 texture = platform::gfx::createTexture();
    platform::gfx::defineTexture(texture, width, height, 1, platform::gfx::TexFormat::kBGRA8);
    platform::gfx::uploadTexture(texture, 0, argb.data(), width * 4);
    return texture;
}

// Pixels of the current target as ARGB, rows from the top.
inline std::vector<u32> readPixels(int x, int y, int width, int height) {
    std::vector<u32> pixels(size_t(width) * height);
    platform::gfx::readPixels(x, y, width, height, pixels.data());
    return pixels;
}
inline u32 pixel(int x, int y) { return readPixels(x, y, 1, 1)[0]; }

inline int channel(u32 argb, int shift) { return int((argb >> shift) & 255); }

// The vertex stage of the tests' GLSL effects: the position through the world-view-projection matrix.
#define VELMOR_TEST_POSITION_VERTEX_STAGE                                        \
    "#ifdef VERTEX\n"                                                            \
    "layout(location = ATTR_POSITION) in vec3 a_pos;\n"                          \
    "uniform mat4 g_matrixWorldViewProj;\n"                                      \
    "void main() { gl_Position = vec4(a_pos, 1.0) * g_matrixWorldViewProj; }\n" \
    "#endif\n"

// The vertex stage of textured test effects: the position as above, and the first texture
// coordinate handed on as v_tex0.
#define VELMOR_TEST_TEXTURED_VERTEX_STAGE                                        \
    "#ifdef VERTEX\n"                                                            \
    "layout(location = ATTR_POSITION) in vec3 a_pos;\n"                          \
    "layout(location = ATTR_TEX0) in vec2 a_tex0;\n"                            \
    "uniform mat4 g_matrixWorldViewProj;\n"                                      \
    "out vec2 v_tex0;\n"                                                         \
    "void main() {\n"                                                            \
    "    gl_Position = vec4(a_pos, 1.0) * g_matrixWorldViewProj;\n"              \
    "    v_tex0 = a_tex0;\n"                                                     \
    "}\n"                                                                        \
    "#endif\n"

// An effect drawing g_color with red and blue swapped, ignoring any texture: a pixel tells the effect
// from the fixed-function path.
inline constexpr const char* kSwapEffect = "#version 330 core\n" VELMOR_TEST_POSITION_VERTEX_STAGE R"(#ifdef FRAGMENT
uniform vec4 g_color;
out vec4 o_color;
void main() { o_color = vec4(g_color.b, g_color.g, g_color.r, 1.0); }
#endif
)";

}  // namespace gltest
