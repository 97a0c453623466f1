// cAnimTextureComponent: the render component and animation controller that plays the named
// animations of an "anim_texture" resource on the owner's model, one decoded frame at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/NamePair.h"
#include "graphics/cGModel.h"
#include "scene/cAnimTextureResource.h"
#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"

class cDirectGraphicsTexture;

class cAnimTextureComponent : public cRenderComponent, public cAnimationController {
public:
    // Joins the owner's animation set and registers "model" and "shader" on the owner.
    explicit cAnimTextureComponent(cGameObject* owner);
    ~cAnimTextureComponent() override;

    // A different source resets playback, takes the animated texture of that name and, when it
    // holds valid data, makes a cleared frame texture of its size for the model.
    void setSource(const NameId& name);
    void setModel(const NamePair& ref);
    void setShader(const NameId& name);

    // ---- Render component ----
    cAnimationController* animationController() override { return this; }
    cGModel* model() override { return nullptr; }
    // Decodes and uploads the current frame when it is not the one shown, then draws the model.
    void render() override;

    // ---- Animation controller ----
    const NameId& currentAnimation() const override { return m_current; }
    bool hasFlags(u32 mask) const override;
    float time() const override { return m_record ? m_time : 0.0f; }
    float lengthOf(const NameId& anim) const override;
    float length() const override { return m_record ? m_record->length : 0.0f; }
    void setSpeed(const NameId& anim, float seconds) override;
    void setLoop(const NameId& anim, bool loop) override;
    void setTime(float t) override;
    void setProgress(float p) override;
    void setReversed(bool reversed) override;
    void play(const NameId& anim) override;
    void resume() override;
    void stop() override { m_playing = false; }
    void update(float dt) override;

    // ---- State (tools and tests) ----
    bool playing() const { return m_playing; }
    i32 currentFrame() const { return m_currentFrame; }
    i32 shownFrame() const { return m_shownFrame; }
    const cAnimTextureData* data() const { return m_data; }
    cDirectGraphicsTexture* frameTexture() const { return m_texture.get(); }
    const std::vector<u32>& frameBuffer() const { return m_frame; }
    cGModel& modelPart() { return m_model; }

private:
    void setModelText(const NamePair& ref) { setModel(ref); }
    void setShaderText(const std::string& text) { setShader(NameId(text)); }
    void applyTexture();
    // The override of name, else the data's record; null when neither exists.
    const cAnimTextureRecord* findRecord(const NameId& name) const;
    cAnimTextureRecord* overrideFor(const NameId& name);
    void seekFrame(i32 k);

    cGameObject* m_owner;
    bool m_playing = false;
    i32 m_currentFrame = 0;
    i32 m_shownFrame = -1;
    i32 m_frameCount = 0;
    float m_time = 0.0f;
    float m_frameDuration = 0.0f;
    bool m_reversed = false;
    const cAnimTextureData* m_data = nullptr;
    const cAnimTextureRecord* m_record = nullptr;
    NameId m_current;
    NameId m_source;
    cGModel m_model;
    cResourceHandle<cAnimTextureResource> m_resource;
    std::unique_ptr<cDirectGraphicsTexture> m_texture;
    std::map<NameId, cAnimTextureRecord> m_overrides;
    std::vector<u32> m_frame;
    bool m_reportedEmpty = false;
};
