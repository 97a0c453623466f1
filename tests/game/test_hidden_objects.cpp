// The hidden-object search: the rebuild from a record (found items, unresolved names), the click
// (nearest item, a location object in front, misses and the wrong-click window), the finish with
// its script event and a chained search, a dropped record, and the four list strategies.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/cTextManager.h"
#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "core/cByteReader.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cIspyController.h"
#include "game/cIspyGroupStrategy.h"
#include "game/cIspySelectionStrategy.h"
#include "game/cIspyShadowStrategy.h"
#include "game/cIspyTextStrategy.h"
#include "game/cLocationState.h"
#include "scene/cGameScene.h"
#include "scene/cGeometryObject.h"
#include "scene/cTextComponent.h"
#include "support/GameTestKit.h"
#include "support/InputEventKit.h"
#include "support/LogCapture.h"
#include "support/WindowTestKit.h"

namespace {

const bool g_dummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Items 100 apart on x; "mug_b" sits over "mug_a" nearer the viewer, "lid" is a plain location
// object in front of "coin", and the selection's four plates overlap the listed items in pairs.
const char* const kAtticScene = R"(<s>
    <object name="background"/>
    <object name="mug_a" group="mugs" local="1 0 0 0 1 0 0 0 1 0 0 10"/>
    <object name="mug_b" group="mugs" local="1 0 0 0 1 0 0 0 1 0 0 5"/>
    <object name="coin" local="1 0 0 0 1 0 0 0 1 100 0 10"/>
    <object name="lid" local="1 0 0 0 1 0 0 0 1 100 0 5"/>
    <object name="key_1" local="1 0 0 0 1 0 0 0 1 200 0 5"/>
    <object name="key_2" local="1 0 0 0 1 0 0 0 1 300 0 5"/>
    <object name="key_3" local="1 0 0 0 1 0 0 0 1 400 0 5"/>
    <object name="pearl" marker="shell" local="1 0 0 0 1 0 0 0 1 500 0 5"/>
</s>)";

const char* const kAtticScript = R"(
function onLoadLocation(h)
  loc_enable(h, true, "mug_a", "mug_b", "coin", "lid", "key_1", "key_2", "key_3", "pearl")
  loc_set_state(h, "", "", "picked", "")
  loc_set_callback(h, "on_ispy_end", "ended")
end
function idle(h) loc_set_var(h, "idle", loc_get_var(h, "idle") .. "x") end
function picked(h, name) loc_set_var(h, "picked", loc_get_var(h, "picked") .. name .. ",") end
function ended(h)
  loc_set_var(h, "ended", loc_get_var(h, "ended") .. "x")
  if loc_get_var(h, "chain") == "yes" then
    loc_set_var(h, "chain", "")
    game_add_items("loc_attic", "shell")
  end
end
)";

cTextRecord ispyText(const char* key, const char16_t* text) {
    return cTextRecord{NameId("ispy"), NameId("ispy"), NameId(key), text};
}

