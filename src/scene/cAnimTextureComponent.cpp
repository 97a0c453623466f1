// cAnimTextureComponent: playback of an animated texture's frame ranges, frame decoding into the
// component's own buffer and its upload into the frame texture, and the model's draw.
#include "scene/cAnimTextureComponent.h"

#include <algorithm>

#include "core/CheckedConversion.h"
#include "core/cLog.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cEffectResource.h"

// Plays frame ranges of an animated texture and shows the current frame on the model's first
// material. setSource takes the data and makes the frame texture, play selects a record and
// restarts the clock, update and the seeking methods turn time into m_currentFrame, and render
// uploads that frame if it is not yet shown. Speed and loop changes go to copies in m_overrides,
// which findRecord prefers to the data's records. m_record may point into either, so it must be
// reset before they are replaced.
cAnimTextureComponent::cAnimTextureComponent(cGameObject* owner) : m_owner(owner) {
    owner->animations().add(this);
    cPropertySet& set = owner->properties();
    registerResourceProperty(set, "model", this, nullptr, &cAnimTextureComponent::setModelText);
    registerStringProperty(set, "shader", this, nullptr, &cAnimTextureComponent::setShaderText);
}

// The owner was given pointers to this component and to m_model, so both are withdrawn while the
// owner is still there. The collision model is cleared only if it is still this one, as another
// may have been set since.
cAnimTextureComponent::~cAnimTextureComponent() {
    m_owner->animations().remove(this);
    if (m_owner->transform().collision().model() == &m_model) m_owner->transform().collision().setModel(nullptr);
    m_resource.release();
}

void cAnimTextureComponent::setModel(const NamePair& ref) {
    m_model.setModel(ref);
    if (m_model.node()) {
        if (!m_owner->collisionHolder()) m_owner->transform().collision().setModel(&m_model);
        // Covers a model set after the source; setSource makes the same call for the opposite
        // order.
        applyTexture();
    } else {
        m_owner->reportMissingResource("model", ref);
    }
}

void cAnimTextureComponent::setShader(const NameId& name) {
    if (!cDirectGraphics::shadersEnabled() || !name.isValid()) return;
    m_model.setEffectResource(cEffectResource::find(name));
}

void cAnimTextureComponent::applyTexture() {
    std::vector<cGMaterial>& materials = m_model.materials();
    if (!m_texture || materials.empty() || materials[0].stageCount() == 0) return;
    materials[0].textures[0] = m_texture.get();
}

void cAnimTextureComponent::setSource(const NameId& name) {
    if (name == m_source) return;
    m_playing = false;
    m_current = NameId();
    // Dropped before the overrides are cleared and the resource changes, since it may point into
    // either. If the new source proves unusable, the component is left with no record and no data,
    // and play finds nothing.
    m_record = nullptr;
    m_reversed = false;
    m_data = nullptr;
    m_overrides.clear();
    m_resource.acquire(name);
    m_source = name;
    const cAnimTextureData* data = m_resource ? m_resource->data() : nullptr;
    if (!data || !data->valid()) {
        if (!m_resource) VLOG(1, "Animated texture %s does not exist\n", name.toString().c_str());
        return;
    }
    m_data = data;
    m_shownFrame = -1;
    m_frame.assign(size_t(data->width()) * data->height(), 0u);
    // The texture lives in memory; the device object is made from it when it is first bound, so
    // that only the main thread talks to the device.
    auto texture = std::make_unique<cDirectGraphicsTexture>(data->width(), data->height(), kPixelA8R8G8B8,
                                                            kPoolManaged, false);
    texture->setPixels(m_frame.data(), data->width(), data->height());
    // Swapping contents keeps the texture object at its address, so the pointer already stored in
    // the material stays good.
    if (m_texture) m_texture->swap(*texture);
    else m_texture = std::move(texture);
    applyTexture();
}

const cAnimTextureRecord* cAnimTextureComponent::findRecord(const NameId& name) const {
    auto it = m_overrides.find(name);
    if (it != m_overrides.end()) return &it->second;
    return m_data ? m_data->animation(name) : nullptr;
}

// Copies the data's record on the first change and returns that copy from then on. Map entries do
// not move when others are added, so m_record stays valid until the overrides are cleared. An
// unknown animation gives null, which setSpeed and setLoop ignore.
cAnimTextureRecord* cAnimTextureComponent::overrideFor(const NameId& name) {
    auto it = m_overrides.find(name);
    if (it != m_overrides.end()) return &it->second;
    const cAnimTextureRecord* original = m_data ? m_data->animation(name) : nullptr;
    if (!original) return nullptr;
    cAnimTextureRecord* record = &m_overrides.emplace(name, *original).first->second;
    // The current record may have been the data's; it is now this override.
    if (name == m_current) m_record = record;
    return record;
}

bool cAnimTextureComponent::hasFlags(u32 mask) const {
    if (mask == 0) return true;
    u32 flags = 0;
    if (m_record && m_playing) flags |= 0x4;
    if (m_record && m_record->loop == 1) flags |= 0x1;
    if (m_record && m_reversed) flags |= 0x8;
    // Every bit of the mask must be set: 0x5 holds only while a looped record is playing.
    return (flags & mask) == mask;
}

float cAnimTextureComponent::lengthOf(const NameId& anim) const {
    const cAnimTextureRecord* record = findRecord(anim);
    return record ? record->length : 0.0f;
}

