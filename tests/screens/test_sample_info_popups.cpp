// The achievements screen's hover popup built from the sample content: for every achievement, earned
// and locked, its frame covers the icon, the caption and the description where they are drawn, and
// wherever the pointer takes it, the whole popup stays on the 1024 x 768 picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/cTextTableResource.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/InfoPopupLayout.h"
#include "screens/cAchievementsWindow.h"
#include "support/SampleContentTest.h"

namespace {

// Where the object shows in the popup's own space: a text's glyphs, anything else's box.
cBox shownIn(const cGameObject& object, const cGameObject& popup) {
    cMatrix m = object.transform().local();
    // Each parent's matrix multiplies on the right, so the object's own transform applies first.
    // The walk stops before the popup, leaving its transform out, so the boxes of all parts can be
    // compared in one space.
    for (const cGameObject* p = object.parent(); p && p != &popup; p = p->parent()) m = m * p->transform().local();
    // drawnBox() takes the matrix itself, so this box needs no further transform.
    if (auto* text = dynamic_cast<const cTextObject*>(&object)) return text->text()->drawnBox(m);
    cBox box = object.transform().collision().localBox();
    // An empty box is returned as it is, so that the caller's isEmpty() check can still catch a
    // part that shows nothing.
    if (!box.isEmpty()) box.transform(m);
    return box;
}

// Compares x and y only, so depth plays no part; touching edges count as inside.
bool inside(const cBox& inner, const cBox& outer) {
    return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
           inner.max.y <= outer.max.y;
}

std::string describe(const cBox& box) {
    return "(" + std::to_string(box.min.x) + ", " + std::to_string(box.min.y) + ") .. (" + std::to_string(box.max.x) +
           ", " + std::to_string(box.max.y) + ")";
}

class SampleInfoPopups : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        // This return leaves only SetUp(), which is why the test body asks ready() again.
        if (!ready()) return;
        m_texts.acquire(NameId("achievements_texts"));
        ASSERT_TRUE(m_texts) << "the sample's achievements texts";
        cTextManager::instance()->addTable(m_texts->records);
    }

private:
    cResourceHandle<cTextTableResource> m_texts;
};

}  // namespace

TEST_F(SampleInfoPopups, TheFrameCoversEveryPartAndThePopupStaysOnThePicture) {
    if (!ready()) return;
    const char* const achievements[] = {"movie_watcher", "cinephile",   "first_search",
                                        "skull_finder",  "gambler",     "about_watched"};
    // Where the pointer rests (design units, y up): on each icon of the screen, and at the corners.
    const float pointers[][2] = {{262, 514}, {512, 514}, {762, 514}, {262, 304}, {512, 304},
                                 {762, 304}, {0, 0},     {1024, 0},  {0, 768},   {1024, 768}};
    const cBox picture(cVec3(0.0f, 0.0f, -1e9f), cVec3(1024.0f, 768.0f, 1e9f));
    for (const char* achievement : achievements) {
        // A locked achievement shows the icon named "?", so that name goes to the popup and is
        // also the one looked up among the icons below; the texts still come from the
        // achievement's own name.
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(std::string(achievement) + (locked ? " (locked)" : " (earned)"));
            auto popup = std::make_unique<cAchievementInfoPopup>(NameId("icons"), locked ? "?" : achievement,
                                                                 achievement, nullptr);
            cGameObject* frame = popup->findByMarker(std::string("frame"));
            cGameObject* icons = popup->findByMarker(std::string("icons"));
            ASSERT_TRUE(frame && icons);
            cGameObject* icon = icons->findChild(std::string(locked ? "?" : achievement));
            ASSERT_NE(icon, nullptr);
            const cBox frameBox = shownIn(*frame, *popup);
            cBox whole = frameBox;
            const std::pair<const char*, cGameObject*> parts[] = {
                {"icon", icon},
                {"caption", popup->findByMarker(std::string("caption"))},
                {"description", popup->findByMarker(std::string("text"))}};
            for (const auto& part : parts) {
                ASSERT_NE(part.second, nullptr) << part.first;
                const cBox box = shownIn(*part.second, *popup);
                // Without a drawn box the containment check below would prove nothing about the
                // part.
                ASSERT_FALSE(box.isEmpty()) << part.first << " shows nothing";
                EXPECT_TRUE(inside(box, frameBox))
                    << "the " << part.first << " at " << describe(box) << " is not inside the frame at "
                    << describe(frameBox);
                // Starts from the frame and grows by each part, so a part sticking out of the
                // frame still counts when the popup is held against the picture.
                whole.expand(box);
            }
            for (const auto& pointer : pointers) {
                // The popup is asked for 18 units right of and below the pointer: (262, 514) gives
                // (280, 496). For the corner (1024, 0) that is (1042, -18), already off the
                // picture, so the placement has to bring the popup back.
                float position[3] = {pointer[0] + 18.0f, pointer[1] - 18.0f, -1500.0f};
                // transform() changes the box in place, so each pointer starts from a fresh copy;
                // otherwise the placements would add up.
                cBox placed = whole;
                placed.transform(infoPopupPlacement(frame, position));
                EXPECT_TRUE(inside(placed, picture))
                    << "with the pointer at " << pointer[0] << ", " << pointer[1] << " the popup lies at "
                    << describe(placed);
            }
        }
    }
}
