// The program's window on SDL2: start-up, the OpenGL 3.3 context, placement and modes, the event pump,
// quit signals, cursors, the single-instance lock and the high-resolution clock.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// ---- Single instance -------------------------------------------------------------------------

enum class InstanceLock {
    kAcquired,       // this process holds the lock; *fd stays open until releaseInstanceLock
    kHeldElsewhere,  // another process holds it
    kUnavailable     // the lock file cannot be opened or locked (no guard)
};
// Opens (creating it) the lock file at path and takes an exclusive advisory lock without waiting.
InstanceLock acquireInstanceLock(const std::string& path, int* fd);
void releaseInstanceLock(int fd);

// ---- Clock --------------------------------------------------------------------------------------

// Ticks per second of clockCounter.
int64_t clockFrequency();
// A monotonic counter (steady clock, nanoseconds).
int64_t clockCounter();

// ---- Window ---------------------------------------------------------------------------------------

// Starts SDL's video and events. appName becomes the window's class on X11. SIGINT and SIGTERM are
// turned into close requests from here on; when the event pump has not taken such a request within
// the grace time (setQuitSignalGrace), or a second signal comes, the process ends by that signal
// after logging why. A failure writes SDL's reason to standard error.
bool initWindowSystem(const std::string& appName);
// Whether the window system started without a display: SDL found no desktop to show a window on (no
// X11 or Wayland) and fell back on a driver that draws nowhere. A driver asked for by name in
// SDL_VIDEODRIVER (tests run with "offscreen" that way) does not count.
bool displayMissing();
// Creates the hidden window (OpenGL, width x height centred on the screen, title in UTF-8) with its OpenGL 3.3 core
// context current on this thread. A window without a context is kept when no context can be made.
// A failure writes SDL's reason to standard error.
bool createMainWindow(const std::string& title, int width, int height);
bool hasMainWindow();
// The SDL_Window* and SDL_GLContext of the window, for the graphics device to take over (null
// before createMainWindow, or when the context could not be made).
void* mainWindowHandle();
void* mainGlContext();

// The primary display's size in pixels (0 x 0 before initWindowSystem).
void screenSize(int* width, int* height);
// The primary display's usable area (the screen less panels and docks), from its corner.
void workAreaSize(int* width, int* height);
// The window manager's frame around the client area (all 0 without a frame or a window manager).
void windowBorders(int* top, int* left, int* bottom, int* right);

// Full screen over the whole display in the desktop's own mode, and shown; the device scales a back
// buffer of width x height into it.
void setWindowFullscreen(int width, int height);
// Windowed, with a frame, client area width x height with its top-left corner at (x, y), and shown.
void setWindowWindowed(int x, int y, int width, int height);
void showMainWindow();
void setMainWindowTitle(const std::string& utf8Title);

// Clears the window to opaque black and swaps its buffers (nothing without a context).
void presentBlackFrame();

// ---- Events ---------------------------------------------------------------------------------------

enum class WindowEvent {
    kOther,       // handled here or of no interest to the window object (input goes to the input layer)
    kActivate,    // the window gained the keyboard focus
    kDeactivate,  // the window lost the keyboard focus
    kClose,       // the window's close button, Alt+F4, the session ending, SIGINT or SIGTERM
    kSetCursor,   // the pointer entered the window: show the window's cursor
    kPaint        // the window needs redrawing
};
// Whether an event waits (pumps the system's queue; takes nothing).
bool hasPendingEvent();
// Takes one event and sorts it; false when none waits. Keyboard, mouse and text events are handed
// to the input layer as they are taken.
bool takeEvent(WindowEvent* out);
// Sleeps until an event waits.
void waitForEvent();
// Adds a close request to the queue, as a quit signal does.
void postCloseRequest();
// How long a quit signal's close request may wait to be taken by takeEvent (5 s by default).
void setQuitSignalGrace(int milliseconds);

// ---- Cursors --------------------------------------------------------------------------------------

// The system arrow; the handle is valid before the window exists and never needs freeing.
void* arrowCursor();
// Shows cursor over the window (an SDL_Cursor* or arrowCursor()); null hides the pointer.
void applyCursor(void* cursor);
// Frees an SDL_Cursor* (the arrow and null are ignored).
void freeCursor(void* cursor);

}  // namespace platform
