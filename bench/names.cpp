// Interning and reverse lookup of names, beside a plain std::unordered_map doing the same work (and,
// for reverse lookup, a plain std::vector<std::string> indexed by id). Lookups of known names run
// over 4,096 and over 1M names (a power of two each, so that the index wraps with a mask).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cNameRegistry.h"

namespace {
// The first count names of one sequence, made once per count.
const std::vector<std::string>& texts(size_t count = 4096) {
    static std::map<size_t, std::vector<std::string>> lists;
    std::vector<std::string>& v = lists[count];
    if (v.empty()) {
        const char* words[] = {"button", "on_click", "appear", "loc_", "hint_", "ispy_item_", "mouse_over", "mg03b_"};
        v.reserve(count);
        for (size_t i = 0; i < count; ++i) v.push_back(std::string(words[i % 8]) + std::to_string(i));
    }
    return v;
}

constexpr int64_t kSmall = 4096, kLarge = 1 << 20;

// Interning texts that are already known: the common case at run time.
void BM_InternKnown_Registry(benchmark::State& state) {
    const auto& list = texts(size_t(state.range(0)));
    const size_t mask = list.size() - 1;
    for (const auto& t : list) NameId id(t);
    size_t i = 0;
    for (auto _ : state) {
        NameId id(list[i++ & mask]);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_InternKnown_Registry)->Arg(kSmall)->Arg(kLarge);

void BM_InternKnown_UnorderedMap(benchmark::State& state) {
    const auto& list = texts(size_t(state.range(0)));
    const size_t mask = list.size() - 1;
    std::unordered_map<std::string, uint32_t> map;
    for (const auto& t : list) map.emplace(t, static_cast<uint32_t>(map.size() + 1));
    size_t i = 0;
    for (auto _ : state) {
        auto it = map.try_emplace(list[i++ & mask], 0).first;
        benchmark::DoNotOptimize(it->second);
    }
}
BENCHMARK(BM_InternKnown_UnorderedMap)->Arg(kSmall)->Arg(kLarge);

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
    const auto& list = texts(size_t(state.range(0)));
    const size_t mask = list.size() - 1;
    std::vector<NameId> ids;
    for (const auto& t : list) ids.emplace_back(t);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = ids[i++ & mask].toString();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReverseLookup_Registry)->Arg(kSmall)->Arg(kLarge);

void BM_ReverseLookup_UnorderedMap(benchmark::State& state) {
    const auto& list = texts(size_t(state.range(0)));
    const size_t mask = list.size() - 1;
    std::unordered_map<uint32_t, std::string> map;
    std::vector<uint32_t> ids;
    for (const auto& t : list) {
        ids.push_back(static_cast<uint32_t>(map.size() + 1));
        map.emplace(ids.back(), t);
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = map.find(ids[i++ & mask])->second;
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReverseLookup_UnorderedMap)->Arg(kSmall)->Arg(kLarge);

// The plainest reverse table: ids are dense, so the text is one index away.
void BM_ReverseLookup_Vector(benchmark::State& state) {
    const auto& list = texts(size_t(state.range(0)));
    const size_t mask = list.size() - 1;
    std::vector<std::string> table(1);  // id 0 is no name
    std::vector<uint32_t> ids;
    for (const auto& t : list) {
        ids.push_back(static_cast<uint32_t>(table.size()));
        table.push_back(t);
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = table[ids[i++ & mask]];
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReverseLookup_Vector)->Arg(kSmall)->Arg(kLarge);
}  // namespace

BENCHMARK_MAIN();
