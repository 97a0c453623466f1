// Text tables: reading and writing the packed form of a table of 5,000 texts, and looking texts up
// in the text manager by id.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/cPackedTextTable.h"
#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "core/cStream.h"

namespace {

// 20 sections of 10 groups of 25 keys; every tenth text repeats an earlier one.
std::vector<cTextRecord> makeRecords() {
    std::vector<cTextRecord> records;
    for (int s = 0; s < 20; ++s)
        for (int g = 0; g < 10; ++g)
            for (int k = 0; k < 25; ++k) {
                // The size before the push is the index of the record being added, so n runs from
                // 0 to 4999 across all three loops.
                const int n = static_cast<int>(records.size());
                // Index 9 takes number 4 and so has the same text as record 4, under a different
                // key.
                const int textNumber = n % 10 == 9 ? n / 2 : n;
                records.push_back({NameId(formatString("bench_section_%d", s)), NameId(formatString("group_%d", g)),
                                   NameId(formatString("key_%d", k)),
                                   utf8ToWide(formatString("Text number %d of the sample table", textNumber))});
            }
    return records;
}

// Built on the first call and kept until the program ends, so the benchmarks share one table and
// the reference stays valid.
const std::vector<cTextRecord>& records() {
    static const std::vector<cTextRecord> table = makeRecords();
    return table;
}

// Each pass times the conversion from records as well as the write, into a fresh stream.
void BM_WritePackedTable(benchmark::State& state) {
    for (auto _ : state) {
        cMemoryStream out;
        cPackedTextTable::fromRecords(records()).write(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * records().size());
}
BENCHMARK(BM_WritePackedTable);

void BM_ReadPackedTable(benchmark::State& state) {
    cMemoryStream bytes;
    // Packed once before the loop, so the timed passes cover only reading and unpacking.
    cPackedTextTable::fromRecords(records()).write(bytes);
    std::vector<cTextRecord> read;
    for (auto _ : state) {
        cPackedTextTable table;
        std::string error;
        table.read(bytes.data(), bytes.size(), error);
        table.toRecords(read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetItemsProcessed(state.iterations() * records().size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadPackedTable);

void BM_TextLookup(benchmark::State& state) {
    cTextManager* texts = cTextManager::instance();
    texts->addTable(records());
    std::vector<NamePath> ids;
    // Every seventh record gives 715 ids, the last for record 4998; as 7 and 25 share no factor,
    // the ids reach all the key numbers.
    for (size_t i = 0; i < records().size(); i += 7) ids.push_back({});
    for (size_t i = 0, j = 0; j < ids.size(); i += 7, ++j)
        ids[j].section = records()[i].section, ids[j].group = records()[i].group, ids[j].key = records()[i].key;
    size_t next = 0;
    for (auto _ : state) {
        // Taking the address keeps the lookup from being optimised away without copying the text.
        benchmark::DoNotOptimize(&texts->getText(ids[next]));
        if (++next == ids.size()) next = 0;
    }
}
BENCHMARK(BM_TextLookup);

}  // namespace

BENCHMARK_MAIN();
