// The scroll controls: the scroll controller's row and column layout, its elastic limits, settling,
// snapping and flick; the scroller's drag threshold, per-child limits and consumed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cResourceManager.h"
#include "graphics/cEffectResource.h"
#include "graphics/cGModel.h"
#include "scene/cMaterialComponent.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/ResourceTestKit.h"
#include "support/SceneTestKit.h"
#include "scene/cGameScene.h"
#include "scene/cScrollBar.h"
#include "scene/cScrollButton.h"
#include "scene/cScrollController.h"
#include "scene/cScroller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ScrollControllerTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete controller;
        controller = nullptr;
    }
    // A controller whose view is width x height below and right of the world origin, with items of
    // the given sizes (each item's box hangs down from its origin).
    void build(bool vertical, float width, float height, const std::vector<cVec3>& sizes) {
        delete controller;
        controller = new cScrollController(NameId("list"), &scene->root());
        controller->properties().find("vertical")->setString(vertical ? "true" : "false");
        controller->transform().collision().setLocalBox(cBox(cVec3(0, -height, 0), cVec3(width, 0, 0)));
        items.clear();
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto* item = new cGameObject(NameId("item" + std::to_string(i)), nullptr);
            item->transform().collision().setLocalBox(cBox(cVec3(0, -sizes[i].y, 0), cVec3(sizes[i].x, 0, 0)));
            controller->addItem(item);
            items.push_back(item);
        }
        controller->update(0.0f);
    }
    void settle(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += kFrame) controller->update(kFrame);
    }
    // A press on the list, a drag by d along the axis held past the flick time, and the release.
    bool slowDrag(float d) {
        const cVec3 start{100.0f, -100.0f, 0.0f};
        cVec3 end = start;
        (controller->vertical() ? end.y : end.x) += d;
        controller->handlePointer(start, true, true, true);
        controller->handlePointer(end, false, false, true);
        controller->update(0.25f);  // held: the press timer runs out
        return controller->handlePointer(end, false, false, false);
    }
    cVec3 placeOf(size_t i) const { return items[i]->transform().local().row3(); }

    cGameScene* scene = cGameScene::instance();
    cScrollController* controller = nullptr;
    std::vector<cGameObject*> items;
};

}  // namespace

