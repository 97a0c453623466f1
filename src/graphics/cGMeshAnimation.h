// cGMeshAnimation: the animation a model owns for an animated mesh node (clip selection, flags, time,
// per-clip overrides); cGVertexAnimation (per-vertex key values) and cGFrameAnimation (sprite sheets).
#pragma once

#include <map>
#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "graphics/GSceneFormat.h"

class cEffectSet;
class cGModel;
class cGScene;

class cGMeshAnimation {
public:
    // Flag bits.
    enum : u32 { kLoop = 1, kPlaying = 4, kReversed = 8 };

    // No clip, flags 0, time 0, duration 0. The model must outlive the animation (it owns it).
    explicit cGMeshAnimation(cGModel* model);

    // Whether the model must copy the node's vertices into a private buffer this animation rewrites.
    virtual bool needsPrivateVertices() const { return false; }
    // A further interface of the animation; none of the classes here offers one.
    virtual void* query() { return nullptr; }
    virtual ~cGMeshAnimation() = default;
    virtual void update(float dt) = 0;
    virtual void play(const NameId& clip) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual void setTime(float t) = 0;
    // Around the model's draw calls; effects is null on the fixed-function path.
    virtual void beforeDraw(cEffectSet* effects) = 0;
    virtual void afterDraw() {}

    cGMeshAnimation(const cGMeshAnimation&) = delete;
    cGMeshAnimation& operator=(const cGMeshAnimation&) = delete;

    // Selects the first of the node's clips named clip (copies the record, sets current); false and
    // nothing changed when the node has no such clip.
    bool selectClip(const NameId& clip);

    // ---- What the owning controller reads and sets ----
    // The selected clip; an invalid id when none.
    const NameId& current() const { return m_current; }
    bool hasClip() const { return m_current.isValid(); }
    u32 flags() const { return m_flags; }
    bool isPlaying() const { return (m_flags & kPlaying) != 0; }
    float time() const { return m_time; }
    float duration() const { return m_clip.length; }
    // The copy of the selected clip's record.
    const cGSceneClip& clip() const { return m_clip; }
    // The playing time set for a clip, 0 when none is set.
    float clipDuration(const NameId& clip) const;
    // Sets a clip's playing time; for the current clip the duration changes at once.
    void setClipDuration(const NameId& clip, float seconds);
    // Sets or clears a clip's loop bit; for the current clip in the flags as well.
    void setClipLoop(const NameId& clip, bool loop);
    void setReversed(bool reversed);
    // setTime (p clamped to 0..1, times the duration).
    void setProgress(float p);
    // The controller's step of a frame: update (dt) while playing; otherwise update (0) when the
    // model's private vertices lost their contents and a clip is selected.
    void advance(float dt);

    cGModel* model() const { return m_model; }

protected:
    // The node's clip records (empty when the node or its scene is missing).
    const cGSceneNode* node() const { return m_node; }
    const cGScene* scene() const { return m_scene; }
    // Whether the model's private vertex buffer is marked as having lost its contents.
    bool verticesLost() const;
    // One time step of a playing clip (forward or reversed, wrapping when looping, stopping at the
    // ends otherwise); answers whether the time wrapped or stopped at an end.
    bool stepTime(float dt);

    cGModel* m_model;
    const cGSceneNode* m_node = nullptr;
    const cGScene* m_scene = nullptr;
    std::map<NameId, float> m_clipDurations;
    std::map<NameId, u32> m_clipFlags;
    // The selected clip's record; its length field is the duration in use.
    cGSceneClip m_clip{};
    NameId m_current;
    u32 m_flags = 0;
    float m_time = 0.0f;
};

// Kind 1: animates vertex elements of the model's private vertices between the node's keys.
class cGVertexAnimation : public cGMeshAnimation {
public:
    explicit cGVertexAnimation(cGModel* model);

    bool needsPrivateVertices() const override { return true; }
    void update(float dt) override;
    void play(const NameId& clip) override;
    void pause() override { m_flags &= ~kPlaying; }
    void resume() override;
    void stop() override { m_flags &= ~kPlaying; }
    void setTime(float t) override;
    void beforeDraw(cEffectSet* /*effects*/) override {}
    void afterDraw() override {}

    // The key cursor, as indices among the node's key times (valid while hasKeyRange).
    bool hasKeyRange() const { return m_hasKeyRange; }
    u32 firstKey() const { return m_firstKey; }
    u32 prevKey() const { return m_prevKey; }
    u32 nextKey() const { return m_nextKey; }
    u32 lastKey() const { return m_lastKey; }
    // The key time and blend factor of the last update.
    float keyTime() const { return m_keyTime; }
    float blendFactor() const { return m_blend; }

    // An element offset no channel can write (the element is missing or does not fit the vertex).
    static constexpr u32 kNoElement = 0xFFFFFFFFu;
    const std::vector<u32>& elementOffsets() const { return m_elementOffsets; }

private:
    float keyTimeAt(float time) const;
    void writeVertices();

    // One per channel of the node: the byte offset of its element inside a vertex, or kNoElement.
    std::vector<u32> m_elementOffsets;
    // The node's channels (table 14) and key times (table 4), inside their tables.
    const cGSceneVertexChannel* m_channels = nullptr;
    u32 m_channelCount = 0;
    const float* m_keys = nullptr;  // the node's first key time: key indices count from it
    u32 m_keyCount = 0;
    bool m_hasKeyRange = false;
    u32 m_firstKey = 0, m_prevKey = 0, m_nextKey = 0, m_lastKey = 0;
    float m_keyTime = 0.0f;
    float m_blend = 0.0f;
};

// Kind 2: shows the sprite-sheet cell of the clip's frame through the model's texture offset.
class cGFrameAnimation : public cGMeshAnimation {
public:
    explicit cGFrameAnimation(cGModel* model);

    void update(float dt) override;
    void play(const NameId& clip) override;
    void pause() override { m_flags &= ~kPlaying; }
    void resume() override;
    void stop() override { m_flags &= ~kPlaying; }
    void setTime(float t) override;
    void beforeDraw(cEffectSet* /*effects*/) override {}
    void afterDraw() override {}

    int frameIndex() const { return m_frameIndex; }

private:
    void setFrame(float ratio);
    void showFrame();

    const cGSceneSpriteSheet* m_sheet = nullptr;
    int m_frameIndex = 0;
};

// Installs the mesh animations into the models: kind 1 gets a cGVertexAnimation, kind 2 a
// cGFrameAnimation, kind 3 a cGSkinnedMesh. Called once at start-up, before models are built.
void installMeshAnimations();
