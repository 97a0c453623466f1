// cMessageBox: the three shared boxes ("window_ok", "window_yn", "window_create") built once at
// start-up, showing one of them at a time with the caller's texts and answer handlers, and the test
// whether a box is showing.
#pragma once

#include <string>

#include "core/cSharedPtr.h"

class cSceneWindow;
class cOkWindow;
class cYesNoWindow;
class cTextEntryWindow;

class cMessageBox {
public:
    // For each of the three names whose scene description exists: builds the box with no parent,
    // sorts it and its children at 1000 and queues it under the scene's camera. A missing
    // description leaves that kind of box out for the whole run.
    static void createWindows();
    // Fills the application's message-box hooks (creating the boxes, the yes/no question).
    static void installServices();

    // Each shows its box with the texts (already looked up) and binds the handlers, each invoked as
    // void(cGameObject*) with a null sender, replacing earlier ones; an empty handler fires nothing.
    // Nothing is shown, and no handler called, while another box is showing or without the box -
    // except a yes/no question without its box, which is answered no at once (logged): a question
    // nobody could see must not delete or end anything. Each resets the frame clock afterwards, so
    // the time spent building the box stays out of the next frame's step.
    static void showOk(const std::u16string& title, const std::u16string& message,
                       const cSharedPtr<cDelegateBase>& onOk);
    static void showYesNo(const std::u16string& title, const std::u16string& message,
                          const cSharedPtr<cDelegateBase>& onYes, const cSharedPtr<cDelegateBase>& onNo);
    static void showTextEntry(const std::u16string& title, const std::u16string& message,
                              const std::u16string& fieldText, const cSharedPtr<cDelegateBase>& onAccept,
                              const cSharedPtr<cDelegateBase>& onClose);

    static cOkWindow* okBox();
    static cYesNoWindow* yesNoBox();
    static cTextEntryWindow* textBox();

    // The box most recently shown; null at start and after it has been closed through the record.
    static cSceneWindow* boxOnScreen();
    static void setBoxOnScreen(cSceneWindow* box);
    // A box is showing while the record points at a window that is visible and showing or shown; a
    // box that has started hiding no longer counts.
    static bool isShowing();
    // A box being deleted (with the scene) leaves every record that points at it.
    static void forgetWindow(const cSceneWindow* window);
};
