// The audio mixer of secondary buffers and its SDL2 output device; buffers of other formats than
// the output's are converted by SDL's audio streams as they are mixed.
#include "platform/PlatformAudio.h"
#include "platform/PlatformLog.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Buffer samples are taken as little-endian whatever the host is, while the mixer's own output
// uses the host's byte order.
SDL_AudioFormat sdlFormat(AudioFormat::Sample sample) {
    switch (sample) {
        case AudioFormat::Sample::kU8: return AUDIO_U8;
        case AudioFormat::Sample::kS16: return AUDIO_S16LSB;
        case AudioFormat::Sample::kS32: return AUDIO_S32LSB;
        case AudioFormat::Sample::kF32: return AUDIO_F32LSB;
    }
    // Reached only by a value outside the enumeration.
    return AUDIO_S16LSB;
}

// At or below this level the gain is exactly zero; setVolume also uses it as its lower bound.
constexpr int32_t kSilentLevel = -10000;
// Source bytes taken per conversion step.
constexpr uint32_t kSourceChunk = 16384;

}  // namespace

int AudioFormat::bytesPerSample() const {
    switch (sample) {
        case Sample::kU8: return 1;
        case Sample::kS16: return 2;
        case Sample::kS32:
        case Sample::kF32: return 4;
    }
    return 2;
}

// Dividing by 100 gives decibels and by a further 20 the power of ten for an amplitude. Level -600
// gives 10^-0.3, about 0.50, and -2000 gives 0.1. Positive levels are held at 1, so a buffer is
// never amplified.
float volumeLevelToGain(int32_t level) {
    if (level <= kSilentLevel) return 0.0f;
    if (level >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, level / 2000.0));
}

// ---- AudioBuffer ----------------------------------------------------------------------------------

AudioBuffer::AudioBuffer(AudioMixer& mixer, const AudioFormat& format, uint32_t size)
    : m_mixer(mixer), m_format(format), m_size(size), m_ring(size, 0) {
    // The ring starts zeroed, which is not silence for unsigned 8-bit samples. The fill takes the
    // mixer's lock, so a buffer must not be constructed while that lock is held.
    fillSilence(0, size);
}

AudioBuffer::~AudioBuffer() {
    if (m_converter) SDL_FreeAudioStream(m_converter);
}

// Open one region at a time: a second lock replaces the remembered offset and may reallocate the
// scratch memory behind earlier parts. The scratch does not hold the ring's present contents, so
// the caller must write each byte it commits. With a ring of 1000 bytes, offset 900 and 300 bytes,
// part 1 has 100 bytes and part 2 has 200.
bool AudioBuffer::lock(uint32_t offset, uint32_t bytes, AudioLock& out) {
    out = AudioLock();
    if (m_size == 0) return false;
    offset %= m_size;
    bytes = std::min(bytes, m_size);
    if (m_scratch.size() < bytes) m_scratch.resize(bytes);
    m_lockOffset = offset;
    out.part1 = m_scratch.data();
    out.bytes1 = std::min(bytes, m_size - offset);
    if (out.bytes1 < bytes) {
        out.part2 = m_scratch.data() + out.bytes1;
        out.bytes2 = bytes - out.bytes1;
    }
    return true;
}

void AudioBuffer::unlock(const AudioLock& lock, uint32_t written1, uint32_t written2) {
    // The counts are held to the sizes lock handed out, so neither copy can run past the ring or
    // the scratch.
    written1 = std::min(written1, lock.bytes1);
    written2 = lock.part2 ? std::min(written2, lock.bytes2) : 0;
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    if (written1) std::memcpy(m_ring.data() + m_lockOffset, lock.part1, written1);
    // Part 2 exists only when the region wrapped, so it belongs at the start of the ring.
    if (written2) std::memcpy(m_ring.data(), lock.part2, written2);
}

void AudioBuffer::fillSilence(uint32_t offset, uint32_t bytes) {
    if (m_size == 0) return;
    const uint8_t value = m_format.sample == AudioFormat::Sample::kU8 ? 0x80 : 0;
    offset %= m_size;
    bytes = std::min(bytes, m_size);
    const uint32_t first = std::min(bytes, m_size - offset);
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    std::memset(m_ring.data() + offset, value, first);
    // When the region does not wrap, first equals bytes and this writes nothing.
    std::memset(m_ring.data(), value, bytes - first);
}

void AudioBuffer::play(bool looping) {
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    // Drops what the converter still holds from an earlier run, which would otherwise be heard
    // first. A buffer that is already playing keeps it, so changing the looping flag leaves no
    // gap.
    if (m_converter && !m_playing) SDL_AudioStreamClear(m_converter);
    m_playing = true;
    m_looping = looping;
}

void AudioBuffer::stop() {
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    m_playing = false;
    // mix keeps draining a stopped buffer while its converter has output, so without this the
    // sound would go on after the stop.
    if (m_converter) SDL_AudioStreamClear(m_converter);
}

