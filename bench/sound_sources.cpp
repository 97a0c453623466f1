// Decoding speed of the sound sources: the sample speech line (Ogg Vorbis) and a WAV read in the
// streaming thread's 200 ms pieces, and the same speech line decoded by plain vorbisfile from memory
// in the same pieces; figures are bytes of PCM produced per second.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MemoryOggKit.h"
#include "core/cStream.h"
#include "sound/cSoundSource.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample file from $VELMOR_SOURCE_DIR, or from the current folder or one of its parents.
std::string sampleBytes(const std::string& name) {
    std::vector<std::string> roots;
    if (const char* dir = std::getenv("VELMOR_SOURCE_DIR")) roots.emplace_back(dir);
    for (const char* dir : {".", "..", "../.."}) roots.emplace_back(dir);
    for (const std::string& root : roots) {
        std::string bytes = readFile(root + "/content/audio_pack/" + name);
        if (!bytes.empty()) return bytes;
    }
    return {};
}

cMemoryStream memoryOf(const std::string& bytes) {
    cMemoryStream stream;
    stream.write(bytes.data(), static_cast<u32>(bytes.size()));
    return stream;
}

void decodeWhole(benchmark::State& state, SoundDecoderFactory factory, const std::string& bytes, u32 piece) {
    cMemoryStream stream = memoryOf(bytes);
    SoundDataWindow window(&stream, nullptr, 0, static_cast<i32>(bytes.size()));
    std::unique_ptr<cSoundSource> source(factory(window));
    if (!source) {
        state.SkipWithError("the data was refused");
        return;
    }
    std::vector<u8> buffer(piece);
    u64 produced = 0;
    for (auto _ : state) {
        SoundCursor cursor;
        while (!cursor.endOfData) produced += source->read(cursor, buffer.data(), piece);
    }
    state.SetBytesProcessed(static_cast<i64>(produced));
}

void BM_OggSpeechLine(benchmark::State& state) {
    const std::string bytes = sampleBytes("speech_line.ogg");
    decodeWhole(state, &createOggSource, bytes, 22050 * 2 / 5);
}
BENCHMARK(BM_OggSpeechLine);

// vorbisfile reading the same bytes from memory into 16-bit little-endian samples, in the same
// pieces, from the start to the end of the stream each run.
using benchkit::MemoryOgg;

void BM_VorbisfileSpeechLine(benchmark::State& state) {
    const std::string bytes = sampleBytes("speech_line.ogg");
    MemoryOgg source{bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks = MemoryOgg::callbacks();
    if (bytes.empty() || ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
        state.SkipWithError("the data was refused");
        return;
    }
    const u32 piece = 22050 * 2 / 5;
    std::vector<char> buffer(piece);
    u64 produced = 0;
    for (auto _ : state) {
        ov_pcm_seek(&file, 0);
        for (;;) {
            // A piece is filled whole, as the source's read does, unless the stream ends.
            u32 filled = 0;
            while (filled < piece) {
                int section = 0;
                const long got = ov_read(&file, buffer.data() + filled, int(piece - filled), 0, 2, 1, &section);
                if (got <= 0) break;
                filled += u32(got);
            }
            produced += filled;
            if (filled < piece) break;
        }
    }
    ov_clear(&file);
    state.SetBytesProcessed(static_cast<i64>(produced));
}
BENCHMARK(BM_VorbisfileSpeechLine);

void BM_WavTenSeconds(benchmark::State& state) {
    std::string data(44100 * 4 * 10, '\x11');
    auto le32 = [](u32 v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string fmt = std::string("\x01\x00\x02\x00", 4) + le32(44100) + le32(44100 * 4) + std::string("\x04\x00\x10\x00", 4);
    std::string bytes = "RIFF" + le32(static_cast<u32>(4 + 24 + 8 + data.size())) + "WAVEfmt " + le32(16) + fmt +
                        "data" + le32(static_cast<u32>(data.size())) + data;
    decodeWhole(state, &createWavSource, bytes, 44100 * 4 / 5);
}
BENCHMARK(BM_WavTenSeconds);

}  // namespace

BENCHMARK_MAIN();
