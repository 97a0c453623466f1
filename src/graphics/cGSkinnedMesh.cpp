// cGSkinnedMesh: the frame tree and layers built from the node's skin and clips, layer fades and
// blending, posing of the frames, the bone palette and its hand-over to the device or the effect.
#include "graphics/cGSkinnedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/cDirectGraphics.h"
#include "graphics/cGModel.h"
#include "graphics/cGScene.h"
#include "platform/PlatformGraphics.h"

namespace {

// Poses a skinned mesh from keyframed clips and passes its bone matrices on for drawing. The
// constructor turns the scene's skin records into a tree of frames and one layer per clip.
// playOnChannel and stopChannel just change layer state; update then advances the fades, sums the
// layers' samples in the frames, walks the tree for world matrices and fills the bone palette.
// beforeDraw hands that palette to the device or the effect, and afterDraw ends the draw. Tracks
// and bone tables hold raw pointers into the frame tree and the scene's records, so the tree must
// keep its shape after construction and the scene must stay loaded.
cGSkinnedEffectOps g_effectOps;

// The frame tree is cut below this depth (a skeleton is far shallower).
constexpr u32 kMaxFrameDepth = 256;
// Below this, a weight sum counts as nothing.
constexpr float kTinyWeight = 0.0001f;

// The records [first, end) of table k, or null (and count 0) when the range is empty or leaves the table.
template <class T>
const T* rangeOf(const cGScene& scene, u32 table, u32 first, u32 end, u32& count) {
    // The count is cleared first, so a caller that loops up to it does nothing when null comes
    // back. With first 4, end 7 and a table of 10 records, the result points at record 4 and the
    // count is 3; an end of 11 gives null and 0.
    count = 0;
    if (end <= first || end > scene.count(table)) return nullptr;
    count = end - first;
    return scene.records<T>(table).data() + first;
}

cVec3 lerp(const cVec3& a, const cVec3& b, float f) { return a + (b - a) * f; }

}  // namespace

// Set the table before the first draw with an effect set: beforeDraw looks the bone parameter up
// once per change of set and keeps a null result until another set arrives.
void cGSkinnedMesh::setEffectOps(const cGSkinnedEffectOps& ops) { g_effectOps = ops; }

// ---- Construction -------------------------------------------------------------------------------------

cGSkinnedMesh::cGSkinnedMesh(cGModel* model) : cGMeshAnimation(model) {
    m_active.reserve(8);
    // Without a node or a skin the palette stays empty, and update, boneMatrix and beforeDraw then
    // have no bones to go through.
    if (!m_node) return;
    const cGScene& scene = *m_scene;
    m_skin = scene.record<cGSceneSkin>(kGSceneSkins, m_node->kindIndex);
    if (!m_skin) return;

    u32 boneCount = 0;
    m_bones = rangeOf<cGSceneBone>(scene, kGSceneBones, m_skin->firstBone, m_skin->endBone, boneCount);

    // The frame tree, depth first; every frame is built at most once per tree.
    u32 rootCount = 0;
    const cGSceneFrame* roots = rangeOf<cGSceneFrame>(scene, kGSceneFrames, m_skin->firstRootFrame, m_skin->endRootFrame, rootCount);
    // The roots count towards the frame budget that buildFrame enforces, so they are entered
    // before the first child is made.
    m_framesBuilt = rootCount;
    m_roots.resize(rootCount);
    for (u32 i = 0; i < rootCount; ++i) buildFrame(m_roots[i], roots[i], m_skin->firstRootFrame + i, 0);

    // Bound once the tree is complete, because these tables keep addresses inside the frames and a
    // later resize of a child vector would leave them dangling.
    m_boneWorlds.assign(boneCount, nullptr);
    m_boneDirty.assign(boneCount, nullptr);
    for (Frame& root : m_roots) bindBones(root);

    // One layer per clip of the node; a later clip of a name replaces an earlier one.
    u32 trackCount = 0;
    const cGSceneSkeletonTrack* tracks =
        rangeOf<cGSceneSkeletonTrack>(scene, kGSceneSkeletonTracks, m_skin->firstTrack, m_skin->endTrack, trackCount);
    u32 keyCount = 0;
    const float* keyTimes = rangeOf<float>(scene, kGSceneKeyTimes, m_node->firstKeyTime, m_node->endKeyTime, keyCount);
    for (u32 c = m_node->firstClip; c < m_node->endClip; ++c) {
        const cGSceneClip* clip = scene.record<cGSceneClip>(kGSceneClips, c);
        if (!clip) break;
        Layer layer;
        for (u32 t = 0; t < trackCount; ++t) {
            Track track;
            // The tree is this object's own: the frame found may be changed.
            track.frame = const_cast<Frame*>(findFrameIn(m_roots, tracks[t].frameName));
            // A track whose frame name is not in the tree is dropped here, so applyLayer can use
            // track.frame without a check.
            if (!track.frame) continue;
            track.scale = rangeOf<cVec3>(scene, kGSceneFloat3s, tracks[t].firstScale, tracks[t].endScale, track.scaleCount);
            track.rotation =
                rangeOf<cQuat>(scene, kGSceneFloat4s, tracks[t].firstRotation, tracks[t].endRotation, track.rotationCount);
            track.position =
                rangeOf<cVec3>(scene, kGSceneFloat3s, tracks[t].firstPosition, tracks[t].endPosition, track.positionCount);
            layer.tracks.push_back(track);
        }
        layer.keyTimes = keyTimes;
        layer.keyCount = keyCount;
        // Index of the first key at or after t, or the last key when all are earlier. With keys 0,
        // 0.5, 1 and 2, a clip from 0.5 to 1 gets firstKey 1 and lastKey 2. Without keys it
        // returns 0 and never reads the null array.
        auto firstAtLeast = [&](float t) {
            u32 i = 0;
            while (i + 1 < keyCount && keyTimes[i] < t) ++i;
            return i;
        };
        layer.firstKey = firstAtLeast(clip->start);
        layer.lastKey = firstAtLeast(clip->end);
        layer.resetCursor();
        m_layers[scene.name(clip->name)] = std::move(layer);
    }

    // Identity is what a bone keeps when no frame of the tree refers to it, since update skips
    // such bones.
    m_palette.assign(boneCount, cMatrix::identity);
}

