// The shuffle minigame: picking objects off the pile by depth, dragging them inside the cut area,
// putting them back on top, and the countdown from finding the keys to the completion.
#include "minigames/cMinigameL01Shuffle.h"

#include <cstddef>
#include <string>

#include "app/cWin32Input.h"
#include "core/cLog.h"
#include "scene/cGameScene.h"
#include "sound/cSnd.h"

namespace {

// The pile's objects, bottom of the search first; "keys" is the one to find.
const char* const kPileNames[] = {"keys",    "flag",     "paper",   "choco",  "ruler",  "fan",
                                  "photo",   "calc",     "clock",   "glass",  "shell",  "scissors",
                                  "feather", "leaf_1",   "leaf_2",  "comb",   "candy",  "chalk_y",
                                  "leaf_3",  "chalk_r",  "stone",   "chalk_g", "frog",  "candle"};

const NameId& keysName() {
    static const NameId kName("keys");
    return kName;
}

float worldDepth(const cGameObject* object) { return object->transform().world().m[3][2]; }

void setWorldDepth(cGameObject* object, float depth) {
    cMatrix world = object->transform().world();
    world.m[3][2] = depth;
    object->transform().setWorldMatrix(world);
}

}  // namespace

cMinigameL01Shuffle::cMinigameL01Shuffle(const NameId& name, cGameObject* parent) : cMinigame(name, parent) {
    m_cut = findChild(std::string("cut"));
    m_background = findChild(std::string("background"));
    for (const char* pileName : kPileNames)
        if (cGameObject* object = findChild(NameId(pileName))) m_pile.push_back(object);
    m_foundSound.acquireByName("l01_keys");
    m_pickSound.acquireByName("button");
    if (!m_cut || !m_background) {
        // The depths and the drag area come from these two: without them nothing can be played.
        VLOG(kLogError, "Minigame %s: the scene has no \"cut\" or no \"background\"\n", name.toString().c_str());
        m_broken = true;
        return;
    }
    refresh(true, true);  // the world matrices the depths are read from
    m_bottomDepth = worldDepth(m_background);
    m_topDepth = worldDepth(m_cut);
    m_depthStep = (m_topDepth - m_bottomDepth) / kDepthDivisor;
    if (!m_pile.empty()) m_gameState = kIdle;
}

cMinigameL01Shuffle::~cMinigameL01Shuffle() = default;

void cMinigameL01Shuffle::layOut() {
    float depth = m_bottomDepth + m_depthStep;
    for (cGameObject* object : m_pile) {
        setWorldDepth(object, depth);
        depth += m_depthStep;
    }
}

void cMinigameL01Shuffle::start() {
    cMinigame::start();
    if (m_gameState != kIdle) {
        VLOG(kLogError, "Failed to init minigame!\n");
        return;
    }
    m_picked = nullptr;
    m_foundCountdown = kFoundDelay;
    m_gameState = kWaiting;
    layOut();
}

void cMinigameL01Shuffle::stop() {
    cMinigame::stop();
    if (m_gameState != kUnplayable) m_gameState = kIdle;
}

void cMinigameL01Shuffle::complete() {
    cMinigame::complete();
    if (m_gameState != kUnplayable) m_gameState = kIdle;
}

bool cMinigameL01Shuffle::handleInput() {
    if (!isCompleted() && state() == kShown && m_gameState != kIdle && m_gameState != kUnplayable) {
        const cVec3 origin = cGameScene::instance()->pickRay().origin;
        m_motion = origin - m_pointer;
        m_pointer = origin;
        const cWin32Input* input = cWin32Input::instance();
        if (m_gameState == kWaiting && input->isPressed(kMousePrimary)) {
            // The object hit that lies on top: the smallest depth, the first of the pile on a tie.
            size_t top = m_pile.size();
            for (size_t index = 0; index < m_pile.size(); ++index) {
                if (!m_pile[index]->hitTestPointer()) continue;
                if (top == m_pile.size() || worldDepth(m_pile[index]) < worldDepth(m_pile[top])) top = index;
            }
            if (top < m_pile.size()) {
                m_picked = m_pile[top];
                m_gameState = m_picked->name() == keysName() ? kFound : kDragging;
                setWorldDepth(m_picked, m_topDepth - m_depthStep);
                m_pile.erase(m_pile.begin() + static_cast<std::ptrdiff_t>(top));
                if (m_gameState == kDragging && m_pickSound)
                    cSnd::instance()->soundChannel().play(m_pickSound.get(), false);
            }
        } else if (m_gameState == kDragging && !input->isDown(kMousePrimary)) {
            m_pile.push_back(m_picked);
            m_gameState = kWaiting;
            m_picked = nullptr;
            layOut();
        }
    }
    return cMinigame::handleInput();
}

void cMinigameL01Shuffle::update(float dt) {
    cMinigame::update(dt);
    if (isCompleted() || state() != kShown || m_gameState == kIdle || m_gameState == kUnplayable) return;
    if (m_gameState == kFound) {
        m_foundCountdown -= dt;
        if (m_foundCountdown < 0.0f) {
            if (m_foundSound) cSnd::instance()->soundChannel().play(m_foundSound.get(), false);
            complete();
            return;
        }
    }
    if ((m_gameState == kDragging || m_gameState == kFound) && m_picked) {
        // The held object moves with the pointer in the screen's plane, kept inside the cut area; it
        // keeps its raised depth.
        cMatrix world = m_picked->transform().world();
        cVec2 offset(world.m[3][0] + m_motion.x, world.m[3][1] + m_motion.y);
        cCollisionShape& area = m_cut->transform().collision();
        if (m_cut->transform().isDirty(cTransform::kDirtyWorldBox)) area.updateWorldBounds();
        area.worldBox().clampOffset(m_picked->transform().collision().localBox(), offset);
        world.m[3][0] = offset.x;
        world.m[3][1] = offset.y;
        m_picked->transform().setWorldMatrix(world);
    }
}