TEST_F(ScrollControllerTest, ItemsAreLaidOutInRowsOrColumns) {
    struct Case {
        const char* what;
        bool vertical;
        std::vector<cVec3> sizes;
        std::vector<cVec3> places;
    };
    const Case cases[] = {
        {"rows of three", true, {{100, 100, 0}, {100, 100, 0}, {100, 100, 0}, {100, 100, 0}},
         {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {0, -100, 0}}},
        {"a wide item gets a row of its own", true, {{100, 50, 0}, {400, 80, 0}, {100, 50, 0}},
         {{0, 0, 0}, {0, -80, 0}, {0, -160, 0}}},
        {"a new row steps by the tallest item so far", true, {{200, 120, 0}, {200, 60, 0}, {200, 60, 0}},
         {{0, 0, 0}, {0, -120, 0}, {0, -240, 0}}},
        // A new column steps by the widest item so far, the one that starts it included.
        {"columns down, then right", false, {{80, 100, 0}, {80, 100, 0}, {120, 100, 0}, {80, 100, 0}},
         {{0, 0, 0}, {0, -100, 0}, {120, 0, 0}, {120, -100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.vertical, 300.0f, 250.0f, c.sizes);
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_NEAR(placeOf(i).x, c.places[i].x, 1e-3f) << i;
            EXPECT_NEAR(placeOf(i).y, c.places[i].y, 1e-3f) << i;
        }
    }
    // The content box covers every item.
    build(true, 300.0f, 250.0f, {{300, 100, 0}, {300, 100, 0}, {300, 100, 0}});
    EXPECT_NEAR(controller->contentBox().max.y - controller->contentBox().min.y, 300.0f, 1e-3f);
}

TEST_F(ScrollControllerTest, DraggingStopsAtTheElasticLimitsAndSettlesBack) {
    struct Case {
        const char* what;
        bool spring;
        float drag;
        float held;     // where the drag stopped
        float settled;  // where it rests after settling
    };
    // Five rows of 100 in a view of 250: the content ends at 250; half a row of play each way.
    const Case cases[] = {
        {"past the end", false, 400.0f, 300.0f, 250.0f},
        {"past the start", false, -200.0f, -50.0f, 0.0f},
        {"within, no spring", false, 160.0f, 160.0f, 160.0f},
        {"spring forward", true, 160.0f, 160.0f, 200.0f},
        {"spring back", true, 140.0f, 140.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(true, 300.0f, 250.0f, std::vector<cVec3>(5, cVec3{300, 100, 0}));
        controller->properties().find("spring")->setString(c.spring ? "true" : "false");
        EXPECT_TRUE(slowDrag(c.drag));  // the release that ends a scroll is used
        EXPECT_NEAR(controller->offset(), c.held, 1e-3f);
        settle(1.0f);
        EXPECT_NEAR(controller->offset(), c.settled, 1e-3f);
    }
    // Settling runs at 600 units per second.
    build(true, 300.0f, 250.0f, std::vector<cVec3>(5, cVec3{300, 100, 0}));
    slowDrag(400.0f);
    controller->update(0.05f);
    EXPECT_NEAR(controller->offset(), 270.0f, 1e-3f);
}

TEST_F(ScrollControllerTest, HorizontalLimitsMirrorTheVerticalOnes) {
    // Five columns of 100 in a view 250 wide: the content can go 300 + 50 to the left.
    build(false, 250.0f, 100.0f, std::vector<cVec3>(5, cVec3{100, 100, 0}));
    slowDrag(-500.0f);
    EXPECT_NEAR(controller->offset(), -300.0f, 1e-3f);
    settle(1.0f);
    EXPECT_NEAR(controller->offset(), -250.0f, 1e-3f);
    slowDrag(400.0f);
    EXPECT_NEAR(controller->offset(), 50.0f, 1e-3f);
    settle(1.0f);
    EXPECT_NEAR(controller->offset(), 0.0f, 1e-3f);
}

TEST_F(ScrollControllerTest, AQuickReleaseFlicksOnByTheLastMovement) {
    build(true, 300.0f, 250.0f, std::vector<cVec3>(8, cVec3{300, 100, 0}));
    const cVec3 a{100, -100, 0}, b{100, -70, 0}, c{100, -40, 0};
    EXPECT_FALSE(controller->handlePointer(a, true, true, true));
    EXPECT_TRUE(controller->handlePointer(b, false, false, true));
    EXPECT_TRUE(controller->handlePointer(c, false, false, true));
    controller->update(0.05f);
    controller->handlePointer(c, false, false, false);  // within 0.2 s of the press
    EXPECT_FLOAT_EQ(controller->flickDistance(), 30.0f);
    settle(0.5f);
    EXPECT_NEAR(controller->offset(), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(controller->flickDistance(), 0.0f);
    // Once the flick has run out, the first idle frame reports the scroll's end, and only that one.
    EXPECT_TRUE(controller->handlePointer(c, false, false, false));
    EXPECT_FALSE(controller->handlePointer(c, false, false, false));
    // A press beside the list scrolls nothing.
    EXPECT_FALSE(controller->handlePointer(a, false, true, true));
    EXPECT_FALSE(controller->handlePointer(c, false, false, true));
    EXPECT_NEAR(controller->offset(), 90.0f, 1e-3f);
}

TEST_F(ScrollControllerTest, ItemsComeAndGoThroughTheController) {
    build(true, 300.0f, 250.0f, {{300, 100, 0}});
    auto* late = new cGameObject(NameId("late"), nullptr);
    late->transform().collision().setLocalBox(cBox(cVec3(0, -100, 0), cVec3(300, 0, 0)));
    controller->setSort(7, false);
    controller->addItem(late);
    EXPECT_EQ(late->sortKey(), 7);
    EXPECT_EQ(late->parent(), controller->contentRoot());
    controller->update(0.0f);
    EXPECT_NEAR(late->transform().local().row3().y, -100.0f, 1e-3f);
    // The shared delegate marks the layout dirty.
    items[0]->transform().collision().setLocalBox(cBox(cVec3(0, -150, 0), cVec3(300, 0, 0)));
    controller->update(0.0f);
    EXPECT_NEAR(late->transform().local().row3().y, -100.0f, 1e-3f);  // not dirty: no new layout
    controller->markDirtyDelegate()->invoke<cGameObject::HandlerSignature>(controller);
    controller->update(0.0f);
    EXPECT_NEAR(late->transform().local().row3().y, -150.0f, 1e-3f);
    // Clearing flags every item; the next update pass deletes them.
    controller->clearItems();
    for (cGameObject* item : controller->contentRoot()->children()) EXPECT_TRUE(item->hasFlags(cGameObject::kDeleteMe));
    controller->update(0.0f);
    EXPECT_TRUE(controller->contentRoot()->children().empty());
}

TEST_F(ScrollControllerTest, ChildrenFromADescriptionBecomeItemsInOrder) {
    build(true, 300.0f, 250.0f, {});
    std::vector<cGameObject*> described;
    for (const char* name : {"first", "second", "third"}) {
        auto* child = new cGameObject(NameId(name), controller);
        child->transform().collision().setLocalBox(cBox(cVec3(0, -100, 0), cVec3(300, 0, 0)));
        described.push_back(child);
    }
    controller->onLoaded();
    ASSERT_EQ(controller->contentRoot()->children().size(), 3u);
    controller->update(0.0f);
    for (size_t i = 0; i < described.size(); ++i) {
        EXPECT_EQ(described[i]->parent(), controller->contentRoot());
        EXPECT_NEAR(described[i]->transform().local().row3().y, -100.0f * float(i), 1e-3f);
    }
}

TEST(Scroller, DragsChildrenPastTheThresholdWithinTheArea) {
    cGameScene* scene = cGameScene::instance();
    auto* scroller = new cScroller(NameId("map"), &scene->root());
    scroller->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(200, 200, 0)));
    // A picture wider than the area and a marker inside it.
    auto* picture = new cGameObject(NameId("picture"), scroller);
    picture->transform().collision().setLocalBox(cBox(cVec3(-100, 50, 0), cVec3(300, 150, 0)));
    scene->update(0.0f);
    auto x = [&] { return picture->transform().world().row3().x; };
    auto y = [&] { return picture->transform().world().row3().y; };

    struct Step {
        cVec3 point;
        bool pressed, held, released;
        bool used;
        float x, y;
    };
    const Step steps[] = {
        {{100, 100, 0}, true, true, false, false, 0, 0},
        // Up to 10 units is no drag.
        {{110, 100, 0}, false, true, false, false, 0, 0},
        // Past it the children follow, from the last point on.
        {{120, 100, 0}, false, true, false, true, 20, 0},
        {{100, 110, 0}, false, true, false, true, 0, 10},
        // Across, the picture keeps covering the area: 100 to either side at most.
        {{300, 110, 0}, false, true, false, true, 100, 10},
        {{-200, 110, 0}, false, true, false, true, -100, 10},
        // Along y it stays inside: 50 up at most.
        {{-200, 300, 0}, false, true, false, true, -100, 50},
        // The release ends the drag and is used; the next frame is not.
        {{-200, 300, 0}, false, false, true, true, -100, 50},
        {{-200, 300, 0}, false, false, false, false, -100, 50},
        // A click without movement is left to others.
        {{50, 50, 0}, true, true, false, false, -100, 50},
        {{50, 50, 0}, false, false, true, false, -100, 50},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(scroller->handlePointer(s.point, s.pressed, s.held, s.released), s.used);
        EXPECT_NEAR(x(), s.x, 1e-3f);
        EXPECT_NEAR(y(), s.y, 1e-3f);
    }
    delete scroller;
}

namespace {

// A scroll bar of 200 units along its axis with its button, built from a description.
struct BarFixture {
    explicit BarFixture(bool vertical) {
        bar = new cScrollBar(NameId("bar"), &cGameScene::instance()->root());
        bar->transform().collision().setLocalBox(vertical ? cBox(cVec3(0, -200, 0), cVec3(10, 0, 0))
                                                          : cBox(cVec3(0, 0, 0), cVec3(200, 10, 0)));
        bar->initFromDescription(scenetest::fromXml("<b><scroll_button name=\"knob\" marker=\"scroll_button\"/></b>"));
        // Turning the bar passes the axis on to its button.
        bar->properties().find("vertical")->setString(vertical ? "true" : "false");
    }
    ~BarFixture() { delete bar; }
    float place(bool vertical) const {
        const cMatrix& local = bar->button()->transform().local();
        return vertical ? local.m[3][1] : local.m[3][0];
    }
    cScrollBar* bar;
};

}  // namespace

TEST(ScrollBar, TheValuePlacesAndSizesTheButton) {
    struct Case {
        bool vertical;
        float size, value;
        float kept, place, length;
    };
    // A range of 0..100 over 200 units; a size of 25 makes a button of 50.
    const Case cases[] = {
        {false, 25, 0, 0, 0, 50},      {false, 25, 50, 50, 100, 50},  {false, 25, 90, 90, 180, 20},
        {false, 25, -20, 0, 0, 30},    {false, 25, 150, 100, 200, 0}, {false, 1, 50, 50, 100, 2},
        {false, 500, 10, 10, 20, 180}, {true, 25, 50, 50, -100, 50},  {true, 25, 90, 90, -180, 20},
        {true, 25, -20, 0, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "") << "size " << c.size << " value " << c.value);
        BarFixture f(c.vertical);
        ASSERT_NE(f.bar->button(), nullptr);
        EXPECT_EQ(f.bar->button()->vertical(), c.vertical);
        f.bar->setSize(c.size);
        f.bar->setValue(c.value);
        EXPECT_FLOAT_EQ(f.bar->value(), c.kept);
        EXPECT_NEAR(f.place(c.vertical), c.place, 1e-3f);
        EXPECT_NEAR(f.bar->button()->totalLength(), c.length, 1e-3f);
    }
}