class HiddenObjectTest : public GameFolderFixture {
protected:
    void SetUp() override {
        GameFolderFixture::SetUp();
        write("game_pack/scripts/main.lua", "\n");
        write("game_pack/scripts/loc_attic.lua", kAtticScript);
        windowtest::registerAnimatedType();
        registerGeometryType(*cGameScene::instance());
        m_scenes.add("loc_attic", kAtticScene);
        m_scenes.add("games_panel", panelScene());
        m_scenes.add("wrong_click", R"(<s><object name="sign"/></s>)");
        m_scenes.add("ispy_field_text", R"(<s>
            <text name="ispy_text_1"/><text name="ispy_text_2"/><text name="ispy_text_3"/><text name="ispy_text_4"/>
            </s>)");
        m_scenes.add("ispy_field_enumeration", R"(<s><text name="ispy_text_1"/></s>)");
        m_scenes.add("field_3", R"(<s>
            <window_test_anim name="groups"><animation name="mugs" speed="1"/><animation name="" speed="1"/></window_test_anim>
            <window_test_anim name="e_a" marker="mug_a"><animation name="found" speed="1"/></window_test_anim>
            <window_test_anim name="e_b" marker="mug_b"><animation name="found" speed="1"/></window_test_anim>
            <window_test_anim name="e_c" marker="coin"><animation name="found" speed="1"/></window_test_anim>
            </s>)");
        m_scenes.add("field_4", R"(<s><object name="holder" marker="root"/><clip_rect name="clip" marker="clip_rect"/></s>)");
        cTextManager::instance()->addTable({ispyText("mug_a", u"Mug"), ispyText("mug_b", u"Mug"), ispyText("coin", u"Coin"),
                                            ispyText("key_1", u"Key"), ispyText("key_2", u"Key"), ispyText("key_3", u"Key")});
        ASSERT_NO_FATAL_FAILURE(startGame());
        state->panelShown = true;
        state->difficulty = 1;
        m_panel = new cGamePanel(NameId("games_panel"), &cGameScene::instance()->root());
        m_panel->show();
        m_ispy = m_panel->ispySearch();
        ASSERT_NE(m_ispy, nullptr);
        ASSERT_NE(m_ispy->wrongWindow(), nullptr);
        enterAttic();
        cIspyController::services() = cIspyController::Services();
        cIspyController::services().applyValue = [this](const std::string& kind, const std::string& key,
                                                        const std::string& value) {
            m_values.push_back(kind + ":" + key + ":" + value);
        };
    }
    void TearDown() override {
        cIspyController::services() = cIspyController::Services();
        GameFolderFixture::TearDown();
    }
    // The game panel's description: the strip, the exit and the search's area.
    virtual const char* panelScene() const {
        return R"(<s>
            <object name="inv_panel"/>
            <object name="exit" marker="exit" local="1 0 0 0 1 0 0 0 1 900 -300 0"/>
            <window_test_anim name="ispy_panel">
              <animation name="show_ispy_panel" speed="0.5"/><animation name="hide_ispy_panel" speed="0.5"/>
              <animation name="new_ispy_panel" speed="0.5"/><animation name="complete" speed="0.5"/>
            </window_test_anim>
            </s>)";
    }
    // The attic built and run as the loader and the game do, settled in its shown state.
    void enterAttic() {
        m_attic = new cGameLocation(NameId("loc_attic"), nullptr);
        cGameScene::instance()->queueAttach(m_attic, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
        m_attic->run();
        for (cGameObject* child : m_attic->children())
            child->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
        m_attic->refresh(true, true);
        m_attic->update(0.0f);
    }

    // A record for the attic; the next update builds the search from it.
    cIspyState& record(const std::string& type, std::vector<std::string> paths) {
        cIspyState& r = state->hiddenObjectScenes["loc_attic"];
        r.type = type;
        r.itemPaths = std::move(paths);
        state->hiddenObjectsChanged = true;
        return r;
    }
    void step(float dt = 0.0f) { m_ispy->update(dt); }
    cGameObject* object(const char* name) const { return m_attic->findObject(name); }
    std::string var(const char* key) { return state->variables[NameId("loc_attic")][key]; }

    static void pointAt(float x, float y) {
        cRay& ray = cGameScene::instance()->pickRay();
        ray = {{x, y, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
        cTransform::setScenePickRay(&ray);
    }
    // A press at (x, y) through the location's input pass, then the release.
    void click(float x, float y) {
        pointAt(x, y);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        cWin32Input::instance()->update(0.0f);
        m_attic->handleInput();
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        cWin32Input::instance()->update(0.0f);
        cWin32Input::instance()->update(0.0f);
    }
    static std::string lineText(const cGameObject* line) {
        auto* text = dynamic_cast<cTextComponent*>(line->renderComponent());
        return text ? toUtf8(text->text()) : std::string("?");
    }
    static float lineAlpha(const cGameObject* line) {
        auto* text = dynamic_cast<cTextComponent*>(line->renderComponent());
        return text ? text->color().a : -1.0f;
    }
    std::vector<std::string> lineTexts(const std::vector<cGameObject*>& lines) const {
        std::vector<std::string> out;
        for (const cGameObject* line : lines) out.push_back(lineText(line));
        return out;
    }

    cGamePanel* m_panel = nullptr;
    cIspyController* m_ispy = nullptr;
    cGameLocation* m_attic = nullptr;
    std::vector<std::string> m_values;
};

// ---- The controller ----

TEST_F(HiddenObjectTest, TheRebuildSkipsFoundItemsAndLeavesOutNamesThatLeadNowhere) {
    cIspyState& r = record("", {"mug_a", "ghost", "coin", "mug_b"});
    r.itemMarkers = {"shell", "no_such_marker"};
    r.foundItems = {"mug_a"};
    LogCapture log;
    step();
    ASSERT_TRUE(m_ispy->isRunning());
    EXPECT_EQ(m_ispy->items(), (std::vector<cGameObject*>{object("mug_a"), object("coin"), object("mug_b"), object("pearl")}))
        << "unresolved names are dropped, markers resolve through the subtree";
    EXPECT_TRUE(log.contains("'ghost'")) << "the log names the missing item";
    EXPECT_TRUE(log.contains("'no_such_marker'"));
    EXPECT_FALSE(m_panel->invPanel()->isEnabled()) << "the strip is off while the search runs";
    auto* text = dynamic_cast<cIspyTextStrategy*>(m_ispy->strategy());
    ASSERT_NE(text, nullptr) << "an empty type gives the text list";
    EXPECT_EQ(text->counts().at(u"Mug"), 1) << "a found item is not counted again";
    EXPECT_EQ(text->counts().at(u"pearl"), 1) << "an item without a text shows its name";
    EXPECT_EQ(lineTexts(text->lines()), (std::vector<std::string>{"Coin", "Mug", "pearl", ""}));

    // A record with nothing that resolves gives no search.
    state->hiddenObjectScenes.erase("loc_attic");
    m_ispy->reset();
    record("", {"ghost"});
    step();
    EXPECT_FALSE(m_ispy->isRunning());
    EXPECT_EQ(m_ispy->strategy(), nullptr);
}

TEST_F(HiddenObjectTest, AClickFindsTheNearestItemUnlessALocationObjectLiesInFront) {
    record("", {"mug_a", "mug_b", "coin"});
    step();
    click(0.0f, 0.0f);
    EXPECT_EQ(var("picked"), "mug_b,") << "the smaller world z wins among overlapping items";
    EXPECT_EQ(m_ispy->items(), (std::vector<cGameObject*>{object("mug_a"), object("coin")}));
    EXPECT_EQ(state->hiddenObjectScenes["loc_attic"].foundItems, std::vector<std::string>{"mug_b"});

    click(100.0f, 0.0f);
    EXPECT_EQ(var("picked"), "mug_b,") << "the lid lies in front of the coin and takes the click";
    EXPECT_EQ(m_ispy->items().size(), 2u);
    EXPECT_EQ(m_ispy->missCount(), 0) << "a click on a location object is no miss";
}

TEST_F(HiddenObjectTest, FiveMissesInOneWindowShowTheWrongClickWindowOnlyAboveEasy) {
    for (int difficulty : {1, 0}) {
        SCOPED_TRACE(difficulty);
        state->difficulty = difficulty;
        record("", {"mug_a", "coin"});
        step();
        for (int i = 0; i < 5; ++i) click(800.0f, 0.0f);
        EXPECT_EQ(m_ispy->missCount(), 5);
        step(0.1f);
        EXPECT_EQ(m_ispy->wrongWindowUp(), difficulty > 0);
        if (difficulty > 0) {
            click(0.0f, 0.0f);
            EXPECT_EQ(m_ispy->items().size(), 2u) << "while the window shows, clicks are claimed and find nothing";
            EXPECT_TRUE(m_panel->handleInput()) << "the panel holds the input too";
        }
        m_ispy->reset();
        EXPECT_FALSE(m_ispy->wrongWindowUp()) << "a reset hides the window at once";
    }

    // Misses spread over more than the window never add up.
    m_ispy->reset();
    record("", {"mug_a", "coin"});
    step();
    for (int i = 0; i < 5; ++i) {
        click(800.0f, 0.0f);
        step(1.0f);
    }
    EXPECT_FALSE(m_ispy->wrongWindowUp());
}

TEST_F(HiddenObjectTest, TheLastFindWaitsForTheEffectsThenErasesTheRecordRunsTheEndAndReportsTheTime) {
    bool effectsLive = true;
    std::vector<std::string> effects;
    cIspyController::services().collectEffectsLive = [&effectsLive] { return effectsLive; };
    cIspyController::services().createCollectEffect = [&effects](cGameObject* target, cGameObject* destination) {
        effects.push_back(target->name().toString() + ">" + (destination ? lineText(destination) : std::string("-")));
    };
    record("", {"coin"});
    step();
    step(2.0f);
    cGameObject* lid = object("lid");
    lid->setVisible(false);
    m_attic->refresh(true, true);
    click(100.0f, 0.0f);
    EXPECT_EQ(effects, std::vector<std::string>{"coin>Coin"}) << "the effect flies to the coin's line";
    EXPECT_TRUE(m_ispy->completePending());
    EXPECT_FALSE(m_ispy->isRunning());
    step(0.5f);
    EXPECT_EQ(var("ended"), "") << "the finish waits for the collect effect";
    effectsLive = false;
    step(0.0f);
    EXPECT_EQ(var("ended"), "x");
    EXPECT_EQ(state->hiddenObjectScenes.count("loc_attic"), 0u);
    EXPECT_FALSE(m_ispy->panelShown());
    EXPECT_TRUE(m_panel->invPanel()->isEnabled());
    ASSERT_EQ(m_values.size(), 1u);
    EXPECT_EQ(m_values[0], "ispy:loc_attic:2.500000");
}

// The last find and a door right after it, before the collect effect ended and while an object
// still fades out: the slot written on leaving holds what leaving finishes, the search ended (its
// record gone, its end's variables set) and the faded object hidden.
TEST_F(HiddenObjectTest, TheSlotWrittenOnLeavingHoldsTheFinishedSearchAndTheEndedFades) {
    cIspyController::services().collectEffectsLive = [] { return true; };
    record("", {"coin"});
    step();
    m_ispy->collect(object("coin"));
    ASSERT_TRUE(m_ispy->completePending());
    m_attic->fadeObject(true, "key_1");
    ASSERT_TRUE(object("key_1")->isVisible()) << "still fading";

    m_attic->leave();
    GameStateMembers saved;
    ASSERT_TRUE(readBackSlot(saved));
    EXPECT_EQ(saved.hiddenObjectScenes.count("loc_attic"), 0u) << "the search's record is gone";
    EXPECT_EQ(saved.variables[NameId("loc_attic")]["ended"], "x") << "its end ran before the save";
    object("key_1")->setVisible(true);
    ASSERT_NE(saved.locationStates.find(NameId("loc_attic")), nullptr);
    ASSERT_TRUE(saved.locationStates.find(NameId("loc_attic"))->restoreObjects(m_attic));
    EXPECT_FALSE(object("key_1")->isVisible()) << "the fade ended before the save";
}

TEST_F(HiddenObjectTest, AnEndThatPreparesAFollowUpKeepsTheAreaAndCarriesTheTime) {
    state->variables[NameId("loc_attic")]["chain"] = "yes";
    record("", {"coin"}).elapsed = 4.0f;
    step();
    m_ispy->collect(object("coin"));
    step(0.0f);
    EXPECT_EQ(var("ended"), "x");
    EXPECT_TRUE(m_ispy->panelShown()) << "the area stays for the follow-up";
    EXPECT_TRUE(m_values.empty()) << "no time is reported between chained searches";
    step(0.0f);
    ASSERT_TRUE(m_ispy->isRunning()) << "the follow-up is built at the next update";
    EXPECT_EQ(m_ispy->items(), std::vector<cGameObject*>{object("pearl")});
    EXPECT_FLOAT_EQ(state->hiddenObjectScenes["loc_attic"].elapsed, 4.0f);
    EXPECT_EQ(state->hiddenObjectScenes["loc_attic"].collectEffect, "ispy_collect_default")
        << "a record a script makes carries the default collect effect";

    // Found through its marker: the marker leaves the list and is the found name.
    m_ispy->collect(object("pearl"));
    EXPECT_TRUE(m_ispy->completePending());
}

TEST_F(HiddenObjectTest, AGameStateResetDropsTheRecordAndTheSearchNeverWritesIntoIt) {
    record("", {"mug_a", "coin"});
    step(1.0f);
    ASSERT_NE(m_ispy->record(), nullptr);
    // A reset comes with no location open (a new game, a restart, another profile): the attic goes
    // first and a fresh one is entered after.
    cGameScene::instance()->update(0.0f);  // attached, so that it leaves the tree as it goes
    delete m_attic;
    state->reset();
    m_ispy->reset();
    enterAttic();
    step(1.0f);
    step(1.0f);
    EXPECT_EQ(m_ispy->record(), nullptr);
    EXPECT_EQ(state->hiddenObjectScenes.count("loc_attic"), 0u) << "no record is made again by the clock";

    // A new record for the same place starts at its own time.
    record("", {"coin"});
    step(0.0f);
    step(0.5f);
    EXPECT_FLOAT_EQ(state->hiddenObjectScenes["loc_attic"].elapsed, 0.5f);
}

TEST_F(HiddenObjectTest, StandbyFiresOnceFifteenSecondsAfterTheRebuild) {
    state->gameEvents["onIspyStandby"] = "loc_attic.idle";
    record("", {"mug_a", "coin"});
    step();
    for (int i = 0; i < 29; ++i) step(0.5f);
    m_ispy->collect(object("mug_a"));
    EXPECT_EQ(var("idle"), "") << "not before 15 s";
    step(1.0f);
    EXPECT_EQ(var("idle"), "x") << "15 s after the rebuild, finds or not";
    state->gameEvents["onIspyStandby"] = "loc_attic.idle";
    for (int i = 0; i < 40; ++i) step(0.5f);
    EXPECT_EQ(var("idle"), "x") << "once a rebuild";
}

TEST_F(HiddenObjectTest, ASearchLeftRunningGivesWayToTheNextLocationsOwnSearch) {
    record("ispy_collection", {"mug_a", "coin"});
    step();
    ASSERT_NE(dynamic_cast<cIspyGroupStrategy*>(m_ispy->strategy()), nullptr);
    m_scenes.add("loc_cellar", R"(<s><object name="bottle"/></s>)");
    auto* cellar = new cGameLocation(NameId("loc_cellar"), nullptr);
    cGameScene::instance()->queueAttach(cellar, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    cellar->run();
    state->hiddenObjectScenes["loc_cellar"].itemPaths = {"bottle"};
    state->hiddenObjectsChanged = true;
    step();
    EXPECT_NE(dynamic_cast<cIspyTextStrategy*>(m_ispy->strategy()), nullptr) << "the cellar's own type";
    EXPECT_EQ(m_ispy->recordKey(), "loc_cellar");
    EXPECT_EQ(m_ispy->items(), std::vector<cGameObject*>{cellar->findObject("bottle")});
    EXPECT_TRUE(m_ispy->isRunning());
    EXPECT_EQ(state->hiddenObjectScenes.count("loc_attic"), 1u) << "the attic's search waits for the next visit";
}

// A search that gives way (the player went to a place without one) stops counting its time; its
// clock runs again only while it is rebuilt and running.
TEST_F(HiddenObjectTest, ASearchThatIsResetStopsCountingItsTime) {
    record("", {"mug_a", "coin"});
    step();
    step(1.0f);
    m_scenes.add("loc_cellar", R"(<s><object name="bottle"/></s>)");
    auto* cellar = new cGameLocation(NameId("loc_cellar"), nullptr);
    cGameScene::instance()->queueAttach(cellar, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    cellar->run();
    state->hiddenObjectsChanged = true;
    step();
    ASSERT_FALSE(m_ispy->isRunning()) << "the cellar has no search";
    for (int i = 0; i < 4; ++i) step(1.0f);
    EXPECT_FLOAT_EQ(state->hiddenObjectScenes["loc_attic"].elapsed, 1.0f) << "no time while the player is away";

    m_ispy->reset();  // the panel shows again
    step(1.0f);
    EXPECT_FLOAT_EQ(state->hiddenObjectScenes["loc_attic"].elapsed, 1.0f);
}

TEST_F(HiddenObjectTest, ThreeClickedFindsReportAStreakOnlyOnceTheSearchHasRunAndTheHintAimsAtTheFirstShownItem) {
    std::vector<float> hintedX;
    cIspyController::services().useHintAt = [&hintedX](const cVec3& at) { hintedX.push_back(at.x); };
    record("", {"mug_b", "key_1", "key_2", "key_3", "pearl"});
    step();
    object("mug_b")->setVisible(false);
    m_attic->refresh(true, true);
    EXPECT_TRUE(m_ispy->showHint());
    EXPECT_EQ(hintedX, std::vector<float>{200.0f}) << "a hidden item is passed over";

    click(200.0f, 0.0f);  // found at 0 s: too early for a streak to count
    click(300.0f, 0.0f);
    click(400.0f, 0.0f);
    EXPECT_TRUE(m_values.empty());
    step(2.0f);
    click(500.0f, 0.0f);  // the first of the last three was at 0 s still
    EXPECT_TRUE(m_values.empty());
    m_ispy->collect(object("mug_b"));  // a find not made by a click reports no streak
    EXPECT_TRUE(m_values.empty());
    step(0.0f);
    EXPECT_EQ(m_values, std::vector<std::string>{"ispy:loc_attic:2.000000"});
    m_values.clear();

    // A new search: its finds come a second after its rebuild.
    record("", {"key_1", "key_2", "key_3", "mug_a"});
    step(1.0f);
    click(200.0f, 0.0f);
    click(300.0f, 0.0f);
    click(400.0f, 0.0f);
    ASSERT_EQ(m_values.size(), 1u);
    EXPECT_EQ(m_values[0].rfind("ispy_streak3:", 0), 0u) << m_values[0];
}

TEST_F(HiddenObjectTest, DuringASearchAPressOnThePanelsExitLeavesUnlessTheExitIsLocked) {
    m_panel->exitButton()->transform().collision().setLocalBox(cBox({-20.0f, -20.0f, -1.0f}, {20.0f, 20.0f, 1.0f}));
    m_panel->refresh(true, true);
    m_attic->savedState()->exitLock = true;
    click(900.0f, -300.0f);
    EXPECT_EQ(m_attic->state(), cSceneWindow::kShown) << "no search yet";
    record("", {"mug_a", "coin"});
    step();
    click(900.0f, -300.0f);
    EXPECT_FALSE(m_attic->exitHover()) << "a locked exit is no exit";
    EXPECT_EQ(m_attic->state(), cSceneWindow::kShown);
    m_attic->savedState()->exitLock = false;
    click(900.0f, -300.0f);
    EXPECT_TRUE(m_attic->exitHover());
    EXPECT_NE(m_attic->state(), cSceneWindow::kShown) << "the press leaves the location";
}

// The panel as a game shows it: a control of every kind a panel carries, in a row at y -300 below
// the attic's objects: the strip's place, the hint button, the two arrows, the travel map, the menu,
// the diary, the note, the strip's lock and the guide.
class SearchPanelControlsTest : public HiddenObjectTest {
protected:
    const char* panelScene() const override {
        return R"(<s>
            <object name="inv_panel"><object name="place" marker="*" local="1 0 0 0 1 0 0 0 1 0 -300 0"/></object>
            <window_test_anim name="ispy_panel">
              <animation name="show_ispy_panel" speed="0.5"/><animation name="hide_ispy_panel" speed="0.5"/>
            </window_test_anim>
            <hint_actor name="hint" marker="hint_region" local="1 0 0 0 1 0 0 0 1 100 -300 0"/>
            <button name="left" marker="moveleft" local="1 0 0 0 1 0 0 0 1 200 -300 0"/>
            <button name="right" marker="moveright" local="1 0 0 0 1 0 0 0 1 300 -300 0"/>
            <button name="map" marker="map" local="1 0 0 0 1 0 0 0 1 400 -300 0"/>
            <button name="menu" marker="menu" local="1 0 0 0 1 0 0 0 1 500 -300 0"/>
            <diary_button name="diary" marker="note" local="1 0 0 0 1 0 0 0 1 600 -300 0"/>
            <button name="note" marker="note2" local="1 0 0 0 1 0 0 0 1 700 -300 0"/>
            <button_check name="lock" marker="lock_inv" local="1 0 0 0 1 0 0 0 1 800 -300 0"/>
            <object name="guide_root" marker="guide_root">
              <button name="guide" marker="guide" local="1 0 0 0 1 0 0 0 1 900 -300 0"/>
            </object>
            </s>)";
    }
    // A control of every kind, by its marker, and the x of its place in the row.
    struct Row {
        const char* marker;
        float x;
    };
    static constexpr Row kRows[] = {{"place", 0.0f},      {"hint_region", 100.0f}, {"moveleft", 200.0f},
                                    {"moveright", 300.0f}, {"map", 400.0f},         {"menu", 500.0f},
                                    {"note", 600.0f},      {"note2", 700.0f},       {"lock_inv", 800.0f},
                                    {"guide", 900.0f}};
    // The controls shown as a game shows them (the guide's with its pack there, the map as the
    // story shows it, still greyed), each with a shape of 40 x 40 round its place.
    void showControls() {
        m_panel->findByMarker(std::string("guide_root"))->setVisible(true);
        m_panel->setMapVisible(true);
        for (const Row& r : kRows) {
            cGameObject* control = m_panel->findByMarker(std::string(r.marker));
            ASSERT_NE(control, nullptr) << r.marker;
            control->transform().collision().setLocalBox(cBox({-20.0f, -20.0f, -1.0f}, {20.0f, 20.0f, 1.0f}));
        }
        m_panel->refresh(true, true);
    }
    // A search of its own, with no miss and no find yet, for the mug and the coin.
    void freshSearch() {
        state->hiddenObjectScenes.erase("loc_attic");
        m_ispy->reset();
        record("", {"mug_a", "coin"});
        step();
    }
    // Presses at (x, -300) with the coin lying under the control there; the coin goes back home after.
    void clickOnCoinAt(float x) {
        cGameObject* coin = object("coin");
        const cMatrix home = coin->transform().local();
        cMatrix under;
        under.makeTranslation({x, -300.0f, 5.0f});
        coin->transform().setLocalMatrix(under);
        m_attic->refresh(true, true);
        click(x, -300.0f);
        coin->transform().setLocalMatrix(home);
        m_attic->refresh(true, true);
    }
};

// A press on a control of the panel belongs to the panel: it is no miss (five of them bring no
// wrong-click window) and it finds no item lying under the control; a press beside the panel on
// nothing is a miss still.
TEST_F(SearchPanelControlsTest, APressOnAnyControlOfThePanelIsNoMissAndFindsNothingUnderIt) {
    ASSERT_NO_FATAL_FAILURE(showControls());
    // With nothing to scroll the arrows are greyed, and so is the map until the story enables it: a
    // greyed control is the panel's still.
    EXPECT_FALSE(m_panel->arrowLeft()->isEnabled() || m_panel->arrowRight()->isEnabled() ||
                 m_panel->findByMarker(std::string("map"))->isEnabled());
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.marker);
        freshSearch();
        ASSERT_TRUE(m_ispy->isRunning());
        clickOnCoinAt(r.x);
        EXPECT_EQ(m_ispy->items().size(), 2u) << "the coin under the control is not found";
        EXPECT_EQ(m_attic->hoveredObject(), nullptr);

        for (int i = 0; i < 5; ++i) click(r.x, -300.0f);
        EXPECT_EQ(m_ispy->missCount(), 0);
        step(0.1f);
        EXPECT_FALSE(m_ispy->wrongWindowUp());
    }
    freshSearch();
    click(1000.0f, -300.0f);
    EXPECT_EQ(m_ispy->missCount(), 1) << "beside the panel, on nothing, a press is a miss";
}

// A panel that does not show takes no press: with it closed during the search, the coin lying where
// any of its controls would be is found.
TEST_F(SearchPanelControlsTest, WithThePanelClosedTheThingWhereAControlWouldBeIsFound) {
    ASSERT_NO_FATAL_FAILURE(showControls());
    m_panel->close();
    m_panel->update(0.0f);
    ASSERT_FALSE(m_panel->isVisible());
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.marker);
        freshSearch();
        ASSERT_TRUE(m_ispy->isRunning());
        clickOnCoinAt(r.x);
        EXPECT_EQ(m_ispy->items(), std::vector<cGameObject*>{object("mug_a")}) << "the coin is found";
    }
}

