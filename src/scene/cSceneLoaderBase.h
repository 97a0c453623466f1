// cSceneLoaderBase: a short-lived worker thread that builds one object tree away from the scene and
// hands it over through the scene's attach queue; the process-wide loading flag and loading window.
#pragma once

#include "core/cThread.h"

class cSceneWindow;

class cSceneLoaderBase : public cThread {
public:
    // Sets the loading flag and, when showLoading is set, shows the loading window if there is one
    // and it is not visible. The derived constructor keeps what its step needs; the creator starts
    // the thread.
    explicit cSceneLoaderBase(bool showLoading);

    // Last act of the worker thread: frees the task (leaving the thread list first, as part of
    // the destruction), and only then lowers the loading flag, so that whoever waits on the flag
    // never meets a task that is still being freed.
    void onFinished() final;
    // A task asked to show the loading window closes it when it is visible and showing or shown; a
    // task that was not asked never touches it. A task deleted by its owner (never started) lowers
    // the flag itself.
    ~cSceneLoaderBase() override;
    // Builds the object without parent, queues it with cGameScene::queueAttach and returns false.
    bool step() override = 0;

    // Whether a task exists (the loading flag).
    static bool isLoading();
    // Number of live tasks.
    static int liveTasks();
    // Waits, polling every 10 ms, until no task exists or timeoutMs passed (a negative timeout
    // waits for ever). True when none is left.
    static bool waitForAll(int timeoutMs = -1);

    // The process-wide loading window (null: none, the default); not owned. Whoever sets it clears
    // it before the window goes.
    static void setLoadingWindow(cSceneWindow* window);
    static cSceneWindow* loadingWindow();

private:
    bool m_selfDeleting = false;
    bool m_showLoading;
};
