// cGMeshAnimation: clip selection, flags, time and per-clip overrides; the vertex animation (key
// cursor, blended vertex elements) and the sprite-sheet animation; their installation into models.
#include "graphics/cGMeshAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/cGModel.h"
#include "graphics/cGScene.h"
#include "graphics/cGSkinnedMesh.h"
#include "graphics/cVertexBuffer.h"

namespace {

// Record i of table k when [first, first + count) lies inside the table (u64 sums: no wrap).
template <class T>
const T* rangeIn(const cGScene& scene, u32 table, u64 first, u64 count) {
    // The bounds are tested before any pointer is formed. In a table of 10 records, first 8 with
    // count 2 passes and count 3 gives null. An empty range passes too, and its pointer must not
    // be read.
    if (first + count > scene.count(table)) return nullptr;
    return scene.records<T>(table).data() + first;
}

// The remainder of t / d in [0, d); 0 when d is not positive.
float wrapTime(float t, float d) {
    // Written as a negation so that a NaN length also gives 0.
    if (!(d > 0.0f)) return 0.0f;
    float r = std::fmod(t, d);
    // fmod keeps the sign of t: -0.2 over 2 gives -0.2, which becomes 1.8, the place a reversed
    // loop continues from.
    if (r < 0.0f) r += d;
    return r;
}

}  // namespace

// ---- cGMeshAnimation ----------------------------------------------------------------------------------

cGMeshAnimation::cGMeshAnimation(cGModel* model) : m_model(model) {
    m_node = model ? model->node() : nullptr;
    m_scene = m_node ? m_node->scene() : nullptr;
    // Keeps one rule for the subclasses: a non-null m_node means m_scene is non-null too, so they
    // test only the node.
    if (!m_scene) m_node = nullptr;
}

bool cGMeshAnimation::selectClip(const NameId& clip) {
    if (!m_node || !clip.isValid()) return false;
    for (u32 i = m_node->firstClip; i < m_node->endClip; ++i) {
        const cGSceneClip* record = m_scene->record<cGSceneClip>(kGSceneClips, i);
        if (!record) break;
        if (m_scene->name(record->name) != clip) continue;
        // Works on a copy because play and setClipDuration overwrite its length, and the scene's
        // record must keep its own.
        m_clip = *record;
        m_current = clip;
        return true;
    }
    return false;
}

float cGMeshAnimation::clipDuration(const NameId& clip) const {
    const auto it = m_clipDurations.find(clip);
    return it == m_clipDurations.end() ? 0.0f : it->second;
}

void cGMeshAnimation::setClipDuration(const NameId& clip, float seconds) {
    m_clipDurations[clip] = seconds;
    // The validity test keeps an invalid id from matching the empty current clip. The time is not
    // rescaled, so the same m_time now stands at another fraction of the clip.
    if (clip == m_current && m_current.isValid()) m_clip.length = seconds;
}

void cGMeshAnimation::setClipLoop(const NameId& clip, bool loop) {
    // Indexing creates the entry with no bits set. From then on play takes this entry for the clip
    // instead of carrying over the current flags.
    u32& flags = m_clipFlags[clip];
    flags = loop ? (flags | kLoop) : (flags & ~kLoop);
    if (clip == m_current && m_current.isValid()) m_flags = loop ? (m_flags | kLoop) : (m_flags & ~kLoop);
}

void cGMeshAnimation::setReversed(bool reversed) { m_flags = reversed ? (m_flags | kReversed) : (m_flags & ~kReversed); }

void cGMeshAnimation::setProgress(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    setTime(p * duration());
}

void cGMeshAnimation::advance(float dt) {
    if (isPlaying()) update(dt);
    else if (hasClip() && verticesLost()) update(0.0f);
}

bool cGMeshAnimation::verticesLost() const {
    const cVertexBuffer* vertices = m_model ? m_model->privateVertices() : nullptr;
    // Without a private buffer the answer is false, so there is nothing to refresh.
    return vertices && (vertices->flags() & cVertexBuffer::kContentsLost);
}

