// The travel map: the places of its background, new places revealed one every 0.05 s after the
// window has appeared, the state animations each place gets (the current place's last), task marks
// by difficulty, and the "map" script's answer deciding the travel (with the owner diary closing
// after the map has hidden), and the script closing the open map.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cScriptResource.h"
#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "app/cWin32Input.h"
#include "core/cStream.h"
#include "game/DiaryBindings.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "platform/PlatformInput.h"
#include "scene/cGameScene.h"
#include "screens/ScreenFrame.h"
#include "screens/cDiaryWindow.h"
#include "screens/cMapWindow.h"
#include "support/BytesAccessor.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/SceneTestKit.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

#define PLACE_ANIMS                                                                                 \
    "<animation name=\"show\" speed=\"0.2\"/><animation name=\"enabled\" speed=\"0.2\"/>"          \
    "<animation name=\"disabled\" speed=\"0.2\"/><animation name=\"task\" speed=\"0.2\"/>"         \
    "<animation name=\"new\" speed=\"0.2\"/><animation name=\"current\" speed=\"0.2\"/>"           \
    "<animation name=\"activate\" speed=\"0.2\"/>"
#define PLACE(name, x) \
    "<window_test_anim name=\"" name "\" local=\"1 0 0  0 1 0  0 0 1  " x " 100 0\">" PLACE_ANIMS "</window_test_anim>"

const char* kMap = "<s>"
                   "<object name=\"forest\" marker=\"forest\" visible=\"false\" points=\" loc_a , ,loc_b,loc_c,loc_d,loc_new,loc_shut \"/>"
                   "<object name=\"field\" marker=\"field\" visible=\"false\"/>"
                   "<object name=\"holder\" marker=\"buttons\">" PLACE("loc_a", "100") PLACE("loc_b", "200") PLACE("loc_c", "300")
                       PLACE("loc_d", "400") PLACE("loc_new", "500") PLACE("loc_shut", "600") PLACE("loc_other", "700") "</object>"
                   "<object name=\"well\" marker=\"mark_1\"/><object name=\"tower\" marker=\"mark_2\"/>"
                   "<object name=\"x\" marker=\"close\"/>"
                   "<window_test_anim name=\"paper\"><animation name=\"disappear\" speed=\"0.1\"/></window_test_anim>"
                   "</s>";

// The answers: true, false, 0 and nothing; "pressed" remembers the last place asked about.
const char* kScript = R"(
function onElementPressed(place)
    pressed = place
    if place == "loc_a" then return true end
    if place == "loc_b" then return false end
    if place == "loc_c" then return 0 end
end
function lastPressed() return pressed or "" end
)";

// How often the place's button has started the animation; -1 when there is no such button.
int plays(cMapWindow* map, const char* place, const char* anim) {
    auto* button =
        dynamic_cast<cAnimatedObject*>(map->findByMarker(std::string("buttons"))->findChild(std::string(place)));
    return button ? button->controller.plays[anim] : -1;
}

