// The sample game's first screen for the tests and the benchmark: the OpenGL device under SDL's
// offscreen driver, the content folders the build assembled, the fonts and text table, and the screen
// built through the scene from its description.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "app/cResourceManager.h"
#include "app/cResourcesContainer.h"
#include "app/cScriptServer.h"
#include "app/cTextManager.h"
#include "app/cTextTableResource.h"
#include "core/cNameRegistry.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cFontResource.h"
#include "platform/PlatformGraphics.h"
#include "platform/PlatformWindow.h"
#include "scene/cGameObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "support/OffscreenDevice.h"

namespace samplescreen {

// The device at 1024 x 768, made once; null when this machine gives no OpenGL 3.3 context.
inline cDirectGraphics* device() {
    static cDirectGraphics* made = []() -> cDirectGraphics* {
        cDirectGraphics* graphics = openOffscreenDevice("velmor-sample-screen", "sample screen");
        if (!graphics) return nullptr;
        // The scene sets its camera up as it is made: its device hooks come first.
        useGraphicsDeviceForScene();
        cGameScene::instance();
        return graphics;
    }();
    return made;
}

// The content of the first screen, mounted once per process: the committed game pack (scene
// descriptions, textures), the folders the build writes into its game pack (graphics scenes, fonts;
// mounted one by one, as containers are told apart by their folder names) and the language pack.
struct Content {
    bool mounted = false;
    std::string missing;  // what could not be found, for the failure message
    cResourceHandle<cFontResource> font16, font24;
    cResourceHandle<cTextTableResource> texts;
    cResourceHandle<cSceneResource> screen;

    Content(const std::string& source, const std::string& binary) {
        cResourceManager* manager = cResourceManager::instance();
        // As at the game's start-up, the script server registers the script type before anything
        // is mounted: the pack's scripts then mount as scripts, not as files of no known type.
        cScriptServer::instance();
        for (const std::string& folder : {source + "/content/game_pack", binary + "/content/game_pack/scenes",
                                          binary + "/content/game_pack/fonts", source + "/content/lang_pack"}) {
            manager->removeContainer(folder);  // what another test left under the same name
            if (manager->addContainer(folder))
                containers.push_back(manager->findContainer(folder));
            else
                missing += folder + " ";
        }
        // A test of another suite may remove one of them, and its resources with it: the game tests
        // mount their own game pack.
        manager->addRemovalListener(this, [this](const cResourcesContainer& container) {
            if (std::find(containers.begin(), containers.end(), &container) != containers.end()) lost = true;
        });
        font16.acquire(NameId("dejavu16"));
        font24.acquire(NameId("dejavu24"));
        texts.acquire(NameId("first_screen_texts"));
        screen.acquire(NameId("first_screen"));
        if (!font16 || !font24) missing += "fonts (target velmor_fonts) ";
        if (!texts) missing += "text table first_screen_texts ";
        if (!screen || !screen->root()) missing += "scene description first_screen ";
        if (!missing.empty()) return;
        cDirectGraphicsText::instance()->addFont(16, NameId("dejavu16"));
        cDirectGraphicsText::instance()->addFont(24, NameId("dejavu24"));
        cTextManager::instance()->addTable(texts->records);
        mounted = true;
    }

    std::vector<const cResourcesContainer*> containers;
    bool lost = false;  // a container was removed since
};

// source: the project folder; binary: the build folder. The first call mounts, and so does a call
// with the folders once a container of the content was removed. A content is never destroyed: its
// handles would release resources that may have gone with their containers.
inline Content& content(const std::string& source = {}, const std::string& binary = {}) {
    static Content* made = nullptr;
    if (!made || (!source.empty() && made->lost)) made = new Content(source, binary);
    return *made;
}

// Builds one first screen under the scene's root (the caller deletes it) and starts its motions.
inline cGameObject* buildScreen(const NameId& name) {
    cGameScene* scene = cGameScene::instance();
    auto* screen = new cGameObject(name, &scene->root());
    screen->initFromDescription(*content().screen->root());
    const char* const motions[][2] = {{"slider", "slide"}, {"pulsing", "pulse"}, {"spinner", "spin"}};
    for (const auto& motion : motions)
        if (cGameObject* object = screen->findChild(std::string(motion[0])))
            object->animations().play(NameId(motion[1]));
    return screen;
}

// One frame: update by dt, clear, draw the scene. The frame stays open so that it can be read back;
// the caller ends it.
inline void drawFrame(cDirectGraphics* graphics, float dt) {
    cGameScene* scene = cGameScene::instance();
    scene->update(dt);
    graphics->beginFrame();
    cDirectGraphics::clear(0xFF000000u, false);
    scene->render();
}

}  // namespace samplescreen