cGSkinnedMesh::~cGSkinnedMesh() {
    // The handle came from the effect functions, so it goes back through them; the entry is
    // optional and is tested first.
    if (m_bonesParameter && g_effectOps.releaseParameter) g_effectOps.releaseParameter(m_bonesParameter);
}

void cGSkinnedMesh::buildFrame(Frame& frame, const cGSceneFrame& record, u32 index, u32 depth) {
    frame.record = record;
    if (depth + 1 >= kMaxFrameDepth) return;
    // Children come after their parent in the table; any other reference would make a cycle. The
    // whole tree holds no more frames than the table (frames are counted as they are made).
    const cGScene& scene = *m_scene;
    u32 count = 0;
    const cGSceneFrame* children = rangeOf<cGSceneFrame>(scene, kGSceneFrames, record.firstChild, record.endChild, count);
    if (!children || record.firstChild <= index) return;
    const u32 tableCount = scene.count(kGSceneFrames);
    // Limits the children to what is left of the budget, which stops overlapping child ranges from
    // multiplying frames. With 10 frames in the table and 8 made, a record asking for 5 children
    // gets 2.
    count = std::min(count, tableCount - std::min(m_framesBuilt, tableCount));
    m_framesBuilt += count;
    // The vector gets its final size before the recursion, so references to the children stay
    // valid while their own subtrees are built.
    frame.children.resize(count);
    for (u32 i = 0; i < count; ++i) buildFrame(frame.children[i], children[i], record.firstChild + i, depth + 1);
}

void cGSkinnedMesh::bindBones(Frame& frame) {
    const u32 bone = frame.record.bone;
    // A bone index outside the skin's bones means the frame drives no palette entry. If two frames
    // name the same bone, the one visited later in the depth-first walk wins.
    if (bone < m_boneWorlds.size()) {
        m_boneWorlds[bone] = &frame.world;
        m_boneDirty[bone] = &frame.dirty;
    }
    for (Frame& child : frame.children) bindBones(child);
}

const cGSkinnedMesh::Frame* cGSkinnedMesh::findFrameIn(const std::vector<Frame>& frames, u32 name) {
    for (const Frame& frame : frames) {
        // A frame is tested before its children, so the first match in depth-first order is
        // returned.
        if (frame.record.name == name) return &frame;
        if (const Frame* found = findFrameIn(frame.children, name)) return found;
    }
    return nullptr;
}

