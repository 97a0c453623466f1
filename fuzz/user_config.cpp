// Fuzz target of the player's config.xml: whatever the file holds, the settings read inside their
// memory, and what is written at exit reads back into the very same file (save, load and save is
// stable), so no start leaves the settings different from the last.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzKit.h"
#include "app/cConfig.h"
#include "core/FileSystem.h"

using fuzzkit::check;

namespace {

namespace fs = std::filesystem;

const char* const kCompany = "fuzz_company";
const char* const kApplication = "fuzz_game";

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void startAndExit(const uint8_t* data, size_t size) {
    const fs::path folder = fuzzkit::scratchFolder() / kCompany / kApplication;
    const fs::path file = folder / "config.xml";
    fuzzkit::writeFile(file, data, size);
    { cConfig first(kCompany, kApplication, true, 1920, 1080); }
    const std::string written = readWhole(file);
    { cConfig second(kCompany, kApplication, true, 1920, 1080); }
    check(readWhole(file) == written);
}

// The settings folder and the keys, interned before the roll-back mark.
void warmUp() {
    setAppDataFolder(fuzzkit::scratchFolder().string() + "/");
    fs::create_directories(fuzzkit::scratchFolder() / kCompany / kApplication);
    const std::string xml = R"(<config><video.width value="1024"/><lang value="en"/><sound.volume value="0.5"/></config>)";
    startAndExit(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    startAndExit(data, size);
    return 0;
}
