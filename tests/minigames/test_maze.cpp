// The maze minigame played through the input replay: the corridors its board makes and the ones it
// refuses, marks, pass-through points, the exit, the traps' cycles and hits, the strike volume by
// distance, boards the maze cannot be played on, and a flood of bad corridors.
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cDataResource.h"
#include "minigames/MinigameReplay.h"
#include "minigames/cMinigameL08Maze.h"
#include "sound/cDirectSound.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"
#include "support/LogCapture.h"
#include "support/SceneTestKit.h"
#include "support/SoundTestKit.h"

using minigametest::MinigameFixture;

namespace {

// "maze_test_box": an animated object whose text property box="w h" gives it a local box of that
// size around its origin, so that traps and the hero can touch.
class cBoxedObject : public windowtest::cAnimatedObject {
public:
    using cAnimatedObject::cAnimatedObject;
    // The box is centred on the object's origin, so "20 20" spans -10 to 10 on both axes, with a
    // depth of -1 to 1. Text that does not start with two numbers sets no box. mazeScene writes
    // the property on each maze_test_box, which the lookup here relies on.
    void onLoaded() override {
        std::string text;
        properties().find("box")->getString(text);
        std::istringstream in(text);
        float w = 0.0f, h = 0.0f;
        if (in >> w >> h) transform().collision().setLocalBox(cBox({-w / 2, -h / 2, -1.0f}, {w / 2, h / 2, 1.0f}));
    }
};

// Nine numbers of an identity matrix, then the position. The leading space lets the result follow
// a closing quote directly, so callers add no separator of their own.
std::string at(float x, float y) {
    return " local=\"1 0 0 0 1 0 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " 0\"";
}

struct Point {
    float x, y;
};
// Position and size of one obstacle. Since the box lies around the origin, (x, y) is its centre: a
// trap at (100, 50) of 40 x 20 covers x 80 to 120 and y 40 to 60.
struct Trap {
    float x, y, w, h;
    // Pasted into the element as it stands, so it has to be written as XML attributes. With no
    // trap_type the obstacle is of the fixed kind, which strikes all the time.
    std::string attributes;  // trap_type, fire_time
    std::string animations;  // <animation .../> elements
};

// A maze scene: the point markers, the traps, the hero (20 x 20, short animations) and its ring of
// four arrows.
std::string mazeScene(const std::vector<Point>& points, const std::vector<Trap>& traps = {}) {
    // Names count from 1 while the vectors count from 0: points[0] becomes "point_1", the number
    // that corridors and marks use in the tuning text.
    std::string xml = "<s><object name=\"points\">";
    for (size_t i = 0; i < points.size(); ++i)
        xml += "<object name=\"point_" + std::to_string(i + 1) + "\"" + at(points[i].x, points[i].y) + "/>";
    xml += "</object><object name=\"obstacles\">";
    for (size_t i = 0; i < traps.size(); ++i) {
        const Trap& t = traps[i];
        xml += "<maze_test_box name=\"obstacle_" + std::to_string(i + 1) + "\" box=\"" + std::to_string(t.w) + " " +
               std::to_string(t.h) + "\" " + t.attributes + at(t.x, t.y) + ">" + t.animations + "</maze_test_box>";
    }
    // The ring's element is left open at the end of this text, so the arrows added below become
    // its children; the return statement closes it. The one-shot animations are a fraction of a
    // second long, which keeps the waits of the tests short.
    xml += R"(</object>
      <maze_test_box name="figure" marker="hero" box="20 20">
        <animation name="start" speed="0.1"/><animation name="idle" speed="1" loop="true"/>
        <animation name="go" speed="0.5" loop="true"/><animation name="go2" speed="0.5" loop="true"/>
        <animation name="end" speed="0.2"/><animation name="death" speed="0.3"/>
      </maze_test_box>
      <window_test_anim name="ring" marker="ui"><animation name="hide_ui" speed="0.1"/>)";
    for (const char* arrow : {"left", "right", "up", "down"})
        xml += std::string("<window_test_anim name=\"arrow_") + arrow + "\" marker=\"" + arrow +
               "\"><animation name=\"show_ui\" speed=\"0.1\"/><animation name=\"hide_ui\" speed=\"0.1\"/></window_test_anim>";
    return xml + "</window_test_anim></s>";
}

// An L of three points: 1 (spawn) at the origin, 2 to its right, 3 above 2.
const std::vector<Point> kCorner = {{0, 0}, {100, 0}, {100, 100}};