bool cGMeshAnimation::stepTime(float dt) {
    const float length = duration();
    const bool loop = (m_flags & kLoop) != 0;
    if (!(m_flags & kReversed)) {
        m_time += dt;
        // Landing exactly on the end is not yet an end; only passing it is. With length 2, a step
        // from 1.9 by 0.3 gives 2.2, which loops to 0.2 or stops at 2.
        if (!(m_time > length)) return false;
        m_time = loop ? wrapTime(m_time, length) : length;
    } else {
        m_time -= dt;
        // Reversed play counts 0 itself as the end. A step from 0.1 by 0.3 gives -0.2, which loops
        // to 1.8 or stops at 0.
        if (!(m_time <= 0.0f)) return false;
        m_time = loop ? wrapTime(m_time, length) : 0.0f;
    }
    m_flags = loop ? (m_flags | kPlaying) : (m_flags & ~kPlaying);
    // True tells the caller that the time jumped, so a cursor that walks in one direction must
    // start over.
    return true;
}

// ---- cGVertexAnimation --------------------------------------------------------------------------------

cGVertexAnimation::cGVertexAnimation(cGModel* model) : cGMeshAnimation(model) {
    if (!m_node) return;
    const cGScene& scene = *m_scene;
    if (m_node->firstKeyTime <= m_node->endKeyTime)
        if ((m_keys = rangeIn<float>(scene, kGSceneKeyTimes, m_node->firstKeyTime, m_node->keyCount())))
            m_keyCount = m_node->keyCount();
    // An empty range may have left a non-null pointer, so it is cleared here: m_keys is set only
    // when there are keys.
    if (m_keyCount == 0) m_keys = nullptr;

    const cGSceneVertexAnim* anim = scene.record<cGSceneVertexAnim>(kGSceneVertexAnims, m_node->kindIndex);
    if (anim && anim->firstChannel <= anim->endChannel) {
        const u32 count = anim->endChannel - anim->firstChannel;
        if ((m_channels = rangeIn<cGSceneVertexChannel>(scene, kGSceneVertexChannels, anim->firstChannel, count)))
            m_channelCount = count;
    }
    // The offsets come from the node's shared buffer, whose layout the private copy shares; an element
    // the layout lacks, or whose values would not fit inside one vertex, is never written.
    const cVertexBuffer* shared = m_node->sharedVertexBuffer();
    // One entry per channel, so writeVertices can index channels and offsets with the same c.
    // Without a shared buffer they all stay kNoElement.
    m_elementOffsets.assign(m_channelCount, kNoElement);
    for (u32 c = 0; c < m_channelCount && shared; ++c) {
        const cGSceneVertexChannel& channel = m_channels[c];
        // Two floats take 8 bytes and three take 12; any other channel type gets 0 and is left
        // unwritten.
        const u32 size = channel.type == kGSceneChannelFloat2 ? 8 : channel.type == kGSceneChannelFloat3 ? 12 : 0;
        if (!size) continue;
        const u32 offset = vertexElementOffset(*shared, channel.usage, channel.usageIndex);
        // For a declared layout a missing element comes back as the stride itself, so this test
        // rejects it. With stride 32, a three-float element at 12 ends at 24 and is accepted.
        if (u64(offset) + size <= shared->stride()) m_elementOffsets[c] = offset;
    }
}

void cGVertexAnimation::resume() {
    if (hasClip()) m_flags |= kPlaying;
}

