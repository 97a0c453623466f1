// Scene building benchmark: a 2,000-object tree built from its XML description and from its binary
// form, and the per-frame input, update and render-collection passes over it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "scene/SceneDescriptionCodec.h"
#include "scene/cGameScene.h"

namespace {

// 40 windows of 49 objects each (7 groups of 6 leaves), plus the windows: 2,000 objects.
std::string sceneXml() {
    std::string xml = "<scene>";
    for (int w = 0; w < 40; ++w) {
        xml += "<object name=\"window" + std::to_string(w) + "\" marker=\"*\" local=\"1 0 0 0 1 0 0 0 1 " +
               std::to_string(w * 10) + " 20 100\">";
        xml += "<animation name=\"show\" speed=\"0.5\" loop=\"false\"/>";
        for (int g = 0; g < 7; ++g) {
            xml += "<object name=\"group" + std::to_string(g) + "\" sort=\"" + std::to_string(g) + "\">";
            for (int l = 0; l < 6; ++l)
                xml += "<object name=\"item" + std::to_string(l) + "\" caption=\"text " + std::to_string(l) +
                       "\" color=\"1 1 1 0.5\" render_top=\"false\"/>";
            xml += "</object>";
        }
        xml += "</object>";
    }
    return xml + "</scene>";
}

const std::string& xmlText() {
    static const std::string text = sceneXml();
    return text;
}

// The scene's description: the XML text parsed and read.
void readXmlDescription(SceneNodeDesc& root) {
    cMemoryStream source;
    source.write(xmlText().data(), static_cast<u32>(xmlText().size()));
    source.seek(0, cStream::kBegin);
    cXmlDocument document;
    document.load(source);
    scenecodec::readXml(document.root, root);
}

const std::vector<u8>& binaryForm() {
    static const std::vector<u8> bytes = [] {
        SceneNodeDesc root;
        readXmlDescription(root);
        cMemoryStream out;
        scenecodec::writeBinary(root, out);
        return std::vector<u8>(out.data(), out.data() + out.size());
    }();
    return bytes;
}

void setUp() {
    static const bool quiet = (cLog::setEchoToStderr(false), true);
    (void)quiet;
    cGameScene::instance();
}

// Builds a parentless tree from the description; its deletion is not timed.
void buildTree(benchmark::State& state, const SceneNodeDesc& root) {
    auto* tree = new cGameObject(NameId("tree"), nullptr);
    tree->initFromDescription(root);
    benchmark::DoNotOptimize(tree);
    state.PauseTiming();
    delete tree;
    state.ResumeTiming();
}

// From XML text: parse, read the description, build the objects.
void BM_BuildFromXml(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        SceneNodeDesc root;
        readXmlDescription(root);
        buildTree(state, root);
    }
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_BuildFromXml)->Unit(benchmark::kMillisecond);

// From the binary form: read the description, build the objects.
void BM_BuildFromBinary(benchmark::State& state) {
    setUp();
    const std::vector<u8>& bytes = binaryForm();
    for (auto _ : state) {
        SceneNodeDesc root;
        scenecodec::readBinary(bytes.data(), bytes.size(), root);
        buildTree(state, root);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BuildFromBinary)->Unit(benchmark::kMillisecond);

// The frame passes over the tree attached to the scene.
class cFrame {
public:
    cFrame() {
        setUp();
        SceneNodeDesc root;
        const std::vector<u8>& bytes = binaryForm();
        scenecodec::readBinary(bytes.data(), bytes.size(), root);
        tree = new cGameObject(NameId("tree"), &cGameScene::instance()->root());
        tree->initFromDescription(root);
        // Every object drawn, as frames and texts are.
        tree->setFlags(cGameObject::kAlwaysCollect, true, true);
        cGameScene::instance()->update(0.0f);
    }
    ~cFrame() { delete tree; }
    cGameObject* tree;
};

void BM_InputPass(benchmark::State& state) {
    cFrame frame;
    for (auto _ : state) benchmark::DoNotOptimize(cGameScene::instance()->dispatchInput());
}
BENCHMARK(BM_InputPass)->Unit(benchmark::kMicrosecond);

void BM_UpdatePass(benchmark::State& state) {
    cFrame frame;
    for (auto _ : state) cGameScene::instance()->update(0.016f);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMicrosecond);

// Collection, sort and the draw loop (no device attached: the draws are empty calls).
void BM_RenderCollection(benchmark::State& state) {
    cFrame frame;
    for (auto _ : state) cGameScene::instance()->render();
    state.counters["drawn"] = static_cast<double>(cGameScene::instance()->renderItems().size());
}
BENCHMARK(BM_RenderCollection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
