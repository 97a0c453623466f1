// AudioConverter: signed 16-bit PCM from one channel count and rate to another, through SDL2's
// audio stream conversion (movie soundtracks are delivered as 16-bit stereo at 44100 Hz).
#pragma once

#include <cstdint>

struct _SDL_AudioStream;

namespace platform {

class AudioConverter {
public:
    // A converter from signed 16-bit samples at (channels, rate) to (outChannels, outRate); check
    // valid. Equal formats pass the bytes through unchanged.
    AudioConverter(int channels, int rate, int outChannels, int outRate);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    bool valid() const { return m_valid; }
    bool passThrough() const { return m_stream == nullptr; }
    // Hands whole input frames to the converter; false when the conversion failed.
    bool put(const void* samples, uint32_t bytes);
    // Converted bytes waiting.
    uint32_t available() const;
    // Takes up to bytes converted bytes (whole output frames); returns how many came.
    uint32_t get(void* out, uint32_t bytes);
    // Converts what is held back at the end of the input.
    void flush();

private:
    _SDL_AudioStream* m_stream = nullptr;
    bool m_valid = false;
};

}  // namespace platform
