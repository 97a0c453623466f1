// Fuzz target: opening an Ogg Vorbis source over the data and decoding it, once through and looping.
#include <memory>
#include <vector>

#include "FuzzKit.h"
#include "sound/cSoundSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    fuzzkit::SoundFileInput input(data, size);
    std::unique_ptr<cSoundSource> source(createOggSource(input.window));
    if (!source) return 0;
    (void)source->duration();
    (void)source->byteSize();
    std::vector<u8> buffer(8192);
    for (u8 loop : {0, 1}) {
        SoundCursor cursor;
        cursor.loop = loop;
        // At most about a megabyte of PCM per pass, so long streams stay quick.
        for (int i = 0; i < 128 && !cursor.endOfData; ++i) source->read(cursor, buffer.data(), buffer.size());
        cursor.position = 123456789;  // a frame past the end
        source->read(cursor, buffer.data(), 64);
    }
    return 0;
}
