// cTextObject: the text object's component and type id.
#include "scene/cTextObject.h"

#include "scene/cTextComponent.h"

cTextObject::cTextObject(const NameId& name, cGameObject* parent)
    : cGameObject(name, parent), m_text(new cTextComponent(this)) {
    setRenderComponent(m_text);
}

const NameId& cTextObject::typeId() const {
    static const NameId type("text");
    return type;
}
