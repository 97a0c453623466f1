// cDiaryWindow: building the spreads from the game state at every opening, turning them, the page
// numbers and the travel map opened from the book.
#include "screens/cDiaryWindow.h"

#include <string>

#include "core/Math.h"
#include "core/cLog.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "scene/cGameScene.h"
#include "screens/cMapWindow.h"

namespace {

const NameId& showName() {
    static const NameId id("show");
    return id;
}

const NameId& hideName() {
    static const NameId id("hide");
    return id;
}

const NameId& onClick() {
    static const NameId id("on_click");
    return id;
}

// Leaves the object at the start of that animation.
void rewind(cGameObject* object, const NameId& anim) {
    // Null is allowed because a spread may lack a page or a background. Playing and at once
    // stopping the animation selects it without letting it run.
    if (!object) return;
    object->animations().play(anim);
    object->animations().stop(anim);
}

void play(cGameObject* object, const NameId& anim) {
    if (object) object->animations().play(anim);
}

void announce(const char* event) {
    if (cGame* game = cGame::instance()) game->fireGameEvent(event);
}

}  // namespace

const NameId& cDiaryWindow::windowName() {
    static const NameId id("diary");
    return id;
}

cDiaryWindow::cDiaryWindow(const NameId& name, cGameObject* parent) : cHelpPhaseWindow(name, parent) {
    // The description has to be loaded first: the lookups below search the children it creates.
    initFromSceneDescription(*this, name);
    m_pagesHolder = findChild(std::string("pages"));
    m_leftSide = findChild(std::string("left"));
    m_rightSide = findChild(std::string("right"));
    m_navLeft = findChild(std::string("nav_l"));
    m_navRight = findChild(std::string("nav_r"));
    m_mapButton = findByMarker(std::string("map"));
    m_pageLeftNumber = findByMarker(std::string("page_left"));
    m_pageRightNumber = findByMarker(std::string("page_right"));
    // This list is taken once, while the pages still hang under their holder. show() moves pages
    // to the two sides, so asking the holder for its children later could miss some of them.
    if (m_pagesHolder) m_pageObjects = m_pagesHolder->children();

    if (m_navLeft) m_navLeft->setEventHandler(onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cDiaryWindow::onPrevious)));
    if (m_navRight) m_navRight->setEventHandler(onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cDiaryWindow::onNext)));
    if (cGameObject* back = findByMarker(std::string("back")))
        back->setEventHandler(onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cDiaryWindow::onBack)));
    setChildEventHandler(NameId("map"), onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cDiaryWindow::onMapButton)));

    const cGameState* state = cGameState::current();
    // Without a game state the map button stays hidden.
    if (m_mapButton) m_mapButton->setVisible(state && state->mapButtonVisible);
    setShowSound("book_open");
    setSort(10, true);
    deleteAfterHide = true;
}

cDiaryWindow::~cDiaryWindow() {
    if (cMapWindow* map = cMapWindow::openWindow()) map->forgetOwner(this);
}

int cDiaryWindow::storedSpread() const {
    const cGameState* state = cGameState::current();
    return state ? int(state->diaryPageIndex) : 0;
}

void cDiaryWindow::storeSpread(int index) {
    if (cGameState* state = cGameState::current()) state->diaryPageIndex = u32(index);
}

void cDiaryWindow::updateArrows(int index) {
    // With three spreads, index 0 hides the left arrow and index 2 the right one, since 2 + 1 < 3
    // fails. Adding to the index instead of subtracting from size() keeps the test correct for an
    // empty list, where index 0 hides both arrows.
    if (m_navLeft) m_navLeft->setVisible(index > 0);
    if (m_navRight) m_navRight->setVisible(size_t(index) + 1 < m_spreads.size());
}

void cDiaryWindow::setNumber(cGameObject* numberObject, bool shown, int number) {
    if (!numberObject) return;
    // A number that is not shown becomes an empty text; the object's visibility is left alone.
    if (const auto& text = numberObject->properties().find("text"))
        text->setString(shown ? std::to_string(number) : std::string());
}

