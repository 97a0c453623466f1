// cMotionController: the "motion" controller that plays key-frame tracks of a graphics-scene motion
// record (rotation, scale, translation and colour, cut into named clips) on a scene object.
#pragma once

#include <map>

#include "core/Math.h"
#include "core/NamePair.h"
#include "core/Types.h"
#include "graphics/GSceneFormat.h"
#include "scene/cAnimationSet.h"

class cGameObject;
class cGSceneResource;
class cTransform;

class cMotionController : public cAnimationController {
public:
    // Takes the motion record ref.second of the live "gscene" resource ref.first (holding a
    // reference on it) and the transform's current local matrix as base pose. Without the resource
    // or the record the controller has no tracks and plays nothing.
    cMotionController(cGameObject& owner, cTransform& target, const NamePair& ref);
    ~cMotionController() override;
    cMotionController(const cMotionController&) = delete;
    cMotionController& operator=(const cMotionController&) = delete;

    const NameId& currentAnimation() const override { return m_current; }
    bool hasFlags(u32 mask) const override { return (m_flags & mask) == mask; }
    float time() const override { return m_time; }
    float lengthOf(const NameId& anim) const override;
    float length() const override { return m_clip.length; }
    void setSpeed(const NameId& anim, float seconds) override;
    void setLoop(const NameId& anim, bool loop) override;
    void setTime(float t) override;
    void setProgress(float p) override { setTime(p * m_clip.length); }
    void setReversed(bool reversed) override;
    void play(const NameId& anim) override;
    void resume() override;
    void stop() override { m_flags &= ~kPlaying; }
    void update(float dt) override;

    // The played time of a clip: 0 unless it is current; counted from its end while reversed.
    float playedTime(const NameId& anim) const;
    // Takes the target's local matrix as the new base pose and applies the current pose on it.
    void rebase();

    bool hasTracks() const { return m_motion != nullptr; }
    u32 flags() const { return m_flags; }

    // Installs the "motion" property's support on cGameObject.
    static void install();

private:
    void captureBase();
    // Narrows the key range to the current clip's key times.
    void buildCursor();
    // Writes the pose of the current time into the target.
    void applyPose();

    std::map<NameId, float> m_lengths;
    std::map<NameId, bool> m_loops;
    cGSceneResource* m_resource = nullptr;  // one reference held
    const cGSceneMotion* m_motion = nullptr;
    cTransform* m_target;
    cVec3 m_baseScale{1.0f, 1.0f, 1.0f};
    cMatrix m_baseRotation = cMatrix::identity;  // base rotation with base translation
    cGSceneClip m_clip{};
    NameId m_current;
    u32 m_firstKey = 0, m_lastKey = 0;  // key indices of the clip's range (relative to the record)
    u32 m_before = 0, m_after = 0;      // keys around the current key time
    u32 m_flags = 0;
    float m_time = 0.0f;
};
