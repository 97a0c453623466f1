// Worker threads: a step repeated until done or stopped, and the global list that stops them all.
#pragma once

#include <atomic>
#include <thread>

#include "core/Types.h"

class cThread {
public:
    explicit cThread(const char* name);
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    // Called on the worker thread after the loop has ended; a subclass may delete itself here.
    virtual void onFinished() {}
    // Removes the thread from the global list and stops it. A subclass whose step uses its own
    // members stops the thread in its own destructor, before those members go.
    virtual ~cThread();
    // One unit of work: true to be called again, false when done.
    virtual bool step() = 0;

    // Starts the worker when it is neither running nor holding a finished thread.
    void start();
    // Requests a stop; from another thread, also waits for the loop to end and releases the thread.
    void stop();
    // Stops every listed thread, in list order.
    static void stopAll();
    // Number of listed threads (for tests and diagnostics).
    static size_t count();

    bool isRunning() const { return m_running.load(); }
    bool isStopRequested() const { return m_stop.load(); }
    bool hasHandle() const { return m_thread.joinable(); }
    std::thread::id threadId() const { return m_threadId; }

private:
    static void threadProc(cThread* self);
    // Joins the thread of a listed object; the object may have deleted itself meanwhile.
    static void joinListed(cThread* thread, u64 serial);

    std::thread m_thread;
    std::thread::id m_threadId;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    u64 m_serial;
};
