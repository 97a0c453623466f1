// The game panel: showing only when the stored state wants it, the special elements, the fades,
// the strip timer, the pause window on a focus loss and the freeze while a window blocks the game.
#include "GamePanelFixture.h"
#include "app/cWin32Data.h"

namespace {

// Drives one game panel by calling its methods directly and stepping time by hand. Tests write the
// wanted values into m_state, act on m_panel and then read both back, because the panel takes its
// content from the stored state when shown and writes special modes back to it. The pause test
// steps the scene as well as the panel: the pause window hangs under the scene root, so scene
// updates carry its hiding and deletion, while panel updates carry the fades.
class GamePanelTest : public GamePanelFixture {
protected:
    cSceneWindow* pauseWindow() { return m_panel->pauseHolder().window(); }
    // Shows the panel and lets it reach the shown state.
    void showPanel() {
        m_panel->show();
        m_panel->update(0.0f);
        // A failed ASSERT leaves only this helper, so the calling test goes on with a panel that
        // is not shown.
        ASSERT_EQ(m_panel->state(), cSceneWindow::kShown);
    }
};

TEST_F(GamePanelTest, IsTheGamesPanelWhileItLives) {
    EXPECT_EQ(cGamePanel::instance(), m_panel);
    EXPECT_EQ(m_panel->sortKey(), 11);
    EXPECT_EQ(m_panel->invPanel()->sortKey(), 10) << "the subtree keeps 10";
    EXPECT_NE(m_panel->clipRect(), nullptr);
    EXPECT_EQ(m_panel->sparkleEffect()->parent(), m_panel);
    // m_panel dangles from here on, so only the static accessor may be used after it.
    delete m_panel;
    EXPECT_EQ(cGamePanel::instance(), nullptr);
}

TEST_F(GamePanelTest, ShowsOnlyWhenTheStoredStateWantsIt) {
    m_state.panelShown = false;
    m_panel->show();
    EXPECT_EQ(m_panel->state(), cSceneWindow::kHidden);
    m_state.panelShown = true;
    m_state.inventory = {{"key", 2}};
    showPanel();
    EXPECT_EQ(shown(), (std::vector<std::string>{"key"})) << "show rebuilds the strip from the store";
    EXPECT_EQ(m_panel->cursorName(), "cursor");
}

TEST_F(GamePanelTest, SpecialElementsFollowTheStoredModes) {
    const auto& elements = m_panel->specialElements();
    ASSERT_EQ(elements.size(), 2u);
    // Only "lamp" is stored, so "bell" starts hidden and its first add below is a real change.
    m_state.specialPanelModes = {{"lamp", true}};
    showPanel();
    EXPECT_FALSE(elements[0]->isVisible()) << "bell";
    EXPECT_TRUE(elements[1]->isVisible()) << "lamp";
    auto& bell = static_cast<windowtest::cAnimatedObject*>(elements[0])->controller;

    m_panel->setSpecial("add", "bell");
    m_panel->setSpecial("add", "bell");
    EXPECT_EQ(bell.plays["activate"], 1) << "a second add plays nothing";
    EXPECT_TRUE(m_state.specialPanelModes["bell"]);
    EXPECT_TRUE(m_panel->specialDirty());
    // 0.6 seconds outlast the activate animation; only its end starts "main" and clears the dirty
    // mark.
    run(0.6f);
    EXPECT_FALSE(m_panel->specialDirty());
    EXPECT_EQ(bell.plays["main"], 1) << "activate is followed by main";

    m_panel->setSpecial("remove", "bell");
    // The stored mode goes at once, while the element is hidden only when deactivate has played
    // out.
    EXPECT_EQ(m_state.specialPanelModes.count("bell"), 0u);
    run(0.6f);
    EXPECT_FALSE(elements[0]->isVisible()) << "hidden after deactivate";
    m_panel->setSpecial("remove", "bell");
    m_panel->setSpecial("toggle", "lamp");
    EXPECT_EQ(bell.plays["deactivate"], 1) << "nothing for a name not stored or another action";
    EXPECT_TRUE(m_state.specialPanelModes["lamp"]);
}

TEST_F(GamePanelTest, FadesEndVisibleOrHiddenAndOpaqueWhite) {
    cGameObject in(NameId("fade_in"), nullptr);
    cGameObject out(NameId("fade_out"), nullptr);
    in.setVisible(false);
    m_panel->addFade(&in, false);
    m_panel->addFade(&out, true);
    // A fade lasts 0.3 seconds, so 0.15 is halfway: alpha 0.5 going in, and 1 - 0.5 going out. The
    // panel need not be shown for this.
    m_panel->update(0.15f);
    EXPECT_TRUE(in.isVisible());
    EXPECT_NEAR(in.transform().localColor().a, 0.5f, 1e-4f);
    EXPECT_NEAR(out.transform().localColor().a, 0.5f, 1e-4f);
    // The total of 0.31 passes the end. Both objects get full alpha back, the hidden one too, so
    // showing it again later does not leave it transparent.
    m_panel->update(0.16f);
    EXPECT_TRUE(m_panel->fades().empty());
    EXPECT_TRUE(in.isVisible());
    EXPECT_FALSE(out.isVisible());
    EXPECT_EQ(in.transform().localColor(), (cColor{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(out.transform().localColor(), (cColor{1.0f, 1.0f, 1.0f, 1.0f}));

    // A location that stops restores the fades of its own objects and leaves the others.
    cGameObject location(NameId("location"), nullptr);
    auto* mine = new cGameObject(NameId("mine"), &location);
    m_panel->addFade(mine, true);
    m_panel->addFade(&in, true);
    // Restoring jumps to the end state of the fade, so "mine", which was fading out, is hidden
    // without waiting.
    m_panel->restoreFadesUnder(&location);
    ASSERT_EQ(m_panel->fades().size(), 1u);
    EXPECT_EQ(m_panel->fades()[0].object, &in);
    EXPECT_FALSE(mine->isVisible());
    // The object given counts as being under itself. Its entry goes without the end state being
    // applied, so it stays visible although it was fading out.
    m_panel->dropFadesUnder(&in);
    EXPECT_TRUE(m_panel->fades().empty());
    EXPECT_TRUE(in.isVisible()) << "dropped, not restored";
}

TEST_F(GamePanelTest, AHoldOfAThousandNeverRunsOut) {
    showPanel();
    m_panel->showStrip(true, 10000.0f);
    run(1.0f);
    m_panel->update(0.0f);
    // A hold that counts down would have lost about 31 seconds by now; this one must still read
    // exactly 10000.
    run(30.0f, 1.0f);
    EXPECT_FLOAT_EQ(m_panel->stripHold(), 10000.0f);
    m_panel->showStrip(true, 2.0f);
    run(1.0f);
    EXPECT_LT(m_panel->stripHold(), 2.0f);
    m_panel->showStrip(false, 0.0f);
    EXPECT_FLOAT_EQ(m_panel->stripHold(), 0.0f);
}

TEST_F(GamePanelTest, LosingTheFocusOpensThePauseWindowAndRegainingClosesIt) {
    showPanel();
    EXPECT_GE(cWin32Data::instance()->activationListenerCount(), 1u);
    m_panel->onActivation(false);
    cSceneWindow* pause = pauseWindow();
    ASSERT_NE(pause, nullptr);
    cGameScene::instance()->update(0.0f);
    EXPECT_EQ(pause->parent(), &cGameScene::instance()->root());
    EXPECT_NE(pause->findChild(std::string("paused")), nullptr) << "built from window_pause";
    EXPECT_TRUE(pause->isVisible());
    EXPECT_TRUE(m_panel->isBlockedByWindow());

    // While it stands, the panel is frozen.
    cGameObject object(NameId("object"), nullptr);
    m_panel->addFade(&object, true);
    m_panel->update(0.2f);
    EXPECT_FLOAT_EQ(m_panel->fades()[0].timeLeft, 0.3f);

    m_panel->onActivation(true);
    // Regaining the focus only starts the hiding, so the pointer is still good here. After the
    // scene updates below it is not, and the holder is asked instead.
    EXPECT_TRUE(pause->deleteAfterHide);
    EXPECT_NE(pause->state(), cSceneWindow::kShown);
    for (int i = 0; i < 3; ++i) cGameScene::instance()->update(0.1f);
    EXPECT_EQ(pauseWindow(), nullptr) << "the window deleted itself after hiding";
    EXPECT_FALSE(m_panel->isBlockedByWindow());
    // The fade goes on from the 0.3 it was frozen at, as if the pause had taken no time.
    m_panel->update(0.2f);
    EXPECT_LT(m_panel->fades()[0].timeLeft, 0.3f);
}

TEST_F(GamePanelTest, NoPauseWindowWhileHiddenOrBehindAMessageBox) {
    m_panel->onActivation(false);
    EXPECT_EQ(pauseWindow(), nullptr) << "the panel is not visible";

    showPanel();
    cSceneWindow box(NameId("box"), nullptr);
    box.show();
    messageBoxRecords().boxOnScreen = &box;
    EXPECT_TRUE(m_panel->isBlockedByWindow());
    m_panel->onActivation(false);
    // The record keeps the address of a local window, so it must be cleared before the box goes
    // out of scope.
    messageBoxRecords().boxOnScreen = nullptr;
    EXPECT_EQ(pauseWindow(), nullptr) << "a message box stands in front";
}

}  // namespace
