// Listing folders with masks and testing names, as the resource containers and the profile files do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FileSystem.h"
#include "platform/PlatformFiles.h"

namespace fs = std::filesystem;

namespace {
// A folder of 2000 files, a quarter of them ".png", removed at exit.
// Kept on the heap so it outlives the other statics and the removal at exit can still read it.
const std::string& contentFolder() {
    static const std::string* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "velmor-bench-fs-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        const char* extensions[] = {".png", ".xml", ".lua", ".ogg"};
        for (int i = 0; i < 2000; ++i) {
            std::ofstream(pattern + "/Item_" + std::to_string(i) + extensions[i % 4]) << "x";
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(contentFolder(), ec);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

void BM_FindFiles_Mask(benchmark::State& state) {
    const std::string mask = contentFolder() + "\\*.png";
    for (auto _ : state) {
        std::vector<cPathParts> files;
        findFiles(nullptr, &files, mask, true);
        benchmark::DoNotOptimize(files.data());
    }
}
BENCHMARK(BM_FindFiles_Mask);

void BM_FileExists_ExactName(benchmark::State& state) {
    const std::string path = contentFolder() + "\\Item_1000.png";
    for (auto _ : state) benchmark::DoNotOptimize(fileExists(path));
}
BENCHMARK(BM_FileExists_ExactName);

// A name in another case than on disk: the folder is searched for it.
void BM_FileExists_OtherCase(benchmark::State& state) {
    const std::string path = contentFolder() + "\\ITEM_1000.PNG";
    for (auto _ : state) benchmark::DoNotOptimize(fileExists(path));
}
BENCHMARK(BM_FileExists_OtherCase);

void BM_MatchWildcard(benchmark::State& state) {
    const std::string name = "Scene_Objects_Background_Layer_07.PNG";
    for (auto _ : state) benchmark::DoNotOptimize(platform::matchWildcard("*_layer_??.png", name));
}
BENCHMARK(BM_MatchWildcard);
}  // namespace

BENCHMARK_MAIN();
