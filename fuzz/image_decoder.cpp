// Fuzz target of the image dispatcher decodeImage, which picks the reader by the file's first bytes
// (PNG and JPEG through their libraries, the others by our own readers): an image in the file's own
// format keeps the reader promises, and asking for A8R8G8B8 gives the same image converted.
#include <vector>

#include "FuzzKit.h"
#include "graphics/ImageCodecs.h"

using fuzzkit::check;

namespace {
u32 decodeOwnFormat(const u8* data, size_t size, cImage& image) { return decodeImage(data, size, 0, image); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzzkit::kFileInputLimit) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    fuzzkit::fuzzImageReader(&decodeOwnFormat, bytes.data(), bytes.size());

    cImage own, argb;
    const u32 ownResult = decodeImage(bytes.data(), bytes.size(), 0, own);
    const u32 argbResult = decodeImage(bytes.data(), bytes.size(), kPixelA8R8G8B8, argb);
    if (ownResult != kImageOk) {
        check(own.empty());
        check(argbResult != kImageOk && argb.empty());
        return 0;
    }
    if (argbResult != kImageOk) return 0;  // a format without a conversion to A8R8G8B8
    check(argb.format == kPixelA8R8G8B8 && argb.width == own.width && argb.height == own.height);
    check(imageToArgb(argb) == imageToArgb(own));
    return 0;
}
