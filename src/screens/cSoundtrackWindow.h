// cSoundtrackWindow: five pieces of the game's music, each with a play button and a progress bar;
// a piece plays once on the music channel and fades out over its last seconds.
#pragma once

#include <vector>

#include "scene/cSceneWindow.h"

class cSndInstance;

class cSoundtrackWindow : public cModalWindow {
public:
    // Seconds before a piece's end at which its fade-out starts.
    static constexpr float kFadeLead = 4.0f;

    // Builds the window from the scene description of that name and collects the play buttons
    // "play_0", "play_1", ... of its child "game_music".
    cSoundtrackWindow(const NameId& scene, cGameObject* parent);
    // A piece still playing fades out and is left to the music channel.
    ~cSoundtrackWindow() override;

    // The bar of the playing piece, its fade near the end and the bar's reset once it has faded.
    void update(float dt) override;

    // Starts the piece of the clicked button from its beginning; the previous piece fades out.
    void playTrack(cGameObject* sender);
    // Hides the window; the piece goes on playing.
    void onBack(cGameObject* sender);

    // The length of the instance's sound in seconds; 0 without a sound.
    static float trackDuration(const cSndInstance* instance);
    // The sound resource of piece number (0 to 4), or null for another number.
    static const char* trackName(int number);

    const std::vector<cGameObject*>& playButtons() const { return m_playButtons; }
    cSndInstance* currentInstance() const { return m_current; }
    cGameObject* currentButton() const { return m_currentButton; }
    bool fading() const { return m_fading; }

private:
    void setBar(cGameObject* button, int percent);

    std::vector<cGameObject*> m_playButtons;
    cSndInstance* m_current = nullptr;
    cGameObject* m_currentButton = nullptr;
    bool m_fading = false;
};