void cDiaryWindow::show() {
    cHelpPhaseWindow::show();
    m_spreads.clear();
    // Fired ahead of the early returns below, so opening is announced even when there is no game
    // state or no page to show.
    announce("on_diary_open");

    cGameScene* scene = cGameScene::instance();
    for (cGameObject* page : m_pageObjects) {
        // Pages left under the sides by an earlier opening go back to the holder, so a page that
        // is in no spread this time does not linger there.
        scene->queueAttach(page, m_pagesHolder, cSharedPtr<cDelegateBase>());
        rewind(page, showName());
    }
    // The sides' own children include the backgrounds, which must also wait at the start of "show"
    // until their spread is turned to.
    for (cGameObject* side : {m_leftSide, m_rightSide})
        if (side)
            for (cGameObject* child : side->children()) rewind(child, showName());

    const cGameState* state = cGameState::current();
    // Leaving here keeps the spread list empty, and showSpread() does nothing with an empty list.
    if (!state) return;
    const std::vector<std::string>& pages = state->diaryPages;
    const std::vector<StringPair>& backs = state->diaryBackgrounds;
    // Pages are found among the objects "pages" held at construction: an opening while the book is
    // open finds them although they still hang under the sides until the queue moves them back.
    auto findPage = [this](const std::string& name) -> cGameObject* {
        for (cGameObject* page : m_pageObjects)
            if (page->name().toString() == name) return page;
        return nullptr;
    };
    // Names are taken in pairs: five pages give (0, 1), (2, 3) and (4, none), the last spread
    // having no right page.
    for (size_t i = 0; i < pages.size(); i += 2) {
        // Backgrounds follow the number of spreads built so far, not the position in the page
        // list. If neither page 0 nor page 1 is found, pages 2 and 3 become spread 0 and use
        // background pair 0.
        const size_t built = m_spreads.size();
        DiarySpread spread;
        if (built < backs.size()) {
            if (m_leftSide) spread.leftBackground = m_leftSide->findChild(backs[built].first);
            if (m_rightSide) spread.rightBackground = m_rightSide->findChild(backs[built].second);
        }
        spread.leftPage = findPage(pages[i]);
        spread.rightPage = i + 1 < pages.size() ? findPage(pages[i + 1]) : nullptr;
        // One page found is enough for a spread. A pair with none is dropped, which also moves the
        // page numbers of the later spreads down by two.
        if (!spread.leftPage && !spread.rightPage) continue;
        const cMatrix behind = cMatrix().makeTranslation({0.0f, 0.0f, -1000.0f});
        if (spread.leftPage) {
            spread.leftPage->transform().setLocalMatrix(behind);
            // Queued after the request that returned the same page to the holder; the order
            // matters, as the side has to be the page's final parent.
            scene->queueAttach(spread.leftPage, m_leftSide, cSharedPtr<cDelegateBase>());
        }
        if (spread.rightPage) {
            spread.rightPage->transform().setLocalMatrix(behind);
            scene->queueAttach(spread.rightPage, m_rightSide, cSharedPtr<cDelegateBase>());
        }
        m_spreads.push_back(spread);
    }
    animations().applyMotion(true);

    if (m_spreads.empty()) {
        // Nothing to present: the empty book with both arrows hidden and the stored spread kept.
        VLOG(kLogPlain, "Diary: opened with no page to show\n");
        updateArrows(0);
        setNumber(m_pageLeftNumber, false, 0);
        setNumber(m_pageRightNumber, false, 0);
        return;
    }
    int current = storedSpread();
    if (current < 0) current = 0;
    // The stored number may come from a longer book: 4 with three spreads becomes 2. The corrected
    // value is written back because showSpread() takes the stored number as the spread on view.
    if (size_t(current) >= m_spreads.size()) current = int(m_spreads.size()) - 1;
    storeSpread(current);
    updateArrows(current);
    VLOG(kLogPlain, "Diary: opened at spread %i of %i\n", current + 1, int(m_spreads.size()));
    // The current spread is put at the start of "hide", the point where it is still in full view,
    // while the others wait at the start of "show". The book thus opens without a turning
    // animation, and a later turn can play "hide" from there.
    const DiarySpread& shown = m_spreads[size_t(current)];
    for (cGameObject* object : {shown.leftPage, shown.leftBackground, shown.rightBackground, shown.rightPage})
        rewind(object, hideName());
    // Numbers count from 1 with two to a spread, so spread 2 carries 5 and 6. A missing page
    // leaves its number blank but does not shift the other one.
    setNumber(m_pageLeftNumber, shown.leftPage != nullptr, 2 * current + 1);
    setNumber(m_pageRightNumber, shown.rightPage != nullptr, 2 * current + 2);
}

