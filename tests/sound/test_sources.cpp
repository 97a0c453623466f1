// Sound sources: the locked sub-range window, RIFF/WAVE parsing and reading, Ogg Vorbis decoding,
// decoders chosen by content, and sounds streamed from packs.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "app/cResourcesContainer.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "sound/cSoundSource.h"
#include "sound/cSubStream.h"
#include "support/ResourceTestKit.h"
#include "support/LogCapture.h"
#include "support/SoundTestKit.h"
#include "support/VorbisBytes.h"

using namespace soundtest;

namespace {

// Wraps the bytes in a memory stream rewound to its start. The windows the tests lay over it hold
// a pointer to the stream, so the stream has to stay alive as a local of the test.
cMemoryStream memoryOf(const std::string& bytes) {
    cMemoryStream stream;
    stream.write(bytes.data(), static_cast<u32>(bytes.size()));
    stream.seek(0, cStream::kBegin);
    return stream;
}

// Reads a source from the start to its end in pieces of the given size.
std::string readAll(cSoundSource& source, u32 piece = 4096) {
    SoundCursor cursor;
    std::string out;
    std::string buffer(piece, '\0');
    // The guard bounds a source that neither delivers bytes nor reports its end, so a broken
    // decoder fails a comparison instead of hanging the test run.
    for (int guard = 0; guard < 100000 && !cursor.endOfData; ++guard) {
        const u32 got = source.read(cursor, buffer.data(), piece);
        // Only the bytes delivered are appended, since the last piece is usually shorter than the
        // buffer: 400 bytes in pieces of 64 end with one of 16.
        out.append(buffer.data(), got);
    }
    return out;
}

std::string fileBytes(const std::string& path) { return readBinary(path); }

}  // namespace