const cGSkinnedMesh::Frame* cGSkinnedMesh::findFrame(const NameId& name) const {
    if (!m_scene) return nullptr;
    const std::vector<NameId>& names = m_scene->names();
    // Frames store an index into the name table, not the name. The search goes on past a matching
    // index that no frame uses, in case the same name is listed again.
    for (u32 i = 0; i < names.size(); ++i)
        if (names[i] == name)
            if (const Frame* frame = findFrameIn(m_roots, i)) return frame;
    return nullptr;
}

const cGSkinnedMesh::Layer* cGSkinnedMesh::layer(const NameId& clip) const {
    const auto it = m_layers.find(clip);
    return it == m_layers.end() ? nullptr : &it->second;
}

// ---- Layers -------------------------------------------------------------------------------------------

void cGSkinnedMesh::Layer::resetCursor() {
    // Both cursors start on the clip's first key; from then on prevKey trails nextKey by one.
    // lastKey bounds the search, so the cursor cannot run into the keys of another clip.
    prevKey = nextKey = firstKey;
    while (nextKey < lastKey && keyTimes[nextKey] < 0.0f) prevKey = nextKey++;
}

void cGSkinnedMesh::Layer::setTime(float t) {
    time = t;
    prevKey = nextKey = firstKey;
    while (nextKey < lastKey && keyTimes[nextKey] < t) prevKey = nextKey++;
}

void cGSkinnedMesh::Layer::fade(float dt) {
    elapsed += dt;
    time += dt;
    if (state == kFadingIn) {
        // The step is dt / fadeIn whatever maxWeight is. With fadeIn 0.5 and maxWeight 0.5, calls
        // of 0.1 add 0.2 each, so the cap is reached on the third call, while the state changes
        // only once elapsed reaches 0.5. A zero fade time jumps straight to the end value, which
        // also avoids a division by zero.
        weight = fadeIn > 0.0f ? std::min(weight + dt / fadeIn, maxWeight) : maxWeight;
        if (fadeIn <= elapsed) state = kLayerPlaying;
    } else if (state == kFadingOut) {
        weight = fadeOut > 0.0f ? std::max(weight - dt / fadeOut, 0.0f) : 0.0f;
        if (fadeOut <= elapsed) state = kFinished;
    }
}

