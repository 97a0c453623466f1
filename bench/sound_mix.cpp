// Sound device costs with 32 playing streams: the mixer's work per second of audio (the output
// callback), the streaming thread's refills per second of audio, from WAV and Ogg Vorbis sources,
// and the whole path (refills plus mixing) beside plain vorbisfile decoding and a plain mix loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include "MemoryOggKit.h"
#include "app/cResource.h"
#include "core/cStream.h"
#include "platform/PlatformAudio.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/BytesAccessor.h"
#include "support/WavBytes.h"

namespace {

constexpr u32 kRate = 44100;
constexpr int kStreams = 32;
constexpr u32 kChunkFrames = kRate / 5;  // what plays between two wake-ups of the thread

// Ten seconds of 16-bit stereo at 44100 Hz.
std::vector<u8> makeWav() {
    const u32 frames = kRate * 10;
    std::vector<u8> out = soundtest::pcm16Header(2, kRate, frames);
    for (u32 f = 0; f < frames; ++f) {
        soundtest::put16(out, (f * 37) & 0x3FFF);
        soundtest::put16(out, (f * 53) & 0x3FFF);
    }
    return out;
}

// The sample music track; searched from the environment's source folder, the current folder and
// the folders above the program.
std::vector<u8> loadOgg() {
    std::vector<std::filesystem::path> roots;
    if (const char* dir = std::getenv("VELMOR_SOURCE_DIR")) roots.emplace_back(dir);
    roots.emplace_back(".");
    roots.emplace_back("..");
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        roots.push_back(exe.parent_path().parent_path().parent_path());
        roots.push_back(exe.parent_path().parent_path());
    }
    for (const auto& root : roots) {
        std::ifstream in(root / "content" / "audio_pack" / "music_loop.ogg", std::ios::binary);
        if (in) return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }
    return {};
}

// The sample music track, read once (empty when it is missing).
const std::vector<u8>& sampleOggBytes() {
    static const std::vector<u8> ogg = loadOgg();
    return ogg;
}

// The sample music track; null, with the benchmark marked skipped, when it is missing.
const std::vector<u8>* sampleOgg(benchmark::State& state) {
    const std::vector<u8>& ogg = sampleOggBytes();
    if (!ogg.empty()) return &ogg;
    state.SkipWithError("content/audio_pack/music_loop.ogg not found (set VELMOR_SOURCE_DIR)");
    return nullptr;
}

// 32 looping instances playing on a device whose mixer the benchmark drives.
struct Streams {
    cDirectSound device{cDirectSound::Output::kMixerOnly};
    cSndChannel channel;
    std::vector<cSoundResource*> sounds;
    std::vector<std::unique_ptr<cDirectSoundBuffer>> instances;
    std::vector<i16> out = std::vector<i16>(kRate * 2);
    double secondsPerPass = 0.0;  // audio played per refill pass

    explicit Streams(const std::vector<u8>& bytes) {
        for (int i = 0; i < kStreams; ++i) {
            auto* sound = new cSoundResource(NameId("bench_sound_" + std::to_string(i) + "_" + std::to_string(bytes.size())),
                                             new cBytesAccessor(bytes));
            sound->addRef();
            sounds.push_back(sound);
            auto instance = std::make_unique<cDirectSoundBuffer>(device, &channel, sound);
            if (!instance->hasBuffer()) continue;
            instance->setLoop(true);
            instance->play();
            instance->applyVolume(0.3f);
            // Spread the streams so that they do not refill in step.
            device.mixer()->mix(out.data(), kRate / 97);
            instances.push_back(std::move(instance));
        }
    }
    ~Streams() {
        instances.clear();
        for (cSoundResource* sound : sounds) {
            sound->release();
            delete sound;
        }
    }
    void refillPass() {
        cSoundDeviceLock guard(device);
        for (auto& instance : instances) instance->refill();
    }
};

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("SDL_AUDIODRIVER", "velmor-no-such-driver", 1);  // the manager (decoders) stays silent
    cSnd::instance();
}

// The CPU time of the calling thread, in seconds: the clock of both sides of the refill comparison
// (the refill and the bare decode run on the benchmark's thread).
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The output callback's work: one second of audio from 32 streams.
void BM_MixOneSecond(benchmark::State& state) {
    setUp();
    Streams streams(makeWav());
    for (auto _ : state) {
        streams.device.mixer()->mix(streams.out.data(), kRate);
        benchmark::DoNotOptimize(streams.out.data());
    }
    state.counters["streams"] = static_cast<double>(streams.instances.size());
    state.SetLabel("time per iteration = CPU per second of audio");
}

