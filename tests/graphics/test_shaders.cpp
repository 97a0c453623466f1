// Shader and effect tests: a GLSL effect drawing with the draw colour (read back), includes (loops,
// the bound on the expanded source), HLSL read and logged as not compilable with models drawing
// fixed-function, placeholders while shaders are off, technique choice and parameters of "geffect"
// sets, the binary form and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cResourceManager.h"
#include "core/cStream.h"
#include "graphics/cDefaultTextRender.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsShader.h"
#include "graphics/cEffectResource.h"
#include "graphics/cEffectSet.h"
#include "graphics/cGModel.h"
#include "graphics/cGScene.h"
#include "graphics/cTextLayout.h"
#include "graphics/cVertexBuffer.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/QuietLogCapture.h"
#include "support/ResourceTestKit.h"
#include "support/TextTestKit.h"

namespace gfx = platform::gfx;
using gltest::channel;
using gltest::pixel;

namespace {

using gltest::kSwapEffect;

// The swap effect through an included helper; without the include it does not compile.
const char* kIncludingEffect = "#include \"swap_helper\"\n" VELMOR_TEST_POSITION_VERTEX_STAGE R"(#ifdef FRAGMENT
uniform vec4 g_color;
out vec4 o_color;
void main() { o_color = swapped(g_color); }
#endif
)";
// Has no stage guard, so once included at the top it is compiled into each stage. It trades red
// and blue and sets alpha to 1: (1, 0.5, 0.25) comes out as (0.25, 0.5, 1).
const char* kSwapHelper = "vec4 swapped(vec4 c) { return vec4(c.b, c.g, c.r, 1.0); }\n";

// A solid colour that ignores the draw colour (no g_color at all).
const char* kPlainEffect = "\n" VELMOR_TEST_POSITION_VERTEX_STAGE R"(#ifdef FRAGMENT
out vec4 o_color;
void main() { o_color = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
)";

// Writes one child per pair, in the order given. Order matters to the callers: a set keeps one
// entry per child, and the tests check entries by index. Names go in unescaped, so they must hold
// no quotes or angle brackets.
std::string descriptor(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text = "<effects><resource name=\"" + name + "\" type=\"geffect\">\n";
    for (const auto& [tech, shader] : pairs) text += "  <t tech=\"" + tech + "\" shader=\"" + shader + "\"/>\n";
    return text + "</resource></effects>\n";
}

// Must stay three packed floats, because the buffer it is written to is declared with kFvfXyz:
// position only, no colour and no texture coordinates.
struct QuadVertex {
    float x, y, z;
};

// A 64 x 64 quad of the design space at (left, bottom), drawn through the shared quad indices.
class cQuad {
public:
    // The corners run bottom left, top left, top right, bottom right, the order the shared quad
    // indices need to make two triangles that fill the square. Design y grows upwards, so bottom +
    // 64 is the upper edge.
    cQuad(float left, float bottom) : m_buffer(kFvfXyz, nullptr, 0) {
        const QuadVertex v[4] = {{left, bottom, 0}, {left, bottom + 64, 0}, {left + 64, bottom + 64, 0}, {left + 64, bottom, 0}};
        m_buffer.write(0, v, 4);
    }
    // Binds both halves of an indexed draw. It has to run before each drawIndexedPrimitive that
    // should show this quad, since that call takes no buffer and draws what is bound.
    void bind(cDirectGraphics* graphics) {
        graphics->screenQuad().indices().bind();
        m_buffer.bind();
    }

private:
    cVertexBuffer m_buffer;
};

// Compares red, green and blue, each within 2 steps, and leaves alpha out. The slack is for
// rounding: 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75, so a driver may give either neighbour.
void expectColor(u32 actual, int r, int g, int b, const char* where) {
    EXPECT_NEAR(channel(actual, 16), r, 2) << where << std::hex << " got 0x" << actual;
    EXPECT_NEAR(channel(actual, 8), g, 2) << where << std::hex << " got 0x" << actual;
    EXPECT_NEAR(channel(actual, 0), b, 2) << where << std::hex << " got 0x" << actual;
}

