// The sound layer's start-up wiring.
#include "sound/SoundServices.h"

#include "sound/cSnd.h"

void installSoundServices() { cSnd::registerConfigKeys(); }
