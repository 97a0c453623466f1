// Camera and light-set tests: projections and placements, the clip box's screen rectangle, pick rays
// from mouse positions, making a camera current; light limits, types and placement, and lights
// switched on and off read back from OpenGL.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cGCamera.h"
#include "graphics/cGLightSet.h"
#include "graphics/cGModel.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"

namespace gfx = platform::gfx;
using gltest::channel;
using gltest::pixel;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Sets the device's viewport for the test and puts the previous one back.
class ScopedViewport {
public:
    explicit ScopedViewport(const DeviceViewport& viewport) : m_previous(cDirectGraphics::currentViewport()) {
        cDirectGraphics::setViewport(viewport);
    }
    ~ScopedViewport() { cDirectGraphics::setViewport(m_previous); }

private:
    DeviceViewport m_previous;
};

void expectVec(const cVec3& actual, const cVec3& expected, float tolerance, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << where;
}

// The scene's camera: the design rectangle seen from 1800 units before the z = 0 plane.
cGCamera sceneCamera() {
    cGCamera camera;
    camera.setOrthoOffCenter(0, 0, 1024, 768, 1, 2000);
    camera.setTransform(matrixTranslation(0, 0, -1800));
    return camera;
}

}  // namespace

TEST(GraphicsCamera, ProjectionsPlacementsAndDerivedMatrices) {
    cGCamera camera = sceneCamera();
    // The view undoes the placement; world stays the placement.
    EXPECT_EQ(camera.view().row3(), cVec3(0, 0, 1800));
    EXPECT_EQ(camera.world(), matrixTranslation(0, 0, -1800));

    // The design rectangle's edges reach the edges of clip space; y grows upward.
    struct Case {
        cVec3 world;
        float ndcX, ndcY;
    };
    const Case cases[] = {{{0, 0, 0}, -1, -1}, {{1024, 768, 0}, 1, 1}, {{512, 384, 0}, 0, 0}, {{1024, 0, 0}, 1, -1}};
    for (const Case& c : cases) {
        const cVec3 ndc = vec3TransformCoord(c.world, camera.viewProjection());
        EXPECT_NEAR(ndc.x, c.ndcX, 1e-5f);
        EXPECT_NEAR(ndc.y, c.ndcY, 1e-5f);
        EXPECT_NEAR(ndc.z, 1800.0f / 1999.0f - 1.0f / 1999.0f, 1e-4f) << "depth 0 at the near plane, 1 at the far";
    }
    const cMatrix product = camera.viewProjection() * camera.inverseViewProjection();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], cMatrix::identity.m[r][c], 1e-5f);
    EXPECT_TRUE(camera.frustum().intersects(cBox(cVec3(500, 300, 0), cVec3(520, 320, 0))));
    EXPECT_FALSE(camera.frustum().intersects(cBox(cVec3(1100, 300, 0), cVec3(1200, 320, 0))));
    EXPECT_FALSE(camera.frustum().intersects(cBox(cVec3(500, 300, -1900), cVec3(520, 320, -1850))));

    // setView is the other way round.
    cGCamera viewed;
    viewed.setOrthoOffCenter(0, 0, 1024, 768, 1, 2000);
    viewed.setView(matrixTranslation(0, 0, 1800));
    EXPECT_EQ(viewed.world().row3(), cVec3(0, 0, -1800));
    EXPECT_EQ(viewed.viewProjection(), camera.viewProjection());

    // A copy carries everything.
    const cGCamera copy = camera;
    EXPECT_EQ(copy.viewProjection(), camera.viewProjection());
    EXPECT_EQ(copy.clipEnabled(), camera.clipEnabled());
}

