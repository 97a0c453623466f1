// The guide: reading chapters, pages, pictures and lines from the guide file; the chapter list, the
// page turns and the layouts; the page and the list mode remembered across openings and a save.
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/cDataResource.h"
#include "app/cWin32Input.h"
#include "platform/PlatformInput.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "game/cGameState.h"
#include "core/StringUtils.h"
#include "scene/cTextComponent.h"
#include "screens/ScreenFrame.h"
#include "screens/cGuideWindow.h"
#include "support/BytesAccessor.h"
#include "support/InputEventKit.h"
#include "support/WindowTestKit.h"

using namespace windowtest;

namespace {

// Two chapters of three and two pages; a later "h2" renames the first chapter; elements out of place
// and an "img" with no base name add nothing.
const char* kGuide = R"(<guide>
  <chapter><h2>Old title</h2><h2>The hall</h2>
    <page><img src="..\pics\hall_door.png"/><ul><li>Open the door.</li><li>Take the key.</li><img src="stray"/></ul></page>
    <page><li>outside a list</li><img src="a"/><img src="b"/><img src="c"/></page>
    <page><img src=""/><img src="..\folder\"/><ul><li>No picture here.</li></ul></page>
    <note>ignored</note>
  </chapter>
  <chapter><h2>The yard</h2>
    <page><ul><li>Look at the well.</li></ul></page>
    <page><img src="well"/></page>
  </chapter>
</guide>)";

// Layout page_k holds k picture slots, so a page with three pictures needs page_3. The list has
// four text slots, more than the two chapters of kGuide, which leaves two to be hidden. "zoom"
// lasts 0.3 s, a length the zoom test has to outwait.
const char* kLayout = R"(<s>
  <object name="root">
    <object name="chapter_list">
      <text name="list_1"/><text name="list_2"/><text name="list_3"/><text name="list_4"/>
    </object>
    <object name="chapter">
      <text name="text"/><text name="chapter_name"/><text name="page_number"/>
      <object name="page_1"><object name="pic_1"/></object>
      <object name="page_2"><object name="pic_1"/><object name="pic_2"/></object>
      <object name="page_3"><object name="pic_1"/><object name="pic_2"/><object name="pic_3"/></object>
      <object name="page_4"><object name="pic_1"/><object name="pic_2"/><object name="pic_3"/><object name="pic_4"/></object>
      <object name="prev_button" marker="prev"/><object name="next_button" marker="next"/>
    </object>
    <object name="list_button" marker="to_list"/>
    <object name="ok_button" marker="ok"/>
  </object>
  <window_test_anim name="pic_anim"><animation name="zoom" speed="0.3"/></window_test_anim>
</s>)";

std::vector<u8> bytesOf(const std::string& text) { return std::vector<u8>(text.begin(), text.end()); }

// A missing object, or one that renders no text, yields a marker string, so a wrong name shows up
// as a failed comparison and not as a null access.
std::string textOf(const cGameObject* object) {
    const auto* text = object ? dynamic_cast<const cTextComponent*>(object->renderComponent()) : nullptr;
    return text ? toUtf8(text->text()) : std::string("(no text object)");
}

class GuideTest : public ::testing::Test {
protected:
    // The layout has to be registered before a window is built from it, and onLoaded() makes
    // m_state the game state that the guide window reads and writes.
    void SetUp() override {
        registerAnimatedType();
        clearScene();
        m_scenes.add("guide_test", kLayout);
        m_state.onLoaded();
    }
    // Windows a test left open are deleted here, while m_guide, m_scenes and m_state still exist;
    // those members go only after TearDown().
    void TearDown() override {
        clearScene();
        screentest::clearInput();
    }

    // Call it before open(), since the window looks the guide up by the resource name "guide". The
    // fixture owns the resource, so it outlives the windows of the test.
    void useGuide(const std::string& xml) {
        m_guide = std::make_unique<cXmlResource>(NameId("guide"), new cBytesAccessor(bytesOf(xml)));
    }
    // The window becomes a child of the scene root. A test may delete it itself or leave it to
    // clearScene() in TearDown().
    cGuideWindow* open() {
        auto* window = new cGuideWindow(NameId("guide_test"), &cGameScene::instance()->root());
        window->show();
        return window;
    }
    cGameObject* panelChild(cGuideWindow* window, const char* name) {
        return window->chapterPanel()->findChild(std::string(name));
    }
    // The layouts that show, as their picture counts.
    std::vector<int> shownLayouts(cGuideWindow* window) {
        // Layouts count from 1, as in page_1. An empty result means that no layout shows, which is
        // right for a page without pictures.
        std::vector<int> shown;
        for (int k = 1; k <= cGuideWindow::kLayouts; ++k)
            if (window->pageLayout(k)->isVisible()) shown.push_back(k);
        return shown;
    }

