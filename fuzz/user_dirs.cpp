// Fuzz target of the reader of the user's "user-dirs.dirs": any text gives an absolute folder
// without a trailing separator or nothing, and a well-formed assignment appended last always wins.
#include <string>

#include "FuzzKit.h"
#include "core/ShellServices.h"

using fuzzkit::check;

namespace {
const std::string kHome = "/home/fuzz";

void checkFolder(const std::string& folder) {
    if (folder.empty()) return;
    check(folder[0] == '/');
    check(folder.size() == 1 || folder.back() != '/');
    check(folder.find('\n') == std::string::npos);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR"}) {
        checkFolder(parseUserDirs(text, key, kHome));
        checkFolder(parseUserDirs(text, key, ""));
        const std::string last = text + "\n" + key + "=\"$HOME/fuzz-last\"\n";
        check(parseUserDirs(last, key, kHome) == kHome + "/fuzz-last");
    }
    return 0;
}
