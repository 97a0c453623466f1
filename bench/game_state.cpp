// Saving and loading a large game state (200 locations with full object snapshots and timers, 2,000
// script variables) to a file flushed to disk, beside writing and reading the same bytes plainly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/cGameState.h"
#include "platform/PlatformFiles.h"

namespace fs = std::filesystem;

namespace {

const std::string& slotPath() {
    static const std::string* path = [] {
        std::string pattern = (fs::temp_directory_path() / "velmor-bench-slot-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::path(slotPath()).parent_path(), ec);
        });
        return new std::string(pattern + "/slot1.slot");
    }();
    return *path;
}

// A location tree of 1 root, 12 groups and 10 objects per group, every object animated.
std::vector<u8> fullSnapshot(int location) {
    ObjectStateTables t;
    t.names.push_back("location_" + std::to_string(location));
    t.animations = {"idle", "open", "close", "shine"};
    t.records.resize(1 + 12 + 120);
    t.records[0].firstChild = 1;
    t.records[0].endChild = 13;
    for (u32 g = 0; g < 12; ++g) {
        ObjectRecord& group = t.records[1 + g];
        group.name = addUniqueString(t.names, "group_" + std::to_string(g));
        group.firstChild = 13 + g * 10;
        group.endChild = group.firstChild + 10;
        group.flags = ObjectRecord::kVisible | ObjectRecord::kEnabled;
        for (u32 o = 0; o < 10; ++o) {
            ObjectRecord& object = t.records[group.firstChild + o];
            object.name = addUniqueString(t.names, "object_" + std::to_string(g) + "_" + std::to_string(o));
            object.firstChild = object.endChild = u32(t.records.size());
            object.flags = ObjectRecord::kVisible;
            object.motionAnimation = i32(o % 4);
            object.motionPlaying = 4;
            object.motionTime = 0.5f * float(o);
            object.renderAnimation = i32((o + 1) % 4);
            object.renderTime = 0.25f;
        }
    }
    cByteWriter out;
    t.encode(out);
    return out.data();
}

cGameState& largeState() {
    static cGameState* state = [] {
        auto* s = new cGameState;
        for (int l = 0; l < 200; ++l) {
            const std::string name = "location_" + std::to_string(l);
            cLocationState& loc = s->locationState(NameId(name));
            loc.onClick = name + "_on_click";
            loc.onExit = name + "_on_exit";
            loc.musicTrack = "music_" + std::to_string(l % 7);
            loc.ambientSounds = {"wind", "birds"};
            loc.objectStates = fullSnapshot(l);
            for (int t = 0; t < 4; ++t) {
                const std::string timer = "timer_" + std::to_string(t);
                loc.timers.create(timer, 1.0f + float(t));
                loc.timers.find(timer)->function = name + "_" + timer;
            }
            s->hints[name] = {{1, 5, 0, "object_1_1", "", 0}, {2, 5, 3, "door", "location_0", 0}};
            for (int v = 0; v < 10; ++v)
                s->variables[NameId(name)]["var_" + std::to_string(v)] = "value_" + std::to_string(v * l);
        }
        for (int i = 0; i < 40; ++i) s->inventory.push_back({"item_" + std::to_string(i), i});
        return s;
    }();
    return *state;
}

std::vector<u8> body() {
    cByteWriter out;
    out.reserve(cGameState::kSaveBufferSize);
    largeState().write(out);
    return out.data();
}

std::vector<char> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

void BM_Save_GameState(benchmark::State& state) {
    for (auto _ : state) {
        cByteWriter out;
        out.reserve(cGameState::kSaveBufferSize);
        largeState().write(out);
        if (!platform::writeFileAtomically(slotPath(), out.data().data(), out.size())) state.SkipWithError("write");
    }
    state.SetBytesProcessed(i64(state.iterations()) * i64(body().size()));
}
BENCHMARK(BM_Save_GameState)->Unit(benchmark::kMillisecond);

void BM_Save_PlainBytes(benchmark::State& state) {
    const std::vector<u8> bytes = body();
    for (auto _ : state)
        if (!platform::writeFileAtomically(slotPath(), bytes.data(), bytes.size())) state.SkipWithError("write");
    state.SetBytesProcessed(i64(state.iterations()) * i64(bytes.size()));
}
BENCHMARK(BM_Save_PlainBytes)->Unit(benchmark::kMillisecond);

void BM_Load_GameState(benchmark::State& state) {
    const std::vector<u8> bytes = body();
    platform::writeFileAtomically(slotPath(), bytes.data(), bytes.size());
    cGameState target;
    for (auto _ : state) {
        const std::vector<char> file = readWhole(slotPath());
        cByteReader in(file.data(), file.size());
        if (!target.read(in)) state.SkipWithError("read");
    }
    state.SetBytesProcessed(i64(state.iterations()) * i64(bytes.size()));
}
BENCHMARK(BM_Load_GameState)->Unit(benchmark::kMillisecond);

void BM_Load_PlainBytes(benchmark::State& state) {
    const std::vector<u8> bytes = body();
    platform::writeFileAtomically(slotPath(), bytes.data(), bytes.size());
    for (auto _ : state) {
        const std::vector<char> file = readWhole(slotPath());
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(i64(state.iterations()) * i64(bytes.size()));
}
BENCHMARK(BM_Load_PlainBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
