// cOptionsWindow: the sound, music and speech volumes, full screen, wide screen, the system cursor
// and the low-quality mode; live while open, undone by "cancel", the display switches applied on "ok".
#pragma once

#include "scene/cSceneWindow.h"

class cOptionsWindow : public cModalWindow {
public:
    // Builds the children from the scene description of that name and finds its parts; every part
    // may be missing.
    cOptionsWindow(const NameId& name, cGameObject* parent);

    void update(float dt) override;
    // Starts from the live values (volumes, cursor mode, quality, video mode) and remembers them.
    void show() override;

    // Handlers of the sliders, the check boxes and the buttons.
    void onSoundChanged(cGameObject* sender);
    void onMusicChanged(cGameObject* sender);
    void onSpeechChanged(cGameObject* sender);
    void onCursorClicked(cGameObject* sender);
    void onLowQualityClicked(cGameObject* sender);
    void onOk(cGameObject* sender);
    void onCancel(cGameObject* sender);

    bool soundTestPending() const { return m_soundTest; }
    bool musicTestPending() const { return m_musicTest; }

private:
    float m_savedSound = 1.0f;
    float m_savedSpeech = 1.0f;
    float m_savedMusic = 1.0f;
    bool m_soundTest = false;
    bool m_musicTest = false;
    bool m_savedSystemCursor = false;
    bool m_savedLowQuality = false;
    cGameObject* m_sound = nullptr;
    cGameObject* m_music = nullptr;
    cGameObject* m_speech = nullptr;
    cGameObject* m_fullScreen = nullptr;
    cGameObject* m_cursor = nullptr;
    cGameObject* m_lowQuality = nullptr;
    cGameObject* m_wideScreen = nullptr;
};
