// Fuzz target of the "cheats" element of the data configuration, read when the game object is made:
// whatever config.xml holds, a configuration without the element keeps the cheat code and the cheat
// profile name as they were, an attribute that is there replaces its setting (a profile name written
// in well-formed UTF-8 is the name the player types), the configuration is not held afterwards, and a
// second reading of the same file changes nothing.
#include <string>

#include "FuzzKit.h"
#include "app/cDataResource.h"
#include "core/StringUtils.h"
#include "core/cXmlDocument.h"
#include "game/cGameState.h"
#include "screens/cMainMenu.h"

using fuzzkit::check;

namespace {

const std::string kCode = "fuzz-code";
const std::u16string kProfile = u"Fuzz profile";

void warmUp() {
    const std::string xml = R"(<config><cheats code="c" profile="p"/></config>)";
    cXmlResource config(NameId("config"), new fuzzkit::InputAccessor(xml));
    cMainMenu::readCheatSettings();
    (void)NameId("cheats");
    (void)NameId("code");
    (void)NameId("profile");
}

// Whether the text up to its first zero byte is UTF-8 of characters up to U+FFFF (no surrogates, no
// overlong forms), which the profile names hold.
bool wellFormed(const std::string& text) {
    for (size_t i = 0; i < text.size() && text[i] != '\0';) {
        const auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
        const auto continuation = [&](size_t k) { return (byte(k) & 0xC0u) == 0x80u; };
        const unsigned lead = byte(0);
        if (lead < 0x80) {
            i += 1;
        } else if (lead >= 0xC2 && lead <= 0xDF && continuation(1)) {
            i += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && continuation(1) && continuation(2) &&
                   !(lead == 0xE0 && byte(1) < 0xA0) && !(lead == 0xED && byte(1) >= 0xA0)) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// The attribute of the first "cheats" element, or null.
const cXmlNode* cheatsAttribute(const cXmlDocument* document, const char* name) {
    const cXmlNode* cheats = document ? document->root.findChild(NameId("cheats")) : nullptr;
    return cheats ? cheats->findAttribute(NameId(name)) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    cXmlResource config(NameId("config"), new fuzzkit::InputAccessor(bytes));
    cMainMenu::setConfiguredCheatCode(kCode);
    cGameState::setCheatProfileName(kProfile);

    cMainMenu::readCheatSettings();
    check(config.refCount() == 0);
    const std::string code = cMainMenu::configuredCheatCode();
    const std::u16string profile = cGameState::cheatProfileName();

    cResourceHandle<cXmlResource> reread;
    reread.acquireByName("config");
    const cXmlDocument* document = reread ? reread->document() : nullptr;
    const cXmlNode* codeAttribute = cheatsAttribute(document, "code");
    const cXmlNode* profileAttribute = cheatsAttribute(document, "profile");
    check(code == (codeAttribute ? codeAttribute->value : kCode));
    if (!profileAttribute) {
        check(profile == kProfile);
    } else if (wellFormed(profileAttribute->value)) {
        const std::string& value = profileAttribute->value;
        check(toUtf8(profile) == value.substr(0, value.find('\0')));
    }
    reread.release();

    cMainMenu::readCheatSettings();
    check(cMainMenu::configuredCheatCode() == code && cGameState::cheatProfileName() == profile);
    return 0;
}
