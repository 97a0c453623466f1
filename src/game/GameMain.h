// The game's main function: builds the services in order, runs the game object's frame loop and
// winds everything down.
#pragma once

class cConfig;
struct cVideoMode;
struct WinMainArgs;

// Returns 0; 1 when there is no display, when the content has nothing to build the first screen
// from (said on stderr and in the log), or when "-pack" could not write every pack.
int gameMain(const WinMainArgs& args);

// The wiring between the layers: each layer above the application installs its hooks into the
// layers below it (graphics, then sound, then scene). gameMain calls it once, right after the window
// exists; a hook a caller needs and finds missing is logged once by name.
void installLayerServices();

// Starts the graphics device through start in the configured mode; when that mode does not start,
// in the configuration's default mode, which the configuration then keeps as its mode, so that a
// mode that never started is not written back. False (logged) when neither starts.
using DeviceStart = bool (*)(const cVideoMode& mode);
bool startGraphicsDevice(cConfig& config, DeviceStart start);

// The exit save: the current game state to its slot file, unless there is none or it is the
// never-saved profile of the test entries. True when it was written.
bool saveCurrentProfile();
