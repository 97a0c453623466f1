// AudioConverter over SDL_AudioStream.
#include "platform/PlatformAudioConvert.h"

#include <SDL.h>

namespace platform {

AudioConverter::AudioConverter(int channels, int rate, int outChannels, int outRate) {
    // An early return here leaves the converter invalid with no stream, so passThrough is also
    // true for it; test valid first.
    if (channels < 1 || channels > 8 || rate < 1 || outChannels < 1 || outRate < 1) return;
    // No stream is needed: the caller uses its own input bytes, because put stores nothing and get
    // returns 0 in this case.
    if (channels == outChannels && rate == outRate) {
        m_valid = true;
        return;
    }
    m_stream = SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(channels), rate, AUDIO_S16LSB,
                                  static_cast<Uint8>(outChannels), outRate);
    m_valid = m_stream != nullptr;
}

AudioConverter::~AudioConverter() {
    if (m_stream) SDL_FreeAudioStream(m_stream);
}

bool AudioConverter::put(const void* samples, uint32_t bytes) {
    // Without a stream nothing is kept; the result only tells pass-through from an invalid
    // converter.
    if (!m_stream || bytes == 0) return m_valid;
    return SDL_AudioStreamPut(m_stream, samples, static_cast<int>(bytes)) == 0;
}

uint32_t AudioConverter::available() const {
    if (!m_stream) return 0;
    const int n = SDL_AudioStreamAvailable(m_stream);
    // A negative count is an error from SDL and is reported as nothing waiting.
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

uint32_t AudioConverter::get(void* out, uint32_t bytes) {
    if (!m_stream || bytes == 0) return 0;
    const int n = SDL_AudioStreamGet(m_stream, out, static_cast<int>(bytes));
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

void AudioConverter::flush() {
    // Without this the last samples held for resampling would not become available.
    if (m_stream) SDL_AudioStreamFlush(m_stream);
}

}  // namespace platform
