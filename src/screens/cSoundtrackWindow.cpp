// The soundtrack window: starting a piece, its progress bar and its fade-out before the end.
#include "screens/cSoundtrackWindow.h"

#include <algorithm>

#include "app/cResource.h"
#include "core/CheckedConversion.h"
#include "core/cPropertySet.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// Plays the window's pieces one after another and shows their progress. playTrack starts an
// instance on the music channel and remembers it with its button; update() then reads it each
// frame, moves the bar, starts the fade near the end and lets the instance go once it has stopped.
// While the window holds m_current its keepFlag is 1; before dropping the pointer it clears that
// flag or sets releaseFlag, and does not touch the instance again.
cSharedPtr<cDelegateBase> handler(cSoundtrackWindow* owner, void (cSoundtrackWindow::*method)(cGameObject*)) {
    return cSharedPtr<cDelegateBase>(makeDelegate(owner, method));
}

// Asks for the manager only while one is alive, so callers have to take null as "no sound".
cSnd* soundManager() { return cSnd::isAlive() ? cSnd::existing() : nullptr; }

// What the window reads of an instance each frame. The streaming thread refills and stops
// instances under the device lock, so the reading takes it too.
struct InstanceSnapshot {
    bool playing = false;
    bool stopped = false;
    float time = 0.0f;
};

// Copies the three values under a single lock, so they belong to the same moment and the caller
// can work on them without holding it. Without a device the values are read directly.
InstanceSnapshot readInstance(cSndInstance& instance) {
    InstanceSnapshot snapshot;
    cSnd* snd = soundManager();
    cSoundDevice* device = snd ? snd->device() : nullptr;
    auto read = [&snapshot, &instance] {
        snapshot.playing = instance.isPlaying();
        snapshot.stopped = instance.state() == cSndInstance::kStopped;
        snapshot.time = instance.cursor().time;
    };
    if (device) {
        cSoundDeviceLock lock(*device);
        read();
    } else {
        read();
    }
    return snapshot;
}

}  // namespace

const char* cSoundtrackWindow::trackName(int number) {
    static const char* const kTracks[] = {"track00menu", "08_town_of_corpses", "02_station_between_two_worlds",
                                          "track_4", "track_5"};
    // The bound 5 is the length of kTracks and has to change with it.
    return number >= 0 && number < 5 ? kTracks[number] : nullptr;
}

float cSoundtrackWindow::trackDuration(const cSndInstance* instance) {
    const cSoundSource* source = instance ? instance->source() : nullptr;
    return source ? source->duration() : 0.0f;
}

cSoundtrackWindow::cSoundtrackWindow(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    initFromSceneDescription(*this, scene);
    m_current = nullptr;
    m_currentButton = nullptr;
    m_fading = false;
    // A button's index in m_playButtons is its piece number, which playTrack passes to trackName.
    if (cGameObject* music = findChild(std::string("game_music"))) music->collectNumbered(m_playButtons, "play_", 0);
    for (cGameObject* button : m_playButtons) {
        // The bar lies over the button and must not take its clicks.
        if (cGameObject* bar = button->findChild(std::string("track"))) bar->setEnabled(false);
    }
    static const NameId click("on_click");
    // Only these five get a click handler; a further "play_5" in the scene would be collected but
    // would not react.
    for (const char* marker : {"play_0", "play_1", "play_2", "play_3", "play_4"})
        setChildEventHandler(NameId(marker), click, handler(this, &cSoundtrackWindow::playTrack));
    setChildEventHandler(NameId("back"), click, handler(this, &cSoundtrackWindow::onBack));
}

cSoundtrackWindow::~cSoundtrackWindow() {
    if (m_current) {
        m_current->startFadeOut();
        m_current->keepFlag = 0;
        m_current = nullptr;
    }
}

// A null button, a button without a bar and a bar without a "cur" property are all passed over.
void cSoundtrackWindow::setBar(cGameObject* button, int percent) {
    cGameObject* bar = button ? button->findChild(std::string("track")) : nullptr;
    if (!bar) return;
    if (const cSharedPtr<cPropertyAccessor>& cur = bar->properties().find("cur")) cur->setInt32(percent);
}

void cSoundtrackWindow::onBack(cGameObject*) { close(); }

void cSoundtrackWindow::playTrack(cGameObject* sender) {
    cSnd* snd = soundManager();
    // Without a working device the click is ignored before anything changes, so the current piece
    // keeps its state.
    if (!snd || !snd->device() || !snd->device()->isValid()) return;
    const auto found = std::find(m_playButtons.begin(), m_playButtons.end(), sender);
    if (found == m_playButtons.end()) return;
    const int number = static_cast<int>(found - m_playButtons.begin());
    // Also runs when the same button is clicked again: the old instance fades out while a new one
    // starts from the beginning.
    if (m_current) {
        setBar(m_currentButton, 0);
        m_current->startFadeOut();
        m_current->keepFlag = 0;
        m_current = nullptr;
    }
    m_currentButton = sender;
    const char* name = trackName(number);
    if (!name) return;
    cResourceHandle<cSoundResource> sound;
    sound.acquire(NameId(name));
    m_current = sound ? snd->musicChannel().createInstance(sound.get()) : nullptr;
    sound.release();
    // On failure m_current is null, and update() leaves the window idle although the button is
    // already stored.
    if (!m_current) return;
    m_current->keepFlag = 1;
    m_current->setLoop(false);
    // The previous piece may have been replaced during its fade; with the flag still set, the new
    // one would never start its own.
    m_fading = false;
    m_current->play();
}

void cSoundtrackWindow::update(float dt) {
    cModalWindow::update(dt);
    if (!m_currentButton || !m_current) return;
    const InstanceSnapshot now = readInstance(*m_current);
    if (now.playing) {
        const float duration = trackDuration(m_current);
        // At 45 s of 180 s the bar stands at 25. A length of 0 gives 0 instead of a division by
        // zero.
        setBar(m_currentButton, duration > 0.0f ? clampToInt(now.time / duration * 100.0f) : 0);
        // m_fading makes the fade start once and not on every frame: a piece of 180 s begins it
        // just after 176 s, one shorter than 4 s right away.
        if (!m_fading && duration - now.time < kFadeLead) {
            m_fading = true;
            m_current->startFadeOut();
        }
    } else if (m_fading && now.stopped) {
        setBar(m_currentButton, 0);
        m_current->releaseFlag = 1;
        m_current = nullptr;
        m_currentButton = nullptr;
    }
}