// Goes by the string's size and not by a terminator, so the zero bytes inside binary effects are
// kept.
std::vector<u8> bytesOf(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

// Appends the lowest byte first, whatever the host's byte order: 7 becomes 07 00 00 00. This is
// the number format readEffectBinary takes.
void put32(std::string& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
}

// Starts each test with shader files as mere placeholders. A test that wants real shader resources
// calls registerShaderType itself before it mounts its content, or starts the device with shader
// versions.
class Shaders : public MountingTest {
protected:
    void SetUp() override {
        cLog::setEchoToStderr(false);
        cResourceManager* manager = cResourceManager::instance();
        registerShaderPlaceholderTypes(*manager);
        registerEffectType(*manager);
    }
    // The effect operations are static in cGModel and would outlast the test, so default ones are
    // put back. The echo returns last, which keeps whatever the base class logs while cleaning up
    // off stderr.
    void TearDown() override {
        MountingTest::TearDown();
        cGModel::setEffectOps(cGModelEffectOps());
        cLog::setEchoToStderr(true);
    }
};

}  // namespace

// ---- The effect path on OpenGL -------------------------------------------------------------------------------

TEST_F(Shaders, GlslEffectDrawsWithTheDrawColourAndTheDeviceDrawsFixedFunctionAfterIt) {
    // Also supplies graphics, the device object used below, so it has to come before the first use
    // of that name.
    VELMOR_NEED_GL();
    // Replaces the placeholder types from SetUp. Without this call the set would hold null
    // entries, as the test with shaders off shows.
    registerShaderType();
    ContentFolder content("shaders/glsl");
    content.write("swap.glsl", kSwapEffect);
    content.write("fx.resource", descriptor("swap_fx", {{"default", "swap"}}));
    ASSERT_TRUE(mount(content.path()));

    // A baseline and not a fixed number, because the shared device may already have resources
    // registered that are no concern of this test.
    const size_t deviceResources = cDirectGraphics::deviceResourceCount();
    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("swap_fx"));
    ASSERT_TRUE(fx);
    ASSERT_NE(fx->effectSet(), nullptr);
    cDirectGraphicsShader* shader = fx->effectSet()->shaderForDraw();
    ASSERT_NE(shader, nullptr) << "the GLSL effect compiled";
    EXPECT_EQ(shader->language(), cShaderLanguage::kGlsl);
    EXPECT_EQ(cDirectGraphics::deviceResourceCount(), deviceResources + 1) << "the shader hears of resets";
    EXPECT_FALSE(shader->getParameter("g_color").empty());
    EXPECT_TRUE(shader->getParameter("g_absent").empty());

    graphics->beginFrame();
    gltest::designCamera();
    gfx::setTexture(0, 0);
    // They cover x 100 to 164 and 300 to 364, so column 200 lies in the gap and shows whether
    // either draw spilled over.
    cQuad left(100, 200), right(300, 200);
    // Three different channel values make a swap visible: 255, 128, 64 has to come back as 64,
    // 128, 255. A grey would look the same either way.
    shader->setColor(cColor(1.0f, 0.5f, 0.25f, 1.0f));
    // drawIndexedPrimitive is static and names no shader. What it draws through depends on whether
    // it is called between begin and end, so each successful begin needs its end before
    // fixed-function drawing goes on.
    ASSERT_TRUE(shader->begin());
    left.bind(graphics);
    cDirectGraphicsShader::drawIndexedPrimitive(gfx::kTriangleList, 0, 0, 2);
    EXPECT_TRUE(shader->end());
    // After end the same call is the device's draw: the texture factor's colour as it is.
    right.bind(graphics);
    // The vertices carry no colour, so the fixed-function draw takes it from the texture factor,
    // chosen as the stage's second colour argument.
    gfx::setRenderState(gfx::kRsTextureFactor, cColor(1.0f, 0.5f, 0.25f, 1.0f).toArgb());
    gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaTFactor);
    cDirectGraphicsShader::drawIndexedPrimitive(gfx::kTriangleList, 0, 0, 2);

    // Pixel rows count down from the top while design y counts up. Row 530 is y 237.5, inside the
    // quad's 200 to 264; row 500 is y 267.5, just above its upper edge.
    expectColor(pixel(130, 530), 64, 128, 255, "effect: red and blue swapped");
    expectColor(pixel(330, 530), 255, 128, 64, "fixed-function after the effect ended");
    expectColor(pixel(200, 530), 0, 0, 0, "between the quads");
    expectColor(pixel(130, 500), 0, 0, 0, "above the effect's quad");
    graphics->endFrame();

    fx.release();
    EXPECT_EQ(cDirectGraphics::deviceResourceCount(), deviceResources) << "unloaded with its set";
}

