// cVideoMode: a requested or chosen display mode; the configuration keeps the start-up one and the
// graphics device its current one.
#pragma once

#include "core/DesignSize.h"
#include "core/Types.h"

struct cVideoMode {
    i32 width = kDesignWidth;
    i32 height = kDesignHeight;
    i32 bitsPerPixel = 32;  // 16, 24 or 32
    bool fullscreen = false;
    bool wide = false;  // the wide layout: a back buffer as wide as the desktop's aspect allows

    friend bool operator==(const cVideoMode&, const cVideoMode&) = default;
};
