// cSceneLoaderBase: the count of live loader tasks behind the loading flag, the loading window, and
// self-deletion at the end of the worker thread.
#include "scene/cSceneLoaderBase.h"

#include "scene/cSceneWindow.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<int> g_liveTasks{0};
std::atomic<cSceneWindow*> g_loadingWindow{nullptr};
}  // namespace

void cSceneLoaderBase::setLoadingWindow(cSceneWindow* window) { g_loadingWindow = window; }

cSceneWindow* cSceneLoaderBase::loadingWindow() { return g_loadingWindow.load(); }

cSceneLoaderBase::cSceneLoaderBase(bool showLoading) : cThread("cSceneLoaderBase"), m_showLoading(showLoading) {
    ++g_liveTasks;
    cSceneWindow* window = g_loadingWindow.load();
    if (showLoading && window && !window->isVisible()) window->show();
}

cSceneLoaderBase::~cSceneLoaderBase() {
    // A task that was not asked to show the window leaves it to whoever did.
    cSceneWindow* window = m_showLoading ? g_loadingWindow.load() : nullptr;
    if (window && window->isVisible() &&
        (window->state() == cSceneWindow::kShowing || window->state() == cSceneWindow::kShown))
        window->close();
    // A task freeing itself lowers the flag after the whole object is gone (onFinished).
    if (!m_selfDeleting) --g_liveTasks;
}

void cSceneLoaderBase::onFinished() {
    m_selfDeleting = true;
    // The derived parts go first, then cThread's destructor takes the task off the thread list and
    // lets go of its own thread handle. Nothing touches the object after this line.
    delete this;
    --g_liveTasks;
}

bool cSceneLoaderBase::isLoading() { return g_liveTasks.load() > 0; }

int cSceneLoaderBase::liveTasks() { return g_liveTasks.load(); }

bool cSceneLoaderBase::waitForAll(int timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    while (isLoading()) {
        if (timeoutMs >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
