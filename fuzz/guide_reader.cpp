// Fuzz target of the guide reader: any XML text gives chapters and pages whose indices point into the
// lists read, pictures with a base name, and no reads outside the document. There is one chapter
// per "chapter" element of the root and one page per "page" element in it, in document order, and
// a chapter's title is the text of its last "h2".
#include <cstring>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "screens/cGuideWindow.h"

using fuzzkit::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    if (size > fuzzkit::kNamingInputLimit) return 0;
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    cMemoryStream source(size);
    if (size) std::memcpy(source.data(), bytes.data(), size);
    cXmlDocument document(source);

    std::vector<GuideChapter> chapters;
    std::vector<GuidePage> pages;
    cGuideWindow::readGuide(document.root, chapters, pages);
    int previousFirst = 0;
    for (const GuideChapter& chapter : chapters) {
        check(chapter.firstPage >= previousFirst && size_t(chapter.firstPage) <= pages.size());
        previousFirst = chapter.firstPage;
    }
    for (const GuidePage& page : pages) {
        check(page.chapterIndex >= 0 && size_t(page.chapterIndex) < chapters.size());
        for (const std::string& picture : page.pictureNames) check(!picture.empty());
    }
    size_t chapter = 0, page = 0;
    for (const cXmlNode* element = document.root.firstChild; element; element = element->next) {
        if (element->tag != NameId("chapter")) continue;
        check(chapter < chapters.size() && chapters[chapter].firstPage == int(page));
        std::string title;
        for (const cXmlNode* child = element->firstChild; child; child = child->next) {
            if (child->tag == NameId("h2")) title = child->value;
            if (child->tag != NameId("page")) continue;
            check(page < pages.size() && pages[page].chapterIndex == int(chapter));
            ++page;
        }
        check(chapters[chapter].chapterTitle == title);
        ++chapter;
    }
    check(chapter == chapters.size() && page == pages.size());
    return 0;
}
