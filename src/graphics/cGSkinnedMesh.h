// cGSkinnedMesh: the skeletal animation of a skinned mesh node (frame tree, layered clips on channels
// with fades, blended poses, bone palette) and its hand-over to the device or the effect; the skeleton
// interface cGSkeletonAnimation.
#pragma once

#include <map>
#include <vector>

#include "core/Math.h"
#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "graphics/GSceneFormat.h"
#include "graphics/cGMeshAnimation.h"

class cEffectSet;

// What a skeletal animation offers its controller beyond the mesh animation's operations.
class cGSkeletonAnimation {
public:
    virtual bool isChannelActive(int channel) const = 0;
    virtual float channelDuration(int channel) const = 0;
    virtual const cMatrix& boneMatrix(const NameId& bone) const = 0;
    virtual ~cGSkeletonAnimation() = default;
    // params: maximum weight, fade-in seconds, fade-out seconds, a fourth value not used.
    virtual void playOnChannel(int channel, const NameId& clip, const float params[4]) = 0;
    virtual void pauseChannel(int /*channel*/) {}
    virtual void resumeChannel(int /*channel*/) {}
    virtual void stopChannel(int channel) = 0;
};

// What skinned meshes need of the effect module to hand their palette to an effect. Until the module
// installs these, the effect path sends no palette.
struct cGSkinnedEffectOps {
    // The set's parameter of that name, or null; released with releaseParameter.
    void* (*getParameter)(cEffectSet* set, const char* name) = nullptr;
    void (*releaseParameter)(void* parameter) = nullptr;
    // Sets the matrix array on the set's current technique; false when the technique lacks the parameter.
    bool (*setMatrixArray)(cEffectSet* set, void* parameter, const cMatrix* matrices, u32 count) = nullptr;
};

class cGSkinnedMesh : public cGMeshAnimation, public cGSkeletonAnimation {
public:
    // Layer states.
    enum : int { kFadingIn = 0, kLayerPlaying = 1, kFadingOut = 2, kFinished = 3 };

    // One frame of the skeleton with its bind pose, its pose and the layers' weighted samples.
    struct Frame {
        cGSceneFrame record{};
        std::vector<Frame> children;
        cMatrix world = cMatrix::identity;
        cVec3 scaleSum{0, 0, 0};
        cVec3 positionSum{0, 0, 0};
        cQuat rotationSum{0, 0, 0, 0};
        float scaleWeight = 0.0f, positionWeight = 0.0f, rotationWeight = 0.0f;
        bool dirty = false;
    };

    // The keys of one frame in one clip; a channel without keys has a null pointer.
    struct Track {
        Frame* frame = nullptr;
        const cVec3* scale = nullptr;
        const cQuat* rotation = nullptr;
        const cVec3* position = nullptr;
        u32 scaleCount = 0, rotationCount = 0, positionCount = 0;
    };

    // The playback of one clip.
    struct Layer {
        std::vector<Track> tracks;
        int state = kFinished;
        const float* keyTimes = nullptr;
        u32 keyCount = 0;
        u32 firstKey = 0, lastKey = 0, prevKey = 0, nextKey = 0;
        int channel = 0;
        float maxWeight = 0.0f, fadeIn = 0.0f, fadeOut = 0.0f, duration = 1.0f;
        float weight = 1.0f, blend = 1.0f;
        float time = 0.0f, elapsed = 0.0f;

        void resetCursor();
        void setTime(float t);
        void fade(float dt);
    };

    explicit cGSkinnedMesh(cGModel* model);
    ~cGSkinnedMesh() override;

    // ---- cGMeshAnimation ----
    void update(float dt) override;
    void play(const NameId& clip) override;
    void pause() override { pauseChannel(0); }
    void resume() override { resumeChannel(0); }
    void stop() override { stopChannel(0); }
    void setTime(float /*t*/) override {}
    void beforeDraw(cEffectSet* effects) override;
    void afterDraw() override;

    // ---- cGSkeletonAnimation ----
    bool isChannelActive(int channel) const override;
    float channelDuration(int channel) const override;
    const cMatrix& boneMatrix(const NameId& bone) const override;
    void playOnChannel(int channel, const NameId& clip, const float params[4]) override;
    void stopChannel(int channel) override;

    // ---- State ----
    u32 boneCount() const { return u32(m_palette.size()); }
    const std::vector<cMatrix>& palette() const { return m_palette; }
    const std::vector<Frame>& roots() const { return m_roots; }
    const std::vector<Layer*>& activeLayers() const { return m_active; }
    // The layer of a clip, or null.
    const Layer* layer(const NameId& clip) const;
    // The first frame of the tree, depth first, of that name, or null.
    const Frame* findFrame(const NameId& name) const;

    static void setEffectOps(const cGSkinnedEffectOps& ops);

private:
    void buildFrame(Frame& frame, const cGSceneFrame& record, u32 index, u32 depth);
    void bindBones(Frame& frame);
    // The first frame of the tree, depth first, whose name index is name.
    static const Frame* findFrameIn(const std::vector<Frame>& frames, u32 name);
    void applyLayer(Layer& layer);
    void updateFrame(Frame& frame, const cMatrix& parent, bool forced);
    void clearSamples(Frame& frame);

    const cGSceneSkin* m_skin = nullptr;
    const cGSceneBone* m_bones = nullptr;  // boneCount records
    cEffectSet* m_cachedEffects = nullptr;
    void* m_bonesParameter = nullptr;
    std::vector<Frame> m_roots;
    std::vector<cMatrix> m_palette;
    std::vector<const cMatrix*> m_boneWorlds;
    std::vector<const bool*> m_boneDirty;
    std::map<NameId, Layer> m_layers;
    std::vector<Layer*> m_active;
    u32 m_framesBuilt = 0;
    bool m_blending = false;  // the fixed-function path turned vertex blending on
};
