// cWindowHolder: opening (show or build), the created callbacks, and forgetting the window when it
// is deleted.
#include "game/cWindowHolder.h"

#include "core/cLog.h"
#include "scene/cGameScene.h"
#include "scene/cSceneWindow.h"

namespace {
const NameId& onDeleteName() {
    static const NameId id("on_delete");
    return id;
}
}  // namespace

cWindowHolder::cWindowHolder() : m_onDelete(makeDelegate(this, &cWindowHolder::onWindowDeleted)) {}

cWindowHolder::~cWindowHolder() { deleteWindow(); }

void cWindowHolder::deleteWindow() {
    if (m_window) {
        // The handler is emptied first, so deleting the window here does not call back into
        // onWindowDeleted. This matters most when the destructor is what runs this.
        m_window->setEventHandler(onDeleteName(), cSharedPtr<cDelegateBase>());
        delete m_window;
        m_window = nullptr;
    }
}

void cWindowHolder::setup(const NameId& sceneName, cGameObject* parent, bool loaderFlag) {
    m_sceneName = sceneName;
    m_parent = parent;
    m_loaderFlag = loaderFlag;
}

void cWindowHolder::setCreatedCallbacks(const cSharedPtr<cDelegateBase>& first,
                                        const cSharedPtr<cDelegateBase>& second) {
    m_firstCreated = first;
    m_secondCreated = second;
}

void cWindowHolder::show() {
    if (m_window) {
        m_window->show();
        if (m_secondCreated) m_secondCreated->invoke<cGameObject::HandlerSignature>(m_window);
        return;
    }
    // A creator takes precedence over a loader when both are set.
    if (m_creator) {
        cSceneWindow* window = m_creator(m_sceneName);
        // onWindowCreated runs before show, so both created callbacks meet a window that has not
        // been shown or queued for its parent yet.
        onWindowCreated(window);
        window->show();
        cGameScene::instance()->queueAttach(window, m_parent, cSharedPtr<cDelegateBase>());
        return;
    }
    if (m_loader) {
        // One window at a time: a second opening while the first is built waits for it.
        if (m_building) return;
        // Set before the loader starts, because onWindowCreated clears it. Set afterwards, it
        // could stay true for good if the window arrived before the loader returned.
        m_building = true;
        m_loader(*this);
        return;
    }
    // Reported once per holder, so repeated opens do not fill the log.
    if (!m_missingReported) {
        m_missingReported = true;
        VLOG(kLogError, "Window holder: the window '%s' is missing (it has no window class yet)\n",
             m_sceneName.toString().c_str());
    }
}

void cWindowHolder::onWindowCreated(cGameObject* window) {
    m_building = false;
    // Stored before the callbacks run, so window() already returns the new window inside them. The
    // cast needs window to be a cSceneWindow.
    m_window = static_cast<cSceneWindow*>(window);
    window->setEventHandler(onDeleteName(), m_onDelete);
    if (m_firstCreated) m_firstCreated->invoke<cGameObject::HandlerSignature>(window);
    if (m_secondCreated) m_secondCreated->invoke<cGameObject::HandlerSignature>(window);
}

void cWindowHolder::onWindowDeleted(cGameObject* window) {
    // The deletion of some other window leaves the current one in place.
    if (window == m_window) m_window = nullptr;
}
