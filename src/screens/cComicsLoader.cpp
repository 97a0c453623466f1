// cComicsLoader and cComicsPageLoader: one window each, built on the worker thread and queued for
// the scene; the hand-over on the main thread calls the completion and shows the window.
#include "screens/cComicsLoader.h"

#include <utility>

#include "game/cLocationLoader.h"
#include "game/cWindowHolder.h"
#include "scene/cGameScene.h"
#include "screens/cComicsWindow.h"

cComicsLoader::cComicsLoader(const NameId& scene, cGameObject* parent, const cSharedPtr<cDelegateBase>& completion,
                             bool showLoading)
    : cSceneLoaderBase(showLoading), m_scene(scene), m_parent(parent), m_handOver(cLoaderHandOver::make(completion)) {
    start();
}

bool cComicsLoader::step() {
    auto* window = new cComicsWindow(m_scene, nullptr);
    cGameScene::instance()->queueAttach(window, m_parent, std::move(m_handOver));
    return false;
}

void cComicsLoader::startForHolder(cWindowHolder& holder) {
    new cComicsLoader(holder.sceneName(), holder.parent(),
                      cSharedPtr<cDelegateBase>(makeDelegate(&holder, &cWindowHolder::onWindowCreated)),
                      holder.loaderFlag());
}

cComicsPageLoader::cComicsPageLoader(const NameId& scene, cGameObject* parent,
                                     const cSharedPtr<cDelegateBase>& completion, bool showLoading)
    : cSceneLoaderBase(showLoading), m_scene(scene), m_parent(parent), m_handOver(cLoaderHandOver::make(completion)) {
    start();
}

bool cComicsPageLoader::step() {
    auto* page = new cComicsPage(m_scene, nullptr);
    cGameScene::instance()->queueAttach(page, m_parent, std::move(m_handOver));
    return false;
}
