// Fuzz target of masked image files (colour image length, colour image, mask length, mask image):
// arbitrary bytes give null or the colour image as the plain loader makes it, with at most its alpha
// bytes replaced by the mask, never a read outside the bytes.
#include <cstring>
#include <memory>

#include "FuzzKit.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphicsTexture.h"

using fuzzkit::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    cMemoryStream stream;
    fuzzkit::fillStream(stream, data, size);
    std::unique_ptr<cDirectGraphicsTexture> texture(loadMaskedTexture(stream));
    if (!texture) return 0;
    check(texture->hasTexture());

    // The colour part alone, through the loader the masked one uses: an image file becomes
    // A8R8G8B8, while a PowerVR container (the fall-back) keeps its own format. A mask that does not
    // decode leaves that texture as it is.
    check(size >= 4);
    u32 colorLength = 0;
    std::memcpy(&colorLength, data, 4);
    check(size_t(colorLength) <= size - 4);
    cMemoryStream colorPart;
    fuzzkit::fillStream(colorPart, data + 4, colorLength);
    cDirectGraphicsTexture color(colorPart, kPixelA8R8G8B8, kPoolManaged);
    check(color.hasTexture());
    check(texture->pixelFormat() == color.pixelFormat());
    check(texture->width() == color.width() && texture->height() == color.height());
    const cImage& merged = texture->image();
    const cImage& plain = color.image();
    check(merged.pitch == plain.pitch && merged.pixels.size() == plain.pixels.size());
    // A merged mask writes only the alpha byte of each A8R8G8B8 pixel; other formats are never merged.
    const bool argb = merged.format == kPixelA8R8G8B8;
    for (size_t i = 0; i < merged.pixels.size(); ++i) {
        if (argb && i % 4 == 3) continue;
        check(merged.pixels[i] == plain.pixels[i]);
    }
    return 0;
}
