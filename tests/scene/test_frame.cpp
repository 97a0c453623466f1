// The frame: nine-slice vertices and texture coordinates for given borders (stretched and
// repeated middles), size rounding and rebuilds, the alignment offset and the text child's place,
// a box that covers every quad where it is drawn, and frames sized to their text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/cDirectGraphicsText.h"
#include "scene/cFrame.h"
#include "scene/cGameScene.h"
#include "scene/cTextComponent.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/SceneDrawKit.h"
#include "support/SceneTestKit.h"
#include "support/TextTestKit.h"
#include "support/WindowTestKit.h"

namespace {

// One quad as the mesh holds it: x and y spans, u span, v at the lower and the upper edge.
struct Quad {
    float x0, x1, y0, y1, u0, u1, vLow, vHigh;
};

std::vector<Quad> quadsOf(const cFrame& frame) {
    std::vector<Quad> out;
    const cVertexBuffer& vb = frame.vertices();
    EXPECT_EQ(vb.stride(), 20u);
    const float* v = reinterpret_cast<const float*>(vb.data());
    for (u32 q = 0; q + 4 <= vb.count(); q += 4) {
        const float* bl = v + 5 * q;
        const float* tl = bl + 5;
        const float* tr = bl + 10;
        const float* br = bl + 15;
        // Corners in the order of the shared quad index list, an axis-aligned rectangle.
        EXPECT_EQ(bl[0], tl[0]);
        EXPECT_EQ(tr[0], br[0]);
        EXPECT_EQ(bl[1], br[1]);
        EXPECT_EQ(tl[1], tr[1]);
        EXPECT_EQ(bl[3], tl[3]);
        EXPECT_EQ(bl[4], br[4]);
        out.push_back({bl[0], tr[0], bl[1], tr[1], bl[3], tr[3], bl[4], tr[4]});
    }
    return out;
}

// A 17 x 12 texture and the graphics-scene node "frame_test.box" that uses it.
struct FrameContent {
    modeltest::cPixelTextureResource texture{"frame_test_tex", 17, 12, std::vector<u32>(17 * 12, 0xFFFFFFFFu)};
    std::unique_ptr<cGSceneResource> scene;
    FrameContent() {
        modeltest::cSceneWriter writer;
        writer.addQuads("box", 0, 0, 17, 12, 1, {modeltest::MaterialSpec{0, 2, {"frame_test_tex"}}});
        scene = modeltest::sceneResource("frame_test", writer);
    }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { windowtest::clearScene(); }
    void TearDown() override {
        // Objects go before the content their models and fonts hold.
        windowtest::clearScene();
    }
    // A frame from a description under the scene root, its attributes given as text.
    cFrame* frame(const std::string& attributes, const std::string& children = "") {
        holder = new cGameObject(NameId("frame_test_holder"), &scene->root());
        holder->initFromDescription(
            scenetest::fromXml("<s><frame name=\"f\" " + attributes + ">" + children + "</frame></s>"));
        auto* f = dynamic_cast<cFrame*>(holder->findChild(NameId("f")));
        EXPECT_NE(f, nullptr);
        return f;
    }

    cGameScene* scene = cGameScene::instance();
    cGameObject* holder = nullptr;
    FrameContent content;
};

constexpr float kW = 17.0f, kH = 12.0f;

}  // namespace

