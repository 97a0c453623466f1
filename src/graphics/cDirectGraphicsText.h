// cDirectGraphicsText: the process-wide text renderer, made on first use and deleted by the
// singleton registry at exit.
#pragma once

#include "core/cSingleton.h"
#include "graphics/cDefaultTextRender.h"
#include "graphics/cDeviceResource.h"

class cDirectGraphicsText : public cSingleton<cDirectGraphicsText>, public cDefaultTextRender, public cDeviceResource {
public:
    ~cDirectGraphicsText() override;

    const char* className() const override { return "cDirectGraphicsText"; }
    void init() override {}

    // The accessor's slow path: makes the renderer (empty font table, no effect) and enters it in
    // the singleton registry. Callers test existing() first.
    static cDirectGraphicsText* create();

    // The renderer keeps no device objects of its own.
    void onLostDevice() override {}
    void onResetDevice() override {}

private:
    friend class cSingleton<cDirectGraphicsText>;
    cDirectGraphicsText() = default;
};
