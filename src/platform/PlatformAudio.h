// The audio mixer: "secondary buffers" (rings of PCM bytes with a play cursor, play, stop, loop and
// volume) mixed into one 16-bit stereo output on an SDL2 audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct _SDL_AudioStream;

namespace platform {

// The sample layout of a buffer.
struct AudioFormat {
    enum class Sample { kU8, kS16, kS32, kF32 };
    Sample sample = Sample::kS16;
    int channels = 2;
    int rate = 44100;

    int bytesPerSample() const;
    int frameBytes() const { return bytesPerSample() * channels; }
    bool operator==(const AudioFormat&) const = default;
};

// The gain of a volume in hundredths of a decibel (0 full, -10000 and below silent).
float volumeLevelToGain(int32_t level);

// Up to two parts of a ring region open for writing (the second when the region wraps).
struct AudioLock {
    uint8_t* part1 = nullptr;
    uint32_t bytes1 = 0;
    uint8_t* part2 = nullptr;
    uint32_t bytes2 = 0;
};

class AudioMixer;

// One secondary buffer. Made and destroyed by its mixer; every call is safe from any thread.
class AudioBuffer {
public:
    uint32_t size() const { return m_size; }
    const AudioFormat& format() const { return m_format; }

    // Opens bytes of the ring from offset (taken modulo the size; at most the whole ring) for
    // writing. The parts are the buffer's own scratch memory: the mixer never sees them until
    // unlock copies the written bytes into the ring, so writing never races with the mix.
    bool lock(uint32_t offset, uint32_t bytes, AudioLock& out);
    // Commits the first written1 bytes of part 1 and written2 bytes of part 2.
    void unlock(const AudioLock& lock, uint32_t written1, uint32_t written2);
    // Writes silence of the buffer's format (0x80 for 8-bit samples, zero otherwise) over bytes of
    // the ring from offset, wrapping.
    void fillSilence(uint32_t offset, uint32_t bytes);

    // Plays from the play cursor: looping wraps at the end, otherwise the buffer stops at its end
    // and its cursor returns to 0.
    void play(bool looping);
    // Stops; the cursor stays where it is.
    void stop();
    bool isPlaying() const;
    bool isLooping() const;
    // The play cursor in bytes: everything before it (since the last wrap) has been taken by the
    // mix. Data is taken when mixed, so it is also the first byte that may be written. A buffer
    // whose format is converted runs ahead of what is heard by what the converter holds back.
    uint32_t position() const;
    // Moves the play cursor (rounded down to a whole frame, modulo the size).
    void setPosition(uint32_t position);
    // Volume in hundredths of a decibel, clamped to [-10000, 0].
    void setVolume(int32_t level);
    int32_t volume() const;

    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

private:
    friend class AudioMixer;
    AudioBuffer(AudioMixer& mixer, const AudioFormat& format, uint32_t size);

    AudioMixer& m_mixer;
    AudioFormat m_format;
    uint32_t m_size;
    std::vector<uint8_t> m_ring;
    std::vector<uint8_t> m_scratch;  // the parts handed out by lock
    uint32_t m_lockOffset = 0;
    // Guarded by the mixer's lock:
    uint32_t m_cursor = 0;
    bool m_playing = false;
    bool m_looping = false;
    int32_t m_level = 0;
    float m_gain = 1.0f;
    _SDL_AudioStream* m_converter = nullptr;  // null when the format is the output's
};

class AudioMixer {
public:
    static constexpr int kOutputChannels = 2;
    // Frames mixed per block (and asked of the SDL device per callback).
    static constexpr uint32_t kBlockFrames = 1024;

    // A mixer producing 16-bit stereo at rate; it has no output until openOutput.
    explicit AudioMixer(int rate);
    // Closes the output and destroys the buffers still made.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Starts SDL's audio and opens the default playback device (16-bit stereo at the mixer's rate),
    // whose callback runs mix. False when SDL's audio or the device cannot start; SDL's reason is
    // written to standard error.
    bool openOutput();
    void closeOutput();
    bool hasOutput() const { return m_device != 0; }
    int rate() const { return m_rate; }

    // A silent, stopped buffer of size bytes (rounded down to whole frames); null when the size
    // holds no frame or the format cannot be converted to the output.
    AudioBuffer* createBuffer(const AudioFormat& format, uint32_t size);
    void destroyBuffer(AudioBuffer* buffer);
    size_t bufferCount() const;

    // Mixes every playing buffer into frames of interleaved 16-bit stereo and advances their
    // cursors (the output callback's work; tests and benchmarks call it directly).
    void mix(int16_t* out, uint32_t frames);

private:
    friend class AudioBuffer;
    static void outputCallback(void* self, uint8_t* stream, int bytes);
    // Adds up to frames of buffer (under the lock) into m_accum; stops it at the end of a one-shot.
    void mixBuffer(AudioBuffer& buffer, uint32_t frames);
    uint32_t takeFrames(AudioBuffer& buffer, uint8_t* out, uint32_t frames);

    int m_rate;
    uint32_t m_device = 0;
    bool m_sdlAudio = false;
    mutable std::mutex m_lock;  // the buffers' list, cursors, states, volumes and rings
    std::vector<std::unique_ptr<AudioBuffer>> m_buffers;
    std::vector<float> m_accum;
    std::vector<int16_t> m_converted;
};

}  // namespace platform