// The streaming thread's work for one second of audio: five wake-ups, each refilling what 200 ms of
// mixing has played in every stream (the mixing itself is not counted).
void refillOneSecond(benchmark::State& state, const std::vector<u8>& bytes, const char* label) {
    setUp();
    if (bytes.empty()) {
        state.SkipWithError("content/audio_pack/music_loop.ogg not found (set VELMOR_SOURCE_DIR)");
        return;
    }
    Streams streams(bytes);
    for (auto _ : state) {
        double seconds = 0.0;
        for (int wake = 0; wake < 5; ++wake) {
            streams.device.mixer()->mix(streams.out.data(), kChunkFrames);
            const double start = threadSeconds();
            streams.refillPass();
            seconds += threadSeconds() - start;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["streams"] = static_cast<double>(streams.instances.size());
    state.SetLabel(label);
}

void BM_RefillOneSecondWav(benchmark::State& state) {
    static const std::vector<u8> wav = makeWav();
    refillOneSecond(state, wav, "PCM WAV sources; time per iteration = thread CPU per second of audio");
}

void BM_RefillOneSecondOgg(benchmark::State& state) {
    refillOneSecond(state, sampleOggBytes(), "Ogg Vorbis sources; time per iteration = thread CPU per second of audio");
}

// The same second of 32 streams decoded by plain vorbisfile from memory, for comparison with the
// Ogg refills above.
using benchkit::MemoryOgg;

void BM_BareVorbisDecodeOneSecond(benchmark::State& state) {
    const std::vector<u8>* music = sampleOgg(state);
    if (!music) return;
    const std::vector<u8>& ogg = *music;
    const ov_callbacks callbacks = MemoryOgg::callbacks();
    std::vector<MemoryOgg> sources(kStreams, MemoryOgg{ogg});
    std::vector<OggVorbis_File> files(kStreams);
    for (int i = 0; i < kStreams; ++i) {
        if (ov_open_callbacks(&sources[i], &files[i], nullptr, 0, callbacks) != 0) {
            state.SkipWithError("vorbisfile cannot open the sample");
            return;
        }
    }
    const vorbis_info* info = ov_info(&files[0], -1);
    const long bytesPerSecond = info->rate * info->channels * 2;
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        const double start = threadSeconds();
        for (auto& file : files) {
            for (long left = bytesPerSecond; left > 0;) {
                int section = 0;
                const long got = ov_read(&file, buffer.data(), static_cast<int>(std::min<long>(left, 4096)), 0, 2, 1, &section);
                if (got <= 0) {
                    ov_pcm_seek(&file, 0);  // loop, as the streams do
                    continue;
                }
                left -= got;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        state.SetIterationTime(threadSeconds() - start);
    }
    for (auto& file : files) ov_clear(&file);
    state.SetLabel("plain vorbisfile, 32 streams; time per iteration = thread CPU per second of audio");
}

// Mean absolute sample of a mixed piece: both end-to-end sides report it, so a side that mixes
// silence or fewer streams shows.
double meanLevel(const i16* samples, size_t count) {
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) sum += std::abs(static_cast<double>(samples[i]));
    return count ? sum / static_cast<double>(count) : 0.0;
}

// The mean level over the sample's whole loop (eight seconds), mixed after the timed part: the
// mix of streams at fixed offsets repeats with the loop, so both sides must give the same figure.
template <typename OneSecond>
double loopLevel(OneSecond& oneSecond) {
    constexpr int kLoopSeconds = 8;
    double level = 0.0;
    for (int second = 0; second < kLoopSeconds; ++second) oneSecond(&level);
    return level / (kLoopSeconds * 5);
}

// One second of the game's work for 32 looping Ogg Vorbis streams, end to end: five wake-ups of the
// streaming thread, each after the output callback has mixed the 200 ms it refills.
void BM_OggEndToEndOneSecond(benchmark::State& state) {
    setUp();
    const std::vector<u8>* music = sampleOgg(state);
    if (!music) return;
    const std::vector<u8>& ogg = *music;
    Streams streams(ogg);
    // Adds each mixed piece's level to level, when asked.
    auto oneSecond = [&](double* level) {
        for (int wake = 0; wake < 5; ++wake) {
            streams.device.mixer()->mix(streams.out.data(), kChunkFrames);
            streams.refillPass();
            if (level) *level += meanLevel(streams.out.data(), kChunkFrames * 2);
        }
    };
    for (auto _ : state) oneSecond(nullptr);
    state.counters["streams"] = static_cast<double>(streams.instances.size());
    state.counters["level"] = loopLevel(oneSecond);
    state.SetLabel("our sources, rings and mixer; time per iteration = CPU per second of audio");
}

// The same 32 streams without our layers: vorbisfile decodes each straight from memory, SDL's audio
// stream converts it to the output rate (as the mixer does for any other rate), and a plain loop
// adds the samples at the streams' gain and clamps them to 16 bits.
struct BareStream {
    MemoryOgg source;
    OggVorbis_File file{};
    SDL_AudioStream* converter = nullptr;
    bool open = false;
    long rate = 0;
    int frameBytes = 0;

    explicit BareStream(const std::vector<u8>& bytes) : source{bytes} {}
    ~BareStream() {
        if (converter) SDL_FreeAudioStream(converter);
        if (open) ov_clear(&file);
    }
    BareStream(const BareStream&) = delete;
    BareStream& operator=(const BareStream&) = delete;
};

void BM_BareOggEndToEndOneSecond(benchmark::State& state) {
    const std::vector<u8>* music = sampleOgg(state);
    if (!music) return;
    const std::vector<u8>& ogg = *music;
    const ov_callbacks callbacks = MemoryOgg::callbacks();
    std::vector<std::unique_ptr<BareStream>> streams;
    for (int i = 0; i < kStreams; ++i) {
        auto stream = std::make_unique<BareStream>(ogg);
        stream->open = ov_open_callbacks(&stream->source, &stream->file, nullptr, 0, callbacks) == 0;
        const vorbis_info* info = stream->open ? ov_info(&stream->file, -1) : nullptr;
        if (!info) {
            state.SkipWithError("vorbisfile cannot open the sample");
            return;
        }
        stream->rate = info->rate;
        stream->frameBytes = info->channels * 2;
        if (info->rate != static_cast<long>(kRate) || info->channels != 2) {
            stream->converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                                   static_cast<int>(info->rate), AUDIO_S16SYS, 2, static_cast<int>(kRate));
            if (!stream->converter) {
                state.SkipWithError("SDL cannot convert the sample's format");
                return;
            }
        }
        streams.push_back(std::move(stream));
    }
    const float gain = platform::volumeLevelToGain(cDirectSoundBuffer::volumeToLevel(0.3f));
    std::vector<float> accum(kChunkFrames * 2);
    std::vector<i16> pcm(kChunkFrames * 2);
    std::vector<i16> out(kChunkFrames * 2);
    std::vector<char> decoded(kChunkFrames * 4 + 64);
    // Decodes need bytes of output into pcm (through the converter when there is one).
    auto fetch = [&](BareStream& s, int need) {
        auto decode = [&](char* to, int bytes) {
            int section = 0;
            long got = ov_read(&s.file, to, bytes, 0, 2, 1, &section);
            if (got <= 0) {
                ov_pcm_seek(&s.file, 0);  // loop
                got = ov_read(&s.file, to, bytes, 0, 2, 1, &section);
            }
            return got > 0 ? static_cast<int>(got) : 0;
        };
        if (!s.converter) {
            auto* to = reinterpret_cast<char*>(pcm.data());
            for (int have = 0; have < need;) {
                const int got = decode(to + have, need - have);
                if (got == 0) break;
                have += got;
            }
            return;
        }
        while (SDL_AudioStreamAvailable(s.converter) < need) {
            // What is missing at the source's rate and a little more, put in one piece.
            const int missing = need - SDL_AudioStreamAvailable(s.converter);
            const int frames = static_cast<int>(static_cast<i64>(missing / 4) * s.rate / kRate) + 8;
            const int bytes = std::min(frames * s.frameBytes, static_cast<int>(decoded.size()));
            int have = 0;
            while (have < bytes) {
                const int got = decode(decoded.data() + have, bytes - have);
                if (got == 0) break;
                have += got;
            }
            if (have == 0) break;
            SDL_AudioStreamPut(s.converter, decoded.data(), have);
        }
        SDL_AudioStreamGet(s.converter, pcm.data(), need);
    };
    // The same spread as the device's streams: each one is ahead of the next by kRate / 97 frames.
    for (int i = 0; i < kStreams; ++i) {
        for (u32 ahead = (kStreams - i) * (kRate / 97); ahead > 0;) {
            const u32 frames = std::min(ahead, kChunkFrames);
            fetch(*streams[i], static_cast<int>(frames * 4));
            ahead -= frames;
        }
    }
    auto oneSecond = [&](double* level) {
        for (int wake = 0; wake < 5; ++wake) {
            std::fill(accum.begin(), accum.end(), 0.0f);
            for (auto& stream : streams) {
                fetch(*stream, static_cast<int>(kChunkFrames * 4));
                for (size_t i = 0; i < accum.size(); ++i) accum[i] += static_cast<float>(pcm[i]) * gain;
            }
            for (size_t i = 0; i < accum.size(); ++i) {
                out[i] = static_cast<i16>(std::lrint(std::clamp(accum[i], -32768.0f, 32767.0f)));
            }
            benchmark::DoNotOptimize(out.data());
            if (level) *level += meanLevel(out.data(), out.size());
        }
    };
    for (auto _ : state) oneSecond(nullptr);
    state.counters["streams"] = static_cast<double>(streams.size());
    state.counters["level"] = loopLevel(oneSecond);
    state.SetLabel("plain vorbisfile, SDL conversion and mix loop; time per iteration = CPU per second of audio");
}

}  // namespace

BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillOneSecondWav)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillOneSecondOgg)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVorbisDecodeOneSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OggEndToEndOneSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareOggEndToEndOneSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
