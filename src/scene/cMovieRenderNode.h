// cMovieRenderNode: the render component and animation controller of a movie object: plays an
// "ogv" movie under its registered animation names (with the model's own mesh animation), its
// soundtrack on the sound channel, its picture uploaded into the model's texture at each render.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/NamePair.h"
#include "graphics/cGModel.h"
#include "scene/cAnimationSet.h"
#include "scene/cGameObject.h"
#include "sound/cMovieResource.h"

class cDirectGraphicsTexture;
class cSndInstance;

class cMovieRenderNode : public cRenderComponent, public cAnimationController {
public:
    // Joins the owner's animation set and registers "model" and "shader" on the owner.
    explicit cMovieRenderNode(cGameObject* owner);
    ~cMovieRenderNode() override;

    // Takes the "ogv" resource of that name (releasing the previous one) and makes the frame
    // texture of its picture size for the model; an unknown name leaves no movie.
    void setMovie(const NameId& name);
    void setModel(const NamePair& ref);
    // With shaders enabled, the "geffect" resource of that name becomes the model's effect; an
    // effect with a "default" technique receives the raw Y'CbCr picture and converts it itself.
    void setShader(const NameId& name);
    // The render-component slot where material components take a stage texture: a movie's texture
    // is always its frame, so this does nothing.
    void setTexture(float, u32) {}

    // ---- Render component ----
    cAnimationController* animationController() override { return this; }
    cGModel* model() override { return nullptr; }
    // With a model: corrects the display time by the audio heard, uploads a newly decoded frame
    // (raw Y'CbCr for an effect that converts, else RGB) and draws the model.
    void render() override;

    // ---- Animation controller ----
    const NameId& currentAnimation() const override { return m_current; }
    bool hasFlags(u32 mask) const override;
    float time() const override;
    float lengthOf(const NameId& anim) const override;
    float length() const override { return 0.0f; }
    // Registers anim as a name the movie plays under (length 1; the seconds are not used).
    void setSpeed(const NameId& anim, float seconds) override;
    void setLoop(const NameId&, bool) override {}
    void setTime(float) override {}
    void setProgress(float) override {}
    void setReversed(bool) override {}
    // Starts the movie from its beginning (soundtrack instance, new playback, clock 0); with a mesh
    // animation on the model, that animation plays the same name and the owner hears of it
    // ("onStartPlay").
    void play(const NameId& anim) override;
    // Resumes the model's mesh animation (a movie always plays from its start).
    void resume() override;
    // Stops picture, soundtrack and the model's mesh animation at once.
    void stop() override;
    // Steps the model's mesh animation; then ends the playback when both decoders are done, else
    // advances the clock by dt.
    void update(float dt) override;

    // ---- State (game, tools and tests) ----
    bool playing() const { return m_playing; }
    // The last playback ended on damaged data.
    bool failed() const { return m_failed; }
    cMovieStream* stream() const { return m_movie ? m_movie->stream() : nullptr; }
    SoundCursor* activeCursor();
    const SoundCursor* activeCursor() const;
    cSndInstance* soundInstance() const { return m_instance; }
    cDirectGraphicsTexture* frameTexture() const { return m_texture.get(); }
    const std::vector<u32>& frameBuffer() const { return m_frame; }
    u32 uploadedFrames() const { return m_uploads; }
    cGModel& modelPart() { return m_model; }
    // Decodes and uploads up to the display time without drawing (the render's first steps).
    void updatePicture();
    // Whether the model's effect takes the raw Y'CbCr frame: it is loaded and holds the "default"
    // technique, which becomes its current one.
    bool selectYuvPath();
    // The last upload was raw Y'CbCr for the effect.
    bool uploadedYuv() const { return m_yuv; }

private:
    void setModelText(const NamePair& ref) { setModel(ref); }
    void setShaderText(const std::string& text) { setShader(NameId(text)); }
    void applyTexture();
    void releaseInstance();
    // The movie's own play and stop, without the mesh animation; play answers whether it started.
    bool startPlayback(const NameId& anim);
    void stopPlayback();

    cGameObject* m_owner;
    cGModel m_model;
    std::map<NameId, float> m_names;
    std::unique_ptr<cDirectGraphicsTexture> m_texture;
    std::vector<u32> m_frame;
    cResourceHandle<cMovieResource> m_movie;
    cSndInstance* m_instance = nullptr;
    SoundCursor m_localCursor;
    bool m_playing = false;
    bool m_failed = false;
    bool m_reportedFailure = false;
    bool m_yuv = false;
    u32 m_uploads = 0;
    NameId m_current;
};

// Registers the "ogv" resource, the YUV tables and the "movie_player" scene object.
void registerMovieSupport();
