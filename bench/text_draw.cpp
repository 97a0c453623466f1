// Text drawing beside a bare OpenGL program: a page of wrapped text of 10,000 glyphs laid out and
// drawn through the text renderer, and the same glyph quads drawn in one call by a bare program on
// the same context; checks that both give the same pixels, then prints wall and CPU ms per frame
// (medians), the ratios, and the layout's own cost in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BareGlKit.h"
#include "app/cResourceManager.h"
#include "core/Math.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cFontResource.h"
#include "graphics/cTextLayout.h"
#include "graphics/cTextureResource.h"

namespace {

constexpr baregl::FrameCounts kCounts{20, 60};
constexpr int kTrials = 9;  // the ways take turns; each reports its median trial
constexpr int kGlyphs = 10000;
constexpr u32 kPage = 256;
constexpr i32 kBoxWidth = 1000;

using Bytes = std::vector<u8>;

void put32(Bytes& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}

// A font of the printable ASCII characters (no space): glyphs 4 to 7 pixels wide and 8 tall, one
// pixel after each, line advance 10, word gap 4; one 256 x 256 page, white with alpha patterns.
struct BenchFont {
    Bytes file;
    std::vector<u32> texels;
};

BenchFont makeFont() {
    BenchFont font;
    font.texels.assign(size_t(kPage) * kPage, 0);
    for (u32 i = 0; i < font.texels.size(); ++i) font.texels[i] = ((i * 2654435761u) & 0x80000000u) ? 0xFFFFFFFFu : 0x40FFFFFFu;
    put32(font.file, 0);
    put32(font.file, 0);
    put32(font.file, 1);
    const std::string page = "bench_text_page";
    put32(font.file, u32(page.size()));
    font.file.insert(font.file.end(), page.begin(), page.end());
    put32(font.file, 126 - 33 + 1);
    u32 x = 0, y = 0;
    for (u32 code = 33; code <= 126; ++code) {
        const u32 w = 4 + code % 4;
        if (x + w > kPage) x = 0, y += 9;
        font.file.push_back(u8(code));
        font.file.push_back(0);
        for (u32 v : {x, y, x + w, y + 7, 0u, 0u, 1u}) put32(font.file, v);
        x += w;
    }
    put32(font.file, 10);
    put32(font.file, 4);
    return font;
}

// Words of 2 to 9 letters until kGlyphs glyphs, a line feed every 40 words or so: a page of text.
std::u16string makeText() {
    std::u16string text;
    u32 seed = 2024;
    auto next = [&] { return baregl::nextRandom(seed); };
    int glyphs = 0, words = 0;
    while (glyphs < kGlyphs) {
        const int length = std::min(2 + int(next() % 8), kGlyphs - glyphs);
        for (int i = 0; i < length; ++i) text += char16_t(33 + next() % 94);
        glyphs += length;
        if (glyphs < kGlyphs) text += (++words % 40 == 0) ? u'\n' : u' ';
    }
    return text;
}

const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_tex;
uniform mat4 u_matrix;
out vec2 v_tex;
void main() {
    gl_Position = u_matrix * vec4(a_pos, 1.0);
    v_tex = a_tex;
)" BAREGL_HALF_PIXEL_SHIFT "}";
const char* kBareFragment = R"(#version 330 core
in vec2 v_tex;
out vec4 o_color;
uniform sampler2D u_tex;
uniform vec4 u_color;
void main() { o_color = texture(u_tex, v_tex) * u_color; })";

// The glyph quads of the layout (x, y, z, u, v) in one buffer with 16-bit quad indices, drawn with
// one call under the engine's world-view-projection matrix (row vectors, so uploaded as it is: the
// shader's column vectors see its transpose) and the same colour.
void setBareGlyphs(baregl::cBareBatch& bare, const std::vector<u32>& texels, const float* vertices, u32 vertexCount,
                   const cMatrix& matrix) {
    bare.addTexture(int(kPage), int(kPage), texels.data(), GL_LINEAR);
    std::vector<u16> indices;
    for (u32 q = 0; q < vertexCount / 4; ++q) baregl::pushQuadIndices(indices, 4 * q);
    bare.setVertices(vertices, vertexCount, 20, {{3, GL_FLOAT, GL_FALSE, 0}, {2, GL_FLOAT, GL_FALSE, 12}}, indices);
    bare.setUniforms([&matrix](GLuint program) {
        glUniformMatrix4fv(glGetUniformLocation(program, "u_matrix"), 1, GL_FALSE, matrix.data());
        glUniform4f(glGetUniformLocation(program, "u_color"), 1.0f, 0.9f, 0.6f, 1.0f);
    });
}

}  // namespace

