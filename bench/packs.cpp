// Reading 2,000 small resources from an "rpfe" pack beside the same loose files and beside a plain
// open/read/close of each file, and writing a pack beside a plain copy of the same bytes. The ratios
// come from both sides run in turn within each iteration; they are printed at the end.
// Goal: a pack read at least 3x as fast as the plain open/read/close of the loose files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// By benchmark name, the median of the repetitions (or the only run): CPU time per iteration, and
// the counters as "name/counter". CPU time, because a busy machine stretches the wall clock.
std::map<std::string, double> g_seconds;
std::map<std::string, double> g_counters;

u64 readEvery(const std::string& key) {
    u64 total = 0;
    cMemoryStream bytes;
    for (cResource* r : cResourceManager::instance()->findContainer(key)->resources()) {
        r->accessor()->readAll(bytes);
        total += bytes.size();
    }
    return total;
}

// The loose files' paths as the system takes them.
const std::vector<std::string>& plainPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (cResource* r : cResourceManager::instance()->findContainer(content().folder)->resources()) {
            std::string path = static_cast<cFileDataAccessor*>(r->accessor())->path();
            std::replace(path.begin(), path.end(), '\\', '/');
            out.push_back(std::move(path));
        }
        return out;
    }();
    return paths;
}

// The reference side: each file opened, read whole into a buffer of its known size, and closed.
u64 plainReadEvery() {
    static std::vector<u8> buffer(kFileSize);
    u64 total = 0;
    for (const std::string& path : plainPaths()) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        if (n > 0) total += static_cast<u64>(n);
    }
    return total;
}

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both sides in turn within each iteration, so that a change in the machine's load falls on both:
// ratio is the slow side's CPU time over the fast side's, wall_ratio the same by the wall clock.
void runPair(benchmark::State& state, const std::function<void()>& slow, const std::function<void()>& fast) {
    double slowCpu = 0.0, fastCpu = 0.0, slowWall = 0.0, fastWall = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const double t0 = processSeconds();
        const Clock::time_point w0 = Clock::now();
        slow();
        const double t1 = processSeconds();
        const Clock::time_point w1 = Clock::now();
        fast();
        const double t2 = processSeconds();
        const Clock::time_point w2 = Clock::now();
        slowCpu += t1 - t0;
        fastCpu += t2 - t1;
        slowWall += std::chrono::duration<double>(w1 - w0).count();
        fastWall += std::chrono::duration<double>(w2 - w1).count();
    }
    state.counters["ratio"] = fastCpu > 0 ? slowCpu / fastCpu : 0.0;
    state.counters["wall_ratio"] = fastWall > 0 ? slowWall / fastWall : 0.0;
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

void BM_ReadAll_PlainFiles(benchmark::State& state) {
    content();
    plainReadEvery();
    for (auto _ : state) benchmark::DoNotOptimize(plainReadEvery());
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<i64>(kFileSize));
}
BENCHMARK(BM_ReadAll_PlainFiles)->Unit(benchmark::kMillisecond);

// The goal's pair: how many times as fast as the plain reads the pack's are.
void BM_ReadAll_PlainOverPack(benchmark::State& state) {
    const std::string pack = content().pack;
    if (plainReadEvery() != readEvery(pack)) state.SkipWithError("the plain side read other bytes than the pack");
    runPair(
        state, [] { benchmark::DoNotOptimize(plainReadEvery()); }, [&] { benchmark::DoNotOptimize(readEvery(pack)); });
}
BENCHMARK(BM_ReadAll_PlainOverPack)->Unit(benchmark::kMillisecond);

// What the engine's loose-file read costs beyond the plain one.
void BM_ReadAll_LooseOverPlain(benchmark::State& state) {
    const std::string folder = content().folder;
    runPair(
        state, [&] { benchmark::DoNotOptimize(readEvery(folder)); },
        [] { benchmark::DoNotOptimize(plainReadEvery()); });
}
BENCHMARK(BM_ReadAll_LooseOverPlain)->Unit(benchmark::kMillisecond);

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
void BM_Mount_FolderOverPack(benchmark::State& state) {
    const std::string folder = content().folder, pack = content().pack;
    runPair(
        state, [&] { benchmark::DoNotOptimize(cResourcesContainer(folder).resources().size()); },
        [&] { benchmark::DoNotOptimize(cResourcesContainer(pack).resources().size()); });
}
BENCHMARK(BM_Mount_FolderOverPack)->Unit(benchmark::kMillisecond);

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

