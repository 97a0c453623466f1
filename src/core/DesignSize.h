// The size of the screen the game's layouts are drawn for, in design pixels: the device maps it onto
// the back buffer, and the first run's video mode has it.
#pragma once

constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;
