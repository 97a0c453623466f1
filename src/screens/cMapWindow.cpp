// cMapWindow: building the places from the game state, the reveals while showing, the focus and
// tooltips, the travel question to the "map" script and the hint window.
#include "screens/cMapWindow.h"

#include <algorithm>

#include "app/cScriptState.h"
#include "app/cWin32Input.h"
#include "core/Math.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGamePanel.h"
#include "game/cGameState.h"
#include "game/cTextFrame.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/cDiaryWindow.h"
#include "screens/cOkWindow.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

// The constructor sets this, and the destructor clears it only if it still points to the window
// being destroyed, so a newer map stays registered.
cMapWindow* cMapWindow::s_open = nullptr;

namespace {

// Finds one of the prepared animation names by its text. A text outside the table gives an empty
// name, so a new animation must be added to the table before play or handleInput can use it.
const NameId& animName(const char* text) {
    static const NameId names[] = {NameId("show"), NameId("enabled"), NameId("disabled"), NameId("task"),
                                   NameId("new"),  NameId("current"), NameId("activate")};
    for (const NameId& name : names)
        if (name.toString() == text) return name;
    static const NameId none;
    return none;
}

const NameId& onClick() {
    static const NameId id("on_click");
    return id;
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void play(cGameObject* object, const char* anim) { object->animations().play(animName(anim)); }

void playSound(const char* name) {
    cResourceHandle<cSoundResource> sound;
    sound.acquireByName(name);
    if (sound) cSnd::instance()->soundChannel().play(sound.get(), false);
}

// The button is switched off for as long as a map exists: the constructor disables it and the
// destructor enables it. A missing panel or button is simply passed over.
void enablePanelDiaryButton(bool enabled) {
    cGamePanel* panel = cGamePanel::instance();
    if (cGameObject* button = panel ? panel->findByMarker(std::string("note")) : nullptr) button->setEnabled(enabled);
}

// Cuts spaces and control characters from both ends. The cast to u8 matters: where char is signed,
// the bytes of UTF-8 letters are negative, would count as 32 or less and would be cut off as well.
std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && u8(text[begin]) <= 32) ++begin;
    while (end > begin && u8(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

bool isShowingOrShown(const cSceneWindow* window) {
    return window->state() == cSceneWindow::kShowing || window->state() == cSceneWindow::kShown;
}

}  // namespace

const NameId& cMapWindow::windowName() {
    static const NameId id("map");
    return id;
}

std::vector<std::string> cMapWindow::splitPoints(const std::string& points) {
    std::vector<std::string> names;
    const std::string text = trimmed(points);
    size_t start = 0;
    // Empty pieces are dropped: "a, ,b" gives a and b. The loop runs while start equals the size,
    // so "a," still looks at the empty end, finds nothing there, and then start moves past the
    // size and ends it.
    while (start <= text.size() && !text.empty()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string piece = trimmed(text.substr(start, comma - start));
        if (!piece.empty()) names.push_back(piece);
        start = comma + 1;
    }
    return names;
}

// The passed name is ignored; the window is always "map". The base gets no parent, since the
// window joins its parent through queueAttach further down.
cMapWindow::cMapWindow(const NameId& /*name*/, cGameObject* parent, cDiaryWindow* owner)
    : cHelpPhaseWindow(windowName(), nullptr), m_owner(owner) {
    initFromSceneDescription(*this, windowName());
    // Regions are numbered from 1 without gaps. The search ends at the first missing number, so
    // with region_3 absent a region_4 would not be hidden. All found are hidden first, then the
    // one the game state names is shown.
    for (int i = 1;; ++i) {
        cGameObject* region = findByMarker("region_" + std::to_string(i));
        if (!region) break;
        region->setVisible(false);
    }

    cGameState* state = cGameState::current();
    std::vector<std::string> filter;
    if (state && !state->mapBackground.empty()) {
        if (cGameObject* back = findByMarker(state->mapBackground)) {
            back->setVisible(true);
            // The list restricts the map to the places that belong to this background. A missing
            // or blank "points" leaves the filter empty, and an empty filter lets every place
            // through.
            if (const auto& points = back->properties().find("points")) {
                std::string text;
                points->getString(text);
                filter = splitPoints(text);
            }
        }
    }

    const cGame* game = cGame::instance();
    const cGameLocation* current = game ? game->currentLocation() : nullptr;
    m_buttonsHolder = findByMarker(std::string("buttons"));
    if (m_buttonsHolder) {
        // Each button ends up in one of three ways: queued for its reveal, sorted as enabled or
        // disabled, or hidden. The new places are tested first, so a place on both lists is
        // revealed and not also classified here. Without a game state all the buttons are hidden.
        for (cGameObject* button : m_buttonsHolder->children()) {
            const std::string place = button->name().toString();
            if (!filter.empty() && !listed(filter, place)) {
                button->setVisible(false);
                continue;
            }
            if (state && listed(state->newMapPlaces, place))
                m_revealQueue.push_back(button);
            else if (state && listed(state->mapPlaces, place))
                classifyPlace(button, false);
            else
                button->setVisible(false);
            // Until the window is fully shown m_focus holds the button of the player's own
            // location, which showingStep marks as current. After that handleInput uses the same
            // field for the button under the pointer.
            if (button->isVisible() && current && current->name() == button->name()) m_focus = button;
        }
    }
    // The same numbering rule as for the regions: from 1, ending at the first gap.
    for (int i = 1;; ++i) {
        cGameObject* mark = findByMarker("mark_" + std::to_string(i));
        if (!mark) break;
        m_marks.push_back(mark);
    }

    VLOG(kLogPlain, "Map: %i place(s) to press, %i to reveal\n", int(m_enabledButtons.size()), int(m_revealQueue.size()));
    // A missing script does not keep the map from opening. askScript then answers no to each
    // place, so a click leads nowhere.
    m_mapScript.acquireByName("map");
    if (!m_mapScript) VLOG(kLogError, "Map: there is no script 'map'; no place can be travelled to\n");
    cGameScene::instance()->queueAttach(this, parent, cSharedPtr<cDelegateBase>());
    setChildEventHandler(NameId("close"), onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cMapWindow::onClose)));
    // Not every map description has a hint button, so it is bound only where it exists.
    if (findByMarker(std::string("hint_show")))
        setChildEventHandler(NameId("hint_show"), onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cMapWindow::onHint)));
    deleteAfterHide = true;
    setModal(true);
    setShowSound("paper");
    s_open = this;
    enablePanelDiaryButton(false);
}

