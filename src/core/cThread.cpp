// Worker threads and the global thread list, safe against threads that delete themselves.
#include "core/cThread.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/PlatformCrash.h"

namespace {
std::mutex& listLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}
std::vector<cThread*>& threadList() {
    static std::vector<cThread*>* list = new std::vector<cThread*>();
    return *list;
}
u64 g_nextSerial = 1;
}  // namespace

cThread::cThread(const char* /*name*/) {
    std::lock_guard<std::mutex> guard(listLock());
    m_serial = g_nextSerial++;
    auto& list = threadList();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

cThread::~cThread() {
    {
        std::lock_guard<std::mutex> guard(listLock());
        auto& list = threadList();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_stop = true;
    std::thread handle;
    {
        std::lock_guard<std::mutex> guard(listLock());
        handle = std::move(m_thread);
    }
    if (!handle.joinable()) return;
    if (handle.get_id() == std::this_thread::get_id()) {
        handle.detach();  // deleting itself from onFinished: the thread ends right after
    } else {
        handle.join();
    }
}

void cThread::start() {
    std::lock_guard<std::mutex> guard(listLock());
    if (m_running || m_thread.joinable()) return;
    m_threadId = std::thread::id();
    m_running = false;
    m_stop = false;
    m_thread = std::thread(&cThread::threadProc, this);
    m_threadId = m_thread.get_id();
}

void cThread::threadProc(cThread* self) {
    platform::addCrashSignalStack();  // so a stack overflow on this thread is reported too
    self->m_running = true;
    while (!self->m_stop) {
        if (!self->step()) break;
    }
    self->m_running = false;
    self->onFinished();
}

void cThread::stop() {
    m_stop = true;
    if (std::this_thread::get_id() == m_threadId) return;
    u64 serial;
    {
        std::lock_guard<std::mutex> guard(listLock());
        serial = m_serial;
    }
    joinListed(this, serial);
}

void cThread::joinListed(cThread* thread, u64 serial) {
    std::thread handle;
    {
        std::lock_guard<std::mutex> guard(listLock());
        auto& list = threadList();
        const bool listed = std::find(list.begin(), list.end(), thread) != list.end();
        // An object no longer listed has deleted itself (or is being deleted): leave it alone.
        if (listed && thread->m_serial == serial) handle = std::move(thread->m_thread);
    }
    if (handle.joinable()) handle.join();
    std::lock_guard<std::mutex> guard(listLock());
    auto& list = threadList();
    const bool listed = std::find(list.begin(), list.end(), thread) != list.end();
    if (listed && thread->m_serial == serial) thread->m_threadId = std::thread::id();
}

void cThread::stopAll() {
    // Walk by index under the lock: a thread that deletes itself leaves the list before it is freed.
    std::vector<std::pair<cThread*, u64>> snapshot;
    {
        std::lock_guard<std::mutex> guard(listLock());
        for (cThread* t : threadList()) {
            t->m_stop = true;
            snapshot.emplace_back(t, t->m_serial);
        }
    }
    for (auto& [thread, serial] : snapshot) {
        {
            std::lock_guard<std::mutex> guard(listLock());
            auto& list = threadList();
            if (std::find(list.begin(), list.end(), thread) == list.end() || thread->m_serial != serial) continue;
            if (thread->m_threadId == std::this_thread::get_id()) continue;
        }
        joinListed(thread, serial);
    }
}

size_t cThread::count() {
    std::lock_guard<std::mutex> guard(listLock());
    return threadList().size();
}
