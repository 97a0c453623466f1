// The engine's window object: the single-instance guard, the window and its messages, the clock, the
// message and frame loop, the activation listeners and the window's cursor; also cSystemCursor.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"

struct WinMainArgs;
class cApplication;
class cMemoryStream;

// A cursor the window can show: an SDL_Cursor* to the platform layer, or its arrow; null shows none.
using CursorHandle = void*;

// One message for the window object, as the event source sorts the system's events.
struct sWindowMessage {
    enum Type {
        kOther,        // nothing for the window object (input has gone to the input layer)
        kActivateApp,  // the application became active or inactive (see active)
        kClose,        // a request to close the window: close button, Alt+F4, SIGINT, SIGTERM
        kDestroy,      // the window goes away: the loop must end
        kSetCursor,    // the pointer is over the window: show the window's cursor
        kPaint         // the window needs redrawing
    };
    Type type = kOther;
    bool active = false;  // kActivateApp: the new state
};

// Where the frame loop gets its messages. The loop handles at most one message per iteration and
// runs a frame only when none waits.
class cMessageSource {
public:
    virtual ~cMessageSource() = default;
    // Whether a message waits; takes nothing.
    virtual bool peek() = 0;
    // Takes the next message into out; false when it is the quit message.
    virtual bool get(sWindowMessage& out) = 0;
    // Sleeps until a message waits.
    virtual void wait() = 0;
    // Queues the quit message, which ends the loop when it is taken.
    virtual void postQuit() = 0;
};

// The high-resolution counter the window's clock reads.
class cFrameClock {
public:
    virtual ~cFrameClock() = default;
    // Ticks per second.
    virtual i64 frequency() = 0;
    virtual i64 counter() = 0;
};

class cWin32Data : public cSingleton<cWin32Data> {
public:
    // A window object on a clock and a message source of the caller's (the caller keeps them alive);
    // the program's own object, made by instance(), uses the system's.
    cWin32Data(cFrameClock& clock, cMessageSource& messages);
    ~cWin32Data() override;

    const char* className() const override { return "cWin32Data"; }
    void init() override {}

    // The single-instance guard and the hidden 100 x 100 "Loading..." window. False when another
    // instance holds the guard (nothing else is made) or the window cannot be made (logged).
    bool createWindow(const WinMainArgs& args, const char* appId, bool singleInstance);
    // The message and frame loop; returns when the loop ends, after stopping every worker thread.
    // A fatal entry of a worker thread (cLog::fatalPending) also ends it, without the stop: the
    // caller saves what it must and then calls cLog::exitIfFatalPending.
    int run(cApplication& app);
    // Called after every rendered frame, active or inactive (test automation polls its channel
    // there); null calls nothing.
    using FrameObserver = void (*)();
    void setFrameObserver(FrameObserver observer) { m_frameObserver = observer; }

    // Seconds since this object was constructed.
    double getTime();
    // The raw counter in milliseconds.
    i64 getTimeMs();
    // The last frame's time := now, so that the next frame's step leaves out the time spent since
    // (loading a location or a close-up).
    void resetFrameClock() { m_previousTime = getTime(); }
    // The time (getTime) the frame loop counts the next step from.
    double lastFrameTime() const { return m_previousTime; }
    // The game's own clock: the sum of the steps the loop has given to active frames (each at most
    // half a second), in seconds.
    double gameTime() const { return m_gameTime; }

    // The loop ends after the current iteration (a frame in progress still renders).
    void requestQuit() { m_quit = true; }
    bool isQuitRequested() const { return m_quit; }
    // For a test program that plays one game after another in one process, each ended as the game
    // ends (with the quit asked): the next one starts with no quit asked.
    void withdrawQuitForTesting() { m_quit = false; }
    // With no close handler requests the quit, with one invokes it with true. Returns true.
    bool requestClose();
    // The close handler is invoked as void(bool) with the quit flag when the window is asked to close.
    void setCloseHandler(const cSharedPtr<cDelegate>& handler) { m_closeHandler = handler; }