class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetInput();
        registerAnimatedType();
        clearScene();
        m_scenes.add("map", kMap);
        m_scenes.add("diary", "<s><object name=\"pages\"/></s>");
        m_script = std::make_unique<cScriptResource>(NameId("map"),
                                                     new cBytesAccessor(std::vector<u8>(kScript, kScript + std::string(kScript).size())));
        m_state = std::make_unique<cGameState>();
        m_state->onLoaded();
        m_state->mapBackground = "forest";
        m_state->mapPlaces = {"loc_a", "loc_b", "loc_c", "loc_d", "loc_other", "loc_new", "loc_shut"};
        m_state->newMapPlaces = {"loc_new", "loc_shut"};
        m_state->disabledMapPlaces = {"loc_shut"};
    }
    void TearDown() override {
        clearScene();
        screentest::clearInput();
    }

    cMapWindow* open(cGameObject* parent = nullptr, cDiaryWindow* owner = nullptr) {
        auto* map = new cMapWindow(cMapWindow::windowName(), parent ? parent : &cGameScene::instance()->root(), owner);
        map->show();
        cGameScene::instance()->update(0.0f);
        for (cGameObject* button : map->findByMarker(std::string("buttons"))->children())
            button->transform().collision().setLocalBox(cBox({-40.0f, -40.0f, -1.0f}, {40.0f, 40.0f, 1.0f}));
        return map;
    }
    // Frames of dt until the map is shown (at most two seconds).
    void settle(cMapWindow* map, float dt = 0.01f) {
        for (int i = 0; i < 200 && map->state() != cSceneWindow::kShown; ++i) frame(dt);
    }
    void frame(float dt = 0.01f, bool press = false) {
        if (press) inputtest::sendButton(SDL_BUTTON_LEFT, true);
        cWin32Input::instance()->update(dt);
        // The scene's input pass lets the camera aim the ray at the mouse; the tests aim it
        // themselves and give the map its input as that pass would.
        if (m_pointing) pointAt(m_point.x, m_point.y);
        if (cMapWindow* map = cMapWindow::openWindow()) map->handleInput();
        cGameScene::instance()->update(dt);
        if (press) inputtest::sendButton(SDL_BUTTON_LEFT, false);
        cWin32Input::instance()->update(0.0f);
    }
    void pointTo(float x, float y) {
        m_pointing = true;
        m_point = {x, y};
    }
    static void pointAt(float x, float y) {
        cRay& ray = cGameScene::instance()->pickRay();
        ray = {{x, y, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
        cTransform::setScenePickRay(&ray);
    }
    std::vector<std::string> names(const std::vector<cGameObject*>& objects) {
        std::vector<std::string> out;
        for (const cGameObject* o : objects) out.push_back(o->name().toString());
        return out;
    }
    std::string pressedPlace() {
        cScriptState* script = m_script->getState();
        script->call("lastPressed");
        std::string out;
        if (script->getArgCount() > 0) script->getString(1, out);
        script->clearStack();
        return out;
    }

    bool m_pointing = false;
    cVec2 m_point{0.0f, 0.0f};
    SceneDescriptions m_scenes;
    std::unique_ptr<cScriptResource> m_script;
    std::unique_ptr<cGameState> m_state;
};

TEST_F(MapTest, PointsListTrimsAndDropsEmptyPieces) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {{" loc_a , ,loc_b ", {"loc_a", "loc_b"}},
                          {"", {}},
                          {" \t ", {}},
                          {",,", {}},
                          {"one", {"one"}},
                          {"a,b,", {"a", "b"}}};
    for (const Case& c : cases) EXPECT_EQ(cMapWindow::splitPoints(c.text), c.names) << '"' << c.text << '"';
}

TEST_F(MapTest, BackgroundFilterAndListsChooseTheButtons) {
    cMapWindow* map = open();
    EXPECT_EQ(cMapWindow::openWindow(), map);
    EXPECT_TRUE(map->findByMarker(std::string("forest"))->isVisible());
    EXPECT_FALSE(map->findByMarker(std::string("field"))->isVisible());
    EXPECT_EQ(names(map->enabledButtons()), (std::vector<std::string>{"loc_a", "loc_b", "loc_c", "loc_d"}));
    EXPECT_EQ(map->revealQueue().size(), 2u);
    // Listed but not on this background.
    EXPECT_FALSE(map->findByMarker(std::string("buttons"))->findChild(std::string("loc_other"))->isVisible());
    EXPECT_EQ(names(map->marks()), (std::vector<std::string>{"well", "tower"}));
    delete map;
    EXPECT_EQ(cMapWindow::openWindow(), nullptr);

    // Without a "points" list every listed place of the holder shows; an unlisted one hides.
    m_state->mapBackground = "field";
    m_state->mapPlaces = {"loc_a", "loc_other", "loc_nowhere"};
    m_state->newMapPlaces.clear();
    map = open();
    EXPECT_EQ(names(map->enabledButtons()), (std::vector<std::string>{"loc_a", "loc_other"}));
    EXPECT_FALSE(map->findByMarker(std::string("buttons"))->findChild(std::string("loc_b"))->isVisible());
}