// Each test builds its board in three steps: open() puts the scene and the tuning text in place
// and opens the maze, settle() lets the hero arrive at the spawn point, then keys and until()
// drive the walk. Tests that look only at what was read from the tuning stop after open().
class MazeTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        cGameScene::instance()->registerCreator(NameId("maze_test_box"), &createObject<cBoxedObject>);
        ASSERT_NO_FATAL_FAILURE(startRecordingGame());
    }
    // The resource is dropped here because a member would otherwise live until the fixture's
    // destructor, after the base class has already taken its own things down.
    void TearDown() override {
        m_tuning.reset();
        MinigameFixture::TearDown();
    }
    // The tuning resource with this text (none for an empty one).
    void tuning(const std::string& text) {
        // The old resource goes first. Assigning the new one directly would construct it while the
        // old one of the same name still existed, since a unique_ptr deletes its former object
        // only after taking the new one.
        m_tuning.reset();
        if (!text.empty())
            m_tuning = std::make_unique<cIniResource>(
                NameId("minigames"), new scenetest::cMemoryAccessor(std::vector<u8>(text.begin(), text.end())));
    }
    // Builds the maze from this scene and tuning text and opens it.
    cMinigameL08Maze* open(const std::string& scene, const std::string& ini) {
        // Scene and tuning have to be in place before openMinigame, because the maze has read its
        // points, corridors and traps by the time this returns. No frames are waited for here. The
        // result is null if the minigame now open is not a maze, so callers check it.
        m_scenes.add("mgame_l08_2", scene);
        tuning(ini);
        m_game->openMinigame(nullptr, "mgame_l08_2");
        return dynamic_cast<cMinigameL08Maze*>(cMinigame::current);
    }
    // Frames until the minigame is shown and the hero waits at the spawn point.
    void settle(cMinigameL08Maze* maze) {
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(replay.until([&] { return maze->state() == cSceneWindow::kShown; }));
        ASSERT_TRUE(replay.until([&] { return maze->mazeState() == cMinigameL08Maze::kChoosing; }));
    }
    // The limit counts frames of 1/60 s, so the default gives up after ten seconds and returns
    // false. It stops at the first frame in the wanted state, which means a state already reached
    // passes at once.
    bool until(cMinigameL08Maze* maze, u32 mazeState, int limit = 600) {
        return replay.until([&] { return maze->mazeState() == mazeState; }, limit);
    }
    // Numbers as in the tuning text: the hero at points()[0] gives 1.
    static int pointOf(cMinigameL08Maze* maze) { return maze->pointNumber(maze->hero().current); }
    // The order is that of the direction constants: up, down, left, right. An arrow the maze did
    // not find counts as not enabled.
    static std::vector<bool> arrowsEnabled(cMinigameL08Maze* maze) {
        std::vector<bool> out;
        for (u32 d = 0; d < 4; ++d) out.push_back(maze->arrow(d) && maze->arrow(d)->isEnabled());
        return out;
    }

    // Owned by the fixture and replaced by each open(), so one test can go through several tuning
    // texts.
    std::unique_ptr<cIniResource> m_tuning;
};

// Both speeds are well above the defaults of 40 and 6.4, and the respawn pause is below the
// default of 1, so a walk or a death takes few frames.
const char* const kCornerIni =
    "[mgame_l08_2]\nwalk_speed = 200\nturn_speed = 40\nrespawn_time = 0.2\n"
    "[mgame_l08_2.link]\n1 = 1, 2\n2 = 2, 3\n[mgame_l08_2.point]\n1 = spawn\n3 = win\n";

}  // namespace

