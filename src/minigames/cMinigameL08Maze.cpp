// The maze minigame: the board read from the tuning section over the scene's point markers, the
// game-level states, the arrow buttons and keys, the sounds and the trap sound instances.
#include "minigames/cMinigameL08Maze.h"

#include <cmath>
#include <cstdlib>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "minigames/MinigameSettings.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// DirectInput codes of the arrow keys.
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyUp = 200;
constexpr int kKeyDown = 208;

// The constructor loads entry i into m_sounds[i], so this order must match the Sound enum. Swapped
// entries would play the wrong sound without any error.
const char* const kSoundNames[cMinigameL08Maze::kSoundCount] = {
    "mg08_maze_ambient", "player_two_steps", "obstacle_walls", "obstacle_firethrow",
    "player_death",      "player_spawn",     "mg08_maze_win"};

struct Names {
    NameId hideUi{"hide_ui"}, walkSpeed{"walk_speed"}, turnSpeed{"turn_speed"}, respawnTime{"respawn_time"},
        distVolume{"dist_volume"}, link{"link"}, point{"point"}, onClick{"on_click"};
};
// Built on first use rather than at program start, so the names do not depend on the order in
// which static objects are initialised.
const Names& names() {
    static const Names kNames;
    return kNames;
}

// The items of a comma-separated list, each trimmed of bytes 0 to 32; a trailing comma adds no item.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(begin, end - begin);
        trim(item);
        // For "1, 2," the passes begin at 0, 2 and 5. The first two give "1" and "2"; at 5, the
        // text's size, both tests fail and nothing is added. Empty text gives no items, while
        // "1,,2" keeps an empty one in the middle.
        if (end < text.size() || begin < text.size()) items.push_back(item);
        begin = end + 1;
    }
    return items;
}

// Null means there is no sound system, so callers must test the result before using it.
cSndChannel* effectsChannel() {
    cSnd* snd = cSnd::existing();
    return snd ? &snd->soundChannel() : nullptr;
}

// A tuning speed must be positive: the hero would never finish a walk or a turn otherwise.
float positiveOr(float value, float fallback, const char* key) {
    // Testing for greater than zero also sends NaN to the fallback, along with zero and negative
    // values.
    if (value > 0.0f) return value;
    VLOG(kLogError, "Maze: %s %g is not positive; %g is used\n", key, static_cast<double>(value),
         static_cast<double>(fallback));
    return fallback;
}

}  // namespace

