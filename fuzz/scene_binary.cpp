// Fuzz target of the binary scene description reader: any input is read inside its bytes or
// rejected, and a description that reads writes back into bytes that read to the same tree.
#include <string>

#include "FuzzKit.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "scene/SceneDescriptionCodec.h"

using fuzzkit::check;

namespace {

void roundTrip(const uint8_t* data, size_t size) {
    SceneNodeDesc tree;
    if (!scenecodec::readBinary(data, size, tree)) return;

    cMemoryStream written;
    check(scenecodec::writeBinary(tree, written));
    SceneNodeDesc again;
    check(scenecodec::readBinary(written.data(), written.size(), again));
    check(again == tree);
    cMemoryStream rewritten;
    check(scenecodec::writeBinary(again, rewritten));
    check(rewritten.size() == written.size());
    for (u64 i = 0; i < written.size(); ++i) check(rewritten.data()[i] == written.data()[i]);
}

// The codec's keywords and the writer's names, interned before the roll-back mark.
void warmUp() {
    const std::string xml =
        R"(<s><object name="a" marker="m" model="g.n" motion="g.m" collision="g.c" effect="e.x" visible="false")"
        R"( enabled="false" local="1 0 0 0 1 0 0 0 1 0 0 0" color="1 1 1 1" text="t">)"
        R"(<animation name="clip" speed="2" loop="true"/></object></s>)";
    cMemoryStream source;
    source.write(xml.data(), static_cast<u32>(xml.size()));
    source.seek(0, cStream::kBegin);
    cXmlDocument document;
    document.load(source);
    SceneNodeDesc tree;
    scenecodec::readXml(document.root, tree);
    cMemoryStream written;
    scenecodec::writeBinary(tree, written);
    roundTrip(written.data(), written.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    roundTrip(data, size);
    return 0;
}
