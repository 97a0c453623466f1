// cSceneLoaderBase: the count of live loader tasks behind the loading flag, and self-deletion at
// the end of the worker thread.
#include "scene/cSceneLoaderBase.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<int> g_liveTasks{0};
}  // namespace

cSceneLoaderBase::cSceneLoaderBase(bool /*showLoading*/) : cThread("cSceneLoaderBase") { ++g_liveTasks; }

cSceneLoaderBase::~cSceneLoaderBase() {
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
