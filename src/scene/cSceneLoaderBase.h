// cSceneLoaderBase: a short-lived worker thread that builds one object tree away from the scene and
// hands it over through the scene's attach queue; the process-wide loading flag.
#pragma once

#include "core/cThread.h"

class cSceneLoaderBase : public cThread {
public:
    // Sets the loading flag. The derived constructor keeps what its step needs; the creator starts
    // the thread. (No loading window is shown: the game registers none.)
    explicit cSceneLoaderBase(bool showLoading);

    // Last act of the worker thread: frees the task (leaving the thread list first, as part of
    // the destruction), and only then lowers the loading flag, so that whoever waits on the flag
    // never meets a task that is still being freed.
    void onFinished() final;
    // A task deleted by its owner (never started) lowers the flag itself.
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

private:
    bool m_selfDeleting = false;
};
