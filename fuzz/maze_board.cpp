// Fuzz target of the maze minigame's board reader (its tuning numbers, corridors and marks): the input
// is the "minigames" tuning text, read by the minigame "mgame_l08_2" over the sample's ten point
// markers. Whatever the text, the hero's numbers are finite (its speeds positive), every corridor is
// entered from both ends, runs the way its direction says and has a finite length, a pass-through
// point has exactly two corridors, the spawn point is a marked point of the board, a board that can
// be played has a spawn point with a corridor, and reading the same text again builds the same board.
#include <cmath>
#include <string>

#include "MinigameBoardKit.h"
#include "minigames/cMinigameL08Maze.h"

using fuzzkit::check;

namespace {

constexpr const char* kKey = "mgame_l08_2";

struct Spot {
    float x, y;
};
// The sample's point markers: a 3 x 3 grid 250 apart across and 180 up, and one more to the right.
const Spot kPoints[] = {{200, 200}, {450, 200}, {700, 200}, {200, 380}, {450, 380},
                        {700, 380}, {200, 560}, {450, 560}, {700, 560}, {880, 560}};

// The markers under "points" (with a number past the gap, which is not collected), one fire jet,
// the hero and its ring of four arrows.
std::string mazeScene() {
    using fuzzkit::placedObject;
    std::string points;
    for (size_t i = 0; i < std::size(kPoints); ++i)
        points += placedObject("point_" + std::to_string(i + 1), kPoints[i].x, kPoints[i].y);
    points += placedObject("point_12", 100, 100);
    std::string arrows;
    for (const char* arrow : {"left", "right", "up", "down"})
        arrows += std::string("<object name=\"arrow_") + arrow + "\" marker=\"" + arrow + "\"/>";
    return "<s><object name=\"points\">" + points + "</object><object name=\"obstacles\">" +
           "<object name=\"obstacle_1\" trap_type=\"fire\" fire_time=\"1\"/></object>" +
           "<object name=\"figure\" marker=\"hero\"/><object name=\"ring\" marker=\"ui\">" + arrows +
           "</object><object name=\"info\" marker=\"b_info\"/></s>";
}

void warmUp() {
    fuzzkit::addSceneDescription(kKey, mazeScene());
    const std::string text =
        "[mgame_l08_2]\nwalk_speed = 220\nturn_speed = 9\nrespawn_time = 1\ndist_volume = 400\n"
        "[mgame_l08_2.link]\n1 = 1, 2\n2 = 2, 5\n[mgame_l08_2.point]\n1 = spawn\n2 = skip\n5 = win\n";
    fuzzkit::TuningInput tuning(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    fuzzkit::buildMinigame<cMinigameL08Maze>(kKey);
}

constexpr u32 opposite(u32 direction) { return direction ^ 1u; }  // up-down, left-right

// The board by point numbers: what two readings of one text must share.
std::string describe(cMinigameL08Maze& maze) {
    const MazeHero& hero = maze.hero();
    std::string out = maze.isBroken() ? "broken|" : "whole|";
    out += std::to_string(hero.walkSpeed) + " " + std::to_string(hero.turnSpeed) + " " +
           std::to_string(hero.respawnTime) + " " + std::to_string(hero.distVolume) + "|spawn " +
           std::to_string(maze.pointNumber(maze.spawnPoint())) + "|";
    for (const MazePoint& point : maze.points()) {
        out += std::to_string(point.flags);
        for (const MazeLink& link : point.links) out += " " + std::to_string(maze.pointNumber(link.neighbour));
        out += "|";
    }
    return out;
}

void checkBoard(cMinigameL08Maze& maze) {
    const MazeHero& hero = maze.hero();
    check(std::isfinite(hero.walkSpeed) && hero.walkSpeed > 0.0f);
    check(std::isfinite(hero.turnSpeed) && hero.turnSpeed > 0.0f);
    check(std::isfinite(hero.respawnTime) && std::isfinite(hero.distVolume));

    const std::vector<MazePoint>& points = maze.points();
    check(points.size() == std::size(kPoints));
    for (const MazePoint& point : points) {
        check(fuzzkit::isFinite(point.position));
        check((point.flags & ~(MazePoint::kPassThrough | MazePoint::kExit | MazePoint::kSpawn)) == 0);
        if (point.has(MazePoint::kPassThrough)) check(point.corridorCount() == 2);
        for (u32 direction = 0; direction < MazePoint::kDirectionCount; ++direction) {
            const MazeLink& link = point.links[direction];
            check(link.direction == direction);
            if (!link.neighbour) continue;
            const MazePoint& other = *link.neighbour;
            check(maze.pointNumber(&other) != 0);
            // The corridor is entered from its other end in the opposite direction.
            const MazeLink& back = other.links[opposite(direction)];
            check(back.neighbour == &point && back.distance == link.distance);
            check(std::isfinite(link.distance) && link.distance >= 0.0f && fuzzkit::isFinite(link.unit));
            const float dx = other.position.x - point.position.x;
            const float dy = other.position.y - point.position.y;
            const bool vertical = direction == MazePoint::kUp || direction == MazePoint::kDown;
            check(vertical == (std::fabs(dx) <= std::fabs(dy)));
            if (direction == MazePoint::kUp) check(dy >= 0.0f);
            if (direction == MazePoint::kDown) check(dy <= 0.0f);
            if (direction == MazePoint::kRight) check(dx >= 0.0f);
            if (direction == MazePoint::kLeft) check(dx <= 0.0f);
        }
    }
    if (const MazePoint* spawn = maze.spawnPoint()) {
        check(maze.pointNumber(spawn) != 0);
        check(spawn->has(MazePoint::kSpawn));
    }
    if (!maze.isBroken()) check(maze.spawnPoint() && maze.spawnPoint()->corridorCount() > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzkit::buildTwiceFromTuning<cMinigameL08Maze>(
        data, size, &warmUp, kKey,
        [&](cMinigameL08Maze& maze) {
            check(maze.mazeState() == cMinigameL08Maze::kOpening);
            checkBoard(maze);
        },
        [](cMinigameL08Maze& built) { return describe(built); });
}
