// cGuideWindow: reading the guide file, the chapter list and the pages, the picture zoom and the
// remembered page.
#include "screens/cGuideWindow.h"

#include <string>

#include "app/cDataResource.h"
#include "app/cWin32Input.h"
#include "core/FileSystem.h"
#include "core/SaturatingMath.h"
#include "core/cLog.h"
#include "core/cXmlNode.h"
#include "game/cGameState.h"
#include "scene/cMaterialComponent.h"

// Turns the guide xml into two flat lists, chapters and pages, and shows them through objects
// looked up once in the constructor. All paging goes through showPage, which takes an index into
// the page list counted across chapters and writes it to the game state. Previous, next, show and
// the zoom read that stored index back, so the window keeps no page number of its own. The chapter
// list and the page panel replace each other. A zoomed picture is handled in handleInput, not by
// button events.
cGuideWindow* cGuideWindow::s_open = nullptr;

namespace {

const NameId& zoomName() {
    static const NameId id("zoom");
    return id;
}

const NameId& onClick() {
    static const NameId id("on_click");
    return id;
}

// The first texture of the object's material shows the texture (nothing without a material).
void showTexture(cGameObject* object, cTextureResource* texture) {
    auto* material = object ? dynamic_cast<cMaterialComponent*>(object->renderComponent()) : nullptr;
    // A null texture changes nothing: the material keeps what it had.
    if (material && texture) material->setTexture(0, texture->getTexture());
}

}  // namespace

void cGuideWindow::readPage(const cXmlNode& element, GuidePage& page) {
    static const NameId img("img"), ul("ul"), li("li"), src("src");
    for (const cXmlNode* child = element.firstChild; child; child = child->next) {
        if (child->tag == img) {
            const cXmlNode* path = child->findAttribute(src);
            const std::string base = path ? cPathParts(path->value).baseName : std::string();
            // An image without a "src" or with an empty base name is dropped here, so it does not
            // count when the page's layout is chosen.
            if (!base.empty()) page.pictureNames.push_back(base);
        } else if (child->tag == ul) {
            for (const cXmlNode* line = child->firstChild; line; line = line->next) {
                if (line->tag != li) continue;
                // The separator goes in front of a line only when there is text already, so lines
                // a, b and c give "a\nb\nc" with no break at the end. Several lists on one page
                // run on in the same text.
                if (!page.pageText.empty()) page.pageText += '\n';
                page.pageText += line->value;
            }
        }
    }
}

void cGuideWindow::readGuide(const cXmlNode& guide, std::vector<GuideChapter>& chapters, std::vector<GuidePage>& pages) {
    static const NameId chapterTag("chapter"), h2("h2"), pageTag("page");
    for (const cXmlNode* chapter = guide.firstChild; chapter; chapter = chapter->next) {
        if (chapter->tag != chapterTag) continue;
        const int chapterIndex = int(chapters.size());
        // The page count so far is the index the chapter's first page will get: with chapters of 3
        // and 2 pages, firstPage is 0 and 3, and a third chapter starts at 5.
        chapters.push_back(GuideChapter{std::string(), int(pages.size())});
        for (const cXmlNode* child = chapter->firstChild; child; child = child->next) {
            if (child->tag == h2) {
                // Only the outer loop adds chapters, so back() is still the current one. If a
                // chapter has several headings, the last one stands.
                chapters.back().chapterTitle = child->value;
            } else if (child->tag == pageTag) {
                GuidePage page;
                page.chapterIndex = chapterIndex;
                readPage(*child, page);
                pages.push_back(std::move(page));
            }
        }
    }
}