cMinigameL08Maze::cMinigameL08Maze(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    m_state = kOpening;
    m_spawnPoint = nullptr;
    // The markers' world positions are read while the board is built.
    refresh(false, false);

    std::vector<cGameObject*> pointObjects;
    cGameObject* pointsRoot = findChild(std::string("points"));
    if (pointsRoot) pointsRoot->collectNumbered(pointObjects, "point_", 1);
    // Sized once, before any link is read. Links and m_spawnPoint hold addresses of these
    // elements, so resizing the vector later would leave them dangling.
    m_points.resize(pointObjects.size());

    for (u32 index = 0; index < kSoundCount; ++index) m_sounds[index].acquireByName(kSoundNames[index]);

    // The defaults go in first because readSettings returns early when there is no tuning section.
    m_hero.walkSpeed = kDefaultWalkSpeed;
    m_hero.turnSpeed = kDefaultTurnSpeed;
    m_hero.respawnTime = kDefaultRespawnTime;
    m_hero.distVolume = kDefaultDistVolume;
    {
        cMinigameSettings settings(name);
        readSettings(settings, pointObjects);
    }

    // The markers have served their purpose: link() has copied their positions into m_points. Code
    // after this must use m_points and not pointObjects.
    if (pointsRoot) pointsRoot->setFlags(kDeleteMe, true, false);

    if (cGameObject* obstacles = findChild(std::string("obstacles"))) {
        std::vector<cGameObject*> trapObjects;
        obstacles->collectNumbered(trapObjects, "obstacle_", 1);
        m_traps.reserve(trapObjects.size());
        for (cGameObject* object : trapObjects) m_traps.push_back(MazeTrap::build(this, object));
    }

    m_hero.owner = this;
    m_hero.figure = findByMarker(std::string("hero"));
    m_hero.ring = findByMarker(std::string("ui"));
    // The loop relies on the enum order. A hero state added outside kArriving to kWalking would
    // not be marked here.
    for (u32 state = MazeHero::kArriving; state <= MazeHero::kWalking; ++state) m_hero.active[state] = true;

    if (m_hero.ring) {
        // The arrows are looked up inside the ring. A missing one stays null and is skipped later,
        // and its direction still works from the keyboard.
        m_arrows[MazePoint::kLeft] = m_hero.ring->findByMarker(std::string("left"));
        m_arrows[MazePoint::kRight] = m_hero.ring->findByMarker(std::string("right"));
        m_arrows[MazePoint::kUp] = m_hero.ring->findByMarker(std::string("up"));
        m_arrows[MazePoint::kDown] = m_hero.ring->findByMarker(std::string("down"));
    }
    using Handler = void (cMinigameL08Maze::*)(cGameObject*);
    // Indexed by direction like m_arrows, so the order up, down, left, right must match the
    // MazePoint direction values.
    const Handler handlers[MazePoint::kDirectionCount] = {&cMinigameL08Maze::onArrowUp, &cMinigameL08Maze::onArrowDown,
                                                          &cMinigameL08Maze::onArrowLeft,
                                                          &cMinigameL08Maze::onArrowRight};
    for (u32 direction = 0; direction < MazePoint::kDirectionCount; ++direction) {
        if (m_arrows[direction])
            m_arrows[direction]->setEventHandler(names().onClick,
                                                 cSharedPtr<cDelegateBase>(makeDelegate(this, handlers[direction])));
    }

    // Without a hero, its ring or a spawn point with a corridor the maze cannot be played (and must
    // not count as solved): it can only be skipped.
    if (!m_hero.figure || !m_hero.ring) {
        VLOG(kLogError, "Maze: the scene has no object marked \"hero\" or \"ui\"\n");
        // Construction carries on, so the remaining problems are logged too. m_broken then keeps
        // shownStep from using the missing hero, ring or spawn point.
        m_broken = true;
    }
    if (!m_spawnPoint) {
        VLOG(kLogError, "Maze: no point is marked \"spawn\"\n");
        m_broken = true;
    } else if (m_spawnPoint->corridorCount() == 0) {
        VLOG(kLogError, "Maze: the spawn point point_%d has no corridor\n", pointNumber(m_spawnPoint));
        m_broken = true;
    }
    if (m_broken) VLOG(kLogError, "Failed to init minigame!\n");
}

cMinigameL08Maze::~cMinigameL08Maze() {
    if (cSndChannel* channel = effectsChannel()) {
        if (sound(kAmbient)) channel->fadeOut(sound(kAmbient));
        if (sound(kSteps) && channel->isPlaying(sound(kSteps))) channel->fadeOut(sound(kSteps));
    }
    // The trap instances were created from the sounds in m_sounds, so they are let go before those
    // handles are released.
    releaseTrapSounds();
    for (auto& handle : m_sounds) handle.release();
}

// ---- Board ----

void cMinigameL08Maze::readSettings(cMinigameSettings& settings, const std::vector<cGameObject*>& pointObjects) {
    const cSettingsNode* section = settings.section();
    if (!section) return;
    const Names& n = names();
    float value = 0.0f;
    if (getSettingFloat(section, n.walkSpeed, value, kDefaultWalkSpeed))
        m_hero.walkSpeed = positiveOr(value, kDefaultWalkSpeed, "walk_speed");
    if (getSettingFloat(section, n.turnSpeed, value, kDefaultTurnSpeed))
        m_hero.turnSpeed = positiveOr(value, kDefaultTurnSpeed, "turn_speed");
    getSettingFloat(section, n.respawnTime, m_hero.respawnTime, kDefaultRespawnTime);
    getSettingFloat(section, n.distVolume, m_hero.distVolume, kDefaultDistVolume);
    // Links must be read before marks: "skip" depends on a point's corridor count, which is zero
    // until its links exist.
    if (const cSettingsNode* links = section->children.find(n.link)) readLinks(*links, pointObjects, settings);
    if (const cSettingsNode* marks = section->children.find(n.point)) readMarks(*marks);
}

