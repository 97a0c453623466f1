// The achievements screen and its hover popup.
#include "screens/cAchievementsWindow.h"

#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "game/cGameState.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/CountText.h"
#include "screens/InfoPopupLayout.h"
#include "screens/ScreenUtilities.h"
#include "screens/cHistoryWindow.h"

namespace {

// Runs the achievements screen and the single popup that follows the pointer over its icons. The
// constructor records the image and shadow objects of every list entry by name, show() switches
// the earned ones to their image, and update() then handles the glow and the hover. The popup
// deletes itself after hiding, so the screen drops its pointer on the popup's delete event and
// opens no other before that. show() hides the location and panel and close() brings them back,
// with m_panelHidden carrying between them whether the panel was closed here.
cAchievementsWindow* g_openScreen = nullptr;


cSceneWindow* createHistoryWindow(const NameId& scene) { return new cHistoryWindow(scene, nullptr); }

}  // namespace

// ---- The hover popup ----

cAchievementInfoPopup::cAchievementInfoPopup(const NameId& scene, const std::string& icon,
                                             const std::string& achievement, cGameObject* parent)
    : cSceneWindow(scene, parent) {
    // Has to come before the marker lookups, which search the objects built from the scene.
    initFromSceneDescription(*this, scene);
    m_icon = showOnlyIcon(findByMarker(std::string("icons")), icon);
    m_locked = icon == "?";
    m_frame = findByMarker(std::string("frame"));
    m_text = findByMarker(std::string("text"));
    m_caption = findByMarker(std::string("caption"));
    // The frame carries the popup's distance from the pointer; without a frame both offsets stay
    // 0.
    if (m_frame) {
        m_frame->properties().find("offset_x")->getFloat(m_offsetX);
        m_frame->properties().find("offset_y")->getFloat(m_offsetY);
    }
    m_textWidth = 300;
    // The locked look changes the description but not the caption: for a key "a" it takes
    // achivements\shadow\a instead of achivements\image\a, and achivements\caption\a either way.
    layoutInfoPopup({m_frame, m_text, m_caption, {m_icon}}, "achivements", m_locked ? "shadow" : "image", achievement,
                    m_textWidth);
    setSort(100, true);
    m_lifetime = 5.0f;
    deleteAfterHide = true;
    setShowSound("fly_items");
}

// Only records where the popup should go; update() turns it into a transform. The clamped values
// update() writes back are replaced here from the pointer, so the clamping does not build up.
void cAchievementInfoPopup::preInput() {
    const cVec3 at = cGameScene::instance()->pickRay().origin;
    m_position[0] = at.x + m_offsetX;
    m_position[1] = at.y + m_offsetY;
    m_position[2] = -1500.0f;
}

void cAchievementInfoPopup::update(float dt) {
    cSceneWindow::update(dt);
    m_lifetime -= dt;
    // After 5 s of updates the popup stops following the pointer. The state test asks for the
    // close only from the fully shown state, so a popup already on its way out is not closed
    // again.
    if (m_lifetime >= 0.0f) {
        transform().setLocalMatrix(infoPopupPlacement(m_frame, m_position));
    } else if (state() == kShown) {
        close();
    }
}

// ---- The screen ----

cAchievementsWindow* cAchievementsWindow::openScreen() { return g_openScreen; }

cAchievementsWindow::cAchievementsWindow(const NameId& scene, cGameObject* parent) : cHelpPhaseWindow(scene, parent) {
    m_historyHolder.setup(NameId("history_bush"), cGameScene::instance()->camera(), false);
    m_historyHolder.setCreator(&createHistoryWindow);
    // One delegate is made for the screen and attached to each popup it opens.
    m_onInfoDeleted = cSharedPtr<cDelegateBase>(makeDelegate(this, &cAchievementsWindow::onInfoPopupDeleted));
    initFromSceneDescription(*this, scene);
    if (cTextManager* texts = cTextManager::instance()) {
        m_statusFormat = toUtf8(texts->getText(NamePath("achivements\\misc\\status")));
    }
    m_statistics = findChild(std::string("statistics"));
    if (cGameObject* list = findChild(std::string("achivements"))) {
        for (cGameObject* entry : list->children()) {
            Entry e{entry, entry->findChild(std::string("image")), entry->findChild(std::string("shadow"))};
            if (e.image) e.image->setVisible(false);
            if (e.shadow) e.shadow->setVisible(true);
            // The key is the entry's object name, which must equal the achievement's name in the
            // game state for show() and the glow to find it. An entry lacking an image or shadow
            // keeps a null there, so users of the map test both.
            m_entries[entry->name()] = e;
        }
    }
    setChildEventHandler(NameId("exit"), onClickEvent(),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cAchievementsWindow::onExit)));
    deleteAfterHide = true;
    g_openScreen = this;
}

cAchievementsWindow::~cAchievementsWindow() {
    m_entries.clear();
    // Another screen may have registered itself since; destroying this one must not unregister
    // that one.
    if (g_openScreen == this) g_openScreen = nullptr;
    m_historyHolder.deleteWindow();
    // The popup is a child and goes with the screen; its deletion must not call back.
    if (m_infoPopup) m_infoPopup->setEventHandler(onDeleteEvent(), cSharedPtr<cDelegateBase>());
}

