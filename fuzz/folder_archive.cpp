// Fuzz target of the folder archive reader: arbitrary bytes unpacked into a scratch folder must neither
// crash nor write anything beside that folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/FileSystem.h"
#include "core/cLog.h"
#include "core/cStream.h"

namespace fs = std::filesystem;

namespace {
void removeScratch();

// scratch/parent/out is filled; anything else appearing in scratch or parent is an escape. Kept on the
// heap so it outlives the other statics and the removal at exit can still read it.
const fs::path& scratch() {
    static const fs::path* path = [] {
        std::string pattern = (fs::temp_directory_path() / "velmor-fuzz-archive-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        fs::create_directory(fs::path(pattern) / "parent");
        cLog::setEchoToStderr(false);
        std::atexit(removeScratch);
        return new fs::path(pattern);
    }();
    return *path;
}

void removeScratch() {
    std::error_code ec;
    fs::remove_all(scratch(), ec);
}

void expectOnly(const fs::path& folder, const char* name) {
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename() != name) {
            std::fprintf(stderr, "archive wrote outside its folder: %s\n", e.path().c_str());
            std::abort();
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const fs::path parent = scratch() / "parent";
    const fs::path out = parent / "out";
    cMemoryStream source;
    if (size) source.write(data, static_cast<u32>(size));
    source.seek(0, cStream::kBegin);
    unpackFolder(out.string(), source);
    expectOnly(scratch(), "parent");
    expectOnly(parent, "out");
    std::error_code ec;
    fs::remove_all(out, ec);
    return 0;
}
