// Fuzz target of the shortcut address files the game opens on its way out ("url.url", an internet
// shortcut, and "url.txt", a plain address). The input's first byte says which of the two files are
// there, its second where the rest is cut between them. Whatever they hold, at most one web address
// is handed to the desktop's opener, and only one the opener accepts: from a shortcut that is not
// empty a text of the shortcut and nothing of url.txt, otherwise exactly the text of url.txt up to
// its first zero byte, and nothing when neither file is there.
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "core/FileSystem.h"
#include "core/ShellServices.h"
#include "game/cGame.h"

using fuzzkit::check;

namespace {

namespace fs = std::filesystem;

// What the opener was asked to start, instead of starting it.
std::vector<std::vector<std::string>>& launches() {
    static std::vector<std::vector<std::string>> calls;
    return calls;
}

int recordLaunch(const std::vector<std::string>& argv, bool /*wait*/) {
    launches().push_back(argv);
    return 0;
}

void warmUp() { setProgramRunnerForTesting(&recordLaunch); }

// Runs the way out's opening in the scratch folder. The fuzzer runs no threads that use the current
// folder meanwhile.
void openInScratch() {
    const std::string home = getCurrentDirectory();
    setCurrentDirectory(fuzzkit::scratchFolder().string());
    launches().clear();
    openSpecialUrl();
    setCurrentDirectory(home);
}

}  // namespace

// The inputs run in the scratch folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzkit::saveArtifactsInStartFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kFileInputLimit) return 0;
    const u8 which = size > 0 ? data[0] : 0;
    const size_t restSize = size > 2 ? size - 2 : 0;
    const uint8_t* rest = data + (size > 2 ? 2 : size);
    const size_t cut = size > 1 ? restSize * data[1] / 255 : 0;
    const bool hasShortcut = which & 1;
    const bool hasText = which & 2;
    const std::string shortcut(reinterpret_cast<const char*>(rest), cut);
    const std::string text(reinterpret_cast<const char*>(rest) + cut, restSize - cut);

    const fs::path folder = fuzzkit::scratchFolder();
    std::error_code ignored;
    fs::remove(folder / "url.url", ignored);
    fs::remove(folder / "url.txt", ignored);
    if (hasShortcut) fuzzkit::writeFile(folder / "url.url", rest, cut);
    if (hasText) fuzzkit::writeFile(folder / "url.txt", rest + cut, restSize - cut);
    openInScratch();

    const std::vector<std::vector<std::string>>& calls = launches();
    check(calls.size() <= 1);
    for (const std::vector<std::string>& argv : calls) {
        check(argv.size() == 2 && argv[0] == "xdg-open");
        check(isOpenableUrl(argv[1]));
    }
    const std::string opened = calls.empty() ? std::string() : calls[0][1];
    if (hasShortcut && !shortcut.empty()) {
        if (!calls.empty()) check(shortcut.find(opened) != std::string::npos);
    } else if (hasText) {
        const std::string address = text.substr(0, text.find('\0'));
        check(calls.size() == (isOpenableUrl(address) ? 1u : 0u));
        if (!calls.empty()) check(opened == address);
    } else {
        check(calls.empty());
    }
    return 0;
}