TEST_F(MazeTest, CorridorsRunAlongTheLargerOffsetAndTheFirstIntoADirectionStays) {
    struct Case {
        const char* name;
        Point a, b;
        // The side of each end that the corridor takes; the two are opposite. For a at (0, 0) and
        // b at (10, 100) the offset of 100 upwards outweighs 10 sideways, so a uses its up side
        // and b its down side.
        u32 fromA, fromB;
    };
    // y grows upwards. Equal offsets count as vertical, as with (50, 50), and up needs an offset
    // above zero: two points in the same place have none, so the corridor leaves the first one
    // downwards.
    const Case cases[] = {
        {"b below", {0, 100}, {0, 0}, MazePoint::kDown, MazePoint::kUp},
        {"b above", {0, 0}, {10, 100}, MazePoint::kUp, MazePoint::kDown},
        {"b left", {100, 0}, {0, 10}, MazePoint::kLeft, MazePoint::kRight},
        {"b right", {0, 0}, {100, -10}, MazePoint::kRight, MazePoint::kLeft},
        {"diagonal is vertical", {0, 0}, {50, 50}, MazePoint::kUp, MazePoint::kDown},
        {"same place is vertical", {30, 30}, {30, 30}, MazePoint::kDown, MazePoint::kUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cMinigameL08Maze* maze = open(mazeScene({c.a, c.b}), "[mgame_l08_2]\n[mgame_l08_2.link]\n1 = 1, 2\n");
        ASSERT_NE(maze, nullptr);
        const std::vector<MazePoint>& points = maze->points();
        ASSERT_EQ(points.size(), 2u);
        // Neighbours are pointers into the maze's own vector of points, which is why they can be
        // compared with the addresses of its elements.
        const MazeLink& ab = points[0].links[c.fromA];
        EXPECT_EQ(ab.neighbour, &points[1]);
        EXPECT_EQ(ab.direction, c.fromA);
        EXPECT_EQ(points[1].links[c.fromB].neighbour, &points[0]);
        EXPECT_EQ(points[0].corridorCount(), 1u);
        const float dx = c.b.x - c.a.x, dy = c.b.y - c.a.y;
        EXPECT_FLOAT_EQ(ab.distance, std::sqrt(dx * dx + dy * dy));
        // Points in the same place have a distance of 0, and dividing by it would give no
        // direction to compare with, so the unit vector is checked only for real lengths.
        if (ab.distance > 0.0f) {
            EXPECT_NEAR(ab.unit.x, dx / ab.distance, 1e-5f);
            EXPECT_NEAR(ab.unit.y, dy / ab.distance, 1e-5f);
        }
        delete maze;
    }

    // Point 1 has its right side taken by 2 when 3 asks for it, and 3's up side by 4 when 5 does.
    LogCapture log;
    // From point 1 to 3 the offset is (200, 5), so it asks for the right side that 2 holds. From 5
    // to 3 it is (-10, -100): down from 5, which is free, but up from 3, which 4 holds. One busy
    // end is enough to refuse the corridor.
    cMinigameL08Maze* maze = open(mazeScene({{0, 0}, {100, 0}, {200, 5}, {200, 100}, {210, 200}}),
                                  "[mgame_l08_2]\n[mgame_l08_2.link]\n1 = 1, 2\n2 = 1, 3\n3 = 3, 4\n4 = 5, 3\n");
    ASSERT_NE(maze, nullptr);
    // The message names the points in the order of the entry, so "5, 3" is reported as 5 to 3 and
    // not by the lower number first.
    EXPECT_EQ(log.count("Rule 'point_1'->'point_3' cannot be implemented cuz left-right direction is busy."), 1u);
    EXPECT_EQ(log.count("Rule 'point_5'->'point_3' cannot be implemented cuz up-down direction is busy."), 1u);
    const std::vector<MazePoint>& points = maze->points();
    EXPECT_EQ(points[0].links[MazePoint::kRight].neighbour, &points[1]);
    EXPECT_EQ(points[2].links[MazePoint::kLeft].neighbour, nullptr) << "a refused corridor writes neither end";
    EXPECT_EQ(points[2].links[MazePoint::kUp].neighbour, &points[3]);
    EXPECT_EQ(points[4].corridorCount(), 0u);
    delete maze;
}

TEST_F(MazeTest, MarksNeedTheirCorridorsAndBadEntriesAreSkipped) {
    LogCapture log;
    // 2 has two corridors, 1 and 4 one each, 3 four.
    const std::vector<Point> points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {200, 100}, {100, 200}};
    // The point section appears twice, once before the corridors and once after, and both parts
    // are read. Corridors 2, 3, 4 and 8 leave point 3 downwards, left, right and up, so all its
    // sides are in use. The third item of corridor 8 does not spoil it.
    cMinigameL08Maze* maze = open(mazeScene(points), "[mgame_l08_2]\n"
                                                     "[mgame_l08_2.point]\n4 = skip\n"
                                                     "[mgame_l08_2.link]\n1 = 1, 2\n2 = 2, 3\n3 = 3, 4\n4 = 3,5\n"
                                                     "5 = 7, 1\n6 = 0, 2\n7 = 2\n8 = 3, 6, extra\n10 = 1, 4\n"
                                                     "[mgame_l08_2.point]\n1 = skip, spawn\n2 = skip,win\n3 = skip\n"
                                                     "0 = spawn\n9 = spawn\nabc = win\n6 = Spawn, spawn ,\n");
    ASSERT_NE(maze, nullptr);
    const std::vector<MazePoint>& p = maze->points();
    // Point 1 keeps its spawn flag although the later mark on point 6 decides where the hero
    // starts. The flag alone therefore does not tell which point is the spawn point; spawnPoint()
    // does.
    EXPECT_EQ(p[0].flags, MazePoint::kSpawn) << "one corridor: no pass-through";
    EXPECT_EQ(p[1].flags, MazePoint::kPassThrough | MazePoint::kExit);
    EXPECT_EQ(p[2].flags, 0) << "four corridors: no pass-through";
    EXPECT_EQ(p[3].flags, 0) << "one corridor, though the mark comes first in the text";
    EXPECT_EQ(p[5].flags, MazePoint::kSpawn);
    EXPECT_EQ(maze->spawnPoint(), &p[5]) << "the last spawn mark read wins";
    // Corridors 5 and 6 name points outside 1..6: logged and left out; 7 has one item; 8 stands; 9 is
    // missing, so 10 is never read.
    EXPECT_EQ(log.count("outside 1..6"), 2u);
    EXPECT_EQ(p[2].links[MazePoint::kUp].neighbour, &p[5]);
    // Point 4 lies straight above point 1, so corridor 10 would have filled this side had the
    // reading gone on past the missing 9.
    EXPECT_EQ(p[0].links[MazePoint::kUp].neighbour, nullptr);
    EXPECT_FALSE(maze->isBroken());
    delete maze;
}

