// Fuzz target: RIFF/WAVE header parsing and reading a WAV source, once through and looping.
#include <memory>
#include <vector>

#include "FuzzKit.h"
#include "sound/cSoundSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    fuzzkit::SoundFileInput input(data, size);
    WavHeader header;
    parseWavHeader(input.window, header);
    input.window.seek(0, 0);
    std::unique_ptr<cSoundSource> source(createWavSource(input.window));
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
