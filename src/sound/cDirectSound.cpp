// The sound device on the platform mixer, its streaming thread "cDirectSound8", and the ring buffer
// of one instance with its refill against the mixer's play cursor.
#include "sound/cDirectSound.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "core/FileSystem.h"
#include "core/cByteReader.h"
#include "core/cLog.h"
#include "platform/PlatformAudio.h"
#include "sound/cSoundSource.h"

namespace {

// Set by each constructor and cleared by a destructor only while it still names that device, so
// destroying an older device leaves a newer one in place.
std::atomic<cDirectSound*> g_device{nullptr};

// The longest ring: three seconds of audio.
constexpr u32 kRingSeconds = 3;

// The mixer's sample layout of a wave format; false for layouts the mixer cannot play.
bool toAudioFormat(const WaveFormat& wave, const cSoundSource& source, platform::AudioFormat& out) {
    constexpr u16 kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    u16 tag = wave.formatTag;
    if (tag == kExtensible) {
        // The sub-format's first two bytes follow the valid bits (2) and the channel mask (4).
        tag = kPcm;
        // PCM stays the answer when the source is not a cWavSource or its extra bytes are too
        // short to hold a sub-format.
        if (auto* wav = dynamic_cast<const cWavSource*>(&source)) {
            cByteReader extra(wav->extraBytes().data(), wav->extraBytes().size());
            u16 subFormat = 0;
            if (extra.skip(6, "valid bits and channel mask") && extra.readU16(subFormat, "sub-format")) tag = subFormat;
        }
    }
    using Sample = platform::AudioFormat::Sample;
    if (tag == kPcm && wave.bitsPerSample == 8) {
        out.sample = Sample::kU8;
    } else if (tag == kPcm && wave.bitsPerSample == 16) {
        out.sample = Sample::kS16;
    } else if (tag == kPcm && wave.bitsPerSample == 32) {
        out.sample = Sample::kS32;
    } else if (tag == kFloat && wave.bitsPerSample == 32) {
        out.sample = Sample::kF32;
    } else {
        return false;
    }
    out.channels = wave.channels;
    out.rate = static_cast<int>(wave.samplesPerSec);
    // The ring takes the source's bytes unconverted, so both sides must agree on the frame size:
    // 16-bit stereo needs a blockAlign of 4. frameBytes() is asked last because it depends on the
    // fields set above.
    return wave.channels > 0 && wave.samplesPerSec > 0 && wave.blockAlign == out.frameBytes();
}

}  // namespace

// ---- cDirectSound ---------------------------------------------------------------------------------

cDirectSound::cDirectSound(Output output) : cThread("cDirectSound8") {
    g_device = this;
    if (output != Output::kNone) {
        m_mixer = std::make_unique<platform::AudioMixer>(static_cast<int>(kOutputRate));
        if (output == Output::kDefault) {
            m_primary = m_mixer->openOutput();
            // Without an output the mixer is dropped too, since isValid() looks at the mixer
            // alone; kMixerOnly keeps it with m_primary false.
            if (!m_primary) m_mixer.reset();
        }
    }
    if (!m_mixer) VLOG(kLogError, "cDirectSound::Intialize failed\n");
}

cDirectSound::~cDirectSound() {
    cThread::stop();  // the step uses the refill pass and the mixer
    m_mixer.reset();
    cDirectSound* self = this;
    g_device.compare_exchange_strong(self, nullptr);
}

cDirectSound* cDirectSound::instance() { return g_device.load(); }

bool cDirectSound::isValid() const { return m_mixer != nullptr; }

cSndInstance* cDirectSound::createBuffer(cSndChannel* channel, cSoundResource* sound) {
    if (!isValid()) return nullptr;
    auto* instance = new cDirectSoundBuffer(*this, channel, sound);
    if (!instance->hasBuffer()) {
        delete instance;
        return nullptr;
    }
    return instance;
}

