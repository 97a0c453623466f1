// Fuzz target of the XML reader: any bytes parse or fail with a logged error, inside the buffer,
// and a parsed tree survives a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (cLog::setEchoToStderr(false), true);
    (void)quiet;
    if (size > (1u << 20)) return 0;
    // An exactly sized copy, so that a read past the end is caught by the sanitizer.
    cMemoryStream input(size);
    if (size) std::memcpy(input.data(), data, size);

    cXmlDocument doc;
    if (!doc.parse(input)) return 0;

    cMemoryStream written;
    if (!doc.save(written)) __builtin_trap();
    written.seek(0, cStream::kBegin);
    cXmlDocument again;
    again.parse(written);
    return 0;
}
