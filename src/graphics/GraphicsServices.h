// What the graphics layer installs at start-up into the layers below it and into its own models: the
// mesh animations, the application's font registration and the configuration's current-mode query.
#pragma once

// Installs every graphics hook; the game's main calls it once, before the device starts.
void installGraphicsServices();