TEST(ScrollBar, WithoutAMarkedButtonNothingMoves) {
    auto* bar = new cScrollBar(NameId("bar"), &cGameScene::instance()->root());
    bar->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(200, 10, 0)));
    // A scroll button without the marker is not the bar's.
    bar->initFromDescription(scenetest::fromXml("<b><scroll_button name=\"knob\"/></b>"));
    EXPECT_EQ(bar->button(), nullptr);
    bar->setValue(40.0f);
    EXPECT_FLOAT_EQ(bar->value(), 40.0f);
    const cMatrix& local = bar->children()[0]->transform().local();
    EXPECT_FLOAT_EQ(local.m[3][0], 0.0f);
    // Equal bounds leave nothing to divide: the value stays finite and the button full length.
    BarFixture f(false);
    f.bar->setMax(0.0f);
    f.bar->setValue(5.0f);
    EXPECT_FLOAT_EQ(f.bar->value(), 0.0f);
    EXPECT_NEAR(f.bar->button()->totalLength(), 200.0f, 1e-3f);
    delete bar;
}

TEST(ScrollButton, ThreePartsStretchAlongTheAxis) {
    auto* button = new cScrollButton(NameId("knob"), &cGameScene::instance()->root());
    EXPECT_TRUE(button->hasFlags(cGameObject::kAlwaysCollect));
    button->properties().find("part1")->setString("1 2 3 4");
    std::string text;
    button->properties().find("part1")->getString(text);
    EXPECT_EQ(text, "1 2 3 4");
    // The model's box: 10 x 8.
    button->renderComponent()->model()->setMesh(cBox(cVec3(-5, -4, 0), cVec3(5, 4, 0)), std::vector<u8>(12), 12, {});
    struct Case {
        bool vertical;
        float length, total;
        float end;  // the far edge of the third part along the axis
    };
    const Case cases[] = {
        {false, 30, 50, 50},   // ends of 10 and a middle of 30
        {false, 20, 20, 20},   // no room beside the ends: the middle goes
        {false, 0, 20, 20},
        {true, 30, 46, -46},   // ends of 8 downwards
        {true, 16, 16, -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "") << c.length);
        button->setVertical(c.vertical);
        button->setLength(c.length);
        EXPECT_NEAR(button->totalLength(), c.total, 1e-4f);
        ASSERT_EQ(button->corners().size(), 12u);
        const cScrollButton::Vertex& far = button->corners()[10];  // third quad, top right
        const cScrollButton::Vertex& farLow = button->corners()[8];  // third quad, bottom left
        if (c.vertical) {
            EXPECT_NEAR(farLow.y, c.end, 1e-4f);
            EXPECT_NEAR(far.x, 5.0f, 1e-4f);
        } else {
            EXPECT_NEAR(far.x, c.end, 1e-4f);
            EXPECT_NEAR(far.y, 4.0f, 1e-4f);
        }
    }
    // Turning keeps the requested length.
    button->setLength(30.0f);
    button->setVertical(false);
    EXPECT_FLOAT_EQ(button->length(), 30.0f);
    EXPECT_NEAR(button->totalLength(), 50.0f, 1e-4f);
    delete button;
}

