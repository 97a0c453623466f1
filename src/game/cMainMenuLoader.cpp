// cMainMenuLoader: building the main menu on the worker thread and handing it to the main thread.
#include "game/cMainMenuLoader.h"

#include <utility>

#include "game/cLocationLoader.h"
#include "game/cWindowHolder.h"
#include "scene/cGameScene.h"
#include "screens/cMainMenu.h"

// Wraps the completion in a hand-over before start() runs the thread, so that step() has only to
// build the menu and queue it, giving up its reference by move.
cMainMenuLoader::cMainMenuLoader(const NameId& name, cGameObject* parent, const cSharedPtr<cDelegateBase>& completion,
                                 bool showLoading)
    : cSceneLoaderBase(showLoading), m_name(name), m_parent(parent), m_handOver(cLoaderHandOver::make(completion)) {
    start();
}

bool cMainMenuLoader::step() {
    auto* menu = new cMainMenu(m_name, nullptr);
    cGameScene::instance()->queueAttach(menu, m_parent, std::move(m_handOver));
    return false;
}

void cMainMenuLoader::startFor(cWindowHolder& holder) {
    // The pointer is not kept, because the task frees itself when its thread ends; the holder must
    // stay alive until onWindowCreated() has been called.
    new cMainMenuLoader(holder.sceneName(), holder.parent(),
                        cSharedPtr<cDelegateBase>(makeDelegate(&holder, &cWindowHolder::onWindowCreated)),
                        holder.loaderFlag());
}