cGuideWindow::cGuideWindow(const NameId& name, cGameObject* parent) : cModalWindow(name, parent) {
    {
        // The handle is needed only inside this block, since titles, names and lines are copied
        // into strings. The chapters must be read before the list buttons are labelled further
        // down.
        cResourceHandle<cXmlResource> guide;
        guide.acquireByName("guide");
        // The parsed document's root is the file's top-level element.
        if (const cXmlDocument* document = guide ? guide->document() : nullptr) {
            if (document->root.tag == NameId("guide")) readGuide(document->root, m_chapters, m_pages);
            else VLOG(kLogError, "Guide: the guide file's top element is not 'guide'; the guide is empty\n");
        }
    }
    // This builds the children, so every lookup below has to come after it. Objects the scene
    // lacks stay null and are checked where they are used.
    initFromSceneDescription(*this, name);

    m_chapterList = findChildByPath(ObjectPath(std::string("root\\chapter_list")));
    m_chapterPanel = findChildByPath(ObjectPath(std::string("root\\chapter")));
    // Layout k has k picture slots, which fills a triangle of the table: page_3 sets m_slots[2][0]
    // to m_slots[2][2], and m_slots[2][3] stays null. A missing layout leaves its whole row null.
    for (int k = 1; k <= kLayouts; ++k) {
        cGameObject* layout = m_chapterPanel ? m_chapterPanel->findChild("page_" + std::to_string(k)) : nullptr;
        m_layouts[k - 1] = layout;
        for (int j = 1; j <= k && layout; ++j) m_slots[k - 1][j - 1] = layout->findChild("pic_" + std::to_string(j));
    }
    if (m_chapterList) m_chapterList->collectNumbered(m_listButtons, "list_", 1);
    if (m_chapterPanel) {
        m_textObject = m_chapterPanel->findChild(std::string("text"));
        m_chapterName = m_chapterPanel->findChild(std::string("chapter_name"));
        m_pageNumber = m_chapterPanel->findChild(std::string("page_number"));
    }
    m_toList = findByMarker(std::string("to_list"));
    m_picZoom = findChild(std::string("pic_anim"));

    const cSharedPtr<cDelegateBase> chapterHandler(makeDelegate(this, &cGuideWindow::onChapterButton));
    // Button i stands for chapter i. With 10 buttons and 7 chapters the last three are hidden;
    // with more chapters than buttons the extra ones can be reached only by paging.
    for (size_t i = 0; i < m_listButtons.size(); ++i) {
        cGameObject* button = m_listButtons[i];
        if (i < m_chapters.size()) {
            if (const auto& text = button->properties().find("text")) text->setString(m_chapters[i].chapterTitle);
        } else {
            button->setVisible(false);
        }
        button->setEventHandler(onClick(), chapterHandler);
    }
    setChildEventHandler(NameId("prev"), onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cGuideWindow::onPrevious)));
    setChildEventHandler(NameId("next"), onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cGuideWindow::onNext)));
    setChildEventHandler(NameId("to_list"), onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cGuideWindow::showChapterList)));
    setChildEventHandler(NameId("ok"), onClick(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cGuideWindow::onOk)));
    deleteAfterHide = true;
    m_zoomed = false;
    setSort(12, true);
    s_open = this;
}

cGuideWindow::~cGuideWindow() {
    if (s_open == this) s_open = nullptr;
}

cGameObject* cGuideWindow::pictureSlot(int layout, int slot) const {
    // Both numbers count from 1, and a layout has no more slots than its own number: layout 2 with
    // slot 3 gives null.
    if (layout < 1 || layout > kLayouts || slot < 1 || slot > layout) return nullptr;
    return m_slots[layout - 1][slot - 1];
}

void cGuideWindow::setText(cGameObject* object, const std::string& text) {
    if (!object) return;
    if (const auto& property = object->properties().find("text")) property->setString(text);
}

void cGuideWindow::show() {
    cSceneWindow::show();
    if (m_chapters.empty()) {
        close();
        return;
    }
    const cGameState* game = cGameState::current();
    if (!game) return;
    // The flag must be copied first, because showPage clears it in the game state when the index
    // is valid.
    const bool list = game->guideAtChapterList;
    showPage(game->guideChapter);
    if (list) showChapterList();
    // guideChapter holds a page index, not a chapter. When it is out of range, showPage returns
    // before writing the number, so it is written here; the 64-bit sum cannot overflow at the
    // largest int.
    setText(m_pageNumber, std::to_string(i64(game->guideChapter) + 1));
}

