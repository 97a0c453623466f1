// Fuzz target of the guide reader: any XML text gives chapters and pages whose indices point into the
// lists read, pictures with a base name, and no reads outside the document.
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
    return 0;
}
