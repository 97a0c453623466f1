// Display modes: the adapter's mode records, the colour depth of a back-buffer format and the choice
// of a full-screen mode for a requested one (cVideoMode itself is the configuration's record).
#pragma once

#include <vector>

#include "app/cVideoMode.h"
#include "core/Types.h"

// Back-buffer and display formats, numbered as the engine's logs show them.
enum DisplayFormat : u32 {
    kFormatUnknown = 0,
    kFormatR8G8B8 = 20,
    kFormatA8R8G8B8 = 21,
    kFormatX8R8G8B8 = 22,
    kFormatR5G6B5 = 23,
    kFormatX1R5G5B5 = 24,
    kFormatA1R5G5B5 = 25,
    kFormatA4R4G4B4 = 26,
    kFormatV16U16 = 64,
};

// One display mode of the adapter.
struct sDisplayMode {
    u32 width = 0;
    u32 height = 0;
    u32 refreshRate = 0;
    u32 format = kFormatUnknown;
};
using DisplayModeList = std::vector<sDisplayMode>;

// Bits per pixel of a back-buffer format (0 for the formats the device never uses, X1R5G5B5 too).
i32 formatBits(u32 format);

// Appends every mode of the adapter in that format.
void appendAdapterModes(u32 format, DisplayModeList& list);

bool hasWidth(const sDisplayMode& m, float w);
bool hasHeight(const sDisplayMode& m, float h);
bool hasRefreshRate(const sDisplayMode& m, float r);
bool hasBits(const sDisplayMode& m, float b);
bool hasAspect(const sDisplayMode& m, float a);
// Whether a sorts before b: by colour depth, width, height, refresh rate, each ascending.
bool compareModes(const sDisplayMode& a, const sDisplayMode& b);

// The full-screen mode for a request among the adapter's modes; aspect 0 means the request's own
// width over height. Without any adapter mode the request comes back unchanged.
cVideoMode chooseMode(const cVideoMode& request, float aspect);
// The same over a given candidate list (the adapter's modes in the five back-buffer formats).
cVideoMode chooseMode(const DisplayModeList& adapterModes, const cVideoMode& request, float aspect);