void cGSkinnedMesh::play(const NameId& clip) {
    // Full weight with no fade in or fade out, so the clip has its whole weight at the next
    // update.
    static const float kParams[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    playOnChannel(0, clip, kParams);
}

void cGSkinnedMesh::playOnChannel(int channel, const NameId& clip, const float params[4]) {
    const auto it = m_layers.find(clip);
    if (it == m_layers.end()) return;
    Layer& layer = it->second;
    // A clip has a single layer and thus a single set of playback state, so one that is still
    // active, even while fading out, is left untouched.
    if (std::find(m_active.begin(), m_active.end(), &layer) != m_active.end()) return;
    // Done before the new layer joins m_active, so the call cannot fade out the clip being
    // started.
    stopChannel(channel);

    const auto flags = m_clipFlags.find(clip);
    // A clip without flags of its own keeps the current ones.
    m_flags = (flags != m_clipFlags.end() ? flags->second : m_flags) | kPlaying;

    layer.channel = channel;
    layer.state = kFadingIn;
    layer.maxWeight = params ? params[0] : 1.0f;
    layer.fadeIn = params ? params[1] : 0.0f;
    layer.fadeOut = params ? params[2] : 0.0f;
    layer.weight = 0.0f;
    layer.elapsed = 0.0f;
    layer.time = 0.0f;
    if (layer.keyCount) layer.resetCursor();
    const auto length = m_clipDurations.find(clip);
    layer.duration = length != m_clipDurations.end() ? length->second : 1.0f;
    m_active.push_back(&layer);
}

void cGSkinnedMesh::stopChannel(int channel) {
    for (Layer* layer : m_active) {
        if (layer->channel != channel) continue;
        if (layer->state == kFadingIn || layer->state == kLayerPlaying) {
            layer->state = kFadingOut;
            // fade measures the fade-out from zero. The weight is kept, so the fade starts from
            // the present value, and the layer stays active until update drops it.
            layer->elapsed = 0.0f;
        }
        return;
    }
}

bool cGSkinnedMesh::isChannelActive(int channel) const {
    for (const Layer* layer : m_active)
        if (layer->channel == channel) return layer->state != kFinished;
    return false;
}

float cGSkinnedMesh::channelDuration(int channel) const {
    float longest = 0.0f;
    // Layers can share a channel during a cross-fade, so the longest duration counts; an idle
    // channel gives 0.
    for (const Layer* layer : m_active)
        if (layer->channel == channel) longest = std::max(longest, layer->duration);
    return longest;
}

const cMatrix& cGSkinnedMesh::boneMatrix(const NameId& bone) const {
    // The palette has one entry per bone record, so its size also bounds m_bones.
    for (u32 i = 0; i < m_palette.size(); ++i)
        if (m_scene->name(m_bones[i].name) == bone) return m_palette[i];
    return cMatrix::identity;
}

// ---- Update -------------------------------------------------------------------------------------------

void cGSkinnedMesh::clearSamples(Frame& frame) {
    // applyLayer adds to these sums, so they must be zero before the first layer of an update.
    frame.scaleSum = frame.positionSum = cVec3(0, 0, 0);
    frame.rotationSum = cQuat(0, 0, 0, 0);
    frame.scaleWeight = frame.positionWeight = frame.rotationWeight = 0.0f;
    frame.dirty = false;
    for (Frame& child : frame.children) clearSamples(child);
}

void cGSkinnedMesh::update(float dt) {
    if (m_active.empty()) return;
    for (Frame& root : m_roots) clearSamples(root);

    float total = 0.0f;
    size_t kept = 0;
    for (Layer* layer : m_active) {
        layer->fade(dt);
        if (layer->state == kFinished) continue;
        total += layer->weight;
        // Compacts the list in place and in order; kept never passes the element being read, so no
        // unread entry is overwritten.
        m_active[kept++] = layer;
    }
    m_active.resize(kept);
    // Returning here leaves the palette alone, so the mesh holds its last computed pose after the
    // final clip ends.
    if (m_active.empty()) {
        m_flags &= ~kPlaying;
        return;
    }
    m_flags |= kPlaying;
    // With next to no weight, for example at the very start of a fade-in, the division below would
    // be meaningless; the previous palette stays.
    if (total <= kTinyWeight) return;

    for (Layer* layer : m_active) {
        // Blends add up to 1: weights 0.6 and 0.2 become 0.75 and 0.25. A lone layer therefore
        // gets blend 1 even in the middle of a fade.
        layer->blend = layer->weight / total;
        applyLayer(*layer);
    }
    // Forcing the roots forces the whole tree, so frames without samples go back to their bind
    // pose and still follow their parents.
    for (Frame& root : m_roots) updateFrame(root, cMatrix::identity, true);
    for (u32 i = 0; i < m_palette.size(); ++i) {
        if (!m_boneWorlds[i] || !*m_boneDirty[i]) continue;
        cMatrix offset;
        std::memcpy(offset.m, m_bones[i].offset, sizeof offset.m);
        // The offset comes first and the frame's world second, so a vertex passes through the
        // bone's offset before it follows the posed frame.
        matrixMultiply(m_palette[i], offset, *m_boneWorlds[i]);
    }
}

void cGSkinnedMesh::applyLayer(Layer& layer) {
    // Wraps a looping clip: at duration 2, time 2.5 becomes 0.5. setTime also restarts the cursor
    // from firstKey, because the search below only moves forward.
    if (layer.time >= layer.duration) layer.setTime(layer.duration > 0.0f ? std::fmod(layer.time, layer.duration) : 0.0f);
    // Without key times there is nothing to sample.
    if (layer.keyCount == 0) return;
    const float* keys = layer.keyTimes;
    const float ratio = layer.duration > 0.0f ? layer.time / layer.duration : 0.0f;
    // Stretches the clip's key range over its duration. With keys from 3 to 5, duration 4 and time
    // 1, the ratio is 0.25 and kt is 3.5; between keys at 3 and 4 that gives f = 0.5.
    const float kt = keys[layer.firstKey] + ratio * (keys[layer.lastKey] - keys[layer.firstKey]);
    while (layer.nextKey < layer.lastKey && keys[layer.nextKey] < kt) layer.prevKey = layer.nextKey++;
    const u32 p = layer.prevKey, n = layer.nextKey;
    float f = 0.0f;
    // Before the cursor has moved both indices are equal, and f stays 0 so that the first key is
    // taken as it is.
    if (n != p) {
        const float span = keys[n] - keys[p];
        if (span != 0.0f) f = (kt - keys[p]) / span;
    }

    const float blend = layer.blend;
    for (const Track& track : layer.tracks) {
        // p never exceeds n, so testing n alone covers both keys, and an absent key list has count
        // 0 and is skipped.
        Frame& frame = *track.frame;
        // A channel takes part only while both keys exist in its own key list.
        if (n < track.rotationCount) {
            const cQuat q = quaternionSlerp(track.rotation[p], track.rotation[n], f);
            frame.rotationSum.x += blend * q.x;
            frame.rotationSum.y += blend * q.y;
            frame.rotationSum.z += blend * q.z;
            frame.rotationSum.w += blend * q.w;
            // The weight records how much of the blend really had rotation keys; updateFrame fills
            // the rest from the bind pose.
            frame.rotationWeight += blend;
            frame.dirty = true;
        }
        if (n < track.scaleCount) {
            frame.scaleSum += lerp(track.scale[p], track.scale[n], f) * blend;
            frame.scaleWeight += blend;
            frame.dirty = true;
        }
        if (n < track.positionCount) {
            frame.positionSum += lerp(track.position[p], track.position[n], f) * blend;
            frame.positionWeight += blend;
            frame.dirty = true;
        }
    }
}

void cGSkinnedMesh::updateFrame(Frame& frame, const cMatrix& parent, bool forced) {
    if (!forced && !frame.dirty) {
        for (Frame& child : frame.children) updateFrame(child, frame.world, false);
        return;
    }
    const cGSceneFrame& bind = frame.record;
    const cQuat bindRotation(bind.rotation[0], bind.rotation[1], bind.rotation[2], bind.rotation[3]);
    const cVec3 bindScale(bind.scale[0], bind.scale[1], bind.scale[2]);
    const cVec3 bindPosition(bind.position[0], bind.position[1], bind.position[2]);

    // The bind pose makes up for layers that had no sample here. At weight 0.75 the result goes a
    // quarter of the way to the bind rotation; scale and position likewise add 0.25 of their bind
    // values.
    const cQuat q = frame.rotationWeight > kTinyWeight
                        ? quaternionSlerp(frame.rotationSum, bindRotation, 1.0f - frame.rotationWeight)
                        : bindRotation;
    cMatrix m = matrixRotationQuaternion(q);
    const cVec3 s = frame.scaleWeight > kTinyWeight ? frame.scaleSum + bindScale * (1.0f - frame.scaleWeight) : bindScale;
    matrixScaleAxes(m, s);
    const cVec3 t =
        frame.positionWeight > kTinyWeight ? frame.positionSum + bindPosition * (1.0f - frame.positionWeight) : bindPosition;
    // The position sits in the fourth row, the row-vector layout, so the local matrix comes before
    // the parent's in the product that follows.
    m.m[3][0] = t.x, m.m[3][1] = t.y, m.m[3][2] = t.z, m.m[3][3] = 1.0f;

    matrixMultiply(frame.world, m, parent);
    frame.dirty = true;
    for (Frame& child : frame.children) updateFrame(child, frame.world, true);
}

// ---- Drawing ------------------------------------------------------------------------------------------

void cGSkinnedMesh::beforeDraw(cEffectSet* effects) {
    if (!effects) {
        // Fixed function: three blend weights, one indexed world matrix per bone that the device holds.
        cDirectGraphics::setVertexBlend(true);
        m_blending = true;
        const cMatrix world = cDirectGraphics::worldMatrix();
        // Bones beyond the device's limit are not sent.
        const u32 count = std::min<u32>(boneCount(), platform::gfx::kMaxBlendMatrices);
        for (u32 i = 0; i < count; ++i) cDirectGraphics::setBlendMatrix(i, m_palette[i] * world);
        return;
    }
    if (effects != m_cachedEffects) {
        if (!m_cachedEffects && m_model) m_model->resetVertexRange();
        // The handle belongs to the previous effect set, so it is released before the new lookup
        // overwrites it.
        if (m_bonesParameter && g_effectOps.releaseParameter) g_effectOps.releaseParameter(m_bonesParameter);
        m_cachedEffects = effects;
        m_bonesParameter = g_effectOps.getParameter ? g_effectOps.getParameter(effects, "g_Bones") : nullptr;
    }
    if (m_bonesParameter && g_effectOps.setMatrixArray && !m_palette.empty())
        g_effectOps.setMatrixArray(effects, m_bonesParameter, m_palette.data(), boneCount());
}

void cGSkinnedMesh::afterDraw() {
    cDirectGraphics::setVertexBlend(false);
    // Indexed world matrix 0 is the device's world matrix: give back the one the caller set.
    if (m_blending) cDirectGraphics::setBlendMatrix(0, cDirectGraphics::worldMatrix());
    // Cleared so that a later draw through an effect, which sets no blend matrices, does not
    // rewrite matrix 0.
    m_blending = false;
}
