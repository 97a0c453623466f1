// cVorbisDecoder: the soundtrack side of one movie playback: Vorbis headers and synthesis, output
// as 16-bit stereo at 44100 Hz, and the timing marks that tie delivered bytes to stream time.
#pragma once

#include <vorbis/codec.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "sound/cOggDemuxer.h"

namespace platform {
class AudioConverter;
}

class cVorbisDecoder : public cOggDemuxer {
public:
    static constexpr u32 kOutputRate = 44100;
    static constexpr u32 kOutputChannels = 2;
    static constexpr u32 kOutputFrameBytes = 4;

    // active: whether the soundtrack can be played at all (a valid sound device).
    cVorbisDecoder(SoundDataWindow* window, std::recursive_mutex* lock, bool active);
    ~cVorbisDecoder() override;

    // Delivers up to count bytes of output (whole frames); bytesPlayed is what the sound device
    // reports as heard so far. Fewer bytes only at the end of the data. Sound thread.
    u32 read(void* buffer, u32 count, u32 bytesPlayed);
    // The display time for the frame clock t: scaled by the audio heard at the last timing mark
    // that playback has passed. Main thread.
    double correct(double t);

    bool active() const { return m_active.load(); }
    void setActive(bool on) { m_active.store(on); }
    u32 rate() const { return static_cast<u32>(m_info.rate); }
    u32 channels() const { return static_cast<u32>(m_info.channels); }
    u64 totalBytes() const;
    double timeScale() const;

protected:
    bool acceptFirstHeader(ogg_packet& packet) override;
    int nextHeader() override;
    bool setUp() override;

private:
    struct TimingMark {
        u64 offset;   // output bytes delivered when this time is reached
        double time;  // stream time in seconds
    };
    // Decodes one more stretch of samples into m_pending; false at the end of the data.
    bool decodeMore();

    vorbis_info m_info;
    vorbis_comment m_comment;
    vorbis_dsp_state m_dsp;
    vorbis_block m_block;
    bool m_synthesis = false;
    std::unique_ptr<platform::AudioConverter> m_converter;
    std::vector<u8> m_pending;
    size_t m_pendingStart = 0;
    std::vector<i16> m_samples;
    bool m_flushed = false;
    u64 m_decodedFrames = 0;
    // Shared with the main thread's correction.
    mutable std::mutex m_marksLock;
    std::deque<TimingMark> m_marks;
    u64 m_bytesPlayed = 0;
    u64 m_totalConverted = 0;
    double m_timeScale = 1.0;
    std::atomic<bool> m_active;
};