// Lays a six-byte window over the middle of a longer stream, so that a step outside it would show
// up as an X or a Y. The same range is then opened as a cSubStream, which reports positions
// relative to its own start as well.
TEST(SoundDataWindow, SeeksClampAndReadsStayInsideTheWindow) {
    cMemoryStream stream = memoryOf("XXXXabcdefYYYY");
    std::recursive_mutex lock;
    // The window covers stream bytes 4 to 9, "abcdef". Its positions run from 0 to 6, where 6 is
    // the end and has nothing left to read.
    SoundDataWindow window(&stream, &lock, 4, 6);
    struct Case {
        i64 offset;
        u32 origin;
        i32 expected;
    };
    // The order of the cases matters, because origin 1 counts from where the case before it
    // stopped: 3 from the start gives 3, then 2 further gives 5, then 9 back is clamped to 0.
    // Origin 2 counts from the end, so -2 gives 6 - 2 = 4. An origin outside 0 to 2 does not apply
    // the offset: the result is 0, not 1.
    for (const Case& c : {Case{2, 0, 2}, Case{-10, 0, 0}, Case{99, 0, 6}, Case{-2, 2, 4}, Case{5, 2, 6},
                          Case{3, 0, 3}, Case{2, 1, 5}, Case{-9, 1, 0}, Case{1, 7, 0}}) {
        EXPECT_EQ(window.seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
    }
    char buffer[16] = {};
    window.seek(4, 0);
    // From position 4 only two of the sixteen bytes asked for lie in the window. The four Y bytes
    // behind them exist in the stream but must not be delivered.
    EXPECT_EQ(window.read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(window.read(buffer, sizeof buffer), 0u) << "never past the window's end";

    // A copy keeps its own position over the same stream; the shared stream's position is no
    // one's, since every read seeks it first.
    SoundDataWindow other = window;
    other.seek(0, 0);
    // Puts the shared stream on its last Y, outside the window. A read that started from the
    // stream's own position would return that byte instead of "abc".
    stream.seek(13, cStream::kBegin);
    EXPECT_EQ(other.read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // Reading through the copy has not moved the first window, which still stands at its end after
    // the reads above.
    EXPECT_EQ(window.position, 6);

    // The sub-stream is given no lock here. Three back from its end is position 3, so asking for
    // ten bytes yields "def" and reaches the end; writing through it is refused with a count of 0.
    cSubStream sub(&stream, nullptr, 4, 6);
    EXPECT_EQ(sub.size(), 6u);
    EXPECT_EQ(sub.seek(-3, cStream::kEnd), 3u);
    EXPECT_EQ(sub.read(buffer, 10), 3u);
    EXPECT_EQ(std::string(buffer, 3), "def");
    EXPECT_TRUE(sub.eof());
    EXPECT_EQ(sub.write("zz", 2), 0u);
}

// Builds small files chunk by chunk and checks where the parser finds the samples, how many bytes
// of them it accepts, and which message it gives when it refuses.
TEST(WavHeader, ParsesRiffChunksAndRefusesWhatHasNoData) {
    const std::string pcm = fmtBody(1, 2, 22050, 16);
    std::string extensible = fmtBody(0xFFFE, 2, 48000, 16);
    put16(extensible, 22);                        // extra bytes
    put16(extensible, 16);                        // valid bits
    put32(extensible, 3);                         // channel mask
    // The sixteen bytes contain zeros, so the length is passed explicitly; without it the string
    // would stop at the first zero. With the 2 + 2 + 4 bytes put before them they bring the
    // 16-byte format body to 40.
    extensible += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    const std::string data = pattern(64);
    // Two bytes short of the smallest format body, which cuts off the sample size field.
    std::string shortFmt = pcm.substr(0, 14);
    std::string silentFmt = fmtBody(1, 0, 22050, 16);

    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        i32 dataStart;
        i32 dataSize;
        const char* error;
    };
    // Offsets count from the start of the file: 12 bytes of RIFF header, 8 of chunk header, 16 of
    // format and 8 of data header give 44. The three-byte LIST chunk adds 8 + 3 + 1 pad byte,
    // giving 56. With the data first, its samples begin at 12 + 8 = 20. Frames here are 4 bytes,
    // so 67 bytes of data count as 64.
    const std::vector<Case> cases = {
        {"plain PCM", riff(chunk("fmt ", pcm) + chunk("data", data)), true, 44, 64, ""},
        {"odd chunk with its pad byte before data",
         riff(chunk("fmt ", pcm) + chunk("LIST", "abc") + chunk("data", data)), true, 56, 64, ""},
        {"odd data size cut to whole frames", riff(chunk("fmt ", pcm) + chunk("data", pattern(67))), true, 44, 64, ""},
        {"data size past the end of the file",
         riff(chunk("fmt ", pcm) + chunk("data", data)).substr(0, 44 + 40), true, 44, 40, ""},
        {"format after the data", riff(chunk("data", data) + chunk("fmt ", pcm)), true, 20, 64, ""},
        {"extensible format", riff(chunk("fmt ", extensible) + chunk("data", data)), true, 20 + 40 + 8, 64, ""},
        {"no data chunk", riff(chunk("fmt ", pcm) + chunk("LIST", "abcd")), false, 0, 0, "no \"data\" chunk"},
        {"empty data chunk", riff(chunk("fmt ", pcm) + chunk("data", "")), false, 0, 0, "holds no sample"},
        {"no fmt chunk", riff(chunk("data", data)), false, 0, 0, "no \"fmt \" chunk"},
        {"fmt shorter than 16 bytes", riff(chunk("fmt ", shortFmt) + chunk("data", data)), false, 0, 0, "shorter than 16"},
        {"no channels", riff(chunk("fmt ", silentFmt) + chunk("data", data)), false, 0, 0, "no channels"},
        {"not WAVE", "RIFF\x10\x00\x00\x00" "AVI " + chunk("data", data), false, 0, 0, "not a RIFF/WAVE"},
        {"not RIFF", std::string("OggS") + pattern(60), false, 0, 0, "not a RIFF/WAVE"},
        {"cut inside the header", riff(chunk("fmt ", pcm)).substr(0, 30), false, 0, 0, "cut short"},
        {"cut inside the extra bytes", riff(chunk("fmt ", extensible) + chunk("data", data)).substr(0, 20 + 18 + 10),
         false, 0, 0, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cMemoryStream stream = memoryOf(c.bytes);
        SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(c.bytes.size()));
        WavHeader header;
        // Starts as an empty string rather than null, because it is printed and turned into a
        // std::string below whether or not the parser has set it.
        const char* error = "";
        ASSERT_EQ(parseWavHeader(window, header, &error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(std::string(error).find(c.error), std::string::npos) << error;
            // A refused file has no header worth checking; the zeros in those rows of the table
            // are placeholders and are not compared.
            continue;
        }
        EXPECT_EQ(header.dataStart, c.dataStart);
        EXPECT_EQ(header.dataSize, c.dataSize);
    }

    // The extensible format keeps its 22 extra bytes for the device.
    const std::string bytes = riff(chunk("fmt ", extensible) + chunk("data", data));
    cMemoryStream stream = memoryOf(bytes);
    SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(bytes.size()));
    std::unique_ptr<cSoundSource> source(createWavSource(window));
    ASSERT_TRUE(source);
    const WaveFormat& format = source->format();
    EXPECT_EQ(format.formatTag, 0xFFFE);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 48000u);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.extraSize, 22);
    // The extra bytes belong to cWavSource and not to the base class, hence the cast. The size is
    // asserted first because the next check indexes into them: bytes 0 to 5 are the valid bits and
    // the channel mask, and byte 6 is the first of the sub-format.
    ASSERT_EQ(static_cast<cWavSource*>(source.get())->extraBytes().size(), 22u);
    EXPECT_EQ(static_cast<cWavSource*>(source.get())->extraBytes()[6], 0x01) << "sub-format PCM";
    EXPECT_EQ(window.position, 0) << "the factory leaves the window where it was";
}

