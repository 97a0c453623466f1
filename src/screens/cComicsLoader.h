// cComicsLoader and cComicsPageLoader: the loader tasks that build the comics window and each of its
// pages on a worker thread and hand them to the scene; the hand-over gives them to their holder.
#pragma once

#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"
#include "scene/cSceneLoaderBase.h"

class cGameObject;
class cWindowHolder;

class cComicsLoader : public cSceneLoaderBase {
public:
    // Keeps what the step needs and starts the thread. The completion is called as
    // void(cGameObject*) on the main thread with the attached window, which is then shown.
    cComicsLoader(const NameId& scene, cGameObject* parent, const cSharedPtr<cDelegateBase>& completion,
                  bool showLoading);
    // Builds a cComicsWindow without parent and queues it under the parent.
    bool step() override;

    // The game's holder of the comics window builds it through this task.
    static void startForHolder(cWindowHolder& holder);

private:
    NameId m_scene;
    cGameObject* m_parent;
    // The hand-over, made on the main thread with its copy of the completion; the step gives this
    // one reference to the scene's queue, so that no count is touched on the worker thread.
    cSharedPtr<cDelegateBase> m_handOver;
};

class cComicsPageLoader : public cSceneLoaderBase {
public:
    cComicsPageLoader(const NameId& scene, cGameObject* parent, const cSharedPtr<cDelegateBase>& completion,
                      bool showLoading);
    // Builds a cComicsPage without parent and queues it under the parent.
    bool step() override;

private:
    NameId m_scene;
    cGameObject* m_parent;
    // The hand-over, made on the main thread with its copy of the completion; the step gives this
    // one reference to the scene's queue, so that no count is touched on the worker thread.
    cSharedPtr<cDelegateBase> m_handOver;
};
