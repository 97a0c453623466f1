// cInteractiveGeometry: the "interactive_geometry" scene object, a geometry that plays its sequence
// of animation states (each with an optional sound) when it is clicked, then settles in "main".
#pragma once

#include <string>
#include <vector>

#include "app/cResource.h"
#include "scene/cGeometryObject.h"

class cSoundResource;

class cInteractiveGeometry : public cGeometry {
public:
    enum : u32 { kStateNone = 0, kStateIdle = 1, kStateOver = 2, kStatePressed = 3 };
    struct State {
        NameId animation;
        NameId sound;  // invalid: no sound
    };

    // Registers "states" (write only) and "click" (accepted and ignored).
    cInteractiveGeometry(const NameId& name, cGameObject* parent);
    ~cInteractiveGeometry() override;

    const NameId& typeId() const override;
    // Idle; with states, plays the last one once before "main". Its sound waits for the first
    // update: on-loaded may run on a loader thread, and the sound channel is the main thread's.
    void onLoaded() override;
    // True only when a click starts the sequence.
    bool handleInput() override;
    // Plays a sound that on-loaded left; moves to the next state when the current one has finished
    // playing.
    void update(float dt) override;

    // Appends one state per non-empty ';'-separated piece "animation[:sound]".
    void addStates(const std::string& text);

    u32 inputState() const { return m_input; }
    bool done() const { return m_done; }
    const std::vector<State>& states() const { return m_states; }
    // The index of the state playing, or the count when none.
    size_t current() const { return m_current; }

    // "interactive_geometry"
    static const NameId& key();

private:
    void setStatesText(const std::string& text) { addStates(text); }
    void setClickText(const std::string&) {}
    bool live() const { return hasFlags(kReallyVisible | kReallyEnabled); }
    // Plays the current state's animation; its sound at once, or at the next update when asked.
    void startState(bool soundNow = true);
    void playSound();

    u32 m_input = kStateNone;
    bool m_done = false;
    std::vector<State> m_states;
    size_t m_current = 0;
    cResourceHandle<cSoundResource> m_sound;
    bool m_soundPending = false;
};
