// cBoatSound: the boat minigame's sounds on the sound channel.
#include "minigames/boat/cBoatSound.h"

#include "sound/cSnd.h"

// Forwards play, stop and fade calls for one sound to the shared sound channel, which is also
// asked whether the sound is playing.
cBoatSound::cBoatSound(const char* name) { m_sound.acquireByName(name); }

void cBoatSound::play(bool loop) {
    if (m_sound) cSnd::instance()->soundChannel().play(m_sound.get(), loop);
}

void cBoatSound::stop() {
    if (m_sound) cSnd::instance()->soundChannel().stop(m_sound.get());
}

// isPlaying tests the handle as well, so no separate check is needed before get().
void cBoatSound::fadeOut() {
    if (isPlaying()) cSnd::instance()->soundChannel().fadeOut(m_sound.get());
}

bool cBoatSound::isPlaying() const { return m_sound && cSnd::instance()->soundChannel().isPlaying(m_sound.get()); }