    cGameState m_state;
    SceneDescriptions m_scenes;
    std::unique_ptr<cXmlResource> m_guide;
};

TEST_F(GuideTest, ReadsChaptersPagesPicturesAndLines) {
    cXmlDocument document;
    cMemoryStream source;
    // The length leaves out the terminating zero. Writing moves the stream to its end, so it has
    // to be rewound before the parser reads it.
    source.write(kGuide, u32(std::string(kGuide).size()));
    source.seek(0, cStream::kBegin);
    ASSERT_TRUE(document.parse(source));
    std::vector<GuideChapter> chapters;
    std::vector<GuidePage> pages;
    cGuideWindow::readGuide(document.root, chapters, pages);

    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].chapterTitle, "The hall");
    EXPECT_EQ(chapters[0].firstPage, 0);
    EXPECT_EQ(chapters[1].chapterTitle, "The yard");
    // firstPage counts through the whole guide, not within a chapter: the first chapter holds
    // pages 0 to 2, so the second begins at 3.
    EXPECT_EQ(chapters[1].firstPage, 3);

    ASSERT_EQ(pages.size(), 5u);
    // Expected values by page. For page 0, "..\pics\hall_door.png" loses folder and extension and
    // becomes "hall_door", and its two list items are joined by a line break with none at the end.
    // Page 1 has its item outside a list, so its text is empty. Page 2 has two images without a
    // base name, so it has text but no pictures.
    const std::vector<int> chapterOf = {0, 0, 0, 1, 1};
    const std::vector<std::vector<std::string>> pictures = {{"hall_door"}, {"a", "b", "c"}, {}, {}, {"well"}};
    const std::vector<std::string> texts = {"Open the door.\nTake the key.", "", "No picture here.", "Look at the well.", ""};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].chapterIndex, chapterOf[i]);
        EXPECT_EQ(std::vector<std::string>(pages[i].pictureNames.begin(), pages[i].pictureNames.end()), pictures[i]);
        EXPECT_EQ(pages[i].pageText, texts[i]);
    }
}

// A chapter's firstPage is the number of pages read before it. "A" has page 0, so "Empty" gets 1,
// which is also the index of the page in "C"; "Last" gets 2, one past the final page.
TEST_F(GuideTest, ChapterWithoutPagesPointsAtTheNextChaptersFirstPage) {
    useGuide("<guide><chapter><h2>A</h2><page/></chapter><chapter><h2>Empty</h2></chapter>"
             "<chapter><h2>C</h2><page><ul><li>c</li></ul></page></chapter><chapter><h2>Last</h2></chapter></guide>");
    cGuideWindow* window = open();
    ASSERT_EQ(window->chapters().size(), 4u);
    EXPECT_EQ(window->chapters()[1].firstPage, 1);
    EXPECT_EQ(window->chapters()[3].firstPage, 2);

    // The position of the button in the list selects the chapter. "Empty" leads to page 1, and the
    // title shown comes from the chapter that owns this page, hence "C".
    window->onChapterButton(window->listButtons()[1]);
    EXPECT_EQ(m_state.guideChapter, 1);
    EXPECT_EQ(textOf(panelChild(window, "chapter_name")), "C");
    EXPECT_EQ(textOf(panelChild(window, "text")), "c");
    // Past the last page: page mode with the previous page's content.
    window->showChapterList();
    window->onChapterButton(window->listButtons()[3]);
    // The two pages have indexes 0 and 1, so the target 2 does not exist and the stored page stays
    // at 1.
    EXPECT_EQ(m_state.guideChapter, 1);
    EXPECT_TRUE(window->chapterPanel()->isVisible());
    EXPECT_FALSE(window->chapterList()->isVisible());
    EXPECT_EQ(textOf(panelChild(window, "text")), "c");
}

