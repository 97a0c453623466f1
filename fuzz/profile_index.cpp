// Fuzz target of the profile index: whatever "profile_desc.info" holds, the manager starts without
// deleting a slot file, lists only slot files of its own naming, keeps an index it cannot read
// aside, and what it writes reads back into the same profile list.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzKit.h"
#include "core/cStream.h"
#include "game/cProfileData.h"
#include "game/cProfileManager.h"

using fuzzkit::check;

namespace {

namespace fs = std::filesystem;

// A profile whose whole content is the byte 'x', the same byte the target puts into slot0.slot.
class EmptyProfile : public cProfileData {
public:
    void onLoaded() override {}
    void onSaved() override {}
    void write(cStream& stream) override { stream.write("x", 1); }
    bool read(cStream& stream) override {
        // Starting from 0 makes a read that delivers nothing return false instead of testing an
        // unset value.
        char byte = 0;
        stream.read(&byte, 1);
        return byte == 'x';
    }
    u32 saveBufferSize() const override { return 16; }
    void reset() override {}
};

// A file that cannot be opened gives an empty string, so a missing copy fails the comparison for
// any non-empty input.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The manager dies on return and the map is handed back by value, so a second call on the same
// folder can learn of the first only through the files.
cProfileManager::ProfileMap start(const fs::path& folder, bool& damaged) {
    cProfileManager manager;
    manager.initInFolder(folder.string() + "/", [] { return new EmptyProfile(); }, nullptr, 7);
    damaged = manager.damaged();
    for (const auto& entry : manager.profiles()) check(cProfileManager::isSlotFileName(entry.second));
    return manager.profiles();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kFileInputLimit) return 0;
    const fs::path folder = fuzzkit::scratchFolder() / "profiles";
    std::error_code ec;
    // Clears what the previous input left, since an old ".bad" copy or slot could satisfy the
    // checks below. The error code keeps a failed removal from throwing.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const fs::path index = folder / cProfileManager::kIndexFileName;
    fuzzkit::writeFile(index, data, size);
    const fs::path slot = folder / "slot0.slot";
    fuzzkit::writeFile(slot, reinterpret_cast<const uint8_t*>("x"), 1);

    bool damaged = false;
    const cProfileManager::ProfileMap first = start(folder, damaged);
    check(fs::exists(slot));
    const fs::path aside = folder / (std::string(cProfileManager::kIndexFileName) + ".bad");
    if (damaged) check(readWhole(aside) == std::string(reinterpret_cast<const char*>(data), size));

    bool damagedAgain = false;
    // This start reads the folder as the first one left it, so even after a damaged index the list
    // must match and no damage be reported.
    check(start(folder, damagedAgain) == first);
    check(!damagedAgain);
    check(fs::exists(slot));
    return 0;
}
