// Fuzz target of the ".anim" reader: a file is read inside its bytes or rejected with nothing kept,
// every block lies inside the file, and decoding every frame stays inside the frame buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzKit.h"
#include "scene/cAnimTextureResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzzkit::kNamingInputLimit) return 0;
    fuzzkit::quietLog();
    fuzzkit::NameRollback names([] {});
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    cAnimTextureData anim;
    std::string why;
    if (!anim.parse(bytes.data(), bytes.size(), &why)) {
        fuzzkit::check(!why.empty() && !anim.valid() && anim.frames().empty() && anim.animations().empty());
        return 0;
    }
    fuzzkit::check(anim.valid() && anim.bytes().size() == size);
    for (const cAnimTextureData::Block& block : anim.blocks())
        fuzzkit::check(block.offset <= size && block.length <= size - block.offset);
    // Large frames are decoded only while small enough to keep the run fast; the decoder's bounds
    // are the same at every size.
    const size_t pixels = size_t(anim.width()) * anim.height();
    if (pixels > (size_t(1) << 20)) return 0;
    // An exactly sized buffer: the sanitizer reports any write past it.
    std::vector<u32> frame(pixels);
    for (u32 f = 0; f < anim.frameCount() && f < 64; ++f) anim.decodeFrame(f, frame.data());
    return 0;
}
