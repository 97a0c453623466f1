// cOptionsWindow: showing from the live values, the live changes and their tests, ok and cancel.
#include "screens/cOptionsWindow.h"

#include "app/cWin32Input.h"
#include "core/FileSystem.h"
#include "graphics/cDirectGraphics.h"
#include "scene/cButtonBase.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cSlider.h"
#include "screens/ScreenUtilities.h"
#include "screens/cEventReporter.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

float volumeOf(cSndChannel& channel) {
    float volume = 0.0f;
    channel.getVolume(volume);
    return volume;
}

// The slider position of a volume: truncated, so 0.709 shows as 70.
i32 sliderPosition(float volume) { return static_cast<i32>(volume * 100.0f); }

// Inverse of sliderPosition: position 70 gives 0.70. The fraction lost by truncation does not come
// back.
float sliderVolume(cGameObject* slider) { return static_cast<float>(propertyInt(slider, "cur")) / 100.0f; }

const NameId& testSample() {
    static const NameId id("button");
    return id;
}

}  // namespace

cOptionsWindow::cOptionsWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    initFromSceneDescription(*this, name);
    m_sound = findByMarker(std::string("sound"));
    m_music = findByMarker(std::string("music"));
    m_speech = findByMarker(std::string("speach"));
    m_fullScreen = findByMarker(std::string("fullscreen"));
    m_cursor = findByMarker(std::string("cursor"));
    m_lowQuality = findByMarker(std::string("low_quality"));
    m_wideScreen = findByMarker(std::string("widescreen"));
    // An option that is not available is hidden but its pointer stays set, so show() and
    // onCancel() still handle it.
    if (m_cursor && !isCursorOptionAvailable()) m_cursor->setVisible(false);
    if (m_lowQuality && !isLowQualityOptionAvailable()) m_lowQuality->setVisible(false);
    if (m_wideScreen && !isWidescreenOptionAvailable()) m_wideScreen->setVisible(false);
    // The range 0 to 100 matches the percent scale used by sliderPosition and sliderVolume.
    for (cGameObject* slider : {m_sound, m_music}) {
        setPropertyInt(slider, "min", 0);
        setPropertyInt(slider, "max", 100);
    }
    // A scene without one of the sliders or boxes leaves that part out; the rest works.
    if (m_sound) m_sound->setEventHandler(cSlider::onChangeName(), screenHandler(this, &cOptionsWindow::onSoundChanged));
    if (m_music) m_music->setEventHandler(cSlider::onChangeName(), screenHandler(this, &cOptionsWindow::onMusicChanged));
    if (m_speech)
        m_speech->setEventHandler(cSlider::onChangeName(), screenHandler(this, &cOptionsWindow::onSpeechChanged));
    const NameId& click = cButtonBase::onClickName();
    // "ok" and "cancel" are bound by marker and need no member, unlike the sliders and check
    // boxes, whose values are read later.
    setChildEventHandler(NameId("ok"), click, screenHandler(this, &cOptionsWindow::onOk));
    setChildEventHandler(NameId("cancel"), click, screenHandler(this, &cOptionsWindow::onCancel));
    setChildEventHandler(NameId("cursor"), click, screenHandler(this, &cOptionsWindow::onCursorClicked));
    setChildEventHandler(NameId("low_quality"), click, screenHandler(this, &cOptionsWindow::onLowQualityClicked));
}

void cOptionsWindow::show() {
    cSceneWindow::show();
    cSnd* snd = cSnd::instance();
    // All three volumes are read before any slider moves, because a slider's change handler writes
    // its truncated position back to the channel. A volume of 0.709 is saved as it is, while the
    // slider at 70 sets 0.70.
    m_savedSound = volumeOf(snd->soundChannel());
    m_savedSpeech = volumeOf(snd->speechChannel());
    m_savedMusic = volumeOf(snd->musicChannel());
    // Setting a slider fires its change, which would start a test: the flags are cleared below.
    setPropertyInt(m_sound, "cur", sliderPosition(m_savedSound));
    setPropertyInt(m_music, "cur", sliderPosition(m_savedMusic));
    setPropertyInt(m_speech, "cur", sliderPosition(m_savedSpeech));
    // Without a graphics object the boxes show the values of a default cVideoMode.
    const cVideoMode mode = cDirectGraphics::existing() ? cDirectGraphics::existing()->mode() : cVideoMode();
    setPropertyBool(m_fullScreen, "check", mode.fullscreen);
    if (m_cursor) {
        // Saved for onCancel, since clicking the box switches the cursor at once.
        m_savedSystemCursor = cCursor::instance()->isSystemCursor();
        setPropertyBool(m_cursor, "check", m_savedSystemCursor);
    }
    if (m_lowQuality) {
        m_savedLowQuality = cGameScene::lowQuality();
        setPropertyBool(m_lowQuality, "check", m_savedLowQuality);
    }
    if (m_wideScreen) {
        setPropertyBool(m_wideScreen, "check", mode.wide);
        // The wide-screen box can be used only if the mode in force is full screen; this is
        // decided at each show().
        m_wideScreen->setEnabled(mode.fullscreen);
    }
    m_soundTest = false;
    m_musicTest = false;
    reportEvent("options_show", "main_menu");
}

