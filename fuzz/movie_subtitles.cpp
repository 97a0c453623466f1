// Fuzz target of a movie's subtitles: the "<movie>_subtitle" XML data read by a movie player that
// has a subtitle line. Whatever the document, the player keeps one subtitle per element below the
// root, in order, with the start and end its attributes give (0 when absent) and the text its title
// names; the frames that follow keep the line's opacity between 0 and 1.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "app/cDataResource.h"
#include "app/cTextManager.h"
#include "core/Values.h"
#include "core/cXmlDocument.h"
#include "scene/cGameScene.h"
#include "scene/cMoviePlayer.h"
#include "scene/cMovieRenderNode.h"
#include "scene/cTextObject.h"

using fuzzkit::check;

namespace {

// The player of the sample's movie window: a subtitle line and a skip control.
struct Player {
    std::unique_ptr<cMoviePlayer> object;
    cTextObject* line = nullptr;
    Player() {
        object = std::make_unique<cMoviePlayer>(NameId("fuzz_movie_player"), nullptr);
        line = new cTextObject(NameId("subtitle_text"), object.get());
        line->setMarker(NameId("subtitle"));
        (new cGameObject(NameId("skip_button"), object.get()))->setMarker(NameId("skip"));
        object->onLoaded();
    }
};

void run(const uint8_t* data, size_t size) {
    cXmlResource subtitles(NameId("fuzz_movie_subtitle"), new fuzzkit::InputAccessor(data, size));
    Player player;
    player.object->properties().find("video")->setString("fuzz_movie");
    const std::vector<cMoviePlayer::Subtitle>& list = player.object->subtitles();

    // The document as the resource read it.
    cMemoryStream input(static_cast<u64>(size));
    if (size) std::memcpy(input.data(), data, size);
    cXmlDocument doc;
    if (!size || !doc.parse(input)) {
        // Data that does not parse gives a document without lines; no data, no document.
        check(list.empty());
    } else {
        size_t n = 0;
        for (const cXmlNode* child = doc.root.firstChild; child; child = child->next, ++n) {
            check(n < list.size());
            const float start = float(parseDouble(getXmlAttribute(child, NameId("start"), "0")));
            const float end = float(parseDouble(getXmlAttribute(child, NameId("end"), "0")));
            check((std::isnan(start) && std::isnan(list[n].start)) || list[n].start == start);
            check((std::isnan(end) && std::isnan(list[n].end)) || list[n].end == end);
            const std::string title = getXmlAttribute(child, NameId("title"), "");
            check(title.empty() ? list[n].text.empty() : list[n].text == cTextManager::instance()->getText(NamePath(title)));
        }
        check(n == list.size());
    }
    for (int frame = 0; frame < 4; ++frame) {
        player.object->update(0.25f);
        const float alpha = player.line->transform().localColor().a;
        check(alpha >= 0.0f && alpha <= 1.0f);
    }
}

void warmUp() {
    cGameScene::instance();
    cTextManager::instance();
    registerMovieSupport();
    const std::string xml = "<subtitles><line start=\"0.5\" end=\"2\" title=\"a\\b\"/></subtitles>";
    run(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    run(data, size);
    return 0;
}
