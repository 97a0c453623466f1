// Set-up shared by the fuzz targets of the minigames' board readers: scene descriptions made from
// small XML texts, the "minigames" tuning resource holding exactly the input, and the names of
// objects as the targets compare boards built twice.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "FuzzKit.h"
#include "app/cDataResource.h"
#include "core/Math.h"
#include "scene/cGameObject.h"
#include "scene/cSceneResource.h"
#include "support/SceneTestKit.h"

namespace fuzzkit {

// Registers the XML container's elements as the scene description of that name, for the whole run.
// A target may give the resource another root for each input.
inline cSceneResource* addSceneDescription(const char* name, const std::string& xml) {
    auto* resource = new cSceneResource(NameId(name), nullptr);  // stays registered until the process ends
    resource->setRoot(std::make_unique<SceneNodeDesc>(scenetest::fromXml(xml)));
    return resource;
}

// The tuning resource "minigames" with the input as its text, while it lives. The minigame reads it
// afresh in its constructor.
class TuningInput {
public:
    TuningInput(const uint8_t* data, size_t size) : m_resource(NameId("minigames"), new InputAccessor(data, size)) {}

private:
    cIniResource m_resource;
};

// Builds the minigame of that class over its scene description, as the game's factory does.
template <class Minigame>
std::unique_ptr<Minigame> buildMinigame(const char* key) {
    return std::unique_ptr<Minigame>(new Minigame(NameId(key), nullptr));
}

// One input as the tuning text of the minigame of that class: built and checked, then built again
// from the same text, which must describe the same board. Inputs too long for the names they may
// make are skipped.
template <class Minigame, class CheckFirst, class Describe>
int buildTwiceFromTuning(const uint8_t* data, size_t size, void (*warmUp)(), const char* key, CheckFirst checkFirst,
                         Describe describe) {
    quietLog();
    NameRollback names(warmUp);
    if (size > kNamingInputLimit / 4) return 0;
    TuningInput tuning(data, size);
    std::string first;
    {
        const auto minigame = buildMinigame<Minigame>(key);
        checkFirst(*minigame);
        first = describe(*minigame);
    }
    const auto again = buildMinigame<Minigame>(key);
    check(describe(*again) == first);
    return 0;
}

inline std::string nameOf(const cGameObject* object) { return object ? object->name().toString() : "-"; }

inline bool isFinite(const cVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An object of plain type at (x, y), holding the inner elements, as a scene description writes it.
inline std::string placedObject(const std::string& name, float x, float y, const std::string& inner = "") {
    const std::string local = " local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\"";
    if (inner.empty()) return "<object name=\"" + name + "\"" + local + "/>";
    return "<object name=\"" + name + "\"" + local + ">" + inner + "</object>";
}

}  // namespace fuzzkit
