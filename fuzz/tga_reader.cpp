// Fuzz target of the TGA reader: arbitrary bytes give either a complete image in an engine pixel
// format (every row within the pixel buffer) or one clean failure with nothing kept.
#include <cstdlib>

#include "core/cLog.h"
#include "graphics/ImageCodecs.h"

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (cLog::setEchoToStderr(false), true);
    (void)quiet;
    cImage image;
    if (decodeTga(data, size, image) != kImageOk) return 0;
    check(image.width > 0 && image.height > 0 && image.width <= kMaxImageSide && image.height <= kMaxImageSide);
    check(image.pixels.size() == size_t(image.pitch) * image.rows());
    check(image.rowBytes() <= image.pitch);
    // Touch every pixel through the converter, and make a second format from it.
    const std::vector<u32> argb = imageToArgb(image);
    check(argb.size() == size_t(image.width) * image.height);
    check(convertImage(image, kPixelR5G6B5));
    return 0;
}
