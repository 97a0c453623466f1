// The text object and its text component: alignment and filter flags from text, texts by id from a
// loaded text table, fonts by number, layout in the owner's box, and draws read back under the
// offscreen driver (place by alignment, colour tinted by the object's colour).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/cPackedTextTable.h"
#include "app/cTextManager.h"
#include "core/cXmlDocument.h"
#include "graphics/cDirectGraphicsText.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/SceneDrawKit.h"
#include "support/SceneTestKit.h"
#include "support/TextTestKit.h"

using gltest::channel;
using gltest::pixel;

namespace {

constexpr int kFontNumber = 7;

void setProperty(cGameObject& object, const char* key, const std::string& value) {
    object.properties().find(key)->setString(value);
}

// Loads the texts of a text table's XML form into the text manager.
void loadTextTable(const std::string& xml) {
    cMemoryStream source = scenetest::streamOf(xml);
    cXmlDocument document;
    document.load(source);
    std::vector<cTextRecord> records;
    readTextRecords(document.root, records);
    cTextManager::instance()->addTable(records);
}

class TextObjectTest : public SceneDrawTest {
protected:
    void TearDown() override {
        deleteObjects();
        if (cDirectGraphicsText::existing()) cDirectGraphicsText::existing()->removeFont(kFontNumber);
        resetScene();
    }
    // The test font as font number 7 of the text renderer.
    void useFont(const char* folder) {
        font = std::make_unique<texttest::TestFontContent>(folder);
        cDirectGraphicsText::instance()->addFont(kFontNumber, NameId("tfont"));
    }
    // A text object whose box is 200 x 100 from (300, 400).
    cTextObject* textObject() {
        auto* object = new cTextObject(NameId("caption"), &scene->root());
        object->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(200, 100, 0)));
        cMatrix place = cMatrix::identity;
        place.m[3][0] = 300.0f;
        place.m[3][1] = 400.0f;
        object->transform().setLocalMatrix(place);
        return object;
    }

    std::unique_ptr<texttest::TestFontContent> font;
};

}  // namespace

TEST_F(TextObjectTest, AlignmentAndFilterPropertiesMakeTheLayoutFlags) {
    cTextObject* object = textObject();
    ASSERT_NE(object->text(), nullptr);
    EXPECT_EQ(object->typeId(), NameId("text"));
    EXPECT_EQ(object->renderComponent(), object->text());
    const cTextLayout& layout = object->text()->layout();
    struct Case {
        const char* key;
        const char* value;
        u32 flags;
    };
    const Case cases[] = {
        {"alignment", "cc", 14},   {"alignment", "r", 1},      {"alignment", "", 0},      {"alignment", "xt", 4},
        {"alignment", "ab", 512},  {"alignment", "lc", 12},    {"alignment", "ct", 6},    {"alignment", "rz", 1},
        // Point filtering stays through later alignments until a linear name clears it.
        {"filter", "nearest", 65}, {"alignment", "rb", 65},    {"alignment", "l", 64},    {"filter", "linear", 0},
        {"alignment", "rb", 1},    {"filter", "Linear", 65},   {"filter", "anisotropic", 1}, {"filter", "", 65},
        {"filter", "true", 1},
    };
    for (const Case& c : cases) {
        setProperty(*object, c.key, c.value);
        EXPECT_EQ(layout.flags(), c.flags) << c.key << " = \"" << c.value << "\"";
    }
    EXPECT_EQ(object->text()->filterFlag(), 0u);

    // "text_color" is the only property that reads back.
    setProperty(*object, "text_color", "1 0.5 0.25 1");
    EXPECT_EQ(object->text()->color(), cColor(1, 0.5f, 0.25f, 1));
    std::string text;
    object->properties().find("text_color")->getString(text);
    EXPECT_NE(text, "");
}

TEST_F(TextObjectTest, TextsByIdFontsByNumberAndTheLayoutInTheOwnersBox) {
    VELMOR_NEED_GL();
    useFont("scene_text_layout");
    loadTextTable(
        "<resource><chapter name=\"menu\"><section name=\"main\">"
        "<phrase name=\"title\" text=\"cc\"/><phrase name=\"long\" text=\"ab cd\"/>"
        "</section></chapter></resource>");
    cTextObject* object = textObject();
    cTextComponent& component = *object->text();

    // A text before any font is stored but not laid out; the font lays it out.
    setProperty(*object, "text_id", "menu\\main\\title");
    EXPECT_EQ(component.text(), u"cc");
    EXPECT_EQ(component.layout().triangleCount(), 0u);
    setProperty(*object, "font_id", std::to_string(kFontNumber));
    EXPECT_EQ(component.layout().triangleCount(), 4u);

    // An unknown id gives the empty text, which clears the glyphs and the bounds.
    setProperty(*object, "text_id", "menu\\main\\missing");
    EXPECT_EQ(component.text(), u"");
    EXPECT_EQ(component.layout().triangleCount(), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(component.layout().bounds()[i], 0.0f);

    // Lines break at the owner's box width: "ab cd" is one line in 200 units, two in 30.
    setProperty(*object, "text", "ab cd");
    const float oneLine = component.layout().bounds()[4] - component.layout().bounds()[1];
    object->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(30, 100, 0)));
    EXPECT_EQ(component.layout().bounds()[4] - component.layout().bounds()[1], oneLine) << "not before a new text";
    component.setText(u"ab cd");
    EXPECT_GT(component.layout().bounds()[4] - component.layout().bounds()[1], oneLine);

    // A font number that is not configured logs and falls back to the first font.
    scenetest::LogCapture log;
    setProperty(*object, "font_id", "99");
    EXPECT_EQ(log.count("Font (99) wasn't found"), 1u);
    EXPECT_EQ(component.layout().font(), font->font.get());
    EXPECT_EQ(component.layout().triangleCount(), 8u);
}

