// cLogoManager: the splash list, the skipping click and the end of the sequence.
#include "screens/cLogoManager.h"

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "scene/cGameScene.h"
#include "screens/cMessageBox.h"

namespace {
const NameId& onDeleteName() {
    static const NameId id("on_delete");
    return id;
}
}  // namespace

const NameId& cLogoManager::mainMenuEvent() {
    static const NameId id("on_main_menu");
    return id;
}

const NameId& cLogoManager::skipEvent() {
    static const NameId id("on_skip_logo");
    return id;
}

cLogoManager::cLogoManager(const NameId& name, cGameObject* parent) : cModalWindow(name, nullptr) {
    setEventHandler(mainMenuEvent(), cSharedPtr<cDelegateBase>());
    setEventHandler(skipEvent(), cSharedPtr<cDelegateBase>());
    deleteAfterHide = true;
    cGameScene::instance()->queueAttach(this, parent, cSharedPtr<cDelegateBase>());
}

cLogoManager::~cLogoManager() {
    // The splashes are deleted after this part of the manager is gone: they must not call back.
    for (cSceneWindow* splash : m_splashes) unwatch(splash);
    m_splashes.clear();
}

void cLogoManager::addSplash(const std::string& sceneName) {
    const NameId name(sceneName);
    if (!sceneDescriptionExists(name)) return;
    auto* splash = new cSceneWindow(name, this);
    m_splashes.push_back(splash);
    splash->deleteAfterHide = true;
    splash->setShowSound(sceneName);
    initFromSceneDescription(*splash, name);
    // A splash that ends while the sequence waits deletes itself before the list moves on.
    splash->setEventHandler(onDeleteName(),
                            cSharedPtr<cDelegateBase>(makeDelegate(this, &cLogoManager::onSplashDeleted)));
}

void cLogoManager::onSplashDeleted(cGameObject* splash) {
    // Called from the object's last destructor: compare as objects, the window part is gone.
    for (cSceneWindow*& entry : m_splashes) {
        if (entry && static_cast<cGameObject*>(entry) == splash) entry = nullptr;
    }
}

void cLogoManager::unwatch(cSceneWindow* splash) {
    if (splash) splash->setEventHandler(onDeleteName(), cSharedPtr<cDelegateBase>());
}

void cLogoManager::dropFirst() {
    unwatch(m_splashes.front());
    m_splashes.pop_front();
}

void cLogoManager::show() {
    cSceneWindow::show();
    // Shown at once, and shown until closed: the manager has no animation of its own.
    setState(kShown);
    setNoAnimation(true);
    if (m_splashes.empty()) {
        close();
        return;
    }
    if (cSceneWindow* first = m_splashes.front()) first->show();
}

void cLogoManager::update(float dt) {
    cSceneWindow::update(dt);
    if (!m_splashes.empty()) {
        if (cMessageBox::isShowing()) return;
        const cSceneWindow* first = m_splashes.front();
        if (first && first != m_reportedSplash && first->isVisible() && first->state() == kShown) {
            // Once per splash, when it stands in full: what a test waits for to look at it.
            m_reportedSplash = first;
            VLOG(kLogPlain, "Logo: splash '%s' shown\n", first->name().toString().c_str());
        }
        if (first && first->isVisible() && (first->state() == kShowing || first->state() == kShown)) {
            reportTakesClick(first);
            return;
        }
        dropFirst();
        if (!m_splashes.empty()) {
            if (cSceneWindow* next = m_splashes.front()) {
                next->show();
                reportTakesClick(next);
            }
        }
    }
    if (m_splashes.empty() && state() == kShown) close();
}

void cLogoManager::reportTakesClick(const cSceneWindow* splash) {
    // Once per splash, from an update of the manager in the scene with the primary button up (the
    // press still held from the last splash is no new click): the next click ends the splash, even
    // while it is still appearing. What a player in a hurry (or a test) waits for.
    if (splash == m_clickableSplash || cWin32Input::instance()->isDown(kMousePrimary)) return;
    m_clickableSplash = splash;
    VLOG(kLogPlain, "Logo: splash '%s' takes a click\n", splash->name().toString().c_str());
}

bool cLogoManager::handleInput() {
    if (cWin32Input::instance()->isPressed(kMousePrimary)) {
        fireEvent(skipEvent());
        if (m_splashes.empty()) {
            close();
            return true;  // the handlers of the end may have taken the manager away
        }
        if (cSceneWindow* first = m_splashes.front()) first->close();
    }
    return state() != kShown;
}

void cLogoManager::close() {
    if (!isVisible() || (state() != kShowing && state() != kShown)) return;
    cSceneWindow::close();
    fireEvent(mainMenuEvent());
}
