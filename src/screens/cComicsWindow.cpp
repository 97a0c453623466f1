// cComicsWindow and cComicsPage: the comics pages in the game state's order, one per click, and the
// comics' end event.
#include "screens/cComicsWindow.h"

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameState.h"
#include "scene/cSceneLoaderBase.h"
#include "screens/cComicsLoader.h"

// Plays the comics pages listed in the game state, one window at a time. cComicsWindow::update
// drives it: with no page open or on its way, it drops the finished page from the list and has
// m_pages build the next through startPageLoader, or fires the end event and closes. A page closes
// itself on a click, and the update goes on once the holder has no window.
cComicsPage::cComicsPage(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    if (!initFromSceneDescription(*this, scene))
        VLOG(kLogError, "Comics: the page %s has no scene\n", scene.toString().c_str());
    deleteAfterHide = true;
}

bool cComicsPage::handleInput() {
    if (cWin32Input::instance()->isPressed(kMousePrimary) && state() != kHiding) close();
    // Read after the close, so a press that takes the page out of kShown is consumed too.
    return state() != kShown;
}

cComicsWindow::cComicsWindow(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    deleteAfterHide = true;
    m_pages.setLoader(&cComicsWindow::startPageLoader);
    m_pages.setCreatedCallbacks(cSharedPtr<cDelegateBase>(makeDelegate(this, &cComicsWindow::onPageCreated)),
                                cSharedPtr<cDelegateBase>());
}

void cComicsWindow::startPageLoader(cWindowHolder& holder) {
    // The completion points at the holder, which must therefore outlive the task.
    new cComicsPageLoader(holder.sceneName(), holder.parent(),
                          cSharedPtr<cDelegateBase>(makeDelegate(&holder, &cWindowHolder::onWindowCreated)),
                          holder.loaderFlag());
}

void cComicsWindow::onPageCreated(cGameObject* /*page*/) { m_pageComing = false; }

void cComicsWindow::update(float dt) {
    cModalWindow::update(dt);
    if (m_pages.window() || m_pageComing || cSceneLoaderBase::isLoading() || state() != kShown) return;
    cGameState* state = cGameState::current();
    if (!state) return;
    std::list<std::string>& pages = state->comicsPages;
    // m_lastPage is empty only before the first page, which must not be dropped unseen. A page
    // stays at the front of the list until its window is gone.
    if (!m_lastPage.empty() && !pages.empty()) pages.pop_front();
    // A page that cannot be built is passed over, so that the comics still come to their end.
    while (!pages.empty() && !sceneDescriptionExists(NameId(pages.front().c_str()))) {
        VLOG(kLogError, "Comics: the page %s has no scene; passed over\n", pages.front().c_str());
        pages.pop_front();
    }
    if (pages.empty()) {
        VLOG(kLogPlain, "Comics: the end\n");
        if (cGame* game = cGame::instance()) game->fireGameEvent("on_end_comics");
        close();
        return;
    }
    m_lastPage = pages.front();
    VLOG(kLogPlain, "Comics: page %s\n", m_lastPage.c_str());
    m_pages.setup(NameId(m_lastPage.c_str()), this, false);
    // Set before open, so that a page arriving during that call is not marked as still coming
    // afterwards, which would stall the comics.
    m_pageComing = true;
    m_pages.open();
}