TEST_F(Shaders, ADeviceStartedWithShaderVersionsDrawsModelsTextAndScreenQuadsThroughAGlslEffect) {
    VELMOR_NEED_GL();
    // Element 0 is the pixel shader version and element 1 the vertex shader version, logged in hex
    // without a prefix. Here only the pixel version, 400, exceeds the supported 300, and that is
    // enough to leave shaders off.
    const i32 tooNew[2] = {0x0400, 0x0300};
    const i32 wanted[2] = {0x0200, 0x0200};
    {
        QuietLogCapture log;
        // Shader versions that are too new do not fail the start-up: init still returns true and
        // only the log tells of it.
        ASSERT_TRUE(graphics->init(cVideoMode{1024, 768, 32, false, false}, sRect{0, 0, 1024, 768}, tooNew, sRect{}));
        EXPECT_TRUE(log.contains("Could not enable shaders. Requested PS: 400, VS: 300. Supported PS: 300, VS; 300"))
            << log.text();
    }
    // The start-up turns shaders on and makes "glsl" files effects (no registration by the test).
    ASSERT_TRUE(graphics->init(cVideoMode{1024, 768, 32, false, false}, sRect{0, 0, 1024, 768}, wanted, sRect{}));
    EXPECT_TRUE(cDirectGraphics::shadersEnabled());
    ContentFolder content("shaders/started");
    content.write("started_swap.glsl", kSwapEffect);
    content.write("fx.resource", descriptor("started_fx", {{"default", "started_swap"}}));
    ASSERT_TRUE(mount(content.path()));
    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("started_fx"));
    ASSERT_TRUE(fx);
    ASSERT_NE(fx->effectSet()->shaderForDraw(), nullptr) << "the GLSL effect compiled";

    texttest::TestFontContent font("started_effect");
    ASSERT_TRUE(font.font);
    // Kept in a local until the test ends, because the material refers to the texture by name
    // only. The same goes for the scene, which the model finds by its resource name.
    auto white = modeltest::solidTexture("started_white", 0xFFFFFFFFu);
    modeltest::cSceneWriter writer;
    // The same place and size as a cQuad at (100, 200), so pixel (130, 530) falls inside it and
    // column 90 is left of it.
    writer.addQuads("quad", 100, 200, 64, 64, 1, {modeltest::MaterialSpec{0, 2, {"started_white"}}});
    auto scene = modeltest::sceneResource("started_models", writer);
    cGModel model;
    model.setModel(NamePair(NameId("started_models"), NameId("quad")));
    ASSERT_NE(model.node(), nullptr);
    model.setEffectResource(fx.get());
    cDefaultTextRender text;
    text.setEffectResource(fx.get());
    const cColor colour(1.0f, 0.5f, 0.25f, 1.0f);
    const float rgba[4] = {1.0f, 0.5f, 0.25f, 1.0f};

    // The screen quad first (under everything), then the model and the text over it, each through
    // the effect: red and blue swapped where the fixed-function path would show the colour itself.
    graphics->beginFrame();
    gltest::designCamera();
    graphics->setLighting(false);
    // The screen quad belongs to the shared device object, so its effect is taken off right after
    // the fill. Left on, it would also change the plain fillScreen further down and those of later
    // tests.
    graphics->screenQuad().setEffectResource(fx.get());
    graphics->screenQuad().fillScreen(cColor(0.0f, 0.25f, 1.0f, 1.0f));
    graphics->screenQuad().setEffectResource(nullptr);
    // The fill colour (0, 0.25, 1) swapped is (1, 0.25, 0), hence 255, 64, 0. Two opposite corners
    // show that the quad reaches the whole screen through the effect too.
    expectColor(pixel(0, 0), 255, 64, 0, "screen quad, top left");
    expectColor(pixel(1023, 767), 255, 64, 0, "screen quad, bottom right");
    // Wipes the fill, since the checks beside the model and between the glyphs expect black.
    cDirectGraphics::clear(0xFF000000u, false);

    model.draw(colour);
    expectColor(pixel(130, 530), 64, 128, 255, "model through the effect");
    expectColor(pixel(90, 530), 0, 0, 0, "beside the model");

    cTextLayout layout;
    layout.setFont(font.font);
    layout.setFlags(cTextLayout::kPlaceTop);
    // Two glyphs at the top left of the screen: (5, 5) hits the first one and (10, 5) the gap
    // after it.
    layout.layout(sRect{0, 0, 1024, 768}, u"cz");
    layout.applyTransform(sRect{0, 0, 1024, 768}, cMatrix::identity);
    text.drawLayout(layout, rgba);
    expectColor(pixel(5, 5), 64, 128, 255, "text through the effect");
    expectColor(pixel(10, 5), 0, 0, 0, "between the glyphs");

    // Without the effect the same draws show the colour as it is.
    cDirectGraphics::clear(0xFF000000u, false);
    model.setEffectResource(nullptr);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);  // the text placed itself through it
    model.draw(colour);
    graphics->screenQuad().fillScreen(cColor(0.0f, 0.25f, 1.0f, 0.5f));
    // The model leaves 255, 128, 64 and the quad adds 0, 64, 255 at alpha 0.5. Half of each gives
    // 127.5, 64 + 32 = 96 and 32 + 127.5 = 159.5, which also proves that neither draw swapped its
    // channels.
    expectColor(pixel(130, 530), 128, 128 / 2 + 64 / 2, 160, "model, then the screen quad blended over it");
    graphics->endFrame();

    // Effect and model are let go by hand while the resources behind them are still held by the
    // locals above.
    text.setEffectResource(nullptr);
    model.setModel(NamePair());
}

