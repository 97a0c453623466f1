// The location around its fade: what it collects in each state and behind a movie, the frame
// clock reset when a location or a close-up starts, the quit step, the credits texture it holds,
// and the pointer test on bounds that its close-up uses.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/cWin32Data.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "scene/cGameScene.h"
#include "support/GameTestKit.h"
#include "support/ModelTestKit.h"
#include "support/WindowTestKit.h"

namespace {

// The last argument, 0, leaves a value already in the environment alone, so a run can still choose
// its own audio driver. As a namespace-scope constant with a run-time initialiser, it is set
// before main and so before any test starts a game.
const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Draws nothing; it only makes its object one the render pass collects.
class cNoDrawing : public cRenderComponent {
public:
    void render() override {}
};

void makeDrawable(cGameObject* object) {
    object->setRenderComponent(new cNoDrawing());
    object->setFlags(cGameObject::kAlwaysCollect, true, false);
}

// Matches by address and looks at the list's own entries, not at their children. That lets a test
// tell a location standing for its subtree from the objects under it.
bool holds(const renderList& list, const cGameObject* object) {
    for (const auto& entry : list)
        if (entry.second == object) return true;
    return false;
}

// Locations built without a game: no saved state, no script.
class LocationAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        cLog::setEchoToStderr(false);
        m_scenes.add("loc_alone", R"(<s><object name="background"/><object name="back" marker="back"/></s>)");
    }
    void TearDown() override { windowtest::clearScene(); }

    windowtest::SceneDescriptions m_scenes;
};

// A game with a profile, a room and its close-up.
class LocationWithGameTest : public GameFolderFixture {
protected:
    // The scripts and scene descriptions are put in place before startGame, so the game starts
    // with them there. The wrapper makes a fatal failure inside startGame stop the set-up.
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "\n");
        // A close-up is opened through the room's script: callScript("open") runs this function,
        // and loc_sub_loc makes loc_den_box the room's subLocation.
        write("game_pack/scripts/loc_den.lua", "function onLoadLocation(h) end\n"
                                               "function open(h) loc_sub_loc(h, 'loc_den_box') end\n");
        m_scenes.add("loc_den", R"(<s><object name="background"/><object name="chair"/></s>)");
        m_scenes.add("loc_den_box", R"(<s><object name="background"/><object name="lid"/></s>)");
        m_scenes.add("loc_hall", R"(<s><object name="background"/></s>)");
        m_scenes.add("kp_dark", R"(<s><object name="dark"/></s>)");
        ASSERT_NO_FATAL_FAILURE(startGame());
    }
    // The low-quality setting is static and would outlive the test that turned it on, so it is put
    // back for whatever runs next.
    void TearDown() override {
        cGameScene::setLowQuality(false);
        GameFolderFixture::TearDown();
    }

    // Brings a room in and takes it past its show. The attach is queued, so the scene is updated
    // before the room is handed back. A step of no length is enough for the room's own update,
    // since a room goes from kShowing to kShown in its first step however short.
    cGameLocation* enter(const char* name) {
        auto* location = new cGameLocation(NameId(name), nullptr);
        cGameScene::instance()->queueAttach(location, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        location->run();
        location->update(0.0f);
        cGameScene::instance()->update(0.0f);
        return location;
    }
};

}  // namespace

TEST_F(LocationWithGameTest, AFadingLocationStandsForItsSubtreeAndNothingIsCollectedBehindALowQualityMovie) {
    cGameLocation* den = enter("loc_den");
    den->callScript("open");
    cGameLocation* box = den->subLocation();
    ASSERT_NE(box, nullptr);
    cGameObject* chair = den->findObject("chair");
    cGameObject* lid = box->findObject("lid");
    makeDrawable(chair);
    makeDrawable(lid);
    // No update has run since the script opened the close-up, so it is still at the start of its
    // fade. The checks below depend on that state.
    ASSERT_EQ(box->state(), cSceneWindow::kShowing);

    renderList list;
    RenderContext* context = nullptr;
    // Collecting adds to the list it is given, which is why the list is cleared by hand between
    // passes.
    den->collectRenderables(list, context);
    EXPECT_TRUE(holds(list, chair)) << "the room is shown: its objects go to the scene's list";
    EXPECT_TRUE(holds(list, box)) << "the fading close-up goes in as one entry";
    EXPECT_FALSE(holds(list, lid));
    EXPECT_TRUE(holds(box->fadeRenderList(), lid)) << "its objects wait in its own list";
    EXPECT_FALSE(holds(box->fadeRenderList(), box));

    // Each pass starts the private list afresh.
    list.clear();
    den->collectRenderables(list, context);
    // Lid is the one object made drawable in the close-up. If the second pass kept the first one's
    // entries, the size would be 2.
    EXPECT_EQ(box->fadeRenderList().size(), 1u);

    // Behind a movie the location draws only when the low-quality setting is off.
    cSceneWindow* movie = m_game->moviePlayer();
    ASSERT_NE(movie, nullptr);
    // The state is set directly, without playing anything: the collecting is to depend on the
    // movie window being visible, which the next line confirms.
    movie->setState(cSceneWindow::kShown);
    ASSERT_TRUE(movie->isVisible());
    cGameScene::setLowQuality(true);
    list.clear();
    den->collectRenderables(list, context);
    EXPECT_TRUE(list.empty());
    cGameScene::setLowQuality(false);
    // The list needs no clearing here, as the pass before left it empty. The movie is still shown,
    // so the setting alone makes the difference.
    den->collectRenderables(list, context);
    EXPECT_TRUE(holds(list, chair));
    movie->setState(cSceneWindow::kHidden);

    // Shown, the close-up's objects join the scene's list themselves.
    box->setState(cSceneWindow::kShown);
    list.clear();
    den->collectRenderables(list, context);
    EXPECT_TRUE(holds(list, lid));
    EXPECT_FALSE(holds(list, box));
    // The passes made while the close-up was fading put lid in this list, so it has to be emptied
    // once the close-up is shown, not merely left unfilled.
    EXPECT_TRUE(box->fadeRenderList().empty());
}

