// Fuzz target: a movie stream over the data (its Ogg page checksums made to match), its picture
// decoded on the frame clock and its soundtrack read to the end. Every playback ends within a
// bounded number of steps, the picture buffer is written only within the reported size, and reads
// never hand out more than asked.
#include <algorithm>
#include <vector>

#include "FuzzKit.h"
#include "sound/cMovieStream.h"

using fuzzkit::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    // Mutations keep their pages: the checksums are made to match.
    const std::vector<uint8_t> pages = fuzzkit::withOggChecksums(data, size);
    fuzzkit::SoundFileInput input(pages.data(), pages.size());
    cMovieStream movie(input.window);
    if (!movie.valid()) {
        SoundCursor cursor;
        movie.rewind(cursor);
        check(!movie.isActive(cursor) && movie.failed(cursor));
        return 0;
    }
    check(!movie.hasVideo() || (movie.width() > 0 && movie.height() > 0));
    check(movie.width() <= cTheoraDecoder::kMaxFrameSide && movie.height() <= cTheoraDecoder::kMaxFrameSide);

    // The soundtrack: whole output frames, never more than asked.
    {
        SoundCursor cursor;
        movie.rewind(cursor);
        std::vector<u8> buffer(8192 + 64, 0xCD);
        for (int i = 0; i < 256 && !cursor.endOfData; ++i) {
            std::fill(buffer.begin(), buffer.end(), 0xCD);
            const u32 got = movie.read(cursor, buffer.data(), 8192 - (i & 3));
            check(got <= 8192 - u32(i & 3) && got % 4 == 0);
            for (size_t j = got; j < buffer.size(); ++j) check(buffer[j] == 0xCD);
        }
    }
    // The picture, with a guard after the buffer.
    SoundCursor cursor;
    movie.rewind(cursor);
    movie.silenceAudio(cursor);
    const size_t pixels = size_t(movie.width()) * movie.height();
    std::vector<u32> frame(pixels + 16, 0xDEADBEEFu);
    for (int i = 0; i < 2000 && movie.isActive(cursor); ++i) {
        movie.advanceClock(cursor, 0.1);
        movie.synchronize(cursor);
        movie.updateFrame(cursor, frame.data(), (i & 1) != 0);
        for (size_t j = pixels; j < frame.size(); ++j) check(frame[j] == 0xDEADBEEFu);
    }
    return 0;
}