TEST_F(Shaders, IncludesReadLiveShaderResourcesAndAMissingOneExpandsToNothing) {
    VELMOR_NEED_GL();
    registerShaderType();
    ContentFolder content("shaders/include");
    content.write("uses_helper.glsl", kIncludingEffect);
    content.write("swap_helper.glsl", kSwapHelper);
    content.write("plain.glsl", kPlainEffect);
    // Two techniques in one set: the default one needs the include to compile, the other has no
    // g_color to receive the draw colour.
    content.write("fx.resource", descriptor("include_fx", {{"default", "uses_helper"}, {"plain", "plain"}}));
    ASSERT_TRUE(mount(content.path()));

    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("include_fx"));
    ASSERT_TRUE(fx);
    cDirectGraphicsShader* shader = fx->effectSet()->shaderForDraw();
    ASSERT_NE(shader, nullptr) << "the include supplied swapped()";
    EXPECT_EQ(cShaderResource::find(NameId("swap_helper"))->refCount(), 0) << "read without a reference";

    // An effect without g_color draws without it and without error.
    ASSERT_TRUE(fx->effectSet()->selectTechnique(NameId("plain")));
    cDirectGraphicsShader* plain = fx->effectSet()->currentShader();
    ASSERT_NE(plain, nullptr);
    graphics->beginFrame();
    gltest::designCamera();
    cQuad quad(100, 200);
    // Red is set on purpose. The green read back below shows that the colour went nowhere and that
    // setting it did no harm.
    plain->setColor(cColor(1, 0, 0, 1));
    ASSERT_TRUE(plain->begin());
    quad.bind(graphics);
    cDirectGraphicsShader::drawIndexedPrimitive(gfx::kTriangleList, 0, 0, 2);
    plain->end();
    expectColor(pixel(130, 530), 0, 255, 0, "plain effect");
    graphics->endFrame();
    fx.release();

    // Without the helper the include is empty text and the compiler's messages are logged.
    ContentFolder lonely("shaders/include_missing");
    lonely.write("lonely.glsl", kIncludingEffect);
    lonely.write("fx.resource", descriptor("lonely_fx", {{"default", "lonely"}}));
    // The first folder has to go, or swap_helper would still be found there and the include would
    // succeed. The fixture's list of mounts is emptied by hand to match.
    cResourceManager::instance()->removeContainer(content.path());
    mounted.clear();
    ASSERT_TRUE(mount(lonely.path()));
    ResourceLogCapture log;
    cResourceHandle<cEffectResource> broken;
    broken.acquire(NameId("lonely_fx"));
    ASSERT_TRUE(broken);
    // The two getters differ here: currentShader returns the object even if it has no compiled
    // effect, while shaderForDraw returns null, which sends drawables to the fixed-function path.
    EXPECT_EQ(broken->effectSet()->shaderForDraw(), nullptr);
    cDirectGraphicsShader* failed = broken->effectSet()->currentShader();
    ASSERT_NE(failed, nullptr) << "an object is made also when compilation fails";
    EXPECT_FALSE(failed->hasEffect());
    EXPECT_FALSE(failed->begin());
    EXPECT_TRUE(failed->getParameter("g_color").empty());
    EXPECT_TRUE(log.contains("Effect 'lonely'")) << "compiler messages are logged";
}

