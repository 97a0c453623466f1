// The sample's diary opened over the game panel while a hidden-object search shows its list in the
// panel: built from the sample content by the game's own classes and drawn under SDL's offscreen
// driver, the book hides every part of the panel it lies over, whichever list the search shows, and
// the guide button in the top left corner too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "game/cInventory.h"
#include "game/cIspyController.h"
#include "graphics/cGMeshAnimation.h"
#include "screens/cDiaryButton.h"
#include "screens/cDiaryWindow.h"
#include "support/SampleContentTest.h"
#include "support/WindowTestKit.h"

namespace {

// A design rectangle x0..x1, y0..y1 (ends excluded), y up from the bottom edge of the screen.
struct Area {
    int x0, y0, x1, y1;
};
// The open book: 940 x 653 about (512, 441), up to the top edge of the screen; its foot, where a
// search's list lies along the top of the panel's bar.
constexpr Area kBook{43, 115, 982, 768};
constexpr Area kFoot{43, 115, 982, 200};

std::vector<u32> readArea(const Area& area) {
    std::vector<u32> pixels(size_t(area.x1 - area.x0) * size_t(area.y1 - area.y0));
    platform::gfx::readPixels(area.x0, 768 - area.y1, area.x1 - area.x0, area.y1 - area.y0, pixels.data());
    return pixels;
}

// The first design point where two pictures of the area differ by more than a few levels in a
// channel, as "(x, y)"; empty when they agree.
std::string firstDifference(const Area& area, const std::vector<u32>& a, const std::vector<u32>& b) {
    const int width = area.x1 - area.x0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)) > 3)
                return "(" + std::to_string(area.x0 + int(i % size_t(width))) + ", " +
                       std::to_string(area.y1 - 1 - int(i / size_t(width))) + ")";
    return {};
}

class SampleDiaryOverPanel : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        if (!ready()) return;
        installMeshAnimations();  // as at the game's start: models from graphics scenes get their mesh animations
        cGameScene* scene = cGameScene::instance();
        registerHintActorType(*scene);
        registerInventoryType(*scene);
        cDiaryButton::registerType(*scene);
        m_state.onLoaded();
        m_state.diaryPages = {"page_hall", "page_key"};
        m_state.mapButtonVisible = true;
        m_panel = new cGamePanel(NameId("games_panel"), &scene->root());
        m_panel->show();
        // As with the guide pack mounted: the guide button shows in the top left corner.
        if (cGameObject* guide = m_panel->findByMarker(std::string("guide_root"))) guide->setVisible(true);
    }
    void TearDown() override {
        if (ready()) windowtest::clearScene();
    }

    // One frame of the scene; the area's pixels.
    std::vector<u32> draw(const Area& area, float dt = 0.0f) {
        samplescreen::drawFrame(graphics, dt);
        std::vector<u32> pixels = readArea(area);
        graphics->endFrame();
        return pixels;
    }
    // Where the panel shows in the area: the first point that the panel changes, or empty.
    std::string panelShows(const Area& area) {
        m_panel->setVisible(false);
        const std::vector<u32> without = draw(area);
        m_panel->setVisible(true);
        return firstDifference(area, without, draw(area));
    }

    cGameState m_state;
    cGamePanel* m_panel = nullptr;
};

}  // namespace

TEST_F(SampleDiaryOverPanel, TheBookHidesThePanelAndTheSearchListUnderIt) {
    if (!ready()) return;
    auto* diary = new cDiaryWindow(cDiaryWindow::windowName(), &cGameScene::instance()->root());
    diary->show();
    for (int frame = 0; frame < 100 && diary->state() != cSceneWindow::kShown; ++frame) draw(kBook, 0.1f);
    ASSERT_EQ(diary->state(), cSceneWindow::kShown);

    // The lists of the sample's searches: counting, text list, groups, silhouettes, selections.
    for (const char* field : {"ispy_field_enumeration", "ispy_field_text", "field_3", "field_4", "field_sel"}) {
        SCOPED_TRACE(field);
        m_panel->ispySearch()->createField(NameId(field));
        draw(kFoot);  // the list made before drops at this update
        diary->setVisible(false);
        EXPECT_NE(panelShows(kFoot), "") << "without the book the list shows nowhere along its foot";
        diary->setVisible(true);
        EXPECT_EQ(panelShows(kFoot), "") << "the list shows over the book there";
    }
    // Nothing of the panel shows over the book, the guide button in its top left corner neither.
    EXPECT_EQ(panelShows(kBook), "") << "the panel shows over the book there";
}
