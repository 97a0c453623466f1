// cEffFly: the "eff_fly" object of a collect effect's scene, and cFlyComponent, its flight: when the
// effect plays "working" the found object's picture flies to its destination and carries the effect.
#pragma once

#include "game/FlyingItem.h"
#include "scene/cGameObject.h"

class cEffIspy;

class cFlyComponent : public cRenderComponent, public cAnimationController, public Flight {
public:
    explicit cFlyComponent(cGameObject* owner);
    ~cFlyComponent() override;

    // ---- Render component ----
    cAnimationController* animationController() override { return this; }
    cGModel* model() override { return &m_picture; }
    // Without depth test, the picture fading out after arrival.
    void render() override;

    // ---- Animation controller: "working" launches the flight ----
    const NameId& currentAnimation() const override;
    bool hasFlags(u32 mask) const override;
    float time() const override { return elapsed; }
    float lengthOf(const NameId& anim) const override;
    float length() const override { return duration; }
    void setSpeed(const NameId&, float) override {}
    void setLoop(const NameId&, bool) override {}
    void setTime(float) override {}
    void setProgress(float) override {}
    void setReversed(bool) override {}
    void play(const NameId& anim) override;
    void resume() override;
    void stop() override { m_flying = false; }
    void update(float dt) override;

    cEffIspy* collectEffect() const { return m_collectEffect; }
    bool flying() const { return m_flying; }
    bool active() const { return m_active; }
    const cVec3& delta() const { return m_delta; }

private:
    void setScaleProperty(const std::string& text);

    cGameObject* m_owner;
    cEffIspy* m_collectEffect = nullptr;
    bool m_flying = false;
    bool m_active = false;
    cGModel m_picture;
    cVec3 m_delta{0.0f, 0.0f, 0.0f};
    cVec3 m_side{0.0f, 0.0f, 0.0f};
};

class cEffFly : public cGameObject {
public:
    cEffFly(const NameId& name, cGameObject* parent);
    const NameId& typeId() const override;
    cFlyComponent* flight() const { return static_cast<cFlyComponent*>(renderComponent()); }

    // "eff_fly"
    static const NameId& key();
};

class cGameScene;
// Registers "eff_fly" with the scene's factory.
void registerEffFlyType(cGameScene& scene);
