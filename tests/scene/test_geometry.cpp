// Geometry objects: built from a scene description over the sample graphics scene (written by the
// gscenetool), drawn and probed on the device, their texture filter, render states and the model's
// mesh animation as the object's animation controller.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/cGMeshAnimation.h"
#include "graphics/cGScene.h"
#include "scene/cGameScene.h"
#include "scene/cGeometryObject.h"
#include "scene/cMaterialComponent.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/SceneTestKit.h"

namespace gfx = platform::gfx;

namespace {

constexpr u32 kRed = 0xFFFF0000u;
constexpr u32 kClear = 0xFF102030u;

std::vector<u8> sampleSceneBytes() {
    const std::string path = std::string(VELMOR_BINARY_DIR) + "/content/game_pack/scenes/sample.gscene";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path << " is written by the sample_gscenes target";
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample scene as "geom_sample", its board textured in solid red.
struct SampleScene {
    std::unique_ptr<modeltest::cPixelTextureResource> wood = modeltest::solidTexture("board_wood", kRed);
    std::unique_ptr<modeltest::cPixelTextureResource> coins = modeltest::solidTexture("coin_sheet", kRed);
    std::unique_ptr<cGSceneResource> scene =
        std::make_unique<cGSceneResource>(NameId("geom_sample"), new scenetest::cMemoryAccessor(sampleSceneBytes()));
};

// Objects of a description built under a holder outside the scene tree.
struct Built {
    std::unique_ptr<cGameObject> holder = std::make_unique<cGameObject>(NameId("geom_holder"), nullptr);
    explicit Built(const std::string& xml) {
        cGameScene::instance();  // the factory
        holder->initFromDescription(scenetest::fromXml(xml));
        holder->refresh(true, true);
    }
    cGeometry* get(const char* name) const { return dynamic_cast<cGeometry*>(holder->findChild(NameId(name))); }
};

void startFrame(cDirectGraphics* graphics, u32 baseFilter) {
    graphics->setDefaultFilter(baseFilter);
    graphics->beginFrame();
    cDirectGraphics::clear(kClear, false);
    gltest::designCamera();
    graphics->setLighting(false);
    graphics->setZEnable(false);
    gfx::setTexture(0, 0);
    gfx::setTexture(1, 0);
}

// Ends the frame and gives the device its start-up base filter back.
void endFrame(cDirectGraphics* graphics) {
    graphics->endFrame();
    graphics->setDefaultFilter(gfx::kFilterLinear);
}

void expectColor(u32 actual, u32 expected, const char* where) {
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(gltest::channel(actual, shift), gltest::channel(expected, shift), 2) << where << std::hex << " got 0x" << actual;
}

}  // namespace

TEST(Geometry, DescriptionBuildsAGeometryThatDrawsItsModelInItsColour) {
    VELMOR_NEED_GL();
    SampleScene fixture;
    // The board is 400 x 300 about its origin; the object puts it at the middle of the screen.
    Built built(R"(<s>
        <geometry name="board" model="geom_sample.board" local="1 0 0  0 1 0  0 0 1  512 384 0"/>
        <geometry name="tinted" model="geom_sample.board" local="1 0 0  0 1 0  0 0 1  512 384 0"
                  color="0 1 1 1" visible="false"/>
        <geometry name="empty"/>
    </s>)");
    cGeometry* board = built.get("board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->typeId(), NameId("geometry"));
    ASSERT_NE(board->renderComponent()->model()->node(), nullptr);
    EXPECT_EQ(board->transform().collision().model(), board->renderComponent()->model()) << "picking uses the model";
    EXPECT_EQ(fixture.scene->refCount(), 2);

    startFrame(graphics, gfx::kFilterPoint);
    board->render();
    expectColor(gltest::pixel(512, 384), kRed, "board centre");
    expectColor(gltest::pixel(320, 300), kRed, "inside the board's left edge");
    expectColor(gltest::pixel(300, 384), kClear, "left of the board");
    expectColor(gltest::pixel(512, 100), kClear, "above the board");

    // The owner's colour tints the texture: red times cyan is black.
    cDirectGraphics::clear(kClear, false);
    built.get("tinted")->render();
    expectColor(gltest::pixel(512, 384), 0xFF000000u, "tinted board");

    // Without a model nothing is drawn and the object animates nothing.
    cDirectGraphics::clear(kClear, false);
    cGeometry* empty = built.get("empty");
    ASSERT_NE(empty, nullptr);
    empty->render();
    expectColor(gltest::pixel(512, 384), kClear, "geometry without model");
    EXPECT_TRUE(empty->animations().controllers().empty());
    endFrame(graphics);

    built.holder.reset();
    EXPECT_EQ(fixture.scene->refCount(), 0) << "the models released the scene";
}

TEST(Geometry, TheDefaultFilterIsPointOnAPointBaseAndOtherwiseWhatThePreviousDrawLeft) {
    VELMOR_NEED_GL();
    SampleScene fixture;
    Built built(R"(<s>
        <geometry name="plain" model="geom_sample.board"/>
        <geometry name="linear" model="geom_sample.board" filter="linear"/>
        <geometry name="yes" model="geom_sample.board" filter="true"/>
        <geometry name="capital" model="geom_sample.board" filter="Linear"/>
        <geometry name="aniso" model="geom_sample.board" filter="anisotropic"/>
        <geometry name="number" model="geom_sample.board" filter="2"/>
    </s>)");
    struct Case {
        const char* object;
        u32 own;  // the object's own filter; 0 for the default one
    };
    const Case cases[] = {
        {"plain", 0},
        {"capital", 0},  // only the exact spelling counts
        {"number", 0},
        {"linear", gfx::kFilterLinear},
        {"yes", gfx::kFilterLinear},
        {"aniso", gfx::kFilterAnisotropic},
    };
    for (u32 base : {u32(gfx::kFilterPoint), u32(gfx::kFilterLinear)}) {
        startFrame(graphics, base);
        for (const Case& c : cases) {
            for (const char* previous : {"aniso", "linear", "plain"}) {
                built.get(previous)->render();
                const u32 left = graphics->currentFilter();
                built.get(c.object)->render();
                // An object's own filter is in force; the default one is point on a point base and
                // otherwise keeps whatever the previous draw left.
                const u32 expected = c.own != 0 ? c.own : base == gfx::kFilterPoint ? u32(gfx::kFilterPoint) : left;
                EXPECT_EQ(graphics->currentFilter(), expected)
                    << c.object << " after " << previous << " on base filter " << base;
            }
        }
        endFrame(graphics);
    }
    // On a linear base, a default-filter draw right after an anisotropic one stays anisotropic.
    startFrame(graphics, gfx::kFilterLinear);
    built.get("aniso")->render();
    built.get("plain")->render();
    EXPECT_EQ(graphics->currentFilter(), u32(gfx::kFilterAnisotropic));
    endFrame(graphics);
}

TEST(Geometry, RenderStatesFollowColourOpAlphaAndOpacityAndAreRestored) {
    VELMOR_NEED_GL();
    SampleScene fixture;
    Built built(R"(<s>
        <geometry name="add" model="geom_sample.board" local="1 0 0  0 1 0  0 0 1  512 384 0" color_op="add"/>
        <geometry name="solid" model="geom_sample.board" local="1 0 0  0 1 0  0 0 1  512 384 0" alpha="false"
                  color="1 1 1 0"/>
        <geometry name="ghost" model="geom_sample.board" local="1 0 0  0 1 0  0 0 1  512 384 0" color="1 1 1 0"/>
        <geometry name="plain" model="geom_sample.board" local="1 0 0  0 1 0  0 0 1  512 384 0"/>
    </s>)");
    EXPECT_EQ(built.get("add")->material()->colorOp(), u32(cMaterialComponent::kColorOpAdd));
    EXPECT_FALSE(built.get("solid")->material()->alpha());

    startFrame(graphics, gfx::kFilterPoint);
    // Additive: the red board adds onto the clear colour.
    built.get("add")->render();
    expectColor(gltest::pixel(512, 384), 0xFFFF2030u, "added onto the clear colour");
    // The next plain draw blends normally again.
    built.get("plain")->render();
    expectColor(gltest::pixel(512, 384), kRed, "plain draw after the additive one");

    // Alpha off: a fully transparent colour still covers the clear colour...
    cDirectGraphics::clear(kClear, false);
    built.get("solid")->render();
    expectColor(gltest::pixel(512, 384), kRed, "alpha blending off");
    // ...and blending is on again afterwards: a transparent board leaves the clear colour.
    cDirectGraphics::clear(kClear, false);
    built.get("ghost")->render();
    expectColor(gltest::pixel(512, 384), kClear, "alpha blending restored");

    // Opaque objects switch depth testing on for their draw and put back what was there.
    built.get("plain")->setFlags(cGameObject::kOpaque, true, false);
    for (bool before : {false, true}) {
        graphics->setZEnable(before);
        built.get("plain")->render();
        EXPECT_EQ(graphics->zEnable(), before);
    }
    graphics->setZEnable(false);
    endFrame(graphics);
}

TEST(Geometry, ModelWithAMeshAnimationMakesTheObjectAnimated) {
    SampleScene fixture;
    installMeshAnimations();
    Built built(R"(<s>
        <geometry name="coin" model="geom_sample.coin"/>
        <geometry name="board" model="geom_sample.board"/>
    </s>)");
    cGeometry* coin = built.get("coin");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->renderComponent()->model()->animation(), nullptr);
    ASSERT_EQ(coin->animations().controllers().size(), 1u);
    EXPECT_EQ(coin->animations().controllers()[0], coin->renderComponent()->animationController());
    EXPECT_TRUE(built.get("board")->animations().controllers().empty());

    coin->animations().play(NameId("spin"));
    cMaterialComponent* m = coin->material();
    EXPECT_EQ(m->currentAnimation(), NameId("spin"));
    EXPECT_TRUE(m->hasFlags(cAnimationController::kPlaying));
    EXPECT_FLOAT_EQ(m->length(), 0.8f);
    m->update(0.3f);
    EXPECT_FLOAT_EQ(m->time(), 0.3f);
    m->setProgress(2.0f);
    EXPECT_FLOAT_EQ(m->time(), 0.8f) << "progress is limited to 1";
    m->setSpeed(NameId("spin"), 2.0f);
    EXPECT_FLOAT_EQ(m->length(), 2.0f);
    EXPECT_FLOAT_EQ(m->lengthOf(NameId("spin")), 2.0f);

    // A static model in its place: the object is no longer animated.
    coin->material()->setModel(NamePair("geom_sample.board"));
    EXPECT_TRUE(coin->animations().controllers().empty());
    EXPECT_EQ(m->currentAnimation(), NameId());
    EXPECT_FLOAT_EQ(m->time(), 0.0f);
}
