// cMainMenuLoader: the loader task that builds the main menu on a worker thread and hands it to the
// main menu's window holder, which shows it.
#pragma once

#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"
#include "scene/cSceneLoaderBase.h"

class cGameObject;
class cWindowHolder;

class cMainMenuLoader : public cSceneLoaderBase {
public:
    // Keeps what the step needs and starts the thread at once; the completion is called as
    // void(cGameObject*) on the main thread once the menu is in the scene, before it shows.
    cMainMenuLoader(const NameId& name, cGameObject* parent, const cSharedPtr<cDelegateBase>& completion,
                    bool showLoading);
    bool step() override;

    // The holder's way of building its window: a task whose completion is the holder's.
    static void startFor(cWindowHolder& holder);

private:
    NameId m_name;
    cGameObject* m_parent;
    // The hand-over, made on the main thread with its copy of the completion; the step gives this
    // one reference to the scene's queue, so that no count is touched on the worker thread.
    cSharedPtr<cDelegateBase> m_handOver;
};
