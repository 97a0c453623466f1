// Parsing scene-description-like XML texts of 64 KB, 1 MB and 8 MB into the tree (names interned),
// beside pugixml parsing the same bytes in the same run, alone and in turn (their ratio); and saving
// the trees of those texts into memory, beside pugixml saving its tree of the same text with the
// same layout (tab indents).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/cStream.h"
#include "core/cXmlDocument.h"

#ifdef VELMOR_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// Nested objects with several attributes each, a few properties, captions and comments, at least
// `size` bytes long. The same seed for every size, so a larger text starts like a smaller one.
std::string makeSceneText(size_t size) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene name=\"level_03\" version=\"2\">\n";
    u32 seed = 12345;
    auto next = [&seed](u32 range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const char* types[] = {"sprite", "button", "hotspot", "particles", "text", "group"};
    const char* models[] = {"items.chest", "items.key", "room.door", "fx.glow", "ui.frame"};
    char buffer[512];
    u32 id = 0;
    auto object = [&](auto&& self, int depth, const std::string& indent) -> void {
        ++id;
        std::snprintf(buffer, sizeof(buffer),
                      "%s<object name=\"obj_%u\" type=\"%s\" pos=\"%u.%u %u.%u 0\" size=\"%u %u\" "
                      "color=\"1 0.%u 0.%u 1\" visible=\"%s\" layer=\"%u\" model=\"%s\"",
                      indent.c_str(), id, types[next(6)], next(1024), next(100), next(768), next(100),
                      next(256), next(256), next(10), next(10), next(4) ? "true" : "false", next(8),
                      models[next(5)]);
        out += buffer;
        const u32 children = depth < 3 ? next(4) : 0;
        const bool property = next(3) == 0;
        const bool caption = next(6) == 0;
        if (!children && !property && !caption) {
            out += "/>\n";
            return;
        }
        out += ">\n";
        const std::string inner = indent + "\t";
        if (property) {
            std::snprintf(buffer, sizeof(buffer),
                          "%s<property name=\"on_click\" value=\"open(&quot;obj_%u&quot;) &amp; play(%u)\"/>\n",
                          inner.c_str(), id, next(50));
            out += buffer;
        }
        if (caption) out += inner + "<caption>Open the chest to find the key</caption>\n";
        if (next(10) == 0) out += inner + "<!-- placed by the level editor -->\n";
        for (u32 i = 0; i < children; ++i) self(self, depth + 1, inner);
        out += indent + "</object>\n";
    };
    while (out.size() < size) object(object, 0, "\t");
    out += "</scene>\n";
    return out;
}

// The text of each size, made once.
const std::string& sceneText(size_t size) {
    static std::map<size_t, std::string> texts;
    auto found = texts.find(size);
    if (found == texts.end()) found = texts.emplace(size, makeSceneText(size)).first;
    return found->second;
}

cMemoryStream& sceneStream(size_t size) {
    static std::map<size_t, std::unique_ptr<cMemoryStream>> streams;
    auto found = streams.find(size);
    if (found == streams.end()) {
        auto stream = std::make_unique<cMemoryStream>();
        const std::string& text = sceneText(size);
        stream->write(text.data(), static_cast<u32>(text.size()));
        found = streams.emplace(size, std::move(stream)).first;
    }
    return *found->second;
}

// 64 KB, 1 MB and 8 MB: the time per byte should not grow with the size. Both parsers are
// registered size by size (at the end of this file), so the two sides of one size run next to
// each other; on a busy machine add --benchmark_repetitions=10
// --benchmark_enable_random_interleaving=true and compare the medians.
constexpr int64_t kSizes[] = {64 << 10, 1 << 20, 8 << 20};

// The reader's own path: parse from a memory stream into a document, then free the tree.
void BM_XmlParse_Velmor(benchmark::State& state) {
    cMemoryStream& stream = sceneStream(static_cast<size_t>(state.range(0)));
    {
        stream.seek(0, cStream::kBegin);
        cXmlDocument check;
        if (!check.parse(stream) || !check.root.firstChild) state.SkipWithError("the scene does not parse");
    }
    for (auto _ : state) {
        stream.seek(0, cStream::kBegin);
        cXmlDocument doc;
        benchmark::DoNotOptimize(doc.parse(stream));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.size());
}

// The same through load, which first copies the source into memory, as file readers do.
void BM_XmlLoad_Velmor(benchmark::State& state) {
    cMemoryStream& stream = sceneStream(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        cXmlDocument doc;
        benchmark::DoNotOptimize(doc.load(stream));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.size());
}