void cAnimTextureComponent::setSpeed(const NameId& anim, float seconds) {
    if (cAnimTextureRecord* record = overrideFor(anim)) {
        record->length = seconds;
        if (anim == m_current && m_frameCount > 0) m_frameDuration = seconds / float(m_frameCount);
    }
}

void cAnimTextureComponent::setLoop(const NameId& anim, bool loop) {
    if (cAnimTextureRecord* record = overrideFor(anim)) record->loop = loop ? 1 : 0;
}

void cAnimTextureComponent::play(const NameId& anim) {
    const cAnimTextureRecord* record = findRecord(anim);
    if (!record) return;
    m_record = record;
    // A record from 4 to 12 gives 8 steps; with a length of 2 seconds each step lasts 0.25.
    m_current = anim;
    // A range whose last frame is not after its first shows its first frame only.
    m_frameCount = std::max(0, i32(record->last) - i32(record->first));
    if (m_frameCount == 0 && !m_reportedEmpty) {
        m_reportedEmpty = true;
        VLOG(1, "Animated texture %s: animation %s has no frames to play; its first frame is shown\n",
             m_source.toString().c_str(), anim.toString().c_str());
    }
    m_currentFrame = record->first;
    m_playing = true;
    m_shownFrame = -1;
    m_frameDuration = m_frameCount > 0 ? record->length / float(m_frameCount) : 0.0f;
    m_time = 0.0f;
}

// Goes on from the stored time, where play would start again at zero.
void cAnimTextureComponent::resume() {
    if (m_record) m_playing = true;
}

void cAnimTextureComponent::setReversed(bool reversed) {
    // Ignored while stopped; play leaves the direction as it was.
    if (m_playing) m_reversed = reversed;
}

void cAnimTextureComponent::update(float dt) {
    if (!m_playing || !m_record) return;
    const float length = m_record->length;
    const bool loop = m_record->loop == 1;
    if (!m_reversed) {
        m_time += dt;
        if (m_time > length) {
            m_playing = loop;
            // A loop carries the excess over: with length 2, a time of 2.1 becomes 0.1. Without
            // one the clock rests at the end, and the code below still runs so that the closing
            // frame is selected.
            m_time = loop ? m_time - length : length;
        }
    } else {
        m_time -= dt;
        if (m_time < 0.0f) {
            m_playing = loop;
            m_time = loop ? m_time + length : 0.0f;
        }
    }
    i32 k = 0;
    if (m_frameCount > 0 && m_frameDuration > 0.0f) {
        // An endless length makes the step of an endless time NaN: the first step.
        const float steps = m_time / m_frameDuration + 0.5f;
        // Picks the nearest step: at 0.25 seconds a step, time 0.6 gives 2.4 + 0.5 = 2.9, so k is
        // 2. Testing the upper bound first keeps k within m_frameCount.
        k = steps >= float(m_frameCount) ? m_frameCount : std::max(0, clampToInt(steps));
    } else if (m_frameCount > 0) {
        k = m_reversed ? 0 : m_frameCount;  // a zero length jumps to the end it plays towards
    }
    m_currentFrame = i32(m_record->first) + k;
}

// Moves to step k of the range without changing whether it plays. With 8 steps, a loop wraps -1 to
// 7 and 8 to 0, while an unlooped record clamps them to 0 and 8. The time is then computed back
// from k, so clock and frame agree.
void cAnimTextureComponent::seekFrame(i32 k) {
    if (!m_record) return;
    if (m_frameCount <= 0) {
        k = 0;
    } else if (m_record->loop == 1) {
        k %= m_frameCount;
        if (k < 0) k += m_frameCount;
    } else {
        k = std::clamp(k, 0, m_frameCount);
    }
    m_time = m_frameCount > 0 ? float(k) / float(m_frameCount) * m_record->length : 0.0f;
    m_currentFrame = i32(m_record->first) + k;
}

namespace {
// The integer part of x + 0.5, kept inside the range of i32 (a huge x gives a bound, NaN 0).
i32 roundedSteps(float x) { return clampToInt(x + 0.5f); }
}  // namespace

void cAnimTextureComponent::setTime(float t) {
    if (!m_record) return;
    // The time snaps to a whole step: at 0.25 seconds a step, 0.6 rounds to step 2 and time() then
    // gives 0.5. A zero step duration seeks to the first frame, avoiding the division.
    seekFrame(m_frameDuration > 0.0f ? roundedSteps(t / m_frameDuration) : 0);
}

void cAnimTextureComponent::setProgress(float p) {
    if (!m_record) return;
    // Progress is a fraction of the range: 0.3 of 8 steps is 2.4, which rounds to step 2.
    seekFrame(roundedSteps(float(m_frameCount) * p));
}

void cAnimTextureComponent::render() {
    // A frame that stays the same is decoded and uploaded once, however often it is drawn. Without
    // data the upload is skipped, but the model is still drawn.
    if (m_data && !m_model.empty() && m_shownFrame != m_currentFrame) {
        m_shownFrame = m_currentFrame;
        // Decoding writes the component's own buffer; the texture's lock is taken only for the copy.
        m_data->decodeFrame(u32(std::max(0, m_currentFrame)), m_frame.data());
        if (m_texture) m_texture->setPixels(m_frame.data(), m_data->width(), m_data->height());
    }
    if (!m_model.empty()) m_model.draw(m_owner->transform().worldColor());
}
