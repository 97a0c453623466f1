// cEControl: the "econtrol" scene object, whose subtree lives only in one of the two quality modes.
#pragma once

#include "scene/cGameObject.h"

class cEControl : public cGameObject {
public:
    // Registers "low_quality" (default true: the subtree lives only in normal quality).
    cEControl(const NameId& name, cGameObject* parent);

    // Both run the plain behaviour only while the process-wide low-quality flag differs from low_quality.
    void update(float dt) override;
    void collectRenderables(renderList& list, RenderContext*& context) override;

    bool lowQuality() const { return m_lowQuality; }
    // "econtrol"
    virtual const NameId& classKey() const;
    static const NameId& key();

private:
    bool active() const;
    void getLowQuality(bool& out) const { out = m_lowQuality; }
    void setLowQuality(const bool& on) { m_lowQuality = on; }

    bool m_lowQuality = true;
};