// Every field of the format record lands in its place, and the extra bytes are kept only for a
// format other than PCM, never more than the chunk holds.
TEST(WavHeader, ReadsEveryFormatFieldAndOnlyTheExtraBytesThatAreThere) {
    // Each field gets a value of its own, so that two fields swapped by the parser would be
    // noticed. The byte rate deliberately disagrees with 11025 * 9 = 99225, which shows that it is
    // read from the file and not computed.
    auto record = [](u16 tag) {
        std::string out;
        put16(out, tag);
        put16(out, 3);          // channels
        put32(out, 11025);      // rate
        put32(out, 0x01020304); // byte rate, not derived from the others
        put16(out, 9);          // block size
        put16(out, 24);         // sample size
        return out;
    };
    // The count is written independently of the bytes that follow, so a case can claim more or
    // fewer extra bytes than it holds.
    auto withExtra = [&](u16 tag, u16 count, const std::string& extra) {
        std::string out = record(tag);
        put16(out, count);
        return out + extra;
    };
    struct Case {
        const char* name;
        std::string fmt;
        u16 tag;
        std::string extra;
    };
    const std::vector<Case> cases = {
        {"PCM, 16 bytes", record(1), 1, ""},
        {"float, 16 bytes: no extra size at all", record(3), 3, ""},
        {"float, extra size 0", withExtra(3, 0, ""), 3, ""},
        {"PCM ignores its extra bytes", withExtra(1, 4, "wxyz"), 1, ""},
        {"extra size past the chunk keeps what the chunk holds", withExtra(0xFFFE, 100, "abcd"), 0xFFFE, "abcd"},
        {"extra size shorter than the chunk", withExtra(0xFFFE, 2, "abcd"), 0xFFFE, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eighteen bytes are two whole frames of 9, so cutting to whole frames takes nothing away
        // and the data size stays 18 in every case.
        const std::string bytes = riff(chunk("fmt ", c.fmt) + chunk("data", pattern(18)));
        cMemoryStream stream = memoryOf(bytes);
        SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(bytes.size()));
        WavHeader header;
        const char* error = "";
        ASSERT_TRUE(parseWavHeader(window, header, &error)) << error;
        const WaveFormat& f = header.format;
        EXPECT_EQ(f.formatTag, c.tag);
        EXPECT_EQ(f.channels, 3);
        EXPECT_EQ(f.samplesPerSec, 11025u);
        EXPECT_EQ(f.avgBytesPerSec, 0x01020304u);
        EXPECT_EQ(f.blockAlign, 9);
        EXPECT_EQ(f.bitsPerSample, 24);
        // The size reported has to match the bytes kept, not the count in the file: a count of 100
        // over four bytes is reported as 4.
        EXPECT_EQ(f.extraSize, c.extra.size());
        EXPECT_EQ(std::string(header.extra.begin(), header.extra.end()), c.extra);
        // The data begins after the whole format chunk even where its extra bytes are ignored: the
        // PCM case with four of them has a 22-byte body, so 12 + 30 + 8 = 50.
        EXPECT_EQ(header.dataStart, static_cast<i32>(12 + chunk("fmt ", c.fmt).size() + 8));
        EXPECT_EQ(header.dataSize, 18);
    }
}