// False as soon as a one-shot's last bytes are taken, even if its converter still has a tail to be
// mixed.
bool AudioBuffer::isPlaying() const {
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    return m_playing;
}

bool AudioBuffer::isLooping() const {
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    return m_looping;
}

uint32_t AudioBuffer::position() const {
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    return m_cursor;
}

void AudioBuffer::setPosition(uint32_t position) {
    const uint32_t frame = static_cast<uint32_t>(m_format.frameBytes());
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    // A cursor inside a frame would swap channels or split samples. With 4-byte frames and a size
    // of 1000, position 1007 becomes 7 and then 4.
    m_cursor = m_size ? (position % m_size) / frame * frame : 0;
    // The converter holds samples from the old position, which must not be heard after the move.
    if (m_converter) SDL_AudioStreamClear(m_converter);
}

void AudioBuffer::setVolume(int32_t level) {
    level = std::clamp(level, kSilentLevel, 0);
    // The gain is worked out once here, outside the lock, so that the mix only multiplies.
    const float gain = volumeLevelToGain(level);
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    m_level = level;
    m_gain = gain;
}

int32_t AudioBuffer::volume() const {
    std::lock_guard<std::mutex> guard(m_mixer.m_lock);
    return m_level;
}

// ---- AudioMixer -----------------------------------------------------------------------------------

AudioMixer::AudioMixer(int rate)
    : m_rate(rate), m_accum(kBlockFrames * kOutputChannels), m_converted(kBlockFrames * kOutputChannels) {}

AudioMixer::~AudioMixer() {
    // The output goes first, while the buffers its callback reads still exist. The lock must not
    // be held here: closing waits for the callback, and the callback waits for the lock.
    closeOutput();
    std::lock_guard<std::mutex> guard(m_lock);
    m_buffers.clear();
}

bool AudioMixer::openOutput() {
    if (m_device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::logReport(2, "SDL audio: %s", SDL_GetError());
        return false;
    }
    // Remembers that the subsystem was started, so that closeOutput quits it exactly once.
    m_sdlAudio = true;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = m_rate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kBlockFrames;
    want.callback = &AudioMixer::outputCallback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No format changes are allowed (the last argument is 0), so SDL converts for the device and
    // the callback gets the format asked for.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        platform::logReport(2, "SDL audio device: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlAudio = false;
        return false;
    }
    // SDL opens a device paused; the callback starts from here.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void AudioMixer::closeOutput() {
    if (m_device) {
        SDL_CloseAudioDevice(m_device);  // waits for a running callback
        m_device = 0;
    }
    if (m_sdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlAudio = false;
    }
}

void AudioMixer::outputCallback(void* self, uint8_t* stream, int bytes) {
    // SDL counts bytes and mix counts frames of two 16-bit samples: 4096 bytes are 1024 frames.
    static_cast<AudioMixer*>(self)->mix(reinterpret_cast<int16_t*>(stream),
                                        static_cast<uint32_t>(bytes) / (2 * kOutputChannels));
}

AudioBuffer* AudioMixer::createBuffer(const AudioFormat& format, uint32_t size) {
    if (format.channels <= 0 || format.rate <= 0) return nullptr;
    const uint32_t frame = static_cast<uint32_t>(format.frameBytes());
    // Keeps the rule takeFrames depends on: a ring is a nonzero whole number of frames. With
    // 4-byte frames, 1003 bytes become 1000.
    size = size / frame * frame;
    if (size == 0) return nullptr;
    SDL_AudioStream* converter = nullptr;
    const AudioFormat output{AudioFormat::Sample::kS16, kOutputChannels, m_rate};
    // A buffer already in the output's format gets no converter, and mixBuffer copies its bytes
    // directly.
    if (!(format == output)) {
        converter = SDL_NewAudioStream(sdlFormat(format.sample), static_cast<Uint8>(format.channels),
                                       format.rate, AUDIO_S16SYS, kOutputChannels, m_rate);
        if (!converter) return nullptr;
    }
    std::unique_ptr<AudioBuffer> buffer(new AudioBuffer(*this, format, size));
    buffer->m_converter = converter;
    AudioBuffer* result = buffer.get();
    // Taken only now because the constructor's silence fill takes the same lock, which is not
    // recursive.
    std::lock_guard<std::mutex> guard(m_lock);
    m_buffers.push_back(std::move(buffer));
    return result;
}

// The pointer is only compared with the list, so null or a buffer that is not listed is ignored.
void AudioMixer::destroyBuffer(AudioBuffer* buffer) {
    if (!buffer) return;
    std::unique_ptr<AudioBuffer> doomed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = std::find_if(m_buffers.begin(), m_buffers.end(),
                               [buffer](const std::unique_ptr<AudioBuffer>& b) { return b.get() == buffer; });
        if (it == m_buffers.end()) return;
        // Moved out so that the buffer is freed after the lock is released, and the mix does not
        // wait for it.
        doomed = std::move(*it);
        m_buffers.erase(it);
    }
}

