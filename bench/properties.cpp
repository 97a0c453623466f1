// Property lookup and the value text forms, beside snprintf / strtod doing the same conversions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/cPropertySet.h"

namespace {
// Target for a property reached through member functions: the fixture binds get and set for
// "font_id", while the flags and the colour are bound by address.
struct Owner {
    int value = 0;
    void get(int& out) { out = value; }
    void set(const int& in) { value = in; }
};

// A set the size of a busy scene object's.
struct Fixture {
    // The set is given the addresses of owner, flags and color in this same object, so each
    // benchmark builds its Fixture in place and does not copy or move it.
    Owner owner;
    bool flags[16] = {};
    cColor color{1, 1, 1, 1};
    cPropertySet set;
    std::vector<std::string> names;
    // Fills the set with 18 properties: 16 bools, one int and one colour.
    Fixture() {
        for (int i = 0; i < 16; ++i) {
            names.push_back("prop_" + std::to_string(i));
            set.bindBool(names.back(), &flags[i]);
        }
        set.addInt("font_id", &owner, &Owner::get, &Owner::set);
        set.addColor("text_color", &color);
    }
};

void BM_FindBound(benchmark::State& state) {
    Fixture f;
    size_t i = 0;
    // The mask walks the 16 names in a ring without a division, which works because 16 is a power
    // of two: i = 17 gives 17 & 15 = 1, "prop_1".
    for (auto _ : state) benchmark::DoNotOptimize(f.set.find(f.names[i++ & 15]).get());
}
BENCHMARK(BM_FindBound);

void BM_FindMissing(benchmark::State& state) {
    Fixture f;
    // Matches none of the 18 names, so the loop times a search that fails.
    const std::string name = "not_bound";
    for (auto _ : state) benchmark::DoNotOptimize(f.set.find(name).get());
}
BENCHMARK(BM_FindMissing);

// What the scene loader does per assignment: getOrCreate, then setString.
void BM_AssignIntFromText(benchmark::State& state) {
    Fixture f;
    const NameId name("font_id");
    const std::string text = "12345";
    for (auto _ : state) f.set.getOrCreate(name)->setString(text);
    // Reads the int that setString reaches through Owner::set, which keeps the assignments
    // observable.
    benchmark::DoNotOptimize(f.owner.value);
}
BENCHMARK(BM_AssignIntFromText);

void BM_AssignColorFromText(benchmark::State& state) {
    Fixture f;
    const NameId name("text_color");
    const std::string text = "0.25 0.5 0.75 1";
    for (auto _ : state) f.set.getOrCreate(name)->setString(text);
    benchmark::DoNotOptimize(f.color);
}
BENCHMARK(BM_AssignColorFromText);

void BM_FloatToText(benchmark::State& state) {
    float v = 1234.5678f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(toString(v));
        // A new value each time, so no conversion repeats the one before; the snprintf loop takes
        // the same steps.
        v += 0.25f;
    }
}
BENCHMARK(BM_FloatToText);

void BM_FloatToText_Snprintf(benchmark::State& state) {
    float v = 1234.5678f;
    // Ample for %f: the largest float needs 39 digits, a sign, a point and 6 decimals, 47
    // characters before the terminator.
    char buf[256];
    for (auto _ : state) {
        std::snprintf(buf, sizeof(buf), "%f", static_cast<double>(v));
        benchmark::DoNotOptimize(std::string(buf));
        v += 0.25f;
    }
}
BENCHMARK(BM_FloatToText_Snprintf);

void BM_TextToDouble(benchmark::State& state) {
    // Leading spaces, sign, fraction and exponent in one text, worth -12.345678. The strtod
    // benchmark must keep the same text for the two times to compare.
    const std::string text = "  -1234.5678e-2";
    for (auto _ : state) benchmark::DoNotOptimize(parseDouble(text));
}
BENCHMARK(BM_TextToDouble);

void BM_TextToDouble_Strtod(benchmark::State& state) {
    const std::string text = "  -1234.5678e-2";
    for (auto _ : state) benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
}
BENCHMARK(BM_TextToDouble_Strtod);
}  // namespace

BENCHMARK_MAIN();