TEST_F(Shaders, AnIncludeOfAFileAlreadyOnItsWayDownIsLeftOutAndTheEffectCompiles) {
    VELMOR_NEED_GL();
    registerShaderType();
    // The helper includes itself and the effect: swapped() stands once, so the effect compiles.
    ContentFolder content("shaders/include_loop");
    std::string effect = kIncludingEffect;
    // The length 11 is that of "swap_helper", and the first match is the name in the include line
    // at the top of the effect.
    effect.replace(effect.find("swap_helper"), 11, "loop_helper");
    content.write("loop_effect.glsl", effect);
    // Expansion goes from loop_effect into loop_helper, where both names are already on the way
    // down. Each is dropped with one log line and the helper's own text follows once. A second
    // copy would define swapped() twice, which GLSL rejects.
    content.write("loop_helper.glsl",
                  std::string("#include \"loop_helper\"\n#include \"loop_effect\"\n") + kSwapHelper);
    content.write("fx.resource", descriptor("loop_fx", {{"default", "loop_effect"}}));
    ASSERT_TRUE(mount(content.path()));
    ResourceLogCapture log;
    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("loop_fx"));
    ASSERT_TRUE(fx);
    EXPECT_NE(fx->effectSet()->shaderForDraw(), nullptr) << "compiled";
    EXPECT_EQ(log.count("'loop_helper' includes itself"), 1u);
    EXPECT_EQ(log.count("'loop_effect' includes itself"), 1u);
}

TEST_F(Shaders, IncludesExpandOncePerWayDownAndASourceSwollenPastTheBoundIsRefused) {
    registerShaderType();
    ContentFolder content("shaders/include_bound");
    content.write("self.glsl", "SELF\n#include \"self\"\n");
    content.write("ring_a.glsl", "RING_A\n#include \"ring_b\"\n");
    // Starting from ring_a, this file is entered once. Its include of ring_a and its include of
    // itself are both on the way down and drop out, so each word is left exactly once.
    content.write("ring_b.glsl", "RING_B\n#include \"ring_a\"\n#include \"ring_b\"\n");
    // Not a loop: the first leaf is finished before the second begins, so it is no longer on the
    // way down and both copies stay.
    content.write("twice.glsl", "#include \"leaf\"\n#include \"leaf\"\n");
    content.write("leaf.glsl", "LEAF\n");
    // Nine levels, each including the next four times: 4^8 copies of the last one's 300 bytes.
    for (int level = 0; level < 8; ++level) {
        std::string text;
        for (int copy = 0; copy < 4; ++copy) text += "#include \"swell_" + std::to_string(level + 1) + "\"\n";
        content.write("swell_" + std::to_string(level) + ".glsl", text);
    }
    // 3 + 296 + 1 = 300 bytes. The full expansion would be 65536 * 300 = 19660800 bytes against a
    // bound of 1048576, which is already passed at the 3496th copy. Being a GLSL comment, the text
    // gives no other cause for refusal than its size.
    content.write("swell_8.glsl", "// " + std::string(296, 'x') + "\n");
    content.write("fx.resource", descriptor("swell_fx", {{"default", "swell_0"}}));
    ASSERT_TRUE(mount(content.path()));

    // The search is case-sensitive and the marker words are in capitals, so file names in include
    // lines, such as "ring_a", are not counted.
    auto occurrences = [](const std::string& text, const std::string& word) {
        size_t count = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
        return count;
    };
    struct Case {
        const char* effect;
        const char* word;
        size_t copies;
    };
    const Case cases[] = {
        {"self", "SELF", 1},
        {"ring_a", "RING_A", 1},
        {"ring_a", "RING_B", 1},
        {"twice", "LEAF", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        cMemoryStream source;
        ASSERT_TRUE(readShaderSource(NameId(c.effect), source));
        std::string expanded;
        // The effect's own name is passed along so that it counts as on the way down from the
        // start. That is why "self" yields SELF once and not twice. The string is built with an
        // explicit size, as the stream's bytes need not end in a zero.
        ASSERT_TRUE(expandShaderIncludes(std::string(reinterpret_cast<const char*>(source.data()), source.size()),
                                         c.effect, expanded));
        EXPECT_EQ(occurrences(expanded, c.word), c.copies) << expanded;
    }

    // The swollen effect is logged and made without an effect: its drawables draw fixed-function.
    ResourceLogCapture log;
    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("swell_fx"));
    ASSERT_TRUE(fx);
    // Refusal for size ends like a failed compile: the object exists, has no effect, and begin
    // returns false.
    cDirectGraphicsShader* shader = fx->effectSet()->currentShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(shader->hasEffect());
    EXPECT_FALSE(shader->begin());
    EXPECT_EQ(fx->effectSet()->shaderForDraw(), nullptr);
    EXPECT_TRUE(log.contains("Effect 'swell_0': its source with its includes passes 1048576 bytes"));
}

