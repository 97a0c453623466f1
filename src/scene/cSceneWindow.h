// cSceneWindow, the base of every window (appear, work and disappear through named animations of
// its subtree, a show sound, deletion after hiding), and cModalWindow, which holds the input while up.
#pragma once

#include <string>

#include "app/cResource.h"
#include "core/Types.h"
#include "scene/cGameObject.h"

class cSoundResource;

class cSceneWindow : public cGameObject {
public:
    enum : u32 {
        kHidden = 0,
        kShowing = 1,  // "appear" plays
        kShown = 2,    // "working" plays, or the window waits for close
        kHiding = 3,   // "disappear" plays
    };

    // Attaches itself under parent when given and starts hidden (state 0, not visible).
    cSceneWindow(const NameId& name, cGameObject* parent);
    // Releases the show sound.
    ~cSceneWindow() override;

    // Swallows the frame's input unless the window is shown, so a window that comes or goes lets
    // nothing through, neither to its children nor to what the input pass visits after it.
    bool handleInput() override;
    // The object's update, then one step of the state machine.
    void update(float dt) override;

    // ---- Window steps ----
    // True when showing is over: no "appear" of its own, or "appear" no longer plays.
    virtual bool showingStep(float dt);
    // True when "working" has ended; never while the shown state has no animation of its own.
    virtual bool shownStep(float dt);
    // True when hiding is over: no "disappear" of its own, or "disappear" no longer plays.
    virtual bool hidingStep(float dt);
    // Enters a state and starts its animation; entering the current state again replays it, except
    // on a window already marked for deletion. A value above 3 is only stored.
    virtual void setState(u32 state);
    // State 1, then the show sound on the sound channel, once.
    virtual void show();
    // State 3.
    virtual void close();

    u32 state() const { return m_state; }
    // Set when the state last entered had no animation of its name playing in the subtree.
    bool hasNoAnimation() const { return m_noAnimation != 0; }

    // The "sound" resource of that name becomes the show sound (the previous one is released); an
    // empty or unknown name leaves the window without one.
    void setShowSound(const std::string& sound);
    cSoundResource* showSound() const { return m_showSound.get(); }

    // When set, the window marks itself for deletion (flag 0x80) as its hiding ends, and its parent
    // deletes it at its next update.
    bool deleteAfterHide = false;

    // Animation names of the states.
    static const NameId& appearName();
    static const NameId& mainName();
    static const NameId& workingName();
    static const NameId& disappearName();

protected:
    // For windows that decide for themselves how long a state lasts.
    void setNoAnimation(bool none) { m_noAnimation = none ? 1 : 0; }

private:
    u32 m_state = kHidden;
    cResourceHandle<cSoundResource> m_showSound;
    u8 m_noAnimation = 0;
};

// A window that sits on the scene's modal stack while it shows or is shown, so that only its subtree
// gets input; it gives the input back as soon as its hiding starts.
class cModalWindow : public cSceneWindow {
public:
    cModalWindow(const NameId& name, cGameObject* parent) : cSceneWindow(name, parent) {}
    void setState(u32 state) override;
};

// The text-entry message box: a modal window whose code keeps the typed text in enteredText.
class cTextEntryBox : public cModalWindow {
public:
    cTextEntryBox(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {}
    std::u16string enteredText;
};

// The message boxes the game keeps track of. The message-box code sets both records when it opens
// a box; a record is only a pointer, the windows live in the scene tree.
struct cMessageBoxRecords {
    cSceneWindow* boxOnScreen = nullptr;  // the box most recently shown, until closeMessageBox
    cTextEntryBox* textEntryBox = nullptr;
};
cMessageBoxRecords& messageBoxRecords();
// Closes the box on screen when it exists, is visible and is showing or shown (a box in another
// state is left as it is), and forgets it either way.
void closeMessageBox();
// The text typed into the text-entry box (empty when there is none).
const std::u16string& messageBoxEnteredText();

// Whether a scene description ("resource_scene") of that name exists.
bool sceneDescriptionExists(const NameId& sceneName);
// Builds the object's children, markers, properties and animations from the root node of the scene
// description of that name. False, with nothing built, when there is no such description or it
// cannot be read.
bool initFromSceneDescription(cGameObject& object, const NameId& sceneName);
