// cBoatSound: one named sound of the boat minigame's objects on the sound channel: held from the
// object's construction to its destruction, played once or looped, faded out while it plays.
#pragma once

#include "app/cResource.h"
#include "sound/cSoundResource.h"

class cBoatSound {
public:
    // Acquires the sound; a missing sound leaves the handle empty and every operation does nothing.
    explicit cBoatSound(const char* name);
    cBoatSound(const cBoatSound&) = delete;
    cBoatSound& operator=(const cBoatSound&) = delete;

    void play(bool loop = false);
    void stop();
    // Fades the sound out when it plays.
    void fadeOut();
    bool isPlaying() const;
    cSoundResource* get() const { return m_sound.get(); }

private:
    cResourceHandle<cSoundResource> m_sound;
};
