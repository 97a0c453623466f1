// Camera, clip rectangle and light objects: properties from text, the camera's projection and
// placement, render contexts of subtrees, and draws read back under the offscreen driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/cGLightSet.h"
#include "graphics/cGModel.h"
#include "scene/cCameraObject.h"
#include "scene/cClipRectObject.h"
#include "scene/cGameScene.h"
#include "scene/cLightObjects.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/SceneDrawKit.h"
#include "support/SceneTestKit.h"

using gltest::channel;
using gltest::pixel;

namespace {

void setProperty(cGameObject& object, const char* key, const std::string& value) {
    object.properties().find(key)->setString(value);
}

// Draws one node of a graphics scene in white.
class cModelDrawing : public cRenderComponent {
public:
    explicit cModelDrawing(const NamePair& node) { m_model.setModel(node); }
    ~cModelDrawing() override { m_model.setModel(NamePair()); }
    void render() override { m_model.draw(cColor(1, 1, 1, 1)); }
    cGModel* model() override { return &m_model; }

private:
    cGModel m_model;
};

// A white square 200 x 200 at (100, 100) in the plane z 0, facing the scene camera.
struct WhiteSquare {
    modeltest::cPixelTextureResource white{"objects_white", 1, 1, {0xFFFFFFFFu}};
    std::unique_ptr<cGSceneResource> scene;
    WhiteSquare() {
        modeltest::cSceneWriter writer;
        writer.addQuads("square", 100, 100, 200, 200, 1, {modeltest::MaterialSpec{0, 2, {"objects_white"}}});
        scene = modeltest::sceneResource("objects", writer);
    }
};

class CameraObjectsTest : public SceneDrawTest {
protected:
    void TearDown() override {
        // The objects go before the content their models hold.
        deleteObjects();
        resetScene();
    }
    // An always-collected object drawing the white square.
    cGameObject* square(cGameObject* parent) {
        auto* object = new cGameObject(NameId("square"), parent);
        object->setRenderComponent(new cModelDrawing(NamePair(NameId("objects"), NameId("square"))));
        object->setFlags(cGameObject::kAlwaysCollect, true, false);
        return object;
    }
    static int red(int x, int y) { return channel(pixel(x, y), 16); }
    static int blue(int x, int y) { return channel(pixel(x, y), 0); }

    std::unique_ptr<WhiteSquare> content;
};

}  // namespace

TEST_F(CameraObjectsTest, FactoryMakesEachTypeAndPropertiesComeFromText) {
    const SceneNodeDesc desc = scenetest::fromXml(
        "<scene><camera name=\"cam\" fov=\"0.7853982\" znear=\"2\" zfar=\"500\" offset=\"1 0 0 0 1 0 0 0 1 10 20 30\"/>"
        "<clip_rect name=\"clip\"/>"
        "<light_manager name=\"lights\">"
        "<light name=\"sun\" light_type=\"directional\" diffuse=\"0.5 0.25 1 1\" range=\"12.5\" att1=\"0.5\" phi=\"1.5\"/>"
        "<light name=\"bulb\" light_type=\"torch\"/>"
        "</light_manager></scene>");
    cGameObject* holder = new cGameObject(NameId("holder"), &scene->root());
    holder->initFromDescription(desc);

    auto* cam = dynamic_cast<cCameraObject*>(holder->findChild(std::string("cam")));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->typeId(), NameId("camera"));
    EXPECT_FLOAT_EQ(cam->fov(), 0.7853982f);
    EXPECT_FLOAT_EQ(cam->zNear(), 2.0f);
    EXPECT_FLOAT_EQ(cam->zFar(), 500.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.3333334f) << "default";
    EXPECT_TRUE(cam->projectionDirty());
    EXPECT_EQ(cam->offset().row3(), cVec3(10, 20, 30));
    auto* clip = holder->findChild(std::string("clip"));
    ASSERT_NE(dynamic_cast<cClipRect*>(clip), nullptr);
    EXPECT_EQ(clip->typeId(), NameId("clip_rect"));
    auto* manager = dynamic_cast<cLightManager*>(holder->findChild(std::string("lights")));
    ASSERT_NE(manager, nullptr);

    auto* sun = dynamic_cast<cLight*>(manager->findChild(std::string("sun")));
    auto* bulb = dynamic_cast<cLight*>(manager->findChild(std::string("bulb")));
    ASSERT_TRUE(sun && bulb);
    EXPECT_EQ(sun->desc().type, 2u);
    EXPECT_EQ(sun->desc().range, 12.5f);
    EXPECT_EQ(sun->desc().attenuation1, 0.5f);
    EXPECT_EQ(sun->desc().phi, 1.5f);
    // An unknown type name leaves the type; the defaults stand where nothing was given.
    EXPECT_EQ(bulb->desc().type, 0u);
    EXPECT_EQ(bulb->desc().range, 1000.0f);
    EXPECT_EQ(bulb->desc().falloff, 1.0f);
    EXPECT_EQ(bulb->desc().attenuation0, 0.05f);
    EXPECT_EQ(bulb->desc().theta, 0.45f);
    EXPECT_EQ(bulb->desc().phi, 0.85f);
    setProperty(*bulb, "light_type", "spot");
    EXPECT_EQ(bulb->desc().type, 1u);
    setProperty(*bulb, "light_type", "Spot");
    EXPECT_EQ(bulb->desc().type, 1u) << "names match exactly";

    // The colours reach the description when the light is collected.
    scene->update(0.0f);
    scene->render();
    ASSERT_NE(manager->lights().count(), 0u);
    const cGLight& light = manager->lights().light(0);
    EXPECT_EQ(light.type, u32(cGLight::kDirectional));
    EXPECT_EQ(light.diffuse[0], 0.5f);
    EXPECT_EQ(light.diffuse[1], 0.25f);
    EXPECT_FLOAT_EQ(light.ambient[0], 0.1f) << "default ambient";
    EXPECT_EQ(light.specular[0], 1.0f);
}