TEST(GraphicsCamera, ClipBoxProjectsToTheViewportRectangle) {
    cBox box;
    // Corners that project to NDC (-0.5, 0.5) and (0.5, -0.5) in the design camera.
    box.min = cVec3(256, 576, 0);
    box.max = cVec3(768, 192, 0);
    cBox swapped;
    swapped.min = box.max;
    swapped.max = box.min;
    struct Case {
        DeviceViewport viewport;
        cBox box;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768, 0, 1}, box, 256, 192, 768, 576},
        {{0, 0, 1024, 768, 0, 1}, swapped, 256, 192, 768, 576},
        {{100, 50, 512, 384, 0, 1}, box, 228, 146, 484, 338},
    };
    for (const Case& c : cases) {
        ScopedViewport scoped(c.viewport);
        cGCamera camera = sceneCamera();
        EXPECT_FALSE(camera.clipEnabled());
        camera.setClipBox(true, c.box);
        EXPECT_TRUE(camera.clipEnabled());
        EXPECT_FLOAT_EQ(camera.screenClip().min.x, c.left);
        EXPECT_FLOAT_EQ(camera.screenClip().min.y, c.top);
        EXPECT_FLOAT_EQ(camera.screenClip().max.x, c.right);
        EXPECT_FLOAT_EQ(camera.screenClip().max.y, c.bottom);
    }

    ScopedViewport scoped({0, 0, 1024, 768, 0, 1});
    cGCamera camera = sceneCamera();
    camera.setClipBox(true, box);
    // The rectangle follows the camera: moving it right by 256 moves the box's image left.
    camera.setTransform(matrixTranslation(256, 0, -1800));
    EXPECT_FLOAT_EQ(camera.screenClip().min.x, 0.0f);
    EXPECT_FLOAT_EQ(camera.screenClip().max.x, 512.0f);
    // Disabled, the rectangle keeps its last value.
    camera.setClipBox(false, cBox());
    EXPECT_FALSE(camera.clipEnabled());
    EXPECT_FLOAT_EQ(camera.screenClip().max.x, 512.0f);
    camera.setTransform(matrixTranslation(0, 0, -1800));
    EXPECT_FLOAT_EQ(camera.screenClip().max.x, 512.0f);
}

TEST(GraphicsCamera, PickRaysFromMousePositions) {
    ScopedViewport scoped({0, 0, 1024, 768, 0, 1});
    // The scene camera: a mouse position is a design point, the ray runs from the near plane to the far.
    const cGCamera ortho = sceneCamera();
    struct OrthoCase {
        float mouseX, mouseY;
        float worldX, worldY;
    };
    const OrthoCase orthoCases[] = {
        {0, 0, 0, 768}, {512, 384, 512, 384}, {1024, 768, 1024, 0}, {100, 700, 100, 68}, {1023.5f, 0.5f, 1023.5f, 767.5f},
    };
    for (const OrthoCase& c : orthoCases) {
        const cRay ray = ortho.pickRay(cVec3(c.mouseX, c.mouseY, 0));
        const std::string where = "mouse " + std::to_string(c.mouseX) + ", " + std::to_string(c.mouseY);
        expectVec(ray.origin, cVec3(c.worldX, c.worldY, -1799), 0.05f, where);
        expectVec(ray.direction, cVec3(0, 0, 1999), 0.05f, where);
    }

    // A perspective camera at the origin looking down +z: 90 degrees high, 4:3.
    cGCamera perspective;
    perspective.setPerspective(kPi / 2, 4.0f / 3.0f, 1, 100);
    perspective.setTransform(cMatrix::identity);
    struct PerspectiveCase {
        float mouseX, mouseY;
        cVec3 slope;  // direction / direction.z
    };
    const PerspectiveCase perspectiveCases[] = {
        {512, 384, {0, 0, 1}},
        {0, 0, {-4.0f / 3.0f, 1, 1}},
        {1024, 768, {4.0f / 3.0f, -1, 1}},
        {768, 384, {2.0f / 3.0f, 0, 1}},
    };
    for (const PerspectiveCase& c : perspectiveCases) {
        const cRay ray = perspective.pickRay(cVec3(c.mouseX, c.mouseY, 0));
        const std::string where = "mouse " + std::to_string(c.mouseX) + ", " + std::to_string(c.mouseY);
        ASSERT_GT(ray.direction.z, 0.0f) << where;
        expectVec(ray.direction * (1.0f / ray.direction.z), c.slope, 1e-3f, where);
        EXPECT_NEAR(ray.origin.z, 1.0f, 1e-4f) << where << ": the ray starts on the near plane";
        EXPECT_NEAR(ray.origin.z + ray.direction.z, 100.0f, 0.05f) << where << ": and ends on the far plane";
    }
}

