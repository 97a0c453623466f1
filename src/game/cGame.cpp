// cGame: construction and destruction of the game object, its frame, its start from the command
// line, and the optional special address.
#include "game/cGame.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "app/cResourceManager.h"
#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cSharedPtr.h"
#include "app/cWin32Input.h"
#include "core/FileSystem.h"
#include "core/ShellServices.h"
#include "core/cStream.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cTextureResource.h"
#include "scene/cButtonBase.h"
#include "scene/cCameraObject.h"
#include "scene/cCursor.h"
#include "scene/cGameScene.h"
#include "scene/cSceneLoaderBase.h"
#include "scene/cSceneWindow.h"
#include "scene/cSlider.h"
#include "screens/cLogoManager.h"
#include "sound/cSnd.h"

cGame* cGame::s_game = nullptr;

namespace {

// The address of an internet shortcut: the value of its "URL=" line, or "".
std::string shortcutAddress(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        if (line.size() > 4 && strncasecmp(line.c_str(), "URL=", 4) == 0) return line.substr(4);
        pos = end + 1;
    }
    return {};
}

}  // namespace

const std::string* findOptionValue(const std::vector<std::string>& words, const char* option) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == option) return i + 1 < words.size() ? &words[i + 1] : nullptr;
    }
    return nullptr;
}

bool hasOption(const std::vector<std::string>& words, const char* option) {
    for (const std::string& word : words) {
        if (word == option) return true;
    }
    return false;
}