TEST_F(MapTest, NewPlacesAreRevealedOneEveryTwentiethOfASecond) {
    cMapWindow* map = open();
    std::vector<float> revealed;  // times at which the queue got shorter
    size_t queued = map->revealQueue().size();
    float t = 0.0f;
    for (int i = 0; i < 100 && map->state() != cSceneWindow::kShown; ++i) {
        frame(0.01f);
        t += 0.01f;
        if (i == 0) {
            EXPECT_EQ(plays(map, "loc_a", "show"), 1);
            EXPECT_EQ(plays(map, "loc_a", "enabled"), 1);
        }
        if (map->revealQueue().size() != queued) {
            queued = map->revealQueue().size();
            revealed.push_back(t);
        }
    }
    ASSERT_EQ(revealed.size(), 2u);
    EXPECT_NEAR(revealed[0], 0.05f, 0.0151f);
    EXPECT_NEAR(revealed[1] - revealed[0], 0.05f, 0.0151f);
    EXPECT_EQ(map->state(), cSceneWindow::kShown);
    EXPECT_EQ(plays(map, "loc_new", "show"), 1);
    EXPECT_EQ(plays(map, "loc_new", "new"), 1);
    // New and disabled: "disabled", no "new".
    EXPECT_EQ(plays(map, "loc_shut", "disabled"), 1);
    EXPECT_EQ(plays(map, "loc_shut", "new"), 0);
    EXPECT_EQ(names(map->disabledButtons()), std::vector<std::string>{"loc_shut"});
    EXPECT_EQ(names(map->enabledButtons()).back(), "loc_new");
}

TEST_F(MapTest, TaskMarksOnlyBelowTheHardestDifficulty) {
    ASSERT_TRUE(m_state->addHint("loc_b", "pick", 1, "key", "", 1));
    ASSERT_TRUE(m_state->hasDoableHint("loc_b"));
    for (int difficulty : {0, 1, 2}) {
        m_state->difficulty = difficulty;
        cMapWindow* map = open();
        EXPECT_EQ(plays(map, "loc_b", "task"), difficulty < 2 ? 1 : 0) << difficulty;
        EXPECT_EQ(plays(map, "loc_a", "task"), 0);
        delete map;
    }
}

