// Fuzz target of the text table readers: packed tables are read inside their bytes or rejected, and
// what is read (or built from a descriptor, for input starting with '<') packs and reads back the same.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "app/cPackedTextTable.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"

using fuzzkit::check;

namespace {

// The records pack into bytes that read back into the same records, with nothing left over.
void checkRoundTrip(const std::vector<cTextRecord>& records) {
    cMemoryStream packed;
    check(cPackedTextTable::fromRecords(records).write(packed));
    cPackedTextTable again;
    std::string error;
    check(again.read(packed.data(), packed.size(), error));
    check(again.trailingBytes == 0);
    std::vector<cTextRecord> read;
    check(again.toRecords(read) == 0);
    check(read == records);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kNamingInputLimit) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);

    std::vector<cTextRecord> records;
    if (size > 0 && data[0] == '<') {
        cMemoryStream source(size);
        std::memcpy(source.data(), bytes.data(), size);
        cXmlDocument document(source);
        const cXmlNode* resource = document.root.findChild(NameId("resource"));
        readTextRecords(resource ? *resource : document.root, records);
        checkRoundTrip(records);
        return 0;
    }

    cPackedTextTable table;
    std::string error;
    if (!table.read(bytes.data(), bytes.size(), error)) {
        check(!error.empty() && table.names.empty() && table.texts.empty() && table.entries.empty());
        return 0;
    }
    check(table.trailingBytes <= size);
    const u32 skipped = table.toRecords(records);
    check(skipped + records.size() == table.entries.size());
    checkRoundTrip(records);
    return 0;
}
