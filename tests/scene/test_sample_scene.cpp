// The sample game's first screen loaded through the resource manager, built through the scene and drawn
// once under SDL's offscreen driver: pixel probes at the picture, the tint, the clipped area, the lit box
// and the texts, and the moving object at its place after a second of its motion.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/Math.h"
#include "scene/cTextComponent.h"
#include "support/SampleContentTest.h"

namespace {

struct Rgb {
    int r, g, b;
};

// The pixel at design point (x, y), y up from the bottom edge of the 1024 x 768 screen.
Rgb at(int x, int y) {
    u32 argb = 0;
    platform::gfx::readPixels(x, 767 - y, 1, 1, &argb);
    return {int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255)};
}

void expectNear(const Rgb& got, const Rgb& want, const char* what, int tolerance = 6) {
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << what << ": red " << got.r << " wanted " << want.r;
    EXPECT_LE(std::abs(got.g - want.g), tolerance) << what << ": green " << got.g << " wanted " << want.g;
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << what << ": blue " << got.b << " wanted " << want.b;
}

// Pixels of a design rectangle [x0, x1) x [y0, y1) that satisfy test.
template <class Test>
int countPixels(int x0, int y0, int x1, int y1, Test test) {
    std::vector<u32> pixels(size_t(x1 - x0) * (y1 - y0));
    platform::gfx::readPixels(x0, 768 - y1, x1 - x0, y1 - y0, pixels.data());
    int n = 0;
    for (u32 argb : pixels) n += test(Rgb{int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255)});
    return n;
}

const Rgb kBackground{32, 64, 96};
const Rgb kPicture{240, 160, 40};

class SampleScreen : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        if (!ready()) return;
        screen.reset(samplescreen::buildScreen(NameId("sample_screen_test")));
    }
    void TearDown() override {
        if (open) graphics->endFrame();
    }
    void frame(float dt) {
        samplescreen::drawFrame(graphics, dt);
        open = true;
    }
    void endFrame() {
        graphics->endFrame();
        open = false;
    }

    std::unique_ptr<cGameObject> screen;
    bool open = false;
};

}  // namespace

TEST_F(SampleScreen, BuildsEveryObjectKindFromTheDescription) {
    const char* const kinds[][2] = {{"background", "geometry"}, {"picture", "geometry"},    {"tinted", "geometry"},
                                    {"slider", "geometry"},     {"window", "clip_rect"},    {"lights", "light_manager"},
                                    {"title", "text"},          {"greeting", "text"}};
    for (const auto& kind : kinds) {
        cGameObject* object = screen->findChild(std::string(kind[0]));
        ASSERT_NE(object, nullptr) << kind[0];
        EXPECT_EQ(object->typeId(), NameId(kind[1])) << kind[0];
    }
    ASSERT_NE(screen->findChildByPath(ObjectPath("window\\clipped")), nullptr);
    ASSERT_NE(screen->findChildByPath(ObjectPath("lights\\lamp")), nullptr);
    EXPECT_EQ(screen->findChildByPath(ObjectPath("lights\\lamp"))->typeId(), NameId("light"));

    // The texts come from the language pack, non-ASCII letters included.
    auto* title = dynamic_cast<cTextComponent*>(screen->findChild(std::string("title"))->renderComponent());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Welcome to the Caf\u00e9 Cr\u00e8me");
    auto* greeting = dynamic_cast<cTextComponent*>(screen->findChild(std::string("greeting"))->renderComponent());
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->text(), u"Gr\u00fc\u00dfe, na\u00efve fa\u00e7ade \u2014 25 \u20ac\u2026");
    EXPECT_GT(greeting->layout().triangleCount(), 40u);
}

TEST_F(SampleScreen, OneFrameDrawsPicturesTintClipLightAndText) {
    frame(1.0f);

    expectNear(at(40, 40), kBackground, "background");
    expectNear(at(160, 600), kPicture, "picture");
    expectNear(at(360, 600), Rgb{240, 80, 20}, "picture tinted 1, 0.5, 0.5");

    // The clip rectangle spans x 600..800, y 550..650; its picture (x 736..864, y 536..664) is cut
    // at its right and bottom edges.
    expectNear(at(770, 600), kPicture, "picture inside the clip rectangle");
    expectNear(at(830, 600), kBackground, "picture right of the clip rectangle");
    expectNear(at(770, 543), kBackground, "picture below the clip rectangle");

    // The box faces the camera and the directional light (1, 0.6, 0.2) shines straight onto it.
    const Rgb lit = at(700, 300);
    EXPECT_GT(lit.r, 200) << "lit box";
    EXPECT_GT(lit.r, lit.g + 40) << "lit box";
    EXPECT_GT(lit.g, lit.b + 40) << "lit box";

    // The yellow title inside its box (x 192..832, y 696..744) and nowhere below it.
    auto yellow = [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b < 90; };
    EXPECT_GT(countPixels(192, 690, 832, 750, yellow), 100) << "title text";
    EXPECT_EQ(countPixels(0, 0, 1024, 680, yellow), 0) << "yellow outside the title";
    auto white = [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(countPixels(460, 100, 940, 140, white), 40) << "greeting text";
    endFrame();
}

TEST_F(SampleScreen, CheckedSquareKeepsItsTwoTonePattern) {
    // The slider's check before it moves: x 112..208, y 352..448, its 32 x 32 texture of 8-texel
    // squares stretched to 24-pixel squares, the texture's top row at the top. A texture sampled at
    // one place would give one flat colour, the average of the two tones.
    frame(0.0f);
    const Rgb green{40, 200, 80}, purple{200, 40, 160};
    struct Probe {
        int x, y;
        Rgb want;
        const char* what;
    };
    const Probe probes[] = {{124, 436, green, "top left square"},
                            {148, 436, purple, "second square of the top row"},
                            {124, 412, purple, "first square of the second row"},
                            {148, 412, green, "second square of the second row"},
                            {196, 364, green, "bottom right square"}};
    for (const Probe& p : probes) expectNear(at(p.x, p.y), p.want, p.what);
    endFrame();
}

TEST_F(SampleScreen, MotionsPlaceObjectsByTheirTime) {
    cGameObject* slider = screen->findChild(std::string("slider"));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->animations().isPlaying(NameId("slide")));

    // "slide" moves 300 units right over 2 s (its speed in the description): after 1 s it is halfway.
    frame(1.0f);
    EXPECT_NEAR(slider->transform().local().m[3][0], 310.0f, 0.01f);
    EXPECT_NEAR(slider->transform().local().m[3][1], 400.0f, 0.01f);
    // The check is drawn at its new place (x 262..358) and gone from its start (x 112..208).
    const Rgb moved = at(340, 400);
    EXPECT_FALSE(std::abs(moved.r - kBackground.r) < 8 && std::abs(moved.g - kBackground.g) < 8 &&
                 std::abs(moved.b - kBackground.b) < 8)
        << "check at 340, 400: " << moved.r << " " << moved.g << " " << moved.b;
    expectNear(at(364, 400), kBackground, "right of the check's new place");
    expectNear(at(130, 400), kBackground, "the slider's starting place");
    endFrame();

    // Not looped: it stops at its end pose.
    frame(1.5f);
    EXPECT_NEAR(slider->transform().local().m[3][0], 460.0f, 0.01f);
    EXPECT_FALSE(slider->animations().isPlaying(NameId("slide")));
    endFrame();
}
