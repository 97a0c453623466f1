// The game's main function: builds the services in order, runs the game object's frame loop and
// winds everything down.
#pragma once

struct WinMainArgs;

// Always returns 0.
int gameMain(const WinMainArgs& args);
