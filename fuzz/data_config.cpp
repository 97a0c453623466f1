// Fuzz target of the data configuration, the "config" resource of the game's content: whatever
// config.xml holds, the start-up reads it inside its memory and hands every font and cursor entry
// over in the form the later start-up steps expect: at most one entry per element of the file,
// cursors only after their scene, and a second start-up on the same file hands over the very same.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "app/cApplication.h"
#include "core/FileSystem.h"

using fuzzkit::check;

namespace {

namespace fs = std::filesystem;

class cFuzzApplication : public cApplication {
public:
    bool update(float) override { return false; }
    void updateInactive(float) override {}
    void render() override {}
};

// What one start-up handed over, in order.
std::vector<std::string>& handedOver() {
    static std::vector<std::string> calls;
    return calls;
}
bool g_cursorSceneLoaded = false;

std::string nameText(const NameId& name) { return name.isValid() ? name.toString() : std::string("-"); }

void checkFont(int id, const NameId& name) {
    // Font names are looked up lower-cased.
    const std::string& text = name.toString();
    check(!text.empty());
    for (char c : text) check(c < 'A' || c > 'Z');
    handedOver().push_back("font " + std::to_string(id) + " " + text);
}

void checkCursor(const NameId& name, const NameId& animation, const NameId& resource, float speed) {
    check(g_cursorSceneLoaded);
    handedOver().push_back("cursor " + nameText(name) + " " + nameText(animation) + " " + nameText(resource) + " " +
                           std::to_string(speed));
}
void checkCursorScene(const NameId& scene) {
    g_cursorSceneLoaded = true;
    handedOver().push_back("cursors " + nameText(scene));
}

// The start-up reads the content of the current folder: the scratch folder while it runs, and the
// fuzzer's own folder (where it saves failing inputs) again after it. The fuzzer runs no threads
// that use the current folder meanwhile.
void startUp(const uint8_t* data, size_t size) {
    fuzzkit::writeFile(fuzzkit::scratchFolder() / "game_pack" / "config.xml", data, size);
    const std::string home = getCurrentDirectory();
    setCurrentDirectory(fuzzkit::scratchFolder().string());
    handedOver().clear();
    g_cursorSceneLoaded = false;
    { cFuzzApplication application; }
    setCurrentDirectory(home);
}

// The content folder, the hooks and the names of the start-up, interned before the roll-back mark.
void warmUp() {
    fs::create_directories(fuzzkit::scratchFolder() / "game_pack");
    cApplicationServices services;
    services.addFont = &checkFont;
    services.addCursor = &checkCursor;
    services.loadCursors = &checkCursorScene;
    cApplication::setServices(services);
    const std::string xml =
        R"(<config><fonts><font id="16" name="Warm"/></fonts><cursors scene="s"><cursor name="c" res_id="r")"
        R"( animation="a" speed="1"/></cursors><texts><table name="t"/></texts><title name="w"/></config>)";
    startUp(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    startUp(data, size);
    size_t elements = 0;
    for (size_t i = 0; i < size; ++i) elements += data[i] == '<';
    const std::vector<std::string> first = handedOver();
    check(first.size() <= elements);
    startUp(data, size);
    check(handedOver() == first);
    return 0;
}
