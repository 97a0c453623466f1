// The sound manager: channels with their volumes, play and fades, the decoder factories, the refill
// pass of the streaming thread, and pausing everything while the window is inactive.
#include "sound/cSnd.h"

#include <algorithm>
#include <optional>

#include "app/cConfig.h"
#include "app/cResourceManager.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "core/cPropertySet.h"
#include "sound/cDirectSound.h"
#include "sound/cSoundResource.h"

namespace {

// The device lock for a scope, nothing without a device.
class OptionalDeviceLock {
public:
    // With a null device the optional stays empty, so callers can open a guarded scope without
    // testing for a device first.
    explicit OptionalDeviceLock(cSoundDevice* device) {
        if (device) m_lock.emplace(*device);
    }

private:
    std::optional<cSoundDeviceLock> m_lock;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// cSndInstance

cSndInstance::cSndInstance(cSndChannel* channel, cSoundResource* sound) : m_sound(sound), m_channel(channel) {
    if (m_sound) m_sound->addRef();
}

cSndInstance::~cSndInstance() {
    if (m_sound) m_sound->safeRelease();
}

cSoundSource* cSndInstance::source() const { return m_sound ? m_sound->source() : nullptr; }

void cSndInstance::rewind() {
    if (cSoundSource* from = source()) from->rewind(m_cursor);
}

void cSndInstance::setVolume(float volume) {
    if (volume == m_volume) return;
    m_volume = volume;
    // A fading instance takes the new target at its next fade step, scaled by the fade.
    const u32 running = m_state == kPaused ? m_savedState : m_state;
    // For a paused instance the state saved before the pause decides, so a volume change made
    // while a fade is paused also waits for the next fade step.
    if (running == kFadingIn || running == kFadingOut) return;
    applyVolume(volume);
}

void cSndInstance::startFadeOut() {
    m_state = kFadingOut;
    m_fadeTimer = m_fadeTime;
}

void cSndInstance::fadeStep(float dt) {
    // A long frame counts as 0.1 s at most, so a stall cannot swallow a whole fade: one of 1.5 s
    // is spread over about fifteen updates or more.
    dt = std::clamp(dt, 0.0f, 0.1f);
    m_fadeTimer -= dt;
    switch (m_state) {
        case kFadingIn:
            if (m_fadeTimer <= 0.0f) {
                applyVolume(m_volume);
                m_state = kPlaying;
            } else {
                applyVolume((1.0f - m_fadeTimer / m_fadeTime) * m_volume);
            }
            break;
        case kPlaying:
            // The device buffer has run out by itself. stop() marks the end of data, which lets
            // the channel's update remove the instance in the same pass.
            if (!isPlaying()) stop();
            break;
        case kFadingOut:
            if (m_fadeTimer <= 0.0f) {
                applyVolume(0.0f);
                stop();
            } else {
                // Linear in the time left: with a fade time of 1.5, a timer of 0.75 and a target
                // of 0.8 the buffer gets 0.4. The target itself is unchanged.
                applyVolume(m_fadeTimer * m_volume / m_fadeTime);
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// cSndChannel

cSndChannel::~cSndChannel() { destroyAll(); }

// The list is emptied under the device lock, so the refill pass can no longer find the instances,
// and they are deleted after the lock is let go because each destructor releases a sound
// reference.
void cSndChannel::destroyAll() {
    std::list<cSndInstance*> doomed;
    {
        OptionalDeviceLock guard(device());
        doomed.swap(m_instances);
    }
    for (cSndInstance* instance : doomed) delete instance;
}

cSoundDevice* cSndChannel::device() const { return m_owner ? m_owner->device() : nullptr; }

// A channel without an owner counts as enabled, though it has no device either and so makes no
// instances.
bool cSndChannel::managerEnabled() const { return !m_owner || m_owner->isEnabled(); }

void cSndChannel::play(cSoundResource* sound, bool loop) {
    if (!sound) return;
    {
        OptionalDeviceLock guard(device());
        if (m_singleTrack && !m_instances.empty()) {
            cSndInstance* newest = m_instances.back();
            if (newest->sound() == sound &&
                (newest->state() == cSndInstance::kFadingIn || newest->state() == cSndInstance::kPlaying)) {
                return;  // the track keeps playing
            }
        }
    }
    // Made between the two locked scopes on purpose: creation takes a sound reference, which must
    // not happen while the device lock is held.
    cSndInstance* instance = makeInstance(sound);
    if (!instance) return;
    OptionalDeviceLock guard(device());
    addInstance(instance);
    // The loop flag has to be set before play(), which chooses between a fade-in and a start at
    // full target volume by it.
    instance->setLoop(m_singleTrack || loop);
    instance->play();
    // Pausing after play() saves the started state, so resumeAll continues the sound once the
    // manager is enabled again.
    if (!managerEnabled()) instance->pause();
}

cSndInstance* cSndChannel::createInstance(cSoundResource* sound) {
    cSndInstance* instance = makeInstance(sound);
    if (!instance) return nullptr;
    OptionalDeviceLock guard(device());
    addInstance(instance);
    return instance;
}

cSndInstance* cSndChannel::makeInstance(cSoundResource* sound) {
    cSoundDevice* dev = device();
    if (!sound || !sound->source() || !dev || !dev->isValid()) return nullptr;
    return dev->createBuffer(this, sound);
}

void cSndChannel::addInstance(cSndInstance* instance) {
    // Must come before the push, while back() is still the previous track. That track stays listed
    // during its fade, so the old and the new one overlap.
    if (m_singleTrack && !m_instances.empty()) m_instances.back()->startFadeOut();
    m_instances.push_back(instance);
    instance->setVolume(m_volume);
    if (m_singleTrack) instance->setLoop(true);
}

void cSndChannel::stop(cSoundResource* sound) {
    OptionalDeviceLock guard(device());
    for (cSndInstance* instance : m_instances) {
        // Stopping leaves the instance in the list; update removes it later, so the iteration is
        // not disturbed.
        if (instance->sound() == sound) instance->stop();
    }
}

void cSndChannel::fadeOut(cSoundResource* sound) {
    OptionalDeviceLock guard(device());
    for (cSndInstance* instance : m_instances) {
        if (instance->sound() == sound) instance->startFadeOut();
    }
}

void cSndChannel::stopAll() {
    OptionalDeviceLock guard(device());
    for (cSndInstance* instance : m_instances) {
        if (m_singleTrack) {
            instance->startFadeOut();
        } else {
            instance->stop();
        }
    }
}

// Reads the list without the device lock, which is sound only on the main thread, where insertion
// and removal happen. A track that is fading out or paused still counts.
bool cSndChannel::isPlaying(cSoundResource* sound) const {
    return std::any_of(m_instances.begin(), m_instances.end(),
                       [sound](const cSndInstance* instance) { return instance->sound() == sound; });
}

void cSndChannel::setVolume(float volume) {
    m_volume = volume;
    OptionalDeviceLock guard(device());
    for (cSndInstance* instance : m_instances) instance->setVolume(volume);
}

// Runs the fades first, so that an instance they stop can be collected in the same call. Finished
// instances are moved to a local list under the device lock and deleted after it, since deletion
// releases sound references.
void cSndChannel::update(float dt) {
    std::list<cSndInstance*> doomed;
    {
        // The fade steps change states that the streaming thread's refill also changes.
        OptionalDeviceLock guard(device());
        for (cSndInstance* instance : m_instances) instance->fadeStep(dt);
        for (auto it = m_instances.begin(); it != m_instances.end();) {
            cSndInstance* instance = *it;
            // An instance whose data has ended stays while it fades or is paused, so a short sound
            // that is faded out fades to its end rather than being cut.
            const u32 state = instance->state();
            const bool holding = state == cSndInstance::kFadingIn || state == cSndInstance::kFadingOut ||
                                 state == cSndInstance::kPaused;
            // The end of the source data is not enough: the device buffer may still hold unplayed
            // samples, so isPlaying() has to be false too. keepFlag holds back this automatic
            // removal but not one asked for by releaseFlag.
            const bool ended = instance->cursor().endOfData && !holding && !instance->keepFlag &&
                               !instance->isPlaying();
            if (instance->releaseFlag || ended) {
                doomed.push_back(instance);
                it = m_instances.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Off the list, the streaming thread no longer reaches them.
    for (cSndInstance* instance : doomed) delete instance;
}

void cSndChannel::refill() {
    for (cSndInstance* instance : m_instances) {
        // Relies on the numeric order of State: paused (4) and stopped (5) lie above kFadingOut
        // (3). The caller already holds the device lock.
        if (instance->state() <= cSndInstance::kFadingOut) instance->refill();
    }
}

void cSndChannel::pauseAll() {
    OptionalDeviceLock guard(device());
    for (cSndInstance* instance : m_instances) instance->pause();
}

void cSndChannel::resumeAll() {
    OptionalDeviceLock guard(device());
    for (cSndInstance* instance : m_instances) instance->resume();
}

// ---------------------------------------------------------------------------------------------
// cSnd

cSnd::cSnd() : cSnd(*cWin32Data::instance()) {}

// The delegated constructor does the registrations without a device, and the device is attached
// afterwards. The streaming thread does not run until init().
cSnd::cSnd(cWin32Data& window) : cSnd(window, nullptr) {
    m_device = new cDirectSound();
}

cSnd::cSnd(cWin32Data& window, cSoundDevice* device) : m_window(&window) {
    cResourceManager* resources = cResourceManager::instance();
    // The resource manager must outlive the instances, which hold sound references: when this
    // constructor made it, it moves in front of the manager so that it is destroyed after it.
    const auto& order = cSingletonRegistry::entries();
    const auto self = std::find(order.begin(), order.end(), static_cast<cSingletonBase*>(this));
    // The second search starts at this manager's own entry, so it succeeds only when the resource
    // manager comes later in the registry. In the other order, or when this object is not
    // registered, nothing is moved.
    if (self != order.end() && std::find(self, order.end(), static_cast<cSingletonBase*>(resources)) != order.end()) {
        cSingletonRegistry::moveBefore(this, resources);
    }
    resources->registerCreator(cSoundResource::type(), &createResource<cSoundResource>);
    m_device = device;
    resources->registerExtension("wav", cSoundResource::type());
    resources->registerExtension("ogg", cSoundResource::type());
    // createDecoder tries the factories in this order, so Ogg is tested before WAV whatever the
    // file's extension says.
    m_factories.push_back(&createOggSource);
    m_factories.push_back(&createWavSource);
    m_enabled = true;
    // Kept as a member because the destructor has to hand the same listener back to the window.
    m_activationListener = cSharedPtr<cDelegate>(makeDelegate(this, &cSnd::setEnabled));
    m_window->addActivationListener(m_activationListener);
}

// The order matters: first no more activation calls, then no streaming thread, then the instances,
// and the device last. Deleting instances while the thread still ran could pull a buffer from
// under a refill.
cSnd::~cSnd() {
    // The program's window object may have gone first at exit; it took its listeners with it.
    const bool windowGone = m_window == cWin32Data::existing() && !cWin32Data::isAlive();
    if (!windowGone) m_window->removeActivationListener(m_activationListener);
    m_activationListener.release();
    if (m_device) m_device->stopThread();
    // The instances' device buffers go before the device that mixes them.
    m_speech.destroyAll();
    m_music.destroyAll();
    m_sound.destroyAll();
    delete m_device;
    // The channel members are destroyed after this body and call destroyAll again; with a null
    // pointer here they take no lock on the deleted device.
    m_device = nullptr;
}

void cSnd::init() {
    if (!m_device) return;
    // Set before the thread starts, so its first pass already has something to call.
    m_device->setRefillPass([this] { refillChannels(); });
    m_device->startThread();
}

void cSnd::update(float dt) {
    if (!m_enabled) return;
    m_music.update(dt);
    m_sound.update(dt);
    m_speech.update(dt);
}

void cSnd::setEnabled(bool on) {
    // Held over the flag and all three channels, so a refill sees them either before or after the
    // change. pauseAll and resumeAll take the device lock again inside it, so that lock must allow
    // nesting on one thread.
    OptionalDeviceLock guard(m_device);
    m_enabled = on;
    for (cSndChannel* channel : {&m_music, &m_sound, &m_speech}) {
        if (on) {
            channel->resumeAll();
        } else {
            channel->pauseAll();
        }
    }
}

void cSnd::refillChannels() {
    // The first test spares a disabled manager the device lock. The second, under the lock,
    // catches a setEnabled(false) that finished while this thread was waiting.
    if (!m_enabled || !m_device) return;
    cSoundDeviceLock guard(*m_device);
    if (!m_enabled) return;
    m_music.refill();
    m_sound.refill();
    m_speech.refill();
}

void cSnd::refillStreams() {
    refillChannels();
    // The device lock was let go when refillChannels returned, so the main thread is not held up
    // during the sleep.
    sleepMs(200);
}

cSoundSource* cSnd::createDecoder(SoundDataWindow& window) {
    for (SoundDecoderFactory factory : m_factories) {
        const i32 at = window.position;
        if (cSoundSource* source = factory(window)) return source;
        // A factory may have read part of the header before refusing, and the next one has to
        // start at the same byte.
        window.seek(at, 0);
    }
    return nullptr;
}

namespace {

// The channel accessor is a template argument, so each instantiation is a plain function with the
// same signature that can be registered as a binder.
template <cSndChannel& (cSnd::*Channel)()>
void bindVolume(cPropertySet& properties, NameId key) {
    // The property keeps this address, so the manager must outlive any use of the bound property.
    cSndChannel* channel = &(cSnd::instance()->*Channel)();
    properties.addFloat(key, channel, &cSndChannel::getVolume, &cSndChannel::setVolume);
}

}  // namespace

void cSnd::registerConfigKeys() {
    cConfig::setKeyBinder("sound.volume", &bindVolume<&cSnd::soundChannel>);
    cConfig::setKeyBinder("speach.volume", &bindVolume<&cSnd::speechChannel>);
    cConfig::setKeyBinder("music.volume", &bindVolume<&cSnd::musicChannel>);
}
