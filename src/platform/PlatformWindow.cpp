// The program's window on SDL2 with its OpenGL context, the event pump and quit signals (ending a
// stuck process), cursors, the single-instance lock (flock) and the steady clock.
#include "platform/PlatformWindow.h"
#include "platform/PlatformLog.h"

#include "platform/PlatformCrash.h"
#include "platform/PlatformCursor.h"

#include <SDL.h>
#include <GL/gl.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if __has_include("platform/PlatformInput.h")
#include "platform/PlatformInput.h"
#define VELMOR_PLATFORM_INPUT 1
#endif

namespace platform {

namespace {

bool g_videoStarted = false;
bool g_displayMissing = false;  // the last start of the window system found no display
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;

// The arrow's handle is the address of this token until SDL can make the real cursor.
char g_arrowToken = 0;
SDL_Cursor* g_arrow = nullptr;

// Quit signals: the handler writes the signal's number into a pipe; a watcher thread turns it into a
// queued SDL_QUIT, which also wakes a waiting event loop (pushing events is not allowed in the
// handler). When the event pump has not taken that request within the grace time (the frame loop is
// stuck in a frame), or a second signal comes, the watcher ends the process as the signal would.
int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_closeTaken{false};
std::atomic<int> g_quitGraceMs{5000};

extern "C" void onQuitSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (g_signalPipe[1] >= 0) {
        ssize_t written = ::write(g_signalPipe[1], &byte, 1);
        (void)written;
    }
    errno = saved;
}

// The next signal's number from the pipe, waiting at most timeoutMs (negative: for ever); 0 when
// none came in that time, -1 when the pipe is gone.
int nextQuitSignal(int timeoutMs) {
    pollfd watched = {g_signalPipe[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return -1;
        if (ready == 0) return 0;
        char byte = 0;
        const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        if (got == 1) return static_cast<unsigned char>(byte);
        if (got < 0 && errno == EINTR) continue;
        return -1;
    }
}

[[noreturn]] void endBySignal(int signal, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Ends the process now, by signal (no exit processing: the main thread is still inside a frame).
// The report goes through the log, which takes locks; in case the stuck thread holds one, it gets
// a second on a thread of its own.
void endBySignal(int signal, const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    auto* written = new std::atomic<bool>(false);  // left to the process's end, like the thread
    std::thread([written, report = std::string(text)] {
        platform::logReport(2, "%s", report.c_str());
        written->store(true);
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!written->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    endWithDefaultAction(signal);
}

void watchQuitSignals() {
    bool requested = false;  // a close request went out for an earlier signal
    for (;;) {
        const int signal = nextQuitSignal(-1);
        if (signal < 0) return;
        if (requested) endBySignal(signal, "Second quit signal %d: the process ends now", signal);
        requested = true;
        g_closeTaken.store(false);
        postCloseRequest();
        const int graceMs = g_quitGraceMs.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
        while (!g_closeTaken.load()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                endBySignal(signal, "Quit signal %d not taken up within %d ms: the process ends now", signal, graceMs);
            const int next = nextQuitSignal(static_cast<int>(std::min<long long>(left.count(), 20)));
            if (next > 0) endBySignal(next, "Second quit signal %d: the process ends now", next);
            if (next < 0) return;
        }
    }
}

void installQuitSignals() {
    if (g_signalPipe[0] >= 0) return;
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    std::thread(&watchQuitSignals).detach();
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void reportSdlError(const char* what) { platform::logReport(2, "%s: %s", what, SDL_GetError()); }

bool isInputEvent(Uint32 type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_TEXTINPUT:
            return true;
        default:
            return false;
    }
}

WindowEvent sortEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return WindowEvent::kClose;
        case SDL_KEYDOWN:
            // Without a window manager nobody else turns Alt+F4 into a close request.
            if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT) && !event.key.repeat)
                return WindowEvent::kClose;
            return WindowEvent::kOther;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return WindowEvent::kActivate;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return WindowEvent::kDeactivate;
                case SDL_WINDOWEVENT_CLOSE:
                    return WindowEvent::kClose;
                case SDL_WINDOWEVENT_ENTER:
                    return WindowEvent::kSetCursor;
                case SDL_WINDOWEVENT_EXPOSED:
                    return WindowEvent::kPaint;
                default:
                    return WindowEvent::kOther;
            }
        default:
            return WindowEvent::kOther;
    }
}

}  // namespace

// ---- Single instance -------------------------------------------------------------------------

InstanceLock acquireInstanceLock(const std::string& path, int* fd) {
    if (fd) *fd = -1;
    const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0) return InstanceLock::kUnavailable;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(handle);
        return code == EWOULDBLOCK ? InstanceLock::kHeldElsewhere : InstanceLock::kUnavailable;
    }
    if (fd) *fd = handle;
    return InstanceLock::kAcquired;
}

void releaseInstanceLock(int fd) {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

// ---- Clock --------------------------------------------------------------------------------------

int64_t clockFrequency() { return 1000000000; }

int64_t clockCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- Window ---------------------------------------------------------------------------------------

bool initWindowSystem(const std::string& appName) {
    if (g_videoStarted) return true;
    // Quit signals and closing the last window are ours to handle, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, appName.c_str());
    // The X11 window class; an explicit setting in the environment wins.
    ::setenv("SDL_VIDEO_X11_WMCLASS", appName.c_str(), 0);
    // Window titles are UTF-8: X11 converts them through the character type of the C locale, which
    // must therefore be a UTF-8 one. Only the character type changes; numbers keep the "C" forms.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
    g_displayMissing = false;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reportSdlError("SDL video start failed");
        return false;
    }
    // Without a desktop SDL falls back on drivers that show nothing; the caller decides whether it
    // can do without a picture (only a driver named in SDL_VIDEODRIVER is taken as meant).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    g_displayMissing = (!requested || !*requested) && driver &&
                       (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                        std::strcmp(driver, "evdev") == 0);
    g_videoStarted = true;
    installQuitSignals();
    return true;
}

