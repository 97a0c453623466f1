// cLocationLoader: the loader task that builds one location on a worker thread and hands it to the
// scene; the hand-over calls the completion with it and then runs it.
#pragma once

#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"
#include "scene/cSceneLoaderBase.h"

class cGameObject;

class cLocationLoader : public cSceneLoaderBase {
public:
    // Keeps what the step needs and starts the thread at once. The completion is called as
    // void(cGameObject*) on the main thread, during the scene update that attaches the location.
    cLocationLoader(const NameId& name, cGameObject* parent, const cSharedPtr<cDelegateBase>& completion,
                    bool showLoading);
    bool step() override;

private:
    NameId m_name;
    cGameObject* m_parent;
    // The hand-over, made on the main thread with its copy of the completion; the step gives this
    // one reference to the scene's queue, so that no count is touched on the worker thread.
    cSharedPtr<cDelegateBase> m_handOver;
};

// What the scene calls once a built window is in the tree: the completion, then the window's show
// unless the completion has let the window go. The task frees itself when its thread ends, so the
// hand-over outlives it. Counts of shared pointers are not atomic: a task makes its hand-over on the
// main thread and passes it to the scene's queue by move.
class cLoaderHandOver {
public:
    explicit cLoaderHandOver(const cSharedPtr<cDelegateBase>& completion) : m_completion(completion) {}
    void onAttached(cGameObject* window);
    // A delegate owning a new hand-over, for the scene's attach queue.
    static cSharedPtr<cDelegateBase> make(const cSharedPtr<cDelegateBase>& completion);

private:
    cSharedPtr<cDelegateBase> m_completion;
};
