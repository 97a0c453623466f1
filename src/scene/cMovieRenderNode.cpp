// cMovieRenderNode: movie playback as an animation of a scene object, and registerMovieSupport.
#include "scene/cMovieRenderNode.h"

#include "core/cLog.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cEffectResource.h"
#include "graphics/cEffectSet.h"
#include "graphics/cGMeshAnimation.h"
#include "platform/PlatformGraphics.h"
#include "scene/cGameScene.h"
#include "scene/cMoviePlayer.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"

cMovieRenderNode::cMovieRenderNode(cGameObject* owner) : m_owner(owner) {
    owner->animations().add(this);
    cPropertySet& set = owner->properties();
    registerResourceProperty(set, "model", this, nullptr, &cMovieRenderNode::setModelText);
    registerStringProperty(set, "shader", this, nullptr, &cMovieRenderNode::setShaderText);
}

cMovieRenderNode::~cMovieRenderNode() {
    releaseInstance();
    m_localCursor.context.reset();
    m_owner->animations().remove(this);
    if (m_owner->transform().collision().model() == &m_model) m_owner->transform().collision().setModel(nullptr);
    m_movie.release();
}

void cMovieRenderNode::releaseInstance() {
    if (m_instance) m_instance->releaseFlag = 1;
    m_instance = nullptr;
}

void cMovieRenderNode::setModel(const NamePair& ref) {
    m_model.setModel(ref);
    if (m_model.node()) {
        if (!m_owner->collisionHolder()) m_owner->transform().collision().setModel(&m_model);
        // A movie set before the model: its frame replaces the model's own texture.
        if (m_texture) applyTexture();
    } else {
        m_owner->reportMissingResource("model", ref);
    }
}

void cMovieRenderNode::setShader(const NameId& name) {
    if (!cDirectGraphics::shadersEnabled() || !name.isValid()) return;
    m_model.setEffectResource(cEffectResource::find(name));
}

void cMovieRenderNode::applyTexture() {
    std::vector<cGMaterial>& materials = m_model.materials();
    if (materials.empty() || materials[0].stageCount() == 0) return;
    materials[0].textures[0] = m_texture.get();
}

void cMovieRenderNode::setMovie(const NameId& name) {
    stopPlayback();
    m_localCursor.context.reset();
    m_movie.acquire(name);
    m_failed = false;
    m_reportedFailure = false;
    cMovieStream* movie = stream();
    if (!movie || !movie->hasVideo()) {
        if (!m_movie) VLOG(kLogNotice, "Movie %s does not exist\n", name.toString().c_str());
        // The model must not keep drawing the destroyed frame texture.
        m_texture.reset();
        m_frame.clear();
        applyTexture();
        return;
    }
    // The texture lives in memory; the device object is made when it is first bound (main thread).
    m_frame.assign(size_t(movie->width()) * movie->height(), 0xFF000000u);
    auto texture = std::make_unique<cDirectGraphicsTexture>(movie->width(), movie->height(), kPixelA8R8G8B8,
                                                            kPoolManaged, false);
    texture->setPixels(m_frame.data(), movie->width(), movie->height());
    if (m_texture) m_texture->swap(*texture);
    else m_texture = std::move(texture);
    applyTexture();
}

SoundCursor* cMovieRenderNode::activeCursor() { return m_instance ? &m_instance->cursor() : &m_localCursor; }
const SoundCursor* cMovieRenderNode::activeCursor() const {
    return m_instance ? &m_instance->cursor() : &m_localCursor;
}

bool cMovieRenderNode::hasFlags(u32 mask) const {
    cMovieStream* movie = stream();
    if (!movie || !activeCursor()->context) return false;
    if (mask & kLooped) return false;
    if (mask & kPlaying) return m_playing && movie->isActive(*activeCursor());
    return true;
}

float cMovieRenderNode::time() const {
    cMovieStream* movie = stream();
    return movie ? movie->time(*activeCursor()) : 0.0f;
}

float cMovieRenderNode::lengthOf(const NameId& anim) const {
    auto it = m_names.find(anim);
    return it == m_names.end() ? 0.0f : it->second;
}

void cMovieRenderNode::setSpeed(const NameId& anim, float) { m_names[anim] = 1.0f; }