// Follows one cursor through a plain read, a short read at the end, a rewind and a read that
// wraps. The source keeps no playing position of its own that the caller sees; the cursor carries
// it, and for WAV data it counts bytes.
TEST(WavSource, PlaysEveryDataByteAndLoopsWithinOneRead) {
    const std::string data = pattern(400);  // 100 frames of 16-bit stereo at 50 Hz: 2 seconds
    // The data has a chunk on either side, so reading from a fixed offset or on to the end of the
    // file would bring in foreign bytes.
    const std::string bytes = riff(chunk("fmt ", fmtBody(1, 2, 50, 16)) + chunk("LIST", "odd") +
                                   chunk("data", data) + chunk("junk", "after the data"));
    cMemoryStream stream = memoryOf(bytes);
    SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(bytes.size()));
    std::unique_ptr<cSoundSource> source(createWavSource(window));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->byteSize(), 400u);
    EXPECT_EQ(source->duration(), 2.0f);

    EXPECT_EQ(readAll(*source, 64), data) << "from the data's first byte to its last, nothing after";

    SoundCursor cursor;
    std::string buffer(300, '\0');
    // 300 bytes are 75 frames, which is 1.5 seconds at 50 Hz; the cursor's time drops the half.
    EXPECT_EQ(source->read(cursor, buffer.data(), 300), 300u);
    EXPECT_EQ(cursor.position, 300u);
    EXPECT_EQ(cursor.time, 1.0f) << "whole seconds";
    EXPECT_FALSE(cursor.endOfData);
    // Only 100 of the 400 bytes remain. A read that comes up short without looping sets the end
    // flag in the same call, not in the next one.
    EXPECT_EQ(source->read(cursor, buffer.data(), 300), 100u);
    EXPECT_TRUE(cursor.endOfData);

    source->rewind(cursor);
    cursor.loop = 1;
    // A value other than zero, so that the second rewind can be seen to clear the count of bytes
    // played.
    cursor.bytesPlayed = 77;
    source->rewind(cursor);
    EXPECT_EQ(cursor.position, 0u);
    EXPECT_EQ(cursor.bytesPlayed, 0u);
    EXPECT_TRUE(cursor.loop) << "rewinding keeps the loop flag";
    std::string looped(1000, '\0');
    // One call goes through the data twice and 200 bytes into a third pass. The position is
    // therefore 1000 - 800 = 200, and wrapping does not count as reaching the end.
    EXPECT_EQ(source->read(cursor, looped.data(), 1000), 1000u);
    EXPECT_EQ(looped, data + data + pattern(200));
    EXPECT_EQ(cursor.position, 200u);
    EXPECT_FALSE(cursor.endOfData);
}

TEST(WavSource, LoopingReadOfDataThatCannotBeReadReturns) {
    // The stream shrinks under an open source (a damaged file): a looping read gets nothing from a
    // whole pass and must give up instead of retrying for ever.
    const std::string bytes = riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pattern(200)));
    cMemoryStream stream = memoryOf(bytes);
    SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(bytes.size()));
    std::unique_ptr<cSoundSource> source(createWavSource(window));
    ASSERT_TRUE(source);
    // Leaves the 44 bytes of headers and ten bytes of samples. The source was opened before this
    // and still takes its data to be 200 bytes long.
    stream.setSize(44 + 10);
    SoundCursor cursor;
    cursor.loop = 1;
    // Within the 200 bytes the header promised but beyond the ten that remain, so the first
    // attempt already delivers nothing.
    cursor.position = 100;
    std::string buffer(1000, '\0');
    EXPECT_EQ(source->read(cursor, buffer.data(), 1000), 0u) << "past the bytes there";
    cursor.position = 0;
    // The read does not go round again to fill the other 990 bytes. The caller gets a short count,
    // which it must be ready for even when looping.
    EXPECT_EQ(source->read(cursor, buffer.data(), 1000), 10u) << "the ten bytes there, once";
    EXPECT_EQ(buffer.substr(0, 10), pattern(10));
    EXPECT_FALSE(cursor.endOfData) << "a looping sound keeps its place";
    cursor.loop = 0;
    cursor.position = 0;
    EXPECT_EQ(source->read(cursor, buffer.data(), 1000), 10u);
    EXPECT_TRUE(cursor.endOfData) << "a sound that cannot go on ends";
}