void cDirectSound::lock() { m_lock.lock(); }

void cDirectSound::unlock() { m_lock.unlock(); }

void cDirectSound::startThread() { cThread::start(); }

void cDirectSound::stopThread() { cThread::stop(); }

bool cDirectSound::step() {
    const auto start = std::chrono::steady_clock::now();
    if (m_refillPass) {
        m_refillPass();
    } else if (cSnd* manager = cSnd::existing(); manager && manager->device() == this) {
        manager->refillChannels();
    }
    // Wake again 200 ms after this wake-up (a pass that slept itself is not made to wait twice),
    // in short naps so that a stop does not wait the whole period.
    const auto wake = start + std::chrono::milliseconds(kRefillPeriodMs);
    // A pass that took 50 ms leaves 150, slept in naps of at most 20. The cast drops fractions, so
    // less than one millisecond left ends the wait.
    while (!isStopRequested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        sleepMs(static_cast<u32>(std::min<long long>(left.count(), 20)));
    }
    return true;
}

// ---- cDirectSoundBuffer ---------------------------------------------------------------------------

cDirectSoundBuffer::cDirectSoundBuffer(cDirectSound& device, cSndChannel* channel, cSoundResource* sound)
    : cSndInstance(channel, sound), m_device(device) {
    cSoundSource* src = source();
    platform::AudioMixer* mixer = device.mixer();
    // An early return leaves m_buffer null and m_size 0; createBuffer() then sees hasBuffer()
    // false and deletes the instance.
    if (!src || !mixer) return;
    const WaveFormat& wave = src->format();
    platform::AudioFormat format;
    if (!toAudioFormat(wave, *src, format)) return;
    // 16-bit stereo at 44100 Hz gives 44100 * 4 * 3 = 529200 bytes. The product is taken in 64
    // bits so that a high rate does not wrap it.
    const u64 ringLimit = static_cast<u64>(wave.samplesPerSec) * wave.blockAlign * kRingSeconds;
    const u64 size = src->byteSize() < ringLimit ? src->byteSize() : ringLimit;
    m_buffer = mixer->createBuffer(format, static_cast<u32>(size));
    if (m_buffer) m_size = m_buffer->size();
}

cDirectSoundBuffer::~cDirectSoundBuffer() {
    if (m_buffer && m_device.mixer()) m_device.mixer()->destroyBuffer(m_buffer);
}

i32 cDirectSoundBuffer::volumeToLevel(float volume) {
    volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    // 0.5 gives -2250; 0.04 gives -4320, which is under -4300 and so becomes -10000.
    const i32 level = static_cast<i32>((1.0 - static_cast<double>(volume)) * -4500.0);
    return level < -4300 ? -10000 : level;
}

void cDirectSoundBuffer::applyVolume(float volume) {
    cSoundDeviceLock guard(m_device);
    // Kept even without a buffer; resume() applies it again.
    m_appliedVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    if (m_buffer) m_buffer->setVolume(volumeToLevel(m_appliedVolume));
}

