// An animation controller, drawn as a render component, that keeps what it is told: the current
// animation, the playing flag and the time, every animation 10 s long. Used where a location's stored
// object snapshot is put back on a live tree (unit tests and the fuzz target).
#pragma once

#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"

namespace scenetest {

class KeptAnimation : public cAnimationController, public cRenderComponent {
public:
    const NameId& currentAnimation() const override { return m_current; }
    bool hasFlags(u32 mask) const override { return (m_flags & mask) == mask; }
    float time() const override { return m_time; }
    float lengthOf(const NameId&) const override { return 10.0f; }
    float length() const override { return 10.0f; }
    void setSpeed(const NameId&, float) override {}
    void setLoop(const NameId&, bool) override {}
    void setTime(float t) override { m_time = t; }
    void setProgress(float p) override { m_time = p * 10.0f; }
    void setReversed(bool) override {}
    void play(const NameId& anim) override {
        m_current = anim;
        m_flags |= kPlaying;
        m_time = 0.0f;
        ++plays;
    }
    void resume() override { m_flags |= kPlaying; }
    void stop() override { m_flags &= ~u32(kPlaying); }
    void update(float) override {}
    cAnimationController* animationController() override { return this; }
    void render() override {}

    // How many times play was called.
    int plays = 0;

private:
    NameId m_current;
    u32 m_flags = 0;
    float m_time = 0.0f;
};

}  // namespace scenetest
