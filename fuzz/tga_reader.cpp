// Fuzz target of the TGA reader: arbitrary bytes give either a complete image in an engine pixel
// format (every row within the pixel buffer) or one clean failure with nothing kept.
#include "FuzzKit.h"
#include "graphics/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzkit::fuzzImageReader(decodeTga, data, size);
}
