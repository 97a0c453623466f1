// Fuzz target of ".resource" descriptors: a content folder holding the input as a descriptor mounts
// inside its memory, its resource loads and unloads, and the pack written from it mounts again with
// the same resources under the same names and types.
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "app/cResourceManager.h"
#include "app/cResourcesContainer.h"
#include "core/cStream.h"
#include "graphics/cGScene.h"
#include "graphics/cTextureResource.h"
#include "scene/cGameScene.h"

using fuzzkit::check;

namespace {

namespace fs = std::filesystem;

struct Entry {
    NameId name;
    NameId type;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> loadEach(const cResourcesContainer& container) {
    std::vector<Entry> entries;
    for (cResource* resource : container.resources()) {
        resource->addRef();
        resource->release();
        entries.push_back({resource->name(), resource->typeId()});
    }
    return entries;
}

void mountAndPack(const uint8_t* data, size_t size) {
    const fs::path folder = fuzzkit::scratchFolder() / "content";
    const fs::path pack = fuzzkit::scratchFolder() / "content.pack";
    fuzzkit::writeFile(folder / "fuzz.resource", data, size);
    cResourcesContainer loose(folder.string());
    check(loose.isValid() && !loose.isPack() && loose.resources().size() <= 1);
    const std::vector<Entry> entries = loadEach(loose);

    cMemoryStream packed;
    if (!loose.writePack(packed)) return;
    fuzzkit::writeFile(pack, packed.data(), size_t(packed.size()));
    cResourcesContainer again(pack.string());
    check(again.isValid() && again.isPack());
    check(loadEach(again) == entries);
}

// The resource types and the names their descriptors use, interned before the roll-back mark.
void warmUp() {
    fs::create_directories(fuzzkit::scratchFolder() / "content");
    cResourceManager& manager = *cResourceManager::instance();
    registerTextureTypes(manager);
    registerGSceneResourceType(manager);
    cGameScene::instance();  // the scene descriptions' type
    for (const std::string& text : {
             std::string(R"(<texts><resource name="w" type="texts"><chapter name="c"><section name="s">)"
                         R"(<phrase name="p" text="t"/></section></chapter></resource></texts>)"),
             std::string(R"(<scene><resource name="w" type="resource_scene"><geometry name="g" model="a.b"/>)"
                         R"(</resource></scene>)"),
             std::string(R"(<r><resource name="w" type="texture"/></r>)"),
         }) {
        mountAndPack(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    mountAndPack(data, size);
    return 0;
}
