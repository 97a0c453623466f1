// Shared by the window tests: a controller that plays timed animations, an object type that carries
// one (so that scene descriptions can give windows their animations), an object that records its
// input calls, and scene descriptions registered under a name for the length of a test.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cResourceManager.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cSceneResource.h"
#include "support/FakeControllerKit.h"
#include "support/SceneTestKit.h"

namespace windowtest {

// Knows the animations that were given a length (a description's <animation speed=...>); plays one
// for its length and then stops, or wraps around when it loops.
class TimedController : public scenetest::ClockedFakeController {
public:
    // Any animation given a length becomes known.
    void setSpeed(const NameId& anim, float seconds) override { m_lengths[anim] = seconds; }
    void setReversed(bool) override {}
    void play(const NameId& anim) override {
        if (!knows(anim)) return;
        ++plays[anim.toString()];
        m_current = anim;
        m_time = 0.0f;
        m_flags = kPlaying | (m_loops[anim] ? kLooped : 0u);
    }
    void update(float dt) override {
        if (!(m_flags & kPlaying)) return;
        m_time += dt;
        const float len = length();
        if (m_time < len) return;
        if (m_flags & kLooped) {
            m_time = len > 0.0f ? std::fmod(m_time, len) : 0.0f;
        } else {
            m_time = len;
            m_flags &= ~kPlaying;
        }
    }

    std::map<std::string, int> plays;  // how often each animation was started
};

// Factory type "window_test_anim": an object with its own TimedController.
class cAnimatedObject : public cGameObject {
public:
    cAnimatedObject(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
        animations().add(&controller);
    }
    ~cAnimatedObject() override { animations().remove(&controller); }
    TimedController controller;
};

// Records "input <name>" for every handleInput it gets.
class cInputProbe : public cGameObject {
public:
    cInputProbe(const std::string& name, cGameObject* parent, std::vector<std::string>* log)
        : cGameObject(NameId(name), parent), m_text(name), m_log(log) {}
    bool handleInput() override {
        m_log->push_back("input " + m_text);
        return false;
    }

private:
    std::string m_text;
    std::vector<std::string>* m_log;
};

inline void registerAnimatedType() {
    cGameScene::instance()->registerCreator(NameId("window_test_anim"), &createObject<cAnimatedObject>);
}

// Scene descriptions that exist under their names until the holder goes.
class SceneDescriptions {
public:
    // Registers the XML container's nodes as the description of that name.
    void add(const std::string& name, const std::string& xml) {
        auto* resource = new cSceneResource(NameId(name), nullptr);
        resource->setRoot(std::make_unique<SceneNodeDesc>(scenetest::fromXml(xml)));
        m_resources.push_back(resource);
    }
    ~SceneDescriptions() {
        for (cSceneResource* r : m_resources) delete r;
    }

private:
    std::vector<cSceneResource*> m_resources;
};

// The scene with nothing but its camera, and no modal object.
inline void clearScene() {
    cGameScene* scene = cGameScene::instance();
    scene->update(0.0f);  // apply what is queued
    while (!scene->modalStack().empty()) scene->removeModal(scene->modalStack().back());
    for (size_t i = scene->root().children().size(); i-- > 0;) {
        cGameObject* child = scene->root().children()[i];
        if (child != scene->camera()) delete child;
    }
    scene->deleteCameraChildren();
}

// No content mounted: the game's containers, which a test or the application may have left, and the
// sample content's folders of scenes and fonts, which tests of the same program keep mounted (their
// descriptions include the real message boxes and screens).
inline void unmountContent() {
    for (const char* name : {"game_pack", "lang_pack", "audio_pack", "splash", "scenes", "fonts"})
        cResourceManager::instance()->removeContainer(name);
}

}  // namespace windowtest