// Decodes two real files, one stereo and one mono, and checks the PCM format, the length and that
// the output is not silent.
TEST(OggSource, DecodesTheSampleMusicAndSpeech) {
    struct Case {
        const char* file;
        u16 channels;
        float seconds;
    };
    for (const Case& c : {Case{"music_loop.ogg", 2, 8.0f}, Case{"speech_line.ogg", 1, 1.9f}}) {
        SCOPED_TRACE(c.file);
        const std::string bytes = fileBytes(samplePath(c.file));
        ASSERT_FALSE(bytes.empty());
        cMemoryStream stream = memoryOf(bytes);
        SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(bytes.size()));
        // The WAV factory answers foreign data with null, and the same window can then be handed
        // to the next factory.
        EXPECT_EQ(createWavSource(window), nullptr);
        std::unique_ptr<cSoundSource> source(createOggSource(window));
        ASSERT_TRUE(source);
        const WaveFormat& format = source->format();
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.samplesPerSec, 22050u);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.blockAlign, c.channels * 2);
        EXPECT_EQ(format.avgBytesPerSec, 22050u * c.channels * 2);
        EXPECT_NEAR(source->duration(), c.seconds, 0.01);
        // The frame count is offered by cOggSource only. Byte size is frames times block size, 4
        // bytes for the stereo file and 2 for the mono one.
        const auto* ogg = static_cast<cOggSource*>(source.get());
        EXPECT_EQ(source->byteSize(), static_cast<u32>(ogg->totalFrames()) * format.blockAlign);

        const std::string pcm = readAll(*source, 5000);
        EXPECT_EQ(pcm.size(), source->byteSize()) << "a non-looping read ends exactly at the last frame";
        i64 energy = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
            // Puts a little-endian sample together. The casts to u8 keep a low byte of 0x80 or
            // more from being sign-extended over the high byte: 0x34 and 0xFF give 0xFF34, which
            // is -204.
            const i16 s = static_cast<i16>(static_cast<u8>(pcm[i]) | (static_cast<u8>(pcm[i + 1]) << 8));
            energy += std::abs(s);
        }
        // The mean of the absolute sample values; a plain mean would come out near zero even for
        // loud sound, as the wave swings both ways.
        EXPECT_GT(energy / static_cast<i64>(pcm.size() / 2), 300) << "audible, not silence";
    }
}

TEST(OggSource, ReadsPastTheEndSetTheFlagOrWrap) {
    const std::string bytes = fileBytes(samplePath("speech_line.ogg"));
    cMemoryStream stream = memoryOf(bytes);
    SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(bytes.size()));
    std::unique_ptr<cSoundSource> source(createOggSource(window));
    ASSERT_TRUE(source);
    const u32 size = source->byteSize();
    const std::string whole = readAll(*source);

    SoundCursor cursor;
    // An Ogg cursor counts frames, unlike a WAV cursor, which counts bytes. The speech is 16-bit
    // mono, so a frame is 2 bytes and the byte offset is halved.
    cursor.position = (size - 1000) / 2;  // a frame 1000 bytes before the end
    std::string buffer(4000, '\0');
    EXPECT_EQ(source->read(cursor, buffer.data(), 4000), 1000u);
    EXPECT_TRUE(cursor.endOfData);
    EXPECT_NEAR(cursor.time, source->duration(), 0.001);

    // A fresh cursor also clears the end flag and the time left by the read before.
    cursor = SoundCursor();
    cursor.loop = 1;
    cursor.position = (size - 1000) / 2;
    // The first 1000 bytes come from the tail and 3000 from the start, with no gap between them.
    // 3000 bytes are 1500 mono frames, the position expected below.
    EXPECT_EQ(source->read(cursor, buffer.data(), 4000), 4000u);
    EXPECT_FALSE(cursor.endOfData);
    EXPECT_EQ(cursor.position, 1500u) << "3000 bytes past the start, in frames";
    EXPECT_EQ(buffer.substr(0, 1000), whole.substr(size - 1000));
    EXPECT_EQ(buffer.substr(1000), whole.substr(0, 3000));
}