TEST_F(GuideTest, ListButtonsTurnsAndLayouts) {
    useGuide(kGuide);
    cGuideWindow* window = open();
    // One button for every text slot of the layout, not for every chapter: the two left over stay
    // in the vector but are hidden.
    ASSERT_EQ(window->listButtons().size(), 4u);
    EXPECT_EQ(textOf(window->listButtons()[0]), "The hall");
    EXPECT_EQ(textOf(window->listButtons()[1]), "The yard");
    EXPECT_FALSE(window->listButtons()[2]->isVisible());
    EXPECT_FALSE(window->listButtons()[3]->isVisible());
    // A new profile opens at the list.
    EXPECT_TRUE(window->chapterList()->isVisible());
    EXPECT_FALSE(window->chapterPanel()->isVisible());

    window->onChapterButton(window->listButtons()[1]);
    // guideChapter holds a page index over the whole guide, not a chapter number. The second
    // chapter starts at page 3, shown to the player as 4.
    EXPECT_EQ(m_state.guideChapter, 3);
    EXPECT_FALSE(m_state.guideAtChapterList);
    EXPECT_FALSE(window->chapterList()->isVisible());
    EXPECT_TRUE(window->chapterPanel()->isVisible());
    EXPECT_EQ(textOf(panelChild(window, "page_number")), "4");
    EXPECT_EQ(textOf(panelChild(window, "chapter_name")), "The yard");
    EXPECT_EQ(textOf(panelChild(window, "text")), "Look at the well.");
    EXPECT_TRUE(shownLayouts(window).empty());

    window->onNext(nullptr);
    // Page 4 has the single picture "well", so the one-slot layout appears.
    EXPECT_EQ(shownLayouts(window), std::vector<int>{1});
    // Next on the last page leaves the page, and only switches back from the list to the page.
    window->showChapterList();
    window->onNext(nullptr);
    EXPECT_EQ(m_state.guideChapter, 4);
    EXPECT_TRUE(window->chapterPanel()->isVisible());
    EXPECT_FALSE(window->chapterList()->isVisible());

    // Page 1 has three pictures. Of the two turns back, the first goes to page 0 and the second
    // finds no earlier page and stays there.
    window->showPage(1);
    EXPECT_EQ(shownLayouts(window), std::vector<int>{3});
    window->onPrevious(nullptr);
    window->onPrevious(nullptr);
    EXPECT_EQ(m_state.guideChapter, 0);
    EXPECT_EQ(textOf(panelChild(window, "page_number")), "1");
}

TEST_F(GuideTest, ReopensAtTheRememberedPageAlsoAfterASave) {
    useGuide(kGuide);
    cGuideWindow* window = open();
    // The class keeps track of the open window, and its destructor clears that record, as the
    // check after the delete shows.
    EXPECT_EQ(cGuideWindow::openWindow(), window);
    window->showPage(2);
    delete window;
    EXPECT_EQ(cGuideWindow::openWindow(), nullptr);

    // The round trip goes through bytes into a second state. Its onLoaded() then makes it the
    // current one, so the windows opened below work on "loaded" and no longer on m_state.
    cByteWriter out;
    m_state.write(out);
    cGameState loaded;
    cByteReader in(out.data());
    ASSERT_TRUE(loaded.read(in));
    loaded.onLoaded();
    EXPECT_EQ(loaded.guideChapter, 2);
    EXPECT_FALSE(loaded.guideAtChapterList);
    // A new game keeps the place in the guide.
    loaded.reset();

    // Page 2 was stored by the first window, went through the save and outlived reset(), so the
    // new window opens there and shows the number 3.
    window = open();
    EXPECT_TRUE(window->chapterPanel()->isVisible());
    EXPECT_EQ(textOf(panelChild(window, "text")), "No picture here.");
    EXPECT_EQ(textOf(panelChild(window, "page_number")), "3");
    // Going to the list changes only the mode: the page index stays 2, and the next opening
    // restores the list while still remembering the page.
    window->showChapterList();
    delete window;

    window = open();
    EXPECT_TRUE(window->chapterList()->isVisible());
    EXPECT_FALSE(window->chapterPanel()->isVisible());
    EXPECT_TRUE(loaded.guideAtChapterList);
    EXPECT_EQ(loaded.guideChapter, 2);
    // "loaded" is a local and is destroyed when the test returns, so m_state has to be the current
    // state again before TearDown() clears the scene.
    m_state.onLoaded();
}

TEST_F(GuideTest, StoredPageBeyondTheGuideShowsItsNumberInPageMode) {
    useGuide(kGuide);
    // The guide has pages 0 to 4. The index 9 is neither clamped nor reset: the window shows 9 + 1
    // as the number and keeps the stored value.
    m_state.guideChapter = 9;
    m_state.guideAtChapterList = false;
    cGuideWindow* window = open();
    EXPECT_TRUE(window->chapterPanel()->isVisible());
    EXPECT_FALSE(window->chapterList()->isVisible());
    EXPECT_EQ(textOf(panelChild(window, "page_number")), "10");
    EXPECT_EQ(m_state.guideChapter, 9);
}

TEST_F(GuideTest, AnEmptyOrMissingGuideClosesAtOnce) {
    // Three ways to have no chapters: no guide resource at all, a guide without chapters, and a
    // root element that is not "guide", whose chapter is therefore not read.
    for (const char* xml : {"", "<guide></guide>", "<book><chapter><h2>x</h2><page/></chapter></book>"}) {
        SCOPED_TRACE(xml);
        // The empty string stands for the missing resource and is not parsed as a guide.
        if (*xml) useGuide(xml);
        else m_guide.reset();
        cGuideWindow* window = open();
        // show() has already begun to close the window when it returns. With no update run in
        // between, the window has not deleted itself yet, so the test can inspect it and must
        // delete it.
        EXPECT_EQ(window->state(), cSceneWindow::kHiding);
        EXPECT_TRUE(window->deleteAfterHide);
        delete window;
    }
}

