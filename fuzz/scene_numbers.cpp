// Fuzz target of the numbers the minigames take from their scene objects' properties: each line of
// the input is the text of one property of the hook minigame ("mgame_l05"), the maze ("mgame_l08_2")
// or the boat minigame ("mgame_l03"), in the order of kProperties (missing lines leave the property
// out). Each minigame is built from its scene description with those texts and played for a few
// seconds. Whatever the texts, every number read is finite: a text the property set reads as a
// finite number other than 0 is taken as it is, one it reads as a non-finite number gives the
// default, the levels are played in the order of their stages, and the carriage, the fire jet and
// the boat stay finite.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MinigameBoardKit.h"
#include "core/Values.h"
#include "minigames/boat/cBoat.h"
#include "minigames/boat/cBoatLevel.h"
#include "minigames/cMinigameL03Boat.h"
#include "minigames/cMinigameL05Hook.h"
#include "minigames/cMinigameL08Maze.h"
#include "scene/cGameScene.h"

using fuzzkit::check;

namespace {

constexpr const char* kHookKey = "mgame_l05";
constexpr const char* kBoatKey = "mgame_l03";
constexpr const char* kMazeKey = "mgame_l08_2";
constexpr float kDt = 1.0f / 60.0f;

// One property the input sets: the object by name, the property, and its default (the stages have
// none of their own: 0). The first two belong to the hook and the maze, the others to the boat.
struct Property {
    const char* object;
    const char* name;
    float fallback;
};
const Property kProperties[] = {
    {"hook_cont", "force", 96.0f},     {"obstacle_1", "fire_time", 0.0f},    {"boat", "top_dist", 92.0f},          {"boat", "top_vel", 64.0f},
    {"boat", "accel", 5.0f},           {"boat", "breaking", 6.0f},           {"boat", "ang_top_vel", 6.8f},
    {"boat", "ang_accel", 1.4f},       {"pool", "force", 16.0f},             {"pool", "acceleration", 8.3f},
    {"pool", "min_distance", 10.0f},   {"octopus", "scan_distance", 128.0f}, {"octopus", "acceleration", 8.0f},
    {"octopus", "top_velocity", 50.0f}, {"octopus", "tracking_step", 32.0f}, {"first", "stage", 0.0f},
    {"second", "stage", 0.0f},
};
constexpr size_t kFirstBoatProperty = 2;
constexpr size_t kStages = 2;  // the last two

std::string at(float x, float y) {
    return " local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\"";
}

const std::string kHookScene =
    "<s><object name=\"hook_workarea\"" + at(512, 600) + "/>"
    "<object name=\"hook_cont\" destination=\"objective_2\"" + at(500, 600) + "><object name=\"rod\" marker=\"hook\"/></object>"
    "<object name=\"objective_1\"" + at(300, 200) + "/><object name=\"objective_2\"" + at(340, 200) + "/>"
    "<object name=\"l\" marker=\"left\"/><object name=\"r\" marker=\"right\"/><object name=\"d\" marker=\"down\"/></s>";

// Two levels, the first with a whirlpool and an octopus near its spawn point, and the boat.
const std::string kBoatScene =
    "<s><mg03b_level name=\"first\"><object name=\"spawn\" marker=\"spawn\"" + at(100, 400) + "/>"
    "<mg03b_checkpoint name=\"goal\"" + at(900, 400) + "/>"
    "<mg03b_whirlpool name=\"pool\"" + at(110, 400) + "/><mg03b_octopus name=\"octopus\"" + at(100, 450) + "/>"
    "</mg03b_level>"
    "<mg03b_level name=\"second\"><object name=\"spawn\" marker=\"spawn\"" + at(100, 100) + "/></mg03b_level>"
    "<mg03b_boat name=\"boat\"/><object name=\"area\" marker=\"work_area\"" + at(512, 384) + "/></s>";

// A fire jet without animations beside an empty board.
const std::string kMazeScene =
    "<s><object name=\"points\"/><object name=\"obstacles\"><object name=\"obstacle_1\" trap_type=\"fire\"/></object>"
    "<object name=\"figure\" marker=\"hero\"/></s>";

cSceneResource* g_hookScene = nullptr;
cSceneResource* g_mazeScene = nullptr;
cSceneResource* g_boatScene = nullptr;
SceneNodeDesc g_hookBase;
SceneNodeDesc g_mazeBase;
SceneNodeDesc g_boatBase;

SceneNodeDesc* findNode(SceneNodeDesc& node, const NameId& name) {
    if (node.name == name) return &node;
    for (SceneNodeDesc& child : node.children)
        if (SceneNodeDesc* found = findNode(child, name)) return found;
    return nullptr;
}

void warmUp() {
    registerBoatObjectTypes(*cGameScene::instance());
    g_hookScene = fuzzkit::addSceneDescription(kHookKey, kHookScene);
    g_mazeScene = fuzzkit::addSceneDescription(kMazeKey, kMazeScene);
    g_boatScene = fuzzkit::addSceneDescription(kBoatKey, kBoatScene);
    g_hookBase = *g_hookScene->root();
    g_mazeBase = *g_mazeScene->root();
    g_boatBase = *g_boatScene->root();
    for (const Property& property : kProperties) {
        (void)NameId(property.object);
        (void)NameId(property.name);
    }
    fuzzkit::buildMinigame<cMinigameL05Hook>(kHookKey);
    fuzzkit::buildMinigame<cMinigameL08Maze>(kMazeKey);
    fuzzkit::buildMinigame<cMinigameL03Boat>(kBoatKey);
}

// The scene description of the resource with the lines from..to as the texts of those properties.
void describe(cSceneResource* resource, const SceneNodeDesc& base, const std::vector<std::string>& lines, size_t from,
              size_t to) {
    auto scene = std::make_unique<SceneNodeDesc>(base);
    for (size_t i = from; i < to && i < lines.size(); ++i)
        findNode(*scene, NameId(kProperties[i].object))->texts.emplace_back(NameId(kProperties[i].name), lines[i]);
    resource->setRoot(std::move(scene));
}

std::vector<std::string> linesOf(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    while (begin < text.size() && lines.size() < std::size(kProperties)) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// What a property given that text must read as: the default for a text the property set reads as no
// finite number; the number itself for one it reads as a finite number other than 0 (a 0 may be a
// text without a number, which gives the default).
void checkFloat(float value, const std::string* text, float fallback) {
    check(std::isfinite(value));
    if (!text) {
        check(value == fallback);
        return;
    }
    float plain = 0.0f;
    values::parseInto(*text, plain);
    if (!std::isfinite(plain)) check(value == fallback);
    else if (plain != 0.0f) check(value == plain);
    else check(value == 0.0f || value == fallback);
}

void setBox(cGameObject* object, float halfX, float halfY) {
    check(object != nullptr);
    object->transform().collision().setLocalBox(cBox({-halfX, -halfY, -1.0f}, {halfX, halfY, 1.0f}));
}

bool finitePlace(const cGameObject& object) { return fuzzkit::isFinite(object.transform().world().row3()); }

void playHook(const std::vector<std::string>& lines) {
    describe(g_hookScene, g_hookBase, lines, 0, 1);
    const auto hook = fuzzkit::buildMinigame<cMinigameL05Hook>(kHookKey);
    checkFloat(hook->speed(), lines.empty() ? nullptr : &lines[0], cMinigameL05Hook::kDefaultSpeed);
    setBox(hook->findChild(std::string("hook_workarea")), 400.0f, 100.0f);
    setBox(hook->carriage(), 50.0f, 20.0f);
    hook->start();
    for (int frame = 0; frame < 40; ++frame) hook->update(kDt);
    for (const char* side : {"right", "left"}) {
        hook->findByMarker(std::string(side))->fireEvent(NameId("on_mouse_down"));
        for (int frame = 0; frame < 30; ++frame) hook->update(kDt);
        hook->findByMarker(std::string(side))->fireEvent(NameId("on_mouse_up"));
        // The carriage's centre stays within the work area less its half width.
        const float x = hook->carriage()->transform().world().row3().x;
        check(std::isfinite(x) && x >= 162.0f - 0.01f && x <= 862.0f + 0.01f);
    }
    hook->findByMarker(std::string("down"))->fireEvent(NameId("on_click"));
    for (int frame = 0; frame < 10; ++frame) hook->update(kDt);
    check(finitePlace(*hook->carriage()));
}

void playMaze(const std::vector<std::string>& lines) {
    describe(g_mazeScene, g_mazeBase, lines, 1, 2);
    const auto maze = fuzzkit::buildMinigame<cMinigameL08Maze>(kMazeKey);
    check(maze->traps().size() == 1);
    MazeTrap& jet = maze->traps()[0];
    check(jet.kind == MazeTrap::kFire);
    checkFloat(jet.fireTime, lines.size() > 1 ? &lines[1] : nullptr, 0.0f);
    jet.reset();
    for (int frame = 0; frame < 240; ++frame) {
        jet.step(kDt);
        check(std::isfinite(jet.timer) && jet.state <= MazeTrap::kExtinguishing);
    }
}

void playBoat(const std::vector<std::string>& lines) {
    describe(g_boatScene, g_boatBase, lines, kFirstBoatProperty, std::size(kProperties));
    const auto boat = fuzzkit::buildMinigame<cMinigameL03Boat>(kBoatKey);
    check(boat->boat() != nullptr && boat->levels().size() == 2);
    setBox(boat->findChild(std::string("area")), 500.0f, 370.0f);
    for (size_t i = kFirstBoatProperty; i < std::size(kProperties) - kStages; ++i) {
        const Property& property = kProperties[i];
        cGameObject* object = property.object == std::string("boat")
                                  ? static_cast<cGameObject*>(boat->boat())
                                  : boat->findChild(std::string("first"))->findChild(std::string(property.object));
        check(object != nullptr);
        float value = 0.0f;
        object->properties().find(std::string(property.name))->getFloat(value);
        checkFloat(value, i < lines.size() ? &lines[i] : nullptr, property.fallback);
    }
    // The levels in the order of their stages: hexadecimal digits, 0 without any.
    u32 stages[kStages] = {0, 0};
    for (size_t k = 0; k < kStages; ++k) {
        const size_t i = std::size(kProperties) - kStages + k;
        if (i < lines.size()) parseHex32(lines[i], stages[k]);
    }
    if (stages[0] != stages[1]) {
        const std::string firstPlayed = stages[0] < stages[1] ? "first" : "second";
        check(boat->levels()[0]->name().toString() == firstPlayed);
    }
    // Four seconds from the start: the boat waits at the spawn point, the octopus beside it gives
    // chase, and a wreck is put right again.
    boat->start();
    const cGameObject* octopus = boat->findChild(std::string("first"))->findChild(std::string("octopus"));
    for (int frame = 0; frame < 240; ++frame) {
        boat->update(kDt);
        check(finitePlace(*boat->boat()) && finitePlace(*octopus));
    }
    check(boat->gameState() >= cBoatGameControl::kPlaying && boat->gameState() <= cBoatGameControl::kRespawn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit / 4) return 0;
    const std::vector<std::string> lines = linesOf(data, size);
    playHook(lines);
    playMaze(lines);
    playBoat(lines);
    return 0;
}