bool cMovieRenderNode::startPlayback(const NameId& anim) {
    cMovieStream* movie = stream();
    if (!movie || lengthOf(anim) <= 0.0f) return false;
    releaseInstance();
    m_current = anim;
    stopPlayback();
    m_failed = false;
    m_reportedFailure = false;
    cSnd* snd = cSnd::instance();
    const bool device = snd->device() && snd->device()->isValid();
    cMovieStream::setAudioAvailable(device);
    if (movie->hasAudio() && device) m_instance = snd->soundChannel().createInstance(m_movie.get());
    if (m_instance) {
        m_instance->keepFlag = 1;
        m_instance->play();
        if (m_instance->cursor().endOfData) releaseInstance();
    }
    if (!m_instance) {
        movie->rewind(m_localCursor);
        movie->silenceAudio(m_localCursor);
    }
    movie->resetClock(*activeCursor());
    m_playing = true;
    m_uploads = 0;
    return true;
}

void cMovieRenderNode::play(const NameId& anim) {
    startPlayback(anim);
    // A model with a mesh animation plays the same name, and the owner hears of that start.
    if (cGMeshAnimation* mesh = m_model.animation()) {
        mesh->play(anim);
        m_owner->fireEvent(NameId("onStartPlay"));
    }
}

void cMovieRenderNode::resume() {
    if (cGMeshAnimation* mesh = m_model.animation()) mesh->resume();
}

void cMovieRenderNode::stopPlayback() {
    cMovieStream* movie = stream();
    if (movie && activeCursor()->context) movie->stop(*activeCursor());
    releaseInstance();
    m_playing = false;
}

void cMovieRenderNode::stop() {
    stopPlayback();
    if (cGMeshAnimation* mesh = m_model.animation()) mesh->stop();
}

void cMovieRenderNode::update(float dt) {
    // The mesh animation steps by dt while it plays, or by 0 when the model lost its vertices.
    if (cGMeshAnimation* mesh = m_model.animation()) mesh->advance(dt);
    cMovieStream* movie = stream();
    if (!movie || !m_playing) return;
    SoundCursor& cursor = *activeCursor();
    if (!movie->isActive(cursor)) {
        m_failed = movie->failed(cursor);
        if (m_failed && !m_reportedFailure) {
            m_reportedFailure = true;
            VLOG(kLogNotice, "Movie %s is damaged: playback ends\n", m_movie->name().toString().c_str());
        }
        stopPlayback();
        return;
    }
    movie->advanceClock(cursor, dt);
}

bool cMovieRenderNode::selectYuvPath() {
    cResource* effect = m_model.effectResource();
    if (!effect || effect->typeId() != cEffectResource::type()) return false;
    cEffectSet* set = static_cast<cEffectResource*>(effect)->effectSet();
    if (!set) return false;
    static const NameId kDefault("default");
    return set->currentTechnique() == kDefault || set->selectTechnique(kDefault);
}

void cMovieRenderNode::updatePicture() {
    cMovieStream* movie = stream();
    if (!movie) return;
    SoundCursor& cursor = *activeCursor();
    if (!cursor.context) return;
    movie->synchronize(cursor);
    const bool yuv = selectYuvPath();
    // The decoder writes the node's own buffer; the texture takes it only when a new frame came.
    if (!m_frame.empty() && movie->updateFrame(cursor, m_frame.data(), yuv) && m_texture) {
        m_texture->setPixels(m_frame.data(), movie->width(), movie->height());
        m_yuv = yuv;
        ++m_uploads;
    }
}

namespace {

// The address mode of the stage that samples the movie's frame.
void setFrameAddress(u32 mode) {
    platform::gfx::setSamplerState(0, platform::gfx::kSampAddressU, mode);
    platform::gfx::setSamplerState(0, platform::gfx::kSampAddressV, mode);
}

}  // namespace

void cMovieRenderNode::render() {
    if (m_model.empty() || !stream() || !activeCursor()->context) return;
    updatePicture();
    cDirectGraphics::instance()->setTextureFilter(platform::gfx::kFilterLinear);
    // The picture fills its model edge to edge and is drawn scaled: its edge rows and columns clamp
    // to their own texels instead of blending in the opposite edge's. Other draws keep the standing
    // wrap, which tiling and scrolling textures need.
    setFrameAddress(platform::gfx::kAddressClamp);
    m_model.draw(m_owner->transform().worldColor());
    setFrameAddress(platform::gfx::kAddressWrap);
}

void registerMovieSupport() {
    registerMovieResource();
    movieYuvToArgb(0, 128, 128);  // fills the conversion tables now, not during the first frame
    cGameScene::instance()->registerCreator(cMoviePlayer::key(), &createObject<cMoviePlayer>);
}
