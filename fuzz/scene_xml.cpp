// Fuzz target of scene descriptions in their XML form (the form of every scene in the content) and
// of the objects built from them: the description packs into the binary form and reads back the
// same (names not given come back empty), and the objects it builds refresh, update, collect and delete inside their memory.
#include <cstring>
#include <string>

#include "FuzzKit.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "scene/SceneDescriptionCodec.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"

using fuzzkit::check;

namespace {

// A description as it reads back from the binary form, where a name that was not given (-1) is
// the empty text.
void unsetNamesToEmpty(SceneNodeDesc& node) {
    const NameId empty("");
    const auto fill = [&empty](NameId& name) {
        if (!name.isValid()) name = empty;
    };
    fill(node.name);
    fill(node.type);
    fill(node.marker);
    for (auto& [key, ref] : node.resources) fill(ref.first), fill(ref.second);
    for (auto& speed : node.speeds) fill(speed.first);
    for (auto& loop : node.loops) fill(loop.first);
    for (SceneNodeDesc& child : node.children) unsetNamesToEmpty(child);
}

void buildAndCheck(const uint8_t* data, size_t size) {
    cMemoryStream source(size);
    if (size) std::memcpy(source.data(), data, size);
    cXmlDocument document;
    if (!document.parse(source)) return;
    // A ".resource" file holds the description in its "resource" element; a bare one is its own.
    const cXmlNode* resource = document.root.findChild(NameId("resource"));
    SceneNodeDesc tree;
    scenecodec::readXml(resource ? *resource : document.root, tree);

    cMemoryStream packed;
    check(scenecodec::writeBinary(tree, packed));
    SceneNodeDesc unpacked;
    check(scenecodec::readBinary(packed.data(), packed.size(), unpacked));
    SceneNodeDesc expected = tree;
    unsetNamesToEmpty(expected);
    check(unpacked == expected);
    cMemoryStream repacked;
    check(scenecodec::writeBinary(unpacked, repacked));
    check(repacked.size() == packed.size() && std::memcmp(repacked.data(), packed.data(), size_t(packed.size())) == 0);

    cGameObject holder(NameId("fuzz_holder"), nullptr);
    holder.initFromDescription(tree);
    holder.refresh(true, true);
    holder.update(0.02f);
    holder.refresh(false, false);
    renderList list;
    RenderContext start;
    RenderContext* context = &start;
    holder.collectRenderables(list, context);
}

// The factory and every object type with its properties, interned before the roll-back mark.
void warmUp() {
    cGameScene::instance();
    const std::string xml = R"(<scene><resource name="warm" type="resource_scene">
        <object name="o" marker="m" sort="1" render_top="true" opaque="true" collision="g.c" effect="e.x"/>
        <camera name="c"/>
        <geometry name="g" model="g.n" motion="g.m" color="1 1 1 1" filter="linear" shader="s" color_op="add"
                  alpha="true" visible="false" enabled="false" local="1 0 0 0 1 0 0 0 1 0 0 0">
          <animation name="a" speed="2" loop="true"/></geometry>
        <clip_rect name="r" model="g.n"/>
        <light_manager name="l"><light name="p" light_type="spot" ambient="0 0 0 0" diffuse="1 1 1 1"
          specular="1 1 1 1" range="1" falloff="1" att0="1" att1="0" att2="0" theta="1" phi="1"/></light_manager>
        <text name="t" model="g.n" font_id="16" alignment="cc" text_color="1 1 1 1" text_id="a\b\c" filter="true"/>
    </resource></scene>)";
    buildAndCheck(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    buildAndCheck(data, size);
    return 0;
}