TEST_F(TextObjectTest, BoxesWiderThanAnIntLayOutAsTheWidestAndDraw) {
    VELMOR_NEED_GL();
    useFont("scene_text_wide");
    useGraphicsDeviceForScene();
    cTextObject* object = textObject();
    cTextComponent& component = *object->text();
    setProperty(*object, "font_id", std::to_string(kFontNumber));
    setProperty(*object, "alignment", "lt");
    const auto height = [&] { return component.layout().bounds()[4] - component.layout().bounds()[1]; };
    const auto layOut = [&](float minX, float maxX) {
        object->transform().collision().setLocalBox(cBox(cVec3(minX, 0, 0), cVec3(maxX, 100, 0)));
        component.setText(u"ab cd");
    };
    layOut(0.0f, 200.0f);
    const float oneLine = height();
    layOut(0.0f, 0.0f);
    const float noWidth = height();
    ASSERT_GT(noWidth, oneLine);

    // A width beyond the int range is the widest box; one that is not a number is no width.
    struct Case {
        float minX, maxX;
        bool oneLineExpected;
    };
    const Case cases[] = {
        {0.0f, 3e9f, true},
        {-3e38f, 3e38f, true},  // the width overflows to infinity
        {0.0f, std::nanf(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minX << ".." << c.maxX);
        layOut(c.minX, c.maxX);
        EXPECT_EQ(component.layout().triangleCount(), 8u);
        EXPECT_EQ(height(), c.oneLineExpected ? oneLine : noWidth);
        frame(graphics);  // the draw places the text in the box grown by its margin
        graphics->endFrame();
    }
}

TEST_F(TextObjectTest, ModelPropertySizesTheBoxAfterAGraphicsSceneNode) {
    modeltest::cSceneWriter writer;
    writer.addQuads("panel", 10, 20, 64, 32, 1, {});
    std::unique_ptr<cGSceneResource> resource = modeltest::sceneResource("text_boxes", writer);
    cTextObject* object = textObject();
    setProperty(*object, "model", "text_boxes.panel");
    const cBox& box = object->transform().collision().localBox();
    EXPECT_EQ(box.min, cVec3(10, 20, 0));
    EXPECT_EQ(box.max, cVec3(74, 52, 0));
    setProperty(*object, "model", "text_boxes.nothing");
    setProperty(*object, "model", "no_scene.panel");
    EXPECT_EQ(object->transform().collision().localBox().max, cVec3(74, 52, 0)) << "unknown nodes change nothing";
    delete object;
}

TEST_F(TextObjectTest, LocalizedTextShowsInItsColourWhereItsAlignmentPutsIt) {
    VELMOR_NEED_GL();
    useFont("scene_text_draw");
    useGraphicsDeviceForScene();
    loadTextTable(
        "<resource><chapter name=\"hud\"><section name=\"labels\"><phrase name=\"score\" text=\"cc\"/>"
        "</section></chapter></resource>");
    const SceneNodeDesc desc = scenetest::fromXml(
        "<scene><text name=\"label\" font_id=\"7\" text_id=\"hud\\labels\\score\" text_color=\"1 0 0 1\""
        " alignment=\"lt\" filter=\"point\"/></scene>");
    // The holder puts the text at (300, 400).
    auto* holder = new cGameObject(NameId("holder"), &scene->root());
    holder->initFromDescription(desc);
    cMatrix place = cMatrix::identity;
    place.m[3][0] = 300.0f;
    place.m[3][1] = 400.0f;
    holder->transform().setLocalMatrix(place);
    auto* object = dynamic_cast<cTextObject*>(holder->findChild(std::string("label")));
    ASSERT_NE(object, nullptr);
    object->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(200, 100, 0)));
    object->text()->setText(object->text()->text());  // lay out again for the box set after loading
    EXPECT_EQ(object->text()->text(), u"cc");
    EXPECT_EQ(object->text()->layout().flags(), 68u);

    // The two glyphs "cc" are 8 x 10 quads 10 apart; the box is 200 x 100 at (300, 400), placed in
    // (0, 0, 204, 104). Screen rows count from the top (world y 504 is row 264). Each case probes a
    // point inside the first glyph and a point inside the second, and a point the text must not cover.
    struct Case {
        const char* alignment;
        int x1, x2, row, emptyX, emptyRow;
    };
    const Case cases[] = {
        {"lt", 305, 315, 269, 305, 363},  // left, top edge at 504
        {"rt", 490, 500, 269, 305, 269},  // right edge at 504
        {"lb", 305, 315, 363, 305, 269},  // bottom edge at 400
        {"cc", 397, 407, 316, 305, 269},  // centred: top at 457
    };
    for (const Case& c : cases) {
        setProperty(*object, "alignment", c.alignment);
        frame(graphics);
        for (int x : {c.x1, c.x2}) {
            const u32 p = pixel(x, c.row);
            EXPECT_EQ(channel(p, 16), 255) << c.alignment << " at " << x;
            EXPECT_EQ(channel(p, 8), 0) << c.alignment << " at " << x;
        }
        EXPECT_EQ(pixel(c.emptyX, c.emptyRow) & 0xFFFFFFu, 0u) << c.alignment << " leaves this place empty";
        graphics->endFrame();
    }

    // The object's colour tints the text: red text on a grey object draws half red.
    object->transform().setLocalColor(cColor(0.5f, 0.5f, 0.5f, 1));
    setProperty(*object, "alignment", "lt");
    frame(graphics);
    EXPECT_NEAR(channel(pixel(305, 269), 16), 127, 2);
    EXPECT_EQ(channel(pixel(305, 269), 0), 0);
    graphics->endFrame();

    // Glyphs lost with the device are laid out again before the draw.
    cVertexBuffer* page = object->text()->layout().page(0);
    ASSERT_NE(page, nullptr);
    page->resize(0);
    page->setFlags(cVertexBuffer::kContentsLost, true);
    frame(graphics);
    EXPECT_NEAR(channel(pixel(305, 269), 16), 127, 2) << "laid out again";
    EXPECT_FALSE(object->text()->layout().contentsLost());
    graphics->endFrame();

    // An empty text draws nothing.
    setProperty(*object, "text", "");
    frame(graphics);
    EXPECT_EQ(pixel(305, 269) & 0xFFFFFFu, 0u);
    graphics->endFrame();
}

