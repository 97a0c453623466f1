// The RIFF/WAVE PCM source and the Ogg Vorbis source (vorbisfile reading through a SoundDataWindow),
// and the two decoder factories.
#include "sound/cSoundSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/cByteReader.h"
#include "core/cLog.h"
#include "sound/VorbisHeaderCheck.h"

// Supplies sample data from RIFF/WAVE and Ogg Vorbis files. The factories test the header and
// return a source or null; the source then reads through its own copy of the window. The playing
// position lives in the caller's SoundCursor, so several players can share one source: each read
// takes the source's mutex, goes to the cursor's position, fills the buffer and writes the new
// position back. That position counts bytes of sample data for WAV but sample frames for Ogg, so a
// cursor must not be carried from one kind to the other.
void cSoundSource::rewind(SoundCursor& cursor) {
    cursor.position = 0;
    cursor.time = 0.0f;
    cursor.bytesPlayed = 0;
    cursor.endOfData = 0;
}

// ---------------------------------------------------------------------------------------------
// RIFF/WAVE

namespace {

bool readExact(SoundDataWindow& window, i64 at, void* buffer, u32 count) {
    // The sum is formed in 64 bits, so a huge chunk size taken from the file cannot wrap round and
    // pass the test.
    if (at < 0 || at + count > window.size) return false;
    window.seek(at, 0);
    return window.read(buffer, count) == count;
}

// Returns false so that a parser can set the reason and leave in one statement; callers not
// interested in the reason pass null.
bool fail(const char** error, const char* reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

// Walks the chunk list from the window's current position until both the format and the sample
// data are known. They may come in either order, other chunks are skipped, and the first of each
// kind counts. dataStart is an offset in the window, not one relative to the RIFF header.
bool parseWavHeader(SoundDataWindow& window, WavHeader& out, const char** error) {
    out = WavHeader();
    const i64 origin = window.position;
    u8 riff[12];
    if (!readExact(window, origin, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return fail(error, "not a RIFF/WAVE file");
    }
    // Chunks are read up to the RIFF size, or to the end of the data when that size is implausible
    // (writers that could not seek back leave it 0) or larger than what is there.
    const i64 riffSize = loadU32LE(riff + 4);
    // The RIFF size leaves out the 8 bytes of its own tag and size field: a value of 1036 at
    // origin 0 gives a limit of 1044. A size below 4 could not even hold the WAVE tag.
    i64 limit = origin + 8 + riffSize;
    if (riffSize < 4 || limit > window.size) limit = window.size;

    bool haveFormat = false;
    i64 pos = origin + 12;
    while (pos + 8 <= limit && !(haveFormat && out.dataStart >= 0)) {
        u8 chunk[8];
        if (!readExact(window, pos, chunk, sizeof chunk)) break;
        const i64 size = loadU32LE(chunk + 4);
        const i64 start = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (size < 16) return fail(error, "the \"fmt \" chunk is shorter than 16 bytes");
            u8 fmt[18] = {};
            // The count of extra bytes is read only when the chunk has room for it; a chunk of 16
            // or 17 bytes is treated as the plain 16-byte record.
            const u32 want = size >= 18 ? 18 : 16;
            if (!readExact(window, start, fmt, want)) return fail(error, "the \"fmt \" chunk is cut short");
            cByteReader record(fmt, want);
            WaveFormat& f = out.format;
            record.readU16(f.formatTag, "format tag");
            record.readU16(f.channels, "channels");
            record.readU32(f.samplesPerSec, "sample rate");
            record.readU32(f.avgBytesPerSec, "byte rate");
            record.readU16(f.blockAlign, "block size");
            record.readU16(f.bitsPerSample, "sample size");
            u16 extraCount = 0;  // a 16-byte record has none
            // Getting a count here means the chunk has at least 18 bytes, so size - 18 below is
            // not negative.
            if (f.formatTag != 1 && record.readU16(extraCount, "extra size")) {
                // The extra bytes follow their count, never past the chunk.
                const u32 extra = static_cast<u32>(std::min<i64>(extraCount, size - 18));
                out.extra.resize(extra);
                if (extra && !readExact(window, start + 18, out.extra.data(), extra)) {
                    return fail(error, "the \"fmt \" chunk is cut short");
                }
                f.extraSize = static_cast<u16>(extra);
            }
            // Later arithmetic depends on these values; a block size of zero would divide by zero
            // when the data is cut to whole frames.
            if (f.channels == 0 || f.samplesPerSec == 0 || f.blockAlign == 0 || f.bitsPerSample == 0) {
                return fail(error, "the format has no channels, rate, block size or sample size");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && out.dataStart < 0) {
            out.dataStart = static_cast<i32>(start);
            // A file cut short keeps what is there: with a stated size of 5000 and 1200 bytes left
            // in the window, dataSize becomes 1200.
            out.dataSize = static_cast<i32>(std::max<i64>(0, std::min(size, window.size - start)));
        }
        // A chunk at 36 with a size of 5 has its data at 44 and the next chunk at 50, not 49.
        pos = start + size + (size & 1);  // odd-sized chunks carry one pad byte
    }
    if (!haveFormat) return fail(error, "no \"fmt \" chunk");
    if (out.dataStart < 0) return fail(error, "no \"data\" chunk");
    // With 4-byte frames, 1002 bytes become 1000.
    out.dataSize -= out.dataSize % out.format.blockAlign;  // whole sample frames only
    if (out.dataSize == 0) return fail(error, "the \"data\" chunk holds no sample");
    return true;
}

cWavSource::cWavSource(const SoundDataWindow& window, WavHeader header)
    : m_window(window),
      m_format(header.format),
      m_extra(std::move(header.extra)),
      m_dataSize(header.dataSize),
      m_dataStart(header.dataStart) {
    // With the window cut here, atEnd() in read means the end of the samples and not the end of
    // the file.
    m_window.size = m_dataStart + m_dataSize;  // nothing after the data chunk is ever read
    m_window.seek(m_dataStart, 0);
}

float cWavSource::duration() const {
    const u32 perSecond = static_cast<u32>(m_format.blockAlign) * m_format.samplesPerSec;
    // An integer division, so the result is in whole seconds: 441000 bytes at 176400 bytes per
    // second give 2.
    return perSecond ? static_cast<float>(static_cast<u32>(m_dataSize) / perSecond) : 0.0f;
}

// Fills the buffer from the cursor's position and, for a looping cursor, goes on from the start of
// the data as often as needed. With 1000 bytes of data, position 900 and a count of 300, it takes
// 100 bytes, wraps, takes 200 more and leaves the position at 200.
u32 cWavSource::read(SoundCursor& cursor, void* buffer, u32 count) {
    std::lock_guard<std::mutex> guard(m_readLock);
    u8* out = static_cast<u8*>(buffer);
    // A position beyond the data is pulled back to its end, where a looping cursor wraps and any
    // other one ends.
    const u64 start = std::min<u64>(cursor.position, static_cast<u64>(m_dataSize));
    m_window.seek(m_dataStart + static_cast<i64>(start), 0);
    u32 produced = 0;
    bool ended = false;
    bool wrapped = false;
    u32 sinceWrap = 0;
    while (produced < count) {
        const u32 asked = count - produced;
        const u32 got = m_window.read(out + produced, asked);
        produced += got;
        sinceWrap += got;
        if (got == asked) break;
        // Short of the data's end the stream failed: the read ends there, looping or not.
        if (!cursor.loop || !m_window.atEnd() || (wrapped && sinceWrap == 0)) {
            ended = true;
            break;
        }
        m_window.seek(m_dataStart, 0);
        wrapped = true;
        sinceWrap = 0;
    }
    cursor.position = static_cast<u64>(m_window.position - m_dataStart);
    // Set as soon as the last byte has been handed out, even if the buffer was filled exactly. A
    // looping cursor does not get the flag here, so its caller sees a failed stream only as a
    // short count.
    cursor.endOfData = (!cursor.loop && (ended || m_window.atEnd())) ? 1 : 0;
    const u32 perSecond = static_cast<u32>(m_format.blockAlign) * m_format.samplesPerSec;
    cursor.time = perSecond ? static_cast<float>(static_cast<u32>(cursor.position) / perSecond) : 0.0f;
    return produced;
}

cSoundSource* createWavSource(SoundDataWindow& window) {
    u8 magic[12];
    const i32 at = window.position;
    const bool riff = window.read(magic, sizeof magic) == sizeof magic && std::memcmp(magic, "RIFF", 4) == 0 &&
                      std::memcmp(magic + 8, "WAVE", 4) == 0;
    // parseWavHeader reads the tags again from the current position, so the 12 bytes have to be
    // given back first. Data without these tags is refused silently; only a broken RIFF file is
    // logged.
    window.seek(at, 0);
    if (!riff) return nullptr;
    WavHeader header;
    const char* error = "";
    const bool ok = parseWavHeader(window, header, &error);
    window.seek(at, 0);
    if (!ok) {
        VLOG(kLogNotice, "WAV data refused: %s\n", error);
        return nullptr;
    }
    return new cWavSource(window, std::move(header));
}

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis

namespace {

// Follows the fread convention that vorbisfile expects: the result is a number of items, not
// bytes, and a short count is allowed.
size_t oggRead(void* buffer, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0) return 0;
    auto* window = static_cast<SoundDataWindow*>(source);
    const size_t bytes = std::min<size_t>(size * count, static_cast<size_t>(INT_MAX));
    return window->read(buffer, static_cast<u32>(bytes)) / size;
}

int oggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* window = static_cast<SoundDataWindow*>(source);
    const u32 origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 3;
    if (origin == 3) return -1;
    return window->seek(offset, origin);
}

// The window is a member of the source and not vorbisfile's to close, so ov_clear ends up here
// with nothing to do.
int oggClose(void*) { return 0; }

long oggTell(void* source) { return static_cast<SoundDataWindow*>(source)->position; }

const ov_callbacks kWindowCallbacks = {oggRead, oggSeek, oggClose, oggTell};

constexpr int kMaxChannels = 8;

}  // namespace

// Opens the stream and accepts it only after the set-up check and the limits on channels, rate and
// length have passed. vorbisfile keeps the address of m_window, so that member must stay in place
// while the file is open. Each refusal after a successful open calls ov_clear itself and leaves
// m_open false.
cOggSource::cOggSource(const SoundDataWindow& window) : m_window(window), m_file(new OggVorbis_File()) {
    if (ov_open_callbacks(&m_window, m_file.get(), nullptr, 0, kWindowCallbacks) != 0) return;
    // The decoder reads the headers as it opens but decodes nothing yet: a setup that would stop the
    // game in the first audio packet is refused here.
    SoundDataWindow pages = window;
    // Checked on a separate copy of the window, because vorbisfile tracks its position in m_window
    // and must not find it moved.
    if (const char* fault = oggVorbisSetupFault(pages)) {
        VLOG(kLogNotice, "Ogg Vorbis data refused: %s\n", fault);
        ov_clear(m_file.get());
        return;
    }
    const vorbis_info* info = ov_info(m_file.get(), -1);
    const ogg_int64_t total = ov_pcm_total(m_file.get(), -1);
    if (!info || info->channels < 1 || info->channels > kMaxChannels || info->rate < 1 || total <= 0) {
        ov_clear(m_file.get());
        return;
    }
    m_open = true;
    // The format describes the decoder's output, not the file: 16-bit PCM, so stereo at 44100 Hz
    // gives a block size of 4 and 176400 bytes per second.
    m_format.formatTag = 1;
    m_format.channels = static_cast<u16>(info->channels);
    m_format.samplesPerSec = static_cast<u32>(info->rate);
    m_format.bitsPerSample = 16;
    m_format.blockAlign = static_cast<u16>(info->channels * 2);
    m_format.avgBytesPerSec = m_format.blockAlign * m_format.samplesPerSec;
    m_totalFrames = total;
    const double seconds = ov_time_total(m_file.get(), -1);
    m_duration = seconds > 0 ? static_cast<float>(seconds) : 0.0f;
}

cOggSource::~cOggSource() {
    // A refused stream was already cleared in the constructor.
    if (m_open) ov_clear(m_file.get());
}

u32 cOggSource::byteSize() const {
    const i64 bytes = m_totalFrames * m_format.blockAlign;
    // Saturates rather than wrapping: with 4-byte frames this begins at 1073741824 frames, whose
    // 4294967296 bytes no longer fit in a u32.
    return bytes > static_cast<i64>(UINT32_MAX) ? UINT32_MAX : static_cast<u32>(bytes);
}

// Decodes whole frames from the cursor's position, wrapping to the start for a looping cursor. The
// result can be a little below count without the data having ended, so callers have to go by
// endOfData and not by a short count.
u32 cOggSource::read(SoundCursor& cursor, void* buffer, u32 count) {
    std::lock_guard<std::mutex> guard(m_readLock);
    if (!m_open) {
        if (!cursor.loop) cursor.endOfData = 1;
        return 0;
    }
    OggVorbis_File* vf = m_file.get();
    // Limited to INT64_MAX before the cast, so a huge unsigned position cannot turn negative, and
    // then to the stream's length.
    const i64 target = std::min<i64>(static_cast<i64>(std::min<u64>(cursor.position, INT64_MAX)), m_totalFrames);
    // A seek is costly and is skipped when the decoder already stands there, as when one player
    // reads on without another in between.
    if (ov_pcm_tell(vf) != target) ov_pcm_seek(vf, target);

    char* out = static_cast<char*>(buffer);
    const u32 frame = m_format.blockAlign;
    u32 produced = 0;
    bool ended = false;
    bool wrapped = false;
    u32 sinceWrap = 0;
    int holes = 0;
    while (produced < count) {
        // Whole sample frames only: the decoder gives nothing for less than one.
        const u32 want = std::min<u32>((count - produced) / frame * frame, INT_MAX / 2);
        if (want == 0) break;
        int link = -1;
        // The fixed arguments ask for little-endian, 2-byte, signed samples, which matches
        // m_format.
        const long got = ov_read(vf, out + produced, static_cast<int>(want), 0, 2, 1, &link);
        // Up to eight gaps are passed over per call; the ninth is handled like the end of the
        // stream, so badly damaged data cannot hold the loop.
        if (got == OV_HOLE && ++holes <= 8) continue;  // a gap in the pages: decoding goes on after it
        const vorbis_info* info = got > 0 ? ov_info(vf, link) : nullptr;
        // A chained stream may change its channel count in mid-file. Its samples would not fit the
        // announced block size, so they are not counted and the next bytes overwrite them.
        if (got > 0 && info && info->channels == m_format.channels) {
            produced += static_cast<u32>(got);
            sinceWrap += static_cast<u32>(got);
            continue;
        }
        // The end of the stream, a decoding error or a chained stream of another layout.
        if (!cursor.loop || (wrapped && sinceWrap == 0)) {
            ended = true;
            break;
        }
        if (ov_pcm_seek(vf, 0) != 0) {
            ended = true;
            break;
        }
        wrapped = true;
        sinceWrap = 0;
    }
    const ogg_int64_t at = ov_pcm_tell(vf);
    cursor.position = at > 0 ? static_cast<u64>(at) : 0;
    // Taken from the decoder's position too, so a read that stops exactly on the last frame
    // reports the end at once and not one call later.
    cursor.endOfData = (!cursor.loop && (ended || at >= m_totalFrames)) ? 1 : 0;
    const double seconds = ov_time_tell(vf);
    cursor.time = seconds > 0 ? static_cast<float>(seconds) : 0.0f;
    return produced;
}

cSoundSource* createOggSource(SoundDataWindow& window) {
    // The source opens its own copy of the window, and a refused one is deleted again before null
    // goes back to createDecoder.
    auto* source = new cOggSource(window);
    if (source->isOpen()) return source;
    delete source;
    return nullptr;
}
