// Fuzz target of masked image files (colour image length, colour image, mask length, mask image):
// arbitrary bytes give either an A8R8G8B8 texture or null, never a read outside the bytes.
#include <cstdlib>
#include <memory>

#include "core/cLog.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (cLog::setEchoToStderr(false), true);
    (void)quiet;
    // An exact-size stream, so any read past the end is seen.
    cMemoryStream stream;
    stream.write(data, static_cast<u32>(size));
    stream.seek(0, cStream::kBegin);
    std::unique_ptr<cDirectGraphicsTexture> texture(loadMaskedTexture(stream));
    if (!texture) return 0;
    check(texture->hasTexture());
    check(texture->pixelFormat() == kPixelA8R8G8B8);
    return 0;
}
