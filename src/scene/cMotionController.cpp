// cMotionController: key-frame motions of a scene object's transform and colour from the motion
// records of a "gscene" resource, and the "motion" property's support on cGameObject.
#include "scene/cMotionController.h"

#include <algorithm>
#include <cmath>

#include "graphics/cGScene.h"
#include "scene/cGameObject.h"
#include "scene/cTransform.h"

namespace {

cVec3 lerp3(const cVec3& a, const cVec3& b, float w) {
    return {a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w};
}

cAnimationController* createMotion(cGameObject& owner, cTransform& transform, const NamePair& ref) {
    return new cMotionController(owner, transform, ref);
}

// A controller of another class fails the cast and is left alone; only a cMotionController has a
// base pose to take again.
void applyMotionPose(cAnimationController* motion, cTransform&) {
    if (auto* controller = dynamic_cast<cMotionController*>(motion)) controller->rebase();
}

}  // namespace

void cMotionController::install() { cGameObject::setMotionSupport({&createMotion, &applyMotionPose}); }

// The base pose is captured before the resource lookup, so it is set even when the lookup fails.
// m_motion points into the resource's scene, so the reference taken here has to last as long as
// the controller. m_motion is set only after m_resource, which is why the other methods test
// m_motion alone before they use m_resource.
cMotionController::cMotionController(cGameObject& /*owner*/, cTransform& target, const NamePair& ref)
    : m_target(&target) {
    m_clip.name = 0;
    captureBase();
    cGSceneResource* resource = findGSceneResource(ref.first);
    if (!resource) return;
    resource->addRef();
    m_resource = resource;
    const cGScene* scene = resource->scene();
    if (scene && scene->isValid()) m_motion = scene->findMotion(ref.second);
}

cMotionController::~cMotionController() {
    if (m_resource) m_resource->release();
}

// Splits the target's local matrix into scale, rotation and translation. The length of each of the
// first three rows is the scale of that axis and the row divided by it is the rotation axis: a row
// (0, 2, 0) gives scale 2 and axis (0, 1, 0).
void cMotionController::captureBase() {
    const cMatrix& local = m_target->local();
    cVec3 rows[3];
    float lengths[3];
    bool degenerate = false;
    for (int r = 0; r < 3; ++r) {
        rows[r] = {local[r][0], local[r][1], local[r][2]};
        lengths[r] = std::sqrt(vec3Dot(rows[r], rows[r]));
        // A zero row has no direction and would divide by zero. One such row makes the whole base
        // rotation identity, while the measured lengths are still kept as scale.
        if (lengths[r] == 0.0f) degenerate = true;
        else rows[r] = {rows[r].x / lengths[r], rows[r].y / lengths[r], rows[r].z / lengths[r]};
    }
    m_baseScale = {lengths[0], lengths[1], lengths[2]};
    m_baseRotation = cMatrix::identity;
    if (!degenerate) {
        cMatrix normalized = cMatrix::identity;
        normalized.makeFromAxes(rows[0], rows[1], rows[2], {0.0f, 0.0f, 0.0f});
        m_baseRotation = matrixRotationQuaternion(quaternionNormalize(quaternionRotationMatrix(normalized)));
    }
    // The translation goes in last because the assignments above replace the whole matrix.
    m_baseRotation[3][0] = local[3][0];
    m_baseRotation[3][1] = local[3][1];
    m_baseRotation[3][2] = local[3][2];
}

// The local matrix must hold the unposed transform at this moment. applyPose overwrites it with
// the posed one, and taking that as base would apply the motion twice.
void cMotionController::rebase() {
    captureBase();
    if (m_motion && m_current.isValid()) applyPose();
}

// Knows only lengths stored through setSpeed. A clip playing at its record's own length gives 0
// here, while length() returns the real value.
float cMotionController::lengthOf(const NameId& anim) const {
    auto it = m_lengths.find(anim);
    return it == m_lengths.end() ? 0.0f : it->second;
}

// The value is the clip's playing time in seconds, not a rate. m_time stays as it is, so a change
// during play shifts the pose: 1 s into a 2 s clip is halfway, but a quarter once the length is 4.
void cMotionController::setSpeed(const NameId& anim, float seconds) {
    m_lengths[anim] = seconds;
    if (anim == m_current && m_current.isValid()) m_clip.length = seconds;
}

void cMotionController::setLoop(const NameId& anim, bool loop) {
    m_loops[anim] = loop;
    if (anim == m_current && m_current.isValid()) {
        if (loop) m_flags |= kLooped;
        else m_flags &= ~kLooped;
    }
}