void cDiaryWindow::close() {
    cHelpPhaseWindow::close();
    VLOG(kLogPlain, "Diary: closed\n");
    announce("on_diary_close");
}

void cDiaryWindow::showSpread(int index) {
    if (m_spreads.empty()) return;
    // Clamping comes before the comparison with the stored spread, so a step past either end turns
    // into the spread already on view and returns without playing anything.
    if (index < 0) index = 0;
    if (size_t(index) >= m_spreads.size()) index = int(m_spreads.size()) - 1;
    const int stored = storedSpread();
    if (index == stored) return;
    // The stored number is valid after an opening that built spreads.
    const DiarySpread old = stored >= 0 && size_t(stored) < m_spreads.size() ? m_spreads[size_t(stored)] : DiarySpread();
    const DiarySpread& next = m_spreads[size_t(index)];
    // Stored only after the old spread has been fetched, since the lookup above goes by the stored
    // number.
    storeSpread(index);
    updateArrows(index);
    VLOG(kLogPlain, "Diary: turned to spread %i\n", index + 1);
    play(old.leftPage, hideName());
    play(old.rightPage, hideName());
    play(next.leftPage, showName());
    setNumber(m_pageLeftNumber, next.leftPage != nullptr, 2 * index + 1);
    play(next.rightPage, showName());
    setNumber(m_pageRightNumber, next.rightPage != nullptr, 2 * index + 2);
    // A background used by both spreads stays as it is; without this test the same object would be
    // told to hide and then to show. Pages get no such test and are animated at every turn.
    if (old.leftBackground != next.leftBackground) {
        play(old.leftBackground, hideName());
        play(next.leftBackground, showName());
    }
    if (old.rightBackground != next.rightBackground) {
        play(old.rightBackground, hideName());
        play(next.rightBackground, showName());
    }
}

void cDiaryWindow::showMapButton() {
    if (m_mapButton) m_mapButton->setVisible(true);
}

// No range check is needed here: at spread 0 the request for -1 is clamped to 0, which is already
// stored, and nothing happens.
void cDiaryWindow::onPrevious(cGameObject* /*sender*/) { showSpread(storedSpread() - 1); }

void cDiaryWindow::onNext(cGameObject* /*sender*/) { showSpread(storedSpread() + 1); }

void cDiaryWindow::onBack(cGameObject* /*sender*/) {
    // The map is a child of this window and would go with it, so the back button does nothing
    // until the map has been closed.
    if (!cMapWindow::openWindow()) close();
}

void cDiaryWindow::onMapButton(cGameObject* /*sender*/) {
    if (cMapWindow::openWindow()) return;
    const cGame* game = cGame::instance();
    const cGameLocation* location = game ? game->currentLocation() : nullptr;
    if (!location || !location->isEnabled()) return;
    // The diary is passed twice, as the map's parent and as the owner that the destructor makes it
    // forget.
    auto* map = new cMapWindow(cMapWindow::windowName(), this, this);
    map->show();
    // Hidden while the map is open; showMapButton() brings it back.
    if (m_mapButton) m_mapButton->setVisible(false);
}