// ---- The strategies ----

TEST_F(HiddenObjectTest, TheTextListCountsKindsAndDimsACompletedKind) {
    record("", {"key_1", "key_2", "key_3", "coin"});
    step();
    auto* text = dynamic_cast<cIspyTextStrategy*>(m_ispy->strategy());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(lineTexts(text->lines()), (std::vector<std::string>{"Coin", "Key x 3", "", ""}));
    m_ispy->collect(object("key_1"));
    m_ispy->collect(object("key_2"));
    EXPECT_EQ(lineText(text->lines()[1]), "Key");
    EXPECT_FLOAT_EQ(lineAlpha(text->lines()[1]), 1.0f);
    m_ispy->collect(object("key_3"));
    EXPECT_EQ(lineText(text->lines()[1]), "Key");
    EXPECT_FLOAT_EQ(lineAlpha(text->lines()[1]), 0.4f) << "a kind with none left is dimmed";
    EXPECT_EQ(m_panel->fades().size(), 3u) << "each find fades out";
}

TEST_F(HiddenObjectTest, TheCountSentenceReplacesEveryPlaceholder) {
    struct Case {
        const char16_t* templ;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {u"#name#: #find# of #total#", "Key: 1 of 3", "Key: 2 of 3"},
        {u"#to_find# left, #to_find# to go", "2 left, 2 to go", "1 left, 1 to go"},
        {u"Look closely", "Look closely", "Look closely"},
        {u"#find##find#", "11", "22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.templ));
        cTextManager::instance()->addTable({cTextRecord{NameId("ispy"), NameId("texts"), NameId("count"), c.templ}});
        record("ispy_count", {"key_1", "key_2", "key_3"}).foundItems = {"key_1"};
        step();
        auto* text = dynamic_cast<cIspyTextStrategy*>(m_ispy->strategy());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->mode(), "ispy_field_enumeration");
        EXPECT_EQ(lineText(text->lines()[0]), c.before);
        m_ispy->collect(object("key_2"));
        EXPECT_EQ(lineText(text->lines()[0]), c.after);
        m_ispy->reset();
        state->hiddenObjectScenes.erase("loc_attic");
    }
    std::u16string s = u"aXa";
    cIspyStrategy::replaceAllWide(s, u"a", u"aa");
    EXPECT_EQ(toUtf8(s), "aaXaa") << "an inserted text is never scanned again";
}

