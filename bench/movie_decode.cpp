// Movie decoding at 1024 x 768: the engine's decode, RGB conversion and texture upload of every
// frame beside bare libtheora decoding of the same file (no conversion), alone and in turn (their
// ratio), and the CPU share of a movie with its soundtrack at real-time pace (60 updates a second).
#include <benchmark/benchmark.h>

#include <theora/theoradec.h>

#include <time.h>

#include <ctime>
#include <memory>
#include <vector>

#include "MovieWriter.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "sound/cMovieStream.h"

namespace {

constexpr u32 kFrames = 50;
constexpr u32 kFps = 25;

const std::vector<u8>& clip(bool audio) {
    static std::vector<u8> bytes[2];
    std::vector<u8>& b = bytes[audio ? 1 : 0];
    if (b.empty()) {
        MovieClipSettings settings;
        settings.width = 1024;
        settings.height = 768;
        settings.frames = kFrames;
        settings.fps = kFps;
        settings.audioRate = audio ? 44100 : 0;
        b = writeMovieClip(settings);
    }
    return b;
}

// One pass of the engine over the clip: decode up to each frame's time, convert, upload.
u64 enginePass(cMovieStream& movie, std::vector<u32>& pixels, cDirectGraphicsTexture& texture) {
    u64 frames = 0;
    SoundCursor cursor;
    movie.rewind(cursor);
    movie.silenceAudio(cursor);
    movie.advanceClock(cursor, 0.5 / kFps);
    while (movie.isActive(cursor)) {
        movie.synchronize(cursor);
        if (movie.updateFrame(cursor, pixels.data())) {
            texture.setPixels(pixels.data(), movie.width(), movie.height());
            ++frames;
        }
        movie.advanceClock(cursor, 1.0 / kFps);
    }
    return frames;
}

// One pass of bare libtheora over the same file: every packet decoded and its planes taken.
u64 barePass(const std::vector<u8>& bytes) {
    u64 frames = 0;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, long(bytes.size()));
    ogg_stream_state stream;
    bool haveStream = false;
    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) > 0) {
        if (!haveStream && ogg_page_bos(&page)) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            ogg_stream_pagein(&stream, &page);
            if (ogg_stream_packetout(&stream, &packet) == 1 && th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                haveStream = true;
            } else {
                ogg_stream_clear(&stream);
            }
            continue;
        }
        if (!haveStream) continue;
        ogg_stream_pagein(&stream, &page);
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (!decoder) {
                if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) continue;
                decoder = th_decode_alloc(&info, setup);
                int level = 0;
                th_decode_ctl(decoder, TH_DECCTL_GET_PPLEVEL_MAX, &level, sizeof(level));
                th_decode_ctl(decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
            }
            ogg_int64_t granule = 0;
            if (th_decode_packetin(decoder, &packet, &granule) == 0) {
                th_ycbcr_buffer planes;
                th_decode_ycbcr_out(decoder, planes);
                benchmark::DoNotOptimize(planes[0].data);
                ++frames;
            }
        }
    }
    if (decoder) th_decode_free(decoder);
    if (setup) th_setup_free(setup);
    if (haveStream) ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_sync_clear(&sync);
    return frames;
}

struct EngineSide {
    cMemoryStream memory;
    std::unique_ptr<cMovieStream> movie;
    std::vector<u32> pixels;
    std::unique_ptr<cDirectGraphicsTexture> texture;
    explicit EngineSide(const std::vector<u8>& bytes) {
        memory.write(bytes.data(), u32(bytes.size()));
        movie = std::make_unique<cMovieStream>(SoundDataWindow(&memory, nullptr, 0, i32(bytes.size())));
        pixels.resize(size_t(movie->width()) * movie->height());
        texture = std::make_unique<cDirectGraphicsTexture>(movie->width(), movie->height(), kPixelA8R8G8B8,
                                                           kPoolManaged, false);
    }
};

void setFrameCounters(benchmark::State& state, u64 frames) {
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["s_per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MovieDecodeAndUpload(benchmark::State& state) {
    EngineSide side(clip(false));
    u64 frames = 0;
    for (auto _ : state) frames += enginePass(*side.movie, side.pixels, *side.texture);
    setFrameCounters(state, frames);
}

void BM_BareTheoraDecode(benchmark::State& state) {
    const std::vector<u8>& bytes = clip(false);
    u64 frames = 0;
    for (auto _ : state) frames += barePass(bytes);
    setFrameCounters(state, frames);
}

// CPU time of this thread: time spent waiting for a shared core is not counted.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both sides in turn within each iteration, so that a change in the machine's load falls on both:
// ratio is the engine's CPU time over the bare decoder's.
void BM_MovieOverBareRatio(benchmark::State& state) {
    EngineSide side(clip(false));
    const std::vector<u8>& bytes = clip(false);
    double engine = 0.0, bare = 0.0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        benchmark::DoNotOptimize(enginePass(*side.movie, side.pixels, *side.texture));
        const double t1 = threadSeconds();
        benchmark::DoNotOptimize(barePass(bytes));
        const double t2 = threadSeconds();
        engine += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare > 0 ? engine / bare : 0.0;
}

// The whole clip with its soundtrack, paced like the game: 60 updates per movie second, the
// soundtrack read as the sound device refills (every 200 ms, 0.25 s ahead). cpu_share is the CPU
// time spent per second of movie.
void BM_MovieRealTimeShare(benchmark::State& state) {
    const std::vector<u8>& bytes = clip(true);
    cMemoryStream memory;
    memory.write(bytes.data(), u32(bytes.size()));
    cMovieStream movie(SoundDataWindow(&memory, nullptr, 0, i32(bytes.size())));
    std::vector<u32> pixels(size_t(movie.width()) * movie.height());
    cDirectGraphicsTexture texture(movie.width(), movie.height(), kPixelA8R8G8B8, kPoolManaged, false);
    std::vector<u8> audio(44100);
    double cpuSeconds = 0.0, movieSeconds = 0.0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        SoundCursor cursor;
        movie.rewind(cursor);
        u64 delivered = 0;
        const double dt = 1.0 / 60.0;
        int step = 0;
        for (; movie.isActive(cursor) && step < 60 * 10; ++step) {
            const double heard = step * dt;
            if (step % 12 == 0) {
                const u64 target = u64((heard + 0.25) * 44100) * 4;
                while (delivered < target && !cursor.endOfData)
                    delivered += movie.read(cursor, audio.data(), u32(audio.size()));
            }
            cursor.bytesPlayed = u32(u64(heard * 44100) * 4);
            movie.synchronize(cursor);
            if (movie.updateFrame(cursor, pixels.data())) {
                texture.setPixels(pixels.data(), movie.width(), movie.height());
            }
            movie.advanceClock(cursor, dt);
        }
        cpuSeconds += double(std::clock() - start) / CLOCKS_PER_SEC;
        movieSeconds += step * dt;
    }
    state.counters["cpu_share_pct"] = 100.0 * cpuSeconds / (movieSeconds > 0 ? movieSeconds : 1.0);
}

}  // namespace

BENCHMARK(BM_MovieDecodeAndUpload)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareTheoraDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MovieOverBareRatio)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_MovieRealTimeShare)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
