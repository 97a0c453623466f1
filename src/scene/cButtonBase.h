// cButtonBase: the base of every clickable control: mouse input into a small state machine (normal,
// selected, pushed, disabled), the click and hover sounds, and the five button events.
#pragma once

#include <string>

#include "app/cResource.h"
#include "core/Types.h"
#include "scene/cGameObject.h"

class cSoundResource;

class cButtonBase : public cGameObject {
public:
    // The button state; 0 until onLoaded has run.
    enum : u32 {
        kStateNone = 0,
        kStateNormal = 1,
        kStateSelected = 2,  // the pointer is over the button
        kStatePushed = 3,    // the left button went down over it
        kStateDisabled = 4,
    };

    // Creates the empty handler entries of the five events, binds "click_snd" and "select_snd" and
    // takes the sound "button" as click sound.
    cButtonBase(const NameId& name, cGameObject* parent);
    // Stops its looping select sound when it plays, then releases the select and click sounds.
    ~cButtonBase() override;

    // State 1 when the object is enabled, else 4; applyState when that changed the state.
    void onLoaded() override;
    // One step of the state machine on this frame's mouse; true when a click was consumed by a
    // bound on_click handler.
    bool handleInput() override;
    // Nothing when the flag already equals on; otherwise state 1 or 4 and the looping select sound
    // stops.
    void setEnabled(bool on) override;

    // What a click does: here, fires on_click.
    virtual void click();
    // Shows the current state.
    virtual void applyState() = 0;
    // The factory key of the concrete class.
    virtual const NameId& classKey() const = 0;

    u32 state() const { return m_state; }
    cSoundResource* clickSound() const { return m_clickSound.get(); }
    cSoundResource* selectSound() const { return m_selectSound.get(); }
    bool selectSoundLoops() const { return m_selectLoop; }
    // True while a looping select sound started by this button plays.
    bool selectSoundPlaying() const { return m_selectPlaying; }

    // The sound name of that property text ("name[,loop]") becomes the select sound.
    void setSelectSound(const std::string& text);
    // The sound of that name becomes the click sound (none when no sound has the name).
    void setClickSound(const std::string& name);

    // Event names.
    static const NameId& onClickName();
    static const NameId& onSelectName();
    static const NameId& onLeaveName();
    static const NameId& onMouseDownName();
    static const NameId& onMouseUpName();

protected:
    // Whether the handler entry of that event holds a delegate.
    bool hasHandler(const NameId& event) const;
    // Sets every sibling's property of that name to "false".
    void clearSiblings(const NameId& property);
    // The state becomes s and is shown when it differs from the current one.
    void changeState(u32 s);

private:
    // Stops this button's looping select sound when it plays.
    void stopSelectLoop();
    // Runs f (which fires a handler); false when a handler deleted the button, which must then not
    // be read any more.
    template <class F>
    bool survives(F&& f);

    cResourceHandle<cSoundResource> m_clickSound;
    cResourceHandle<cSoundResource> m_selectSound;
    u32 m_state = kStateNone;
    bool m_selectLoop = false;
    bool m_selectPlaying = false;
    bool* m_deleted = nullptr;  // set by the destructor while survives runs a handler
};