TEST_F(HiddenObjectTest, AGroupCompletesWithItsLastItemAndTheSearchWithTheLastGroup) {
    cIspyState& r = record("ispy_collection", {"mug_a", "mug_b", "coin"});
    step();
    auto* group = dynamic_cast<cIspyGroupStrategy*>(m_ispy->strategy());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->groups(), (std::map<std::string, int>{{"", 1}, {"mugs", 2}})) << "no group joins the empty one";
    auto* groups = dynamic_cast<windowtest::cAnimatedObject*>(m_ispy->field()->findChild(std::string("groups")));
    ASSERT_NE(groups, nullptr);
    m_ispy->collect(object("mug_a"));
    EXPECT_EQ(groups->controller.plays["mugs"], 0) << "one mug is left";
    EXPECT_EQ(m_ispy->items().size(), 3u) << "found items stay, disabled";
    EXPECT_FALSE(object("mug_a")->isEnabled());
    m_ispy->collect(object("mug_b"));
    EXPECT_EQ(groups->controller.plays["mugs"], 1);
    EXPECT_FALSE(m_ispy->completePending());
    m_ispy->collect(object("coin"));
    EXPECT_TRUE(m_ispy->items().empty());
    EXPECT_TRUE(m_ispy->completePending());
    EXPECT_EQ(r.foundItems, (std::vector<std::string>{"mug_a", "mug_b", "coin"}));

    // Built again with both mugs found: the mugs' animation and entries start at their end.
    m_ispy->reset();
    record("ispy_collection", {"mug_a", "mug_b", "coin"}).foundItems = {"mug_a", "mug_b"};
    step();
    groups = dynamic_cast<windowtest::cAnimatedObject*>(m_ispy->field()->findChild(std::string("groups")));
    auto* entry = dynamic_cast<windowtest::cAnimatedObject*>(m_ispy->field()->findChild(std::string("e_a")));
    ASSERT_TRUE(groups && entry);
    EXPECT_EQ(groups->controller.plays["mugs"], 1);
    EXPECT_EQ(entry->controller.plays["found"], 1);
}