TEST(GraphicsCamera, ApplyPublishesTheMatricesAndTheScissor) {
    VELMOR_NEED_GL();
    graphics->beginFrame();
    cGCamera camera = sceneCamera();
    cDirectGraphics::setWorldMatrix(matrixTranslation(10, 20, 0));
    camera.setClipBox(true, cBox(cVec3(0, 0, 0), cVec3(512, 384, 0)));
    camera.apply();
    EXPECT_EQ(cDirectGraphics::viewMatrix(), camera.view());
    EXPECT_EQ(cDirectGraphics::projectionMatrix(), camera.projection());
    EXPECT_EQ(cDirectGraphics::viewProjectionMatrix(), camera.viewProjection());
    EXPECT_EQ(cDirectGraphics::worldViewProjectionMatrix(), matrixTranslation(10, 20, 0) * camera.viewProjection());
    EXPECT_EQ(graphics->camera(), &camera);
    EXPECT_EQ(gfx::getRenderState(gfx::kRsScissorTestEnable), 1u);
    camera.setClipBox(false, cBox());
    camera.apply();
    EXPECT_EQ(gfx::getRenderState(gfx::kRsScissorTestEnable), 0u);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    graphics->setCamera(nullptr);
    graphics->endFrame();
}

// ---- Light sets -----------------------------------------------------------------------------------------

namespace {

cGLightDesc whiteLight(u32 type) {
    cGLightDesc desc;
    desc.type = type;
    for (int i = 0; i < 4; ++i) desc.diffuse[i] = 1.0f;
    desc.attenuation0 = 1.0f;
    return desc;
}

cGLightDesc blackLight() { return cGLightDesc(); }

}  // namespace

TEST(LightSet, FourLightsAtMostWithTheirTypesColoursAndPlacements) {
    cGLightSet set;
    struct Case {
        u32 descType;
        u32 lightType;
    };
    const Case cases[] = {{0, cGLight::kPoint}, {1, cGLight::kSpot}, {2, cGLight::kDirectional}, {7, cGLight::kInvalid}};
    for (u32 i = 0; i < 4; ++i) {
        cGLightDesc desc = whiteLight(cases[i].descType);
        desc.ambient[0] = 0.25f;
        desc.specular[2] = 0.5f;
        desc.range = 100.0f + float(i);
        desc.theta = 0.5f;
        desc.phi = 1.0f;
        EXPECT_EQ(set.add(desc), int(i));
        const cGLight& light = set.light(i);
        EXPECT_EQ(light.type, cases[i].lightType);
        EXPECT_EQ(light.ambient[0], 0.25f);
        EXPECT_EQ(light.diffuse[3], 1.0f);
        EXPECT_EQ(light.specular[2], 0.5f);
        EXPECT_EQ(light.range, 100.0f + float(i));
        EXPECT_EQ(light.attenuation0, 1.0f);
        EXPECT_EQ(light.theta, 0.5f);
        EXPECT_EQ(light.phi, 1.0f);
        EXPECT_EQ(light.position, cVec3(0, 0, 0));
    }
    // The fifth is refused, and so is the placement the caller then gives it.
    EXPECT_EQ(set.add(whiteLight(0)), -1);
    EXPECT_EQ(set.count(), 4u);
    const cMatrix far = matrixTranslation(9, 9, 9);
    set.setLightTransform(-1, far);
    set.setLightTransform(4, far);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(set.light(i).position, cVec3(0, 0, 0));

    // A placement gives the position and, for spot and directional lights, the z axis as direction
    // (of unit length whatever the placement's scale).
    cMatrix placement = matrixScaling(2, 2, 2) * matrixRotationY(kPi / 2) * matrixTranslation(1, 2, 3);
    set.setLightTransform(1, placement);
    set.setLightTransform(2, cMatrix::identity);
    EXPECT_EQ(set.light(1).position, cVec3(1, 2, 3));
    expectVec(set.light(1).direction, cVec3(1, 0, 0), 1e-5f, "spot turned a quarter about y");
    expectVec(set.light(2).direction, cVec3(0, 0, 1), 1e-6f, "directional, unturned");
    set.setLightTransform(2, matrixRotationX(-kPi / 2));
    expectVec(set.light(2).direction, cVec3(0, 1, 0), 1e-5f, "directional, shining up");

    set.clear();
    EXPECT_EQ(set.count(), 0u);
    EXPECT_EQ(set.add(blackLight()), 0);
}

