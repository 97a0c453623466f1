// cWindowHolder: one lazily created game window (built at once or on a loader thread), kept until
// something deletes it, shown again on the next open.
#pragma once

#include <string>

#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"

class cGameObject;
class cSceneWindow;

class cWindowHolder {
public:
    // Builds the window with the scene name and no parent.
    using Creator = cSceneWindow* (*)(const NameId& name);
    // Starts the loader task that builds the window; the task hands it to onWindowCreated and shows it.
    using LoaderStart = void (*)(cWindowHolder& holder);

    cWindowHolder();
    // deleteWindow.
    ~cWindowHolder();
    cWindowHolder(const cWindowHolder&) = delete;
    cWindowHolder& operator=(const cWindowHolder&) = delete;

    void setup(const NameId& sceneName, cGameObject* parent, bool loaderFlag);
    void setup(const std::string& sceneName, cGameObject* parent, bool loaderFlag) {
        setup(NameId(sceneName), parent, loaderFlag);
    }
    // How the window is built: at once (creator) or on a loader thread (loader). A holder with
    // neither logs that its window class is missing when it is opened.
    void setCreator(Creator creator) { m_creator = creator; }
    void setLoader(LoaderStart loader) { m_loader = loader; }
    // Called as void(cGameObject*): the first only when the window is created, the second also on
    // every later open.
    void setCreatedCallbacks(const cSharedPtr<cDelegateBase>& first, const cSharedPtr<cDelegateBase>& second);

    // Unbinds itself from the window and deletes it, also when it is attached to the scene.
    void deleteWindow();
    // Shows the window when it exists (and calls the second callback), otherwise builds it.
    void show();
    // The game core's older name for show.
    void open() { show(); }
    // Keeps the window, binds its "on_delete" to this holder and calls both created callbacks.
    void onWindowCreated(cGameObject* window);
    // The window's "on_delete": forget it.
    void onWindowDeleted(cGameObject* window);

    cSceneWindow* window() const { return m_window; }
    const NameId& sceneName() const { return m_sceneName; }
    cGameObject* parent() const { return m_parent; }
    bool loaderFlag() const { return m_loaderFlag; }

private:
    NameId m_sceneName;
    cGameObject* m_parent = nullptr;
    bool m_loaderFlag = false;
    cSceneWindow* m_window = nullptr;
    cSharedPtr<cDelegateBase> m_onDelete;
    cSharedPtr<cDelegateBase> m_firstCreated;
    cSharedPtr<cDelegateBase> m_secondCreated;
    Creator m_creator = nullptr;
    LoaderStart m_loader = nullptr;
    bool m_missingReported = false;
    // A loader task is building the window.
    bool m_building = false;
};