cMapWindow::~cMapWindow() {
    if (s_open == this) s_open = nullptr;
    // The owner is used here and in hidingStep, so the diary window, when there is one, must live
    // at least as long as the map.
    if (m_owner) m_owner->showMapButton();
    if (cTextFrame* frame = cTextFrame::current()) frame->setFlags(0x80, true, false);
    enablePanelDiaryButton(true);
    m_mapScript.release();
}

// Sorts one place into the enabled or the disabled list, which decides whether handleInput reacts
// to it. It runs from the constructor for known places and from showingStep, with revealing set,
// for new ones.
void cMapWindow::classifyPlace(cGameObject* button, bool revealing) {
    cGameState* state = cGameState::current();
    const std::string place = button->name().toString();
    bool task = false;
    // Places with something to do are pointed out only at difficulties below 2. A disabled place
    // does not play "task" even then.
    if (state && state->difficulty < 2) task = state->hasDoableHint(place);
    if (!state || !listed(state->disabledMapPlaces, place)) {
        m_enabledButtons.push_back(button);
        if (task) play(button, "task");
    } else {
        // Known places get this animation from showingStep, which goes through the whole list. A
        // revealed place joins after that loop has run, so it has to be played here.
        if (revealing) play(button, "disabled");
        m_disabledButtons.push_back(button);
    }
}