int main() {
    const baregl::Device device = baregl::openDevice("text draw", false, false);
    if (!device.graphics) return device.exitCode;
    cDirectGraphics* graphics = device.graphics;

    // The font and its page as content files, mounted like the game's.
    const BenchFont font = makeFont();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velmor_bench_text_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        cImage image;
        image.allocate(kPage, kPage, kPixelA8R8G8B8);
        for (u32 row = 0; row < kPage; ++row) std::copy_n(&font.texels[size_t(row) * kPage], kPage, reinterpret_cast<u32*>(image.row(row)));
        Bytes png;
        encodeImage(image, kImageFilePng, png);
        std::ofstream(folder / "bench_text_page.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        std::ofstream(folder / "bench_text.font", std::ios::binary)
            .write(reinterpret_cast<const char*>(font.file.data()), std::streamsize(font.file.size()));
    }
    cResourceManager* manager = cResourceManager::instance();
    registerTextureTypes(*manager);
    registerFontType(*manager);
    manager->addContainer(folder.string());
    cResourceHandle<cFontResource> fontHandle;
    fontHandle.acquire(NameId("bench_text"));
    if (!fontHandle || !fontHandle->pageTexture(0)) {
        std::printf("the bench font did not load\n");
        return 1;
    }

    const std::u16string text = makeText();
    const sRect box{0, 0, kBoxWidth, 768};
    cTextLayout layout;
    layout.setFont(fontHandle);
    layout.setFlags(cTextLayout::kPlaceTop);
    layout.layout(box, text);
    const u32 quads = layout.page(0)->count() / 4;

    // Layout alone, on the CPU: the median of several runs' averages.
    baregl::cTrials layoutTrials;
    for (int trial = 0; trial < kTrials; ++trial) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; ++i) layout.layout(box, text);
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        layoutTrials.add(spent.count() / 50);
    }
    const double layoutUs = layoutTrials.median();

    const float color[4] = {1.0f, 0.9f, 0.6f, 1.0f};
    const cMatrix projection = baregl::screenProjection();
    cDirectGraphicsText* renderer = cDirectGraphicsText::create();
    auto engineStart = [&] { baregl::beginScreenFrame(*graphics, projection, true); };
    auto drawFrame = [&] {
        engineStart();
        layout.applyTransform(box, cMatrix::identity);
        renderer->drawLayout(layout, color);
        graphics->endFrame();
    };
    auto layoutAndDrawFrame = [&] {
        engineStart();
        layout.layout(box, text);
        layout.applyTransform(box, cMatrix::identity);
        renderer->drawLayout(layout, color);
        graphics->endFrame();
    };
    const cMatrix bareMatrix = layout.placement(box, cMatrix::identity) * projection;
    baregl::cBareBatch bare(kBareVertex, kBareFragment);
    setBareGlyphs(bare, font.texels, reinterpret_cast<const float*>(layout.page(0)->data()), quads * 4, bareMatrix);
    auto bareFrame = [&] { bare.frame(device.window); };

    // Frames without text: what clearing and presenting cost each way (the engine draws straight
    // into the window when its framebuffer has depth and stencil, else into its own back buffer,
    // copied to the window when it presents).
    baregl::cBareBatch bareEmpty(kBareVertex, kBareFragment);
    setBareGlyphs(bareEmpty, font.texels, nullptr, 0, bareMatrix);
    auto bareEmptyFrame = [&] { bareEmpty.frame(device.window); };
    auto emptyFrame = [&] {
        engineStart();
        graphics->endFrame();
    };

    // Both ways must cover the same pixels with the same colours, or they do not do the same work.
    baregl::PixelDifference difference;
    size_t engineLit = 0, bareLit = 0;
    {
        const std::vector<u32> ours = baregl::captureEngine(*graphics, [&] {
            engineStart();
            layout.applyTransform(box, cMatrix::identity);
            renderer->drawLayout(layout, color);
        });
        const std::vector<u32> plain = bare.capture();
        difference = baregl::comparePixels(ours, plain);
        engineLit = baregl::litPixels(ours);
        bareLit = baregl::litPixels(plain);
    }
    if (!baregl::samePicture("text", difference)) return 1;

    baregl::cFrameTrials bareTrials, drawTrials, bothTrials, bareEmptyTrials, emptyTrials;
    for (int trial = 0; trial < kTrials; ++trial) {
        bareTrials.add(baregl::timeFrames(bareFrame, kCounts, trial > 0));
        drawTrials.add(baregl::timeFrames(drawFrame, kCounts, trial > 0));
        bothTrials.add(baregl::timeFrames(layoutAndDrawFrame, kCounts, trial > 0));
        bareEmptyTrials.add(baregl::timeFrames(bareEmptyFrame, kCounts, trial > 0));
        emptyTrials.add(baregl::timeFrames(emptyFrame, kCounts, trial > 0));
    }
    baregl::printRenderer();
    std::printf("%d glyphs, %u quads (line feeds included), %zu characters, %.0f lines; medians of %d trials\n", kGlyphs,
                quads, text.size(), double(-layout.bounds()[1]) / 10.0, kTrials);
    std::printf("lit pixels: %zu engine, %zu bare GL; differing %zu, by more than rounding %zu\n", engineLit, bareLit,
                difference.differing, difference.beyondTolerance);
    std::printf("%-30s %12s %12s\n", "", "wall ms", "CPU ms");
    auto row = [](const char* label, const baregl::cFrameTrials& t, const baregl::cFrameTrials* bare) {
        const double wall = t.wall.median(), cpu = t.cpu.median();
        std::printf("%-30s %12.3f %12.3f", label, wall, cpu);
        if (bare) std::printf("   (%.2fx / %.2fx bare GL)", wall / bare->wall.median(), cpu / bare->cpu.median());
        std::printf("\n");
    };
    row("bare GL, one draw", bareTrials, nullptr);
    row("text renderer, draw", drawTrials, &bareTrials);
    row("text renderer, layout + draw", bothTrials, &bareTrials);
    row("bare GL, no text", bareEmptyTrials, nullptr);
    row("engine, no text", emptyTrials, nullptr);
    std::printf("%-30s %12.1f us\n", "layout alone", layoutUs);
    const double bareNet = bareTrials.wall.median() - bareEmptyTrials.wall.median();
    const double drawNet = drawTrials.wall.median() - emptyTrials.wall.median();
    std::printf("%-30s %12.3f ms vs %.3f ms bare GL (%.2fx)\n", "text drawing alone, wall", drawNet, bareNet, drawNet / bareNet);

    layout.setFont(nullptr);
    fontHandle.release();
    manager->removeContainer(folder.string());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