// Setup headers that the system's Vorbis decoder reads and then cannot decode with:
// - a codebook whose codeword lengths leave its code tree under- or overfull fails to build when
//   decoding starts, and a second start (a loop back to the start) goes on with unbuilt books and
//   divides by zero;
// - a used codebook of lattice values without dimensions: building it never ends;
// - a residue of type 0 reading vectors from a codebook without dimensions divides by zero.
// The factory refuses such a stream, also as the second link of a chained file, logs why and leaves
// the window where it was. The streams around them play, once through and looping.
TEST(OggSource, RefusesASetupThatTheDecoderCannotDecodeWith) {
    // The defaults describe a stream that plays, so each case names only what it changes. Without
    // dimensions, the default lookup and residue type lead to the residue refusal.
    struct Stream {
        std::vector<u32> classBookLengths = {1, 1};
        u32 vectorBookDimensions = 1;
        u32 vectorBookLookup = 2;
        u32 residueType = 0;
    };
    const auto bytesOf = [](const Stream& stream, int serial = 1) {
        VorbisStreamSettings s;
        s.classBookLengths = stream.classBookLengths;
        s.vectorBookDimensions = stream.vectorBookDimensions;
        s.vectorBookLookup = stream.vectorBookLookup;
        s.residueType = stream.residueType;
        s.serial = serial;
        return vorbisStreamBytes(s);
    };
    // A whole stream whose first page is followed by the first pages of other Vorbis streams that
    // never go on: the check follows up to sixteen streams gathering their headers at once.
    const auto crowd = [&bytesOf](int others) {
        const std::vector<std::string> pages = oggPages(bytesOf({}));
        std::string out = pages.front();
        // Serial numbers from 100 up keep these streams apart from the main one, which has serial
        // 1. Each contributes its first page only, so its headers stay incomplete while the main
        // stream's remaining pages follow.
        for (int i = 0; i < others; ++i) out += oggPages(bytesOf({}, 100 + i)).front();
        for (size_t i = 1; i < pages.size(); ++i) out += pages[i];
        return out;
    };
    // The stream with its second page (the comment and setup headers) marked as a stream's first
    // page again: the decoder reads that page's headers into the stream it began.
    const auto startAgain = [](const std::string& bytes) {
        std::vector<std::string> pages = oggPages(bytes);
        std::string& second = pages.at(1);
        // Byte 5 of an Ogg page holds its flags, and 0x02 marks the beginning of a logical stream.
        second[5] = static_cast<char>(second[5] | 0x02);
        ogg_page page{};
        page.header = reinterpret_cast<unsigned char*>(second.data());
        // A page header is 27 fixed bytes followed by one length byte per segment, and byte 26
        // holds the number of segments. The cast to u8 keeps a count above 127 from turning
        // negative.
        page.header_len = 27 + static_cast<u8>(second[26]);
        page.body = page.header + page.header_len;
        page.body_len = static_cast<long>(second.size()) - page.header_len;
        // The checksum covers the flags too, so it has to be renewed after the change or the
        // decoder would discard the page. It is written through the pointers into the page's own
        // string, which is then joined with the others.
        ogg_page_checksum_set(&page);
        std::string out;
        for (const std::string& p : pages) out += p;
        return out;
    };
    const std::string incomplete = "a codebook's codeword lengths do not make a complete code";
    const std::string flatLattice = "a codebook of lattice values has no dimensions";
    const std::string flatResidue = "a residue reads vectors from a codebook without dimensions";
    struct Case {
        const char* what;
        std::string bytes;
        std::string refusal;  // empty: the stream plays
    };
    // A code is complete when the sum of 1/2^length over its codewords is exactly 1. Lengths 2, 1,
    // 2 give 1/4 + 1/2 + 1/4 = 1; lengths 1, 2 give 3/4, underfull; lengths 1, 1, 2 give 5/4,
    // overfull. A single one-bit codeword sums to 1/2 yet is accepted as an exception, while a
    // single two-bit one is not. The crowds count the playing stream as well: fifteen others make
    // sixteen, the most that is allowed.
    const Case cases[] = {
        {"two one-bit codewords", bytesOf({}), ""},
        {"a complete code of three lengths", bytesOf({.classBookLengths = {2, 1, 2}}), ""},
        {"a single one-bit codeword", bytesOf({.classBookLengths = {1}}), ""},
        {"an underfull code", bytesOf({.classBookLengths = {1, 2}}), incomplete},
        {"an overfull code", bytesOf({.classBookLengths = {1, 1, 2}}), incomplete},
        {"a single two-bit codeword", bytesOf({.classBookLengths = {2}}), incomplete},
        {"lattice values of one dimension", bytesOf({.vectorBookLookup = 1, .residueType = 1}), ""},
        {"lattice values of no dimensions", bytesOf({.vectorBookDimensions = 0, .vectorBookLookup = 1, .residueType = 1}),
         flatLattice},
        {"residue type 0 over a book without dimensions", bytesOf({.vectorBookDimensions = 0}), flatResidue},
        {"residue type 1 over a book without dimensions", bytesOf({.vectorBookDimensions = 0, .residueType = 1}), ""},
        {"residue type 2 over a book without dimensions", bytesOf({.vectorBookDimensions = 0, .residueType = 2}), ""},
        {"two good links", bytesOf({}) + bytesOf({.classBookLengths = {2, 1, 2}}, 2), ""},
        {"a second link with an underfull code", bytesOf({}) + bytesOf({.classBookLengths = {1, 2}}, 2), incomplete},
        {"setup headers on a page flagged as a start", startAgain(bytesOf({})), ""},
        {"an underfull code on a page flagged as a start", startAgain(bytesOf({.classBookLengths = {1, 2}})), incomplete},
        {"a stream among fifteen that never finish their headers", crowd(15), ""},
        {"a stream among sixteen that never finish their headers", crowd(16), "too many streams start without their headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that the counts below do not include messages from the
        // cases before.
        LogCapture log;
        cMemoryStream memory = memoryOf(c.bytes);
        SoundDataWindow window(&memory, nullptr, 0, static_cast<i32>(c.bytes.size()));
        std::unique_ptr<cSoundSource> source(createOggSource(window));
        EXPECT_EQ(window.position, 0);
        if (source) {
            // Once through, then looping: the second start is where a broken setup stops the game.
            EXPECT_EQ(readAll(*source).size(), source->byteSize());
            SoundCursor cursor;
            cursor.loop = 1;
            std::string buffer(6000, '\0');
            for (int i = 0; i < 4; ++i) EXPECT_EQ(source->read(cursor, buffer.data(), 6000), 6000u);
        }
        if (!c.refusal.empty()) {
            EXPECT_EQ(source, nullptr);
            // The whole message is compared and must appear exactly once, so a setup refused for a
            // different reason fails here.
            EXPECT_EQ(log.count("Ogg Vorbis data refused: " + c.refusal), 1u);
        } else {
            ASSERT_NE(source, nullptr);
            EXPECT_FALSE(log.contains("refused"));
            EXPECT_EQ(source->format().channels, 1);
            EXPECT_GT(source->byteSize(), 0u);
        }
    }
}

// Mounts folders and packs in the resource manager and takes them out again after each test. The
// manager is one shared instance, so a container left behind would still offer its sounds to the
// tests that follow.
class SoundResourceTest : public ::testing::Test {
protected:
    void SetUp() override { cSnd::instance(); }  // registers the "sound" type
    void TearDown() override {
        for (const std::string& path : mounted) cResourceManager::instance()->removeContainer(path);
    }
    void mount(const std::string& path) {
        // A failed assertion leaves only this helper, not the test that called it. The path is
        // recorded after the container was added, so TearDown removes nothing that was never
        // mounted.
        ASSERT_TRUE(cResourceManager::instance()->addContainer(path));
        mounted.push_back(path);
    }
    std::vector<std::string> mounted;
};

TEST_F(SoundResourceTest, TheDecoderFollowsTheContentNotTheExtension) {
    ContentFolder content("sound_by_content");
    const std::string wav = riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", pattern(100)));
    content.write("Vorbis_named_wav.wav", fileBytes(samplePath("speech_line.ogg")));
    content.write("pcm_named_ogg.ogg", wav);
    content.write("no_data.wav", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))));
    content.write("noise.ogg", pattern(3000));
    ResourceLogCapture log;
    mount(content.path());

    cResourceHandle<cSoundResource> ogg, pcm, noData, noise;
    ogg.acquireByName("vorbis_named_wav");  // names are lower-cased
    pcm.acquireByName("pcm_named_ogg");
    noData.acquireByName("no_data");
    noise.acquireByName("noise");
    // A handle is valid even where no decoder took the data: the resource exists under its name,
    // and only its source() is null. Code that plays a sound has to check both.
    ASSERT_TRUE(ogg && pcm && noData && noise) << "every file of both extensions is a sound resource";
    EXPECT_NE(dynamic_cast<cOggSource*>(ogg->source()), nullptr);
    EXPECT_NE(dynamic_cast<cWavSource*>(pcm->source()), nullptr);
    EXPECT_EQ(pcm->source()->byteSize(), 100u);
    EXPECT_EQ(noData->source(), nullptr);
    EXPECT_EQ(noise->source(), nullptr);
    EXPECT_TRUE(log.contains("WAV data refused: no \"data\" chunk"));
    EXPECT_TRUE(log.contains("Sound 'no_data': no decoder accepts the data"));
    EXPECT_TRUE(log.contains("Sound 'noise': no decoder accepts the data"));

    // This handle is the only reference, so releasing it unloads the source. The resource itself
    // can still be found by name afterwards.
    ogg.release();
    EXPECT_EQ(cSoundResource::find(NameId("vorbis_named_wav"))->source(), nullptr) << "unloaded with its last reference";
}

