// cLocationLoader: building a location on the worker thread and handing it over to the main thread.
#include "game/cLocationLoader.h"

#include <memory>
#include <utility>

#include "game/cGameLocation.h"
#include "scene/cGameScene.h"
#include "scene/cSceneWindow.h"

namespace {

struct HandOverStorage {
    std::unique_ptr<cLoaderHandOver> handOver;
};

// A delegate that owns the hand-over it calls.
class cOwningHandOverDelegate : private HandOverStorage, public cDelegate {
public:
    explicit cOwningHandOverDelegate(cLoaderHandOver* handOver)
        : HandOverStorage{std::unique_ptr<cLoaderHandOver>(handOver)},
          cDelegate(handOver, &cLoaderHandOver::onAttached) {}
};

}  // namespace

void cLoaderHandOver::onAttached(cGameObject* window) {
    if (m_completion) m_completion->invoke<cGameObject::HandlerSignature>(window);
    // The completion may already have let the window go (a location left for the main menu from a
    // handler of its arrival): it is not shown then.
    if (window && (window->flags() & cGameObject::kDeleteMe)) return;
    if (auto* sceneWindow = dynamic_cast<cSceneWindow*>(window)) sceneWindow->show();
}

cSharedPtr<cDelegateBase> cLoaderHandOver::make(const cSharedPtr<cDelegateBase>& completion) {
    return cSharedPtr<cDelegateBase>(new cOwningHandOverDelegate(new cLoaderHandOver(completion)));
}

cLocationLoader::cLocationLoader(const NameId& name, cGameObject* parent,
                                 const cSharedPtr<cDelegateBase>& completion, bool showLoading)
    : cSceneLoaderBase(showLoading), m_name(name), m_parent(parent), m_handOver(cLoaderHandOver::make(completion)) {
    start();
}

bool cLocationLoader::step() {
    // The game meets the location only at the hand-over, once its tree is complete.
    auto* location = new cGameLocation(m_name, nullptr, cGameLocation::kVisit, cGameLocation::Publish::kAtHandOver);
    cGameScene::instance()->queueAttach(location, m_parent, std::move(m_handOver));
    return false;
}
