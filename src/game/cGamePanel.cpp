// cGamePanel: construction from "games_panel", show and close, input, the frame's update, the
// special elements, fades, tooltips, the carried picture and the pause window.
#include "game/cGamePanel.h"
#include "minigames/cMinigame.h"

#include <algorithm>
#include <map>

#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "app/cWin32Data.h"
#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cHintActor.h"
#include "game/cInventory.h"
#include "game/cIspyController.h"
#include "game/cTextFrame.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cGameScene.h"
#include "screens/cDialogManager.h"
#include "screens/cGameMenuWindow.h"
#include "screens/cGuideWindow.h"
#include "screens/cMapWindow.h"

// Drives the in-game panel: the item strip, special elements, minigame bar, fades, tooltips,
// carried picture, and the pause and guide windows. The constructor builds the object tree, looks
// its parts up by marker and binds the button handlers; show() then poses those parts from the
// current cGameState. From there handleInput() turns the pointer and keys into animations and a
// hold time, and update() spends that time and finishes what was started. Much of the state is not
// in flags but in which animation is current on an object, so changing an animation name changes
// the logic too. Setters such as setSpecial() write the game state first and leave m_specialDirty
// for update() to settle.
cGamePanel* cGamePanel::s_panel = nullptr;

namespace {

const NameId& anim(const char* text) {
    // Interned once per distinct literal.
    static std::map<const char*, NameId> ids;
    // The map compares addresses, not characters, so callers must pass string literals. The
    // address of a temporary buffer could be reused for other text and would then return the
    // earlier name. Names made at run time go through NameId directly, as playPanelAnimation()
    // does.
    auto found = ids.find(text);
    if (found == ids.end()) found = ids.emplace(text, NameId(text)).first;
    return found->second;
}

// A window that is hiding counts as gone here, even while it is still visible.
bool isShowingOrShown(const cSceneWindow* window) {
    return window->state() == cSceneWindow::kShowing || window->state() == cSceneWindow::kShown;
}

// True from the start of an animation until another takes its place, also after it has finished.
// The panel reads it as a state: "show_inv_panel" being current means the strip is open or
// opening. A null object gives false, so a scene without that part needs no extra check.
bool hasCurrent(const cGameObject* object, const char* name) {
    return object && object->animations().hasCurrent(anim(name));
}

// True only while the animation is still running. Together with hasCurrent() it tells "opening"
// (both true) from "open" (current, but no longer playing).
bool plays(const cGameObject* object, const char* name) {
    return object && object->animations().isPlaying(anim(name));
}

// Walks up the parents from object, so an object counts as below itself; the fade clean-up relies
// on this to catch a fade on the very object it is given.
bool isBelow(const cGameObject* object, const cGameObject* root) {
    for (const cGameObject* o = object; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The "created" callback of the pause window: nothing; the creator already built it.
cSceneWindow* createPauseWindow(const NameId& name) {
    auto* window = new cModalWindow(name, nullptr);
    initFromSceneDescription(*window, name);
    return window;
}

cSceneWindow* createGuideWindow(const NameId& name) { return new cGuideWindow(name, nullptr); }

// Pointer over the object's local bounding box.
bool pointerOverBounds(cGameObject* object) {
    // The pick ray is taken in the object's own space and tested against its local box, so the
    // result follows the object as it moves or scales. A missing object or an empty box is never
    // hit.
    if (!object) return false;
    const cBox& box = object->transform().collision().localBox();
    if (box.isEmpty()) return false;
    cRay segment;
    object->transform().getLocalPickRay(segment);
    return box.intersectsSegment(segment);
}

// The pointer in world units.
cVec3 pointerPoint() { return cGameScene::instance()->pickRay().origin; }

}  // namespace

cGamePanel::cGamePanel(const NameId& name, cGameObject* parent) : cSceneWindow(name, parent), m_strip(this) {
    m_panelAnimation = NameId();
    // The newest panel becomes the shared one; the destructor clears the pointer only if it still
    // names that same panel.
    s_panel = this;
    if (!initFromSceneDescription(*this, name))
        VLOG(kLogError, "Game panel: no scene description '%s'\n", name.toString().c_str());
    m_stripLocked = false;
    m_sparkleEffect = new cGameObject(NameId("effect"), this);
    if (sceneDescriptionExists(NameId("active_area"))) initFromSceneDescription(*m_sparkleEffect, NameId("active_area"));
    m_strip.recordSlots();
    m_stripHold = -1.0f;
    m_hintButton = findByMarker(std::string("hint_region"));
    m_invPanel = findChild(std::string("inv_panel"));
    m_inventorySlider = findByMarker(std::string("inventory_slider"));
    m_goUp = findByMarker(std::string("goup"));
    m_goDown = findByMarker(std::string("godown"));
    m_specialRoot = findByMarker(std::string("special"));
    if (m_specialRoot) {
        // A worklist that grows while it is walked: the direct children come first, then the
        // children of each element carrying a "special" property. With children A and B where only
        // A has the property, and A holds A1, the order is A, B, A1. The loop goes by index
        // because the insert may move the vector's storage.
        std::vector<cGameObject*> pending(m_specialRoot->children().begin(), m_specialRoot->children().end());
        for (size_t i = 0; i < pending.size(); ++i) {
            cGameObject* element = pending[i];
            m_specialElements.push_back(element);
            if (element->properties().entries().count(NameId("special")))
                pending.insert(pending.end(), element->children().begin(), element->children().end());
        }
    }
    // Without markers of their own, the areas that open the strip and keep it open are both the
    // strip itself.
    if (!m_goUp) m_goUp = m_invPanel;
    if (!m_goDown) m_goDown = m_invPanel;
    m_clipRect = m_invPanel ? m_invPanel->findChild(std::string("clip_rect")) : nullptr;
    // The hidden-object search controller comes with the hidden-object search.
    setSort(10, true);
    m_scrollLeft = findByMarker(std::string("moveleft"));
    m_scrollRight = findByMarker(std::string("moveright"));
    const NameId onClick("on_click");
    const NameId onCheck("on_check");
    // Ties a marker's event to a method of this panel, so a scene can add or rename a button by
    // its marker alone.
    auto bind = [this](const char* marker, const NameId& event, void (cGamePanel::*handler)(cGameObject*)) {
        setChildEventHandler(NameId(marker), event, cSharedPtr<cDelegateBase>(makeDelegate(this, handler)));
    };
    bind("inventory_slider", onClick, &cGamePanel::onSliderClick);
    bind("moveleft", onClick, &cGamePanel::onMoveLeft);
    bind("moveright", onClick, &cGamePanel::onMoveRight);
    bind("menu", onClick, &cGamePanel::onMenuClick);
    bind("note", onClick, &cGamePanel::onNoteClick);
    bind("freeze", onCheck, &cGamePanel::onFreezeCheck);
    bind("note2", onClick, &cGamePanel::onNote2Click);
    bind("lock_inv", onCheck, &cGamePanel::onLockCheck);
    bind("map", onClick, &cGamePanel::onMapClick);
    bind("map", NameId("on_select"), &cGamePanel::onMapSelect);
    bind("map", NameId("on_leave"), &cGamePanel::onMapLeave);
    m_arrowLeft = m_scrollLeft;
    m_arrowRight = m_scrollRight;
    m_menuButton = findByMarker(std::string("menu"));
    m_exitButton = findByMarker(std::string("exit"));
    m_onZoomedOut = cSharedPtr<cDelegateBase>(makeDelegate(this, &cGamePanel::onZoomedOut));
    setSort(11, false);
    m_hintSceneResource.acquire(NameId("hint"));
    if (m_hintSceneResource.get()) {
        // A hidden instance of the "hint" scene, built only when that resource was found.
        m_hintSceneDefaults = new cGameObject(NameId("default"), this);
        initFromSceneDescription(*m_hintSceneDefaults, NameId("hint"));
        m_hintSceneDefaults->setVisible(false);
    }
    m_noteButton = findByMarker(std::string("note"));
    m_guideButton = findByMarker(std::string("guide"));
    if (m_guideButton) {
        const cGame* game = cGame::instance();
        if (!(game && game->guideAvailable())) {
            if (cGameObject* root = findByMarker(std::string("guide_root"))) root->setVisible(false);
        }
        m_guideButton->setEventHandler(onClick, cSharedPtr<cDelegateBase>(makeDelegate(this, &cGamePanel::onGuideClick)));
    }
    cGameObject* sceneRoot = &cGameScene::instance()->root();
    // Both windows are created on demand under the scene root rather than under the panel, so
    // deleting the panel does not take them along; the destructor does that through the holders.
    m_guideHolder.setup(NameId("guide"), sceneRoot, false);
    m_guideHolder.setCreator(&createGuideWindow);
    m_pauseHolder.setup(NameId("window_pause"), sceneRoot, false);
    m_pauseHolder.setCreator(&createPauseWindow);
    m_tooltipDeleted = cSharedPtr<cDelegateBase>(makeDelegate(this, &cGamePanel::onTooltipDeleted));
    // Kept in a member because the destructor must hand the same delegate back to remove the
    // listener.
    m_activation = cSharedPtr<cDelegate>(makeDelegate(this, &cGamePanel::onActivation));
    cWin32Data::instance()->addActivationListener(m_activation);
    m_ispySearch = new cIspyController(this);
}

// Undoes what reaches outside the panel before its members go: the activation listener, flying
// items, faded objects, the tooltip's callback and the windows under the scene root.
cGamePanel::~cGamePanel() {
    cWin32Data::instance()->removeActivationListener(m_activation);
    flushFlyingItems();
    if (s_panel == this) s_panel = nullptr;
    // Faded objects may belong to a location that lives on, so each is put in its final state
    // instead of being left half transparent.
    restoreAllFades();
    // The tooltip hangs under the scene root and can outlive the panel; without this its deletion
    // would call onTooltipDeleted() on a destroyed object.
    if (m_mapTooltip) m_mapTooltip->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>());
    // The pause window and the guide live under the scene root; their holders let go of them.
    m_pauseHolder.deleteWindow();
    m_guideHolder.deleteWindow();
    delete m_ispySearch;
    m_ispySearch = nullptr;
}

// ---- Show and close ----

void cGamePanel::show() {
    const cGameState* state = cGameState::current();
    // Nothing happens without a game state, while the state keeps the panel off, or when the panel
    // is already fully shown.
    if (!state || !state->panelShown || this->state() == kShown) return;
    m_specialDirty = false;
    if (!m_specialElements.empty()) {
        // Everything special is hidden first, then the modes switched on in the game state go
        // straight to "main", without the "activate" animation that setSpecial() plays for a new
        // one.
        for (cGameObject* element : m_specialElements) element->setVisible(false);
        for (const auto& [mode, on] : state->specialPanelModes) {
            if (!on) continue;
            if (cGameObject* element = specialElement(mode)) {
                element->setVisible(true);
                element->animations().play(anim("main"));
            }
        }
    }
    flushFlyingItems();
    if (m_hintButton) m_hintButton->setVisible(state->hintButtonShown);
    cSceneWindow::show();
    m_minigamePanelShown = plays(this, "show_mgame_panel");
    minigamePanelStep();
    // A search left running is dropped with the hidden-object search.
    transform().setLocalMatrix(cMatrix().makeTranslation({0.0f, 0.0f, -100.0f}));
    // hintClock doubles as the progress of "hint_fill", so it is capped at 1 in the game state
    // itself before it is used: 0.4 poses the animation at 40 percent, while a stored 1.7 becomes
    // 1.0.
    cGameState* writable = cGameState::current();
    if (writable->hintClock < 1.0f) {
        animations().play(anim("hint_fill"));
        animations().stop(anim("hint_fill"));
    }
    if (!m_stripLocked && hasCurrent(m_invPanel, "show_inv_panel")) m_invPanel->animations().play(anim("hide_inv_panel"));
    writable->hintClock = std::min(writable->hintClock, 1.0f);
    animations().setProgress(anim("hint_fill"), writable->hintClock);
    if (cHintInterface* hint = hintButton()) hint->recheckIfDisabled();
    // Emptying the remembered name first makes the next call go through; selectCursorName() would
    // otherwise return early if "cursor" was the last name selected.
    m_cursorName.clear();
    selectCursorName("cursor");
    m_strip.rebuild();
    VLOG(kLogPlain, "Game panel: shown with %zu item(s) in the strip, %zu stored\n", m_strip.items().size(),
         state->inventory.size());
    deleteHintScenes();
    if (m_ispySearch) m_ispySearch->reset();
    animations().play(anim("show_ispy_panel"));
    animations().stop(anim("show_ispy_panel"));
    if (m_noteButton) m_noteButton->setEnabled(true);
    setMapVisible(state->mapButtonVisible);
    if (cGameObject* map = findByMarker(std::string("map"))) map->setEnabled(state->mapButtonEnabled);
    if (m_invPanel) m_invPanel->setEnabled(true);
    if (cHintInterface* hint = hintButton()) hint->reevaluate();
    if (cGameObject* root = findByMarker(std::string("guide_root"))) {
        // Asked again at each show, because the answer may have changed since the constructor hid
        // the root.
        const cGame* game = cGame::instance();
        root->setVisible(game && game->guideAvailable());
    }
    refreshSpecialHandlers();
    // One pass with no time elapsed brings the parts in line with the state at once without
    // running down any timer; it does nothing if a window blocks the panel.
    update(0.0f);
}

void cGamePanel::close() {
    cSceneWindow::close();
    m_strip.select(nullptr);
    deleteHintScenes();
    flushFlyingItems();
}

// ---- Input ----

bool cGamePanel::handleInput() {
    // True is returned while a special element is still changing, while the wrong-click window of
    // the search is up, when the game menu was just opened, or while the panel is not fully shown.
    // A click that reached a special handler does not by itself make the result true.
    if (m_specialDirty) return true;
    if (m_ispySearch && m_ispySearch->wrongWindowUp()) return true;
    // The special elements take no input while a minigame panel is up or a hidden-object search
    // runs.
    if (m_specialRoot) m_specialRoot->setEnabled(!m_minigamePanelShown && !(m_ispySearch && m_ispySearch->isRunning()));
    const cGame* game = cGame::instance();
    if (!game || game->isIdle()) {
        const cWin32Input* input = cWin32Input::instance();
        if (input->isPressed(1)) {
            openGameMenu();
            return true;
        }
        if (m_invPanel && m_invPanel->isEnabled()) {
            // With a slider the strip opens by click only, so all this does is start the
            // half-second countdown when the player presses outside an open strip. Without one the
            // strip follows the pointer, in the branches below.
            if (m_inventorySlider) {
                if (input->isPressed(kMousePrimary) && !pointerOverBounds(m_invPanel) &&
                    hasCurrent(m_invPanel, "show_inv_panel"))
                    m_stripHold = 0.5f;
            } else if (pointerOverBounds(m_goUp) || m_stripLocked) {
                // Renewed on each pass while the pointer stays in the opening area or the strip is
                // locked, so the countdown in runStripTimer() only gets anywhere after the pointer
                // has left.
                m_stripHold = 0.5f;
                // A strip that is just closing is left to finish; it opens on a later pass if the
                // pointer is still there.
                if (!hasCurrent(m_invPanel, "show_inv_panel") && !plays(m_invPanel, "hide_inv_panel"))
                    m_invPanel->animations().play(anim("show_inv_panel"));
            } else if (pointerOverBounds(m_goDown) && hasCurrent(m_invPanel, "show_inv_panel")) {
                m_stripHold = 0.5f;
            }
        }
        if (input->isPressed(kMousePrimary)) {
            cScriptResource* script = game ? game->mainScript() : nullptr;
            for (cGameObject* object : m_specialHandlerObjects) {
                if (!object->hasFlags(kReallyVisible | kReallyEnabled) || !object->hitTestPointer()) continue;
                if (!script || !script->getState()) continue;
                // The object's name is queued as the argument before the call that takes it, so
                // these two lines must stay together and in this order.
                script->getState()->queueStringArg(object->name().toString());
                script->getState()->call("onGameSpecial");
            }
        }
    }
    return state() != kShown;
}

void cGamePanel::collectRenderables(renderList& list, RenderContext*& context) {
    list.emplace_back(context, this);
    cSceneWindow::collectRenderables(list, context);
}

// ---- The frame ----

bool cGamePanel::isBlockedByWindow() const {
    // The four windows block differently: the pause window while visible, the game menu while it
    // is open, a message box only while visible and showing or shown, and the guide for as long as
    // its window exists.
    const cSceneWindow* pause = m_pauseHolder.window();
    if (pause && pause->isVisible()) return true;
    if (cGameMenuWindow::openMenu()) return true;
    const cSceneWindow* box = messageBoxRecords().boxOnScreen;
    if (box && box->isVisible() && isShowingOrShown(box)) return true;
    return m_guideHolder.window() != nullptr;
}

void cGamePanel::update(float dt) {
    // A blocking window stops everything below, including strip timers, fades and flying items,
    // which carry on from the same point once it is gone.
    if (isBlockedByWindow()) return;
    updatePendingItemHint();
    // When an animation started by playPanelAnimation() ends, the panel returns to "main". Storing
    // "default" marks it as at rest, so "main" is started once and not on each frame.
    if (m_panelAnimation.isValid() && m_panelAnimation != anim("default") && !animations().isPlaying(m_panelAnimation)) {
        animations().play(anim("main"));
        m_panelAnimation = anim("default");
    }
    updateSpecialElements();
    m_strip.update(dt);
    // Runs from the back so that erasing one entry does not shift those still to be looked at. A
    // finished scene is flagged for deletion before the panel lets go of its pointer.
    for (size_t i = m_hintScenes.size(); i-- > 0;) {
        if (m_hintScenes[i]->animations().isAnyPlaying()) continue;
        m_hintScenes[i]->setFlags(kDeleteMe, true, false);
        m_hintScenes.erase(m_hintScenes.begin() + i);
    }
    updateFlyingItems(dt);
    updateFades(dt);
    cSceneWindow::update(dt);
    const cGame* game = cGame::instance();
    if (!game || game->isIdle()) {
        // The strip's countdown and the search advance only while the game is idle, so a busy game
        // does not use up the hold time.
        runStripTimer(dt);
        if (m_ispySearch) m_ispySearch->update(dt);
    }
    minigamePanelStep();
}

void cGamePanel::runStripTimer(float dt) {
    // Counts down only after the opening animation has ended and while no item in the strip is
    // marked as held. From 0.5 with frames of 0.2 it goes 0.3, 0.1, -0.1, and the third frame
    // closes the strip.
    if (m_stripHold > 0.0f && !m_strip.heldMarked() && !plays(m_invPanel, "show_inv_panel")) {
        // A hold of 1000 or more is never reduced, which lets a caller of showStrip() keep the
        // strip open without a time limit.
        if (m_stripHold < 1000.0f) m_stripHold -= dt;
        if (m_stripHold < 0.0f && !m_stripLocked && hasCurrent(m_invPanel, "show_inv_panel"))
            m_invPanel->animations().play(anim("hide_inv_panel"));
    }
}

void cGamePanel::updateSpecialElements() {
    // m_specialDirty is cleared and then set again by any visible element still animating, so this
    // repeats each frame until all have settled; handleInput() holds back input in the meantime.
    // An element ends either in "main" or hidden, depending on which animation was current.
    if (!m_specialDirty || m_specialElements.empty()) return;
    m_specialDirty = false;
    for (cGameObject* element : m_specialElements) {
        if (!element->hasFlags(kReallyVisible)) continue;
        const bool activating = element->animations().hasCurrent(anim("activate"));
        const bool deactivating = element->animations().hasCurrent(anim("deactivate"));
        if (!activating && !deactivating) continue;
        if (plays(element, "activate") || plays(element, "deactivate")) {
            m_specialDirty = true;
        } else if (!deactivating) {
            element->animations().play(anim("main"));
        } else {
            element->setVisible(false);
        }
    }
}

void cGamePanel::updateFades(float dt) {
    // The index moves on only when an entry stays, because erasing brings the next one into the
    // same place.
    for (size_t i = 0; i < m_fades.size();) {
        FadeEntry& entry = m_fades[i];
        entry.timeLeft -= dt;
        if (entry.timeLeft > 0.0f) {
            // The fade lasts 0.3, the time addFade() stores. With 0.1 left, a fade-out has alpha
            // 0.33 and a fade-in 0.67.
            const float a = entry.fadeOut ? entry.timeLeft / 0.3f : 1.0f - entry.timeLeft / 0.3f;
            // An object fading out must stay visible until its time is up; restore() hides it at
            // the end.
            entry.object->setVisible(true);
            entry.object->transform().setLocalColor({1.0f, 1.0f, 1.0f, a});
            ++i;
        } else {
            // Must come before the erase, since entry refers into the vector.
            restore(entry);
            m_fades.erase(m_fades.begin() + i);
        }
    }
}

void cGamePanel::minigamePanelStep() {
    const cGameState* state = cGameState::current();
    if (!state) return;
    // Compares what the animations show with what the game state wants and acts only on a
    // difference, so it can run on each frame and still start a change once. Playing the show or
    // hide animation below is what makes the two agree again.
    const bool up = hasCurrent(this, "show_mgame_panel") || hasCurrent(this, "show_mgame_panel_part");
    const bool wanted = !state->minigamePanel.empty();
    if (up == wanted) return;
    m_minigamePanelShown = wanted;
    if (cGameObject* text = findByMarker(std::string("mgame_text"))) {
        // The bar's text is looked up by a three-part path ending in the minigame's name: "lock"
        // would give minigame\minigame\lock.
        if (wanted) text->properties().find("text_id")->setString("minigame\\minigame\\" + state->minigamePanel);
        else text->properties().find("text")->setString(std::string());
    }
    // From difficulty 2 upwards the button's mode is left alone; below that it switches between
    // skipping the minigame and giving hints.
    cHintInterface* hint = state->difficulty < 2 ? hintButton() : nullptr;
    if (hint) hint->setMode(wanted ? cHintInterface::kSkipMode : cHintInterface::kHintMode);
    if (wanted) {
        if (hasCurrent(m_invPanel, "show_inv_panel")) m_invPanel->animations().play(anim("hide_inv_panel"));
        animations().play(anim("show_mgame_panel"));
        // A disabled strip is passed over by handleInput() and onSliderClick(), so it cannot be
        // opened during a minigame.
        if (m_invPanel) m_invPanel->setEnabled(false);
    } else {
        if (m_invPanel) m_invPanel->setEnabled(true);
        animations().play(anim("hide_mgame_panel"));
    }
}

void cGamePanel::render() {
    drawFlyingItems();
    if (m_carriedPicture.empty()) return;
    // The picture is drawn at half size and offset from the pointer: a pointer at (100, 200, 0)
    // puts it at (150, 150, 2).
    const cVec3 p = pointerPoint();
    cMatrix world;
    world.makeTranslationScale({p.x + 50.0f, p.y - 50.0f, p.z + 2.0f}, {0.5f, 0.5f, 0.5f});
    cDirectGraphics::setWorldMatrix(world);
    m_carriedPicture.draw(transform().worldColor());
}

// ---- Operations of other parts ----

void cGamePanel::showStrip(bool show, float hold) {
    if (!m_invPanel) return;
    if (show) {
        // The hold is taken over even if the strip is open already, so a repeated call extends or
        // shortens the time left.
        m_stripHold = hold;
        if (!hasCurrent(m_invPanel, "show_inv_panel") && !plays(m_invPanel, "hide_inv_panel"))
            m_invPanel->animations().play(anim("show_inv_panel"));
    } else {
        // Zero disarms runStripTimer(), so the closing started here is not started a second time.
        // The strip's lock is not consulted on this path.
        m_stripHold = 0.0f;
        if (hasCurrent(m_invPanel, "show_inv_panel")) m_invPanel->animations().play(anim("hide_inv_panel"));
    }
}

cGameObject* cGamePanel::specialElement(const std::string& name) const {
    for (cGameObject* element : m_specialElements)
        if (element->name().toString() == name) return element;
    return nullptr;
}

void cGamePanel::setSpecial(const std::string& action, const std::string& name) {
    cGameState* state = cGameState::current();
    if (!state) return;
    if (action == "add") {
        // Adding a mode that is on already changes nothing and does not replay its animation; an
        // entry stored as false is switched on.
        auto found = state->specialPanelModes.find(name);
        if (found != state->specialPanelModes.end() && found->second) return;
        state->specialPanelModes[name] = true;
        if (cGameObject* element = specialElement(name)) {
            element->setVisible(true);
            element->animations().play(anim("activate"));
        }
        m_specialDirty = true;
    } else if (action == "remove") {
        if (!state->specialPanelModes.erase(name)) return;
        if (cGameObject* element = specialElement(name)) {
            element->setVisible(true);
            element->animations().play(anim("deactivate"));
            // An element without a "deactivate" animation never has it as current, and
            // updateSpecialElements() would pass it by, so it is hidden here at once.
            if (!element->animations().hasCurrent(anim("deactivate"))) element->setVisible(false);
        }
        m_specialDirty = true;
    } else {
        return;
    }
    if (m_specialDirty) refresh(true, true);
}

void cGamePanel::refreshSpecialHandlers() {
    const cGameState* state = cGameState::current();
    if (!state) return;
    // Only adds to the list, and skips objects already in it, so calling this again does not make
    // one click run the script twice for the same object.
    for (const std::string& name : state->specialHandlers) {
        cGameObject* object = findByMarker(name);
        if (object && std::find(m_specialHandlerObjects.begin(), m_specialHandlerObjects.end(), object) ==
                          m_specialHandlerObjects.end())
            m_specialHandlerObjects.push_back(object);
    }
}

void cGamePanel::playPanelAnimation(const std::string& name) {
    // Remembered so that update() can notice the end of the animation and return the panel to
    // "main".
    m_panelAnimation = NameId(name.c_str());
    animations().play(m_panelAnimation);
}

void cGamePanel::setMapVisible(bool visible) {
    if (cGameObject* map = findByMarker(std::string("map"))) map->setVisible(visible);
}

void cGamePanel::setMapEnabled(bool enabled) {
    if (cGameObject* map = findByMarker(std::string("map"))) map->setEnabled(enabled);
}

void cGamePanel::openMap() {
    const cGame* game = cGame::instance();
    const cGameLocation* location = game ? game->currentLocation() : nullptr;
    // Refused without a current location, while that location is disabled, or when a map window
    // exists already.
    if (!location || !location->isEnabled() || cMapWindow::openWindow()) return;
    (new cMapWindow(cMapWindow::windowName(), this, nullptr))->show();
}

void cGamePanel::selectCursorName(const std::string& name) {
    if (name == m_cursorName) return;
    m_cursorName = name;
    if (const cGameState* state = cGameState::current()) state->selectCursor(name);
}

void cGamePanel::showSparkle(const cMatrix& world) {
    // A sparkle still running is not moved or restarted; a request made in the meantime is
    // dropped.
    if (!m_sparkleEffect || plays(m_sparkleEffect, "active")) return;
    m_sparkleEffect->transform().setWorldMatrix(world);
    m_sparkleEffect->animations().play(anim("active"));
}

void cGamePanel::resetSparkle() {
    if (!m_sparkleEffect || !plays(m_sparkleEffect, "active")) return;
    m_sparkleEffect->transform().setLocalMatrix(cMatrix().makeTranslation({0.0f, 0.0f, 1000.0f}));
    m_sparkleEffect->animations().setProgress(anim("active"), 1.0f);
}

void cGamePanel::addFade(cGameObject* object, bool fadeOut) {
    // Keeps a plain pointer, so whoever deletes the object must first call dropFadesUnder() or
    // restoreFadesUnder() on it or on a parent. Nothing changes on the object until the next
    // updateFades().
    if (object) m_fades.push_back({fadeOut, 0.3f, object});
}

void cGamePanel::restore(const FadeEntry& entry) {
    // The end state of either direction: a faded-out object is hidden but gets its full colour
    // back, so that a later show does not bring it up transparent.
    entry.object->setVisible(!entry.fadeOut);
    entry.object->transform().setLocalColor({1.0f, 1.0f, 1.0f, 1.0f});
}

void cGamePanel::dropFadesUnder(cGameObject* object) {
    // Forgets the fades without touching the objects, unlike restoreFadesUnder(), which first
    // takes them to their end state.
    m_fades.erase(std::remove_if(m_fades.begin(), m_fades.end(),
                                 [object](const FadeEntry& e) { return isBelow(e.object, object); }),
                  m_fades.end());
}

void cGamePanel::restoreFadesUnder(cGameObject* object) {
    for (size_t i = 0; i < m_fades.size();) {
        if (isBelow(m_fades[i].object, object)) {
            restore(m_fades[i]);
            m_fades.erase(m_fades.begin() + i);
        } else {
            ++i;
        }
    }
}

void cGamePanel::restoreAllFades() {
    for (const FadeEntry& entry : m_fades) restore(entry);
    m_fades.clear();
}

void cGamePanel::flushFlyingItems() { flushFlights(); }

void cGamePanel::deleteHintScenes() {
    for (cGameObject* scene : m_hintScenes) scene->setFlags(kDeleteMe, true, false);
    m_hintScenes.clear();
}

void cGamePanel::showItemTooltip(const std::string& item, cGameObject* hover) {
    if (item.empty()) return;
    NamePath id;
    id.section = NameId("inventory");
    id.group = NameId("inventory");
    id.key = NameId(item.c_str());
    const std::u16string& text = cTextManager::instance()->getText(id);
    cTextFrame* tooltip = cTextFrame::current();
    // With no object under the pointer, or no text for the item, an open tooltip is closed
    // instead.
    if (!hover || text.empty()) {
        if (tooltip) tooltip->close();
        return;
    }
    // Only a fully shown frame is reused. One that is still appearing or already going is hidden,
    // and a new one takes over.
    if (!tooltip || tooltip->state() != kShown) {
        if (tooltip) tooltip->setVisible(false);
        tooltip = new cTextFrame(NameId("text_frame"), nullptr);
        tooltip->show();
        cGameScene::instance()->queueAttach(tooltip, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    }
    tooltip->showText(text, hover, 10.0f);
    tooltip->transform().setLocalMatrix(cMatrix().makeTranslation({-1000.0f, -1000.0f, -1000.0f}));
    tooltip->setSort(200, true);
}

void cGamePanel::setCarriedPicture(const cGModel* model) {
    if (model && !model->empty()) {
        m_carriedPicture.assign(*model);
    } else {
        // An empty model stands for "nothing carried"; render() tests for it and draws no picture.
        cGModel none;
        m_carriedPicture.assign(none);
    }
}

void cGamePanel::onActivation(bool active) {
    cSceneWindow* pause = m_pauseHolder.window();
    if (!active) {
        // A pause window left from an earlier loss of focus, perhaps still closing, is discarded
        // first; otherwise isBlockedByWindow() would see it and no new one would open.
        if (pause && pause->isVisible()) {
            pause->setFlags(kDeleteMe, true, false);
            // The deletion callback is removed and the holder told directly, so that the real
            // deletion later on does not report a window the holder has already let go of.
            pause->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>());
            m_pauseHolder.onWindowDeleted(pause);
        }
        const cGame* game = cGame::instance();
        const bool idle = !game || game->isIdle();
        const bool diaryOrNote = game && game->isDiaryOrNoteShown();
        // The pause window appears only over an idle game with the panel visible and no other
        // window, diary or note in the way; in the other cases losing the focus opens nothing.
        if (idle && !isBlockedByWindow() && !diaryOrNote && isVisible()) {
            VLOG(kLogPlain, "Game panel: the game lost the focus; pause window\n");
            m_pauseHolder.open();
        }
    } else if (pause && pause->isVisible()) {
        VLOG(kLogPlain, "Game panel: the focus is back; the pause window closes\n");
        // Set before close(), so that the window is deleted once its hiding has ended.
        pause->deleteAfterHide = true;
        pause->close();
    }
}

void cGamePanel::openGameMenu() {
    // The menu does not open over the guide, and a running dialog is then left alone as well.
    if (m_guideHolder.window()) return;
    // A running dialog goes from under the menu; it starts again from its first line afterwards.
    if (cGame* game = cGame::instance(); game && game->dialogManager()) game->dialogManager()->stop();
    cGameMenuWindow::open();
}

// ---- Button handlers ----

void cGamePanel::onSliderClick(cGameObject* /*sender*/) {
    if (!m_invPanel || !m_invPanel->isEnabled()) return;
    // Clicks during either animation are ignored, so a fast double click cannot reverse the strip
    // halfway.
    if (plays(m_invPanel, "hide_inv_panel") || plays(m_invPanel, "show_inv_panel")) return;
    m_invPanel->animations().play(anim(hasCurrent(m_invPanel, "show_inv_panel") ? "hide_inv_panel" : "show_inv_panel"));
}

void cGamePanel::onMoveLeft(cGameObject* /*sender*/) { m_strip.scrollLeft(); }
void cGamePanel::onMoveRight(cGameObject* /*sender*/) { m_strip.scrollRight(); }
void cGamePanel::onMenuClick(cGameObject* /*sender*/) { openGameMenu(); }

void cGamePanel::onNoteClick(cGameObject* /*sender*/) {
    // The diary stays shut while a minigame is current.
    if (cMinigame::current) return;
    if (cGame* game = cGame::instance()) game->openDiary();
}

void cGamePanel::onNote2Click(cGameObject* /*sender*/) {
    if (cMinigame::current) return;
    if (cGame* game = cGame::instance()) game->openNote();
}

void cGamePanel::onFreezeCheck(cGameObject* /*sender*/) {
    const cGame* game = cGame::instance();
    if (cGameLocation* location = game ? game->currentLocation() : nullptr) location->setFrozen(!location->isFrozen());
}

void cGamePanel::onLockCheck(cGameObject* sender) {
    // Copies the button's "check" value into m_stripLocked, which keeps the strip from closing by
    // its timer.
    if (sender) sender->properties().find("check")->getBool(m_stripLocked);
}

void cGamePanel::onMapClick(cGameObject* /*sender*/) { openMap(); }

void cGamePanel::onMapSelect(cGameObject* sender) {
    // One map tooltip at a time: the pointer stays set until the mouse leaves the button or the
    // frame is deleted.
    if (m_mapTooltip) return;
    NamePath id(std::string("default\\default\\use_map"));
    const std::u16string& text = cTextManager::instance()->getText(id);
    if (text.empty()) return;
    cTextFrame* tooltip = cTextFrame::current();
    // Unlike in showItemTooltip(), a frame that is still appearing is reused here too.
    if (!tooltip || !isShowingOrShown(tooltip)) {
        tooltip = new cTextFrame(NameId("text_frame"), nullptr);
        tooltip->show();
        tooltip->setSort(110, true);
    }
    tooltip->transform().setLocalMatrix(cMatrix().makeTranslation({-1000.0f, -1000.0f, -1000.0f}));
    tooltip->showText(text, sender, 2.5f);
    tooltip->animations().applyMotion(true);
    cGameScene::instance()->queueAttach(tooltip, &cGameScene::instance()->root(), cSharedPtr<cDelegateBase>());
    // The frame may go away by itself, and this callback then clears m_mapTooltip so that no
    // dangling pointer remains.
    tooltip->setEventHandler(NameId("on_delete"), m_tooltipDeleted);
    m_mapTooltip = tooltip;
}

void cGamePanel::onMapLeave(cGameObject* /*sender*/) {
    // The frame is only forgotten here, not closed. Its callback must go as well: if it is deleted
    // after a new map tooltip has opened, it would clear the pointer to the new one.
    if (m_mapTooltip) m_mapTooltip->setEventHandler(NameId("on_delete"), cSharedPtr<cDelegateBase>());
    m_mapTooltip = nullptr;
}

void cGamePanel::onTooltipDeleted(cGameObject* /*sender*/) { m_mapTooltip = nullptr; }

void cGamePanel::onGuideClick(cGameObject* /*sender*/) {
    const cGame* game = cGame::instance();
    const cSceneWindow* movie = game ? game->moviePlayer() : nullptr;
    // The guide does not open over a movie that is showing; one that is already hiding does not
    // prevent it.
    if (movie && movie->isVisible() && isShowingOrShown(movie)) return;
    m_guideHolder.open();
}