TEST_F(TextObjectTest, TextTakesItsPlaceInTheDrawOrderAmongOtherObjects) {
    VELMOR_NEED_GL();
    useFont("scene_text_order");
    useGraphicsDeviceForScene();
    // A blue square (x 250..550, y 350..550) over the place of the red text's first glyph.
    std::unique_ptr<modeltest::cPixelTextureResource> white = modeltest::solidTexture("text_order_white", 0xFFFFFFFFu);
    modeltest::cSceneWriter writer;
    writer.addQuads("square", 250, 350, 300, 200, 1, {modeltest::MaterialSpec{0, 2, {"text_order_white"}}});
    std::unique_ptr<cGSceneResource> models = modeltest::sceneResource("text_order", writer);
    // Declared after the resources: the objects go first.
    std::unique_ptr<cGameObject> holder(new cGameObject(NameId("holder"), &scene->root()));
    holder->initFromDescription(scenetest::fromXml(
        "<scene><geometry name=\"square\" model=\"text_order.square\" color=\"0 0 1 1\"/>"
        "<text name=\"label\" font_id=\"7\" text=\"cc\" text_color=\"1 0 0 1\" alignment=\"lt\"/></scene>"));
    cGameObject* square = holder->findChild(std::string("square"));
    auto* label = dynamic_cast<cTextObject*>(holder->findChild(std::string("label")));
    ASSERT_TRUE(square && label);
    label->transform().collision().setLocalBox(cBox(cVec3(0, 0, 0), cVec3(200, 100, 0)));
    label->text()->setText(label->text()->text());

    // The text's first glyph is at screen (305, 269): the box at (300, 400) puts its top at y 504.
    struct Case {
        i32 textSort, squareSort;
        float textZ, squareZ;
        bool covered;
    };
    // A larger sort key draws later, even from farther away; with equal keys the nearer draws later.
    const Case cases[] = {
        {0, 1, 10, 50, true}, {1, 0, 50, 10, false}, {0, 0, 50, 10, true}, {0, 0, 10, 50, false}, {2, 2, 10, 50, false},
    };
    for (const Case& c : cases) {
        label->setSort(c.textSort, false);
        square->setSort(c.squareSort, false);
        cMatrix place = cMatrix::identity;
        place.m[3][0] = 300.0f;
        place.m[3][1] = 400.0f;
        place.m[3][2] = c.textZ;
        label->transform().setLocalMatrix(place);
        place = cMatrix::identity;
        place.m[3][2] = c.squareZ;
        square->transform().setLocalMatrix(place);
        frame(graphics);
        const u32 p = pixel(305, 269);
        EXPECT_EQ(channel(p, 16), c.covered ? 0 : 255)
            << "text sort " << c.textSort << " z " << c.textZ << ", square sort " << c.squareSort << " z " << c.squareZ;
        EXPECT_EQ(channel(p, 0), c.covered ? 255 : 0);
        graphics->endFrame();
    }
}
