// The location's fade drawn on OpenGL and read back: a fading close-up is one picture blended over
// what lies behind it, and a shown one draws its objects straight into the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "game/cGameLocation.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cVertexBuffer.h"
#include "scene/cGameScene.h"
#include "support/GlTestKit.h"
#include "support/SceneDrawKit.h"
#include "support/WindowTestKit.h"

using gltest::channel;

namespace {

struct QuadVertex {
    float x, y, z;
};

// A flat quad of the design space in its owner's world colour, as the game's own objects take the
// colours of their parents.
class cColourQuad : public cRenderComponent {
public:
    cColourQuad(cGameObject* owner, float left, float bottom, float width, float height)
        : m_owner(owner), m_buffer(kFvfXyz, nullptr, 0) {
        const QuadVertex v[4] = {{left, bottom, 0},
                                 {left, bottom + height, 0},
                                 {left + width, bottom + height, 0},
                                 {left + width, bottom, 0}};
        m_buffer.write(0, v, 4);
    }
    void render() override {
        cDirectGraphicsTexture::unbind(0);
        cDirectGraphics::device()->screenQuad().indices().bind();
        m_buffer.bind();
        cDirectGraphics::drawIndexedTFactor(0, 4, 2, m_owner->transform().worldColor());
    }

private:
    cGameObject* m_owner;
    cVertexBuffer m_buffer;
};

cGameObject* paint(cGameObject* object, const cColor& colour, float left, float bottom, float width, float height,
                   float z) {
    object->setRenderComponent(new cColourQuad(object, left, bottom, width, height));
    object->setFlags(cGameObject::kAlwaysCollect, true, false);
    object->transform().setLocalColor(colour);
    cMatrix place = cMatrix::identity;
    place.m[3][2] = z;
    object->transform().setLocalMatrix(place);
    return object;
}

class LocationFadeTest : public SceneDrawTest {
protected:
    void SetUp() override {
        SceneDrawTest::SetUp();
        // A close-up of two overlapping quads: red below, green above (nearer) on its right half.
        m_scenes.add("loc_fade_test", R"(<s><object name="red"/><object name="green"/></s>)");
        m_scenes.add("loc_fade_room", R"(<s/>)");
        m_scenes.add("kp_dark", R"(<s/>)");
    }
    void TearDown() override {
        deleteObjects();
        resetScene();
    }
    // The blue backdrop behind everything, and the close-up over it (opened over an empty room),
    // half faded in.
    cGameLocation* build() {
        paint(new cGameObject(NameId("backdrop"), &scene->root()), cColor(0, 0, 1, 1), 0, 0, 1024, 768, 100);
        auto* room = new cGameLocation(NameId("loc_fade_room"), nullptr);
        room->setParent(&scene->root());
        room->setState(cSceneWindow::kShown);
        auto* location = new cGameLocation(NameId("loc_fade_test"), room);
        paint(location->findChild(std::string("red")), cColor(1, 0, 0, 1), 100, 100, 200, 100, 10);
        paint(location->findChild(std::string("green")), cColor(0, 1, 0, 1), 200, 100, 200, 100, 5);
        location->setState(cSceneWindow::kShowing);
        location->showingStep(0.25f);
        return location;
    }
    // Screen rows count from the top: world y is row 768 - y.
    static u32 at(int x, int y) { return gltest::pixel(x, 767 - y); }
    static void expectColour(u32 argb, int r, int g, int b, const char* where) {
        EXPECT_NEAR(channel(argb, 16), r, 2) << where;
        EXPECT_NEAR(channel(argb, 8), g, 2) << where;
        EXPECT_NEAR(channel(argb, 0), b, 2) << where;
    }

    windowtest::SceneDescriptions m_scenes;
};

}  // namespace

TEST_F(LocationFadeTest, AHalfFadedCloseUpBlendsInAsOnePictureWithoutOverlapsShowingThrough) {
    VELMOR_NEED_GL();
    useGraphicsDeviceForScene();
    cGameLocation* location = build();
    ASSERT_TRUE(location->isBuilt());
    frame(graphics);
    ASSERT_FLOAT_EQ(location->fadeAlpha(), 0.5f);
    EXPECT_EQ(location->fadeRenderList().size(), 2u) << "the close-up's objects are drawn apart";
    EXPECT_EQ(scene->renderItems().size(), 2u) << "the backdrop, and the location standing for its subtree";

    const struct {
        int x, y;
        int r, g, b;
        const char* where;
    } probes[] = {
        {150, 150, 128, 0, 128, "red alone: half red over the blue"},
        {250, 150, 0, 128, 128, "green over red: no red shows through the green"},
        {350, 150, 0, 128, 128, "green alone"},
        {50, 150, 0, 0, 255, "outside the close-up: the backdrop untouched"},
        {150, 250, 0, 0, 255, "above the close-up: the backdrop untouched"},
    };
    for (const auto& p : probes) expectColour(at(p.x, p.y), p.r, p.g, p.b, p.where);
    graphics->endFrame();

    // Shown, the same objects draw straight into the frame, opaque.
    location->setState(cSceneWindow::kShown);
    frame(graphics);
    EXPECT_TRUE(location->fadeRenderList().empty());
    EXPECT_EQ(scene->renderItems().size(), 3u);
    expectColour(at(150, 150), 255, 0, 0, "red, shown");
    expectColour(at(250, 150), 0, 255, 0, "green over red, shown");
    expectColour(at(50, 150), 0, 0, 255, "backdrop, shown");
    graphics->endFrame();
}
