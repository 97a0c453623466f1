// cMessageBox: the process-wide record of the message box on screen and the test whether a box is
// showing, which screens ask before they show anything of their own.
#pragma once

class cSceneWindow;

class cMessageBox {
public:
    // The box most recently shown; null at start and after it has been closed through the record.
    static cSceneWindow* boxOnScreen();
    static void setBoxOnScreen(cSceneWindow* box);
    // A box is showing while the record points at a window that is visible and showing or shown; a
    // box that has started hiding no longer counts.
    static bool isShowing();
};