void cMinigameL08Maze::readLinks(const cSettingsNode& node, const std::vector<cGameObject*>& pointObjects,
                                 cMinigameSettings& settings) {
    const long count = static_cast<long>(m_points.size());
    // Keys run 1, 2, 3 and so on, and the first gap ends the list: with keys 1, 2 and 4, the last
    // is not read. An entry with fewer than two items is passed over without ending it.
    for (int number = 1;; ++number) {
        const NameId key(std::to_string(number));
        if (!node.values.contains(key)) break;
        const std::string& text = node.values.find(key)->text;
        const std::vector<std::string> items = splitList(text);
        if (items.size() < 2) continue;
        // Text that is not a number becomes 0, which the range test below rejects. Point numbers
        // start at 1, hence the subtraction when link() is called.
        const long a = std::atol(items[0].c_str());
        const long b = std::atol(items[1].c_str());
        if (a < 1 || a > count || b < 1 || b > count) {
            if (settings.noteError())
                VLOG(kLogError, "Maze: corridor %d \"%s\" names a point outside 1..%ld; it is left out\n", number,
                     text.c_str(), count);
            continue;
        }
        link(static_cast<size_t>(a - 1), static_cast<size_t>(b - 1), pointObjects, settings);
    }
}

// Joins two points in both directions, choosing the side by the larger axis difference. With a at
// (0, 0) and b at (100, 30), dx is -100 and dy is -30, so the corridor is horizontal: it leaves a
// to the right and b to the left.
void cMinigameL08Maze::link(size_t a, size_t b, const std::vector<cGameObject*>& pointObjects,
                            cMinigameSettings& settings) {
    MazePoint& pa = m_points[a];
    MazePoint& pb = m_points[b];
    // Positions are stored before the busy check, so a point gets its place even if this corridor
    // is refused. A point that no accepted pair of numbers names keeps its initial position.
    pa.position = pointObjects[a]->transform().world().row3();
    pb.position = pointObjects[b]->transform().world().row3();
    const float dx = pa.position.x - pb.position.x;
    const float dy = pa.position.y - pb.position.y;
    // A tie counts as vertical. Larger y is up, so a point above its neighbour leaves it
    // downwards.
    const bool vertical = std::fabs(dx) <= std::fabs(dy);
    u32 fromA = 0;
    u32 fromB = 0;
    if (vertical) {
        fromA = dy >= 0.0f ? MazePoint::kDown : MazePoint::kUp;
        fromB = dy >= 0.0f ? MazePoint::kUp : MazePoint::kDown;
    } else {
        fromA = dx >= 0.0f ? MazePoint::kLeft : MazePoint::kRight;
        fromB = dx >= 0.0f ? MazePoint::kRight : MazePoint::kLeft;
    }
    // A point has one slot per direction. Both ends are checked before either is written, so a
    // refused corridor leaves no one-way link behind. The first corridor to claim a slot keeps it.
    if (pa.links[fromA].neighbour || pb.links[fromB].neighbour) {
        if (settings.noteError())
            VLOG(kLogError, "Rule '%s'->'%s' cannot be implemented cuz %s direction is busy.\n",
                 pointObjects[a]->name().toString().c_str(), pointObjects[b]->name().toString().c_str(),
                 vertical ? "up-down" : "left-right");
        return;
    }
    const float distance = std::sqrt(dx * dx + dy * dy);
    MazeLink& ab = pa.links[fromA];
    ab.neighbour = &pb;
    ab.direction = fromA;
    ab.distance = distance;
    vec3Normalized(ab.unit, pb.position - pa.position);
    MazeLink& ba = pb.links[fromB];
    ba.neighbour = &pa;
    ba.direction = fromB;
    ba.distance = distance;
    vec3Normalized(ba.unit, pa.position - pb.position);
}

void cMinigameL08Maze::readMarks(const cSettingsNode& node) {
    const long count = static_cast<long>(m_points.size());
    for (size_t index = 0; index < node.values.count(); ++index) {
        const cSettingsValues::Entry& entry = node.values.at(index);
        // Each key is a point number starting at 1. A key that is not a number gives -1 here and
        // is skipped.
        const long k = std::atol(entry.key.toString().c_str()) - 1;
        if (k < 0 || k >= count) continue;
        MazePoint& point = m_points[static_cast<size_t>(k)];
        for (const std::string& item : splitList(entry.text)) {
            if (item == "spawn") {
                point.flags |= MazePoint::kSpawn;
                // If several points are marked "spawn", the one read last becomes the starting
                // point.
                m_spawnPoint = &point;
            } else if (item == "win") {
                point.flags |= MazePoint::kExit;
            } else if (item == "skip") {
                // Passing through makes sense only with one way in and one way out, so a point
                // with any other number of corridors has the flag cleared.
                if (point.corridorCount() == 2) point.flags |= MazePoint::kPassThrough;
                else point.flags &= static_cast<u8>(~MazePoint::kPassThrough);
            }
        }
    }
}