void cGuideWindow::showPage(int index) {
    if (m_chapterList) m_chapterList->setVisible(false);
    if (m_chapterPanel) m_chapterPanel->setVisible(true);
    if (m_toList) m_toList->setVisible(true);
    // The panels are switched before this check, so a bad index still leaves the chapter list. The
    // shown page and the remembered index stay as they were: "next" on page 10 of 10 asks for
    // index 10 and is turned away here.
    if (index < 0 || size_t(index) >= m_pages.size()) return;
    if (cGameState* state = cGameState::current()) {
        state->guideChapter = index;
        state->guideAtChapterList = false;
    }
    VLOG(kLogPlain, "Guide: page %i of %i\n", index + 1, int(m_pages.size()));
    const GuidePage& page = m_pages[size_t(index)];
    const GuideChapter* chapter =
        page.chapterIndex >= 0 && size_t(page.chapterIndex) < m_chapters.size() ? &m_chapters[size_t(page.chapterIndex)] : nullptr;
    setText(m_chapterName, chapter ? chapter->chapterTitle : std::string());
    setText(m_textObject, page.pageText);
    setText(m_pageNumber, std::to_string(index + 1));
    // More than four pictures have no layout: such a page shows its first four in the fourth one.
    const int count = int(page.pictureNames.size());
    const int shown = count > kLayouts ? kLayouts : count;
    if (count > kLayouts) VLOG(kLogError, "Guide: page %i has %i pictures; the first %i show\n", index + 1, count, kLayouts);
    // A page without pictures has shown at 0, which matches no layout and hides all four.
    for (int k = 1; k <= kLayouts; ++k)
        if (m_layouts[k - 1]) m_layouts[k - 1]->setVisible(k == shown);
    // Handles beyond the shown count keep textures of earlier pages; handleInput stops at the same
    // count and does not reach them.
    for (int j = 1; j <= shown; ++j) {
        cResourceHandle<cTextureResource>& texture = m_pictureTextures[j - 1];
        texture.acquire(NameId(page.pictureNames[size_t(j - 1)].c_str()));
        if (!texture) VLOG(kLogError, "Guide: the picture '%s' is not in the content\n", page.pictureNames[size_t(j - 1)].c_str());
        showTexture(pictureSlot(shown, j), texture.get());
    }
}

void cGuideWindow::showChapterList(cGameObject* /*sender*/) {
    if (m_chapterList) m_chapterList->setVisible(true);
    if (m_chapterPanel) m_chapterPanel->setVisible(false);
    if (m_toList) m_toList->setVisible(false);
    if (cGameState* state = cGameState::current()) state->guideAtChapterList = true;
    VLOG(kLogPlain, "Guide: the chapter list\n");
}

void cGuideWindow::onChapterButton(cGameObject* sender) {
    // A trailing chapter without pages has a firstPage past the end, and showPage then only
    // switches to page mode.
    for (size_t i = 0; i < m_listButtons.size() && i < m_chapters.size(); ++i)
        if (m_listButtons[i] == sender) showPage(m_chapters[i].firstPage);
}

void cGuideWindow::onPrevious(cGameObject* /*sender*/) {
    // The saturating sum keeps an extreme stored value from wrapping round into the valid range.
    // Stepping back from page 0 gives -1, which showPage rejects.
    if (const cGameState* state = cGameState::current()) showPage(saturatingAdd(state->guideChapter, -1));
}

void cGuideWindow::onNext(cGameObject* /*sender*/) {
    if (const cGameState* state = cGameState::current()) showPage(saturatingAdd(state->guideChapter, 1));
}

void cGuideWindow::onOk(cGameObject* /*sender*/) { close(); }

bool cGuideWindow::handleInput() {
    const bool pressed = cWin32Input::instance()->isPressed(kMousePrimary);
    if (m_zoomed) {
        // While zoomed, all input is held back until a new press. That press runs the zoom
        // animation backwards from its end.
        if (!pressed) return true;
        animations().play(zoomName());
        animations().setReversed(zoomName(), true);
        animations().setProgress(zoomName(), 1.0f);
        m_zoomed = false;
        VLOG(kLogPlain, "Guide: zoomed out\n");
    }
    const cGameState* game = cGameState::current();
    // After zooming out, the same press comes through here; the animation just started is playing,
    // so the picture under the pointer is not zoomed again at once.
    if (pressed && !animations().isPlaying(zoomName()) && game && game->guideChapter >= 0 &&
        size_t(game->guideChapter) < m_pages.size()) {
        // The count is cut exactly as in showPage, so the slots tested belong to the visible
        // layout: 6 pictures give layout 4 and slots 1 to 4.
        const int count = int(m_pages[size_t(game->guideChapter)].pictureNames.size());
        const int shown = count > kLayouts ? kLayouts : count;
        for (int j = 1; j <= shown; ++j) {
            cGameObject* slot = pictureSlot(shown, j);
            if (!slot || !slot->isReallyVisible() || !slot->hitTestPointer()) continue;
            // The zoom takes a handle of its own by name, independent of the page's handles, which
            // showPage refills.
            if (m_pictureTextures[j - 1]) m_zoomTexture.acquire(m_pictureTextures[j - 1]->name());
            else m_zoomTexture.release();
            showTexture(m_picZoom, m_zoomTexture.get());
            animations().play(zoomName());
            animations().setReversed(zoomName(), false);
            m_zoomed = true;
            VLOG(kLogPlain, "Guide: picture %i zoomed\n", j);
            // One press zooms one picture, the first slot hit in number order.
            break;
        }
    }
    return state() != kShown;
}