TEST_F(GuideTest, AClickOnAPictureZoomsItAndTheNextClickZoomsOut) {
    useGuide(kGuide);
    cGuideWindow* window = open();
    // A window takes input once it is shown; an update of zero time is enough to get there,
    // because this layout has no animation for its appearing.
    window->update(0.0f);
    ASSERT_EQ(window->state(), cSceneWindow::kShown);
    window->showPage(0);
    cGameObject* picture = window->pictureSlot(1, 1);
    // The slot has no extent of its own in the layout. The box reaches 50 units to either side, so
    // a ray at x = 0 hits it and one at x = 400 misses. The refresh follows so that the change
    // counts before a ray is tested.
    picture->transform().collision().setLocalBox(cBox({-50.0f, -50.0f, -1.0f}, {50.0f, 50.0f, 1.0f}));
    window->refresh(true, true);
    auto* zoom = dynamic_cast<cAnimatedObject*>(window->findChild(std::string("pic_anim")));
    ASSERT_NE(zoom, nullptr);
    // One input frame with the pointer at x and the left button pressed or not; the handler's result.
    auto input = [window](float x, bool press) {
        inputtest::sendButton(SDL_BUTTON_LEFT, press);
        cWin32Input::instance()->update(0.01f);
        cRay& ray = cGameScene::instance()->pickRay();
        // The ray runs along z from -1000 over a length of 2000 and so crosses the box around z =
        // 0. Writing through the reference changes the scene's own ray, which still exists after
        // the lambda returns; the transforms get a pointer to it.
        ray = {{x, 0.0f, -1000.0f}, {0.0f, 0.0f, 2000.0f}};
        cTransform::setScenePickRay(&ray);
        // The handler is called directly, without the scene's dispatch, so that its result can be
        // checked: true means that the input is held back from the children.
        const bool consumed = window->handleInput();
        // The button is released and read again with zero time; otherwise the next press would
        // look like a button still held.
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        cWin32Input::instance()->update(0.0f);
        return consumed;
    };

    EXPECT_FALSE(input(400.0f, true)) << "a press beside the picture zooms nothing";
    EXPECT_FALSE(window->isZoomed());
    EXPECT_FALSE(input(0.0f, true));
    EXPECT_TRUE(window->isZoomed());
    EXPECT_EQ(zoom->controller.plays["zoom"], 1);
    // While zoomed, frames without a press are held back from the buttons.
    EXPECT_TRUE(input(0.0f, false));
    EXPECT_TRUE(window->isZoomed());
    // The next press zooms out; "zoom" plays (backwards), so the same press does not zoom in again.
    EXPECT_FALSE(input(0.0f, true));
    EXPECT_FALSE(window->isZoomed());
    EXPECT_EQ(zoom->controller.plays["zoom"], 2);
    // A page without pictures has nothing to zoom.
    for (int i = 0; i < 40; ++i) window->update(0.01f);
    // The 40 updates above add up to 0.4 s, longer than the 0.3 s zoom. The animation is therefore
    // over, and the press below can fail to zoom only because page 3 has no picture.
    window->showPage(3);
    window->refresh(true, true);
    EXPECT_FALSE(input(0.0f, true));
    EXPECT_FALSE(window->isZoomed());
}

}  // namespace

// A stored page at either end of the int range: opening shows its number and the turns go nowhere,
// without overflowing.
TEST_F(GuideTest, StoredPageAtTheEndsOfTheIntRangeOpensAndTurnsWithoutOverflow) {
    useGuide(kGuide);
    struct Case {
        int page;
        const char* number;
    };
    // The number shown is the index plus one. For INT_MAX that is 2147483648, which does not fit
    // an int, so the sum needs a wider type; INT_MIN gives -2147483647.
    for (const Case& c : {Case{INT_MAX, "2147483648"}, Case{INT_MIN, "-2147483647"}}) {
        SCOPED_TRACE(c.page);
        m_state.guideChapter = c.page;
        m_state.guideAtChapterList = false;
        cGuideWindow* window = open();
        EXPECT_EQ(textOf(panelChild(window, "page_number")), c.number);
        // A turn counts only if it leads to one of the pages 0 to 4. The neighbours of both ends
        // lie far outside, even INT_MAX - 1, so both calls leave the stored value alone.
        window->onNext(nullptr);
        window->onPrevious(nullptr);
        EXPECT_EQ(m_state.guideChapter, c.page) << "no page of the guide lies next to it";
        EXPECT_TRUE(window->chapterPanel()->isVisible());
        // Deleted in every round, so that the next window opens from the newly stored page.
        delete window;
    }
}
