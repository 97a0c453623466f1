// Fuzz target of masked image files (colour image length, colour image, mask length, mask image):
// arbitrary bytes give either an A8R8G8B8 texture or null, never a read outside the bytes.
#include <memory>

#include "FuzzKit.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"

using fuzzkit::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    cMemoryStream stream;
    fuzzkit::fillStream(stream, data, size);
    std::unique_ptr<cDirectGraphicsTexture> texture(loadMaskedTexture(stream));
    if (!texture) return 0;
    check(texture->hasTexture());
    check(texture->pixelFormat() == kPixelA8R8G8B8);
    return 0;
}