TEST_F(SoundResourceTest, SoundsStreamFromAPackThroughItsSharedLockedFile) {
    ContentFolder content("sound_pack_src");
    ContentFolder out("sound_pack_out");
    content.write("pack_speech.ogg", fileBytes(samplePath("speech_line.ogg")));
    content.write("pack_music.ogg", fileBytes(samplePath("music_loop.ogg")));
    content.write("pack_click.wav", fileBytes(samplePath("button.wav")));
    mount(content.path());
    // Decoded from the loose files first, as the reference for what the pack must deliver.
    std::vector<std::string> loose;
    for (const char* name : {"pack_speech", "pack_music", "pack_click"}) {
        cResourceHandle<cSoundResource> sound;
        sound.acquireByName(name);
        ASSERT_TRUE(sound && sound->source()) << name;
        loose.push_back(readAll(*sound->source()));
    }
    const std::string packPath = out.path("sounds.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), packPath));
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(content.path()));
    // The folder has just been removed by hand, so its path is dropped here to keep TearDown from
    // removing it a second time. From now on the names can only be found in the pack.
    mounted.clear();
    mount(packPath);

    // Three sounds decoded at once on three threads, all reading the pack's one file.
    std::vector<cResourceHandle<cSoundResource>> sounds(3);
    const char* names[] = {"pack_speech", "pack_music", "pack_click"};
    for (int i = 0; i < 3; ++i) {
        sounds[i].acquireByName(names[i]);
        ASSERT_TRUE(sounds[i] && sounds[i]->source()) << names[i];
        // Confirms that the data really comes through the pack and not from a loose file, which
        // would make the comparison below meaningless.
        EXPECT_NE(dynamic_cast<cPackDataAccessor*>(sounds[i]->accessor()), nullptr);
    }
    // Sized before the threads start, so that no string moves while they run; each thread writes
    // only its own element.
    std::vector<std::string> packed(3);
    std::vector<std::thread> readers;
    // The index is captured by value because the loop variable changes while the threads run.
    // Pieces of 1000, 1700 and 2400 bytes make the sounds read at different strides, and a reader
    // relying on the shared file position would pick up another sound's bytes.
    for (int i = 0; i < 3; ++i) readers.emplace_back([&, i] { packed[i] = readAll(*sounds[i]->source(), 1000 + 700 * i); });
    for (std::thread& reader : readers) reader.join();
    // Compared only after all the threads are joined. Testing the equality as a bool keeps a
    // failure message to the sound's name instead of printing the whole of its binary data.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(packed[i] == loose[i]) << names[i];
}
