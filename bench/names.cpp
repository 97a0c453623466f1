// Interning and reverse lookup of names, beside a plain std::unordered_map doing the same work (and,
// for reverse lookup, a plain std::vector<std::string> indexed by id).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/cNameRegistry.h"

namespace {
const std::vector<std::string>& texts() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        const char* words[] = {"button", "on_click", "appear", "loc_", "hint_", "ispy_item_", "mouse_over", "mg03b_"};
        for (int i = 0; i < 4096; ++i) v.push_back(std::string(words[i % 8]) + std::to_string(i));
        return v;
    }();
    return list;
}

// Interning texts that are already known: the common case at run time.
void BM_InternKnown_Registry(benchmark::State& state) {
    const auto& list = texts();
    for (const auto& t : list) NameId id(t);
    size_t i = 0;
    for (auto _ : state) {
        NameId id(list[i++ & 4095]);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_InternKnown_Registry);

void BM_InternKnown_UnorderedMap(benchmark::State& state) {
    const auto& list = texts();
    std::unordered_map<std::string, uint32_t> map;
    for (const auto& t : list) map.emplace(t, static_cast<uint32_t>(map.size() + 1));
    size_t i = 0;
    for (auto _ : state) {
        auto it = map.try_emplace(list[i++ & 4095], 0).first;
        benchmark::DoNotOptimize(it->second);
    }
}
BENCHMARK(BM_InternKnown_UnorderedMap);

// A thousand texts never seen before, made outside the timing: round numbers them apart.
void makeFresh(benchmark::State& state, std::vector<std::string>& fresh, int& round) {
    state.PauseTiming();
    fresh.clear();
    const std::string prefix = "fresh" + std::to_string(round++) + "_";
    for (int i = 0; i < 1000; ++i) fresh.push_back(prefix + std::to_string(i));
    state.ResumeTiming();
}

// Interning new texts: fills a fresh set of names each round.
void BM_InternNew_Registry(benchmark::State& state) {
    static int round = 0;
    std::vector<std::string> fresh;
    for (auto _ : state) {
        makeFresh(state, fresh, round);
        for (const auto& t : fresh) {
            NameId id(t);
            benchmark::DoNotOptimize(id);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InternNew_Registry);

void BM_InternNew_UnorderedMap(benchmark::State& state) {
    static int round = 0;
    std::unordered_map<std::string, uint32_t> map;
    std::vector<std::string> fresh;
    for (auto _ : state) {
        makeFresh(state, fresh, round);
        for (const auto& t : fresh) {
            auto it = map.try_emplace(t, static_cast<uint32_t>(map.size() + 1)).first;
            benchmark::DoNotOptimize(it->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InternNew_UnorderedMap);

// Reverse lookup of an id back to its text.
void BM_ReverseLookup_Registry(benchmark::State& state) {
    const auto& list = texts();
    std::vector<NameId> ids;
    for (const auto& t : list) ids.emplace_back(t);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = ids[i++ & 4095].toString();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReverseLookup_Registry);

void BM_ReverseLookup_UnorderedMap(benchmark::State& state) {
    const auto& list = texts();
    std::unordered_map<uint32_t, std::string> map;
    std::vector<uint32_t> ids;
    for (const auto& t : list) {
        ids.push_back(static_cast<uint32_t>(map.size() + 1));
        map.emplace(ids.back(), t);
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = map.find(ids[i++ & 4095])->second;
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReverseLookup_UnorderedMap);

// The plainest reverse table: ids are dense, so the text is one index away.
void BM_ReverseLookup_Vector(benchmark::State& state) {
    const auto& list = texts();
    std::vector<std::string> table(1);  // id 0 is no name
    std::vector<uint32_t> ids;
    for (const auto& t : list) {
        ids.push_back(static_cast<uint32_t>(table.size()));
        table.push_back(t);
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = table[ids[i++ & 4095]];
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReverseLookup_Vector);
}  // namespace

BENCHMARK_MAIN();
