// cApplication: the start-up's containers and data configuration, the packer, the quit question and
// the hooks through which the higher layers serve the application.
#include "app/cApplication.h"

#include <algorithm>
#include <cstdlib>

#include "app/cDataResource.h"
#include "app/cResourceManager.h"
#include "app/cTextManager.h"
#include "app/cTextTableResource.h"
#include "app/cWin32Data.h"
#include "core/FileSystem.h"
#include "core/HookReport.h"
#include "core/ShellServices.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cXmlNode.h"

namespace {

// The table lives inside the function, so it is built on the first call and is ready even for a
// caller that runs during static initialisation. Until setServices fills it, every hook is null,
// which is why each use tests its hook first.
cApplicationServices& serviceTable() {
    static cApplicationServices table;
    return table;
}

// The folder the packer writes into, and the word that starts it.
const char* const kPackedFolder = "packed";
// Matched by std::find as a whole word and with case: "-pack" starts the packer, "-Pack" or
// "-pack=all" does not.
const char* const kPackWord = "-pack";

// The names the start-up compares, interned once.
struct ConfigNames {
    NameId fonts, cursors, texts, title;
    NameId id, name, scene, resId, animation, speed;
    ConfigNames() {
        internNameId("fonts", fonts);
        internNameId("cursors", cursors);
        internNameId("texts", texts);
        internNameId("title", title);
        internNameId("id", id);
        internNameId("name", name);
        internNameId("scene", scene);
        internNameId("res_id", resId);
        internNameId("animation", animation);
        internNameId("speed", speed);
    }
};

// Built on the first call, not at program load, so interning starts only once a caller needs the
// names.
const ConfigNames& configNames() {
    static const ConfigNames names;
    return names;
}

// The interned value of a node's attribute, or the unset id when the attribute is missing.
NameId attributeName(const cXmlNode* node, const NameId& attribute) {
    // An attribute that is present but empty is still interned; only a missing one leaves the id
    // unset.
    NameId out;
    if (const cXmlNode* found = node->findAttribute(attribute)) internNameId(found->value, out);
    return out;
}

// A child element named after the platform replaces the common list; the two are never merged.
// With no platform name or no such child, the direct children of the element are the fonts.
void readFonts(const cXmlNode* fonts, const std::string& platformName) {
    const ConfigNames& names = configNames();
    const cXmlNode* list = fonts;
    if (!platformName.empty()) {
        if (const cXmlNode* platform = fonts->findChild(NameId(platformName))) list = platform;
    }
    const cApplicationServices& services = cApplication::services();
    for (const cXmlNode* font = list->firstChild; font; font = font->next) {
        const cXmlNode* idAttribute = font->findAttribute(names.id);
        // A missing or non-numeric id becomes 0, so fonts without an id share that number.
        const int id = idAttribute ? std::atoi(idAttribute->value.c_str()) : 0;
        const std::string name = toLower(getXmlAttribute(font, names.name, ""));
        // This also passes over platform elements met while walking the common list, as long as
        // they carry no name attribute.
        if (name.empty()) continue;
        NameId fontName;
        internNameId(name, fontName);
        if (services.addFont) services.addFont(id, fontName);
        else reportMissingHook("cApplicationServices::addFont");
    }
}

void readCursors(const cXmlNode* cursors) {
    const ConfigNames& names = configNames();
    const cApplicationServices& services = cApplication::services();
    const NameId scene = attributeName(cursors, names.scene);
    // The cursor objects are requested before any entry is added. The hook is called even when the
    // scene attribute is missing, and then receives the unset id.
    if (services.loadCursors) services.loadCursors(scene);
    else reportMissingHook("cApplicationServices::loadCursors");
    for (const cXmlNode* cursor = cursors->firstChild; cursor; cursor = cursor->next) {
        const NameId name = attributeName(cursor, names.name);
        const NameId resId = attributeName(cursor, names.resId);
        const NameId animation = attributeName(cursor, names.animation);
        const cXmlNode* speedAttribute = cursor->findAttribute(names.speed);
        const float speed = speedAttribute ? static_cast<float>(std::atof(speedAttribute->value.c_str())) : 0.0f;
        if (services.addCursor) services.addCursor(name, animation, resId, speed);
        else reportMissingHook("cApplicationServices::addCursor");
    }
}

void readTexts(const cXmlNode* texts) {
    const ConfigNames& names = configNames();
    for (const cXmlNode* entry = texts->firstChild; entry; entry = entry->next) {
        cResource* slot = nullptr;
        // The slot starts as null and staying null is the only sign of a miss. The cast below
        // relies on findTexts giving out nothing but text tables, and the release afterwards
        // returns the reference taken here.
        findTexts(slot, attributeName(entry, names.name));
        if (!slot) continue;  // a table the data names but that does not exist is skipped
        cTextManager::instance()->addTable(static_cast<cTextTableResource*>(slot)->records);
        slot->safeRelease();
    }
}

// A title element without a name gives "game". With no window object the title is dropped.
void readTitle(const cXmlNode* title) {
    const std::string text = getXmlAttribute(title, configNames().name, "game");
    if (cWin32Data* window = cWin32Data::existing()) window->setWindowTitle(text);
}

}  // namespace

