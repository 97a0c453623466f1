// The island minigame: the ship schedule read from the tuning values, the towers the player switches,
// the ships' courses, shots and deaths, the hearts, and the defeat that restarts the wave.
#include "minigames/cMinigameL04Island.h"

#include <cmath>
#include <string>

#include "app/cWin32Input.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "minigames/MinigameSettings.h"
#include "scene/cGameScene.h"
#include "sound/cSnd.h"

namespace {

// Runs the island's defence: scheduled ships sail in, the one switched-on tower sinks those that
// cross its spot, and a ship that arrives fires at a heart. The constructor reads the schedule
// into m_wave; start copies it to m_queue, and shownStep drives stepGame frame by frame. A ship
// goes from m_queue to m_sailing, then to m_dying, either sunk or by way of m_shots once its shot
// has landed, and removeDeadShips hands it over for deletion. Losing all hearts refills the queue
// and hearts for another try; clearing the wave with a heart left completes the minigame.
constexpr float kPi = 3.14159265358979323846f;

// The animation names the island and its ships use, interned once.
struct IslandNames {
    NameId strokeOn{"stroke_on"}, heartBroken{"heart_broken"}, defeat{"defeat"}, main{"main"}, ship{"ship"},
        smoke{"smoke"}, die{"die"}, hitbox{"hitbox"}, text{"text"}, zorvi{"zorvi"}, shipSmoke{"ship_smoke"},
        shipCont{"ship_cont"};
};
// A function-local static, so the names are interned on the first call and not while the program's
// globals are being set up.
const IslandNames& names() {
    static const IslandNames kNames;
    return kNames;
}

// The constructor acquires all four up front. readSettings forms the same names from
// "mg04island_ship_" and the direction text, so "ne" in the schedule means the first entry here;
// the two spellings must stay in step.
const char* const kShipScenes[4] = {"mg04island_ship_ne", "mg04island_ship_se", "mg04island_ship_nw",
                                    "mg04island_ship_sw"};

// Gives 0 for 0, which makes a shot with no vertical distance fly straight in shotPosition.
float signOf(float value) { return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f; }

cVec3 normalized(const cVec3& v) {
    cVec3 out;
    return vec3Normalized(out, v);
}

template <class T>
void eraseAt(std::vector<T>& list, size_t index) {
    // Keeps the order of the rest, on which the queue and the hearts depend, and moves the next
    // element into index; loops that erase therefore do not advance.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

cMinigameL04Island::cMinigameL04Island(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    m_gameState = kBuilding;
    m_countdown = -1.0f;
    m_counterText = findChild(names().text);
    for (int index = 0; index < 4; ++index) m_shipScenes[index].acquireByName(kShipScenes[index]);
    collectNumbered(m_towers, "tower_", 1);
    collectNumbered(m_hearts, "heart_", 1);

    bool hasSection = false;
    {
        cMinigameSettings settings(name);
        hasSection = settings.section() != nullptr;
        if (hasSection) readSettings(settings);
    }
    if (!hasSection)
        VLOG(kLogError, "Minigame %s: no tuning section, so no ship would come\n", name.toString().c_str());
    // Without ships, towers or hearts the island cannot be played (and must not count as won).
    if (hasSection && m_wave.empty())
        VLOG(kLogError, "Minigame %s: its tuning section lists no ship\n", name.toString().c_str());
    if (m_towers.empty() || m_hearts.empty())
        VLOG(kLogError, "Minigame %s: the scene has no towers or no hearts\n", name.toString().c_str());
    // stepGame judges by empty lists alone: no ships would read as a win and no hearts as a
    // defeat. m_broken keeps it from running at all, whatever m_gameState says.
    m_broken = m_wave.empty() || m_towers.empty() || m_hearts.empty();
    if (m_broken) VLOG(kLogError, "Failed to init minigame!\n");
    m_gameState = kBuilt;
}

cMinigameL04Island::~cMinigameL04Island() {
    // Drops the pointers without deleting the ships, which were created with this minigame as
    // their parent.
    m_sailing.clear();
    m_dying.clear();
    m_shots.clear();
    m_wave.clear();
    m_queue.clear();
}

void cMinigameL04Island::readSettings(cMinigameSettings& settings) {
    // Not null here: the constructor calls this only after checking the section.
    const cSettingsNode* section = settings.section();
    getSettingFloat(section, NameId("attack_time"), m_attackTime, 1.5f);
    getSettingFloat(section, NameId("attack_arc"), m_attackArc, 55.0f);
    getSettingFloat(section, NameId("defeat_time"), m_defeatTime, 2.5f);
    // Ties a tuning key to the sound name used as its fallback and to the member handle that
    // receives the sound; another tunable sound needs a row in the table below.
    struct SoundKey {
        const char* key;
        const char* fallback;
        cResourceHandle<cSoundResource>* handle;
    };
    const SoundKey sounds[] = {
        {"snd_ambient", "mg04_towers_ambient", &m_ambient}, {"snd_ship_move", "warship_move", &m_shipMove},
        {"snd_tower_on", "tower_charge", &m_towerOn},       {"snd_tower_use", "tower_work", &m_towerUse},
        {"snd_ship_die", "warship_death", &m_shipDie},      {"snd_life_lost", "heart_broken", &m_lifeLost},
        {"snd_defeat", "mg04_towers_defeat", &m_defeat},    {"snd_win", "mg04_towers_win", &m_win},
    };
    for (const SoundKey& sound : sounds) {
        std::string soundName;
        getSettingText(section, NameId(sound.key), soundName, sound.fallback);
        sound.handle->acquireByName(soundName.c_str());
    }
    // The schedule: spawn_1, spawn_2, ... up to the first number missing, each "delay, direction".
    for (int number = 1;; ++number) {
        const std::string key = "spawn_" + std::to_string(number);
        const cSettingsValues::Entry* entry = section->values.find(NameId(key));
        // A missing number ends the schedule, while a malformed entry is merely skipped: with
        // spawn_1, spawn_2 and spawn_4 present, spawn_4 is not read.
        if (!entry) break;
        const size_t comma = entry->text.find(',');
        if (comma == std::string::npos) {
            if (settings.noteError())
                VLOG(kLogError, "Invalid value structure found at '%s.%s' value.\n", name().toString().c_str(),
                     key.c_str());
            continue;
        }
        // Split at the first comma and trimmed on both sides, "2.5, ne" gives 2.5 seconds and the
        // scene "mg04island_ship_ne".
        std::string delay = entry->text.substr(0, comma);
        std::string direction = entry->text.substr(comma + 1);
        trim(delay);
        trim(direction);
        const float seconds = static_cast<float>(std::atof(delay.c_str()));
        const NameId scene(("mg04island_ship_" + direction).c_str());
        // A ship that never sails (no scene for its direction) or never comes (no finite delay) would
        // let the island count as won, or wait for ever.
        if (!sceneDescriptionExists(scene)) {
            if (settings.noteError())
                VLOG(kLogError, "Minigame %s: %s sails from '%s', which has no ship scene\n", name().toString().c_str(),
                     key.c_str(), direction.c_str());
            continue;
        }
        // atof accepts "inf" and "nan" as numbers, and a countdown holding either would not drop
        // below zero.
        if (!std::isfinite(seconds)) {
            if (settings.noteError())
                VLOG(kLogError, "Minigame %s: the delay of %s is not a number of seconds\n", name().toString().c_str(),
                     key.c_str());
            continue;
        }
        m_wave.push_back({seconds, scene});
    }
}

// ---- Sounds ----

void cMinigameL04Island::playSound(const cResourceHandle<cSoundResource>& sound, bool loop) {
    // existing() rather than instance(): without a sound object, or with an empty handle, the call
    // does nothing and the game goes on silently.
    if (cSnd* snd = cSnd::existing(); snd && sound) snd->soundChannel().play(sound.get(), loop);
}

void cMinigameL04Island::fadeSound(const cResourceHandle<cSoundResource>& sound) {
    if (cSnd* snd = cSnd::existing(); snd && sound) snd->soundChannel().fadeOut(sound.get());
}

// ---- Start, stop and completion ----

void cMinigameL04Island::start() {
    showCount(static_cast<i64>(m_queue.size()));
    for (cGameObject* tower : m_towers) {
        cAnimationSet& set = tower->animations();
        // The stroke is set to its end and run backwards, so each tower settles into its off look.
        // Later switches only flip the direction and resume this same animation.
        set.play(names().strokeOn);
        set.setProgress(names().strokeOn, 1.0f);
        set.setReversed(names().strokeOn, true);
    }
    m_gameState = kPlaying;
    m_charging = false;
    m_activeTower = nullptr;
    m_activeTarget = nullptr;
    // A copy: m_wave and m_hearts stay whole, because defeat refills the working lists from them.
    m_queue = m_wave;
    if (!m_queue.empty()) m_countdown = m_queue.front().delay;
    m_intactHearts = m_hearts;
    playSound(m_ambient, true);
    cMinigame::start();
}

void cMinigameL04Island::stop() {
    cMinigame::stop();
    // These three are the sounds played as loops, which would not end by themselves; the one-shot
    // sounds are left to run out.
    fadeSound(m_ambient);
    fadeSound(m_towerUse);
    fadeSound(m_shipMove);
}

void cMinigameL04Island::complete() {
    cMinigame::complete();
    playSound(m_win, false);
}

// ---- Input ----

void cMinigameL04Island::switchOffActiveTower() {
    // The active pointers are left as they are: each caller replaces or clears them afterwards.
    // Reversing and resuming lets the stroke run back from wherever it stands.
    if (!m_activeTower) return;
    cAnimationSet& set = m_activeTower->animations();
    set.setReversed(names().strokeOn, true);
    set.resume(names().strokeOn);
    fadeSound(m_towerUse);
}

bool cMinigameL04Island::handleInput() {
    if (!isCompleted() && state() == kShown && m_gameState == kPlaying &&
        cWin32Input::instance()->isPressed(kMousePrimary)) {
        for (cGameObject* tower : m_towers) {
            // Clicking the tower that is already on changes nothing, so its stroke and sound do
            // not start over. Where towers overlap under the pointer, the last one in the list
            // ends up active.
            if (tower == m_activeTower || !tower->hitTestPointer()) continue;
            switchOffActiveTower();
            m_activeTower = tower;
            // The spot where ships are sunk, in effect from the next game step: m_charging governs
            // a sound, not the hit. Null when the tower has no such child, and then the tower
            // sinks nothing.
            m_activeTarget = tower->findChild(names().hitbox);
            cAnimationSet& set = tower->animations();
            set.setReversed(names().strokeOn, false);
            set.resume(names().strokeOn);
            playSound(m_towerOn, false);
            m_charging = true;
        }
    }
    return cMinigame::handleInput();
}

// ---- The frame ----

bool cMinigameL04Island::shownStep(float dt) {
    if (!isCompleted()) {
        // A broken island plays nothing: an empty schedule would win at once.
        if (!m_broken) stepGame(dt);
        // Counts ships still to come and ships under way: 5 queued and 2 sailing show 7. A ship
        // that has fired or is sinking no longer counts.
        showCount(static_cast<i64>(m_queue.size() + m_sailing.size()));
    }
    return cMinigame::shownStep(dt);
}

void cMinigameL04Island::showCount(i64 count) {
    // The scene may do without the counter object, but one that exists must carry a "text"
    // property.
    if (!m_counterText) return;
    if (m_gameState == kBuilt) {
        m_counterText->properties().find(names().text)->setUInt32(static_cast<u32>(count));
    } else {
        m_counterText->properties().find(names().text)->setInt64(count);
    }
}

void cMinigameL04Island::stepGame(float dt) {
    switch (m_gameState) {
        case kPlaying: {
            // Shots and ships move before the spawn below, so a ship that fires now has its shot
            // moved from the next frame on, and a new ship is first tested then too.
            removeDeadShips();
            stepShots(dt);
            stepShips();
            // Each record's delay counts from the spawn before it.
            if (!m_queue.empty()) {
                m_countdown -= dt;
                // At most one ship comes per frame, and the next delay replaces the countdown
                // instead of being added to it, so time overrun by a long frame is not carried
                // over.
                if (m_countdown < 0.0f) {
                    // Copied, because the erase on the next line would leave a reference into the
                    // queue pointing at the wrong record or at none.
                    const Spawn record = m_queue.front();
                    eraseAt(m_queue, 0);
                    spawn(record);
                    if (!m_queue.empty()) m_countdown = m_queue.front().delay;
                }
            }
            if (m_charging && !animations().isPlaying(names().strokeOn)) {
                m_charging = false;
                playSound(m_towerUse, true);
            }
            // A heart leaves m_intactHearts when the shot is fired, not when it lands. Waiting for
            // m_shots to empty lets the last heart finish breaking before the defeat.
            if (m_intactHearts.empty() && m_shots.empty()) {
                defeat();
            } else if (!m_intactHearts.empty() && m_queue.empty() && m_shots.empty() && m_sailing.empty()) {
                // Ships may still be sinking here; kWon waits for them before it completes the
                // minigame.
                m_gameState = kWon;
                switchOffActiveTower();
                m_activeTower = nullptr;
                m_activeTarget = nullptr;
            }
            break;
        }
        case kWon:
            removeDeadShips();
            if (m_dying.empty()) {
                complete();
                m_gameState = kCompleted;
            }
            break;
        case kDefeated:
            removeDeadShips();
            if (m_dying.empty()) {
                m_gameState = kDefeatPause;
                // m_countdown serves the pause as well as the spawns, which is why the first
                // ship's delay is loaded again when the defeat animation has ended.
                m_countdown = m_defeatTime;
            }
            break;
        case kDefeatPause:
            m_countdown -= dt;
            if (m_countdown < 0.0f) {
                animations().play(names().defeat);
                m_gameState = kDefeatAnimation;
            }
            break;
        case kDefeatAnimation:
            if (!animations().isPlaying(names().defeat)) {
                // defeat already refilled the queue and the hearts, so returning to kPlaying is
                // enough to begin the wave again. Until then clicks on towers are ignored.
                m_gameState = kPlaying;
                if (!m_queue.empty()) m_countdown = m_queue.front().delay;
            }
            break;
        default:
            break;
    }
}

void cMinigameL04Island::removeDeadShips() {
    for (size_t index = 0; index < m_dying.size();) {
        cGameObject* ship = m_dying[index];
        // A ship that was sunk stays until its death animation ends. One that comes from a landed
        // shot plays no such animation and goes at the next call.
        if (ship->animations().isPlaying(names().die)) {
            ++index;
            continue;
        }
        // The ship is only marked here; taking it off the list right after keeps a pointer to a
        // deleted object from staying behind.
        ship->setFlags(kDeleteMe, true, false);
        eraseAt(m_dying, index);
    }
}

cVec3 cMinigameL04Island::shotPosition(const Shot& shot, float arc) {
    // Runs from 0 at the ship to 1 at the heart; a flight time of zero or less counts as arrived,
    // which avoids the division.
    const float t = shot.flightTime > 0.0f ? shot.elapsed / shot.flightTime : 1.0f;
    // The sine is 0 at both ends and 1 halfway, so the path leaves the straight line by at most
    // arc. With arc 55 and delta (300, 400), the direction is (0.6, 0.8) and the midpoint (150,
    // 200) shifts by (-44, 33) to (106, 233) from the start. The sign makes a positive arc bend
    // towards negative x whether the shot goes up or down.
    const float bulge = std::sin(kPi * t) * arc * signOf(shot.delta.y);
    return shot.start + shot.delta * t + cVec3(-shot.direction.y, shot.direction.x, 0.0f) * bulge;
}

void cMinigameL04Island::stepShots(float dt) {
    for (size_t index = 0; index < m_shots.size();) {
        Shot& shot = m_shots[index];
        // The position is taken before the time is advanced, so the first step places the
        // projectile exactly at the start.
        if (shot.elapsed <= shot.flightTime) {
            const cVec3 position = shotPosition(shot, m_attackArc);
            shot.elapsed += dt;
            if (shot.projectile) {
                cMatrix placed = shot.frame;
                for (int row = 0; row < 3; ++row) {
                    // Bringing each axis to length one removes the scale inherited from the ship's
                    // frame and keeps its rotation.
                    const cVec3 axis = normalized(cVec3(placed[row][0], placed[row][1], placed[row][2]));
                    placed[row][0] = axis.x;
                    placed[row][1] = axis.y;
                    placed[row][2] = axis.z;
                }
                placed[3][0] = position.x;
                placed[3][1] = position.y;
                placed[3][2] = position.z;
                shot.projectile->transform().setWorldMatrix(placed);
            }
            ++index;
            continue;
        }
        // Landed: the heart breaks, and once it has, the ship that fired is done.
        cAnimationSet& heart = shot.heart->animations();
        // Started once: on later frames the animation is already current, and the shot stays in
        // the list until it has finished.
        if (!heart.hasCurrent(names().heartBroken)) heart.play(names().heartBroken);
        if (heart.isPlaying(names().heartBroken)) {
            ++index;
            continue;
        }
        // Has to come before the erase, after which the shot reference is no longer valid.
        m_dying.push_back(shot.ship);
        eraseAt(m_shots, index);
    }
}

void cMinigameL04Island::stepShips() {
    const cRay& pick = cGameScene::instance()->pickRay();
    // Far off the field, so that no ship is hit while no tower is on.
    cVec3 target(-10000.0f, -10000.0f, pick.origin.z);
    if (m_activeTarget) {
        const cVec3 spot = m_activeTarget->transform().world().row3();
        // Takes x and y from the tower's spot but depth and direction from the pointer's ray, so
        // the test works as if the player pointed at that spot.
        target = cVec3(spot.x, spot.y, pick.origin.z);
    }
    const cRay worldRay{target, pick.direction};
    for (size_t index = 0; index < m_sailing.size();) {
        cGameObject* ship = m_sailing[index];
        bool hit = false;
        if (cGameObject* hull = ship->findByMarker(names().zorvi)) {
            cRay local;
            // The hit test works in the hull's own space, so the ray is converted for each ship. A
            // ship without a hull marker cannot be sunk by a tower.
            hull->transform().getLocalPickRay(worldRay, local);
            hit = hull->transform().collision().hitTest(local);
        }
        cAnimationSet& set = ship->animations();
        if (hit) {
            set.stop(names().ship);
            set.play(names().die);
            fadeSound(m_shipMove);
            playSound(m_shipDie, false);
            m_dying.push_back(ship);
            eraseAt(m_sailing, index);
            continue;
        }
        if (set.isPlaying(names().ship)) {
            ++index;
            continue;
        }
        // Arrived: it smokes, and fires while a heart is left to hit.
        set.play(names().smoke);
        // With no heart left to aim at, the ship stays in m_sailing, smoking, until a tower or the
        // defeat sinks it.
        if (m_intactHearts.empty()) {
            ++index;
            continue;
        }
        Shot shot;
        shot.ship = ship;
        shot.projectile = ship->findChild(names().shipSmoke);
        // The front heart is taken off the list below as soon as it is aimed at, so two ships
        // arriving in the same frame get different hearts.
        shot.heart = m_intactHearts.front();
        shot.flightTime = m_attackTime;
        if (cGameObject* cont = ship->findChild(names().shipCont)) shot.frame = cont->transform().world();
        // Both ends are moved by the same 10 units in depth, towards smaller z.
        shot.start = shot.frame.row3() - cVec3(0.0f, 0.0f, 10.0f);
        shot.end = shot.heart->transform().world().row3() - cVec3(0.0f, 0.0f, 10.0f);
        shot.delta = shot.end - shot.start;
        // Keeps the flight at the depth of its start and the direction within the screen's plane,
        // where shotPosition builds its sideways bend.
        shot.delta.z = 0.0f;
        shot.direction = normalized(shot.delta);
        m_shots.push_back(shot);
        fadeSound(m_shipMove);
        playSound(m_lifeLost, false);
        eraseAt(m_intactHearts, 0);
        // From here on the ship belongs to its shot: towers can no longer hit it, and it reaches
        // m_dying when the heart has broken.
        eraseAt(m_sailing, index);
    }
}

void cMinigameL04Island::spawn(const Spawn& record) {
    // A schedule that names a ship scene the content lacks sends nothing.
    if (!sceneDescriptionExists(record.scene)) return;
    // Created as a child of the minigame; the lists hold plain pointers to it.
    auto* ship = new cGameObject(record.scene, this);
    initFromSceneDescription(*ship, record.scene);
    ship->animations().play(names().main);
    ship->animations().play(names().ship);
    playSound(m_shipMove, true);
    m_sailing.push_back(ship);
}

void cMinigameL04Island::defeat() {
    switchOffActiveTower();
    // The tower is off again: its spot no longer sinks ships, and no ready sound follows.
    m_activeTower = nullptr;
    m_activeTarget = nullptr;
    m_charging = false;
    // Refilled now, though nothing sails before kPlaying returns; the countdown is left alone
    // because the pause needs it first.
    m_queue = m_wave;
    m_intactHearts = m_hearts;
    for (cGameObject* ship : m_sailing) {
        // The sailing animation is stopped so that the ship sinks where it is, as it does when a
        // tower hits it.
        ship->animations().stop(names().ship);
        ship->animations().play(names().die);
        m_dying.push_back(ship);
    }
    // Ships that sink here go quiet as any sinking ship does.
    if (!m_sailing.empty()) fadeSound(m_shipMove);
    for (const Shot& shot : m_shots) m_dying.push_back(shot.ship);
    m_shots.clear();
    m_sailing.clear();
    m_gameState = kDefeated;
    VLOG(kLogPlain, "Minigame: %s defeated, the wave starts again\n", name().toString().c_str());
    playSound(m_defeat, false);
}