TEST_F(HiddenObjectTest, OnlySilhouettesInsideTheClipAreFindableAndTheStripSlidesAfterAFind) {
    record("ispy_image", {"key_1", "key_2", "key_3", "coin"}).foundItems = {"key_3"};
    step();
    auto* shadow = dynamic_cast<cIspyShadowStrategy*>(m_ispy->strategy());
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(shadow->silhouettes().size(), 3u) << "a found item gets no silhouette";
    EXPECT_FALSE(object("key_3")->isEnabled());
    // Silhouettes 100 wide: their slots are 0, 50 and 100. The clip covers x -60 to 50, so the
    // third one's edge touches it.
    for (cGeometry* s : shadow->silhouettes())
        s->transform().collision().setLocalBox(cBox({-50.0f, -10.0f, -1.0f}, {50.0f, 10.0f, 1.0f}));
    shadow->clip()->transform().collision().setLocalBox(cBox({-60.0f, -20.0f, -1.0f}, {50.0f, 20.0f, 1.0f}));
    for (int i = 0; i < 20; ++i) step(0.05f);
    EXPECT_FLOAT_EQ(shadow->silhouettes()[2]->transform().local()[3][0], 100.0f);
    EXPECT_TRUE(object("key_1")->isEnabled());
    EXPECT_TRUE(object("key_2")->isEnabled());
    EXPECT_TRUE(object("coin")->isEnabled()) << "touching the clip's edge counts as inside";

    // Clip narrowed: the third silhouette is outside and its item cannot be clicked.
    shadow->clip()->transform().collision().setLocalBox(cBox({-60.0f, -20.0f, -1.0f}, {49.0f, 20.0f, 1.0f}));
    shadow->refresh(false);
    EXPECT_FALSE(object("coin")->isEnabled());
    click(100.0f, 0.0f);
    EXPECT_EQ(m_ispy->items().size(), 4u);

    // Finding the first: the others slide left by half its width, and the coin comes into view.
    object("lid")->setVisible(false);
    m_attic->refresh(true, true);
    m_ispy->collect(object("key_1"));
    EXPECT_EQ(shadow->silhouettes().size(), 2u);
    EXPECT_EQ(shadow->removed().size(), 1u);
    step(0.1f);
    EXPECT_TRUE(shadow->removed().empty());
    EXPECT_FLOAT_EQ(shadow->silhouettes()[1]->transform().local()[3][0], 70.0f) << "300 units a second";
    step(0.1f);
    EXPECT_FLOAT_EQ(shadow->silhouettes()[1]->transform().local()[3][0], 50.0f);
    EXPECT_TRUE(object("coin")->isEnabled());
    m_ispy->collect(object("key_2"));
    m_ispy->collect(object("coin"));
    EXPECT_TRUE(m_ispy->completePending());
}