void cGVertexAnimation::play(const NameId& clip) {
    // Asking again for a loop that is already running must not restart it. A clip that does not
    // loop, or is paused, goes on and starts from its beginning.
    if (clip == m_current && m_current.isValid() && (m_flags & kLoop) && (m_flags & kPlaying)) return;
    if (!selectClip(clip)) return;
    if (m_keyCount == 0) return;

    const auto flags = m_clipFlags.find(clip);
    // A stored entry replaces all the current flags, the reversed bit included; without an entry
    // the bits of the previous clip carry over.
    m_flags = (flags != m_clipFlags.end() ? flags->second : m_flags) | kPlaying;

    // Picks the first key at or after the clip's start, then the first at or after its end. With
    // keys 0, 10, 20, 30 and a clip from 5 to 25, the range is keys 1 to 3.
    u32 first = 0;
    while (first < m_keyCount && m_keys[first] < m_clip.start) ++first;
    // The clip starts after the last key. Dropping the range makes update and setTime leave the
    // vertices alone.
    if (first == m_keyCount) {
        m_hasKeyRange = false;
        m_flags &= ~kPlaying;
        return;
    }
    u32 last = first;
    while (last < m_keyCount && m_keys[last] < m_clip.end) ++last;
    // The clip ends after the last key, so the last key closes the range.
    if (last == m_keyCount) last = m_keyCount - 1;
    m_firstKey = m_prevKey = m_nextKey = first;
    m_lastKey = last;
    m_hasKeyRange = true;

    const auto length = m_clipDurations.find(clip);
    // selectClip has just copied the record again, so a playing time set earlier must be put back.
    // This comes before setTime, which reads duration().
    m_clip.length = length != m_clipDurations.end() ? length->second : m_clip.length;
    setTime((m_flags & kReversed) ? duration() : 0.0f);
}

// Maps clip time linearly onto the key times of the range; it needs m_hasKeyRange. With keys from
// 10 to 30 and a length of 2, time 0.5 gives 10 + 20 * 0.25 = 15. A zero length gives the first
// key.
float cGVertexAnimation::keyTimeAt(float time) const {
    const float length = duration();
    const float ratio = length > 0.0f ? time / length : 0.0f;
    return m_keys[m_firstKey] + (m_keys[m_lastKey] - m_keys[m_firstKey]) * ratio;
}

void cGVertexAnimation::setTime(float t) {
    m_time = t;
    if (!m_hasKeyRange) return;
    const float length = duration();
    if (t > length) m_time = (m_flags & kLoop) && length > 0.0f ? wrapTime(t, length) : length;
    // The walk below only moves forward, so it starts from the first key to allow jumps backwards.
    m_prevKey = m_nextKey = m_firstKey;
    const float kt = keyTimeAt(m_time);
    while (m_nextKey < m_lastKey && m_keys[m_nextKey] < kt) m_prevKey = m_nextKey++;
    // Refresh the vertices at the new time, whatever the playing state.
    const u32 saved = m_flags;
    // update returns early for a paused clip, so the playing bit is set for this one call.
    // Restoring the saved flags also undoes what stepTime may do to that bit at an end.
    m_flags |= kPlaying;
    update(0.0f);
    m_flags = saved;
}

void cGVertexAnimation::update(float dt) {
    if (!(m_flags & kPlaying) && !verticesLost()) return;
    if (!m_hasKeyRange) return;

    if (!(m_flags & kReversed)) {
        // After a wrap the cursor lies beyond the new time and could not walk back, so it returns
        // to the first key. After a stop it simply walks forward again to the end.
        if (stepTime(dt)) m_prevKey = m_nextKey = m_firstKey;
        m_keyTime = keyTimeAt(m_time);
        while (m_nextKey < m_lastKey && m_keys[m_nextKey] < m_keyTime) m_prevKey = m_nextKey++;
    } else {
        // The mirror of the forward case: the cursor restarts at the last key and walks down until
        // the previous key is no longer above the key time.
        if (stepTime(dt)) m_prevKey = m_nextKey = m_lastKey;
        m_keyTime = keyTimeAt(m_time);
        while (m_prevKey != m_firstKey && m_keys[m_prevKey] > m_keyTime) m_nextKey = m_prevKey--;
    }

    float f = 0.0f;
    if (m_nextKey != m_prevKey) {
        const float span = m_keys[m_nextKey] - m_keys[m_prevKey];
        // The factor is the share of the way from the previous key to the next. Between keys 10
        // and 20, key time 15 gives 1 - 5 / 10 = 0.5. Two keys at the same time leave it 0, which
        // also avoids the division.
        if (span > 0.0f) f = std::clamp(1.0f - (m_keys[m_nextKey] - m_keyTime) / span, 0.0f, 1.0f);
    }
    // Only the stepped bit of a clip's flags is read; the other bits may hold anything.
    if (m_clip.flags & kGSceneClipStepped) f = std::trunc(f);
    // For a stepped clip anything below 1 has become 0, so the vertices hold the previous key
    // until the next one is reached.
    m_blend = f;
    writeVertices();
}

