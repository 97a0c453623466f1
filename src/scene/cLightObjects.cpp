// cLightManager and cLight: light sets handed down the render collection, and the lights added to
// them with their properties.
#include "scene/cLightObjects.h"

#include <cstring>

// Gathers lights while the scene collects what it will draw. A manager puts its own set into a
// copy of the incoming context and passes that down; a light below it copies its colours into its
// description and adds itself to whatever set the context carries. Since the manager empties its
// set at each collection, a light that is not visited adds nothing to that frame.
cLightManager::cLightManager(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {}

const NameId& cLightManager::typeId() const {
    static const NameId type("light_manager");
    return type;
}

void cLightManager::collectRenderables(renderList& list, RenderContext*& context) {
    RenderContext* const caller = context;
    m_lights.clear();
    // The copy keeps the caller's other settings and replaces only the light set. It is a member
    // because the render list holds context pointers, which must stay valid after this call
    // returns.
    m_context = context ? *context : RenderContext();
    m_context.lights = &m_lights;
    context = &m_context;
    cGameObject::collectRenderables(list, context);
    // Without this, siblings collected after the manager would be lit by its set.
    context = caller;
}

cLight::cLight(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    m_desc.type = 0;
    m_desc.range = 1000.0f;
    m_desc.falloff = 1.0f;
    m_desc.attenuation0 = m_desc.attenuation1 = m_desc.attenuation2 = 0.05f;
    m_desc.theta = 0.45f;
    m_desc.phi = 0.85f;
    cPropertySet& props = properties();
    registerStringProperty(props, "light_type", this, nullptr, &cLight::setLightType);
    props.addColor("ambient", &m_ambient);
    props.addColor("diffuse", &m_diffuse);
    props.addColor("specular", &m_specular);
    // The numeric properties are bound straight to the description, so a changed value takes
    // effect at the next collection.
    props.bindFloat("range", &m_desc.range);
    props.bindFloat("falloff", &m_desc.falloff);
    props.bindFloat("att0", &m_desc.attenuation0);
    props.bindFloat("att1", &m_desc.attenuation1);
    props.bindFloat("att2", &m_desc.attenuation2);
    props.bindFloat("theta", &m_desc.theta);
    props.bindFloat("phi", &m_desc.phi);
}

const NameId& cLight::typeId() const {
    static const NameId type("light");
    return type;
}

void cLight::setLightType(const std::string& type) {
    if (type == "point") m_desc.type = 0;
    else if (type == "spot") m_desc.type = 1;
    else if (type == "directional") m_desc.type = 2;
}

void cLight::collectRenderables(renderList& list, RenderContext*& context) {
    if (context && context->lights) {
        // The colours live in their own fields so that the properties keep their text form.
        std::memcpy(m_desc.ambient, &m_ambient.r, sizeof m_desc.ambient);
        // Each copy starts at r and relies on the colour's components lying in a row in the
        // description's order.
        std::memcpy(m_desc.diffuse, &m_diffuse.r, sizeof m_desc.diffuse);
        std::memcpy(m_desc.specular, &m_specular.r, sizeof m_desc.specular);
        const int index = context->lights->add(m_desc);
        // A negative index means the set gave the light no place, so there is no transform to set;
        // the subtree is collected all the same.
        if (index >= 0) context->lights->setLightTransform(index, transform().world());
    }
    cGameObject::collectRenderables(list, context);
}