// A game continued in the middle of a search: the things found through their markers have left the
// record's markers, the controller is new and builds a fresh strategy from the record alone. The
// finds made before still count and show as found.
TEST_F(HiddenObjectTest, FindsMadeBeforeAContinueStillCountAndShowAsFound) {
    for (const char* name : {"mug_a", "mug_b", "coin", "key_1", "key_2", "key_3"})
        object(name)->setMarker(NameId(name));
    cTextManager::instance()->addTable(
        {cTextRecord{NameId("ispy"), NameId("texts"), NameId("count"), u"#name#: #find# of #total#"}});
    auto entryPlays = [this](const char* entry) {
        auto* o = dynamic_cast<windowtest::cAnimatedObject*>(m_ispy->field()->findChild(std::string(entry)));
        return o ? o->controller.plays["found"] : -1;
    };
    auto textView = [this] {
        auto* text = dynamic_cast<cIspyTextStrategy*>(m_ispy->strategy());
        if (!text) return std::string("no text list");
        std::string out;
        for (const cGameObject* line : text->lines())
            out += lineText(line) + (lineAlpha(line) < 1.0f ? " (dim)" : "") + "|";
        return out;
    };
    auto groupView = [this, entryPlays] {
        auto* group = dynamic_cast<cIspyGroupStrategy*>(m_ispy->strategy());
        auto* groups = dynamic_cast<windowtest::cAnimatedObject*>(m_ispy->field()->findChild(std::string("groups")));
        if (!group || !groups) return std::string("no group list");
        std::string out;
        for (const auto& [name, left] : group->groups()) out += "'" + name + "' " + std::to_string(left) + ", ";
        return out + "found entries " + std::to_string(entryPlays("e_a")) + std::to_string(entryPlays("e_b")) +
               std::to_string(entryPlays("e_c")) + ", mugs done " + std::to_string(groups->controller.plays["mugs"]);
    };
    struct Case {
        const char* type;
        std::vector<std::string> markers;
        std::vector<const char*> foundBefore;
        std::function<std::string()> view;
        const char* expected;
    };
    const Case cases[] = {
        {"ispy_count", {"key_1", "key_2", "key_3"}, {"key_1"}, textView, "Key: 1 of 3|"},
        {"ispy_list", {"mug_a", "coin", "mug_b"}, {"coin"}, textView, "Coin (dim)|Mug x 2|||"},
        {"ispy_collection", {"mug_a", "mug_b", "coin"}, {"mug_a"}, groupView,
         "'' 1, 'mugs' 1, found entries 100, mugs done 0"},
        {"ispy_collection", {"mug_a", "mug_b", "coin"}, {"mug_b", "mug_a"}, groupView,
         "'' 1, 'mugs' 0, found entries 110, mugs done 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + std::string(" after ") + std::to_string(c.foundBefore.size()) + " finds");
        record(c.type, {}).itemMarkers = c.markers;
        step();
        for (const char* name : c.foundBefore) m_ispy->collect(object(name));
        ASSERT_EQ(state->hiddenObjectScenes["loc_attic"].itemMarkers.size(), c.markers.size() - c.foundBefore.size());
        // The continue: a new controller knows nothing but the record.
        m_ispy->reset();
        state->hiddenObjectsChanged = true;
        step();
        ASSERT_TRUE(m_ispy->isRunning());
        EXPECT_EQ(c.view(), c.expected);
        EXPECT_EQ(m_ispy->items().size(), c.markers.size() - c.foundBefore.size()) << "the finds stay found";
        m_ispy->reset();
        state->hiddenObjectScenes.erase("loc_attic");
    }
}

class SelectionTest : public HiddenObjectTest {
protected:
    // Four plates (the selection objects) and n listed items, each listed item a new object of the
    // attic at x 1000 + 100 i; plate j sits over listed item reveal + j.
    void build(int listed, int reveal) {
        std::vector<std::string> paths;
        for (int j = 0; j < 4; ++j)
            paths.push_back(add("plate_" + std::to_string(j), 1000.0f + 100.0f * static_cast<float>(reveal + j)));
        for (int i = 0; i < listed; ++i) paths.push_back(add("thing_" + std::to_string(i), 1000.0f + 100.0f * i));
        m_attic->refresh(true, true);
        m_scenes.add("field_sel", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/><text name="ispy_text_3"/>
            <text name="ispy_text_4"/><text name="ispy_text_5"/></s>)");
        record("ispy_selection", paths).field = "field_sel";
        step();
        m_selection = dynamic_cast<cIspySelectionStrategy*>(m_ispy->strategy());
        ASSERT_NE(m_selection, nullptr);
    }
    std::string add(const std::string& name, float x) {
        auto* o = new cGameObject(NameId(name.c_str()), m_attic);
        cMatrix m;
        m.makeTranslation({x, 500.0f, 5.0f});
        o->transform().setLocalMatrix(m);
        o->transform().collision().setLocalBox(cBox({-10.0f, -10.0f, -1.0f}, {10.0f, 10.0f, 1.0f}));
        return name;
    }
    void findPage(int first) {
        for (int i = first; i < first + 4; ++i) m_ispy->collect(object(("thing_" + std::to_string(i)).c_str()));
    }
    std::vector<bool> platesShown() const {
        std::vector<bool> out;
        for (int j = 0; j < 4; ++j) out.push_back(m_ispy->items()[j]->isVisible());
        return out;
    }
    int newPanelPlays() const {
        auto* area = dynamic_cast<windowtest::cAnimatedObject*>(m_panel->findChild(std::string("ispy_panel")));
        return area ? area->controller.plays["new_ispy_panel"] : -1;
    }
    cIspySelectionStrategy* m_selection = nullptr;
};

TEST_F(SelectionTest, EightListedItemsRevealThePlateUnderTheLastFindAfterTheSecondPage) {
    ASSERT_NO_FATAL_FAILURE(build(8, 4));
    EXPECT_EQ(lineText(m_selection->lines()[0]), "plate_0") << "the header names the target";
    EXPECT_EQ(platesShown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(lineText(m_selection->lines()[1]), "thing_0");
    EXPECT_FALSE(object("thing_5")->isEnabled()) << "only the page shown can be found";
    findPage(0);
    EXPECT_EQ(m_selection->page(), 4);
    EXPECT_EQ(lineText(m_selection->lines()[1]), "thing_4");
    EXPECT_EQ(platesShown(), (std::vector<bool>{false, false, false, false})) << "the first page reveals nothing";
    m_ispy->collect(object("thing_4"));
    m_ispy->collect(object("thing_5"));
    m_ispy->collect(object("thing_7"));
    m_ispy->collect(object("thing_6"));
    EXPECT_EQ(platesShown(), (std::vector<bool>{false, false, true, false})) << "the plate over thing_6";
    EXPECT_TRUE(m_ispy->items()[2]->isEnabled());
    EXPECT_FALSE(m_ispy->completePending());
    m_ispy->collect(m_ispy->items()[2]);
    EXPECT_TRUE(m_ispy->completePending()) << "finding the target ends the search";
}

TEST_F(SelectionTest, SixteenListedItemsTurnThePanelAfterTheSecondPageAndRevealAfterTheThird) {
    ASSERT_NO_FATAL_FAILURE(build(16, 8));
    findPage(0);
    findPage(4);
    EXPECT_EQ(platesShown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(newPanelPlays(), 1);
    EXPECT_EQ(m_selection->page(), 8);
    findPage(8);
    EXPECT_EQ(platesShown(), (std::vector<bool>{false, false, false, true}));
}

// A rebuild keeps the strategy and may bring items it made no line for (loc_ispy_generate added
// one); collecting such an item (loc_remove_items) changes no line and no page.
TEST_F(SelectionTest, AnItemARebuildAddedHasNoLineAndItsFindChangesNoPage) {
    ASSERT_NO_FATAL_FAILURE(build(8, 4));
    state->hiddenObjectScenes["loc_attic"].itemPaths.push_back(add("late", 2000.0f));
    m_attic->refresh(true, true);
    state->hiddenObjectsChanged = true;
    step();
    ASSERT_EQ(m_ispy->strategy(), m_selection) << "the rebuild keeps the strategy";
    ASSERT_EQ(m_ispy->items().size(), 13u);
    LogCapture log;
    m_ispy->collect(object("late"));
    EXPECT_EQ(m_selection->entries().size(), 8u);
    EXPECT_EQ(m_selection->page(), 0);
    EXPECT_EQ(lineText(m_selection->lines()[1]), "thing_0");
    EXPECT_FALSE(m_ispy->completePending());
    EXPECT_TRUE(log.contains("'late'"));
}

TEST_F(SelectionTest, AFirstPageFoundBeforeIsSkippedAndItsPlatesAreLeftAlone) {
    std::vector<std::string> found;
    for (int i = 0; i < 4; ++i) found.push_back("thing_" + std::to_string(i));
    std::vector<std::string> paths;
    for (int j = 0; j < 4; ++j) paths.push_back(add("plate_" + std::to_string(j), 1000.0f + 100.0f * j));
    for (int i = 0; i < 8; ++i) paths.push_back(add("thing_" + std::to_string(i), 1000.0f + 100.0f * i));
    m_attic->refresh(true, true);
    m_scenes.add("field_sel", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/><text name="ispy_text_3"/>
        <text name="ispy_text_4"/><text name="ispy_text_5"/></s>)");
    cIspyState& r = record("ispy_selection", paths);
    r.field = "field_sel";
    r.foundItems = found;
    step();
    auto* selection = dynamic_cast<cIspySelectionStrategy*>(m_ispy->strategy());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->page(), 4);
    EXPECT_EQ(lineText(selection->lines()[1]), "thing_4");
    EXPECT_EQ(platesShown(), (std::vector<bool>{true, true, true, true}));
}


// The selection continued after a find on its first page: the thing found before keeps its line, the
// pages keep their four things, and the rebuild that follows the room's run keeps each line on its
// own thing.
TEST_F(SelectionTest, AThingFoundBeforeAContinueKeepsItsLineAndThePagesTheirThings) {
    std::vector<std::string> markers;
    for (int j = 0; j < 4; ++j) markers.push_back(add("plate_" + std::to_string(j), 1000.0f + 100.0f * (4 + j)));
    for (int i = 0; i < 8; ++i) markers.push_back(add("thing_" + std::to_string(i), 1000.0f + 100.0f * i));
    for (const std::string& name : markers) object(name.c_str())->setMarker(NameId(name.c_str()));
    m_attic->refresh(true, true);
    m_scenes.add("field_sel", R"(<s><text name="ispy_text_1"/><text name="ispy_text_2"/><text name="ispy_text_3"/>
        <text name="ispy_text_4"/><text name="ispy_text_5"/></s>)");
    cIspyState& r = record("ispy_selection", {});
    r.field = "field_sel";
    r.itemMarkers = markers;
    step();
    m_ispy->collect(object("thing_1"));
    // The continue: a new controller, then the rebuild the room's run asks for.
    m_ispy->reset();
    state->hiddenObjectsChanged = true;
    step();
    auto* selection = dynamic_cast<cIspySelectionStrategy*>(m_ispy->strategy());
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->entries().size(), 8u) << "the thing found before keeps its entry";
    state->hiddenObjectsChanged = true;
    step();
    ASSERT_EQ(m_ispy->strategy(), selection);
    EXPECT_EQ(selection->page(), 0);
    EXPECT_EQ(lineTexts({selection->lines().begin() + 1, selection->lines().end()}),
              (std::vector<std::string>{"thing_1", "thing_0", "thing_2", "thing_3"}))
        << "the page still holds its four things, the one found before first";
    EXPECT_FLOAT_EQ(lineAlpha(selection->lines()[1]), 0.4f) << "its line is dimmed";
    EXPECT_FALSE(object("thing_1")->isEnabled());
    for (const char* name : {"thing_0", "thing_2", "thing_3"}) EXPECT_TRUE(object(name)->isEnabled()) << name;
    EXPECT_FALSE(object("thing_4")->isEnabled()) << "the next page waits";
    m_ispy->collect(object("thing_3"));
    m_ispy->collect(object("thing_0"));
    state->hiddenObjectsChanged = true;  // a rebuild between finds changes no line
    step();
    m_ispy->collect(object("thing_2"));
    EXPECT_EQ(selection->page(), 4) << "the first page is complete";
    findPage(4);
    EXPECT_EQ(platesShown(), (std::vector<bool>{false, false, false, true})) << "the plate over thing_7";
}

}  // namespace