// Changes only the direction, not m_time. play rewrites all flags, so a direction set before it is
// lost.
void cMotionController::setReversed(bool reversed) {
    if (reversed) m_flags |= kReversed;
    else m_flags &= ~kReversed;
}

void cMotionController::resume() {
    if (m_current.isValid()) m_flags |= kPlaying;
}

// With a 2 s clip reversed at m_time 0.5, the result is 1.5.
float cMotionController::playedTime(const NameId& anim) const {
    if (!m_current.isValid() || anim != m_current) return 0.0f;
    return (m_flags & kReversed) ? m_clip.length - m_time : m_time;
}

void cMotionController::play(const NameId& anim) {
    // Only a clip that is both looped and playing carries on; a playing clip without loop starts
    // again.
    if (anim == m_current && m_current.isValid() && hasFlags(kLooped | kPlaying)) return;
    if (!m_motion) return;
    const cGScene* scene = m_resource->scene();
    const cGSceneClip* found = nullptr;
    for (u32 i = m_motion->firstClip; i < m_motion->endClip && !found; ++i) {
        const cGSceneClip* clip = scene->record<cGSceneClip>(kGSceneClips, i);
        if (clip && scene->name(clip->name) == anim) found = clip;
    }
    // An unknown name leaves the current clip and its flags untouched.
    if (!found) return;
    // A copy, because the length and the start/end order are changed below and the scene's record
    // must stay as it is.
    m_clip = *found;
    m_current = anim;
    m_flags = kPlaying;
    auto loop = m_loops.find(anim);
    if (loop != m_loops.end() && loop->second) m_flags |= kLooped;
    auto stored = m_lengths.find(anim);
    if (stored != m_lengths.end()) m_clip.length = stored->second;
    // A clip whose end lies before its start runs backwards. With start 4, end 1 and length 2 it
    // becomes the range 1 to 4, reversed, and starts at time 2. The stored length must already be
    // in place, since it is the starting time.
    if (m_clip.end < m_clip.start) {
        m_flags |= kReversed;
        std::swap(m_clip.start, m_clip.end);
        setTime(m_clip.length);
    } else {
        setTime(0.0f);
    }
}

void cMotionController::setTime(float t) {
    m_time = t;
    // For a 2 s clip, 2.5 becomes 0.5 when looped and 2 otherwise. Exactly 2 is kept even when
    // looped, so a reversed loop can start at its end.
    if (t > m_clip.length) m_time = (m_flags & kLooped) && m_clip.length > 0.0f ? std::fmod(t, m_clip.length) : m_clip.length;
    if (!m_motion || !m_current.isValid()) return;
    buildCursor();
    applyPose();
}

// Both limits are inclusive: key times 0, 1, 2, 3 and a clip from 1 to 2 give keys 1 and 2. If no
// key lies inside, the range stays on key 0.
void cMotionController::buildCursor() {
    const cGScene* scene = m_resource->scene();
    const u32 keyCount = m_motion->endKeyTime - m_motion->firstKeyTime;
    const float lo = std::min(m_clip.start, m_clip.end), hi = std::max(m_clip.start, m_clip.end);
    m_firstKey = 0;
    m_lastKey = 0;
    bool any = false;
    for (u32 k = 0; k < keyCount; ++k) {
        const float t = *scene->record<float>(kGSceneKeyTimes, m_motion->firstKeyTime + k);
        if (t < lo || t > hi) continue;
        if (!any) m_firstKey = k;
        m_lastKey = k;
        any = true;
    }
    m_before = m_after = m_firstKey;
}

void cMotionController::update(float dt) {
    if (!(m_flags & kPlaying) || !m_motion || !m_current.isValid()) return;
    const bool looped = (m_flags & kLooped) != 0;
    const float length = m_clip.length;
    if (!(m_flags & kReversed)) {
        m_time += dt;
        // Handled apart because fmod by a zero length gives no usable number.
        if (length <= 0.0f) {
            if (!looped) m_flags &= ~kPlaying;
            m_time = 0.0f;
        } else if (m_time >= length) {
            if (looped) m_time = std::fmod(m_time, length);
            else {
                m_flags &= ~kPlaying;
                m_time = length;
            }
        }
    } else {
        m_time -= dt;
        if (length <= 0.0f) {
            m_flags &= ~kPlaying;
            m_time = 0.0f;
        } else if (m_time <= 0.0f) {
            // The overshoot is carried into the next round: at 0.25 in a 2 s clip, a step of 0.5
            // gives -0.25 and then 1.75.
            if (looped) m_time = length - std::fmod(-m_time, length);
            else {
                m_flags &= ~kPlaying;
                m_time = 0.0f;
            }
        }
    }
    // Also runs in the step that ends the clip, so the final pose is written.
    applyPose();
}

