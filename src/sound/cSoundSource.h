// Decoded sound sources: the cSoundSource interface with its wave format and playing cursor, the
// RIFF/WAVE PCM source cWavSource and the Ogg Vorbis source cOggSource, and their factories.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/Types.h"
#include "sound/cSubStream.h"

// The PCM format of a source, laid out field by field like the classic wave format record.
struct WaveFormat {
    u16 formatTag = 0;       // 1 PCM, 3 IEEE float, 0xFFFE extensible
    u16 channels = 0;
    u32 samplesPerSec = 0;
    u32 avgBytesPerSec = 0;
    u16 blockAlign = 0;      // bytes of one sample frame
    u16 bitsPerSample = 0;
    u16 extraSize = 0;       // count of the extra bytes kept beside the record
};

// Per-playback state that a source keeps in a cursor (movie soundtracks); destroyed with the cursor.
class cSoundPlaybackContext {
public:
    virtual ~cSoundPlaybackContext() = default;
};

// Where one playing instance stands in its source.
struct SoundCursor {
    u64 position = 0;       // WAV: byte offset into the PCM data; Ogg Vorbis: PCM sample frame
    float time = 0.0f;      // the position in seconds (whole seconds for WAV)
    u8 loop = 0;            // set by the player: reads wrap to the start
    u8 endOfData = 0;       // set by a read that reached the end of a non-looping source
    u32 bytesPlayed = 0;    // kept by the device's refill
    std::unique_ptr<cSoundPlaybackContext> context;  // movie soundtracks only
};

class cSoundSource {
public:
    virtual float duration() const = 0;
    // Size of the whole decoded PCM data in bytes.
    virtual u32 byteSize() const = 0;
    virtual const WaveFormat& format() const = 0;
    virtual ~cSoundSource() = default;
    // Position 0, time 0, bytes played 0, end of data cleared; the loop flag stays.
    virtual void rewind(SoundCursor& cursor);
    // Reads up to count PCM bytes at the cursor and moves the cursor; returns the bytes written.
    // A looping read wraps to the start within the call.
    virtual u32 read(SoundCursor& cursor, void* buffer, u32 count) = 0;
};

// The parsed header of a RIFF/WAVE file. Offsets are relative to the window's start.
struct WavHeader {
    WaveFormat format;
    std::vector<u8> extra;  // the format's extra bytes (extensible: valid bits, channel mask, sub-format)
    i32 dataStart = -1;     // first PCM byte; -1 when the file has no "data" chunk
    i32 dataSize = 0;       // PCM bytes, cut to what the file really holds, whole sample frames
};

// Parses RIFF/WAVE from the window's start: "RIFF" with form "WAVE", a "fmt " chunk of at least
// 16 bytes with a usable format, and the "data" chunk (chunks are word aligned: an odd-sized chunk
// is followed by one pad byte). False, with the reason in error, when any of it is missing. The
// window's position is left where the parse stopped.
bool parseWavHeader(SoundDataWindow& window, WavHeader& out, const char** error = nullptr);

class cWavSource : public cSoundSource {
public:
    // window stands at a file whose header parseWavHeader accepts.
    cWavSource(const SoundDataWindow& window, WavHeader header);

    float duration() const override;
    u32 byteSize() const override { return static_cast<u32>(m_dataSize); }
    const WaveFormat& format() const override { return m_format; }
    const std::vector<u8>& extraBytes() const { return m_extra; }
    u32 read(SoundCursor& cursor, void* buffer, u32 count) override;

private:
    std::mutex m_readLock;  // the window's position is shared by the instances playing this source
    SoundDataWindow m_window;
    WaveFormat m_format;
    std::vector<u8> m_extra;
    i32 m_dataSize;
    i32 m_dataStart;
};

struct OggVorbis_File;

class cOggSource : public cSoundSource {
public:
    // Opens the decoder over its own copy of window; check isOpen.
    explicit cOggSource(const SoundDataWindow& window);
    ~cOggSource() override;

    bool isOpen() const { return m_open; }
    float duration() const override { return m_duration; }
    u32 byteSize() const override;
    const WaveFormat& format() const override { return m_format; }
    u32 read(SoundCursor& cursor, void* buffer, u32 count) override;
    // Total PCM sample frames.
    i64 totalFrames() const { return m_totalFrames; }

private:
    std::mutex m_readLock;  // the decoder state is shared by the instances playing this source
    SoundDataWindow m_window;
    std::unique_ptr<OggVorbis_File> m_file;
    bool m_open = false;
    WaveFormat m_format;
    i64 m_totalFrames = 0;
    float m_duration = 0.0f;
};

// Decoder factories: each is given the window standing where the data begins and returns a new
// source, or null (the caller puts the window back).
using SoundDecoderFactory = cSoundSource* (*)(SoundDataWindow& window);
cSoundSource* createOggSource(SoundDataWindow& window);
cSoundSource* createWavSource(SoundDataWindow& window);
