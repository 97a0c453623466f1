// Fuzz target: RIFF/WAVE header parsing and reading a WAV source, once through and looping. A parsed
// header's data lies inside the file in whole sample frames, and every read hands out exactly the
// bytes it reports, which are the file's PCM bytes at the cursor.
#include <algorithm>
#include <memory>
#include <vector>

#include "FuzzKit.h"
#include "sound/cSoundSource.h"

using fuzzkit::check;

namespace {
constexpr u8 kUntouched = 0xCD;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    fuzzkit::SoundFileInput input(data, size);
    WavHeader header;
    const bool parsed = parseWavHeader(input.window, header);
    if (parsed) {
        const WaveFormat& f = header.format;
        check(f.channels > 0 && f.samplesPerSec > 0 && f.blockAlign > 0 && f.bitsPerSample > 0);
        check(header.extra.size() == f.extraSize);
        check(header.dataStart >= 12 && header.dataSize > 0);
        check(i64(header.dataStart) + header.dataSize <= i64(size));
        check(header.dataSize % f.blockAlign == 0);
    }
    input.window.seek(0, 0);
    std::unique_ptr<cSoundSource> source(createWavSource(input.window));
    check((source != nullptr) == parsed);
    if (!source) return 0;
    (void)source->duration();
    const u64 dataSize = u64(header.dataSize);
    check(source->byteSize() == dataSize);
    const uint8_t* pcm = data + header.dataStart;

    std::vector<u8> buffer(4096);
    for (u8 loop : {0, 1}) {
        SoundCursor cursor;
        cursor.loop = loop;
        u64 at = 0;  // where the next byte comes from, within the data
        for (int i = 0; i < 64 && !cursor.endOfData; ++i) {
            const u32 count = 1000 + 37 * i;
            std::fill(buffer.begin(), buffer.end(), kUntouched);
            const u32 got = source->read(cursor, buffer.data(), count);
            // A looping source always fills the buffer; a plain one up to the data's end.
            check(got == (loop ? count : std::min<u64>(count, dataSize - at)));
            for (u32 j = 0; j < got; ++j) check(buffer[j] == pcm[(at + j) % dataSize]);
            for (size_t j = got; j < buffer.size(); ++j) check(buffer[j] == kUntouched);
            at = loop ? (at + got) % dataSize : at + got;
            check(cursor.position <= dataSize && cursor.position % dataSize == at % dataSize);
            check(cursor.endOfData == (!loop && at == dataSize ? 1 : 0));
        }
        source->rewind(cursor);
        check(cursor.position == 0 && !cursor.endOfData);
    }
    return 0;
}