bool createMainWindow(const std::string& title, int width, int height) {
    if (!g_videoStarted) return false;
    if (g_window) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Centred from the start: without a window manager nobody else places it.
    g_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_window) {
        reportSdlError("SDL window creation failed");
        return false;
    }
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context) {
        platform::logReport(2, "OpenGL 3.3 core context not available: %s", SDL_GetError());
    } else {
        SDL_GL_MakeCurrent(g_window, g_context);
    }
    return true;
}

bool displayMissing() { return g_displayMissing; }
bool hasMainWindow() { return g_window != nullptr; }
void* mainWindowHandle() { return g_window; }
void* mainGlContext() { return g_context; }

void screenSize(int* width, int* height) {
    int w = 0, h = 0;
    SDL_DisplayMode mode;
    if (g_videoStarted && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        w = mode.w;
        h = mode.h;
    }
    if (width) *width = w;
    if (height) *height = h;
}

void workAreaSize(int* width, int* height) {
    SDL_Rect area = {0, 0, 0, 0};
    if (!g_videoStarted || SDL_GetDisplayUsableBounds(0, &area) != 0) {
        screenSize(width, height);
        return;
    }
    if (width) *width = area.w;
    if (height) *height = area.h;
}

void windowBorders(int* top, int* left, int* bottom, int* right) {
    int t = 0, l = 0, b = 0, r = 0;
    if (!g_window || SDL_GetWindowBordersSize(g_window, &t, &l, &b, &r) != 0) t = l = b = r = 0;
    if (top) *top = t;
    if (left) *left = l;
    if (bottom) *bottom = b;
    if (right) *right = r;
}

void setWindowFullscreen(int width, int height) {
    if (!g_window) return;
    // The desktop keeps its own mode: the device presents the back buffer (width x height) scaled
    // into the whole screen. Without a window manager the window must be moved and sized by hand,
    // while it is still windowed (SDL leaves a full-screen window where it was).
    (void)width;
    (void)height;
    SDL_Rect bounds = {0, 0, 0, 0};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(g_window));
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(g_window, 0);
        SDL_SetWindowBordered(g_window, SDL_FALSE);
        SDL_SetWindowSize(g_window, bounds.w, bounds.h);
        SDL_SetWindowPosition(g_window, bounds.x, bounds.y);
    }
    if (SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) reportSdlError("Full screen not available");
    SDL_ShowWindow(g_window);
}

void setWindowWindowed(int x, int y, int width, int height) {
    if (!g_window) return;
    SDL_SetWindowFullscreen(g_window, 0);
    SDL_SetWindowBordered(g_window, SDL_TRUE);
    SDL_SetWindowSize(g_window, width, height);
    SDL_SetWindowPosition(g_window, x, y);
    SDL_ShowWindow(g_window);
}

void showMainWindow() {
    if (g_window) SDL_ShowWindow(g_window);
}

void setMainWindowTitle(const std::string& utf8Title) {
    if (g_window) SDL_SetWindowTitle(g_window, utf8Title.c_str());
}

void presentBlackFrame() {
    if (!g_window || !g_context) return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(g_window);
}

// ---- Events ---------------------------------------------------------------------------------------

bool hasPendingEvent() {
    if (!g_videoStarted) return false;
    return SDL_PollEvent(nullptr) != 0;
}

bool takeEvent(WindowEvent* out) {
    if (!g_videoStarted) return false;
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return false;
    if (event.type == SDL_QUIT) g_closeTaken.store(true);
#ifdef VELMOR_PLATFORM_INPUT
    if (isInputEvent(event.type)) onInputEvent(event);
#else
    (void)&isInputEvent;
#endif
    if (out) *out = sortEvent(event);
    return true;
}

void waitForEvent() {
    if (!g_videoStarted) return;
    SDL_WaitEvent(nullptr);
}

void postCloseRequest() {
    if (!g_videoStarted) return;
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void setQuitSignalGrace(int milliseconds) { g_quitGraceMs.store(milliseconds); }

// ---- Cursors --------------------------------------------------------------------------------------

void* arrowCursor() { return &g_arrowToken; }

void applyCursor(void* cursor) {
    if (!g_videoStarted) return;
    if (selectColourCursor(cursor)) return;
    if (!cursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor* shown = static_cast<SDL_Cursor*>(cursor);
    if (cursor == &g_arrowToken) {
        if (!g_arrow) g_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        shown = g_arrow ? g_arrow : SDL_GetDefaultCursor();
    }
    if (shown) SDL_SetCursor(shown);
    SDL_ShowCursor(SDL_ENABLE);
}

void freeCursor(void* cursor) {
    if (destroyColourCursor(cursor)) return;
    if (!cursor || cursor == &g_arrowToken) return;
    if (SDL_GetCursor() == cursor) {
        if (!g_arrow && g_videoStarted) g_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (g_arrow) SDL_SetCursor(g_arrow);
    }
    SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

}  // namespace platform
