// Fuzz target of the PowerVR container loader: arbitrary bytes give either a texture of the
// container's size or a refusal that leaves the texture empty.
#include "FuzzKit.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cPvrTexture.h"

using fuzzkit::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    cDirectGraphicsTexture texture;
    if (!loadPvrTexture(texture, data, size)) {
        check(!texture.hasTexture());
        return 0;
    }
    check(texture.hasTexture());
    const cImage& image = texture.image();
    check(image.width == texture.width() && image.height == texture.height());
    check(image.pixels.size() == size_t(image.pitch) * image.rows());
    return 0;
}
