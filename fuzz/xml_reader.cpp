// Fuzz target of the XML reader: any bytes parse or fail with a logged error, inside the buffer,
// and a parsed tree saves into text that loads and saves again to the very same text.
#include <cstring>
#include <string>

#include "FuzzKit.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"

using fuzzkit::check;

namespace {

void saveLoadSave(const uint8_t* data, size_t size) {
    // An exactly sized copy, so that a read past the end is caught by the sanitizer.
    cMemoryStream input(size);
    if (size) std::memcpy(input.data(), data, size);

    cXmlDocument doc;
    if (!doc.parse(input)) return;

    cMemoryStream written;
    check(doc.save(written));
    written.seek(0, cStream::kBegin);
    cXmlDocument again;
    check(again.parse(written));
    cMemoryStream rewritten;
    check(again.save(rewritten));
    check(rewritten.size() == written.size());
    check(std::memcmp(rewritten.data(), written.data(), size_t(written.size())) == 0);
}

// The documents' default root name and the writer's declaration, interned before the roll-back mark.
void warmUp() {
    const std::string xml = "<?xml version=\"1.0\"?><!-- c --><r a=\"1\"><![CDATA[x]]><c/></r>";
    saveLoadSave(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kFileInputLimit) return 0;
    saveLoadSave(data, size);
    return 0;
}
