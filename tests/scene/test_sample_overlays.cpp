// The sample's locations with something open over them: the hall's close-up with its darkening
// backdrop, minigames opened from the hall and from the yard, and the achievement popup, built from
// the sample content with the sort keys the game gives them and drawn under SDL's offscreen driver.
// A location's texts belong to the location: what covers the location covers its texts as well.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "scene/cCameraObject.h"
#include "scene/cSceneWindow.h"
#include "support/SampleContentTest.h"

namespace {

// A design rectangle x0..x1, y0..y1 (ends excluded), y up from the bottom edge of the 1024 x 768
// screen.
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kWholeScreen{0, 0, 1024, 768};

std::vector<u32> readArea(const Area& area) {
    std::vector<u32> pixels(size_t(area.x1 - area.x0) * size_t(area.y1 - area.y0));
    platform::gfx::readPixels(area.x0, 768 - area.y1, area.x1 - area.x0, area.y1 - area.y0, pixels.data());
    return pixels;
}

// The largest difference of one colour channel between two pictures of the same area, and the design
// point where it is.
struct Difference {
    int most = 0;
    int x = 0, y = 0;
};
Difference compare(const Area& area, const std::vector<u32>& a, const std::vector<u32>& b) {
    Difference found;
    const int width = area.x1 - area.x0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255));
            if (d > found.most) {
                found.most = d;
                found.x = area.x0 + int(i % size_t(width));
                found.y = area.y1 - 1 - int(i / size_t(width));
            }
        }
    return found;
}

// Where the cover goes: under the location, as close-ups and minigames do, or under the scene's
// camera, as popups do.
enum class Parent { kLocation, kCamera };

struct Cover {
    const char* what;                // for the failure messages
    const char* location;            // the location's scene
    std::vector<const char*> texts;  // the location's text objects that lie in the area
    const char* scene;               // what opens over the location
    Parent parent;
    i32 sort;       // the cover's own sort key, as the game gives it (its children keep theirs)
    bool backdrop;  // a close-up: the darkening backdrop appended to it, as the game does
    Area area;      // a part of the screen that the cover spreads over
    float through;  // how much of what lies under the cover shows through it in the area
};

class SampleOverlays : public SampleContentTest {
protected:
    // One frame of the scene; the area's pixels.
    std::vector<u32> draw(const Area& area) {
        samplescreen::drawFrame(graphics, 0.0f);
        std::vector<u32> pixels = readArea(area);
        graphics->endFrame();
        return pixels;
    }
};

}  // namespace

TEST_F(SampleOverlays, LocationTextsStayUnderWhatOpensOverTheLocation) {
    const std::vector<const char*> hallTexts = {"title", "help", "maze_label"};
    const std::vector<const char*> yardTexts = {"title",           "help",          "mg_shuffle_label",
                                                "mg_bridge_label", "mg_hook_label", "mg_swap_label"};
    const Cover covers[] = {
        // The close-up's picture (560 x 420 about the middle) hides the hall's "Maze" label.
        {"the close-up's picture", "loc_hall", {"maze_label"}, "loc_hall_closeup", Parent::kLocation, 1, true,
         {232, 174, 792, 594}, 0.0f},
        // Its black backdrop at 0.55 darkens the rest of the hall, the title and help lines too.
        {"the close-up's backdrop", "loc_hall", hallTexts, "loc_hall_closeup", Parent::kLocation, 1, true, kWholeScreen,
         0.45f},
        // Minigames fill the screen with their boards.
        {"the maze", "loc_hall", hallTexts, "mgame_l08_2", Parent::kLocation, 1, false, kWholeScreen, 0.0f},
        {"the units board", "loc_yard", yardTexts, "mgame_l08", Parent::kLocation, 1, false, kWholeScreen, 0.0f},
        {"the swap minigame", "loc_yard", yardTexts, "mgame_l22", Parent::kLocation, 1, false, kWholeScreen, 0.0f},
        // The popup's panel (440 x 110 about (760, 600), 0.94 opaque) lies across two stone labels.
        {"the achievement popup", "loc_yard", {"mg_hook_label", "mg_swap_label"}, "achievement_get", Parent::kCamera,
         0, false, {540, 545, 980, 655}, 0.06f},
    };
    cGameScene* scene = cGameScene::instance();
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cGameObject> location(new cGameObject(NameId(c.location), &scene->root()));
        ASSERT_TRUE(initFromSceneDescription(*location, NameId(c.location)));
        cGameObject* parent = location.get();
        if (c.parent == Parent::kCamera) parent = scene->camera();
        auto* cover = new cGameObject(NameId(c.scene), parent);
        std::unique_ptr<cGameObject> popup(c.parent == Parent::kCamera ? cover : nullptr);
        ASSERT_TRUE(initFromSceneDescription(*cover, NameId(c.scene)));
        if (c.backdrop) {
            ASSERT_TRUE(initFromSceneDescription(*cover, NameId("kp_dark")));
        }
        cover->setSort(c.sort, false);

        std::vector<cGameObject*> texts;
        for (const char* name : c.texts) {
            texts.push_back(location->findChild(std::string(name)));
            ASSERT_NE(texts.back(), nullptr) << name;
        }
        auto showTexts = [&](bool visible) {
            for (cGameObject* text : texts) text->setVisible(visible);
        };
        // Under the cover the texts may change a pixel no more than the cover lets them show through.
        const int allowed = int(std::ceil(255.0f * c.through)) + 3;

        // Nothing over the location: its texts show in the area.
        cover->setVisible(false);
        const std::vector<u32> bare = draw(c.area);
        showTexts(false);
        const Difference shown = compare(c.area, bare, draw(c.area));
        EXPECT_GT(shown.most, allowed) << "the location's texts do not show where nothing covers them";

        cover->setVisible(true);
        const std::vector<u32> withoutTexts = draw(c.area);
        showTexts(true);
        const Difference covered = compare(c.area, withoutTexts, draw(c.area));
        EXPECT_LE(covered.most, allowed) << "a text of " << c.location << " shows through " << c.what << " at ("
                                         << covered.x << ", " << covered.y << ")";
    }
}
