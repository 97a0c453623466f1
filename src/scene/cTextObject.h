// cTextObject: the "text" scene object, an object drawn by its own text component.
#pragma once

#include "scene/cGameObject.h"

class cTextComponent;

class cTextObject : public cGameObject {
public:
    // Creates its text component and installs it as the render component.
    cTextObject(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    cTextComponent* text() const { return m_text; }

private:
    cTextComponent* m_text;  // owned as the render component
};
