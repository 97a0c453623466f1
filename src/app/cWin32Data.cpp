// The engine's window object: single-instance guard, window creation and modes, the clock, the message
// and frame loop, activation listeners, the window's cursor; and cSystemCursor.
#include "app/cWin32Data.h"

#include <cerrno>

#include "app/cApplication.h"
#include "core/Entry.h"
#include "core/cCursorFile.h"
#include "core/FileSystem.h"
#include "core/NameConstants.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cThread.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformWindow.h"

namespace {

// The system's counter.
class cSystemClock : public cFrameClock {
public:
    i64 frequency() override { return platform::clockFrequency(); }
    i64 counter() override { return platform::clockCounter(); }
};

// The window's events as messages; the quit message is posted here, after the system's events.
class cSystemMessages : public cMessageSource {
public:
    bool peek() override { return m_quitPosted || platform::hasPendingEvent(); }

    bool get(sWindowMessage& out) override {
        out = sWindowMessage();
        platform::WindowEvent event = platform::WindowEvent::kOther;
        if (!platform::takeEvent(&event)) {
            if (m_quitPosted) {
                m_quitPosted = false;
                return false;
            }
            return true;
        }
        switch (event) {
            case platform::WindowEvent::kActivate:
            case platform::WindowEvent::kDeactivate:
                out.type = sWindowMessage::kActivateApp;
                out.active = event == platform::WindowEvent::kActivate;
                break;
            case platform::WindowEvent::kClose:
                out.type = sWindowMessage::kClose;
                break;
            case platform::WindowEvent::kSetCursor:
                out.type = sWindowMessage::kSetCursor;
                break;
            case platform::WindowEvent::kPaint:
                out.type = sWindowMessage::kPaint;
                break;
            case platform::WindowEvent::kOther:
                break;
        }
        return true;
    }

    void wait() override {
        if (!m_quitPosted) platform::waitForEvent();
    }

    void postQuit() override { m_quitPosted = true; }

private:
    bool m_quitPosted = false;
};

cSystemClock g_systemClock;
cSystemMessages g_systemMessages;

// errno when the failed call left one, otherwise "no such device" (SDL does not always set it).
u32 lastErrorCode() { return errno != 0 ? static_cast<u32>(errno) : static_cast<u32>(ENODEV); }

}  // namespace

cWin32Data::cWin32Data() : cWin32Data(g_systemClock, g_systemMessages) {}

cWin32Data::cWin32Data(cFrameClock& clock, cMessageSource& messages) : m_clock(&clock), m_messages(&messages) {
    m_arrowCursor = platform::arrowCursor();
    m_currentCursor = m_arrowCursor;
    m_frequency = m_clock->frequency();
    m_lastCounter = m_clock->counter();
    m_accumulatedTicks = 0;
}

cWin32Data::~cWin32Data() {
    if (m_instanceLock != -1) platform::releaseInstanceLock(m_instanceLock);
    m_instanceLock = -1;
    m_language.clear();
    m_closeHandler.release();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_activationListeners.clear();
}

bool cWin32Data::createWindow(const WinMainArgs& args, const char* appId, bool singleInstance) {
    const std::string id = appId ? appId : "";
    m_moduleInstance = args.instance;
    m_showCommand = args.showCommand;
    m_commandLine = args.commandLine ? args.commandLine : "";
    m_argumentsGiven = args.arguments != nullptr;
    m_arguments = m_argumentsGiven ? *args.arguments : std::vector<std::string>();
    m_hostWindow = args.hostWindow;

    if (singleInstance) {
        // The guard is a lock on a file named like the instance mutex, in the settings folder.
        const std::string folder = getAppDataFolder() + texts::kCompanyId + "/" + id;
        createDirectories(folder);
        int handle = -1;
        const platform::InstanceLock state =
            platform::acquireInstanceLock(folder + "/" + id + "_applicationId", &handle);
        if (state == platform::InstanceLock::kHeldElsewhere) return false;
        if (state == platform::InstanceLock::kAcquired) m_instanceLock = handle;
    }
    // Only the instance that may run empties the log: another one may still be writing it.
    cLog::clear();

    errno = 0;
    if (!platform::initWindowSystem(id)) {
        cLog::win32Error(lastErrorCode(), "Class registering failed", __FILE__, __LINE__);
        return false;
    }
    platform::screenSize(&m_screenWidth, &m_screenHeight);

    // There are no child windows here: a host window, which the entry never gives, is only recorded.
    m_embedded = m_hostWindow != nullptr;
    errno = 0;
    if (!platform::createMainWindow("Loading...", 100, 100)) {
        cLog::win32Error(lastErrorCode(), "Create window failed", __FILE__, __LINE__);
        return false;
    }
    m_window = platform::mainWindowHandle();
    m_topWindow = m_embedded ? m_hostWindow : m_window;
    platform::applyCursor(m_currentCursor);
    // The window stays hidden until setWindowMode shows it.
    return true;
}

