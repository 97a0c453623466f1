// What the sound layer installs at start-up into the layers below it: the configuration's volume keys.
#pragma once

// Installs every sound hook (binding the volume keys creates the sound manager); the game's main
// calls it once, before the configuration is read.
void installSoundServices();
