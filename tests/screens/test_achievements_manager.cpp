// The achievements manager: awards reach the script once recorded, popups come one at a time
// (unlocks before progress, each with its own title), progress reports keep one entry per
// achievement, popups stay back while switched off, pending popups survive a save and load, and
// the script goes with the content it came from.
#include <gtest/gtest.h>

#include <filesystem>

#include "AchievementsFixture.h"
#include "app/cResourceManager.h"
#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "core/cStream.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "support/SceneTestKit.h"

namespace {

// Runs probe() of a script made of body.
void runScript(const std::string& body, std::string* result = nullptr) {
    cMemoryStream source = scenetest::streamOf(body);
    cScriptState script(NameId("achievement_probe"), source);
    script.call("probe");
    if (result && script.getArgCount() >= 1) script.getString(1, *result);
    script.clearStack();
}

std::string exists(const char* name) {
    std::string out;
    runScript(std::string("function probe() return achivement_exists('") + name + "') end", &out);
    return out;
}

}  // namespace

class AchievementsManagerTest : public AchievementsFixture {};

TEST_F(AchievementsManagerTest, AwardsAndProgressShowOnePopupAtATimeUnlocksFirst) {
    manager->addAchievement("a");
    manager->addAchievement("a");  // earned already: the script hears it again, no second popup
    manager->addAchievement("b");
    runScript("function probe() achivement_progress('c', '', 'half', '', 0.5) end");
    EXPECT_EQ(logged("add"), "a1;a1;b2;");
    EXPECT_EQ(state->earnedAchievements, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(state->unseenAchievements, (std::vector<std::string>{"a", "b"}));

    run(1.0f);
    EXPECT_EQ(shown, "a ") << "the first popup stays alone while it shows";
    run(10.0f);
    EXPECT_EQ(shown, "a b c ");
    EXPECT_EQ(manager->currentPopup(), nullptr);
    EXPECT_TRUE(state->achievementPopups.empty());
    EXPECT_TRUE(state->achievementProgress.empty());
}

TEST_F(AchievementsManagerTest, TheProgressPopupStandsAtItsValueWithItsDescription) {
    runScript("function probe() achivement_progress('c', '', 'three of five', '', 0.6) end");
    run(0.1f);
    cAchievementPopup* popup = manager->currentPopup();
    ASSERT_NE(popup, nullptr);
    cGameObject* bar = popup->findByMarker(std::string("progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->animations().isPlaying(NameId("progress")));
    EXPECT_NEAR(bar->animations().progress(NameId("progress")), 0.6f, 1e-4f);
    auto* description = dynamic_cast<cTextObject*>(popup->findByMarker(std::string("description")));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text()->text(), u"three of five");
}

TEST_F(AchievementsManagerTest, ProgressReportsKeepOneEntryPerAchievementAndAnAwardDropsItsEntry) {
    manager->addAchievement("a");  // on screen: the reports below wait
    runScript(R"(function probe()
        achivement_progress("c", "", "0.3", "", 0.3)
        achivement_progress("c", "", "0.2", "", 0.2)
        achivement_progress("d", "", "0.3", "", 0.3)
        achivement_progress("d", "", "0.5", "", 0.5)
        achivement_progress("e", "", "0.1", "", 0.1)
    end)");
    ASSERT_EQ(state->achievementProgress.size(), 3u);
    EXPECT_EQ(state->achievementProgress[0].text, u"0.3") << "a value not greater is dropped";
    EXPECT_EQ(state->achievementProgress[1].text, u"0.5") << "a greater value replaces the entry, at the end";
    EXPECT_EQ(state->achievementProgress[2].id, "e");

    runScript("function probe() achivement_add('c') end");
    ASSERT_EQ(state->achievementProgress.size(), 2u) << "the award drops the waiting report of c";
    EXPECT_EQ(exists("c"), "1");
    run(20.0f);
    EXPECT_EQ(shown, "a c d e ");
    EXPECT_EQ(exists("c"), "0") << "its popup has been shown";
    EXPECT_EQ(exists("a"), "0");
}

TEST_F(AchievementsManagerTest, SwitchedOffPopupsHideFreezeAndHoldBackProgressReports) {
    manager->addAchievement("a");
    run(0.6f);
    cAchievementPopup* popup = manager->currentPopup();
    ASSERT_NE(popup, nullptr);
    manager->setPopupsEnabled(false);
    EXPECT_FALSE(popup->isVisible());
    run(5.0f);
    EXPECT_EQ(manager->currentPopup(), popup) << "a frozen popup does not run out";
    manager->setPopupsEnabled(true);
    EXPECT_TRUE(popup->isVisible());
    run(5.0f);
    EXPECT_EQ(manager->currentPopup(), nullptr);

    // With none on screen (a movie or a dialog runs), a progress report waits as an award does.
    manager->setPopupsEnabled(false);
    manager->addAchievement("b");
    runScript("function probe() achivement_progress('c', '', 'x', '', 0.5) end");
    run(0.5f);
    EXPECT_EQ(manager->currentPopup(), nullptr);
    manager->setPopupsEnabled(true);
    run(10.0f);
    EXPECT_EQ(shown, "a b c ");
}

TEST_F(AchievementsManagerTest, PendingPopupsSurviveSaveAndLoadAndShowAtTheNextCall) {
    manager->addAchievement("a");
    manager->addAchievement("b");
    runScript("function probe() achivement_progress('c', 'x', 'half', 'y', 0.5) end");
    run(0.2f);
    cByteWriter out;
    state->write(out);

    GameStateMembers loaded;
    cByteReader in(out.data().data(), out.size());
    ASSERT_TRUE(readSlotBody(loaded, in));
    EXPECT_EQ(loaded.achievementPopups, std::vector<std::string>{"b"});
    ASSERT_EQ(loaded.achievementProgress.size(), 1u);
    EXPECT_EQ(loaded.achievementProgress[0].id, "c");
    EXPECT_FLOAT_EQ(loaded.achievementProgress[0].value, 0.5f);

    // The game ends with "a" on screen; the loaded profile shows the rest once something asks.
    cAchievementPopup* onScreen = manager->currentPopup();
    ASSERT_NE(onScreen, nullptr);
    onScreen->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>());
    windowtest::clearScene();
    static_cast<GameStateMembers&>(*state) = loaded;
    run(1.0f);
    EXPECT_EQ(manager->currentPopup(), nullptr) << "nothing shows by itself";
    manager->applyValue("all_movies", "finished", "intro");
    EXPECT_EQ(logged("apply"), "all_movies,finished,intro;");
    manager->showNextPopup(nullptr);
    run(10.0f);
    EXPECT_EQ(shown, "a b c ");
}

TEST_F(AchievementsManagerTest, AProgressPopupIsTitledAsProgressAndAnUnlockAsAnUnlock) {
    cTextManager::instance()->addTable({
        {NameId("achivements"), NameId("misc"), NameId("unlock_title"), u"Unlocked!"},
        {NameId("achivements"), NameId("misc"), NameId("progress_title"), u"On the way"},
    });
    const std::pair<const NameId*, const char16_t*> cases[] = {
        {&cAchievementPopup::unlockScene(), u"Unlocked!"},
        {&cAchievementPopup::progressScene(), u"On the way"},
    };
    for (const auto& [scene, title] : cases) {
        SCOPED_TRACE(scene->toString());
        auto* popup = new cAchievementPopup(*scene, "a", nullptr);
        auto* caption = dynamic_cast<cTextObject*>(popup->findByMarker(std::string("caption")));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text()->text(), title);
        delete popup;
    }
}

