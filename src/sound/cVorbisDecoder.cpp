// cVorbisDecoder: Vorbis synthesis through libvorbis, conversion to the movie output format through
// the platform's converter, and the audio correction of the picture clock.
#include "sound/cVorbisDecoder.h"

#include <algorithm>
#include <cstring>

#include "core/cLog.h"
#include "platform/PlatformAudioConvert.h"
#include "sound/VorbisHeaderCheck.h"

// Decodes one playback's Vorbis stream into output-format bytes and keeps the picture clock in
// step with the sound. The headers pass through acceptFirstHeader and nextHeader, then setUp
// starts the synthesis and the converter. read serves bytes from m_pending and calls decodeMore
// whenever it runs dry. Each decoded block also leaves a mark pairing its end offset in the output
// with its stream time; correct compares these marks with the bytes played, as last reported to
// read, to scale the clock. m_marksLock guards the marks, the totals and the scale.
cVorbisDecoder::cVorbisDecoder(SoundDataWindow* window, std::recursive_mutex* lock, bool active)
    : cOggDemuxer(window, lock), m_active(active) {
    vorbis_info_init(&m_info);
    vorbis_comment_init(&m_comment);
    std::memset(&m_dsp, 0, sizeof(m_dsp));
    std::memset(&m_block, 0, sizeof(m_block));
    parseHeaders();
}

cVorbisDecoder::~cVorbisDecoder() {
    // Block and synthesis state exist only once setUp has started them. They go before m_info,
    // which the synthesis state refers to.
    if (m_synthesis) {
        vorbis_block_clear(&m_block);
        vorbis_dsp_clear(&m_dsp);
    }
    vorbis_comment_clear(&m_comment);
    vorbis_info_clear(&m_info);
}

// libvorbis reports success as 0, unlike the Theora call, where a header taken gives a positive
// result.
bool cVorbisDecoder::acceptFirstHeader(ogg_packet& packet) {
    return vorbis_synthesis_headerin(&m_info, &m_comment, &packet) == 0;
}

int cVorbisDecoder::nextHeader() {
    ogg_packet packet;
    const int r = nextPacket(packet);
    if (r == 0) return 0;
    if (r < 0) return -1;
    // The third header, the setup, is checked before the decoder takes it.
    if (m_headerCount == 2) {
        if (const char* fault = vorbisSetupFault(packet.packet, static_cast<size_t>(packet.bytes))) {
            VLOG(kLogNotice, "Ogg Vorbis data refused: %s\n", fault);
            return -1;
        }
    }
    if (vorbis_synthesis_headerin(&m_info, &m_comment, &packet) != 0) return -1;
    ++m_headerCount;
    return 1;
}

bool cVorbisDecoder::setUp() {
    if (m_info.channels < 1 || m_info.channels > 8 || m_info.rate < 1) return false;
    if (vorbis_synthesis_init(&m_dsp, &m_info) != 0) return false;
    vorbis_block_init(&m_dsp, &m_block);
    // Set before the converter is made, so that the destructor clears the synthesis state even
    // when the converter turns out invalid.
    m_synthesis = true;
    m_converter = std::make_unique<platform::AudioConverter>(m_info.channels, static_cast<int>(m_info.rate),
                                                             kOutputChannels, kOutputRate);
    return m_converter->valid();
}

u64 cVorbisDecoder::totalBytes() const {
    std::lock_guard<std::mutex> guard(m_marksLock);
    return m_totalConverted;
}

double cVorbisDecoder::timeScale() const {
    std::lock_guard<std::mutex> guard(m_marksLock);
    return m_timeScale;
}