TEST_F(CameraObjectsTest, CameraProjectionUsesTheViewportAspectAndRebuildsWhenAPropertyChanges) {
    const bool haveDevice = gltest::device() != nullptr;  // pick rays need the device's viewport
    cSceneDeviceHooks hooks;
    hooks.viewInfo = [](cSceneDeviceHooks::ViewInfo& out) {
        out.viewportWidth = 1024.0f;
        out.viewportHeight = 768.0f;
    };
    cGameScene::setDeviceHooks(hooks);
    cGameObject* first = new cGameObject(NameId("first"), &scene->root());
    auto* cam = new cCameraObject(NameId("cam"), &scene->root());
    cGameObject* child = new cGameObject(NameId("child"), cam);
    child->setFlags(cGameObject::kAlwaysCollect, true, false);
    setProperty(*cam, "fov", "0.7853982");
    setProperty(*cam, "aspect", "3.0");
    setProperty(*cam, "offset", "1 0 0 0 1 0 0 0 1 0 0 -5");
    cMatrix local = cMatrix::identity;
    local.m[3][0] = 7.0f;
    cam->transform().setLocalMatrix(local);
    cam->onLoaded();
    // It moved to the front of its parent's children and is placed at offset x local.
    EXPECT_EQ(scene->root().children().front(), cam);
    EXPECT_NE(first, scene->root().children().front());
    EXPECT_EQ(cam->camera().world().row3(), cVec3(7, 0, -5));

    cam->update(0.0f);
    EXPECT_FALSE(cam->projectionDirty());
    cGCamera expected;
    expected.setPerspective(0.7853982f, 1.3333334f, 1.0f, 1000.0f);
    EXPECT_EQ(cam->camera().projection(), expected.projection()) << "the stored aspect 3 is not used";

    // A new near plane at run time rebuilds the projection at the next update, not before.
    setProperty(*cam, "znear", "4");
    EXPECT_EQ(cam->camera().projection(), expected.projection());
    cam->update(0.0f);
    expected.setPerspective(0.7853982f, 1.3333334f, 4.0f, 1000.0f);
    EXPECT_EQ(cam->camera().projection(), expected.projection());

    // Its subtree is collected with its camera; the pick ray goes through it.
    scene->update(0.0f);
    scene->render();
    bool found = false;
    for (auto [context, object] : scene->renderItems())
        if (object == child) {
            found = true;
            ASSERT_NE(context, nullptr);
            EXPECT_EQ(context->camera, &cam->camera());
        }
    EXPECT_TRUE(found);
    if (!haveDevice) return;
    scene->pickRay() = cRay{{0, 0, 0}, {0, 0, 0}};
    cam->preInput();
    const cRay ray = cam->camera().pickRay(cVec3{0, 0, 0});
    EXPECT_EQ(scene->pickRay().origin, ray.origin);
    EXPECT_EQ(scene->pickRay().direction, ray.direction);
    EXPECT_NE(ray.direction, cVec3(0, 0, 0));
}