void cMapWindow::show() {
    cHelpPhaseWindow::show();
    if (cGame* game = cGame::instance()) game->fireGameEvent("on_map_open");
    // Makes the next showingStep start the button animations.
    m_buttonsShown = false;
}

void cMapWindow::close() {
    cHelpPhaseWindow::close();
    if (cGame* game = cGame::instance()) game->fireGameEvent("on_map_close");
}

// Runs the opening in stages, one per call where needed: the window's own showing, all known
// places together, the new places one at a time, then the mark on the current location. Returning
// false keeps the window in its showing state, so the player can press nothing until the last
// stage is done.
bool cMapWindow::showingStep(float dt) {
    if (!cSceneWindow::showingStep(dt)) return false;
    if (!m_buttonsShown) {
        for (cGameObject* button : m_enabledButtons) {
            play(button, "show");
            play(button, "enabled");
        }
        for (cGameObject* button : m_disabledButtons) {
            play(button, "show");
            play(button, "disabled");
        }
        m_buttonsShown = true;
    }
    if (!m_revealQueue.empty()) {
        m_revealTimer -= dt;
        if (m_revealTimer > 0.0f) return false;
        cGameObject* button = m_revealQueue.front();
        // The button leaves the queue here and enters one of the two lists in classifyPlace, so
        // hidingStep will find it there.
        m_revealQueue.pop_front();
        play(button, "show");
        classifyPlace(button, true);
        const cGameState* state = cGameState::current();
        // A disabled place appears without being announced as new.
        if (!state || !listed(state->disabledMapPlaces, button->name().toString())) play(button, "new");
        playSound("spot_point");
        // The same timer spaces the reveals and the mark on the current location that follows the
        // last of them.
        m_revealTimer = kRevealDelay;
        return false;
    }
    if (m_focus) {
        m_revealTimer -= dt;
        if (m_revealTimer > 0.0f) return false;
        play(m_focus, "current");
        // Must be cleared before input starts, or handleInput would take this button for the one
        // under the pointer.
        m_focus = nullptr;
    }
    return true;
}

bool cMapWindow::hidingStep(float dt) {
    if (m_buttonsShown) {
        // The buttons vanish in the first hiding step, ahead of the window's own animation.
        // Clearing the flag keeps the later steps from doing it again.
        for (cGameObject* button : m_enabledButtons) button->setVisible(false);
        for (cGameObject* button : m_disabledButtons) button->setVisible(false);
        m_buttonsShown = false;
    }
    if (!cSceneWindow::hidingStep(dt)) return false;
    // The diary closes only after the map is fully hidden, and only if a journey was chosen. A map
    // closed by its button leaves the diary open.
    if (m_travelChosen && m_owner) m_owner->close();
    return true;
}