// A room comes and goes at once and is drawn straight into the frame; a close-up fades in and out
// over half a second as one picture drawn apart.
TEST_F(LocationWithGameTest, ARoomComesAndGoesAtOnceWhileACloseUpFadesDrawnApart) {
    // Runs a whole pass from the scene's root and tells whether the location itself is an entry.
    // The pass also refreshes the fade lists, so the checks on fadeRenderList that follow a call
    // see the current state.
    auto collected = [](cGameLocation* location) {
        renderList list;
        RenderContext* context = nullptr;
        cGameScene::instance()->root().collectRenderables(list, context);
        return holds(list, location);
    };
    const struct {
        const char* what;
        bool closeUp;
    } cases[] = {{"a room left for another", false}, {"a close-up closed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cGameLocation* den = new cGameLocation(NameId("loc_den"), nullptr);
        cGameScene::instance()->queueAttach(den, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        cGameScene::instance()->update(0.0f);
        den->run();
        ASSERT_EQ(den->state(), cSceneWindow::kShowing);
        EXPECT_FALSE(collected(den)) << "a room showing is drawn straight, not apart";
        EXPECT_TRUE(den->fadeRenderList().empty());
        den->update(0.0f);
        ASSERT_EQ(den->state(), cSceneWindow::kShown) << "a room shows in its first step";

        if (!c.closeUp) {
            makeDrawable(den->findObject("chair"));
            // The next room becomes the current one; the room left stops at its next step.
            den->leave();
            auto* hall = new cGameLocation(NameId("loc_hall"), nullptr);
            cGameScene::instance()->queueAttach(hall, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
            cGameScene::instance()->update(0.0f);
            hall->run();
            // A tenth of the half second a close-up takes: if a room faded out too, it would still
            // be hiding after this step.
            den->update(0.05f);
            EXPECT_EQ(den->state(), cSceneWindow::kHidden) << "hidden in the step it stops";
            EXPECT_FALSE(den->isVisible());
            EXPECT_TRUE(den->flags() & cGameObject::kDeleteMe);
            EXPECT_FALSE(collected(den));
            EXPECT_TRUE(den->fadeRenderList().empty()) << "nothing drawn apart";
            // Both rooms are deleted by hand, so the next case starts without them.
            delete hall;
            delete den;
            continue;
        }
        den->callScript("open");
        cGameLocation* leaving = den->subLocation();
        ASSERT_NE(leaving, nullptr);
        makeDrawable(leaving->findObject("lid"));
        // The close-up is stepped through its room's update. Two steps of 0.25 s make up the
        // half-second fade, so it is shown exactly at the end of the second.
        den->update(0.25f);
        den->update(0.25f);
        ASSERT_EQ(leaving->state(), cSceneWindow::kShown);
        leaving->stop();
        // The close-up fades out from fully drawn, standing for its subtree in the scene's list.
        EXPECT_EQ(leaving->state(), cSceneWindow::kHiding);
        EXPECT_FLOAT_EQ(leaving->fadeAlpha(), 1.0f);
        EXPECT_TRUE(collected(leaving));
        EXPECT_TRUE(holds(leaving->fadeRenderList(), leaving->findObject("lid")));
        den->update(0.25f);
        EXPECT_EQ(leaving->state(), cSceneWindow::kHiding);
        den->update(0.2f);
        EXPECT_EQ(leaving->state(), cSceneWindow::kHiding) << "0.45 s after it closed";
        // The opacity is the one for the 0.25 s reached before this last step: 1 - 0.25 / 0.5 =
        // 0.5. The full 0.45 s would give 0.1.
        EXPECT_FLOAT_EQ(leaving->fadeAlpha(), 0.5f);
        den->update(0.1f);
        EXPECT_EQ(leaving->state(), cSceneWindow::kHidden) << "0.55 s after it closed";
        delete den;
    }
}

TEST_F(LocationWithGameTest, RunningALocationAndOpeningACloseUpResetTheFrameClock) {
    cWin32Data* window = cWin32Data::instance();
    // Read before the room is built, so a frame time at or after it can come only from a reset
    // made while entering.
    const double beforeRun = window->getTime();
    cGameLocation* den = enter("loc_den");
    EXPECT_GE(window->lastFrameTime(), beforeRun) << "the next frame's step leaves the loading out";

    const double beforeCloseUp = window->getTime();
    // Establishes the starting point: the last reset is no later than this reading, with 1e-9 s of
    // slack for equal readings. Passing the check after the close-up opens then takes a new reset.
    EXPECT_LT(window->lastFrameTime(), beforeCloseUp + 1e-9);
    den->callScript("open");
    ASSERT_NE(den->subLocation(), nullptr);
    EXPECT_GE(window->lastFrameTime(), beforeCloseUp);
}

// The step of 1 s would take a showing room to kShown, so an unchanged state proves that the quit
// request is handled before the show advances. The child reports both conditions through its exit
// code, 0 when the location is marked and its state is the same.
TEST_F(LocationAloneTest, AQuitRequestMarksTheLocationForDeletionBeforeAnythingElse) {
    // The quit flag cannot be taken back: the request is made in a child process.
    EXPECT_EXIT(
        {
            auto* location = new cGameLocation(NameId("loc_alone"), nullptr);
            location->setParent(&cGameScene::instance()->root());
            location->setState(cSceneWindow::kShowing);
            const u32 stateBefore = location->state();
            cWin32Data::instance()->requestQuit();
            location->update(1.0f);
            const bool marked = (location->flags() & cGameObject::kDeleteMe) != 0;
            std::_Exit(marked && location->state() == stateBefore ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The location looks the texture up by name when it is constructed, so the texture has to exist
// first: the location built before it holds null, the one built after it holds the texture.
TEST_F(LocationAloneTest, TheLocationHoldsTheCreditsTextureWhileItLives) {
    {
        auto* location = new cGameLocation(NameId("loc_alone"), nullptr);
        EXPECT_TRUE(location->isBuilt());
        EXPECT_EQ(location->creditsTexture(), nullptr) << "no texture of that name: nothing held";
        delete location;
    }
    auto credits = modeltest::solidTexture("credits", 0xFF102030u);
    // The count is measured, not assumed, because the test's own pointer already holds a
    // reference. The location must add exactly one and give it back when deleted.
    const int unheld = credits->refCount();
    auto* location = new cGameLocation(NameId("loc_alone"), nullptr);
    EXPECT_EQ(location->creditsTexture(), credits.get());
    EXPECT_EQ(credits->refCount(), unheld + 1);
    delete location;
    EXPECT_EQ(credits->refCount(), unheld);
}

TEST_F(LocationAloneTest, ThePointerIsWithinBoundsOnlyInsideTheLocalBox) {
    auto* location = new cGameLocation(NameId("loc_alone"), nullptr);
    location->setParent(&cGameScene::instance()->root());
    cGameObject* background = location->findChild(std::string("background"));
    ASSERT_NE(background, nullptr);
    cMatrix place = cMatrix::identity;
    place.m[3][0] = 500.0f;  // the box is local: it moves with the object
    background->transform().setLocalMatrix(place);
    // The background's matrix was changed directly; the refresh comes before the hit tests so that
    // they work with its new place.
    location->refresh(true, true);

    cRay& ray = cGameScene::instance()->pickRay();
    cTransform::setScenePickRay(&ray);
    // Writes through the reference, so the ray registered with cTransform changes with it. The ray
    // starts at z = -1000 and runs 2000 along z, passing through the thin box around z = 0
    // whenever x and y are within it.
    auto pointAt = [&ray](float x, float y) { ray = {{x, y, -1000.0f}, {0.0f, 0.0f, 2000.0f}}; };

    pointAt(500.0f, 0.0f);
    EXPECT_FALSE(background->hitTestPointerBounds()) << "no box: never within";
    // With the object at x = 500, this local box covers x from 450 to 550 and y from -20 to 20 in
    // the world.
    background->transform().collision().setLocalBox(cBox({-50.0f, -20.0f, -1.0f}, {50.0f, 20.0f, 1.0f}));
    const struct {
        float x, y;
        bool within;
    } cases[] = {{500, 0, true}, {545, 15, true}, {555, 0, false}, {500, 25, false}, {0, 0, false}};
    for (const auto& c : cases) {
        pointAt(c.x, c.y);
        EXPECT_EQ(background->hitTestPointerBounds(), c.within) << c.x << ", " << c.y;
    }
}