std::vector<std::string> cWin32Data::commandWords() const {
    if (m_argumentsGiven) return m_arguments;
    std::vector<std::string> words;
    splitCommandLine(words, m_commandLine);
    return words;
}

int cWin32Data::run(cApplication& app) {
    m_loopStarted = true;
    m_active = true;
    m_previousTime = getTime();
    double carry = 0.0;
    while (!m_quit) {
        // A fatal entry of a worker thread ends the loop; the caller's way out then ends the process
        // (cLog::exitIfFatalPending) once what must be kept is saved.
        if (cLog::fatalPending()) break;
        platform::animateColourCursor();
        if (m_messages->peek()) {
            sWindowMessage message;
            if (!m_messages->get(message)) break;
            windowProc(message);
        } else if (m_active) {
            const double now = getTime();
            const double total = now - m_previousTime + carry;
            float dt = static_cast<float>(total);
            carry = total - static_cast<double>(dt);
            m_previousTime = now;
            // What is cut off here is lost; the carry holds only the rounding.
            if (dt >= 0.5f) dt = 0.5f;
            m_gameTime += dt;
            if (!app.update(dt)) m_quit = true;
            app.render();
            if (m_frameObserver) m_frameObserver();
        } else {
            m_messages->wait();
            app.updateInactive(0.0f);
            app.render();
            if (m_frameObserver) m_frameObserver();
            // The first active frame counts from here, not from the deactivation.
            m_previousTime = getTime();
        }
    }
    // The thread that wrote a fatal entry waits for the process to end and is never joined.
    if (!cLog::fatalPending()) cThread::stopAll();
    return 0;
}

double cWin32Data::getTime() {
    const i64 counter = m_clock->counter();
    m_accumulatedTicks += counter - m_lastCounter;
    m_lastCounter = counter;
    return static_cast<double>(m_accumulatedTicks) / static_cast<double>(m_frequency);
}

i64 cWin32Data::getTimeMs() {
    i64 ticksPerMs = m_frequency / 1000;
    if (ticksPerMs <= 0) ticksPerMs = 1;
    return m_clock->counter() / ticksPerMs;
}

bool cWin32Data::requestClose() {
    if (!m_closeHandler) {
        m_quit = true;
    } else {
        m_closeHandler->invoke<void(bool)>(true);
    }
    return true;
}

bool cWin32Data::setWindowMode(int x, int y, int width, int height, bool fullscreen) {
    m_fullscreen = fullscreen;
    m_requested = {x, y, x + width, y + height};
    if (fullscreen) {
        platform::setWindowFullscreen(width, height);
    } else {
        // Centred on the screen, but with the frame's outer corner where the centred client
        // corner would be: the client area ends up lower and further right by the frame.
        const int left = (m_screenWidth - width) / 2;
        const int top = (m_screenHeight - height) / 2;
        int borderTop = 0, borderLeft = 0, borderBottom = 0, borderRight = 0;
        platform::windowBorders(&borderTop, &borderLeft, &borderBottom, &borderRight);
        platform::setWindowWindowed(left + borderLeft, top + borderTop, width, height);
    }
    platform::showMainWindow();
    return true;
}

bool cWin32Data::fitToWorkArea() {
    const sRect r = m_requested;
    int availableWidth = 0, availableHeight = 0;
    platform::workAreaSize(&availableWidth, &availableHeight);
    int borderTop = 0, borderLeft = 0, borderBottom = 0, borderRight = 0;
    platform::windowBorders(&borderTop, &borderLeft, &borderBottom, &borderRight);
    const int outerWidth = (r.right - r.left) + borderLeft + borderRight;
    const int outerHeight = (r.bottom - r.top) + borderTop + borderBottom;

    int w = outerWidth;
    int h = outerHeight;
    bool resized = false;
    if (availableWidth < outerWidth || availableHeight < outerHeight) {
        const float aspect = static_cast<float>(r.right - r.left) / static_cast<float>(r.bottom - r.top);
        w = static_cast<int>(availableWidth * 0.9);
        h = static_cast<int>(static_cast<float>(w) / aspect);
        if (h > availableHeight) {
            h = static_cast<int>(availableHeight * 0.9);
            w = static_cast<int>(aspect * static_cast<float>(h));
        }
        resized = true;
    }
    // The outer frame's place is measured from the screen's corner, not the work area's.
    const int x = (availableWidth - w) / 2;
    const int y = (availableHeight - h) / 2;
    platform::setWindowWindowed(x + borderLeft, y + borderTop, w - borderLeft - borderRight,
                                h - borderTop - borderBottom);
    return resized;
}