size_t AudioMixer::bufferCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_buffers.size();
}

// Call with the lock held. Fewer frames than asked come back only when a one-shot ends.
uint32_t AudioMixer::takeFrames(AudioBuffer& buffer, uint8_t* out, uint32_t frames) {
    // Copies whole frames from the ring at the cursor, wrapping when looping; a one-shot buffer
    // stops at its end with its cursor back at 0.
    const uint32_t frameBytes = static_cast<uint32_t>(buffer.m_format.frameBytes());
    uint32_t wanted = frames * frameBytes;
    uint32_t taken = 0;
    while (wanted > 0 && buffer.m_playing) {
        // Never zero, since the cursor stays below the size. A loop shorter than the request is
        // copied repeatedly: a 400-byte ring fills 1024 bytes as 400, 400 and 224.
        const uint32_t run = std::min(wanted, buffer.m_size - buffer.m_cursor);
        std::memcpy(out + taken, buffer.m_ring.data() + buffer.m_cursor, run);
        taken += run;
        wanted -= run;
        buffer.m_cursor += run;
        if (buffer.m_cursor >= buffer.m_size) {
            buffer.m_cursor = 0;
            if (!buffer.m_looping) buffer.m_playing = false;
        }
    }
    return taken / frameBytes;
}

// Call with the lock held and at most kBlockFrames frames, the capacity of m_converted and
// m_accum.
void AudioMixer::mixBuffer(AudioBuffer& buffer, uint32_t frames) {
    const uint32_t outFrameBytes = 2 * kOutputChannels;
    uint32_t got = 0;
    if (!buffer.m_converter) {
        got = takeFrames(buffer, reinterpret_cast<uint8_t*>(m_converted.data()), frames);
    } else {
        const int need = static_cast<int>(frames * outFrameBytes);
        const uint32_t srcFrameBytes = static_cast<uint32_t>(buffer.m_format.frameBytes());
        uint8_t source[kSourceChunk];
        // The resampler may hold back part of its input, so feeding repeats until enough output
        // waits or the source ends.
        while (SDL_AudioStreamAvailable(buffer.m_converter) < need && buffer.m_playing) {
            const uint32_t missing = static_cast<uint32_t>(need - SDL_AudioStreamAvailable(buffer.m_converter));
            // Scales the missing output to the source rate in 64 bits, with a few frames to spare:
            // 1024 missing frames at 22050 Hz into 44100 Hz ask for 512 + 8 = 520.
            const uint64_t srcFrames = static_cast<uint64_t>(missing / outFrameBytes) * buffer.m_format.rate / m_rate + 8;
            const uint32_t maxFrames = kSourceChunk / srcFrameBytes;
            const uint32_t n = takeFrames(buffer, source, static_cast<uint32_t>(std::min<uint64_t>(srcFrames, maxFrames)));
            if (n > 0) SDL_AudioStreamPut(buffer.m_converter, source, static_cast<int>(n * srcFrameBytes));
            if (!buffer.m_playing) SDL_AudioStreamFlush(buffer.m_converter);  // the end of a one-shot
            if (n == 0) break;
        }
        const int bytes = SDL_AudioStreamGet(buffer.m_converter, m_converted.data(), need);
        got = bytes > 0 ? static_cast<uint32_t>(bytes) / outFrameBytes : 0;
    }
    const float gain = buffer.m_gain;
    // Tested after the frames were taken, so a silent buffer still advances like an audible one.
    if (gain == 0.0f) return;
    const uint32_t samples = got * kOutputChannels;
    for (uint32_t i = 0; i < samples; ++i) m_accum[i] += static_cast<float>(m_converted[i]) * gain;
}

// The lock is held for the whole request, so changes from other threads take effect between calls.
// Long requests are cut into blocks because m_accum holds only one.
void AudioMixer::mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> guard(m_lock);
    while (frames > 0) {
        const uint32_t block = std::min(frames, kBlockFrames);
        const uint32_t samples = block * kOutputChannels;
        std::fill(m_accum.begin(), m_accum.begin() + samples, 0.0f);
        for (auto& buffer : m_buffers) {
            // A one-shot that ended still hands over what its converter holds.
            if (buffer->m_playing ||
                (buffer->m_converter && SDL_AudioStreamAvailable(buffer->m_converter) > 0)) {
                mixBuffer(*buffer, block);
            }
        }
        for (uint32_t i = 0; i < samples; ++i) {
            // Loud buffers can add up past 16 bits, and converting such a value would wrap or be
            // undefined. A sum of 40000 becomes 32767.
            const float v = std::clamp(m_accum[i], -32768.0f, 32767.0f);
            out[i] = static_cast<int16_t>(std::lrint(v));
        }
        out += samples;
        frames -= block;
    }
}

}  // namespace platform