TEST(ScrollButton, ItDrawsThroughItsModelsMaterialOrItsEffect) {
    VELMOR_NEED_GL();
    // An 8 x 2 texture, red on the left half and green on the right; every part takes the left half.
    std::vector<u32> texels(16, 0xFFFF0000u);
    for (size_t i : {4u, 5u, 6u, 7u, 12u, 13u, 14u, 15u}) texels[i] = 0xFF00FF00u;
    modeltest::cPixelTextureResource texture("scroll_halves", 8, 2, texels);
    modeltest::cSceneWriter writer;
    writer.addQuads("knob", 0, 0, 20, 10, 1, {modeltest::MaterialSpec{0, 2, {"scroll_halves"}}});
    const auto scene = modeltest::sceneResource("scroll_draw", writer);
    cResourceManager* manager = cResourceManager::instance();
    registerShaderPlaceholderTypes(*manager);
    registerEffectType(*manager);
    registerShaderType();
    graphics->enableShaders(0x0300, 0x0300);
    ASSERT_TRUE(cDirectGraphics::shadersEnabled());
    ContentFolder effects("scene/scroll_button_fx");
    effects.write("scroll_swap.glsl", gltest::kSwapEffect);
    effects.write("fx.resource", "<effects><resource name=\"scroll_swap_fx\" type=\"geffect\">"
                                 "<t tech=\"default\" shader=\"scroll_swap\"/></resource></effects>\n");
    ASSERT_TRUE(manager->addContainer(effects.path()));

    struct Case {
        const char* name;
        const char* shader;  // null: none
        float uOffset;       // the material's texture offset
        u32 expected;
    };
    const Case cases[] = {
        {"the material's texture", nullptr, 0.0f, 0xFFFF0000u},
        {"the material's texture offset", nullptr, 0.5f, 0xFF00FF00u},
        {"the effect, with the colour (1, 0.5, 0.25)", "scroll_swap_fx", 0.0f, 0xFF4080FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = new cScrollButton(NameId("knob"), &cGameScene::instance()->root());
        button->properties().find("model")->setString("scroll_draw.knob");
        for (const char* part : {"part1", "part2", "part3"}) button->properties().find(part)->setString("0 0 4 2");
        if (c.shader) {
            button->properties().find("shader")->setString(c.shader);
            button->transform().setLocalColor(cColor(1.0f, 0.5f, 0.25f, 1.0f));
        }
        if (c.uOffset != 0.0f) button->material()->setTextureOffset(c.uOffset, 0.0f);
        button->setLength(60.0f);  // 100 wide from x = 300, 10 high round y = 300
        button->transform().setLocalMatrix(matrixTranslation(300.0f, 300.0f, 0.0f));
        cGameScene::instance()->update(0.0f);

        gltest::startFrame(graphics);
        cDirectGraphics::clear(0xFF000000u, false);
        graphics->setLighting(false);
        graphics->setZEnable(false);
        button->render();
        for (int x : {310, 350, 390}) {
            const u32 got = gltest::pixel(x, 768 - 300);
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(gltest::channel(got, shift), gltest::channel(c.expected, shift), 3)
                    << "at x " << x << std::hex << ": 0x" << got;
        }
        graphics->endFrame();
        delete button;
    }
    manager->removeContainer(effects.path());
}