void internNameId(const std::string& text, NameId& out) { out.assign(text); }

// Worked out anew at each call from the language and the current folder. The constructor mounts by
// this name and start unmounts by it, so both must get the same answer.
std::string languagePackName() { return cApplication::localizedPackName("lang_pack"); }

// Replaces the whole table: a hook left null in the new one also clears the hook set before.
void cApplication::setServices(const cApplicationServices& services) { serviceTable() = services; }

const cApplicationServices& cApplication::services() { return serviceTable(); }

cApplication::cApplication() {
    mount("game_pack");
    std::vector<std::string> platformPacks;
    listPlatformPacks(platformPacks);
    for (const std::string& pack : platformPacks) mount(pack);
    mount(languagePackName());
    mount("audio_pack");
    mount("splash");

    const ConfigNames& names = configNames();
    const std::string platformName = getPlatformConfigName();

    // The configuration is looked up only after all the mounts, so any of the containers may
    // supply it. The handle keeps the document alive: no node may be used after the release at the
    // end.
    cResourceHandle<cXmlResource> config;
    config.acquireByName("config");
    const cXmlDocument* document = config ? config->document() : nullptr;
    if (!document) {
        VLOG(kLogNotice, "Data configuration \"config\" is missing\n");
        m_contentFaults.push_back("data configuration \"config\" is missing");
        return;
    }
    bool found = false;
    // Elements are handled in document order, and a repeated one is read again. Unknown tags are
    // ignored.
    for (const cXmlNode* element = document->root.firstChild; element; element = element->next) {
        if (element->tag == names.fonts) {
            readFonts(element, platformName);
        } else if (element->tag == names.cursors) {
            readCursors(element);
        } else if (element->tag == names.texts) {
            readTexts(element);
        } else if (element->tag == names.title) {
            readTitle(element);
            // Skips the mark below: a configuration holding only a title still counts as having no
            // fonts, cursors or texts.
            continue;
        } else {
            continue;
        }
        found = true;
    }
    if (!found)
        VLOG(kLogError, "Data configuration %s has no fonts, cursors or texts: the game starts without them\n",
             config->sourceName().c_str());
    config.release();
}

cApplication::~cApplication() = default;

void cApplication::mount(const std::string& path) {
    cResourceManager* manager = cResourceManager::instance();
    // A failed add is no fault when the path is already mounted, hence the second test.
    if (manager->addContainer(path) || manager->findContainer(path)) return;
    // The container has logged why; a file of that name is a pack that could not be read.
    std::vector<std::string> folders;
    std::vector<cPathParts> files;
    findFiles(&folders, &files, path, false);
    m_contentFaults.push_back(folders.empty() && files.empty() ? "content " + path + " is missing"
                                                               : "pack " + path + " is damaged");
}

// Only composes the message; the caller still has to return false. With lacking "no menu" and two
// faults it ends in "(no menu): pack game_pack is damaged, content splash is missing"; without
// faults it stops at the bracket.
void cApplication::failStart(const std::string& lacking) {
    m_startFailure = "The game cannot build its first screen (" + lacking + ")";
    for (size_t i = 0; i < m_contentFaults.size(); ++i) m_startFailure += (i == 0 ? ": " : ", ") + m_contentFaults[i];
}

