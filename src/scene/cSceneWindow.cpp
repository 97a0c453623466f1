// cSceneWindow and cModalWindow: the show/hide state machine over the subtree's animations, the show
// sound and the modal stack; the message-box records; building a window from a scene description by name.
#include "scene/cSceneWindow.h"

#include "core/cLog.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

// Runs windows through hidden, showing, shown and hiding, with the subtree's named animations
// setting the pace. setState enters a state, starts its animation and records whether one really
// plays; update then asks the step method of the current state whether to move on. show and close
// only enter a state, and cModalWindow extends setState to keep the modal stack in line. The
// functions at the end track message boxes and fill an object from a scene description.
const NameId& cSceneWindow::appearName() {
    static const NameId id("appear");
    return id;
}
const NameId& cSceneWindow::mainName() {
    static const NameId id("main");
    return id;
}
const NameId& cSceneWindow::workingName() {
    static const NameId id("working");
    return id;
}
const NameId& cSceneWindow::disappearName() {
    static const NameId id("disappear");
    return id;
}

cSceneWindow::cSceneWindow(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    setVisible(false);
}

cSceneWindow::~cSceneWindow() { m_showSound.release(); }

bool cSceneWindow::handleInput() { return m_state != kShown; }

void cSceneWindow::update(float dt) {
    cGameObject::update(dt);
    // Only the state held at this point is tested, so one update makes at most one transition
    // here, even if the next state has no animation to wait for.
    switch (m_state) {
    case kShowing:
        if (showingStep(dt)) setState(kShown);
        break;
    case kShown:
        if (shownStep(dt)) setState(kHiding);
        break;
    case kHiding:
        if (hidingStep(dt)) {
            setState(kHidden);
            if (deleteAfterHide) setFlags(kDeleteMe, true, false);
        }
        break;
    default:
        break;
    }
}

bool cSceneWindow::showingStep(float) { return m_noAnimation || !animations().isPlaying(appearName()); }

bool cSceneWindow::shownStep(float) {
    // Here a missing animation means wait, not done as in the other two steps: the window stays up
    // until close is called. With a "working" animation it starts hiding by itself once that ends.
    if (m_noAnimation) return false;
    return !animations().isPlaying(workingName());
}

bool cSceneWindow::hidingStep(float) { return m_noAnimation || !animations().isPlaying(disappearName()); }

void cSceneWindow::setState(u32 state) {
    // Only re-entering the same state is blocked; a window marked for deletion can still change to
    // another one.
    if (state == m_state && (flags() & kDeleteMe)) return;
    m_state = state;
    switch (state) {
    case kHidden:
        setVisible(false);
        break;
    case kShowing:
        setVisible(true);
        animations().play(appearName());
        // "main" is left running if it already plays, so showing the window again does not restart
        // it.
        if (!animations().isPlaying(mainName())) animations().play(mainName());
        // Asking right after play tells whether the subtree has such an animation; if not,
        // showingStep ends the state at the next update.
        m_noAnimation = animations().isPlaying(appearName()) ? 0 : 1;
        break;
    case kShown:
        setVisible(true);
        animations().play(workingName());
        m_noAnimation = animations().isPlaying(workingName()) ? 0 : 1;
        break;
    case kHiding:
        setVisible(true);
        animations().play(disappearName());
        m_noAnimation = animations().isPlaying(disappearName()) ? 0 : 1;
        break;
    default:
        break;
    }
}

void cSceneWindow::show() {
    setState(kShowing);
    if (m_showSound) cSnd::instance()->soundChannel().play(m_showSound.get(), false);
}

void cSceneWindow::close() { setState(kHiding); }

void cSceneWindow::setShowSound(const std::string& sound) {
    if (sound.empty()) {
        m_showSound.release();
        return;
    }
    m_showSound.acquire(NameId(sound));
}

void cModalWindow::setState(u32 state) {
    // The base may return early for a window marked for deletion, but the stack is still brought
    // in line below.
    cSceneWindow::setState(state);
    cGameScene* scene = cGameScene::instance();
    switch (state) {
    case kShowing:
    case kShown:
        // One already lower in the stack stays where it is.
        if (scene->topModal() != this) scene->pushModal(this);
        break;
    // A normal close removes the window at kHiding and again at kHidden; the second case also
    // covers a window hidden directly.
    case kHidden:
    case kHiding:
        scene->removeModal(this);
        break;
    default:
        break;
    }
}

cMessageBoxRecords& messageBoxRecords() {
    static cMessageBoxRecords records;
    return records;
}

void closeMessageBox() {
    cMessageBoxRecords& records = messageBoxRecords();
    cSceneWindow* box = records.boxOnScreen;
    // Forgotten before close runs, so code reached from there no longer finds this box on record.
    records.boxOnScreen = nullptr;
    if (!box || !box->isVisible()) return;
    if (box->state() == cSceneWindow::kShowing || box->state() == cSceneWindow::kShown) box->close();
}

const std::u16string& messageBoxEnteredText() {
    // Static because the function returns a reference, which must outlive the call when there is
    // no box.
    static const std::u16string empty;
    const cTextEntryBox* box = messageBoxRecords().textEntryBox;
    return box ? box->enteredText : empty;
}

bool sceneDescriptionExists(const NameId& sceneName) {
    if (!resourceManagerAlive()) return false;
    return cSceneResource::find(sceneName) != nullptr;
}

bool initFromSceneDescription(cGameObject& object, const NameId& sceneName) {
    cResourceHandle<cSceneResource> scene;
    scene.acquire(sceneName);
    if (!scene) {
        VLOG(kLogNotice, "Scene description %s not found\n", sceneName.toString().c_str());
        return false;
    }
    // The root belongs to the resource held by the local handle, so it is used only within this
    // function.
    const SceneNodeDesc* root = scene->root();
    if (!root) return false;  // the resource has logged why
    object.initFromDescription(*root);
    return true;
}
