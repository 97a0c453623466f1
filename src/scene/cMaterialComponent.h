// cMaterialComponent: the render component that draws one graphics-scene node as the owner's model
// (filter, colour operation, alpha, shader) and plays the model's mesh animation as a controller.
#pragma once

#include <string>

#include "core/NamePair.h"
#include "core/Types.h"
#include "graphics/cGModel.h"
#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"

class cDirectGraphicsTexture;

class cMaterialComponent : public cRenderComponent, public cAnimationController {
public:
    enum : u32 { kFilterPoint = 1, kFilterLinear = 2, kFilterAnisotropic = 3 };
    enum : u32 { kColorOpNormal = 0, kColorOpAdd = 1 };

    // Registers "filter", "model", "shader", "color_op" and "alpha" on the owner.
    explicit cMaterialComponent(cGameObject* owner);
    ~cMaterialComponent() override;

    // ---- Render component ----
    cAnimationController* animationController() override { return this; }
    cGModel* model() override { return &m_model; }
    void render() override;
    // The live "geffect" resource of that name becomes the model's effect while shaders are on.
    void setShader(const NameId& name);
    // Replaces the texture of a stage of the first material when the stage exists.
    void setTexture(u32 stage, cDirectGraphicsTexture* texture);

    void setModel(const NamePair& ref);
    void setTextureOffset(float u, float v);

    u32 filter() const { return m_filter; }
    u32 colorOp() const { return m_colorOp; }
    bool alpha() const { return m_alpha; }

    // ---- Animation controller (the model's mesh animation) ----
    const NameId& currentAnimation() const override;
    bool hasFlags(u32 mask) const override;
    float time() const override;
    float lengthOf(const NameId& anim) const override;
    float length() const override;
    void setSpeed(const NameId& anim, float seconds) override;
    void setLoop(const NameId& anim, bool loop) override;
    void setTime(float t) override;
    void setProgress(float p) override;
    void setReversed(bool reversed) override;
    void play(const NameId& anim) override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

private:
    bool animated() const;
    void setFilterText(const std::string& text);
    void setColorOpText(const std::string& text);
    void setShaderText(const std::string& text) { setShader(NameId(text)); }
    void setAlphaProperty(const bool& on) { m_alpha = on; }
    void getAlphaProperty(bool& out) const { out = m_alpha; }

    cGameObject* m_owner;
    cGModel m_model;
    float m_offsetU = 0.0f, m_offsetV = 0.0f;
    u32 m_filter = kFilterPoint;
    u32 m_colorOp = kColorOpNormal;
    bool m_alpha = true;
};
