// cMoviePlayer: the "movie_player" scene object: a movie shown through its cMovieRenderNode, timed
// subtitles with half-second fades in a child text object, and a skip control shown after 3 s.
#pragma once

#include <string>
#include <vector>

#include "scene/cGameObject.h"

class cMovieRenderNode;
class cTextObject;

class cMoviePlayer : public cGameObject {
public:
    static constexpr float kSkipDelay = 3.0f;  // seconds before the skip control shows
    static constexpr float kFadeTime = 0.5f;   // seconds of a subtitle's fade-in and fade-out

    struct Subtitle {
        float start = 0.0f;
        float end = 0.0f;
        std::u16string text;
    };

    // Installs the render node and registers "video" and the "onStartPlay" handler.
    cMoviePlayer(const NameId& name, cGameObject* parent);
    ~cMoviePlayer() override;
    const NameId& typeId() const override { return key(); }
    // Finds the subtitle text object (marker "subtitle") and binds the skip control (marker "skip").
    void onLoaded() override;
    // The movie's frame, the skip timer and the subtitles.
    void update(float dt) override;

    // Clears the subtitles and the skip state, hands the movie to the render node and reads the
    // "<name>_subtitle" xml resource into the subtitle list. An empty name only clears.
    void setVideo(const std::string& name);
    // The player cut the movie short with the skip control (not how far the movie ran).
    bool stoppedEarly() const { return m_skipped; }
    // The playback ended on a damaged or truncated movie.
    bool failed() const;
    // The skip control's handler: stops the movie once the control is shown.
    void skip(cGameObject* sender);
    // Binds the "on_click" of the descendant marked "skip" to skip (done at load). A window that
    // gives all its buttons its own click handler afterwards calls it to hand the control back.
    void bindSkip();
    // Subtitles always go to the subtitle text object, and the skip caption belongs to the skip
    // control: the movie itself draws neither.
    bool movieDrawsSubtitles() const { return false; }
    void setMovieSkipText(const std::u16string&) {}

    // ---- State (game, tools and tests) ----
    cMovieRenderNode* renderNode() const { return m_node; }
    cTextObject* subtitleText() const { return m_subtitleText; }
    const std::vector<Subtitle>& subtitles() const { return m_subtitles; }
    bool skipShown() const { return m_skipShown; }
    float subtitleAlpha() const { return m_previousAlpha; }
    float lastMovieTime() const { return m_lastMovieTime; }

    // "movie_player"
    static const NameId& key();

private:
    void setVideoText(const std::string& text) { setVideo(text); }
    void onStartPlay(cGameObject* sender);
    void resetSkip();
    // Plays "show" on the object and its descendants (and stops it at once when andStop), all but
    // the movie node, whose movie must not restart under that name; a start it causes is not told
    // to onStartPlay.
    void playShow(bool andStop);
    void setSubtitleText(const std::u16string& text);
    // Reads the current movie's "<name>_subtitle" resource into the list (with a subtitle object).
    void loadSubtitles();

    cMovieRenderNode* m_node;  // owned as the render component
    cTextObject* m_subtitleText = nullptr;
    std::string m_video;
    std::vector<Subtitle> m_subtitles;
    i32 m_lastShown = -1;
    float m_skipTimer = 0.0f;
    bool m_skipShown = false;
    bool m_skipped = false;
    bool m_playingShow = false;  // "show" is being played by the player itself
    float m_previousAlpha = 0.0f;
    float m_lastMovieTime = 0.0f;
};