TEST_F(Shaders, HlslIsReadAndLoggedAsNotCompiledAndModelsDrawFixedFunction) {
    VELMOR_NEED_GL();
    registerShaderType();
    ContentFolder content("shaders/hlsl");
    content.write("tint.hlsl", "float4 g_color; technique t { pass p { } }\n");
    content.write("fx.resource", descriptor("hlsl_fx", {{"default", "tint"}}));
    ASSERT_TRUE(mount(content.path()));
    ResourceLogCapture log;
    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("hlsl_fx"));
    ASSERT_TRUE(fx);
    ASSERT_EQ(fx->effectSet()->shaders().size(), 1u);
    cShaderResource* hlsl = fx->effectSet()->shaders()[0];
    ASSERT_NE(hlsl, nullptr);
    // One registerShaderType call covers both kinds of file. The resource's type follows the
    // extension, while the descriptor names the shader without it.
    EXPECT_EQ(hlsl->typeId(), NameId("hlsl"));
    EXPECT_EQ(hlsl->refCount(), 1) << "the set holds the shader";
    ASSERT_NE(hlsl->shader(), nullptr);
    EXPECT_FALSE(hlsl->shader()->hasEffect());
    EXPECT_FALSE(hlsl->shader()->begin());
    EXPECT_TRUE(log.contains("Effect 'tint': HLSL effects cannot be compiled"));
    EXPECT_EQ(fx->effectSet()->shaderForDraw(), nullptr);

    // A model holding the effect draws its texture tinted by the colour, as without effect.
    auto white = modeltest::solidTexture("shader_white", 0xFFFFFFFFu);
    modeltest::cSceneWriter writer;
    writer.addQuads("quad", 100, 200, 64, 64, 1, {modeltest::MaterialSpec{0, 2, {"shader_white"}}});
    auto scene = modeltest::sceneResource("shader_models", writer);
    cGModel model;
    model.setModel(NamePair(NameId("shader_models"), NameId("quad")));
    ASSERT_NE(model.node(), nullptr);
    model.setEffectResource(fx.get());
    graphics->beginFrame();
    gltest::designCamera();
    graphics->setLighting(false);
    // White texels times the colour give 255, 128, 64 in their own order. A swapped result would
    // mean that some effect had run after all.
    model.draw(cColor(1.0f, 0.5f, 0.25f, 1.0f));
    expectColor(pixel(130, 530), 255, 128, 64, "fixed-function tint");
    graphics->endFrame();
    model.setEffectResource(nullptr);
    model.setModel(NamePair());
}

// ---- Resources without shaders ------------------------------------------------------------------------------

TEST_F(Shaders, WithShadersOffEffectFilesArePlaceholdersAndSetsHoldNullEntries) {
    // registerShaderType is left out here, so the placeholder types from SetUp take the files and
    // their contents, which are no valid shaders, do not matter.
    ContentFolder content("shaders/off");
    content.write("tint.hlsl", "not compiled");
    content.write("tint2.glsl", "not compiled either");
    content.write("fx.resource", descriptor("off_fx", {{"default", "tint"}, {"other", "tint2"}}));
    ASSERT_TRUE(mount(content.path()));
    EXPECT_EQ(cShaderResource::find(NameId("tint")), nullptr) << "placeholders are no shader resources";

    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("off_fx"));
    ASSERT_TRUE(fx);
    const cEffectSet* set = fx->effectSet();
    ASSERT_NE(set, nullptr);
    // Entries stay in place as nulls and are not dropped, so indexes still match the descriptor's
    // children. The technique is chosen by name and works without a shader.
    EXPECT_EQ(set->shaders(), (std::vector<cShaderResource*>{nullptr, nullptr}));
    EXPECT_EQ(set->currentTechnique(), NameId("default"));
    EXPECT_EQ(set->currentShader(), nullptr);
}

// ---- Technique sets -------------------------------------------------------------------------------------------