TEST_F(MapTest, TheScriptsAnswerDecidesTheTravel) {
    struct Case {
        const char* place;
        float x;
        bool travels;
    };
    // true and 0 (true by the script language's rule) travel; false and nothing do not.
    const Case cases[] = {{"loc_a", 100, true}, {"loc_b", 200, false}, {"loc_c", 300, true}, {"loc_d", 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        cMapWindow* map = open();
        settle(map);
        ASSERT_EQ(map->state(), cSceneWindow::kShown);
        pointTo(c.x, 100.0f);
        frame();
        ASSERT_NE(map->focus(), nullptr);
        EXPECT_EQ(map->focus()->name().toString(), c.place);
        frame(0.01f, true);
        EXPECT_EQ(pressedPlace(), c.place);
        EXPECT_EQ(map->travelChosen(), c.travels);
        EXPECT_EQ(map->state(), c.travels ? cSceneWindow::kHiding : cSceneWindow::kShown);
        if (!c.travels) delete map;
        for (int i = 0; i < 20; ++i) frame();
        EXPECT_EQ(cMapWindow::openWindow(), nullptr);
    }
}

TEST_F(MapTest, ANewPlaceCannotBePressed) {
    m_state->disabledMapPlaces.clear();
    cMapWindow* map = open();
    settle(map);
    pointTo(500.0f, 100.0f);
    frame();
    ASSERT_NE(map->focus(), nullptr);
    frame(0.01f, true);
    EXPECT_EQ(pressedPlace(), "");
    EXPECT_EQ(map->state(), cSceneWindow::kShown);
}

TEST_F(MapTest, AnAcceptedTravelClosesTheOwnerDiaryAfterTheMapHasHidden) {
    auto* diary = new cDiaryWindow(cDiaryWindow::windowName(), &cGameScene::instance()->root());
    diary->show();
    cMapWindow* map = open(diary, diary);
    settle(map);
    pointTo(100.0f, 100.0f);
    frame();
    EXPECT_EQ(diary->state(), cSceneWindow::kShown);
    frame(0.01f, true);
    EXPECT_EQ(map->state(), cSceneWindow::kHiding);
    // The diary waits for the map's "disappear"; it has none of its own, so it hides at once.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(diary->state(), cSceneWindow::kShown);
    for (int i = 0; i < 6 && map->state() == cSceneWindow::kHiding; ++i) frame();
    EXPECT_EQ(diary->state(), cSceneWindow::kHidden);
    EXPECT_TRUE(diary->deleteAfterHide);
}

// The script function closes the open map (it hides, then goes); with no map open it does nothing.
TEST_F(MapTest, AScriptClosesTheOpenMap) {
    registerDiaryBindings(*cScriptServer::instance());
    const auto closeByScript = [] {
        cMemoryStream source = scenetest::streamOf("function run() diary_map_close() end\n");
        cScriptState script(NameId("map_probe"), source);
        script.call("run");
        script.clearStack();
    };
    closeByScript();
    cMapWindow* map = open();
    settle(map);
    ASSERT_EQ(map->state(), cSceneWindow::kShown);
    closeByScript();
    EXPECT_EQ(map->state(), cSceneWindow::kHiding);
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_EQ(cMapWindow::openWindow(), nullptr);
}

// The states each place shows once the map is up: a place to press "enabled" (with "task" when it
// has a hint to act on), a new place "new", a disabled one "disabled", and the place the player is
// in "current", played only after the last new place has been revealed. The map's look rests on
// these: a place that got none of them would look like any other.
class MapStatesTest : public GameFolderFixture {};

TEST_F(MapStatesTest, EachPlaceGetsTheAnimationsOfItsStatesAndTheCurrentOneComesLast) {
    registerAnimatedType();
    m_scenes.add("map", kMap);
    m_scenes.add("loc_a", "<s><object name=\"background\"/></s>");
    startGame();
    state->difficulty = 0;
    state->mapBackground = "forest";
    state->mapPlaces = {"loc_a", "loc_b", "loc_c", "loc_d", "loc_new", "loc_shut"};
    state->newMapPlaces = {"loc_new", "loc_shut"};
    state->disabledMapPlaces = {"loc_d", "loc_shut"};
    ASSERT_TRUE(state->addHint("loc_b", "pick", 1, "key", "", 1));
    cGameScene* scene = cGameScene::instance();
    auto* room = new cGameLocation(NameId("loc_a"), nullptr);
    scene->queueAttach(room, &scene->root(), cSharedPtr<cDelegateBase>());
    ASSERT_EQ(m_game->currentLocation(), room);

    auto* map = new cMapWindow(cMapWindow::windowName(), &scene->root(), nullptr);
    map->show();
    bool revealed = false;
    for (int i = 0; i < 100 && map->state() != cSceneWindow::kShown; ++i) {
        scene->update(0.01f);
        if (!revealed && map->revealQueue().empty()) {
            revealed = true;
            EXPECT_EQ(plays(map, "loc_a", "current"), 0) << "the current place is marked after the reveals";
        }
    }
    ASSERT_EQ(map->state(), cSceneWindow::kShown);

    struct Case {
        const char* place;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        {"loc_a", {"show", "enabled", "current"}},  // where the player is
        {"loc_b", {"show", "enabled", "task"}},     // a hint to act on there
        {"loc_c", {"show", "enabled"}},
        {"loc_d", {"show", "disabled"}},
        {"loc_new", {"show", "new"}},        // revealed: not pressed until visited
        {"loc_shut", {"show", "disabled"}},  // new but disabled: no "new"
    };
    for (const Case& c : cases) {
        std::vector<std::string> played;
        for (const char* anim : {"show", "enabled", "disabled", "task", "new", "current"})
            if (plays(map, c.place, anim) > 0) played.push_back(anim);
        EXPECT_EQ(played, c.played) << c.place;
    }
}

}  // namespace
