// Reading 2,000 small resources from an "rpfe" pack beside the same loose files, and writing a pack
// beside a plain copy of the same bytes; prints the two ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "app/cResourceManager.h"
#include "app/cResourcesContainer.h"
#include "core/cLog.h"
#include "core/cStream.h"

namespace {

constexpr int kFiles = 2000;
constexpr size_t kFileSize = 8 * 1024;

class cBenchResource : public cRegisteredResource<cBenchResource> {
public:
    cBenchResource(const NameId& name, cDataAccessor* accessor) : cRegisteredResource(name, accessor) {}
    bool load() override { return true; }
    bool unload() override { return true; }
    const NameId& typeId() const override {
        static const NameId id("bench_data");
        return id;
    }
};

// The content folder, its pack, and both mounted.
struct Content {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "velmor_bench_packs";
    std::string folder = (root / "bench_loose").string();
    std::string pack = (root / "bench_pack.rpfe").string();

    Content() {
        cLog::setEchoToStderr(false);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(folder);
        std::string bytes(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b * 31 + i);
            std::ofstream((std::filesystem::path(folder) / ("file_" + std::to_string(i) + ".bdat")).string(),
                          std::ios::binary)
                << bytes;
        }
        cResourceManager* manager = cResourceManager::instance();
        manager->registerCreator(NameId("bench_data"), &createResource<cBenchResource>);
        manager->registerExtension("bdat", NameId("bench_data"));
        manager->addContainer(folder);
        manager->writePackFile(folder, pack);
        manager->addContainer(pack);
    }
    ~Content() { std::filesystem::remove_all(root); }
};

Content& content() {
    static Content c;
    return c;
}

std::map<std::string, double> g_seconds;  // real time per iteration, by benchmark name

u64 readEvery(const std::string& key) {
    u64 total = 0;
    cMemoryStream bytes;
    for (cResource* r : cResourceManager::instance()->findContainer(key)->resources()) {
        r->accessor()->readAll(bytes);
        total += bytes.size();
    }
    return total;
}

void BM_ReadAll_Pack(benchmark::State& state) {
    const std::string key = content().pack;
    readEvery(key);  // warm cache
    for (auto _ : state) benchmark::DoNotOptimize(readEvery(key));
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<i64>(kFileSize));
}
BENCHMARK(BM_ReadAll_Pack)->Unit(benchmark::kMillisecond);

void BM_ReadAll_LooseFiles(benchmark::State& state) {
    const std::string key = content().folder;
    readEvery(key);
    for (auto _ : state) benchmark::DoNotOptimize(readEvery(key));
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<i64>(kFileSize));
}
BENCHMARK(BM_ReadAll_LooseFiles)->Unit(benchmark::kMillisecond);

// Mounting: reading the pack's index and creating its resources, beside scanning the folder tree
// and creating the same resources.
void mountEvery(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        cResourcesContainer container(path);
        benchmark::DoNotOptimize(container.resources().size());
    }
}
void BM_Mount_Pack(benchmark::State& state) { mountEvery(state, content().pack); }
BENCHMARK(BM_Mount_Pack)->Unit(benchmark::kMillisecond);
void BM_Mount_LooseFiles(benchmark::State& state) { mountEvery(state, content().folder); }
BENCHMARK(BM_Mount_LooseFiles)->Unit(benchmark::kMillisecond);

// Streaming readers (images, sounds, movies) take a resource in small pieces through its stream.
constexpr u32 kPiece = 256;

u64 streamEvery(const std::string& key) {
    u64 total = 0;
    u8 piece[kPiece];
    for (cResource* r : cResourceManager::instance()->findContainer(key)->resources()) {
        cDataAccessor* accessor = r->accessor();
        cStream* stream = accessor->getStream();
        stream->seek(0, cStream::kBegin);
        while (const u32 n = stream->read(piece, kPiece)) total += n;
        accessor->releaseStream();
    }
    return total;
}

void BM_StreamSmall_Pack(benchmark::State& state) {
    const std::string key = content().pack;
    streamEvery(key);
    for (auto _ : state) benchmark::DoNotOptimize(streamEvery(key));
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<i64>(kFileSize));
}
BENCHMARK(BM_StreamSmall_Pack)->Unit(benchmark::kMillisecond);

void BM_StreamSmall_LooseFiles(benchmark::State& state) {
    const std::string key = content().folder;
    streamEvery(key);
    for (auto _ : state) benchmark::DoNotOptimize(streamEvery(key));
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<i64>(kFileSize));
}
BENCHMARK(BM_StreamSmall_LooseFiles)->Unit(benchmark::kMillisecond);

// Pack writing into a file (no flush to disk), beside copying the same files' bytes into one file.
void BM_WritePack(benchmark::State& state) {
    cResourcesContainer* container = cResourceManager::instance()->findContainer(content().folder);
    const std::string out = (content().root / "written.rpfe").string();
    u64 size = 0;
    for (auto _ : state) {
        cFileStream file(out, cFile::kCreateAlways, cFile::kRead | cFile::kWrite, 0);
        container->writePack(file);
        size = file.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(size));
}
BENCHMARK(BM_WritePack)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
    cResourcesContainer* container = cResourceManager::instance()->findContainer(content().folder);
    std::vector<std::string> paths;
    for (cResource* r : container->resources())
        paths.push_back(static_cast<cFileDataAccessor*>(r->accessor())->path());
    const std::string out = (content().root / "copied.bin").string();
    std::vector<u8> buffer(kFileSize);
    u64 size = 0;
    for (auto _ : state) {
        cFileStream file(out, cFile::kCreateAlways, cFile::kRead | cFile::kWrite, 0);
        for (const std::string& path : paths) {
            cFileStream in(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
            const u32 n = in.read(buffer.data(), static_cast<u32>(buffer.size()));
            file.write(buffer.data(), n);
        }
        size = file.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(size));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

class cRecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                g_seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    content();
    cRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [](const char* slow, const char* fast) {
        const auto a = g_seconds.find(slow), b = g_seconds.find(fast);
        return a == g_seconds.end() || b == g_seconds.end() || b->second <= 0 ? 0.0 : a->second / b->second;
    };
    std::printf("\n%d files of %zu bytes: pack read %.2f ms, loose read %.2f ms, pack %.2fx faster\n", kFiles,
                kFileSize, g_seconds["BM_ReadAll_Pack"] * 1e3, g_seconds["BM_ReadAll_LooseFiles"] * 1e3,
                ratio("BM_ReadAll_LooseFiles", "BM_ReadAll_Pack"));
    std::printf("mount: pack %.2f ms, folder %.2f ms, pack %.2fx faster\n", g_seconds["BM_Mount_Pack"] * 1e3,
                g_seconds["BM_Mount_LooseFiles"] * 1e3, ratio("BM_Mount_LooseFiles", "BM_Mount_Pack"));
    std::printf("%u-byte stream reads: pack %.2f ms, loose %.2f ms, pack %.2fx faster\n", kPiece,
                g_seconds["BM_StreamSmall_Pack"] * 1e3, g_seconds["BM_StreamSmall_LooseFiles"] * 1e3,
                ratio("BM_StreamSmall_LooseFiles", "BM_StreamSmall_Pack"));
    std::printf("pack write %.2f ms, plain copy %.2f ms: the writer runs at %.2f of the copy's speed\n",
                g_seconds["BM_WritePack"] * 1e3, g_seconds["BM_PlainCopy"] * 1e3,
                ratio("BM_PlainCopy", "BM_WritePack"));
    benchmark::Shutdown();
    return 0;
}