TEST_F(Shaders, TechniqueChoiceSelectionRepeatsAndParametersFollowTheCurrentTechnique) {
    VELMOR_NEED_GL();
    registerShaderType();
    // Interned here first, so it is the smallest id of the second set although its child comes last.
    const NameId firstInterned("shader_test_zeta");
    ContentFolder content("shaders/techniques");
    content.write("swap.glsl", kSwapEffect);
    content.write("plain.glsl", kPlainEffect);
    // "default" stands second, so choosing it shows that the name decides and not the position.
    content.write("a.resource", descriptor("with_default", {{"plain_tech", "plain"}, {"default", "swap"}}));
    content.write("b.resource", descriptor("without_default", {{"shader_test_alpha", "plain"}, {"shader_test_zeta", "swap"}}));
    content.write("c.resource", descriptor("repeated", {{"shader_test_twice", "plain"}, {"shader_test_twice", "swap"},
                                                       {"shader_test_gone", "no_such_shader"}}));
    ASSERT_TRUE(mount(content.path()));

    cResourceHandle<cEffectResource> a, b, c;
    a.acquire(NameId("with_default"));
    b.acquire(NameId("without_default"));
    c.acquire(NameId("repeated"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->effectSet()->currentTechnique(), NameId("default"));
    EXPECT_EQ(a->effectSet()->currentIndex(), 1u);
    // With no "default" child the smallest id is chosen. Ids go by order of interning and not by
    // spelling, so zeta wins over alpha and the current index is 1.
    EXPECT_EQ(b->effectSet()->currentTechnique(), firstInterned);
    EXPECT_EQ(b->effectSet()->currentIndex(), 1u);

    cEffectSet* set = c->effectSet();
    ASSERT_EQ(set->shaders().size(), 3u) << "one entry per child";
    // Three children but two names: "shader_test_twice" maps to entry 1 and "shader_test_gone" to
    // entry 2. Entry 0 stays in the list although no technique name leads to it any more.
    EXPECT_EQ(set->techniqueIndex().at(NameId("shader_test_twice")), 1u) << "the later child wins";
    EXPECT_EQ(set->shaders()[2], nullptr) << "no live shader of that name";
    // The three are default in the first set, zeta in the second and the later twice in the third.
    EXPECT_EQ(cShaderResource::find(NameId("swap"))->refCount(), 3) << "one reference per set";

    // g_color exists in swap only: the parameter follows selection without a new lookup.
    cEffectSetParam color = set->getParameter("g_color");
    ASSERT_EQ(color.count(), 3u);
    EXPECT_TRUE(color.at(0).empty());
    EXPECT_FALSE(color.at(1).empty());
    EXPECT_TRUE(color.at(2).empty());
    ASSERT_TRUE(set->selectTechnique(NameId("shader_test_twice")));
    EXPECT_FALSE(color.current().empty());
    // Selecting succeeds because the technique exists, even though its shader is null. Only a name
    // the set does not know makes selectTechnique return false and keep the old choice.
    ASSERT_TRUE(set->selectTechnique(NameId("shader_test_gone")));
    EXPECT_TRUE(color.current().empty());
    EXPECT_EQ(set->currentShader(), nullptr);
    EXPECT_FALSE(set->selectTechnique(NameId("shader_test_unknown")));
    EXPECT_EQ(set->currentTechnique(), NameId("shader_test_gone")) << "an unknown technique changes nothing";
    // The draw's request of the unset technique fails too.
    EXPECT_EQ(set->shaderForDraw(), nullptr);
    EXPECT_EQ(set->currentTechnique(), NameId("shader_test_gone"));

    c.release();
    EXPECT_EQ(cShaderResource::find(NameId("swap"))->refCount(), 2) << "the set released its references";
}

// ---- Binary form ------------------------------------------------------------------------------------------------

TEST_F(Shaders, TheBinaryFormRoundTripsThroughPacksAndNamesStandOnce) {
    const cTechniqueList pairs = {{NameId("default"), NameId("glow")}, {NameId("glow"), NameId("glow")},
                                  {NameId("cheap"), NameId()}};
    cMemoryStream out;
    writeEffectBinary(pairs, out);
    cEffectBinary binary;
    std::string why;
    ASSERT_TRUE(readEffectBinary(out.data(), size_t(out.size()), binary, &why)) << why;
    // Names are listed by first appearance and pairs refer to them by index. "glow" serves as
    // shader and as technique yet stands once at index 1, and the unset shader id gets an entry of
    // its own, index 3.
    EXPECT_EQ(binary.names, (std::vector<std::string>{"default", "glow", "cheap", ""}));
    EXPECT_EQ(binary.pairs, (std::vector<std::pair<u32, u32>>{{0, 1}, {1, 1}, {2, 3}}));

    // A descriptor written into a pack loads the same pairs from the binary form.
    ContentFolder content("shaders/pack_src");
    // No shader called glow is mounted. The pairs are names only, so they load and compare without
    // one.
    content.write("fx.resource", descriptor("packed_fx", {{"default", "glow"}, {"glow", "glow"}}));
    ContentFolder packs("shaders/pack_out");
    const std::string pack = packs.path("effects.rpfe");
    ASSERT_TRUE(mount(content.path()));
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), pack));
    // The loose folder is taken away so that only the pack can answer for packed_fx below.
    cResourceManager::instance()->removeContainer(content.path());
    mounted.clear();
    ASSERT_TRUE(mount(pack));
    cResourceHandle<cEffectResource> fx;
    fx.acquire(NameId("packed_fx"));
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->techniques(), (cTechniqueList{{NameId("default"), NameId("glow")}, {NameId("glow"), NameId("glow")}}));
    ASSERT_NE(fx->effectSet(), nullptr);
    EXPECT_EQ(fx->effectSet()->currentTechnique(), NameId("default"));
}