// Gives the number used in the scene's point names, starting at 1, or 0 for null or a pointer
// outside m_points. The third element gives 3.
int cMinigameL08Maze::pointNumber(const MazePoint* point) const {
    if (!point || m_points.empty() || point < m_points.data() || point >= m_points.data() + m_points.size()) return 0;
    return static_cast<int>(point - m_points.data()) + 1;
}

// ---- Sounds ----

void cMinigameL08Maze::playSound(Sound which, bool loop) {
    cSndChannel* channel = effectsChannel();
    if (channel && sound(which)) channel->play(sound(which), loop);
}

void cMinigameL08Maze::fadeOutSound(Sound which) {
    cSndChannel* channel = effectsChannel();
    if (channel && sound(which)) channel->fadeOut(sound(which));
}

void cMinigameL08Maze::stopSound(Sound which) {
    cSndChannel* channel = effectsChannel();
    if (channel && sound(which)) channel->stop(sound(which));
}

// Clearing the pointers makes a repeated call harmless, which matters because start(), stop() and
// the destructor all come through here.
void cMinigameL08Maze::releaseTrapSounds() {
    for (cSndInstance** instance : {&m_fireSound, &m_wallsSound}) {
        if (*instance) (*instance)->releaseFlag = 1;
        *instance = nullptr;
    }
}

// ---- Window and game states ----

void cMinigameL08Maze::start() {
    cMinigame::start();
    // Returning to kOpening makes the next step put the hero back on the spawn point, so each
    // start begins from there.
    m_state = kOpening;
    playSound(kAmbient, true);
    cSnd* snd = cSnd::existing();
    if (snd && snd->isEnabled()) {
        // Instances left from an earlier start are let go before their pointers are overwritten.
        // With sound missing or disabled both stay as they are, so users of these pointers must
        // accept null.
        releaseTrapSounds();
        cSndChannel& channel = snd->soundChannel();
        if (sound(kFire)) m_fireSound = channel.createInstance(sound(kFire));
        if (sound(kWalls)) m_wallsSound = channel.createInstance(sound(kWalls));
        for (cSndInstance* instance : {m_fireSound, m_wallsSound})
            if (instance) instance->keepFlag = 1;
    }
}

void cMinigameL08Maze::stop() {
    cMinigame::stop();
    fadeOutSound(kAmbient);
    // The hero may be in the middle of a walk when the game stops, so the step sound is faded too
    // if it is playing.
    if (cSndChannel* channel = effectsChannel(); channel && sound(kSteps) && channel->isPlaying(sound(kSteps)))
        channel->fadeOut(sound(kSteps));
    releaseTrapSounds();
}

void cMinigameL08Maze::complete() {
    // Without a playable board, or before the hero was ever placed, nothing is left to wait for.
    if (m_broken || m_hero.state == MazeHero::kNone) {
        cMinigame::complete();
        return;
    }
    // The base completion is put off: stepState calls it once the hero is idle, which lets a walk
    // in progress finish first.
    m_state = kWon;
    playSound(kWin, false);
}

void cMinigameL08Maze::setArrowsEnabled(bool enabled) {
    for (cGameObject* arrow : m_arrows)
        if (arrow) arrow->setEnabled(enabled);
}

// Shared by the arrow buttons and the keys. It acts only in kChoosing and leaves that state at
// once, so a second press in the same frame is ignored. A direction without a corridor changes
// nothing.
void cMinigameL08Maze::chooseDirection(u32 direction) {
    if (m_state != kChoosing || direction >= MazePoint::kDirectionCount || !m_hero.current) return;
    MazeLink& link = m_hero.current->links[direction];
    if (!link.neighbour) return;
    m_hero.link = &link;
    m_hero.target = link.neighbour;
    // The hero has to leave kIdle together with the change to kMoving. stepState takes an idle
    // hero in kMoving as arrived and would go straight back to kChoosing.
    m_hero.state = MazeHero::kTurnStart;
    m_state = kMoving;
    setArrowsEnabled(false);
    m_hero.ring->animations().play(names().hideUi);
}