// Tries the cheapest source first: samples already synthesised, then the next packet, then more of
// the file. Returns true after one block, even if the converter gave no bytes for it yet, and
// false when nothing more will come.
bool cVorbisDecoder::decodeMore() {
    for (;;) {
        float** pcm = nullptr;
        const int frames = m_synthesis ? vorbis_synthesis_pcmout(&m_dsp, &pcm) : 0;
        if (frames > 0) {
            const u32 channels = static_cast<u32>(m_info.channels);
            m_samples.resize(static_cast<size_t>(frames) * channels);
            for (int i = 0; i < frames; ++i) {
                for (u32 c = 0; c < channels; ++c) {
                    float v = pcm[c][i] * 32767.0f;
                    // Decoded peaks can exceed full scale, and converting an out-of-range float to
                    // i16 is undefined: 1.5 becomes 49150.5 and is cut to 32767.
                    v = v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
                    m_samples[static_cast<size_t>(i) * channels + c] = static_cast<i16>(v);
                }
            }
            // Tells the library these frames are used; without it the next vorbis_synthesis_pcmout
            // would return them again.
            vorbis_synthesis_read(&m_dsp, frames);
            // Keep the unread pending bytes in front, then append the converted block.
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(m_pendingStart));
            m_pendingStart = 0;
            const u32 inBytes = static_cast<u32>(m_samples.size() * sizeof(i16));
            u32 converted = 0;
            if (m_converter->passThrough()) {
                const size_t at = m_pending.size();
                m_pending.resize(at + inBytes);
                std::memcpy(m_pending.data() + at, m_samples.data(), inBytes);
                converted = inBytes;
            } else if (m_converter->put(m_samples.data(), inBytes)) {
                // Only whole output frames are taken, and the remainder stays in the converter.
                // The mask works only for a power-of-two frame size: with 4-byte frames, 4099
                // becomes 4096.
                const u32 ready = m_converter->available() & ~(kOutputFrameBytes - 1);
                const size_t at = m_pending.size();
                m_pending.resize(at + ready);
                converted = m_converter->get(m_pending.data() + at, ready);
                // Drops the part of the reserved space that get did not fill.
                m_pending.resize(at + converted);
            }
            // The stream time at the end of this block. Granule positions come only with the last
            // packet of each page, so the decoded frames are counted from the stream's start.
            m_decodedFrames += static_cast<u64>(frames);
            std::lock_guard<std::mutex> guard(m_marksLock);
            m_totalConverted += converted;
            // The time uses the source rate, not the output rate: 24000 frames at 48000 Hz mark
            // 0.5 seconds.
            m_marks.push_back({m_totalConverted, static_cast<double>(m_decodedFrames) / m_info.rate});
            return true;
        }
        ogg_packet packet;
        const int r = nextPacket(packet);
        if (r > 0) {
            // A packet that does not decode (damaged) is skipped: it never reaches the output.
            if (vorbis_synthesis(&m_block, &packet) == 0) vorbis_synthesis_blockin(&m_dsp, &m_block);
            continue;
        }
        // A hole in the data is stepped over and decoding goes on with the next packet, whereas
        // the video decoder stops there.
        if (r < 0) continue;
        if (m_endOfFile) {
            // Runs once, after the last packet. The tail adds to the total but leaves no mark, and
            // the following call returns false.
            if (!m_flushed && m_converter && !m_converter->passThrough()) {
                // What the converter held back at the end.
                m_flushed = true;
                m_converter->flush();
                const u32 ready = m_converter->available() & ~(kOutputFrameBytes - 1);
                if (ready > 0) {
                    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(m_pendingStart));
                    m_pendingStart = 0;
                    const size_t at = m_pending.size();
                    m_pending.resize(at + ready);
                    const u32 got = m_converter->get(m_pending.data() + at, ready);
                    m_pending.resize(at + got);
                    std::lock_guard<std::mutex> guard(m_marksLock);
                    m_totalConverted += got;
                    return got > 0;
                }
            }
            return false;
        }
        readStep();
        feedPages();
    }
}

u32 cVorbisDecoder::read(void* buffer, u32 count, u32 bytesPlayed) {
    {
        std::lock_guard<std::mutex> guard(m_marksLock);
        m_bytesPlayed = bytesPlayed;
    }
    // Whole output frames only, so a sample is never split between two reads.
    count &= ~(kOutputFrameBytes - 1);
    if (count == 0 || !buffer || !m_synthesis) return 0;
    u8* out = static_cast<u8*>(buffer);
    u32 delivered = 0;
    while (delivered < count) {
        const size_t waiting = m_pending.size() - m_pendingStart;
        if (waiting > 0) {
            const u32 n = static_cast<u32>(std::min<size_t>(waiting, count - delivered));
            std::memcpy(out + delivered, m_pending.data() + m_pendingStart, n);
            m_pendingStart += n;
            delivered += n;
            continue;
        }
        if (!decodeMore()) {
            // A short last read still returns its bytes; the source becomes inactive only at the
            // next read, which delivers nothing.
            if (delivered == 0) m_active.store(false);
            break;
        }
    }
    return delivered;
}

// Each mark the playback has passed resets the scale to stream time over clock time. If the mark
// for 1.0 s is passed at t = 1.05, the scale is about 0.952 and the result 1.0; until the next
// mark, t = 1.10 gives about 1.048. When several marks were passed, the latest decides.
double cVorbisDecoder::correct(double t) {
    std::lock_guard<std::mutex> guard(m_marksLock);
    // Near zero the division would blow up, so the marks wait in the queue and the old scale is
    // used.
    if (t >= 0.0001) {
        while (!m_marks.empty() && m_marks.front().offset <= m_bytesPlayed) {
            m_timeScale = m_marks.front().time / t;
            m_marks.pop_front();
        }
    }
    return m_timeScale * t;
}