void cAchievementsWindow::show() {
    m_glowTimer = 3.0f;
    hideLocation();
    const cGameState* state = cGameState::current();
    const size_t earned = state ? state->earnedAchievements.size() : 0;
    if (state) {
        for (const std::string& name : state->earnedAchievements) {
            const auto found = m_entries.find(NameId(name));
            // An earned achievement with no entry on this screen is skipped here but still counted
            // in the line below: 3 earned, one of them without an entry, among 10 entries gives
            // the numbers 3 and 10.
            if (found == m_entries.end()) continue;
            if (found->second.image) found->second.image->setVisible(true);
            if (found->second.shadow) found->second.shadow->setVisible(false);
        }
    }
    if (m_statistics) {
        m_statistics->properties().find("text")->setString(
            formatCountText(m_statusFormat, static_cast<int>(earned), static_cast<int>(m_entries.size())));
    }
    cHelpPhaseWindow::show();
    // Set but not overwritten with false: a repeated show() finds the panel already closed, and
    // the first answer must survive for close() to restore it.
    if (closePanel()) m_panelHidden = true;
    setChildEventHandler(NameId("history"), onClickEvent(),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cAchievementsWindow::onHistory)));
}

void cAchievementsWindow::update(float dt) {
    cHelpPhaseWindow::update(dt);
    // These exits also stop the glow timer, so time spent in the help tour or the history window
    // does not use up its 3 s.
    if (state() != kShown || isHelpActive()) return;
    const cSceneWindow* history = m_historyHolder.window();
    if (history && history->isVisible()) return;

    if (cGameState* state = cGameState::current(); state && !state->unseenAchievements.empty()) {
        m_glowTimer -= dt;
        if (m_glowTimer < 0.0f) {
            static const NameId glow("glow");
            for (const std::string& name : state->unseenAchievements) {
                const auto found = m_entries.find(NameId(name));
                if (found != m_entries.end()) found->second.entry->animations().play(glow);
            }
            // Emptying the list in the game state makes each award glow once, even across visits.
            // The timer stays below 0, so an award that joins the list while the screen is up
            // glows on the next update that gets this far.
            state->unseenAchievements.clear();
        }
    }

    // m_hovered outlives a popup whose 5 s ran out. While the pointer rests on the same icon
    // nothing reopens; it has to leave first, and a later update searches again.
    if (!m_hovered) {
        if (m_infoPopup) return;  // still closing
        for (const auto& [name, entry] : m_entries) {
            // Visibility tells the two looks apart, since show() leaves an earned entry with its
            // image and an unearned one with its shadow. The shadow opens the "?" popup, the image
            // the one with the achievement's own icon.
            if (entry.shadow && entry.shadow->isVisible() && entry.shadow->hitTestPointer()) {
                openInfoPopup(entry.shadow, "?", name.toString());
                return;
            }
            if (entry.image && entry.image->isVisible() && entry.image->hitTestPointer()) {
                openInfoPopup(entry.image, name.toString(), name.toString());
                return;
            }
        }
    } else if (!m_hovered->hitTestPointer()) {
        m_hovered = nullptr;
        // m_infoPopup stays set until the delete event arrives, so moving straight to another icon
        // waits for the old popup to finish hiding.
        if (m_infoPopup) m_infoPopup->close();
    }
}

void cAchievementsWindow::openInfoPopup(cGameObject* hovered, const std::string& icon, const std::string& achievement) {
    m_hovered = nullptr;
    if (m_infoPopup) m_infoPopup->close();
    m_hovered = hovered;
    m_infoPopup = new cAchievementInfoPopup(NameId("icons"), icon, achievement, this);
    // Attached before the popup is shown, so its deletion cannot pass unnoticed and leave
    // m_infoPopup dangling.
    m_infoPopup->setEventHandler(onDeleteEvent(), m_onInfoDeleted);
    m_infoPopup->show();
}

void cAchievementsWindow::close() {
    cHelpPhaseWindow::close();
    showLocationAndPanel(m_panelHidden);
    // With the map empty no icon can be hovered or glow. A closed screen is therefore not for
    // showing again; it deletes itself once hidden, and the next visit builds a new one.
    m_entries.clear();
}

void cAchievementsWindow::onExit(cGameObject*) {
    // Closing comes first, so listeners to "on_exit" run after the location and panel have been
    // restored.
    close();
    static const NameId exitEvent("on_exit");
    fireEvent(exitEvent);
}

void cAchievementsWindow::onHistory(cGameObject*) {
    if (isHelpActive()) return;
    m_historyHolder.open();
}

void cAchievementsWindow::onInfoPopupDeleted(cGameObject* sender) {
    // Only the current popup clears the pointer; the end of an earlier one leaves its successor in
    // place.
    if (sender == m_infoPopup) m_infoPopup = nullptr;
}
