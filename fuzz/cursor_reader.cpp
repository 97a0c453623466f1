// Fuzz target of the cursor file reader: arbitrary bytes give either a well-formed cursor (every
// step names an image, every image has all its pixels) or one clean failure.
#include <string>

#include "FuzzKit.h"
#include "core/cCursorFile.h"

using fuzzkit::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    platform::CursorData decoded;
    std::string error;
    if (!cCursorFile::decode(data, size, decoded, error)) {
        check(!error.empty());
        check(decoded.images.empty() && decoded.steps.empty());
        return 0;
    }
    check(error.empty());
    check(!decoded.images.empty() && !decoded.steps.empty());
    for (const platform::CursorStep& step : decoded.steps) check(step.image < decoded.images.size());
    for (const platform::CursorImage& image : decoded.images) {
        check(image.width > 0 && image.height > 0);
        check(image.width <= static_cast<int>(cCursorFile::kMaxSize));
        check(image.height <= static_cast<int>(cCursorFile::kMaxSize));
        check(image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        check(image.hotX >= 0 && image.hotX < image.width && image.hotY >= 0 && image.hotY < image.height);
    }
    void* cursor = platform::createColourCursor(std::move(decoded));
    check(cursor != nullptr);
    check(platform::colourCursorStepAt(cursor, 123456) >= 0);
    check(platform::destroyColourCursor(cursor));
    return 0;
}