// Measures how far the play cursor moved since the previous call, reads that many bytes from the
// source into the ring at m_lastPosition, and silences what the source did not supply. m_queued
// counts sound data only, not that silence, which is how the end is noticed.
void cDirectSoundBuffer::refill() {
    cSoundDeviceLock guard(m_device);
    cSoundSource* src = source();
    if (!m_buffer || !src || m_size == 0) return;
    const u32 position = m_buffer->position();
    u32 free;
    if (m_queued == 0) {
        free = m_size;  // the first fill after play or rewind
        m_cursor.bytesPlayed = 0;
    } else {
        // The second form covers a cursor that wrapped: in a ring of 1000 bytes, going from 900 to
        // 100 gives 1000 - 900 + 100 = 200. Equal positions give 0.
        free = m_lastPosition <= position ? position - m_lastPosition : m_size - m_lastPosition + position;
        m_cursor.bytesPlayed += free;
    }
    // Silence is not in m_queued, so after the end of the data the cursor can pass more bytes than
    // were queued; the test keeps the unsigned value from wrapping.
    m_queued = free > m_queued ? 0 : m_queued - free;

    u32 written = 0;
    if (!m_cursor.endOfData && free > 0) {
        platform::AudioLock region;
        if (m_buffer->lock(m_lastPosition, free, region)) {
            const u32 first = src->read(m_cursor, region.part1, region.bytes1);
            u32 second = 0;
            if (!m_cursor.endOfData && region.part2) second = src->read(m_cursor, region.part2, region.bytes2);
            m_buffer->unlock(region, first, second);
            written = first + second;
        }
    }
    m_queued += written;
    free -= written;

    // Waits until the last queued byte has been played, so the tail of the sound is heard. stop()
    // takes the device lock a second time, which needs the lock to be recursive.
    if (m_cursor.endOfData && written == 0 && m_queued == 0) stop();
    // free is now the part that got no data. With m_size 1000, 150 bytes written from 900 put the
    // start of the silence at 1050 % 1000 = 50.
    if (free != 0) m_buffer->fillSilence((m_lastPosition + written) % m_size, free);
    // Moved last, since the writes above start at the old value. The position was read once at the
    // top, so bytes played during this refill count in the next one.
    m_lastPosition = position;
}

bool cDirectSoundBuffer::isPlaying() {
    cSoundDeviceLock guard(m_device);
    return (m_state == kPlaying || m_savedState == kPlaying) && m_buffer && m_buffer->isPlaying();
}

void cDirectSoundBuffer::play() {
    bool started = false;
    {
        cSoundDeviceLock guard(m_device);
        if (m_state == kPaused && (m_savedState == kFadingIn || m_savedState == kPlaying)) {
            resume();
            return;
        }
        cSndInstance::rewind();
        if (m_buffer) {
            m_buffer->stop();
            m_buffer->setPosition(0);
        }
        // Zero makes refill() treat the whole ring as free, and m_lastPosition has to match the
        // position just given to the buffer.
        m_queued = 0;
        m_lastPosition = 0;
        if (m_state <= kFadingOut) refill();
        if (!m_cursor.loop) {
            applyVolume(m_volume);
            m_state = kPlaying;
        } else {
            applyVolume(0.0f);
            m_fadeTimer = kFadeInTime;
            m_state = kFadingIn;
        }
        if (m_buffer) {
            // A sound longer than its ring streams through it in a loop; a whole one plays once.
            m_buffer->play(!m_cursor.endOfData || m_cursor.loop);
            started = true;
        }
    }
    if (!started) stop();
}

void cDirectSoundBuffer::stop() {
    cSoundDeviceLock guard(m_device);
    m_state = kStopped;
    m_savedState = kStopped;
    m_cursor.endOfData = 1;
    if (m_buffer) m_buffer->stop();
}

void cDirectSoundBuffer::pause() {
    cSoundDeviceLock guard(m_device);
    // A second pause would save kPaused itself, and resume() would then return to it.
    if (m_state == kPaused) return;
    m_savedState = m_state;
    m_state = kPaused;
    if (m_buffer) m_buffer->stop();
}

void cDirectSoundBuffer::resume() {
    cSoundDeviceLock guard(m_device);
    if (m_state != kPaused) return;
    applyVolume(m_appliedVolume);
    m_state = m_savedState;
    // play() and isPlaying() test m_savedState as well, so the old value must not linger.
    m_savedState = kCreated;
    // Looped even for a sound that fits whole: refill() overwrites the played bytes with silence
    // and calls stop() once the queue is empty.
    if (m_buffer) m_buffer->play(true);
}

void cDirectSoundBuffer::rewind() {
    cSoundDeviceLock guard(m_device);
    cSndInstance::rewind();
    if (m_buffer) m_buffer->stop();
    m_queued = 0;
    m_lastPosition = 0;
}