void cMinigameL08Maze::onArrowLeft(cGameObject* /*sender*/) { chooseDirection(MazePoint::kLeft); }
void cMinigameL08Maze::onArrowRight(cGameObject* /*sender*/) { chooseDirection(MazePoint::kRight); }
void cMinigameL08Maze::onArrowUp(cGameObject* /*sender*/) { chooseDirection(MazePoint::kUp); }
void cMinigameL08Maze::onArrowDown(cGameObject* /*sender*/) { chooseDirection(MazePoint::kDown); }

bool cMinigameL08Maze::handleInput() {
    if (!completed && state() == kShown && m_state == kChoosing) {
        const cWin32Input* input = cWin32Input::instance();
        // The chain allows one direction per call; with several keys down, left is tried first,
        // then right, up and down.
        if (input->isPressed(kKeyLeft)) chooseDirection(MazePoint::kLeft);
        else if (input->isPressed(kKeyRight)) chooseDirection(MazePoint::kRight);
        else if (input->isPressed(kKeyUp)) chooseDirection(MazePoint::kUp);
        else if (input->isPressed(kKeyDown)) chooseDirection(MazePoint::kDown);
    }
    return cMinigame::handleInput();
}

// Advances the game by looking at what the hero is doing. It runs before the hero's own step, so
// it reacts to the state left by the previous frame.
void cMinigameL08Maze::stepState() {
    const u32 hero = m_hero.state;
    switch (m_state) {
    case kOpening: {
        // Opening shares the respawn path: the hero is placed on the spawn point, and kRespawning
        // waits until he is idle before a direction can be chosen.
        m_state = kRespawning;
        m_hero.placeAt(m_spawnPoint, true);
        setArrowsEnabled(false);
        cAnimationSet& ring = m_hero.ring->animations();
        ring.play(names().hideUi);
        // Jumping to the end of the hiding animation makes the ring start out hidden instead of
        // visibly fading.
        ring.setProgress(names().hideUi, 1.0f);
        break;
    }
    case kChoosing:
        // A choice by the player would have set kMoving as well, so a hero who is no longer idle
        // here was disturbed by something else.
        if (hero != MazeHero::kIdle) m_state = kStruck;
        break;
    case kMoving:
        if (hero == MazeHero::kIdle) {
            m_state = kChoosing;
        } else {
            // The ring follows the hero while he moves. Only the translation row is replaced, so
            // its rotation and scale are kept.
            cMatrix world = m_hero.ring->transform().world();
            const cVec3 at = m_hero.position();
            world[3][0] = at.x;
            world[3][1] = at.y;
            world[3][2] = at.z;
            m_hero.ring->transform().setWorldMatrix(world);
        }
        break;
    case kStruck:
        // A struck hero either walks on, which resumes the move, or dies, which leads to a
        // respawn. Any other hero state keeps the game waiting here.
        if (hero == MazeHero::kWalking) m_state = kMoving;
        else if (hero == MazeHero::kDying) m_state = kRespawning;
        break;
    case kRespawning:
        if (hero == MazeHero::kIdle) {
            // Traps are reset once the hero is idle again and before the player can choose, so
            // each new attempt meets them in their starting state.
            for (MazeTrap& trap : m_traps) trap.reset();
            m_state = kChoosing;
        }
        break;
    case kWon:
        // This must be the base version. The override would only set kWon again and restart the
        // win sound on each frame.
        if (hero == MazeHero::kIdle) cMinigame::complete();
        break;
    default:
        break;
    }
}

bool cMinigameL08Maze::shownStep(float dt) {
    if (!completed && !m_broken && state() == kShown) {
        // The order matters: the game state first, then the hero, then the traps, which therefore
        // test the hero where he stands after this frame's movement. Whatever they do to him is
        // seen by stepState on the next frame.
        stepState();
        m_hero.step(dt);
        stepMazeTraps(m_traps.data(), m_traps.size(), m_hero, dt);
    }
    return cMinigame::shownStep(dt);
}
