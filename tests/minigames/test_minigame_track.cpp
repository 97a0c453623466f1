// The track minigame, built through its own constructor and played with the input replay: the
// trigger's chase along one axis at a time, the wall that stops it, collecting and giving back the
// elements, the finish, and a trigger that already stands on the finish.
#include <cmath>

#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameTrack.h"

using minigametest::MinigameFixture;

namespace {

// Scene objects with a box of half size N around their origin, as a model would give them.
template <int N>
class cBoxedObject : public cGameObject {
public:
    cBoxedObject(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
        const float h = static_cast<float>(N);
        transform().collision().setLocalBox(cBox({-h, -h, -1.0f}, {h, h, 1.0f}));
    }
};

std::string object(const char* type, const char* name, float x, float y) {
    return std::string("<") + type + " name=\"" + name + "\" local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " +
           std::to_string(y) + " 0\"/>";
}

// Along the x axis: the trigger at 0, elements at 20 and 30, the finish at 100; the walls are given
// their mesh by the test.
std::string trackScene(float triggerX) {
    return "<s>" + object("track_box_2", "trigger", triggerX, 0.0f) + object("track_box_2", "element_1", 20.0f, 0.0f) +
           object("track_box_2", "element_2", 30.0f, 0.0f) + object("track_box_5", "finish", 100.0f, 0.0f) +
           object("object", "box", 0.0f, 0.0f) + "</s>";
}

// A wall across the x axis at x = 10 (two triangles in the plane x = 10).
const float kWallPositions[] = {10, -100, -10, 10, 100, -10, 10, 100, 10, 10, -100, 10};
const u16 kWallIndices[] = {0, 1, 2, 0, 2, 3};
cCollisionMesh wallMesh() {
    cCollisionMesh mesh;
    mesh.bounds = cBox({10.0f, -100.0f, -10.0f}, {10.0f, 100.0f, 10.0f});
    mesh.kind = cCollisionMesh::kIndexedList;
    mesh.positions = kWallPositions;
    mesh.vertexCount = 4;
    mesh.indices = kWallIndices;
    mesh.indexCount = 6;
    return mesh;
}

cGameObject* createTrack(const NameId& name, cGameObject* parent) { return new cMinigameTrack(name, parent); }

class TrackTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        cGameScene::instance()->registerCreator(NameId("track_box_2"), &createObject<cBoxedObject<2>>);
        cGameScene::instance()->registerCreator(NameId("track_box_5"), &createObject<cBoxedObject<5>>);
        m_scenes.add("mgame_track", trackScene(0.0f));
        m_scenes.add("mgame_track_done", trackScene(100.0f));
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
        m_game->minigameCreators()[NameId("mgame_track")] = &createTrack;
        m_game->minigameCreators()[NameId("mgame_track_done")] = &createTrack;
    }
    cMinigameTrack* open(const char* key) {
        m_game->openMinigame(nullptr, key);
        auto* track = dynamic_cast<cMinigameTrack*>(cMinigame::current);
        EXPECT_TRUE(replay.until([&] { return track && track->state() == cSceneWindow::kShown; }));
        return track;
    }
    // Presses at (x, 0), then holds the button while the pointer goes to each x in turn for a frame.
    void drag(float fromX, std::initializer_list<float> toX) {
        replay.pointAt(fromX, 0.0f);
        inputtest::sendButton(SDL_BUTTON_LEFT, true);
        replay.frame();
        for (float x : toX) {
            replay.pointAt(x, 0.0f);
            replay.frame();
        }
        inputtest::sendButton(SDL_BUTTON_LEFT, false);
        replay.frame();
    }
    float triggerX(cMinigameTrack* track) {
        return track->findChild(std::string("trigger"))->transform().world().row3().x;
    }
};

}  // namespace

TEST_F(TrackTest, TheTriggerChasesThePointerToNineUnitsShortAndOnlyFromAPressOnIt) {
    cMinigameTrack* track = open("mgame_track");
    ASSERT_NE(track, nullptr);
    drag(30.0f, {40.0f});  // pressed beside the trigger
    EXPECT_FLOAT_EQ(triggerX(track), 0.0f);
    drag(0.0f, {30.0f});
    EXPECT_FLOAT_EQ(triggerX(track), 21.5f);  // the first half-step within 9 units
    EXPECT_FALSE(track->isDragging());
    // A pointer up and to the right: the trigger climbs while the direction is steeper than 30
    // degrees, then goes sideways, and ends within 9 units.
    replay.pointAt(21.5f, 0.0f);
    inputtest::sendButton(SDL_BUTTON_LEFT, true);
    replay.frame();
    replay.pointAt(41.5f, 20.0f);
    replay.frame();
    inputtest::sendButton(SDL_BUTTON_LEFT, false);
    replay.frame();
    const cVec3 at = track->findChild(std::string("trigger"))->transform().world().row3();
    EXPECT_GT(at.y, 8.0f);
    EXPECT_GT(at.x, 21.5f);
    EXPECT_LT(std::hypot(41.5f - at.x, 20.0f - at.y), 9.0f);
    EXPECT_FLOAT_EQ(std::fmod(at.x * 2.0f, 1.0f), 0.0f);  // whole half-steps along each axis
    EXPECT_FLOAT_EQ(std::fmod(at.y * 2.0f, 1.0f), 0.0f);
    track->stop();
}

TEST_F(TrackTest, AWallStopsTheTriggerJustShortOfIt) {
    cMinigameTrack* track = open("mgame_track");
    ASSERT_NE(track, nullptr);
    const cCollisionMesh mesh = wallMesh();
    cGameObject* walls = track->findChild(std::string("box"));
    EXPECT_FALSE(walls->isVisible());
    walls->transform().collision().setCollisionMesh(&mesh);
    drag(0.0f, {40.0f, 60.0f});
    EXPECT_NEAR(triggerX(track), 10.0f - 1.1f, 1e-4f);
    EXPECT_TRUE(track->path().empty());
    walls->transform().collision().setCollisionMesh(nullptr);
    track->stop();
}

TEST_F(TrackTest, ElementsAreCollectedGivenBackAndTheFinishCompletes) {
    cMinigameTrack* track = open("mgame_track");
    ASSERT_NE(track, nullptr);
    cGameObject* first = track->findChild(std::string("element_1"));
    cGameObject* second = track->findChild(std::string("element_2"));
    drag(0.0f, {29.0f, 39.0f});  // the trigger ends on 20.5, then on 30.5
    EXPECT_EQ(track->path(), (std::vector<cGameObject*>{first, second}));
    EXPECT_TRUE(track->remaining().empty());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // Back onto the first element: the one collected after it returns.
    drag(30.5f, {11.0f});
    EXPECT_FLOAT_EQ(triggerX(track), 19.5f);
    EXPECT_EQ(track->path(), (std::vector<cGameObject*>{first}));
    EXPECT_EQ(track->remaining(), (std::vector<cGameObject*>{second}));
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(track->isCompleted());
    drag(19.5f, {109.0f});
    EXPECT_TRUE(track->isCompleted());
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(TrackTest, ATriggerStartingOnTheFinishCompletesOnceStarted) {
    cMinigameTrack* track = open("mgame_track_done");
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->isCompleted());
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,");
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}