TEST_F(CameraObjectsTest, ClipRectangleCutsItsSubtreeAtItsBoxAndTheCutMovesWithIt) {
    VELMOR_NEED_GL();
    content = std::make_unique<WhiteSquare>();
    useGraphicsDeviceForScene();
    auto* clip = new cClipRect(NameId("clip"), &scene->root());
    clip->transform().collision().setLocalBox(cBox(cVec3(150, 150, 0), cVec3(250, 250, 0)));
    square(clip);
    // A sibling after the clip rectangle is not cut: the square shifted 400 to the right.
    cGameObject* free = square(&scene->root());
    cMatrix right = cMatrix::identity;
    right.m[3][0] = 400.0f;
    free->transform().setLocalMatrix(right);

    // Screen rows count from the top: world y 200 is row 568.
    frame(graphics);
    EXPECT_EQ(red(200, 568), 255) << "inside the clip box";
    EXPECT_EQ(red(120, 568), 0) << "square outside the box (left)";
    EXPECT_EQ(red(200, 488), 0) << "square outside the box (above)";
    EXPECT_EQ(red(520, 488), 255) << "the sibling is whole";
    graphics->endFrame();

    // Moving the clip rectangle 60 right (its square moved back by its own local matrix) moves the cut.
    cMatrix shift = cMatrix::identity;
    shift.m[3][0] = 60.0f;
    clip->transform().setLocalMatrix(shift);
    shift.m[3][0] = -60.0f;
    clip->children().front()->transform().setLocalMatrix(shift);
    frame(graphics);
    EXPECT_EQ(red(180, 568), 0) << "left of the moved box";
    EXPECT_EQ(red(280, 568), 255) << "inside the moved box";
    graphics->endFrame();
}

TEST_F(CameraObjectsTest, ClipBoxesBeyondTheIntRangeCutAtTheirBounds) {
    VELMOR_NEED_GL();
    content = std::make_unique<WhiteSquare>();
    useGraphicsDeviceForScene();
    struct Case {
        cVec3 min, max;
        int inside, outside;  // red at (200, 568) in the square, and at (120, 568) in the square
    };
    const Case cases[] = {
        {{-3e9f, -3e9f, 0}, {3e9f, 3e9f, 0}, 255, 255},  // reaches past the screen on every side
        {{3e9f, 150, 0}, {4e9f, 250, 0}, 0, 0},           // wholly right of the screen
        {{-4e9f, 150, 0}, {250, 250, 0}, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min.x << ".." << c.max.x);
        auto* clip = new cClipRect(NameId("clip"), &scene->root());
        clip->transform().collision().setLocalBox(cBox(c.min, c.max));
        square(clip);
        frame(graphics);
        EXPECT_EQ(red(200, 568), c.inside);
        EXPECT_EQ(red(120, 568), c.outside);
        graphics->endFrame();
        delete clip;
    }
}

TEST_F(CameraObjectsTest, LightsUnderALightManagerColourALitModelAndOnlyFourCount) {
    VELMOR_NEED_GL();
    content = std::make_unique<WhiteSquare>();
    useGraphicsDeviceForScene();
    cDirectGraphics::setAmbient(cColor(0, 0, 0, 1));
    auto* manager = new cLightManager(NameId("lights"), &scene->root());
    // A blue directional light shining along +z, toward the square that faces -z.
    auto* light = new cLight(NameId("sun"), manager);
    setProperty(*light, "light_type", "directional");
    setProperty(*light, "diffuse", "0 0 1 1");
    setProperty(*light, "ambient", "0 0 0 0");
    square(manager);
    // Outside the manager the square is drawn unlit (white), shifted 400 to the right.
    cGameObject* unlit = square(&scene->root());
    cMatrix right = cMatrix::identity;
    right.m[3][0] = 400.0f;
    unlit->transform().setLocalMatrix(right);

    frame(graphics);
    EXPECT_EQ(red(200, 568), 0) << "lit blue";
    EXPECT_EQ(blue(200, 568), 255);
    EXPECT_EQ(red(600, 568), 255) << "unlit white";
    EXPECT_EQ(blue(600, 568), 255);
    graphics->endFrame();

    // Four dark lights collected first fill the set: the blue one is refused.
    for (int i = 0; i < 4; ++i) {
        auto* dark = new cLight(NameId("dark" + std::to_string(i)), manager);
        setProperty(*dark, "diffuse", "0 0 0 0");
        setProperty(*dark, "ambient", "0 0 0 0");
        manager->moveChild(dark, true);
    }
    frame(graphics);
    EXPECT_EQ(manager->lights().count(), 4u);
    EXPECT_EQ(blue(200, 568), 0) << "the fifth light lights nothing";
    EXPECT_EQ(red(600, 568), 255) << "the unlit square after the manager";
    graphics->endFrame();
    cGLightSet::disableAll();
}
