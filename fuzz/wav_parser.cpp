// Fuzz target: RIFF/WAVE header parsing and reading a WAV source, once through and looping.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/cLog.h"
#include "core/cStream.h"
#include "sound/cSoundSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        cLog::setEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    if (size > (1u << 20)) return 0;
    cMemoryStream stream;
    stream.write(data, static_cast<u32>(size));
    SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(size));
    WavHeader header;
    parseWavHeader(window, header);
    window.seek(0, 0);
    std::unique_ptr<cSoundSource> source(createWavSource(window));
    if (!source) return 0;
    (void)source->duration();
    std::vector<u8> buffer(4096);
    for (u8 loop : {0, 1}) {
        SoundCursor cursor;
        cursor.loop = loop;
        for (int i = 0; i < 64 && !cursor.endOfData; ++i) source->read(cursor, buffer.data(), 1000 + 37 * i);
        source->rewind(cursor);
    }
    return 0;
}
