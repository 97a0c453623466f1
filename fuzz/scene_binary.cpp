// Fuzz target of the binary scene description reader: any input is read inside its bytes or
// rejected, and a description that reads writes back into bytes that read to the same tree.
#include "FuzzKit.h"
#include "core/cStream.h"
#include "scene/SceneDescriptionCodec.h"

using fuzzkit::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kNamingInputLimit) return 0;

    SceneNodeDesc tree;
    if (!scenecodec::readBinary(data, size, tree)) return 0;

    cMemoryStream written;
    check(scenecodec::writeBinary(tree, written));
    SceneNodeDesc again;
    check(scenecodec::readBinary(written.data(), written.size(), again));
    check(again == tree);
    cMemoryStream rewritten;
    check(scenecodec::writeBinary(again, rewritten));
    check(rewritten.size() == written.size());
    for (u64 i = 0; i < written.size(); ++i) check(rewritten.data()[i] == written.data()[i]);
    return 0;
}
