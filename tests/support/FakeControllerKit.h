// Shared by the scene tests that need animation controllers of their own: the bookkeeping of the
// current animation, the flags and the stored lengths, and a clock with loop settings on top of it.
#pragma once

#include <map>

#include "scene/cAnimationSet.h"

namespace scenetest {

// Knows the animations that were given a length; the current one, the flags and the lengths are kept
// here, how an animation starts and advances is up to the controller built on it.
class FakeControllerBase : public cAnimationController {
public:
    const NameId& currentAnimation() const override { return m_current; }
    bool hasFlags(u32 mask) const override { return (m_flags & mask) == mask; }
    float lengthOf(const NameId& anim) const override {
        auto it = m_lengths.find(anim);
        return it == m_lengths.end() ? 0.0f : it->second;
    }
    float length() const override { return lengthOf(m_current); }
    // Changes the length of a known animation only.
    void setSpeed(const NameId& anim, float seconds) override {
        if (knows(anim)) m_lengths[anim] = seconds;
    }
    void stop() override { m_flags &= ~kPlaying; }

protected:
    bool knows(const NameId& anim) const { return m_lengths.count(anim) != 0; }

    NameId m_current;
    u32 m_flags = 0;
    std::map<NameId, float> m_lengths;
};

// Adds a time within the current animation and a looped setting per animation.
class ClockedFakeController : public FakeControllerBase {
public:
    float time() const override { return m_time; }
    void setLoop(const NameId& anim, bool loop) override {
        m_loops[anim] = loop;
        if (anim == m_current) m_flags = loop ? (m_flags | kLooped) : (m_flags & ~kLooped);
    }
    void setTime(float t) override { m_time = t; }
    void setProgress(float p) override { setTime(p * length()); }
    void resume() override {
        if (m_current.isValid()) m_flags |= kPlaying;
    }

protected:
    float m_time = 0.0f;
    std::map<NameId, bool> m_loops;
};

// Knows one clip of 1 s, so that its time is the fraction a control sets; play restarts it and
// updates do not move it.
class OneClipController : public ClockedFakeController {
public:
    explicit OneClipController(const char* clip) { m_lengths[NameId(clip)] = 1.0f; }
    void setReversed(bool) override {}
    void play(const NameId& anim) override {
        if (!knows(anim)) return;
        m_current = anim;
        m_time = 0.0f;
        m_flags |= kPlaying;
    }
    void update(float) override {}
};

}  // namespace scenetest