// The volume changes at once, but the test sound is only requested here; update() plays it. Many
// changes during one drag therefore leave a single request.
void cOptionsWindow::onSoundChanged(cGameObject* /*sender*/) {
    cSnd::instance()->soundChannel().setVolume(sliderVolume(m_sound));
    m_soundTest = true;
}

void cOptionsWindow::onMusicChanged(cGameObject* /*sender*/) {
    cSnd::instance()->musicChannel().setVolume(sliderVolume(m_music));
    m_musicTest = true;
}

void cOptionsWindow::onSpeechChanged(cGameObject* /*sender*/) {
    cSnd::instance()->speechChannel().setVolume(sliderVolume(m_speech));
    // The speech slider is tried with the sound-effect sample.
    m_soundTest = true;
}

// Plays the requested tests, at most one per call and the sound test first. If both are pending,
// the music test waits until the sample has ended, since both use the effect channel.
void cOptionsWindow::update(float dt) {
    cSceneWindow::update(dt);
    if (!m_soundTest && !m_musicTest) return;
    // While the button is held the slider may still be moving, so the request is kept until
    // release.
    if (cWin32Input::instance()->isDown(kMousePrimary)) return;
    cResourceHandle<cSoundResource> sample;
    sample.acquire(testSample());
    // The flags are cleared only past this test, so a request is retried on later updates while
    // the sample is missing or busy.
    cSndChannel& effects = cSnd::instance()->soundChannel();
    // A test still playing from before plays again once it has ended.
    if (!sample || effects.isPlaying(sample.get())) return;
    if (m_soundTest) {
        m_soundTest = false;
        effects.play(sample.get(), false);
    } else {
        // Reached only with m_musicTest set, because the first test of this method returns when
        // neither flag is.
        m_musicTest = false;
        // The music test plays on the effect channel at the music volume.
        if (cSndInstance* instance = effects.createInstance(sample.get())) {
            // The volume is set on this one instance, before it starts, so the effect channel
            // keeps its own volume.
            instance->setVolume(volumeOf(cSnd::instance()->musicChannel()));
            instance->play();
        }
    }
}

void cOptionsWindow::onCursorClicked(cGameObject* /*sender*/) {
    // The check box already holds its new value when the click arrives, so it is read and not
    // toggled.
    cCursor::instance()->setSystemCursor(propertyBool(m_cursor, "check"));
}

void cOptionsWindow::onLowQualityClicked(cGameObject* /*sender*/) {
    cGameScene::setLowQuality(propertyBool(m_lowQuality, "check"));
}

// Volumes, cursor and quality are live already, so only the video mode is left to apply. With
// neither switch changed the mode is not touched and the window just closes.
void cOptionsWindow::onOk(cGameObject* /*sender*/) {
    cDirectGraphics* graphics = cDirectGraphics::existing();
    if (graphics) {
        const cVideoMode current = graphics->mode();
        // A box missing from the scene keeps the current value, so it can never cause a mode
        // change.
        const bool fullScreen = m_fullScreen ? propertyBool(m_fullScreen, "check") : current.fullscreen;
        const bool wide = m_wideScreen ? propertyBool(m_wideScreen, "check") : current.wide;
        if (fullScreen != current.fullscreen || wide != current.wide) {
            // The new mode starts from initMode(), with both switches overwritten, so its other
            // settings come from there and not from the current mode.
            cVideoMode mode = graphics->initMode();
            mode.fullscreen = fullScreen;
            mode.wide = wide;
            graphics->applyVideoMode(mode);
            // Comes after applyVideoMode, so that the camera is reset under the new mode.
            cGameScene::instance()->resetCamera();
        }
    }
    close();
}

// Restores what show() saved. The exact volumes go straight to the channels and not through the
// sliders, so 0.709 returns as 0.709 and no test is requested. Full screen and wide screen need no
// undoing, because only onOk applies them.
void cOptionsWindow::onCancel(cGameObject* /*sender*/) {
    cSnd* snd = cSnd::instance();
    snd->soundChannel().setVolume(m_savedSound);
    snd->musicChannel().setVolume(m_savedMusic);
    snd->speechChannel().setVolume(m_savedSpeech);
    if (m_cursor) cCursor::instance()->setSystemCursor(m_savedSystemCursor);
    if (m_lowQuality) cGameScene::setLowQuality(m_savedLowQuality);
    close();
}