bool cApplication::isPackerRun(const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), kPackWord) != words.end();
}

// A packer run returns false even when it succeeds, because the game must not start after it;
// packingFailed tells the two outcomes apart.
bool cApplication::start(const std::vector<std::string>& words) {
    if (!isPackerRun(words)) return true;

    // The cursor objects of the start-up go with the rest of the camera's children.
    if (services().deleteCameraChildren) services().deleteCameraChildren();
    else reportMissingHook("cApplicationServices::deleteCameraChildren");
    // The language pack chosen at start-up is written again below with every other variant.
    cResourceManager::instance()->removeContainer(languagePackName());
    createDirectory(kPackedFolder);
    bool written = packFolders("game_pack");
    // The call stands before the && on purpose: the other way round, a failed game pack would
    // short-circuit it and the audio folders would not be written.
    written = packFolders("audio_pack") && written;
    written = packFolders("lang_pack") && written;
    m_packingFailed = !written;
    if (m_packingFailed) VLOG(kLogError, "Not every pack was written into '%s'\n", kPackedFolder);
    return false;
}

bool cApplication::startFromCommandLine() {
    std::vector<std::string> words;
    if (cWin32Data* window = cWin32Data::existing()) words = window->commandWords();
    // A virtual call, so a derived start runs here. The message boxes are created only after it
    // returns true, and without a window object it gets an empty word list.
    const bool started = start(words);
    if (started) {
        if (services().createMessageBoxes) services().createMessageBoxes();
        else reportMissingHook("cApplicationServices::createMessageBoxes");
    }
    return started;
}

std::string cApplication::localizedPackName(const std::string& base) {
    std::string language;
    if (cWin32Data* window = cWin32Data::existing()) language = window->language();
    if (language.empty()) language = getSystemLanguage();
    // With base "lang_pack" and language "de" this looks for "lang_pack.de"; if neither a folder
    // nor a file has that name, plain "lang_pack" is returned.
    const std::string candidate = base + "." + language;
    std::vector<std::string> folders;
    std::vector<cPathParts> files;
    findFiles(&folders, &files, candidate, false);
    return folders.empty() && files.empty() ? base : candidate;
}

bool cApplication::packFolders(const std::string& base) {
    std::vector<std::string> folders;
    // Folders only: pack files already beside them are never packed again.
    findFiles(&folders, nullptr, base + "*", false);
    cResourceManager* manager = cResourceManager::instance();
    // Stays true when no folder matches, so having nothing to pack is not a failure.
    bool written = true;
    for (const std::string& folder : folders) {
        // Folders mounted at start-up are used as they are; the others, such as further language
        // variants, are mounted just for the write.
        if (!manager->findContainer(folder)) manager->addContainer(folder);
        const std::string packPath = std::string(kPackedFolder) + "/" + folder;
        if (manager->writePackFile(folder, packPath)) {
            VLOG(kLogPlain, "Folder %s is packed into %s\n", folder.c_str(), packPath.c_str());
        } else {
            VLOG(kLogError, "Folder %s is not packed\n", folder.c_str());
            written = false;
        }
        // Runs after a failed write too, and also unmounts folders that were mounted before the
        // call, so the game's content is gone once packing ends.
        manager->removeContainer(folder);
    }
    return written;
}

void cApplication::askQuit() {
    const cApplicationServices& hooks = services();
    if (!hooks.showYesNo) {
        reportMissingHook("cApplicationServices::showYesNo");
        return;
    }
    cTextManager* texts = cTextManager::instance();
    // The delegate must match the void(cGameObject*) form the box invokes, which is why
    // onQuitConfirmed takes a sender it does not use.
    hooks.showYesNo(texts->getText(NamePath("exit_title")), texts->getText(NamePath("exit_message")),
                    cSharedPtr<cDelegateBase>(makeDelegate(this, &cApplication::onQuitConfirmed)));
}

// Uses instance() without a null test, unlike the existing() calls above. It only asks for the
// end; the frame loop does the stopping.
void cApplication::onQuitConfirmed(cGameObject* /*sender*/) { cWin32Data::instance()->requestQuit(); }
