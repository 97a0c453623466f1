// Fuzz target: opening an Ogg Vorbis source over the data (its page checksums made to match) and
// decoding it, once through and looping. An open source has a usable 16-bit PCM format, and every
// read hands out exactly the whole sample frames it reports, never more than asked.
#include <algorithm>
#include <memory>
#include <vector>

#include "FuzzKit.h"
#include "sound/cSoundSource.h"

using fuzzkit::check;

namespace {
constexpr u8 kUntouched = 0xCD;

// One read into a buffer with room to spare: the bytes past the reported count stay untouched.
u32 checkedRead(cSoundSource& source, SoundCursor& cursor, std::vector<u8>& buffer, u32 count) {
    std::fill(buffer.begin(), buffer.end(), kUntouched);
    const u32 got = source.read(cursor, buffer.data(), count);
    check(got <= count);
    check(got % source.format().blockAlign == 0);
    for (size_t j = got; j < buffer.size(); ++j) check(buffer[j] == kUntouched);
    return got;
}
}  // namespace

// The system's vorbisfile loses memory when it cannot open a later link of a chained file, inside
// the open call that then fails: its list of a link's serial numbers, and the header tables of the
// link it was reading (a vorbis_info of its own that it never clears). The caller has nothing to
// free, so memory taken inside that library's calls is left out of the leak report. The Vorbis
// library has no frame pointers: a malloc stack is only traced through it to vorbisfile by the slow
// unwinder. A decoder the reader forgot to clear is left out here too; the reader's paths around
// the open are covered by the unit tests under the leak checker, with no such exception.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    // Mutations keep their pages: the checksums are made to match.
    const std::vector<uint8_t> pages = fuzzkit::withOggChecksums(data, size);
    fuzzkit::SoundFileInput input(pages.data(), pages.size());
    std::unique_ptr<cSoundSource> source(createOggSource(input.window));
    if (!source) return 0;
    const WaveFormat& f = source->format();
    check(f.formatTag == 1 && f.bitsPerSample == 16 && f.samplesPerSec > 0);
    check(f.channels >= 1 && f.channels <= 8 && f.blockAlign == f.channels * 2);
    check(f.avgBytesPerSec == f.blockAlign * f.samplesPerSec);
    check(source->byteSize() > 0 && source->duration() >= 0.0f);
    std::vector<u8> buffer(8192 + 64);
    for (u8 loop : {0, 1}) {
        SoundCursor cursor;
        cursor.loop = loop;
        // At most about a megabyte of PCM per pass, so long streams stay quick; an odd count asks
        // for a part of a frame too.
        for (int i = 0; i < 128 && !cursor.endOfData; ++i) checkedRead(*source, cursor, buffer, 8192 - (i & 1));
        cursor.position = 123456789;  // a frame past the end
        checkedRead(*source, cursor, buffer, 64);
    }
    return 0;
}