void BM_StreamSmall_LooseOverPack(benchmark::State& state) {
    const std::string folder = content().folder, pack = content().pack;
    runPair(
        state, [&] { benchmark::DoNotOptimize(streamEvery(folder)); },
        [&] { benchmark::DoNotOptimize(streamEvery(pack)); });
}
BENCHMARK(BM_StreamSmall_LooseOverPack)->Unit(benchmark::kMillisecond);

// Pack writing into a file (no flush to disk), beside copying the same files' bytes into one file.
u64 writePack() {
    cResourcesContainer* container = cResourceManager::instance()->findContainer(content().folder);
    cFileStream file((content().root / "written.rpfe").string(), cFile::kCreateAlways, cFile::kRead | cFile::kWrite, 0);
    container->writePack(file);
    return file.size();
}

u64 plainCopy() {
    static std::vector<u8> buffer(kFileSize);
    cFileStream file((content().root / "copied.bin").string(), cFile::kCreateAlways, cFile::kRead | cFile::kWrite, 0);
    for (const std::string& path : plainPaths()) {
        cFileStream in(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
        const u32 n = in.read(buffer.data(), static_cast<u32>(buffer.size()));
        file.write(buffer.data(), n);
    }
    return file.size();
}

void BM_WritePack(benchmark::State& state) {
    u64 size = 0;
    for (auto _ : state) size = writePack();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(size));
}
BENCHMARK(BM_WritePack)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
    content();
    u64 size = 0;
    for (auto _ : state) size = plainCopy();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(size));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_Write_PackOverCopy(benchmark::State& state) {
    content();
    runPair(
        state, [] { benchmark::DoNotOptimize(writePack()); }, [] { benchmark::DoNotOptimize(plainCopy()); });
}
BENCHMARK(BM_Write_PackOverCopy)->Unit(benchmark::kMillisecond);

class cRecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || run.iterations == 0)) continue;
            const std::string name = run.run_name.str();
            g_seconds[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [counter, value] : run.counters) g_counters[name + "/" + counter] = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    content();
    cRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios of the pairs run in turn (CPU time, then wall clock).
    auto paired = [](const char* name) {
        return std::pair(g_counters[std::string(name) + "/ratio"], g_counters[std::string(name) + "/wall_ratio"]);
    };
    const auto [plainOverPack, plainOverPackWall] = paired("BM_ReadAll_PlainOverPack");
    const auto [looseOverPlain, looseOverPlainWall] = paired("BM_ReadAll_LooseOverPlain");
    std::printf("\n%d files of %zu bytes: pack read %.2f ms, loose read %.2f ms, plain open/read/close %.2f ms\n",
                kFiles, kFileSize, g_seconds["BM_ReadAll_Pack"] * 1e3, g_seconds["BM_ReadAll_LooseFiles"] * 1e3,
                g_seconds["BM_ReadAll_PlainFiles"] * 1e3);
    std::printf(
        "in turn: pack %.2fx as fast as plain reads (wall %.2fx; goal 3x), loose reads %.2fx the plain "
        "ones' time (wall %.2fx)\n",
        plainOverPack, plainOverPackWall, looseOverPlain, looseOverPlainWall);
    std::printf("mount: pack %.2f ms, folder %.2f ms, in turn pack %.2fx faster\n", g_seconds["BM_Mount_Pack"] * 1e3,
                g_seconds["BM_Mount_LooseFiles"] * 1e3, paired("BM_Mount_FolderOverPack").first);
    std::printf("%u-byte stream reads: pack %.2f ms, loose %.2f ms, in turn pack %.2fx faster\n", kPiece,
                g_seconds["BM_StreamSmall_Pack"] * 1e3, g_seconds["BM_StreamSmall_LooseFiles"] * 1e3,
                paired("BM_StreamSmall_LooseOverPack").first);
    const double packOverCopy = paired("BM_Write_PackOverCopy").first;
    std::printf("pack write %.2f ms, plain copy %.2f ms: in turn the writer runs at %.2f of the copy's speed\n",
                g_seconds["BM_WritePack"] * 1e3, g_seconds["BM_PlainCopy"] * 1e3,
                packOverCopy > 0 ? 1.0 / packOverCopy : 0.0);
    benchmark::Shutdown();
    return 0;
}