void openSpecialUrl() {
    // An internet shortcut: the desktop's "open" cannot start a browser from one here, so its
    // address is read and opened instead.
    if (fileExists("url.url")) {
        cFileStream shortcut("url.url", cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
        if (shortcut.isOpen() && shortcut.size() > 0) {
            cMemoryStream text;
            if (loadFile("url.url", nullptr, text)) {
                openUrl(shortcutAddress(std::string(reinterpret_cast<const char*>(text.data()), text.size())));
            }
            return;
        }
    }
    if (!fileExists("url.txt")) return;
    cMemoryStream text;
    if (!loadFile("url.txt", nullptr, text)) return;
    // The text ends at its first zero byte.
    const char* chars = reinterpret_cast<const char*>(text.data());
    openUrl(std::string(chars, strnlen(chars, text.size())));
}

cGame::cGame() {
    registerScriptBindings();
    m_gameInProgress = false;
    s_game = this;
    m_mainScript.acquireByName("main");
    // The optional guide pack, in the language's variant when there is one.
    const std::string guide = localizedPackName("game_pack_guide");
    std::vector<std::string> folders;
    std::vector<cPathParts> files;
    findFiles(&folders, &files, guide, false);
    if (!folders.empty() || !files.empty()) {
        m_guideAvailable = true;
        cResourceManager::instance()->addContainer(guide);
    }
}

cGame::~cGame() {
    s_game = nullptr;
    m_gameInProgress = false;
    m_mainScript.release();
}

void cGame::registerScriptBindings() {
    cScriptServer::instance()->registerFunctionByText("open_special_url",
                                                      cSharedPtr<cDelegate>(makeDelegate(this, &cGame::bindOpenSpecialUrl)));
}

void cGame::bindOpenSpecialUrl(cScriptCall* /*call*/) { openSpecialUrl(); }

bool cGame::update(float dt) {
    cWin32Input::instance()->update(dt);
    cGameScene* scene = cGameScene::instance();
    scene->dispatchInput();
    scene->update(dt);
    cCursor::instance()->update(dt);
    cSnd::instance()->update(dt);
    return true;
}

void cGame::updateInactive(float /*dt*/) {
    cWin32Input::instance()->update(0.0f);
    cSnd::instance()->update(0.0f);
    cGameScene::instance()->update(0.0f);
}

void cGame::render() {
    cDirectGraphics* graphics = cDirectGraphics::device();
    if (!graphics) return;
    graphics->beginFrame();
    cGameScene::instance()->render();
    cCursor::instance()->render();
    graphics->endFrame();
}

bool cGame::start(const std::vector<std::string>& words) {
    if (!cApplication::start(words)) {
        // The packer has unmounted the content, and with it the "main" script.
        m_mainScript.forget();
        return false;
    }
    if (const std::string* scene = findOptionValue(words, "-form")) {
        const std::string* animation = findOptionValue(words, "-play");
        openForm(*scene, animation ? *animation : std::string());
        return true;
    }
    startLogoSequence();
    return true;
}

void cGame::startLogoSequence() {
    cGameScene* scene = cGameScene::instance();
    cLogoManager* logo = new cLogoManager(NameId("logo_manager"), scene->camera());
    if (cTextureResource::find(NameId("splash_1024x768"))) logo->addSplash("intro_kwy");
    if (cTextureResource::find(NameId("splash_1024x768_additional"))) logo->addSplash("intro_additional");
    logo->addSplash("intro_1");
    logo->addSplash("intro_2");
    logo->addSplash("intro_3");
    logo->show();
}

namespace {
// The object of that name in the subtree of root (root included), depth first; null when none.
cGameObject* findInSubtree(cGameObject* root, const NameId& name) {
    if (root->name() == name) return root;
    for (cGameObject* child : root->children())
        if (cGameObject* found = findInSubtree(child, name)) return found;
    return nullptr;
}
}  // namespace

void cGame::openForm(const std::string& sceneName, const std::string& animation) {
    cGameScene* scene = cGameScene::instance();
    cSceneWindow* window = new cSceneWindow(NameId(sceneName.c_str()), &scene->root());
    initFromSceneDescription(*window, NameId(sceneName.c_str()));
    const cSharedPtr<cDelegateBase> onClick(makeDelegate(this, &cGame::onFormClick));
    const cSharedPtr<cDelegateBase> onChange(makeDelegate(this, &cGame::onFormChange));
    std::vector<cGameObject*> pending{window};
    while (!pending.empty()) {
        cGameObject* object = pending.back();
        pending.pop_back();
        if (dynamic_cast<cButtonBase*>(object)) object->setEventHandler(cButtonBase::onClickName(), onClick);
        if (dynamic_cast<cSlider*>(object)) object->setEventHandler(cSlider::onChangeName(), onChange);
        pending.insert(pending.end(), object->children().begin(), object->children().end());
    }
    callFormScript(*window, "on_form_open", std::string());
    window->show();
    if (!animation.empty()) window->animations().play(NameId(animation.c_str()));
}

namespace {
// The form of a control: its ancestor just below the scene's root.
cGameObject* formOf(cGameObject* control) {
    cGameObject* form = control;
    const cGameObject* root = &cGameScene::instance()->root();
    while (form->parent() && form->parent() != root) form = form->parent();
    return form;
}
}  // namespace

void cGame::onFormClick(cGameObject* button) {
    callFormScript(*formOf(button), "on_form_click", button->name().toString());
}

void cGame::onFormChange(cGameObject* slider) {
    const i32 value = static_cast<cSlider*>(slider)->cur();
    callFormScript(*formOf(slider), "on_form_change", slider->name().toString(), &value);
}

void cGame::callFormScript(cGameObject& form, const char* function, const std::string& control,
                           const i32* value) {
    cScriptState* script = m_mainScript ? m_mainScript->getState() : nullptr;
    if (!script || !script->hasFunction(function)) return;
    script->queueStringArg(form.name().toString());
    if (!control.empty()) script->queueStringArg(control);
    if (value) script->queueIntArg(*value);
    script->call(function);
    std::string textId;
    if (script->getArgCount() >= 1) script->getString(1, textId);
    script->clearStack();
    if (textId.empty()) return;
    // A text object takes the id as "text_id", a frame as "text".
    cGameObject* status = findInSubtree(&form, NameId("status"));
    if (!status) return;
    cPropertySet& properties = status->properties();
    const bool textObject = properties.entries().count(NameId("text_id")) != 0;
    properties.find(textObject ? "text_id" : "text")->setString(textId);
}

void cGame::shutdown() {
    // A loader still building something finishes first; what it built is attached and settled.
    while (cSceneLoaderBase::isLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cGameScene* scene = cGameScene::instance();
    scene->update(0.0f);
    scene->update(0.0f);
}