bool cMapWindow::handleInput() {
    // True stops the input here: while the map is appearing or hiding, and when the base class has
    // used the input itself.
    if (state() != kShown || cHelpPhaseWindow::handleInput()) return true;
    cGameScene* scene = cGameScene::instance();
    // Tooltips hang under the camera, or under the scene root when there is no camera.
    cGameObject* tooltipParent = scene->camera() ? static_cast<cGameObject*>(scene->camera()) : &scene->root();

    for (cGameObject* mark : m_marks) {
        if (!mark->isReallyVisible() || !mark->hitTestPointer()) continue;
        cTextFrame* frame = cTextFrame::current();
        // A frame that is still appearing or already up is used again; a missing or hiding one is
        // replaced.
        if (!frame || !isShowingOrShown(frame)) {
            frame = new cTextFrame(NameId("text_frame"), nullptr);
            frame->show();
            frame->setSort(110, true);
        }
        frame->transform().setLocalMatrix(cMatrix().makeTranslation({-1000.0f, -1000.0f, -1000.0f}));
        // The text id comes from the mark's name: a mark named x shows the text map\place\x.
        frame->showTextId(NamePath("map\\place\\" + mark->name().toString()), mark, 5.0f);
        frame->animations().applyMotion(true);
        scene->queueAttach(frame, tooltipParent, cSharedPtr<cDelegateBase>());
        break;
    }

    if (!m_focus) {
        // Disabled places are not in this list, so they get neither a tooltip nor a click.
        for (cGameObject* button : m_enabledButtons) {
            if (!button->hitTestPointer()) continue;
            cTextFrame* frame = cTextFrame::current();
            if (!frame || frame->state() != kShown) {
                frame = new cTextFrame(NameId("text_frame"), nullptr);
                frame->show();
                frame->setSort(200, true);
                scene->queueAttach(frame, tooltipParent, cSharedPtr<cDelegateBase>());
            }
            frame->showTextId(NamePath("hints\\location\\" + button->name().toString()), button, 5.0f);
            m_focus = button;
            m_focusZoom = button->findChild(std::string("zoom"));
            cAnimationSet& set = button->animations();
            // If the pointer comes back while the animation is running backwards, it turns round
            // from where it stands instead of jumping to its start.
            if (set.isPlaying(animName("activate")))
                set.setReversed(animName("activate"), false);
            else
                set.play(animName("activate"));
        }
        // The call that finds a button does not look at the mouse button; a press counts from the
        // next call on, when m_focus is set.
        return false;
    }

    // The optional "zoom" child counts as part of the button, so moving onto it does not drop the
    // focus.
    const bool over = m_focus->hitTestPointer() || (m_focusZoom && m_focusZoom->hitTestPointer());
    if (!over) {
        cAnimationSet& set = m_focus->animations();
        // Leaving plays the animation backwards. If it has already finished, it is started again
        // at its end, progress 1.0, and runs back to 0; if it is still at 0.4, it turns round
        // there.
        if (!set.isPlaying(animName("activate"))) {
            set.play(animName("activate"));
            set.setProgress(animName("activate"), 1.0f);
        }
        set.setReversed(animName("activate"), true);
        m_focus = nullptr;
        m_focusZoom = nullptr;
        return false;
    }
    if (!cWin32Input::instance()->isPressed(kMousePrimary)) return false;
    if (cTextFrame* frame = cTextFrame::current()) frame->showTextId(NamePath(), nullptr, 0.0f);
    const std::string place = m_focus->name().toString();
    const cGameState* state = cGameState::current();
    // A place still on the list of new places cannot be travelled to yet: the click is dropped
    // without asking the script.
    if (state && listed(state->newMapPlaces, place)) return false;
    if (askScript(place)) {
        // Set before close, because hidingStep reads it to decide whether the diary closes too.
        // When the script says no, the map stays open.
        m_travelChosen = true;
        close();
        return true;
    }
    return false;
}

// Asks the script's onElementPressed whether the player may travel to the place. The place name
// must be queued before the call. No script, or a function that returns nothing, means no.
bool cMapWindow::askScript(const std::string& place) {
    cScriptState* script = m_mapScript ? m_mapScript->getState() : nullptr;
    if (!script) return false;
    script->queueStringArg(place);
    script->call("onElementPressed");
    bool travel = false;
    if (script->getArgCount() > 0) script->getBool(1, travel);
    // Takes the results off the stack, so the next click does not read this answer again.
    script->clearStack();
    return travel;
}

void cMapWindow::onClose(cGameObject* /*sender*/) {
    // Played only for the close button; choosing a place calls close directly.
    playSound("paper");
    close();
}

void cMapWindow::onHint(cGameObject* /*sender*/) {
    cGameScene* scene = cGameScene::instance();
    auto* hint = new cOkWindow(NameId("hint_global_map"), nullptr);
    // The map keeps no pointer to the hint window, so the window has to remove itself once hidden.
    hint->deleteAfterHide = true;
    hint->show();
    scene->queueAttach(hint, scene->camera() ? static_cast<cGameObject*>(scene->camera()) : &scene->root(),
                       cSharedPtr<cDelegateBase>());
}