TEST_F(MazeTest, WithoutSettingsOrSpawnTheMazeIsLoggedAndCanOnlyBeSkipped) {
    struct Case {
        const char* name;
        std::string scene;
        const char* ini;
        const char* logged;
    };
    // Each case gets past the checks before the one it is meant for. In the last, corridor "1, 1"
    // joins point 1 to itself, so the spawn point has a corridor and the missing hero is what gets
    // reported.
    const Case cases[] = {
        {"no tuning resource", mazeScene(kCorner), "", "no point is marked \"spawn\""},
        {"no section", mazeScene(kCorner), "[mgame_other]\nwalk_speed = 3\n", "no point is marked \"spawn\""},
        {"spawn without corridor", mazeScene(kCorner), "[mgame_l08_2]\n[mgame_l08_2.point]\n1 = spawn\n",
         "the spawn point point_1 has no corridor"},
        {"no hero", "<s><object name=\"points\"><object name=\"point_1\"/></object></s>",
         "[mgame_l08_2]\n[mgame_l08_2.link]\n1 = 1, 1\n[mgame_l08_2.point]\n1 = spawn\n", "no object marked \"hero\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The events of the case before would otherwise stand in front of this one's, and the
        // comparison at the end of the loop is with the whole string.
        resetEvents();
        LogCapture log;
        cMinigameL08Maze* maze = open(c.scene, c.ini);
        ASSERT_NE(maze, nullptr);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(log.contains("Failed to init minigame!"));
        EXPECT_TRUE(maze->isBroken());
        // The defaults stand whatever was missing.
        EXPECT_FLOAT_EQ(maze->hero().walkSpeed, 40.0f);
        EXPECT_FLOAT_EQ(maze->hero().turnSpeed, 6.4f);
        EXPECT_FLOAT_EQ(maze->hero().respawnTime, 1.0f);
        EXPECT_FLOAT_EQ(maze->hero().distVolume, 180.0f);
        ASSERT_TRUE(replay.until([&] { return maze->state() == cSceneWindow::kShown; }));
        replay.key(SDL_SCANCODE_RIGHT);
        replay.frames(30);
        EXPECT_FALSE(maze->isCompleted());
        // With no hero on the way the skip completes the minigame within the call. While a hero
        // walks it has to wait, as SkippingWhileTheHeroWalksWaitsUntilItStands shows.
        maze->skip();
        EXPECT_TRUE(maze->isCompleted());
        // The next case opens its own maze, so this one has to be gone first.
        ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
        EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
    }

    // A speed that would never let the hero arrive is logged and replaced by the default.
    LogCapture log;
    // Each setting is judged by itself: the two speeds fall back to their defaults while
    // dist_volume keeps its 5. The missing spawn mark does not stop the settings from being read.
    cMinigameL08Maze* maze = open(mazeScene(kCorner), "[mgame_l08_2]\nwalk_speed = 0\nturn_speed = -1\ndist_volume = 5\n");
    ASSERT_NE(maze, nullptr);
    EXPECT_TRUE(log.contains("walk_speed 0 is not positive"));
    EXPECT_FLOAT_EQ(maze->hero().walkSpeed, 40.0f);
    EXPECT_FLOAT_EQ(maze->hero().turnSpeed, 6.4f);
    EXPECT_FLOAT_EQ(maze->hero().distVolume, 5.0f);
    delete maze;
}

TEST_F(MazeTest, KeysSendTheHeroAlongCorridorsAndLeavingTheExitWins) {
    cMinigameL08Maze* maze = open(mazeScene(kCorner), kCornerIni);
    ASSERT_NE(maze, nullptr);
    ASSERT_FALSE(maze->isBroken());
    ASSERT_NO_FATAL_FAILURE(settle(maze));
    MazeHero& hero = maze->hero();
    EXPECT_EQ(pointOf(maze), 1);
    EXPECT_EQ(hero.state, MazeHero::kIdle);
    // Only the arrow towards point 2 is offered: up, down, left, right.
    EXPECT_EQ(arrowsEnabled(maze), (std::vector<bool>{false, false, false, true}));

    // Up and down lead nowhere; left and right pressed together: left wins, and leads nowhere.
    replay.key(SDL_SCANCODE_UP);
    // Sent by hand because both keys have to be down in the same frame; two calls of replay.key
    // would press them one after the other. If right were looked at first, the hero would set off
    // towards point 2.
    inputtest::sendKey(SDL_SCANCODE_LEFT, true);
    inputtest::sendKey(SDL_SCANCODE_RIGHT, true);
    replay.frame();
    inputtest::sendKey(SDL_SCANCODE_LEFT, false);
    inputtest::sendKey(SDL_SCANCODE_RIGHT, false);
    replay.frame();
    EXPECT_EQ(maze->mazeState(), cMinigameL08Maze::kChoosing);

    replay.key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(maze->mazeState(), cMinigameL08Maze::kMoving);
    EXPECT_EQ(arrowsEnabled(maze), (std::vector<bool>{false, false, false, false}));
    // Point 2 has a corridor upwards, so this key would matter there if it were kept until the
    // arrival.
    replay.key(SDL_SCANCODE_UP);  // ignored while walking
    ASSERT_TRUE(until(maze, cMinigameL08Maze::kChoosing));
    EXPECT_EQ(pointOf(maze), 2);
    EXPECT_EQ(hero.position(), maze->points()[1].position) << "the walk ends exactly on the point";
    // Up to point 3 and left, back to point 1: the way the hero came is offered again.
    EXPECT_EQ(arrowsEnabled(maze), (std::vector<bool>{true, false, true, false}));

    // Up to the exit, which turns the figure a quarter round; then leaving it by any corridor wins.
    replay.key(SDL_SCANCODE_UP);
    ASSERT_TRUE(until(maze, cMinigameL08Maze::kChoosing));
    EXPECT_EQ(pointOf(maze), 3);
    EXPECT_NEAR(hero.facing.y, 1.0f, 1e-5f);
    // Row 0 of the world matrix is where the figure's own x axis points. A y part of 1 means that
    // axis points up, so the figure is drawn facing right when it is not turned.
    EXPECT_NEAR(hero.figure->transform().world()[0][1], 1.0f, 1e-4f) << "the figure faces up";
    EXPECT_FALSE(maze->isCompleted());
    // Standing on the exit does not win, as the check above shows. The exit has a single corridor
    // here, so the winning walk leads back to point 2.
    replay.key(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(replay.until([&] { return maze->isCompleted(); }));
    EXPECT_EQ(pointOf(maze), 2) << "the walk out ends before the minigame completes";
    EXPECT_EQ(hero.state, MazeHero::kIdle);
    EXPECT_EQ(arrowsEnabled(maze), (std::vector<bool>{false, false, false, false}));
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    EXPECT_EQ(events(), "on_minigame_start,on_minigame_complete,on_minigame_won,on_minigame_stop,");
}

TEST_F(MazeTest, APassThroughPointTurnsTheHeroOnWithoutOfferingTheArrows) {
    // 1 -> 2 (pass-through) -> 3 up; 3 -> 4 right.
    cMinigameL08Maze* maze = open(mazeScene({{0, 0}, {100, 0}, {100, 100}, {200, 100}}),
                                  "[mgame_l08_2]\nwalk_speed = 200\nturn_speed = 40\n"
                                  "[mgame_l08_2.link]\n1 = 1, 2\n2 = 2, 3\n3 = 3, 4\n"
                                  "[mgame_l08_2.point]\n1 = spawn\n2 = skip\n");
    ASSERT_NE(maze, nullptr);
    ASSERT_NO_FATAL_FAILURE(settle(maze));
    EXPECT_TRUE(maze->points()[1].has(MazePoint::kPassThrough));
    // Made only after the hero has settled, so the line for its stand at the spawn point is not
    // among those counted below.
    LogCapture log;
    replay.key(SDL_SCANCODE_RIGHT);
    // This wait ends at the first choice offered, so a stop at point 2 would end it there and the
    // next check would see 2. One key press has carried the hero through two corridors.
    ASSERT_TRUE(until(maze, cMinigameL08Maze::kChoosing));
    EXPECT_EQ(pointOf(maze), 3);
    EXPECT_FALSE(log.contains("stands at point_2"));
    EXPECT_EQ(log.count("stands at point_3"), 1u);
    // Down, back to point 2, and right, to point 4.
    EXPECT_EQ(arrowsEnabled(maze), (std::vector<bool>{false, true, false, true}));

    // Back down: point 2 sends the hero on to 1, the way it did not come from.
    replay.key(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(until(maze, cMinigameL08Maze::kChoosing));
    EXPECT_EQ(pointOf(maze), 1);
    maze->stop();
}

TEST_F(MazeTest, SkippingWhileTheHeroWalksWaitsUntilItStands) {
    cMinigameL08Maze* maze = open(mazeScene(kCorner), kCornerIni);
    ASSERT_NO_FATAL_FAILURE(settle(maze));
    replay.key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(maze->mazeState(), cMinigameL08Maze::kMoving);
    // The skip changes the maze's state at once but holds back the completion until the walk to
    // point 2 is over, so the hero is not left between two points.
    maze->skip();
    EXPECT_FALSE(maze->isCompleted());
    EXPECT_EQ(maze->mazeState(), cMinigameL08Maze::kWon);
    ASSERT_TRUE(replay.until([&] { return maze->isCompleted(); }));
    EXPECT_EQ(pointOf(maze), 2);
    EXPECT_EQ(arrowsEnabled(maze), (std::vector<bool>{false, false, false, false}));
    maze->stop();
}

TEST_F(MazeTest, TrapsRunTheirCyclesFromTheirAnimations) {
    // The "damage" animation loops, so it does not end the strike by itself; fire_time does. With
    // 0.25 a cycle takes 0.5 + 0.2 + 0.25 + 0.2 = 1.15 s, and the second ignition comes at about
    // 1.65 s, within the 2.5 s watched below.
    const std::string jet = "<animation name=\"cooldown\" speed=\"0.5\"/><animation name=\"damage_start\" speed=\"0.2\"/>"
                            "<animation name=\"damage\" speed=\"5\" loop=\"true\"/><animation name=\"damage_end\" speed=\"0.2\"/>";
    // Plates have no start or end phase: 0.5 s of cooldown and 0.3 s of strike make a cycle of 0.8
    // s. The strike lasts as long as the "damage" animation.
    const std::string plates = "<animation name=\"cooldown\" speed=\"0.5\"/><animation name=\"damage\" speed=\"0.3\"/>";
    // Far from the corridors: nothing here hits the hero.
    cMinigameL08Maze* maze = open(mazeScene(kCorner, {{500, 500, 10, 10, "trap_type=\"fire\" fire_time=\"0.25\"", jet},
                                                      {600, 500, 10, 10, "trap_type=\"plates\"", plates},
                                                      {700, 500, 10, 10, "trap_type=\"Fire\"", jet},
                                                      {800, 500, 10, 10, "trap_type=\"fire\"", ""}}),
                                  kCornerIni);
    ASSERT_NE(maze, nullptr);
    std::vector<MazeTrap>& traps = maze->traps();
    ASSERT_EQ(traps.size(), 4u);
    EXPECT_EQ(traps[0].kind, MazeTrap::kFire);
    EXPECT_FLOAT_EQ(traps[0].fireTime, 0.25f);
    EXPECT_EQ(traps[1].kind, MazeTrap::kPlates);
    EXPECT_EQ(traps[2].kind, MazeTrap::kFixed) << "the type is matched in its own letter case";
    EXPECT_EQ(traps[3].kind, MazeTrap::kFire);
    EXPECT_FLOAT_EQ(traps[3].fireTime, 0.0f);
    // The cycles do not begin at loading. Traps stay off until the reset that comes before the
    // hero's first choice.
    for (const MazeTrap& trap : traps) EXPECT_EQ(trap.state, MazeTrap::kOff);
    ASSERT_NO_FATAL_FAILURE(settle(maze));  // the first reset
    EXPECT_EQ(traps[2].state, MazeTrap::kStriking);
    EXPECT_TRUE(traps[2].isDangerous());
    EXPECT_EQ(traps[3].state, MazeTrap::kIgniting) << "no cooldown: the jet ignites at once";

    // Each trap's states over 2.5 s, a letter per change: O off, C cooldown, I igniting, S striking,
    // E extinguishing.
    std::string seen[4];
    for (int frame = 0; frame <= 150; ++frame) {
        for (size_t t = 0; t < 4; ++t) {
            // The state's number picks the letter, so the string has to follow the order of the
            // trap's state constants.
            const char letter = "OCISE"[traps[t].state];
            // A letter is added only on a change, so the strings hold the order of the states and
            // not how long each lasted.
            if (seen[t].empty() || seen[t].back() != letter) seen[t] += letter;
        }
        replay.frame();
    }
    // Only the beginning is compared. How many more changes fit into the time depends on how the
    // animations round to whole frames.
    EXPECT_EQ(seen[0].substr(0, 6), "CISECI");
    EXPECT_EQ(seen[1].substr(0, 5), "CSCSC");
    EXPECT_EQ(seen[2], "S");
    EXPECT_EQ(seen[3].substr(0, 8), "ISECISEC") << "a jet without animations burns for one frame";
    maze->stop();
}

TEST_F(MazeTest, ATrapHitsTheHeroOncePerFrameAndItComesBackToTheSpawnPoint) {
    // Two fixed obstacles over the corridor from 2 to 3: the hero walking up meets both in one frame.
    cMinigameL08Maze* maze = open(mazeScene(kCorner, {{100, 50, 40, 20, "", ""}, {100, 50, 40, 20, "", ""}}), kCornerIni);
    ASSERT_NE(maze, nullptr);
    ASSERT_NO_FATAL_FAILURE(settle(maze));
    replay.key(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(until(maze, cMinigameL08Maze::kChoosing));
    LogCapture log;
    replay.key(SDL_SCANCODE_UP);
    // The traps reach down to y = 40 and the hero's box reaches 10 above its centre, so they meet
    // when the hero is at about y = 30. That is why its position is checked to be below 50, the
    // middle of the traps.
    ASSERT_TRUE(replay.until([&] { return maze->hero().state == MazeHero::kDying; }));
    EXPECT_EQ(log.count("Maze: the hero was hit by"), 1u);
    EXPECT_EQ(log.count("hit by obstacle_1"), 1u) << "the second trap is not tested after the hit";
    EXPECT_LT(maze->hero().position().y, 50.0f);

    // The ring glides back, the figure appears at the spawn point and the player chooses again.
    ASSERT_TRUE(replay.until([&] { return maze->hero().state == MazeHero::kReturning; }));
    ASSERT_TRUE(until(maze, cMinigameL08Maze::kChoosing));
    EXPECT_EQ(pointOf(maze), 1);
    EXPECT_EQ(maze->hero().position(), maze->points()[0].position);
    // The ring with the arrows is an object of its own and has to come back as exactly as the
    // figure, or the arrows would be offered in the wrong place.
    EXPECT_EQ(maze->hero().ring->transform().world().row3(), maze->points()[0].position);
    EXPECT_EQ(log.count("Maze: the hero is back at the spawn point"), 1u);
    // Still one: neither dying nor the way back to the spawn point has counted another hit.
    EXPECT_EQ(log.count("hit by"), 1u);
    maze->stop();
}

TEST_F(MazeTest, AStrikeSoundsByTheHerosDistanceAndOnlyWhileItCanBeHit) {
    struct Case {
        float trapX, trapY, heroX, heroY, distVolume, volume;
    };
    // The volume falls evenly from 1 at the trap to 0 at distVolume and stays 0 beyond it. (30,
    // 40) is 50 away, half of 100, hence 0.5. The heights 7 and -3 passed below do not count. With
    // a distVolume of 0 only a hero exactly at the trap hears it.
    const Case cases[] = {
        {0, 0, 0, 0, 180, 1.0f},   {90, 0, 0, 0, 180, 0.5f}, {0, 0, 30, 40, 100, 0.5f},
        {300, 0, 0, 0, 180, 0.0f}, {0, 0, 0, 0, 0, 1.0f},    {5, 0, 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MazeTrap::strikeVolume({c.trapX, c.trapY, 7}, {c.heroX, c.heroY, -3}, c.distVolume), c.volume)
            << c.trapX << "," << c.trapY << " heard at " << c.heroX << "," << c.heroY << " within " << c.distVolume;

    // Plates 100 right of the spawn point, heard within 400: a strike at a quarter off plays at 0.75.
    cSnd* snd = cSnd::instance();
    // The checks below ask whether an instance is really playing, which needs a working output
    // device.
    ASSERT_TRUE(snd->device() && snd->device()->isValid()) << "no audio output";
    snd->setEnabled(true);
    const std::string wav = soundtest::toneWav(22050, 0.2);
    std::vector<std::unique_ptr<cSoundResource>> sounds;
    for (const char* name : {"obstacle_walls", "obstacle_firethrow"})
        sounds.emplace_back(new cSoundResource(NameId(name), new scenetest::cMemoryAccessor(std::vector<u8>(wav.begin(), wav.end()))));
    const std::string plates = "<animation name=\"cooldown\" speed=\"0.3\"/><animation name=\"damage\" speed=\"0.3\"/>";
    // The plates stand 100 beside the corridor from point 1 up to point 3, so the hero passes them
    // without being hit and comes nearer until y = 300.
    cMinigameL08Maze* maze = open(mazeScene({{0, 0}, {100, 0}, {0, 600}}, {{100, 300, 10, 10, "trap_type=\"plates\"", plates}}),
                                  "[mgame_l08_2]\ndist_volume = 400\nwalk_speed = 100\nturn_speed = 40\n"
                                  "[mgame_l08_2.link]\n1 = 1, 2\n2 = 1, 3\n[mgame_l08_2.point]\n1 = spawn\n");
    ASSERT_NE(maze, nullptr);
    cSndInstance* walls = maze->wallsSound();
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->keepFlag, 1);
    EXPECT_FALSE(walls->isPlaying()) << "made at start, not started";
    ASSERT_NO_FATAL_FAILURE(settle(maze));
    MazeTrap& trap = maze->traps()[0];
    ASSERT_TRUE(replay.until([&] { return trap.state == MazeTrap::kStriking; }));
    EXPECT_EQ(walls->state(), cSndInstance::kPlaying);
    // The distance is the root of 100000, about 316.2, so the volume is 1 - 316.2 / 400, about
    // 0.21.
    const float expected = 1.0f - std::sqrt(100.0f * 100.0f + 300.0f * 300.0f) / 400.0f;
    EXPECT_NEAR(walls->volume(), expected, 1e-4f);

    // The next strike, with the hero walking up nearer, is louder.
    walls->stop();
    replay.key(SDL_SCANCODE_UP);
    // The trap may still be in the strike just checked, and waiting for kStriking alone would then
    // return at once. Passing through the cooldown first makes sure it is a new one. The sound was
    // stopped by hand above, so if it plays again, that strike started it.
    ASSERT_TRUE(replay.until([&] { return trap.state == MazeTrap::kCooldown; }));
    ASSERT_TRUE(replay.until([&] { return trap.state == MazeTrap::kStriking; }));
    EXPECT_EQ(walls->state(), cSndInstance::kPlaying);
    EXPECT_GT(walls->volume(), expected) << "the hero is nearer this time";

    maze->stop();
    EXPECT_EQ(maze->wallsSound(), nullptr);
    // Read through the pointer taken earlier, since the maze no longer hands the instance out.
    EXPECT_EQ(walls->releaseFlag, 1) << "given back to the channel at stop";
    ASSERT_TRUE(replay.until([] { return cMinigame::current == nullptr; }, 300));
    // The instances made from the sounds of this test have to go before the vector that owns those
    // sounds does, at the end of the function.
    snd->soundChannel().destroyAll();
}

TEST_F(MazeTest, ASectionOfThousandsOfBadCorridorsLogsTheFirstFewAndACount) {
    // Corridors 2 to 3000 alternate between points outside 1..3 and a direction corridor 1 took; the
    // last one still counts.
    std::string ini = "[mgame_l08_2]\n[mgame_l08_2.point]\n1 = spawn\n3 = win\n[mgame_l08_2.link]\n";
    // Odd numbers repeat "1, 2", whose sides corridor 1 has taken, and even ones name point 7 on a
    // board of three.
    for (int number = 1; number <= 3000; ++number)
        ini += std::to_string(number) + (number % 2 ? " = 1, 2\n" : " = 7, 1\n");
    ini += "3001 = 2, 3\n";
    LogCapture log;
    cMinigameL08Maze* maze = open(mazeScene(kCorner), ini);
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(log.count("corridor 2 \"7, 1\" names a point outside 1..3"), 1u);
    EXPECT_EQ(log.count("corridor 6 \"7, 1\" names a point outside 1..3"), 1u);
    EXPECT_EQ(log.count("outside 1..3"), 3u) << "corridors 2, 4 and 6";
    // Corridor 5 repeats corridor 3's entry word for word, which the log counts rather than writes.
    EXPECT_EQ(log.count("direction is busy"), 1u) << "corridors 3 and 5";
    // Corridors 2 to 3000 are 2999 errors. The first five, 2 to 6, are passed to the log one by
    // one, which leaves 2994 for the count.
    EXPECT_EQ(log.count("Minigame mgame_l08_2: 2994 more errors in its tuning values are not listed"), 1u);
    // Three lines for points outside the board, one for the busy direction and one for the count.
    EXPECT_EQ(log.count("src/minigames/"), 5u) << "nothing else from the minigame's reading";
    EXPECT_EQ(maze->points()[1].links[MazePoint::kUp].neighbour, &maze->points()[2]) << "read to the end";
    EXPECT_FALSE(maze->isBroken());
    delete maze;
}

TEST_F(MazeTest, AFireTimeThatGivesNoFiniteNumberIsLoggedAndTheJetBurnsForOneFrame) {
    const std::string jet = "<animation name=\"cooldown\" speed=\"0.5\"/><animation name=\"damage_start\" speed=\"0.2\"/>"
                            "<animation name=\"damage\" speed=\"5\" loop=\"true\"/><animation name=\"damage_end\" speed=\"0.2\"/>";
    // Different ways to fail: text that reads as a value that is not finite, a number too large
    // for a float, and text with no number in it.
    const char* const texts[] = {"nan", "inf", "1e40", "-", ""};
    std::vector<Trap> jets;  // far from the corridors, one per text
    for (size_t i = 0; i < std::size(texts); ++i)
        jets.push_back({500.0f + 100.0f * static_cast<float>(i), 500, 10, 10,
                        std::string("trap_type=\"fire\" fire_time=\"") + texts[i] + "\"", jet});
    LogCapture log;
    cMinigameL08Maze* maze = open(mazeScene(kCorner, jets), kCornerIni);
    ASSERT_NE(maze, nullptr);
    std::vector<MazeTrap>& traps = maze->traps();
    ASSERT_EQ(traps.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(std::string("fire_time=\"") + texts[i] + "\"");
        EXPECT_FLOAT_EQ(traps[i].fireTime, 0.0f);
        EXPECT_EQ(log.count("Minigame mgame_l08_2: obstacle_" + std::to_string(i + 1) + "'s property \"fire_time\" = '" +
                            texts[i] + "' is no finite number; 0 is used"),
                  1u);
    }
    ASSERT_NO_FATAL_FAILURE(settle(maze));
    std::vector<std::string> seen(traps.size());
    for (int frame = 0; frame <= 150; ++frame) {
        for (size_t t = 0; t < traps.size(); ++t) {
            const char letter = "OCISE"[traps[t].state];
            if (seen[t].empty() || seen[t].back() != letter) seen[t] += letter;
        }
        replay.frame();
    }
    // The other phases keep the lengths of their animations, so a cycle takes about 0.5 + 0.2 +
    // 0.2 s plus the single frame of fire, and the second ignition falls well within the 150
    // frames.
    for (size_t t = 0; t < traps.size(); ++t) EXPECT_EQ(seen[t].substr(0, 6), "CISECI") << texts[t];
    maze->stop();
}
