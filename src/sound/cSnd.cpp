// The sound manager: its channels, their volumes, and pausing everything while the window is inactive.
#include "sound/cSnd.h"

#include "app/cConfig.h"
#include "app/cWin32Data.h"
#include "core/cPropertySet.h"

void cSndInstance::setVolume(float volume) {
    if (volume == m_volume) return;
    m_volume = volume;
    applyVolume(volume);
}

cSndChannel::~cSndChannel() {
    for (cSndInstance* instance : m_instances) delete instance;
    m_instances.clear();
}

void cSndChannel::setVolume(float volume) {
    m_volume = volume;
    for (cSndInstance* instance : m_instances) instance->setVolume(volume);
}

void cSndChannel::pauseAll() {
    for (cSndInstance* instance : m_instances) instance->pause();
}

void cSndChannel::resumeAll() {
    for (cSndInstance* instance : m_instances) instance->resume();
}

cSnd::cSnd() : cSnd(*cWin32Data::instance()) {}

cSnd::cSnd(cWin32Data& window) : m_window(&window) {
    m_enabled = true;
    m_activationListener = cSharedPtr<cDelegate>(makeDelegate(this, &cSnd::setEnabled));
    m_window->addActivationListener(m_activationListener);
}

cSnd::~cSnd() {
    // The program's window object may have gone first at exit; it took its listeners with it.
    const bool windowGone = m_window == cWin32Data::existing() && !cWin32Data::isAlive();
    if (!windowGone) m_window->removeActivationListener(m_activationListener);
    m_activationListener.release();
}

void cSnd::setEnabled(bool on) {
    m_enabled = on;
    for (cSndChannel* channel : {&m_music, &m_sound, &m_speech}) {
        if (on) {
            channel->resumeAll();
        } else {
            channel->pauseAll();
        }
    }
}

namespace {

template <cSndChannel& (cSnd::*Channel)()>
void bindVolume(cPropertySet& properties, NameId key) {
    cSndChannel* channel = &(cSnd::instance()->*Channel)();
    properties.addFloat(key, channel, &cSndChannel::getVolume, &cSndChannel::setVolume);
}

}  // namespace

void cSnd::registerConfigKeys() {
    cConfig::setKeyBinder("sound.volume", &bindVolume<&cSnd::soundChannel>);
    cConfig::setKeyBinder("speach.volume", &bindVolume<&cSnd::speechChannel>);
    cConfig::setKeyBinder("music.volume", &bindVolume<&cSnd::musicChannel>);
}
