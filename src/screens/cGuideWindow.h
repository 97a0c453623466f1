// cGuideWindow: the walkthrough book read from the "guide" xml: a chapter list, one page at a time
// with its title, text, up to four pictures that zoom on a click, and the page remembered in the game state.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "graphics/cTextureResource.h"
#include "scene/cSceneWindow.h"

class cXmlNode;

struct GuideChapter {
    std::string chapterTitle;
    // The number of pages read before the chapter: a chapter without pages points at the next
    // chapter's first page, or past the last page.
    int firstPage = 0;
};

struct GuidePage {
    int chapterIndex = 0;
    std::deque<std::string> pictureNames;  // texture names in document order
    std::string pageText;                  // the list lines joined with "\n"
};

class cGuideWindow : public cModalWindow {
public:
    static constexpr int kLayouts = 4;

    // Reads the guide, loads the scene description of its name and binds its buttons.
    cGuideWindow(const NameId& name, cGameObject* parent);
    ~cGuideWindow() override;

    // A held-back frame of input while a picture is zoomed; a press zooms a picture in or out.
    bool handleInput() override;
    // Opens at the remembered page (and the chapter list when it was showing); an empty guide
    // closes again at once.
    void show() override;

    // Page mode at that page; an index out of range only switches to page mode.
    void showPage(int index);
    void showChapterList(cGameObject* sender = nullptr);

    void onChapterButton(cGameObject* sender);
    void onPrevious(cGameObject* sender);
    void onNext(cGameObject* sender);
    void onOk(cGameObject* sender);

    // Fills chapters and pages from a "guide" element (the document's root); other elements are ignored.
    static void readGuide(const cXmlNode& guide, std::vector<GuideChapter>& chapters, std::vector<GuidePage>& pages);
    // One "page" element: pictures from "img" (base name of "src"), lines from "ul"/"li".
    static void readPage(const cXmlNode& element, GuidePage& page);

    const std::vector<GuideChapter>& chapters() const { return m_chapters; }
    const std::vector<GuidePage>& pages() const { return m_pages; }
    bool isZoomed() const { return m_zoomed; }
    cGameObject* pageLayout(int pictures) const { return pictures >= 1 && pictures <= kLayouts ? m_layouts[pictures - 1] : nullptr; }
    cGameObject* pictureSlot(int layout, int slot) const;
    cGameObject* chapterList() const { return m_chapterList; }
    cGameObject* chapterPanel() const { return m_chapterPanel; }
    const std::vector<cGameObject*>& listButtons() const { return m_listButtons; }
    cTextureResource* pictureTexture(int slot) const { return m_pictureTextures[slot].get(); }
    cTextureResource* zoomTexture() const { return m_zoomTexture.get(); }

    // The guide window while one exists.
    static cGuideWindow* openWindow() { return s_open; }

private:
    void setText(cGameObject* object, const std::string& text);

    std::vector<cGameObject*> m_listButtons;
    cGameObject* m_layouts[kLayouts] = {};
    cGameObject* m_slots[kLayouts][kLayouts] = {};
    cGameObject* m_chapterList = nullptr;
    cGameObject* m_chapterPanel = nullptr;
    cGameObject* m_textObject = nullptr;
    cGameObject* m_chapterName = nullptr;
    cGameObject* m_pageNumber = nullptr;
    cGameObject* m_toList = nullptr;
    cGameObject* m_picZoom = nullptr;
    std::vector<GuideChapter> m_chapters;
    std::vector<GuidePage> m_pages;
    cResourceHandle<cTextureResource> m_pictureTextures[kLayouts];
    cResourceHandle<cTextureResource> m_zoomTexture;
    bool m_zoomed = false;

    static cGuideWindow* s_open;
};
