// Presses on the sample's game panel over the sample's search rooms: the panel and each room built
// from the sample content by the game's own classes (scene descriptions, scripts, graphics scenes
// with their collision shapes) and pressed through the room's input pass at design points.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/cResourceManager.h"
#include "app/cWin32Input.h"
#include "game/cGame.h"
#include "game/cEffIspy.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "game/cInventory.h"
#include "game/cIspyController.h"
#include "graphics/cGScene.h"
#include "scene/GSceneCollision.h"
#include "scene/cGameScene.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// A design point: x from the left, y from the top of the 1024 x 768 window.
struct DesignPoint {
    float x, y;
};

// Points on the panel's bar beside and between its buttons, and on the search's strip along the top
// of the bar (under the list's lines and between them, near its ends).
const DesignPoint kOnTheBar[] = {{1010, 760}, {1015, 700}, {20, 760}, {20, 700}, {130, 713}, {512, 662}};
const DesignPoint kOnTheStrip[] = {{300, 600}, {512, 640}, {700, 610}, {20, 585}, {1005, 650}};
// Just above the bar, and just above the strip: the room's.
const DesignPoint kAboveTheBar{512, 654};
const DesignPoint kAboveTheStrip{512, 574};
// The room's wall, clear of every thing of the sample's search rooms.
const DesignPoint kWall{512, 480};

// A search room of the sample and a thing its search asks for at its start.
struct SearchRoom {
    const char* room;
    const char* thing;
    bool listAfterKeys;  // the list room's text list, which the end of its count of keys prepares
};

class SamplePanelPressesTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        // The kinds of resource the sample's pack holds are known before it is mounted: scene
        // descriptions (the scene registers them) and graphics scenes.
        cGameScene* scene = cGameScene::instance();
        registerGSceneResourceType();
        // The committed game pack, and the graphics scenes the build writes.
        cResourceManager* resources = cResourceManager::instance();
        ASSERT_TRUE(resources->addContainer(std::string(VELMOR_SOURCE_DIR) + "/content/game_pack"));
        ASSERT_TRUE(resources->addContainer(std::string(VELMOR_BINARY_DIR) + "/content/game_pack/scenes"))
            << "the graphics scenes are written by the build (target velmor_content)";
        m_savedLoader = cGameObject::collisionLoader();
        installGSceneCollisionLoader();
        ASSERT_NO_FATAL_FAILURE(startGame());
        registerInventoryType(*scene);
        state->panelShown = true;
        state->difficulty = 1;  // medium: five misses bring the wrong-click window
        m_panel = new cGamePanel(NameId("games_panel"), &scene->root());
        m_panel->show();
        m_ispy = m_panel->ispySearch();
    }
    void TearDown() override {
        GameFolderFixture::TearDown();
        cResourceManager::instance()->removeContainer("scenes");
        cGameObject::setCollisionLoader(m_savedLoader);
    }

    // The sample's room NAME, entered as the game enters it: its script's set-up asks for its search,
    // which the search builds at its next update.
    cGameLocation* enter(const char* name) {
        auto* room = new cGameLocation(NameId(name), nullptr);
        cGameScene::instance()->queueAttach(room, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        room->run();
        room->update(0.0f);
        m_ispy->update(0.0f);
        settle(room);
        return room;
    }
    // The room left: its search and the flights of its finds end with it.
    void leave(cGameLocation* room) {
        m_ispy->reset();
        m_panel->flushFlyingItems();
        room->setFlags(cGameObject::kDeleteMe, true, false);
        cGameScene::instance()->update(0.0f);
    }
    // World matrices and flags of the panel and the room brought up to date.
    void settle(cGameLocation* room) {
        m_panel->refresh(true, true);
        room->refresh(true, true);
    }
    // A press at the design point through the room's input pass, then the release.
    static void press(cGameLocation* room, DesignPoint at) {
        cRay& ray = cGameScene::instance()->pickRay();
        ray = {{at.x, 768.0f - at.y, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
        cTransform::setScenePickRay(&ray);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        cWin32Input::instance()->update(0.0f);
        room->handleInput();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        cWin32Input::instance()->update(0.0f);
        room->handleInput();
        cWin32Input::instance()->update(0.0f);
    }
    // The room's object placed at the design point, behind the panel's things there.
    void placeAt(cGameLocation* room, cGameObject* object, DesignPoint at) {
        cMatrix local;
        local.makeTranslation({at.x, 768.0f - at.y, 50.0f});
        object->transform().setLocalMatrix(local);
        settle(room);
    }
    // The things of the room's search found so far.
    size_t found() const { return m_ispy->record() ? m_ispy->record()->foundItems.size() : 0; }

    // Presses on the strip and the bar in the room's search, each with the thing placed under the
    // point and without; then on the wall, and on the thing just above the strip.
    void pressOnThePanelIn(const SearchRoom& r) {
        state->hiddenObjectScenes.erase(r.room);
        cGameLocation* room = enter(r.room);
        // The room is left however the presses end.
        const std::unique_ptr<cGameLocation, std::function<void(cGameLocation*)>> leaving(
            room, [this](cGameLocation* left) { leave(left); });
        if (r.listAfterKeys) {
            state->hiddenObjectScenes.erase(r.room);
            m_ispy->reset();
            room->callScript("on_search_end");
            m_ispy->update(0.0f);
            settle(room);
        }
        ASSERT_TRUE(m_ispy->isRunning());
        cGameObject* thing = room->findObject(r.thing);
        ASSERT_NE(thing, nullptr);
        const cMatrix home = thing->transform().local();
        std::vector<DesignPoint> points(std::begin(kOnTheStrip), std::end(kOnTheStrip));
        points.insert(points.end(), std::begin(kOnTheBar), std::end(kOnTheBar));
        for (const DesignPoint& at : points) {
            SCOPED_TRACE(testing::Message() << "at (" << at.x << ", " << at.y << ")");
            placeAt(room, thing, at);
            press(room, at);
            ASSERT_EQ(found(), 0u) << "the thing under the panel is found";
            EXPECT_EQ(room->hoveredObject(), nullptr);
            thing->transform().setLocalMatrix(home);
            settle(room);
            press(room, at);
            EXPECT_EQ(m_ispy->missCount(), 0);
        }
        press(room, kWall);
        EXPECT_EQ(m_ispy->missCount(), 1) << "a press on the wall is a miss";
        placeAt(room, thing, kAboveTheStrip);
        press(room, kAboveTheStrip);
        EXPECT_EQ(found(), 1u) << "the thing just above the strip is found";
    }

    cGamePanel* m_panel = nullptr;
    cIspyController* m_ispy = nullptr;
    cGameObject::CollisionLoader m_savedLoader = nullptr;
};

}  // namespace

// In every search room of the sample, a press on the search's strip or on the panel's bar is the
// panel's: it finds no thing of the search lying under it and hovers none, and without one there it
// is no miss. A press on the wall is a miss, and the thing just above the strip is found.
TEST_F(SamplePanelPressesTest, APressOnTheStripOrTheBarIsNoMissInEverySearchRoom) {
    const SearchRoom rooms[] = {{"loc_ho_list", "key_a", false},     {"loc_ho_list", "coin", true},
                                {"loc_ho_group", "lamp_base", false}, {"loc_ho_shadow", "vase", false},
                                {"loc_ho_select", "thing_1", false},  {"loc_ho_select16", "thing_1", false}};
    for (const SearchRoom& r : rooms) {
        SCOPED_TRACE(r.room + std::string(" for ") + r.thing);
        pressOnThePanelIn(r);
    }
}

// Outside a search the bar is the panel's too: a room object lying under it is neither hovered nor
// clicked; just above the bar it is.
TEST_F(SamplePanelPressesTest, OutsideASearchAnObjectUnderTheBarIsNotClicked) {
    cGameLocation* room = enter("loc_ho_list");
    leave(room);
    state->hiddenObjectScenes.erase("loc_ho_list");
    room = enter("loc_ho_list");
    ASSERT_FALSE(m_ispy->isRunning());
    cGameScene::instance()->update(0.0f);  // the frame goes on: the list the search dropped goes
    settle(room);
    LogCapture log;
    cGameObject* key = room->findObject("key_a");
    for (const DesignPoint& at : kOnTheBar) {
        SCOPED_TRACE(testing::Message() << "at (" << at.x << ", " << at.y << ")");
        placeAt(room, key, at);
        press(room, at);
        EXPECT_EQ(room->hoveredObject(), nullptr);
    }
    EXPECT_EQ(log.count("clicked key_a"), 0u) << "the key under the bar is not clicked";
    placeAt(room, key, kAboveTheBar);
    press(room, kAboveTheBar);
    EXPECT_EQ(log.count("clicked key_a"), 1u) << "just above the bar it is";
}

namespace {

// The pointer on the object or on anything of its visible and enabled subtree, by the shapes.
bool pointerOnSubtree(cGameObject* object) {
    if (object->hitTestPointer()) return true;
    for (cGameObject* child : object->children())
        if (child->hasFlags(cGameObject::kVisible | cGameObject::kEnabled) && pointerOnSubtree(child)) return true;
    return false;
}

// Sets the scene's pick ray at the design point, as a press there does.
void pointAt(DesignPoint at) {
    cRay& ray = cGameScene::instance()->pickRay();
    ray = {{at.x, 768.0f - at.y, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
    cTransform::setScenePickRay(&ray);
}

}  // namespace

// What the panel lays over the room on behalf of a find belongs to the find, not to the panel: the
// collect effect's ring swelling over the found thing, and the effect flying with its picture to the
// list. A press through either finds the thing that lies under it. (The panel's own picture stays
// the panel's: the tests above.)
TEST_F(SamplePanelPressesTest, APressThroughAFindsCollectEffectFindsTheThingUnderIt) {
    enum Where { kBesideOnceSwelled, kOnItsWay };
    struct Row {
        const char* room;
        const char* first;
        const char* second;
        Where where;
    };
    const Row rows[] = {{"loc_ho_list", "key_a", "key_b", kBesideOnceSwelled},
                        {"loc_ho_list", "key_a", "key_b", kOnItsWay},
                        {"loc_ho_group", "clock_face", "clock_hand", kBesideOnceSwelled},
                        {"loc_ho_group", "clock_face", "clock_hand", kOnItsWay}};
    const DesignPoint firstAt{300, 300};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.room << ": " << r.second << " after " << r.first << ", "
                                        << (r.where == kOnItsWay ? "on the effect's way" : "beside, the ring swelled"));
        // A first visit, whose set-up asks for the search.
        state->locationStates.erase(NameId(r.room));
        state->hiddenObjectScenes.erase(r.room);
        cGameLocation* room = enter(r.room);
        const std::unique_ptr<cGameLocation, std::function<void(cGameLocation*)>> leaving(
            room, [this](cGameLocation* left) { leave(left); });
        ASSERT_TRUE(m_ispy->isRunning());
        cGameObject* first = room->findObject(r.first);
        cGameObject* second = room->findObject(r.second);
        ASSERT_TRUE(first && second);
        placeAt(room, first, firstAt);
        press(room, firstAt);
        ASSERT_EQ(found(), 1u);
        ASSERT_EQ(m_panel->collectEffects().size(), 1u);
        auto* effect = static_cast<cEffIspy*>(m_panel->collectEffects().front());
        // The frames go on until the effect is where the row wants it.
        DesignPoint secondAt = firstAt;
        bool there = false;
        for (int frame = 0; frame < 200 && !there && !m_panel->collectEffects().empty(); ++frame) {
            cGameScene::instance()->update(0.02f);
            settle(room);
            const cMatrix& world = effect->transform().world();
            if (r.where == kBesideOnceSwelled) {
                secondAt = {firstAt.x + 30.0f, firstAt.y};
                there = effect->state() >= cEffIspy::kWorking;
            } else {
                secondAt = {world[3][0], 768.0f - world[3][1]};
                there = std::abs(secondAt.x - firstAt.x) + std::abs(secondAt.y - firstAt.y) > 120.0f;
            }
        }
        ASSERT_TRUE(there) << "the effect never got there";
        pointAt(secondAt);
        ASSERT_TRUE(pointerOnSubtree(effect)) << "the effect lies under (" << secondAt.x << ", " << secondAt.y << ")";
        placeAt(room, second, secondAt);
        press(room, secondAt);
        EXPECT_EQ(found(), 2u) << r.second << " under the effect is not found";
        EXPECT_EQ(m_ispy->missCount(), 0);
    }
}

// The rays of the hint button burst over the room when a hint is used, above the bar: a room's
// object under them is clicked. The button's own tile stays the panel's.
TEST_F(SamplePanelPressesTest, AnObjectUnderTheHintButtonsRaysIsClicked) {
    cGameLocation* room = enter("loc_ho_list");
    leave(room);
    state->hiddenObjectScenes.erase("loc_ho_list");
    room = enter("loc_ho_list");
    ASSERT_FALSE(m_ispy->isRunning());
    cGameScene::instance()->update(0.0f);
    settle(room);
    auto* hint = dynamic_cast<cHintActor*>(m_panel->findByMarker(std::string("hint_region")));
    ASSERT_NE(hint, nullptr);
    cGameObject* rays = hint->findChild(std::string("rays"));
    ASSERT_NE(rays, nullptr);
    hint->setState(cHintInterface::kCharged);
    ASSERT_TRUE(hint->useAt({512.0f, 384.0f, 0.0f}));
    // The rays swell over the room during the use.
    const DesignPoint underTheRays{70, 640};
    bool swelled = false;
    for (int frame = 0; frame < 40 && !swelled; ++frame) {
        m_panel->update(0.02f);
        settle(room);
        pointAt(underTheRays);
        swelled = rays->hitTestPointer() && !hint->hitTestPointer();
    }
    ASSERT_TRUE(swelled) << "the rays never reached above the button";
    LogCapture log;
    cGameObject* key = room->findObject("key_a");
    placeAt(room, key, underTheRays);
    press(room, underTheRays);
    EXPECT_EQ(log.count("clicked key_a"), 1u) << "the key under the hint's rays is not clicked";
    placeAt(room, key, {70, 713});
    press(room, {70, 713});
    EXPECT_EQ(log.count("clicked key_a"), 1u) << "the hint button's tile is the panel's, not the room's";
}
