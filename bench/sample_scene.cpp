// Sample screen benchmark: a frame of the first screen scaled up to 300 geometry objects and 50 text
// objects (update plus render through the scene) beside a bare OpenGL batch drawing as many quads.
// A plain program that prints its figures; it needs the build's content (fonts, graphics scenes).
// Also the worst of the first frames that show the screen (drawn first of all), against the steady frame.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BareGlKit.h"
#include "core/Math.h"
#include "scene/cTextComponent.h"
#include "support/SampleScreen.h"

namespace {

constexpr int kGeometries = 300;
constexpr int kTexts = 50;
constexpr baregl::FrameCounts kCounts{10, 60};
constexpr int kTrials = 3;

u32 next(u32& seed) { return baregl::nextRandom(seed); }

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

// The bare batch's textures, in the order Quad::texture counts them.
enum BareTexture { kBackground, kPicture, kCheck, kGlyphPage };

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
    if (!graphics) return baregl::nothingMeasured();
    baregl::installGameHooks();
    // The project folder from the build folder's cache.
    const std::string binary = baregl::buildFolder();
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
    std::vector<baregl::Quad> quads;
    quads.push_back({0, 0, 1024, 768, 0xFFFFFFFFu, kBackground});
    u32 seed = 99;
    for (int i = 1; i < geometries; ++i) {
        const float size = i % 3 == 1 ? 128.0f : 96.0f;
        quads.push_back({float(next(seed) % 896), float(next(seed) % 640), size, size,
                         i % 5 == 2 ? 0xFFFF8080u : 0xFFFFFFFFu, i % 3 == 1 ? kPicture : kCheck});
    }
    for (u32 i = 0; i < glyphQuads; ++i)
        quads.push_back({float(next(seed) % 1000), float(next(seed) % 750), 10, 16, 0xFFFFFF00u, kGlyphPage});
    // One program, one buffer of all quads, one draw per texture.
    baregl::cBareBatch bare;
    const u32 colours[4] = {0xFF204060u, 0xFFF0A028u, 0xFF28C850u, 0xFFFFFFFFu};
    for (int t : {kBackground, kPicture, kCheck, kGlyphPage}) {
        const int size = t == kGlyphPage ? 256 : 32;
        const std::vector<u32> pixels(size_t(size) * size_t(size), colours[t]);
        bare.addTexture(size, size, pixels.data());
    }
    bare.setQuadsByTexture(quads);

    auto sceneFrame = [&] {
        samplescreen::drawFrame(graphics, 1.0f / 60.0f);
        graphics->endFrame();
    };
    SDL_Window* window = baregl::mainWindow();
    auto bareFrame = [&] { bare.frame(window); };

    // The first frames that show the screen: nothing has been drawn before them.
    const baregl::FirstFrames first = baregl::timeFirstFrames(sceneFrame);
    baregl::printRenderer();
    std::printf("scene: %d geometry objects, %d text objects, %u glyph quads\n", geometries, texts, glyphQuads);
    double bareMs = 1e9, sceneMs = 1e9;
    for (int trial = 0; trial < kTrials; ++trial) {
        bareMs = std::min(bareMs, baregl::msPerFrame(bareFrame, kCounts));
        sceneMs = std::min(sceneMs, baregl::msPerFrame(sceneFrame, kCounts));
    }
    baregl::printHeading(28, "sample screen frame", "scene ms");
    baregl::printRow(28, "update + render + present", bareMs, sceneMs);
    baregl::printFirstFrames("the screen", first, sceneMs);
    screen.reset();
    return 0;
}
