// PNG and JPEG decoding of a 1024 x 768 image: the texture loader beside libpng's own simplified
// reader (png_image_*) of the same file, both into 32-bit BGRA pixels, and beside libjpeg decoding
// the same picture's JPEG file into 32-bit BGRX pixels, alone and in turn (their ratio).
#include <benchmark/benchmark.h>
#include <png.h>
#include <time.h>

#include <cstring>
#include <vector>

#include "ReferenceKit.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cDirectGraphicsTexture.h"

namespace {

// A photo-like 1024 x 768 RGBA image: smooth gradients with some noise, so the compressed size
// and the filters are realistic.
const std::vector<u8>& pngFile() {
    static const std::vector<u8> file = [] {
        cImage image;
        image.allocate(1024, 768, kPixelA8R8G8B8);
        u32 noise = 12345;
        for (u32 y = 0; y < 768; ++y) {
            u8* row = image.row(y);
            for (u32 x = 0; x < 1024; ++x) {
                noise = noise * 1103515245 + 12345;
                const u32 n = (noise >> 16) & 7;
                row[x * 4 + 0] = u8((x / 4 + n) & 0xFF);
                row[x * 4 + 1] = u8((y / 3 + n) & 0xFF);
                row[x * 4 + 2] = u8(((x + y) / 7) & 0xFF);
                row[x * 4 + 3] = u8(0xFF - ((x * y) >> 12));
            }
        }
        std::vector<u8> out;
        encodePng(image, out);
        return out;
    }();
    return file;
}

// The same picture as a JPEG file (quality 90).
const std::vector<u8>& jpegFile() {
    static const std::vector<u8> file = [] {
        cImage image;
        std::vector<u8> out;
        if (decodePng(pngFile().data(), pngFile().size(), image) == kImageOk) encodeJpeg(image, out);
        return out;
    }();
    return file;
}

void textureLoader(benchmark::State& state, const std::vector<u8>& file) {
    cMemoryStream stream;
    stream.write(file.data(), u32(file.size()));
    for (auto _ : state) {
        stream.seek(0, cStream::kBegin);
        cDirectGraphicsTexture texture(stream, 0, kPoolManaged);
        benchmark::DoNotOptimize(texture.image().pixels.data());
        if (!texture.hasTexture()) state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 4);
}
void TextureLoader(benchmark::State& state) { textureLoader(state, pngFile()); }
BENCHMARK(TextureLoader)->Unit(benchmark::kMillisecond);

void LibpngSimplified(benchmark::State& state) {
    const std::vector<u8>& file = pngFile();
    std::vector<u8> pixels;
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
            state.SkipWithError("begin failed");
            break;
        }
        image.format = PNG_FORMAT_BGRA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            state.SkipWithError("finish failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(LibpngSimplified)->Unit(benchmark::kMillisecond);

void TextureLoaderJpeg(benchmark::State& state) {
    if (jpegFile().empty()) {
        state.SkipWithError("the JPEG file could not be made");
        return;
    }
    textureLoader(state, jpegFile());
}
BENCHMARK(TextureLoaderJpeg)->Unit(benchmark::kMillisecond);


void Libjpeg(benchmark::State& state) {
    const std::vector<u8>& file = jpegFile();
    if (file.empty()) {
        state.SkipWithError("the JPEG file could not be made");
        return;
    }
    std::vector<u8> pixels;
    for (auto _ : state) {
        reference::decodeJpeg(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(Libjpeg)->Unit(benchmark::kMillisecond);

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The texture loader and libjpeg in turn within each iteration, so that a change in the machine's
// speed falls on both sides alike: ratio is the loader's CPU time over libjpeg's.
void TextureLoaderJpegOverLibjpegRatio(benchmark::State& state) {
    const std::vector<u8>& file = jpegFile();
    if (file.empty()) {
        state.SkipWithError("the JPEG file could not be made");
        return;
    }
    cMemoryStream stream;
    stream.write(file.data(), u32(file.size()));
    std::vector<u8> pixels;
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        {
            stream.seek(0, cStream::kBegin);
            cDirectGraphicsTexture texture(stream, 0, kPoolManaged);
            benchmark::DoNotOptimize(texture.image().pixels.data());
        }
        const double t1 = threadSeconds();
        reference::decodeJpeg(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
        const double t2 = threadSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
}
BENCHMARK(TextureLoaderJpegOverLibjpegRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