    // Styles, places and shows the window for a video mode; always true.
    bool setWindowMode(int x, int y, int width, int height, bool fullscreen);
    // Shrinks a window whose frame does not fit the work area; true when it resized.
    bool fitToWorkArea();
    // The title goes to the window system bounded (see windowText); a longer one is cut and logged.
    void setWindowTitle(const std::string& utf8Title);
    void setWindowTextWide(const std::u16string& title);
    // The most bytes of text handed to the window system at once.
    static constexpr size_t kMaxWindowText = 1024;
    // text as it may go to the window system: at most kMaxWindowText bytes, cut before a UTF-8
    // character that would not fit whole.
    static std::string windowText(const std::string& text);

    // Listeners are invoked as void(bool) with the new active state. Adding a listener equal to
    // one in the list (same target and function) does nothing; removing erases the first equal
    // entry. A listener runs with the window's lock held and must not add or remove listeners.
    void addActivationListener(const cSharedPtr<cDelegate>& listener);
    void removeActivationListener(const cSharedPtr<cDelegate>& listener);
    size_t activationListenerCount();

    // Cursors made from cursor file bytes (".cur" or ".ani"); null when the data cannot be used.
    CursorHandle loadAnimatedCursor(const cMemoryStream& data);
    CursorHandle loadCursorFile(const std::string& fileName);
    CursorHandle loadCursorResource(u16 resourceId);
    static void destroyCursor(CursorHandle cursor);
    // current cursor = the arrow when visible, else none; shown at once.
    void showSystemArrowCursor(bool visible);
    void selectArrowCursor();
    // current cursor = cursor; shown at once.
    void selectCursor(CursorHandle cursor);
    CursorHandle currentCursor() const { return m_currentCursor; }
    CursorHandle arrowCursor() const { return m_arrowCursor; }

    // Logs the message as sent; nothing is sent.
    void sendSocialMessage(const std::string& api, const std::u16string& message);

    // The message handling of the window.
    void windowProc(const sWindowMessage& message);

    // The entry's command line ("" before createWindow) and the rest of the window's state.
    const char* commandLine() const { return m_commandLine; }
    // The command line's words: the entry's arguments as they were given when it handed them over,
    // otherwise the command line's text split into words.
    std::vector<std::string> commandWords() const;
    const std::string& language() const { return m_language; }
    void setLanguage(const std::string& language) { m_language = language; }
    bool isActive() const { return m_active; }
    bool isLoopStarted() const { return m_loopStarted; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isEmbedded() const { return m_embedded; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    // The window's platform handle (an SDL_Window*), null before createWindow.
    void* window() const { return m_window; }
    void* topWindow() const { return m_topWindow; }

private:
    friend class cSingleton<cWin32Data>;
    cWin32Data();

    struct sRect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // The active state changes: recorded, and announced to the listeners once the loop runs.
    void onActivateApp(bool active);

    std::recursive_mutex m_lock;  // guards the activation listeners
    void* m_moduleInstance = nullptr;
    int m_showCommand = 5;  // shown, until the entry's command arrives
    const char* m_commandLine = "";
    std::vector<std::string> m_arguments;
    bool m_argumentsGiven = false;
    void* m_hostWindow = nullptr;
    std::vector<cSharedPtr<cDelegate>> m_activationListeners;
    cSharedPtr<cDelegate> m_closeHandler;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    std::string m_language;
    bool m_quit = false;
    bool m_loopStarted = false;
    bool m_active = false;
    bool m_embedded = false;
    bool m_fullscreen = false;
    sRect m_requested;
    void* m_window = nullptr;
    void* m_topWindow = nullptr;
    int m_instanceLock = -1;
    CursorHandle m_currentCursor = nullptr;
    CursorHandle m_arrowCursor = nullptr;
    double m_previousTime = 0.0;
    double m_gameTime = 0.0;
    i64 m_frequency = 0;
    i64 m_lastCounter = 0;
    i64 m_accumulatedTicks = 0;
    cFrameClock* m_clock;
    cMessageSource* m_messages;
    FrameObserver m_frameObserver = nullptr;
};

// Owner of one cursor made from cursor data; the cursor manager keeps one per cursor entry.
class cSystemCursor {
public:
    explicit cSystemCursor(const cMemoryStream& data);
    ~cSystemCursor();
    cSystemCursor(const cSystemCursor&) = delete;
    cSystemCursor& operator=(const cSystemCursor&) = delete;

    // Makes this the window's cursor.
    void select();
    CursorHandle handle() const { return m_handle; }

private:
    CursorHandle m_handle;
};
