// cDiaryButton ("diary_button"): the panel's diary button, whose looks are named animations, which
// can shake to draw attention and which shows the "use diary" tooltip while the pointer rests on it.
#pragma once

#include "scene/cButton.h"

class cGameScene;

class cDiaryButton : public cButton {
public:
    cDiaryButton(const NameId& name, cGameObject* parent);

    // The look of the state through "mouse_over" (forwards in, backwards out), "normal" and
    // "unshake"; nothing changes while "shake" plays.
    void applyState() override;
    // Catches the look up when a shake ends; opens the tooltip once per hover.
    void update(float dt) override;
    const NameId& classKey() const override { return factoryKey(); }

    bool tooltipShown() const { return m_tooltipShown; }

    // "diary_button".
    static const NameId& factoryKey();
    // Registers the key with the scene's factory.
    static void registerType(cGameScene& scene);

private:
    bool m_tooltipShown = false;
};