void cGVertexAnimation::writeVertices() {
    // Only the private copy is written: the node's shared vertices belong to every model of the node.
    cVertexBuffer* target = m_model->privateVertices();
    if (!target) return;
    const u32 stride = target->stride();
    const u32 vertexCount = target->count();
    u8* vertices = static_cast<u8*>(target->lock(0, 0));
    // A failed lock leaves the lost mark set, so advance tries again on a later frame.
    if (!vertices) return;

    const cGScene& scene = *m_scene;
    const u32 valueRanges = scene.count(kGSceneValueRanges);
    const float f = m_blend;
    for (u32 c = 0; c < m_channelCount; ++c) {
        const cGSceneVertexChannel& channel = m_channels[c];
        const u32 offset = m_elementOffsets[c];
        if (offset == kNoElement) continue;
        // Each channel has one value range per key, in key order. With firstRange 40 and the
        // cursor between keys 1 and 2, ranges 41 and 42 are blended. The 64-bit sums cannot wrap
        // past the check below.
        const u64 rp = u64(channel.firstRange) + m_prevKey, rn = u64(channel.firstRange) + m_nextKey;
        if (rp >= valueRanges || rn >= valueRanges) continue;
        const cGSceneValueRange& from = scene.records<cGSceneValueRange>(kGSceneValueRanges)[rp];
        const cGSceneValueRange& to = scene.records<cGSceneValueRange>(kGSceneValueRanges)[rn];
        // Bounds in the wrong order would wrap the unsigned subtraction into a huge count. The
        // smallest count wins: 100 and 80 values over 90 vertices blend 80.
        if (from.end < from.first || to.end < to.first) continue;
        // The values of both keys must lie in their table, and the vertices in the buffer.
        const u32 n = std::min({from.end - from.first, to.end - to.first, vertexCount});
        if (channel.type == kGSceneChannelFloat2) {
            const cVec2* a = rangeIn<cVec2>(scene, kGSceneFloat2s, from.first, n);
            const cVec2* b = rangeIn<cVec2>(scene, kGSceneFloat2s, to.first, n);
            if (!a || !b) continue;
            for (u32 j = 0; j < n; ++j) {
                const cVec2 v(a[j].x + (b[j].x - a[j].x) * f, a[j].y + (b[j].y - a[j].y) * f);
                // Steps by the whole vertex and copies bytes, so the other elements stay untouched
                // and the offset needs no alignment.
                std::memcpy(vertices + size_t(j) * stride + offset, &v, sizeof v);
            }
        } else if (channel.type == kGSceneChannelFloat3) {
            const cVec3* a = rangeIn<cVec3>(scene, kGSceneFloat3s, from.first, n);
            const cVec3* b = rangeIn<cVec3>(scene, kGSceneFloat3s, to.first, n);
            if (!a || !b) continue;
            for (u32 j = 0; j < n; ++j) {
                const cVec3 v(a[j].x + (b[j].x - a[j].x) * f, a[j].y + (b[j].y - a[j].y) * f,
                              a[j].z + (b[j].z - a[j].z) * f);
                std::memcpy(vertices + size_t(j) * stride + offset, &v, sizeof v);
            }
        }
    }
    target->unlock();
    // Cleared only after the write, so that a paused clip stops being refreshed by advance.
    target->setFlags(cVertexBuffer::kContentsLost, false);
}

// ---- cGFrameAnimation ---------------------------------------------------------------------------------