std::string cWin32Data::windowText(const std::string& text) {
    if (text.size() <= kMaxWindowText) return text;
    // Back over continuation bytes to the start of the character that does not fit.
    size_t end = kMaxWindowText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void cWin32Data::setWindowTitle(const std::string& utf8Title) {
    // A title of megabytes ends the program in the window system, with nothing in the log.
    const std::string title = windowText(utf8Title);
    if (title.size() != utf8Title.size())
        VLOG(kLogNotice, "Window title of %zu bytes cut to %zu\n", utf8Title.size(), title.size());
    platform::setMainWindowTitle(title);
}

void cWin32Data::setWindowTextWide(const std::u16string& title) { setWindowTitle(toUtf8(title)); }

void cWin32Data::addActivationListener(const cSharedPtr<cDelegate>& listener) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto& entry : m_activationListeners)
        if (entry == listener) return;
    m_activationListeners.push_back(listener);
}

void cWin32Data::removeActivationListener(const cSharedPtr<cDelegate>& listener) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto it = m_activationListeners.begin(); it != m_activationListeners.end(); ++it) {
        if (*it == listener) {
            m_activationListeners.erase(it);
            return;
        }
    }
}

size_t cWin32Data::activationListenerCount() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_activationListeners.size();
}

CursorHandle cWin32Data::loadAnimatedCursor(const cMemoryStream& data) {
    // Cursor data (".cur" or ".ani") becomes a colour cursor in memory; no temporary file.
    return cCursorFile::createCursor(data.data(), static_cast<size_t>(data.size()));
}

CursorHandle cWin32Data::loadCursorFile(const std::string& fileName) {
    cMemoryStream bytes;
    if (!loadFile(fileName, nullptr, bytes)) return nullptr;
    return loadAnimatedCursor(bytes);
}

CursorHandle cWin32Data::loadCursorResource(u16 resourceId) {
    (void)resourceId;
    // The executable carries no cursor resources on this platform.
    cLog::win32Error(ENOENT, "", __FILE__, __LINE__);
    return nullptr;
}

void cWin32Data::destroyCursor(CursorHandle cursor) { platform::freeCursor(cursor); }

void cWin32Data::showSystemArrowCursor(bool visible) { selectCursor(visible ? m_arrowCursor : nullptr); }

void cWin32Data::selectArrowCursor() { selectCursor(m_arrowCursor); }

void cWin32Data::selectCursor(CursorHandle cursor) {
    m_currentCursor = cursor;
    platform::applyCursor(m_currentCursor);
}

void cWin32Data::sendSocialMessage(const std::string& api, const std::u16string& message) {
    std::string text = toUtf8(message);
    if (text.size() > 1023) {
        // Cut at a character boundary.
        size_t end = 1023;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
    }
    VLOG(kLogNotice, "Social message '%s' was sent through '%s' API.", text.c_str(), api.c_str());
}

void cWin32Data::windowProc(const sWindowMessage& message) {
    switch (message.type) {
        case sWindowMessage::kSetCursor:
            platform::applyCursor(m_currentCursor);
            break;
        case sWindowMessage::kActivateApp:
            onActivateApp(message.active);
            break;
        case sWindowMessage::kClose:
            if (m_closeHandler) {
                m_closeHandler->invoke<void(bool)>(static_cast<bool>(m_quit));
                break;
            }
            // Without a handler closing destroys the window, which ends the loop.
            windowProc(sWindowMessage{sWindowMessage::kDestroy, false});
            break;
        case sWindowMessage::kDestroy:
            m_quit = true;
            m_messages->postQuit();
            break;
        case sWindowMessage::kPaint:
        case sWindowMessage::kOther:
            break;
    }
}

void cWin32Data::onActivateApp(bool active) {
    if (active == m_active) return;
    m_active = active;
    if (!m_loopStarted) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (size_t i = 0; i < m_activationListeners.size(); ++i) {
        const cSharedPtr<cDelegate> listener = m_activationListeners[i];
        if (listener) listener->invoke<void(bool)>(active);
    }
}

cSystemCursor::cSystemCursor(const cMemoryStream& data)
    : m_handle(cWin32Data::instance()->loadAnimatedCursor(data)) {}

cSystemCursor::~cSystemCursor() { cWin32Data::destroyCursor(m_handle); }

void cSystemCursor::select() { cWin32Data::instance()->selectCursor(m_handle); }
