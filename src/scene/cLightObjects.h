// cLightManager and cLight: the "light_manager" object, which hands a fresh set of up to four lights
// to its subtree each frame, and the "light" object, which adds its light to the set in force.
#pragma once

#include <string>

#include "graphics/cGLightSet.h"
#include "scene/cGameObject.h"

class cLightManager : public cGameObject {
public:
    cLightManager(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Empties its set and passes it down to the subtree; the caller's context is restored after.
    void collectRenderables(renderList& list, RenderContext*& context) override;

    cGLightSet& lights() { return m_lights; }

private:
    cGLightSet m_lights;
    RenderContext m_context;
};

class cLight : public cGameObject {
public:
    cLight(const NameId& name, cGameObject* parent);

    const NameId& typeId() const override;
    // Adds its light to the incoming light set, placed at its world matrix, then collects its
    // subtree.
    void collectRenderables(renderList& list, RenderContext*& context) override;

    const cGLightDesc& desc() const { return m_desc; }

private:
    // "point", "spot" or "directional"; any other text leaves the type.
    void setLightType(const std::string& type);

    cGLightDesc m_desc;
    cColor m_ambient{0.1f, 0.1f, 0.1f, 0.0f};
    cColor m_diffuse{1.0f, 1.0f, 1.0f, 0.0f};
    cColor m_specular{1.0f, 1.0f, 1.0f, 0.0f};
};