void cMotionController::applyPose() {
    const cGScene* scene = m_resource->scene();
    const cGSceneMotion& m = *m_motion;
    const u32 keyCount = m.endKeyTime - m.firstKeyTime;
    auto keyTime = [&](u32 k) { return *scene->record<float>(kGSceneKeyTimes, m.firstKeyTime + k); };

    float w = 0.0f;
    if (keyCount > 0) {
        // A clip without length shows its last key.
        const float f = m_clip.length > 0.0f ? m_time / m_clip.length : 1.0f;
        const float first = keyTime(m_firstKey), last = keyTime(m_lastKey);
        // Playing time is stretched over the span between the range's first and last key times.
        // With keys from 1 to 3 and a length of 4 s, time 1 gives 1.5.
        const float k = first + (last - first) * f;
        // The keys around k, walked from the previous position.
        u32 i = std::clamp(m_before, m_firstKey, m_lastKey);
        while (i < m_lastKey && keyTime(i + 1) <= k) ++i;
        while (i > m_firstKey && keyTime(i) > k) --i;
        m_before = i;
        m_after = i < m_lastKey ? i + 1 : i;
        const float t0 = keyTime(m_before), t1 = keyTime(m_after);
        if (m_after != m_before && t1 != t0) w = std::clamp((k - t0) / (t1 - t0), 0.0f, 1.0f);
    }
    // A channel has keys for indices below its own count; later keys hold its last one.
    auto keyOf = [](u32 first, u32 end, u32 k) { return first + std::min(k, end - first - 1); };

    // These tests must guard each keyOf call: for an empty channel its unsigned end - first - 1
    // would wrap around.
    const bool hasScale = m.endScale > m.firstScale, hasRotation = m.endRotation > m.firstRotation,
               hasPosition = m.endPosition > m.firstPosition, hasColor = m.endColor > m.firstColor;
    if (hasScale || hasRotation || hasPosition) {
        cMatrix pose = cMatrix::identity;
        if (hasRotation) {
            const cVec4& a = *scene->record<cVec4>(kGSceneFloat4s, keyOf(m.firstRotation, m.endRotation, m_before));
            const cVec4& b = *scene->record<cVec4>(kGSceneFloat4s, keyOf(m.firstRotation, m.endRotation, m_after));
            pose = matrixRotationQuaternion(quaternionSlerp({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, w));
        }
        cVec3 scale = m_baseScale;
        if (hasScale) {
            const cVec3 key = lerp3(*scene->record<cVec3>(kGSceneFloat3s, keyOf(m.firstScale, m.endScale, m_before)),
                                    *scene->record<cVec3>(kGSceneFloat3s, keyOf(m.firstScale, m.endScale, m_after)), w);
            // Scale keys are offsets added to the object's own scale (0 keeps it).
            scale = {m_baseScale.x + key.x, m_baseScale.y + key.y, m_baseScale.z + key.z};
        }
        // m_baseRotation carries no scale, so the base scale has to come back here even when the
        // motion has no scale keys.
        matrixScaleAxes(pose, scale);
        if (hasPosition) {
            const cVec3 t =
                lerp3(*scene->record<cVec3>(kGSceneFloat3s, keyOf(m.firstPosition, m.endPosition, m_before)),
                      *scene->record<cVec3>(kGSceneFloat3s, keyOf(m.firstPosition, m.endPosition, m_after)), w);
            pose[3][0] = t.x;
            pose[3][1] = t.y;
            pose[3][2] = t.z;
        }
        // Translation sits in row 3, so the pose acts first and the base second: position keys are
        // offsets turned by the base rotation and added to the base position.
        m_target->setLocalMatrix(pose * m_baseRotation);
    }
    if (hasColor) {
        const cVec4& a = *scene->record<cVec4>(kGSceneFloat4s, keyOf(m.firstColor, m.endColor, m_before));
        const cVec4& b = *scene->record<cVec4>(kGSceneFloat4s, keyOf(m.firstColor, m.endColor, m_after));
        // Colour keys replace the local colour outright; unlike the transform, no base colour is
        // kept.
        m_target->setLocalColor({a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w,
                                 a.w + (b.w - a.w) * w});
    }
}
