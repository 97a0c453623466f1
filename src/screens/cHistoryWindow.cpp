// The history window and its flower window: unlocked pieces as buds and blossoms, one text at a time.
#include "screens/cHistoryWindow.h"

#include "game/cGameState.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "screens/ScreenUtilities.h"

namespace {

// The game state's scope of that name; an empty map of the process when there is no game state.
std::map<std::string, std::string>& scope(const char* name) {
    static std::map<std::string, std::string> none;
    cGameState* state = cGameState::current();
    if (!state) {
        // The fallback map is emptied on each request, so entries written without a game state do
        // not carry over to the next window.
        none.clear();
        return none;
    }
    // The index operator creates a missing scope. The history window keeps the returned reference,
    // so the scope has to outlive that window.
    return state->variables[NameId(name)];
}

cSceneWindow* createFlowerWindow(const NameId& scene) { return new cHistoryFlowerWindow(scene, nullptr); }

}  // namespace

// ---- The flower window ----

cHistoryFlowerWindow::cHistoryFlowerWindow(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    initFromSceneDescription(*this, scene);
    deleteAfterHide = true;
    setChildEventHandler(NameId("exit"), onClickEvent(),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cHistoryFlowerWindow::onExit)));
}

void cHistoryFlowerWindow::setText(const std::string& path) {
    if (cGameObject* text = findByMarker(std::string("flower_text"))) {
        text->properties().find("text_id")->setString(path);
    }
}

void cHistoryFlowerWindow::onExit(cGameObject*) { close(); }

// ---- The history window ----

cHistoryWindow::cHistoryWindow(const NameId& scene, cGameObject* parent)
    : cModalWindow(scene, parent), m_history(scope("history")), m_read(scope("history_read")) {
    // One delegate is made here and shared by all flowers; show() binds it.
    m_onFlowerClick = cSharedPtr<cDelegateBase>(makeDelegate(this, &cHistoryWindow::onFlowerClick));
    initFromSceneDescription(*this, scene);
    deleteAfterHide = true;
    setChildEventHandler(NameId("exit"), onClickEvent(),
                         cSharedPtr<cDelegateBase>(makeDelegate(this, &cHistoryWindow::onExit)));
    m_flowerHolder.setup(NameId("history_flower"), cGameScene::instance()->camera(), false);
    m_flowerHolder.setCreator(&createFlowerWindow);
}

cHistoryWindow::~cHistoryWindow() {
    // The flower window is set up with the scene's camera, not with this window, so it is deleted
    // here explicitly.
    m_flowerHolder.deleteWindow();
    m_flowers.clear();
}

void cHistoryWindow::show() {
    cModalWindow::show();
    static const NameId hide("hide");
    static const NameId bud("bud");
    static const NameId blossom("blossom");
    // "hide" must play before the loop: it covers the whole subtree, and the unlocked flowers are
    // then set apart from it one by one.
    animations().play(hide);
    for (const auto& [key, value] : m_history) {
        // Keys of the history scope are names of child objects; a key without such a child is
        // skipped.
        cGameObject* flower = findChild(key);
        if (!flower) continue;
        flower->animations().play(m_read.count(key) ? blossom : bud);
        flower->setEventHandler(onClickEvent(), m_onFlowerClick);
        // The value is kept by flower pointer, so a click can find its text from the sender alone.
        m_flowers[flower] = value;
    }
}

void cHistoryWindow::onFlowerClick(cGameObject* flower) {
    const auto found = m_flowers.find(flower);
    if (found == m_flowers.end()) return;
    const cSceneWindow* open = m_flowerHolder.window();
    // While one text is visible a further click does nothing, and that piece is not marked as read
    // either.
    if (open && open->isVisible()) return;
    const std::string value = found->second;
    m_flowerHolder.open();
    if (auto* window = dynamic_cast<cHistoryFlowerWindow*>(m_flowerHolder.window())) {
        // The stored value completes the text id: a value of "a" gives "default\history\a".
        window->setText("default\\history\\" + value);
    }
    // The flower's name is the key that show() looks up, so the next opening starts this flower as
    // a blossom; the animation below changes it right away.
    m_read[flower->name().toString()] = value;
    static const NameId blossom("blossom");
    flower->animations().play(blossom);
}

void cHistoryWindow::onExit(cGameObject*) { close(); }