TEST_F(FrameTest, StretchedNineSliceVerticesAndTextureCoordinates) {
    struct Case {
        const char* attributes;
        cVec2 size;
        float xs[4], ys[4];  // column and row edges after the centring shift
    };
    // Borders L 3, R 4, T 2, B 5: X = w + R, Y = 2B + h; the left column lies left of -X/2.
    // With L 0 and T = B the mesh is centred.
    const Case cases[] = {
        {R"(left="3" right="4" top="2" bottom="5")", {20, 10}, {-15, -12, 8, 12}, {-10, -5, 5, 7}},
        {R"(left="0" right="2" top="3" bottom="3")", {10, 6}, {-6, -6, 4, 6}, {-6, -3, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        windowtest::clearScene();
        cFrame* f = frame(std::string(c.attributes) + R"( model="frame_test.box")");
        ASSERT_NE(f->texture(), nullptr);
        ASSERT_EQ(f->texture()->width(), 17u);
        i32 L = 0, R = 0, T = 0, B = 0;
        f->properties().find("left")->getInt32(L);
        f->properties().find("right")->getInt32(R);
        f->properties().find("top")->getInt32(T);
        f->properties().find("bottom")->getInt32(B);
        f->setSize(c.size);
        // Texture columns [0, L], [L+1, W-R-1], [W-R, W]; rows from the bottom of the quads take
        // the texture's bottom row [H-B, H] first (v grows downward in the texture).
        const float us[3][2] = {{0, L / kW}, {(L + 1) / kW, (kW - R - 1) / kW}, {(kW - R) / kW, 1}};
        const float vs[3][2] = {{1, (kH - B) / kH}, {(kH - B - 1) / kH, (T + 1) / kH}, {T / kH, 0}};
        const std::vector<Quad> quads = quadsOf(*f);
        ASSERT_EQ(quads.size(), 9u);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
                const Quad& q = quads[size_t(row * 3 + col)];
                EXPECT_FLOAT_EQ(q.x0, c.xs[col]);
                EXPECT_FLOAT_EQ(q.x1, c.xs[col + 1]);
                EXPECT_FLOAT_EQ(q.y0, c.ys[row]);
                EXPECT_FLOAT_EQ(q.y1, c.ys[row + 1]);
                EXPECT_FLOAT_EQ(q.u0, us[col][0]);
                EXPECT_FLOAT_EQ(q.u1, us[col][1]);
                EXPECT_FLOAT_EQ(q.vLow, vs[row][0]);
                EXPECT_FLOAT_EQ(q.vHigh, vs[row][1]);
            }
    }
}

TEST_F(FrameTest, PatternRepeatsWholeMiddleCellsAndAddsOneForARemainder) {
    // Middle cell of the 17 x 12 texture with L 3, R 4, T 2, B 5: 8 x 3 texels.
    struct Case {
        cVec2 size;
        std::vector<float> xs, ys;  // edges after the shift by (-X/2, -Y/2)
    };
    const Case cases[] = {
        // 16 = 2 cells exactly: X = 3 + 16 + 4 = 23; 6 = 2 rows: Y = 10 + 6 = 16.
        {{16, 6}, {-11.5f, -8.5f, -0.5f, 7.5f, 11.5f}, {-8, -3, 0, 3, 5}},
        // 20 = 2.5 cells: a third whole cell; 8 = 2.67 rows: a third row.
        {{20, 8}, {-15.5f, -12.5f, -4.5f, 3.5f, 11.5f, 15.5f}, {-9.5f, -4.5f, -1.5f, 1.5f, 4.5f, 6.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.x);
        windowtest::clearScene();
        cFrame* f = frame(R"(left="3" right="4" top="2" bottom="5" pattern="true" model="frame_test.box")");
        f->setSize(c.size);
        const std::vector<Quad> quads = quadsOf(*f);
        const size_t cols = c.xs.size() - 1, rows = c.ys.size() - 1;
        ASSERT_EQ(quads.size(), cols * rows);
        for (size_t row = 0; row < rows; ++row)
            for (size_t col = 0; col < cols; ++col) {
                SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
                const Quad& q = quads[row * cols + col];
                EXPECT_FLOAT_EQ(q.x0, c.xs[col]);
                EXPECT_FLOAT_EQ(q.x1, c.xs[col + 1]);
                EXPECT_FLOAT_EQ(q.y0, c.ys[row]);
                EXPECT_FLOAT_EQ(q.y1, c.ys[row + 1]);
                // Every middle quad takes the whole middle cell, the last one too.
                const bool midCol = col > 0 && col + 1 < cols, midRow = row > 0 && row + 1 < rows;
                if (midCol) {
                    EXPECT_FLOAT_EQ(q.u0, 4 / kW);
                    EXPECT_FLOAT_EQ(q.u1, 12 / kW);
                }
                if (midRow) {
                    EXPECT_FLOAT_EQ(q.vLow, 6 / kH);
                    EXPECT_FLOAT_EQ(q.vHigh, 3 / kH);
                }
            }
    }
}

TEST_F(FrameTest, SizeIsRoundedDownToEvenAndOnlyAChangedRequestRebuilds) {
    cFrame* f = frame(R"(left="3" right="4" top="2" bottom="5" model="frame_test.box")");
    EXPECT_EQ(f->rebuildCount(), 0u);
    const struct {
        const char* size;
        cVec2 stored;
        u32 rebuilds;
    } rows[] = {
        {"101.7 50.2", {100, 50}, 1},
        // The request never equals the stored (rounded) size: rebuilt again.
        {"101.7 50.2", {100, 50}, 2},
        {"100 50", {100, 50}, 2},
        {"99 51", {98, 50}, 3},
        {"98 50", {98, 50}, 3},
    };
    for (const auto& r : rows) {
        f->properties().find("size")->setString(r.size);
        EXPECT_EQ(f->size(), r.stored) << r.size;
        EXPECT_EQ(f->rebuildCount(), r.rebuilds) << r.size;
    }
    std::string text;
    f->properties().find("size")->getString(text);
    EXPECT_EQ(text, "98.000000 50.000000");
}

TEST_F(FrameTest, AlignmentOffsetsTheMeshAndPlacesTheTextChild) {
    cFrame* f = frame(R"(left="3" right="4" top="2" bottom="5" model="frame_test.box")",
                      R"(<text name="text"/>)");
    ASSERT_NE(f->textChild(), nullptr);
    f->setSize({20, 10});  // X / 2 = 12, Y / 2 = 10
    const struct {
        const char* code;
        cVec3 offset;
    } rows[] = {
        {"", {12, -10, 0}},  {"l", {12, -10, 0}}, {"lt", {12, -10, 0}}, {"cc", {0, 0, 0}},
        {"xz", {0, 0, 0}},   {"rb", {-8, 10, 0}}, {"lb", {12, 10, 0}},   {"ct", {0, -10, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        f->properties().find("alignment")->setString(r.code);
        EXPECT_EQ(f->alignmentOffset(), r.offset);
        // The text child: (offset x - (L + w) / 2, offset y + (T + h) / 2, offset z - 1).
        const cMatrix& local = f->textChild()->transform().localMatrix();
        EXPECT_FLOAT_EQ(local.m[3][0], r.offset.x - 11.5f);
        EXPECT_FLOAT_EQ(local.m[3][1], r.offset.y + 6.0f);
        EXPECT_FLOAT_EQ(local.m[3][2], -1.0f);
    }
    // A new size applies the current code again.
    f->setAlignment("rb");
    f->setSize({30, 10});  // X / 2 = 17
    EXPECT_EQ(f->alignmentOffset(), cVec3(-13, 10, 0));
}

TEST_F(FrameTest, TheBoxCoversEveryQuadWhereItIsDrawn) {
    // Without pattern the left column lies left of -X/2, and with T != B the top row ends away from
    // Y/2: the box must still hold every quad, moved by the alignment offset as drawn.
    cFrame* f = frame(R"(left="3" right="4" top="7" bottom="5" model="frame_test.box")");
    f->setSize({20, 10});  // quads x [-15, 12], y [-10, 12] before the offset
    const struct {
        const char* code;
        cVec3 min, max;
    } rows[] = {
        {"cc", {-15, -10, 0}, {12, 12, 0}},
        {"lt", {-3, -20, 0}, {24, 2, 0}},
        {"rb", {-23, 0, 0}, {4, 22, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        f->setAlignment(r.code);
        const cBox& box = f->transform().collision().localBox();
        EXPECT_EQ(box.min, r.min);
        EXPECT_EQ(box.max, r.max);
        scene->update(0.0f);
        // Picking: a point in the left border column and one in the top border row hit; points
        // just beyond them miss.
        const struct {
            float x, y;
            bool hit;
        } probes[] = {
            {r.min.x + 1, (r.min.y + r.max.y) / 2, true},  {r.min.x - 1, (r.min.y + r.max.y) / 2, false},
            {(r.min.x + r.max.x) / 2, r.max.y - 1, true},  {(r.min.x + r.max.x) / 2, r.max.y + 1, false},
        };
        for (const auto& p : probes) {
            scene->pickRay() = cRay{{p.x, p.y, -1799}, {0, 0, 1999}};
            EXPECT_EQ(f->hitTestPointer(), p.hit) << p.x << ", " << p.y;
        }
    }
    // Every quad lies inside the box (before the offset: "cc").
    f->setAlignment("cc");
    const cBox& box = f->transform().collision().localBox();
    for (const Quad& q : quadsOf(*f)) {
        EXPECT_GE(q.x0, box.min.x);
        EXPECT_LE(q.x1, box.max.x);
        EXPECT_GE(q.y0, box.min.y);
        EXPECT_LE(q.y1, box.max.y);
    }
}

TEST_F(FrameTest, FrameWithoutTextureKeepsItsBoxAndDrawsNothing) {
    cFrame* f = frame(R"(left="3" right="4" top="2" bottom="5")", R"(<text name="text"/>)");
    EXPECT_EQ(f->texture(), nullptr);
    EXPECT_TRUE(f->hasFlags(cGameObject::kAlwaysCollect));
    f->setSize({20, 10});
    EXPECT_EQ(f->quadCount(), 9u);
    EXPECT_FALSE(f->transform().collision().localBox().isEmpty());
    EXPECT_NE(f->textChild(), nullptr);
    f->render();  // no texture: no device call
    // A repeated middle needs a texture cell: without a texture the middle stretches.
    f->properties().find("pattern")->setString("true");
    f->setSize({40, 10});
    EXPECT_EQ(f->quadCount(), 9u);
}

namespace {

class FrameTextTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        font = std::make_unique<texttest::TestFontContent>("frame_text");
        cDirectGraphicsText::instance()->addFont(7, NameId("tfont"));
    }
    void TearDown() override {
        FrameTest::TearDown();
        cDirectGraphicsText::instance()->removeFont(7);
        font.reset();
    }
    std::unique_ptr<texttest::TestFontContent> font;
};

}  // namespace

TEST_F(FrameTextTest, TheFrameTakesTheSizeOfItsTextPlusTheMargin) {
    cFrame* f = frame(R"(left="3" right="4" top="2" bottom="5" max_size="1024" model="frame_test.box")",
                      R"(<text name="text" font_id="7"/>)");
    auto* component = dynamic_cast<cTextComponent*>(f->textChild()->renderComponent());
    ASSERT_NE(component, nullptr);
    const u32 flagsBefore = component->layout().flags();

    f->setText(u"abcd");
    const float* b = component->layout().bounds();
    const float width = b[3] - b[0] + cFrame::kTextMargin, height = b[4] - b[1];
    EXPECT_GT(b[3] - b[0], 0.0f);
    EXPECT_EQ(f->size(), cVec2(2 * std::trunc(width / 2), 2 * std::trunc(height / 2)));
    // The child's box is the block plus the margin, and the child shows the text.
    const cBox& box = f->textChild()->transform().collision().localBox();
    EXPECT_FLOAT_EQ(box.max.x - box.min.x, width);
    EXPECT_EQ(component->text(), u"abcd");
    EXPECT_EQ(component->layout().flags(), flagsBefore);
    const u32 rebuilds = f->rebuildCount();

    // An empty text shrinks the frame to the margin.
    f->setText(u"");
    EXPECT_EQ(f->size(), cVec2(30, 0));
    EXPECT_EQ(f->rebuildCount(), rebuilds + 1);

    // A long text wraps at max_size: never wider than max_size + margin.
    f->properties().find("max_size")->setString("45");
    f->setText(u"abcd abcd abcd abcd");
    EXPECT_LE(f->size().x, 45.0f + cFrame::kTextMargin);
    EXPECT_GT(f->size().y, height);  // more than one line
}

TEST_F(FrameTextTest, WithoutATextChildSettingATextDoesNothing) {
    cFrame* f = frame(R"(left="3" right="4" top="2" bottom="5" model="frame_test.box")");
    EXPECT_EQ(f->textChild(), nullptr);
    f->setText(u"abcd");
    f->properties().find("text")->setString("ui\\frame\\none");
    EXPECT_EQ(f->rebuildCount(), 0u);
    EXPECT_EQ(f->size(), cVec2(0, 0));
}

namespace {

// A 17 x 12 texture: the middle cell (texels 4-11 across, 3-5 down for L 3, R 4, T 2, B 5) green,
// the borders red; and its graphics-scene node "frame_draw.box".
struct TwoColourContent {
    static std::vector<u32> texels() {
        std::vector<u32> out(17 * 12, 0xFFFF0000u);
        for (int y = 3; y <= 5; ++y)
            for (int x = 4; x <= 11; ++x) out[size_t(y) * 17 + size_t(x)] = 0xFF00FF00u;
        return out;
    }
    modeltest::cPixelTextureResource texture{"frame_draw_tex", 17, 12, texels()};
    std::unique_ptr<cGSceneResource> scene;
    TwoColourContent() {
        modeltest::cSceneWriter writer;
        writer.addQuads("box", 0, 0, 17, 12, 1, {modeltest::MaterialSpec{0, 2, {"frame_draw_tex"}}});
        scene = modeltest::sceneResource("frame_draw", writer);
    }
};

class FrameDrawTest : public SceneDrawTest {
protected:
    void TearDown() override {
        deleteObjects();
        resetScene();
    }
};

}  // namespace

TEST_F(FrameDrawTest, TheNineSliceDrawsBordersAroundTheMiddleWhereTheMeshLies) {
    VELMOR_NEED_GL();
    TwoColourContent content;
    useGraphicsDeviceForScene();
    auto* f = new cFrame(NameId("f"), &scene->root());
    f->properties().find("left")->setString("3");
    f->properties().find("right")->setString("4");
    f->properties().find("top")->setString("2");
    f->properties().find("bottom")->setString("5");
    f->properties().find("model")->setString("frame_draw.box");
    f->onLoaded();
    f->setAlignment("cc");
    f->setSize({200, 100});  // quads x [-105, 102], y [-55, 52] around the object's origin
    cMatrix place = cMatrix::identity;
    place.m[3][0] = 512.0f;
    place.m[3][1] = 384.0f;
    f->transform().setLocalMatrix(place);

    // Screen rows count from the top: world y is row 768 - y.
    auto at = [](float x, float y) { return gltest::pixel(int(x), int(768.0f - y)); };
    frame(graphics);
    const struct {
        float x, y;
        u32 argb;
        const char* where;
    } probes[] = {
        {512, 384, 0xFF00FF00u, "middle"},
        {512 - 104, 384, 0xFFFF0000u, "left border column"},
        {512 + 100, 384, 0xFFFF0000u, "right border column"},
        {512, 384 + 51, 0xFFFF0000u, "top border row"},
        {512, 384 - 53, 0xFFFF0000u, "bottom border row"},
        {512 - 108, 384, 0xFF000000u, "outside, left"},
        {512, 384 + 55, 0xFF000000u, "outside, above"},
    };
    for (const auto& p : probes) EXPECT_EQ(at(p.x, p.y), p.argb) << p.where;
    graphics->endFrame();

    // The alignment offset moves the drawn mesh: "lt" puts it right of and below the origin.
    f->setAlignment("lt");  // offset (102, -55)
    frame(graphics);
    EXPECT_EQ(at(512 + 102, 384 - 55), 0xFF00FF00u) << "middle, moved";
    EXPECT_EQ(at(512 - 2, 384 - 55), 0xFFFF0000u) << "left border, moved";
    graphics->endFrame();
    delete f;
}

TEST_F(FrameTest, APatternWithoutAMiddleCellIsLoggedAndStretched) {
    // Borders of 10 and 10 leave no middle column in the 17 texels: nothing to repeat.
    cFrame* f = frame(R"(left="10" right="10" top="2" bottom="5" pattern="true" model="frame_test.box")");
    scenetest::LogCapture log;
    f->setSize({40, 10});
    EXPECT_EQ(log.count("has no middle cell to repeat"), 1u);
    EXPECT_EQ(f->quadCount(), 9u);
}

TEST_F(FrameTest, ARepeatedMiddleBeyondOneDrawIsLoggedAndDrawsNothing) {
    // The 8 x 3 middle cell repeated: 126 x 126 cells with their borders are 128 x 128 = 16384
    // quads, as many as one draw of 16-bit indices reaches; one column more is too many.
    struct Case {
        const char* size;
        u32 quads;  // 0: refused
    };
    const Case cases[] = {
        {"1008 378", 128u * 128u},
        {"1016 378", 0},
        {"1000000 1000000", 0},
        {"1e30 6", 0},
        {"16 inf", 0},
        {"-1e30 6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        windowtest::clearScene();
        cFrame* f = frame(R"(left="3" right="4" top="2" bottom="5" pattern="true" model="frame_test.box")");
        scenetest::LogCapture log;
        f->properties().find("size")->setString(c.size);
        EXPECT_EQ(f->quadCount(), c.quads);
        EXPECT_EQ(log.count("too many repeats"), c.quads == 0 ? 1u : 0u);
        // A later size within the bound builds again.
        f->setSize({16, 6});
        EXPECT_EQ(f->quadCount(), 16u);
    }
}