TEST_F(Shaders, DamagedBinaryEffectsAreLoggedAndGiveNoEffect) {
    std::string good;
    // The 35 bytes lie as follows: name count at 0, length 7 at 4, "default" at 8, length 4 at 15,
    // "glow" at 19, pair count at 23, technique index at 27, shader index at 31. The patches below
    // use these offsets, so a change of a name moves them.
    put32(good, 2);
    put32(good, 7), good += "default";
    put32(good, 4), good += "glow";
    put32(good, 1);
    put32(good, 0), put32(good, 1);

    // Every cut short of the whole file is rejected.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        cEffectBinary binary;
        EXPECT_FALSE(readEffectBinary(reinterpret_cast<const u8*>(good.data()), cut, binary, nullptr)) << "cut at " << cut;
        // A failed read leaves nothing half filled, whichever part the cut fell in.
        EXPECT_TRUE(binary.names.empty() && binary.pairs.empty());
    }
    // Overwrites four bytes, lowest first, in a copy, so good stays whole for the later checks.
    // The offset may be 31 at most, since 31 + 4 is the full size.
    auto patched = [&](size_t at, u32 value) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(value >> (8 * i));
        return b;
    };
    // Each case damages one number. A name count of 0x40000000 times the 4 bytes of a length is
    // exactly 2^32, which is 0 in 32 bits, so a bound computed in u32 would let it pass. Pair
    // count 2 lacks 8 bytes, and index 2 is the first one past the two names.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"name count beyond the data", patched(0, 0x40000000u), "name count"},
        {"name length beyond the data", patched(4, 0xFFFFFFF0u), "name 0 of"},
        {"pair count beyond the data", patched(23, 2), "pair count"},
        {"technique index beyond the names", patched(27, 2), "pair 0 names an entry"},
        {"shader index beyond the names", patched(31, 0xFFFFFFFFu), "pair 0 names an entry"},
    };
    for (const auto& c : cases) {
        cEffectBinary binary;
        std::string why;
        EXPECT_FALSE(readEffectBinary(reinterpret_cast<const u8*>(c.bytes.data()), c.bytes.size(), binary, &why)) << c.what;
        // The reason is compared too, so a file refused by a different check than the intended one
        // fails the test.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    {
        cEffectBinary binary;
        // The unpatched bytes do read, which ties the refusals above to the patches and not to the
        // way good was built.
        ASSERT_TRUE(readEffectBinary(reinterpret_cast<const u8*>(good.data()), good.size(), binary, nullptr));
        EXPECT_EQ(binary.pairs.size(), 1u);
    }

    // Through the resource: logged, no pairs and no set; a good file afterwards is not read again
    // while pairs exist, so take a fresh resource for it.
    ResourceLogCapture log;
    // Built directly on a byte accessor, without the manager or a mount. The bytes are those whose
    // technique index is 2.
    cEffectResource damaged(NameId("damaged_fx"), new modeltest::cBytesAccessor(bytesOf(cases[3].bytes)));
    // The reference is counted even though loading fails, so it is paired with a release below
    // before the local object goes away.
    EXPECT_EQ(damaged.addRef(), 1);
    EXPECT_EQ(damaged.effectSet(), nullptr);
    EXPECT_TRUE(damaged.techniques().empty());
    EXPECT_TRUE(log.contains("Effect 'damaged_fx' is damaged: pair 0 names an entry"));
    damaged.release();

    cEffectResource fine(NameId("fine_fx"), new modeltest::cBytesAccessor(bytesOf(good)));
    fine.addRef();
    // No glow shader is live here, yet the set exists: it depends on readable pairs and not on
    // shaders being found.
    ASSERT_NE(fine.effectSet(), nullptr);
    EXPECT_EQ(fine.techniques(), (cTechniqueList{{NameId("default"), NameId("glow")}}));
    fine.release();
}