namespace {

// A white 64 x 64 quad at (100, 200) facing the camera, drawn lit with white material.
struct LitQuad {
    modeltest::cPixelTextureResource white{"lit_white", 1, 1, {0xFFFFFFFFu}};
    std::unique_ptr<cGSceneResource> scene;
    cGModel model;

    LitQuad() {
        modeltest::cSceneWriter writer;
        writer.addQuads("quad", 100, 200, 64, 64, 1, {modeltest::MaterialSpec{0, 2, {"lit_white"}}});
        scene = modeltest::sceneResource("lit", writer);
        model.setModel(NamePair(NameId("lit"), NameId("quad")));
    }
    ~LitQuad() { model.setModel(NamePair()); }

    // The quad's brightness (0 to 255) after one lit draw on black.
    int draw(cDirectGraphics* graphics) {
        cDirectGraphics::clear(0xFF000000u, false);
        graphics->setLighting(true);
        model.draw(cColor(1, 1, 1, 1));
        return channel(pixel(130, 530), 8);
    }
};

}  // namespace

TEST(LightSet, LightsShineAlongTheirPlacementAndSwitchOnAndOff) {
    VELMOR_NEED_GL();
    LitQuad quad;
    ASSERT_NE(quad.model.node(), nullptr);
    graphics->beginFrame();
    gltest::designCamera();
    cDirectGraphics::setAmbient(cColor(0, 0, 0, 1));
    cGLightSet::disableAll();
    EXPECT_EQ(quad.draw(graphics), 0) << "no light";

    // A directional light shines along its placement's z axis: toward the quad (which faces -z) it
    // lights it fully, turned away it does not.
    {
        cGLightSet set;
        const int index = set.add(whiteLight(2));
        set.setLightTransform(index, cMatrix::identity);
        set.apply();
        EXPECT_TRUE(graphics->lighting());
        EXPECT_EQ(quad.draw(graphics), 255) << "shining at the quad";
        set.setLightTransform(index, matrixRotationY(kPi));
        set.apply();
        EXPECT_EQ(quad.draw(graphics), 0) << "shining away from it";
        set.setLightTransform(index, matrixRotationY(kPi / 3));
        set.apply();
        EXPECT_NEAR(quad.draw(graphics), 127, 2) << "at 60 degrees";
    }
    EXPECT_FALSE(graphics->lighting()) << "a light set switches lighting off when it goes";

    // A set of two leaves the third light of the set before it on; clear switches all four off.
    cGLightSet three, two;
    three.add(blackLight());
    three.add(blackLight());
    three.setLightTransform(three.add(whiteLight(2)), cMatrix::identity);
    three.apply();
    EXPECT_EQ(quad.draw(graphics), 255);
    two.add(blackLight());
    two.add(blackLight());
    two.apply();
    EXPECT_EQ(quad.draw(graphics), 255) << "light 2 is still on";
    two.clear();
    EXPECT_FALSE(graphics->lighting());
    EXPECT_EQ(quad.draw(graphics), 0) << "all lights off";

    // An empty set changes nothing, not even the lighting flag.
    cGLightSet empty;
    graphics->setLighting(false);
    empty.apply();
    EXPECT_FALSE(graphics->lighting());

    // A fifth light is refused; a light of an unknown type lights nothing while the others work.
    cGLightSet full;
    for (int i = 0; i < 4; ++i) full.add(blackLight());
    full.setLightTransform(full.add(whiteLight(2)), cMatrix::identity);
    full.apply();
    EXPECT_EQ(quad.draw(graphics), 0) << "the fifth light has no effect";
    cGLightSet odd;
    odd.setLightTransform(odd.add(whiteLight(7)), cMatrix::identity);
    odd.apply();
    EXPECT_EQ(quad.draw(graphics), 0) << "unknown type";
    odd.setLightTransform(odd.add(whiteLight(2)), cMatrix::identity);
    odd.apply();
    EXPECT_EQ(quad.draw(graphics), 255) << "the valid light beside it";
    cGLightSet::disableAll();
    graphics->endFrame();
}
