// Movie decoding at 1024 x 768: the engine's decode, RGB conversion and upload of every frame into
// its OpenGL texture, beside bare libtheora decoding of the same file with a plain conversion of each
// frame and a plain glTexSubImage2D of it into a texture of the same size, alone and in turn (their
// ratio), and the CPU share of a movie with its soundtrack at real-time pace (60 updates a second).
// Both sides must give the same frames, pixel for pixel, or the benchmark ends with an error.
#include <benchmark/benchmark.h>

#include <theora/theoradec.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "BareGlKit.h"
#include "MovieWriter.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "sound/cMovieStream.h"

namespace {

constexpr u32 kFrames = 50;
constexpr u32 kFps = 25;
constexpr u32 kWidth = 1024, kHeight = 768;

const std::vector<u8>& clip(bool audio) {
    static std::vector<u8> bytes[2];
    std::vector<u8>& b = bytes[audio ? 1 : 0];
    if (b.empty()) {
        MovieClipSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.frames = kFrames;
        settings.fps = kFps;
        settings.audioRate = audio ? 44100 : 0;
        b = writeMovieClip(settings);
    }
    return b;
}

// Called with every frame a side produced, for comparing the two sides.
using FrameSeen = std::function<void(const std::vector<u32>&)>;

// One pass of the engine over the clip: decode up to each frame's time, convert, and upload into the
// texture's OpenGL texture (as binding it for a draw does).
u64 enginePass(cMovieStream& movie, std::vector<u32>& pixels, cDirectGraphicsTexture& texture, const FrameSeen& seen = {}) {
    u64 frames = 0;
    SoundCursor cursor;
    movie.rewind(cursor);
    movie.silenceAudio(cursor);
    movie.advanceClock(cursor, 0.5 / kFps);
    while (movie.isActive(cursor)) {
        movie.synchronize(cursor);
        if (movie.updateFrame(cursor, pixels.data())) {
            texture.setPixels(pixels.data(), movie.width(), movie.height());
            benchmark::DoNotOptimize(texture.deviceTexture());
            if (seen) seen(pixels);
            ++frames;
        }
        movie.advanceClock(cursor, 1.0 / kFps);
    }
    glFinish();
    return frames;
}

// The bare side's conversion of a decoded frame to ARGB with the BT.601 studio-range integers the
// engine uses, written out plainly: the chroma terms once per chroma sample, then each pixel's luma.
void convertFrame(const th_info& info, th_ycbcr_buffer planes, u32* out) {
    const u32 xShift = (info.pixel_fmt & 1) ? 0 : 1;
    const u32 yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    auto clamp = [](int v) { return u32(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (u32 row = 0; row < info.pic_height; ++row) {
        const u32 fy = row + info.pic_y;
        const u8* luma = planes[0].data + ptrdiff_t(fy) * planes[0].stride;
        const u8* cbs = planes[1].data + ptrdiff_t(fy >> yShift) * planes[1].stride;
        const u8* crs = planes[2].data + ptrdiff_t(fy >> yShift) * planes[2].stride;
        u32 chroma = ~0u;
        int red = 0, green = 0, blue = 0;
        for (u32 col = 0; col < info.pic_width; ++col) {
            const u32 fx = col + info.pic_x;
            if ((fx >> xShift) != chroma) {
                chroma = fx >> xShift;
                const int cb = cbs[chroma], cr = crs[chroma];
                red = (409 * cr - 52352) >> 8;
                green = ((100 * cb - 12800) >> 8) + ((208 * cr - 26624) >> 8);
                blue = (516 * cb - 66048) >> 8;
            }
            const int y = (298 * luma[fx] - 4768) >> 8;
            *out++ = 0xFF000000u | clamp(y + red) << 16 | clamp(y - green) << 8 | clamp(y + blue);
        }
    }
}

// The bare side's texture: a 1024 x 768 BGRA texture made with plain OpenGL calls.
GLuint bareTexture() {
    static GLuint texture = 0;
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return texture;
}

// One pass of bare libtheora over the same file: every packet decoded, its frame converted into
// `frame` and uploaded with glTexSubImage2D.
u64 barePass(const std::vector<u8>& bytes, std::vector<u32>& frame, const FrameSeen& seen = {}) {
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
    glBindTexture(GL_TEXTURE_2D, bareTexture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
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
            const int result = th_decode_packetin(decoder, &packet, &granule);
            if (result == 0 || result == TH_DUPFRAME) {
                th_ycbcr_buffer planes;
                th_decode_ycbcr_out(decoder, planes);
                frame.resize(size_t(info.pic_width) * info.pic_height);
                convertFrame(info, planes, frame.data());
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(info.pic_width), GLsizei(info.pic_height), GL_BGRA,
                                GL_UNSIGNED_BYTE, frame.data());
                if (seen) seen(frame);
                ++frames;
            }
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish();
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

// Both sides once over the clip, frame by frame: the same number of frames, each the same pixels.
// Otherwise they did not do the same work, and what is wrong is said on stderr.
bool sameFrames() {
    EngineSide side(clip(false));
    std::vector<std::vector<u32>> engineFrames, bareFrames;
    std::vector<u32> frame;
    enginePass(*side.movie, side.pixels, *side.texture, [&](const std::vector<u32>& f) { engineFrames.push_back(f); });
    barePass(clip(false), frame, [&](const std::vector<u32>& f) { bareFrames.push_back(f); });
    if (engineFrames.size() != bareFrames.size() || engineFrames.empty()) {
        std::fprintf(stderr, "error: the engine gave %zu frames, bare libtheora %zu\n", engineFrames.size(), bareFrames.size());
        return false;
    }
    for (size_t f = 0; f < engineFrames.size(); ++f) {
        const std::vector<u32>& a = engineFrames[f];
        const std::vector<u32>& b = bareFrames[f];
        if (a.size() != b.size()) {
            std::fprintf(stderr, "error: frame %zu: the engine gave %zu pixels, bare libtheora %zu\n", f, a.size(), b.size());
            return false;
        }
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        if (differing) {
            std::fprintf(stderr, "error: frame %zu: %zu pixels differ between the engine and bare libtheora\n", f, differing);
            return false;
        }
    }
    std::printf("both sides: %zu frames of %u x %u, every pixel the same\n", engineFrames.size(), kWidth, kHeight);
    return true;
}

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

void BM_BareTheoraDecodeAndUpload(benchmark::State& state) {
    const std::vector<u8>& bytes = clip(false);
    std::vector<u32> frame;
    u64 frames = 0;
    for (auto _ : state) frames += barePass(bytes, frame);
    setFrameCounters(state, frames);
}

// CPU time of the process: the decode, the conversion and the upload run on this thread, but a
// driver may hand work to its own threads.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both sides in turn within each iteration, so that a change in the machine's load falls on both:
// ratio is the engine's CPU time over the bare side's, wall_ratio the same by the same wall clock.
void BM_MovieOverBareRatio(benchmark::State& state) {
    EngineSide side(clip(false));
    const std::vector<u8>& bytes = clip(false);
    std::vector<u32> frame;
    double engine = 0.0, bare = 0.0, engineWall = 0.0, bareWall = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const double t0 = processSeconds();
        const Clock::time_point w0 = Clock::now();
        benchmark::DoNotOptimize(enginePass(*side.movie, side.pixels, *side.texture));
        const double t1 = processSeconds();
        const Clock::time_point w1 = Clock::now();
        benchmark::DoNotOptimize(barePass(bytes, frame));
        const double t2 = processSeconds();
        const Clock::time_point w2 = Clock::now();
        engine += t1 - t0;
        bare += t2 - t1;
        engineWall += std::chrono::duration<double>(w1 - w0).count();
        bareWall += std::chrono::duration<double>(w2 - w1).count();
    }
    state.counters["ratio"] = bare > 0 ? engine / bare : 0.0;
    state.counters["wall_ratio"] = bareWall > 0 ? engineWall / bareWall : 0.0;
}

// The whole clip with its soundtrack, paced like the game: 60 updates per movie second, the
// soundtrack read as the sound device refills (every 200 ms, 0.25 s ahead), each new frame
// uploaded into the texture. cpu_share is the CPU time spent per second of movie.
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
        const double start = processSeconds();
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
                benchmark::DoNotOptimize(texture.deviceTexture());
            }
            movie.advanceClock(cursor, dt);
        }
        glFinish();
        cpuSeconds += processSeconds() - start;
        movieSeconds += step * dt;
    }
    state.counters["cpu_share_pct"] = 100.0 * cpuSeconds / (movieSeconds > 0 ? movieSeconds : 1.0);
}

}  // namespace

BENCHMARK(BM_MovieDecodeAndUpload)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareTheoraDecodeAndUpload)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MovieOverBareRatio)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_MovieRealTimeShare)->Unit(benchmark::kMillisecond);

// Every case uploads through OpenGL: the device opens first, and the two sides are compared frame
// by frame before anything is timed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const baregl::Device device = baregl::openDevice("movie decode", false, false);
    if (!device.graphics) return device.exitCode;
    if (!sameFrames()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