#ifdef VELMOR_HAVE_PUGIXML
// pugixml with its default options on the same bytes (it copies the buffer, as load does).
void BM_XmlParse_Pugixml(benchmark::State& state) {
    const std::string& text = sceneText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

// pugixml's fastest path: the bytes copied into a buffer that is kept between runs and parsed in
// place, so that fresh pages of a new copy are not counted.
void BM_XmlParse_PugixmlInPlace(benchmark::State& state) {
    const std::string& text = sceneText(static_cast<size_t>(state.range(0)));
    std::string buffer = text;
    for (auto _ : state) {
        buffer.assign(text);
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer_inplace(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

// CPU time of this thread.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both parsers in turn within each iteration, so that a change in the machine's speed falls on
// both sides alike: ratio is the reader's CPU time (parse and free) over pugixml's.
void BM_XmlParseOverPugixmlRatio(benchmark::State& state) {
    cMemoryStream& stream = sceneStream(static_cast<size_t>(state.range(0)));
    const std::string& text = sceneText(static_cast<size_t>(state.range(0)));
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        {
            stream.seek(0, cStream::kBegin);
            cXmlDocument doc;
            benchmark::DoNotOptimize(doc.parse(stream));
        }
        const double t1 = threadSeconds();
        {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
        }
        const double t2 = threadSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
}
#endif

// The parsed tree of each size, made once.
const cXmlDocument& sceneDocument(size_t size) {
    static std::map<size_t, std::unique_ptr<cXmlDocument>> documents;
    auto found = documents.find(size);
    if (found == documents.end()) {
        cMemoryStream& stream = sceneStream(size);
        stream.seek(0, cStream::kBegin);
        auto doc = std::make_unique<cXmlDocument>();
        doc->parse(stream);
        found = documents.emplace(size, std::move(doc)).first;
    }
    return *found->second;
}

// The writer's own path: the tree saved into a new memory stream, which grows as it is written.
void BM_XmlSave_Velmor(benchmark::State& state) {
    const cXmlDocument& doc = sceneDocument(static_cast<size_t>(state.range(0)));
    if (!doc.root.firstChild) state.SkipWithError("the scene does not parse");
    u64 written = 0;
    for (auto _ : state) {
        cMemoryStream out;
        doc.save(out);
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}

#ifdef VELMOR_HAVE_PUGIXML
// pugixml saving its tree of the same text into a growing string, one tab per level.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void BM_XmlSave_Pugixml(benchmark::State& state) {
    const std::string& source = sceneText(static_cast<size_t>(state.range(0)));
    pugi::xml_document doc;
    if (!doc.load_buffer(source.data(), source.size())) state.SkipWithError("pugixml does not parse the scene");
    size_t written = 0;
    for (auto _ : state) {
        StringWriter out;
        doc.save(out, "\t", pugi::format_default);
        written = out.text.size();
        benchmark::DoNotOptimize(out.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
#endif

void registerAll() {
    for (const int64_t size : kSizes) {
        benchmark::RegisterBenchmark("BM_XmlParse_Velmor", BM_XmlParse_Velmor)->Arg(size)->Unit(benchmark::kMillisecond);
#ifdef VELMOR_HAVE_PUGIXML
        benchmark::RegisterBenchmark("BM_XmlParse_Pugixml", BM_XmlParse_Pugixml)->Arg(size)->Unit(benchmark::kMillisecond);
#endif
        benchmark::RegisterBenchmark("BM_XmlLoad_Velmor", BM_XmlLoad_Velmor)->Arg(size)->Unit(benchmark::kMillisecond);
#ifdef VELMOR_HAVE_PUGIXML
        benchmark::RegisterBenchmark("BM_XmlParse_PugixmlInPlace", BM_XmlParse_PugixmlInPlace)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
#endif
    }
#ifdef VELMOR_HAVE_PUGIXML
    for (const int64_t size : kSizes)
        benchmark::RegisterBenchmark("BM_XmlParseOverPugixmlRatio", BM_XmlParseOverPugixmlRatio)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(size < (1 << 20) ? 1.0 : 3.0);
#endif
    for (const int64_t size : kSizes) {
        benchmark::RegisterBenchmark("BM_XmlSave_Velmor", BM_XmlSave_Velmor)->Arg(size)->Unit(benchmark::kMillisecond);
#ifdef VELMOR_HAVE_PUGIXML
        benchmark::RegisterBenchmark("BM_XmlSave_Pugixml", BM_XmlSave_Pugixml)->Arg(size)->Unit(benchmark::kMillisecond);
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the process between runs, so neither parser is measured paying for the
    // page faults of memory that the allocator handed back to the system (costly on virtual machines).
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