cGFrameAnimation::cGFrameAnimation(cGModel* model) : cGMeshAnimation(model) {
    if (m_node) m_sheet = m_scene->record<cGSceneSpriteSheet>(kGSceneSpriteSheets, m_node->kindIndex);
}

void cGFrameAnimation::resume() {
    if (hasClip()) m_flags |= kPlaying;
}

void cGFrameAnimation::play(const NameId& clip) {
    // There is no early return for a running loop here: each call starts the clip again from time
    // 0.
    if (!selectClip(clip)) return;
    const auto flags = m_clipFlags.find(clip);
    m_flags = (flags != m_clipFlags.end() ? flags->second : m_flags) | kPlaying;
    const auto length = m_clipDurations.find(clip);
    if (length != m_clipDurations.end()) m_clip.length = length->second;
    setTime(0.0f);
}

void cGFrameAnimation::setTime(float t) {
    const float length = duration();
    // Times past the end show the last frame, and a zero length shows the start frame instead of
    // dividing by it. The time is stored as given; the next update wraps or stops it.
    setFrame(length == 0.0f ? 0.0f : std::min(t, length) / length);
    m_time = t;
    showFrame();
}

void cGFrameAnimation::update(float dt) {
    if (!(m_flags & kPlaying)) return;
    // The result is not needed: the cell is computed afresh from the time, with no cursor to
    // reset.
    stepTime(dt);
    const float length = duration();
    setFrame(length == 0.0f ? 0.0f : m_time / length);
    showFrame();
}

void cGFrameAnimation::setFrame(float ratio) {
    // The cell of the clip's frame at that ratio, kept to the sheet's cells.
    const float frame = std::floor(m_clip.start + (m_clip.end - m_clip.start) * ratio + 0.5f);
    // Without a cell count the limit is the largest int, so the conversions below stay in range.
    // The ratio is rounded to the nearest frame: a clip from 4 to 8 at ratio 0.5 gives floor(6.5)
    // = 6.
    const u32 cells = m_sheet && m_sheet->frameCount ? m_sheet->frameCount : 0x7FFFFFFFu;
    // The negated test sends negative values and NaN to cell 0.
    if (!(frame > 0.0f)) m_frameIndex = 0;
    else if (frame >= float(cells)) m_frameIndex = int(cells - 1);
    else m_frameIndex = int(frame);
}

void cGFrameAnimation::showFrame() {
    // Zero columns would divide by zero below.
    if (!m_sheet || m_sheet->columns == 0) return;
    const u32 frame = u32(m_frameIndex);
    // Cells are numbered along the rows. Cell 6 of a sheet with 4 columns is column 2, row 1, so
    // the offset is two uStep and one vStep.
    const u32 column = frame % m_sheet->columns, row = frame / m_sheet->columns;
    m_model->setTextureOffset(m_sheet->uStep * float(column), m_sheet->vStep * float(row));
}

// ---- Installation into the models ---------------------------------------------------------------------

void installMeshAnimations() {
    cGModelAnimationOps ops;
    // The constructors read the model's node at once, so the model must have set it before calling
    // this. Kinds not listed get null and the model is drawn without animation.
    ops.create = [](cGModel& model, u32 kind) -> cGMeshAnimation* {
        switch (kind) {
            case kGSceneVertexAnimation: return new cGVertexAnimation(&model);
            case kGSceneFrameAnimation: return new cGFrameAnimation(&model);
            case kGSceneSkinned: return new cGSkinnedMesh(&model);
            default: return nullptr;
        }
    };
    ops.destroy = [](cGMeshAnimation* animation) { delete animation; };
    ops.needsPrivateVertices = [](const cGMeshAnimation* animation) { return animation->needsPrivateVertices(); };
    ops.beforeDraw = [](cGMeshAnimation* animation, cEffectSet* effects) { animation->beforeDraw(effects); };
    ops.afterDraw = [](cGMeshAnimation* animation) { animation->afterDraw(); };
    // Models read this table when they are built, so one built earlier has no animation until it
    // is rebuilt.
    cGModel::setAnimationOps(ops);
}
