// cMovieRenderNode: the render component and animation controller of a movie object: plays an
// "ogv" movie under its registered animation names, its soundtrack on the sound channel, its
// picture uploaded into the model's texture at each render.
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
    void setShader(const NameId& name);

    // ---- Render component ----
    cAnimationController* animationController() override { return this; }
    cGModel* model() override { return nullptr; }
    // Corrects the display time by the audio heard, uploads a newly decoded frame, draws the model.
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
    // Starts the movie from its beginning: soundtrack instance, new playback, clock 0.
    void play(const NameId& anim) override;
    void resume() override {}
    // Stops picture and soundtrack at once.
    void stop() override;
    // Ends the playback when both decoders are done, else advances the clock by dt.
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

private:
    void setModelText(const NamePair& ref) { setModel(ref); }
    void setShaderText(const std::string& text) { setShader(NameId(text)); }
    void applyTexture();
    void releaseInstance();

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
    u32 m_uploads = 0;
    NameId m_current;
};

// Registers the "ogv" resource, the YUV tables and the "movie_player" scene object.
void registerMovieSupport();