TEST_F(AchievementsManagerTest, ContentUnloadedBeforeTheManagerTakesItsScriptAlong) {
    // A later container's script takes the name over; unmounting it destroys the script whatever
    // its count.
    std::filesystem::create_directories("late_pack/scripts");
    write("late_pack/scripts/achivements.lua", "function onAddAchivement(name, count) end\n");
    ASSERT_TRUE(cResourceManager::instance()->addContainer("late_pack"));
    manager->reloadScript();
    ASSERT_TRUE(manager->isScriptLoaded());
    ASSERT_TRUE(cResourceManager::instance()->removeContainer("late_pack"));
    EXPECT_FALSE(manager->isScriptLoaded()) << "the manager let go of the script before it went";
    manager->addAchievement("a");
    EXPECT_TRUE(state->earnedAchievements.empty()) << "without its script nothing is recorded";
}

TEST_F(AchievementsManagerTest, WithoutTheScriptNothingIsRecorded) {
    manager->releaseScript();
    manager->addAchievement("a");
    manager->applyValue("no_help", "hint_pressed", "");
    EXPECT_TRUE(state->earnedAchievements.empty());
    EXPECT_EQ(logged("apply"), "");
    run(1.0f);
    EXPECT_EQ(manager->currentPopup(), nullptr);
}

// A popup comes up and goes in a corner while the player plays: as it appears or disappears it
// takes the input only when the pointer is over its own clickable area, and lets the input pass go
// on to what lies elsewhere (the room the player is clicking in).
TEST_F(AchievementsManagerTest, AnAppearingOrDisappearingPopupTakesOnlyTheInputAimedAtIt) {
    manager->addAchievement("a");
    run(0.1f);
    cAchievementPopup* popup = manager->currentPopup();
    ASSERT_NE(popup, nullptr);
    cGameObject* area = popup->findByMarker(std::string("achievement"));
    ASSERT_NE(area, nullptr);
    area->transform().collision().setLocalBox(cBox(cVec3(-40, -40, -10), cVec3(40, 40, 10)));
    cGameScene* scene = cGameScene::instance();
    const cRay* savedRay = cTransform::scenePickRay();
    cTransform::setScenePickRay(&scene->pickRay());
    auto takes = [&](float x, float y) {
        scene->pickRay() = cRay{{x, y, -1799}, {0, 0, 1999}};
        return popup->handleInput();
    };
    ASSERT_EQ(popup->state(), cSceneWindow::kShowing);
    EXPECT_FALSE(takes(500, 400)) << "appearing, it leaves a click elsewhere to the room";
    EXPECT_TRUE(takes(0, 0)) << "appearing, a click on it is its own";
    EXPECT_TRUE(manager->isPointerOverPopup());
    run(0.6f);
    ASSERT_EQ(popup->state(), cSceneWindow::kShown);
    EXPECT_FALSE(takes(500, 400));
    EXPECT_FALSE(takes(0, 0)) << "shown, its area takes the click itself";
    run(1.1f);
    ASSERT_EQ(manager->currentPopup(), popup);
    ASSERT_EQ(popup->state(), cSceneWindow::kHiding);
    EXPECT_FALSE(takes(500, 400)) << "disappearing, it leaves a click elsewhere to the room";
    EXPECT_TRUE(takes(0, 0));
    cTransform::setScenePickRay(savedRay);
}
