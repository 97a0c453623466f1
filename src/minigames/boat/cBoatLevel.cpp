// cBoatLevel: the level's links with the boat, its hazards and checkpoints, its play and restart,
// the hazard test, and the fades drawn as one layer.
#include "minigames/boat/cBoatLevel.h"

#include <algorithm>

#include "core/cLog.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "minigames/boat/cBoatCheckpoint.h"
#include "minigames/boat/cBoatHazard.h"
#include "platform/PlatformGraphics.h"
#include "scene/cGameScene.h"

// Runs one stage as a small state machine: hidden, appearing, active, disappearing. beginPlay
// links the child checkpoints and hazards to the level, through which they reach the boat and the
// game state; update then asks the hazards in turn whether they hit the moving boat. During a
// fade, collectRenderables puts one entry for the level into the scene's list and keeps its parts
// in m_layerList, which render draws off-screen and blends in with m_color. A boat must be
// attached before spawnBoat can place it.
cBoatLevel::cBoatLevel(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {}

cBoatLevel::~cBoatLevel() = default;

const NameId& cBoatLevel::key() {
    static const NameId k("mg03b_level");
    return k;
}

const NameId& cBoatLevel::typeId() const { return key(); }

// ---- Play ----

void cBoatLevel::beginShow() {
    setVisible(true);
    m_state = kAppearing;
    // From zero, the first update with a positive dt takes the timer below zero, so alpha goes to
    // 1 and the state to kActive in that same step.
    m_fadeTimer = 0.0f;
    m_color = {1.0f, 1.0f, 1.0f, 0.0f};
}

void cBoatLevel::lift(float dz) {
    cMatrix world = transform().world();
    world[3][2] += dz;
    transform().setWorldMatrix(world);
}

void cBoatLevel::beginHide() {
    // Undone by lift(kFadeLift) when the fade ends in update; the two must stay paired or the
    // level drifts in z.
    lift(-kFadeLift);
    m_state = kDisappearing;
    m_fadeTimer = kFadeTime;
    m_color = {1.0f, 1.0f, 1.0f, 1.0f};
}

void cBoatLevel::reset() {
    m_state = kHidden;
    m_hazards.clear();
    m_restartButton = nullptr;
}

void cBoatLevel::restartPlay() {
    for (cBoatHazard* hazard : m_hazards) hazard->reset();
    spawnBoat();
}

void cBoatLevel::beginPlay() {
    m_hazards.clear();
    for (cGameObject* child : children()) {
        const NameId& type = child->typeId();
        if (type == cBoatCheckpoint::key()) {
            static_cast<cBoatCheckpoint*>(child)->setLevel(this);
        } else if (cBoatHazard::isHazardType(type)) {
            auto* hazard = static_cast<cBoatHazard*>(child);
            m_hazards.push_back(hazard);
            // setLevel comes before reset because the octopus records its home in the first and
            // moves there in the second.
            hazard->setLevel(this);
            hazard->reset();
        }
    }
    static const NameId kRestart("restart");
    m_restartButton = findByMarker(kRestart);
    if (m_game) m_game->setGameState(cBoatGameControl::kPlaying);
    m_state = kActive;
}

void cBoatLevel::attachBoat(cBoatControl* boat) {
    static const NameId kSpawn("spawn");
    if (!m_spawn) m_spawn = findByMarker(kSpawn);
    m_boat = boat;
}

void cBoatLevel::spawnBoat() {
    if (!m_boat) return;
    if (!m_spawn) {
        VLOG(kLogError, "Unable to spawn the boat. There no spawn point at '%s' stage.\n", name().toString().c_str());
        return;
    }
    m_boat->spawnAt(m_spawn->transform().world().row3());
}

void cBoatLevel::update(float dt) {
    switch (m_state) {
        case kAppearing:
            m_fadeTimer -= dt;
            m_color = {1.0f, 1.0f, 1.0f, std::clamp(1.0f - m_fadeTimer / kFadeTime, 0.0f, 1.0f)};
            if (m_fadeTimer < 0.0f) {
                m_state = kActive;
                m_fadeTimer = 0.0f;
            }
            break;
        case kActive:
            if (m_game && m_game->gameState() == cBoatGameControl::kPlaying && m_boat && m_boat->isMoving()) {
                for (cBoatHazard* hazard : m_hazards) {
                    // A whirlpool that has just captured the boat still answers false, so later
                    // hazards are tested too; the first true ends the loop, giving at most one hit
                    // per update.
                    if (hazard->collides(m_boat)) {
                        hazard->onHit(m_boat);
                        break;
                    }
                }
            }
            break;
        case kDisappearing:
            m_fadeTimer -= dt;
            // With steps of 0.25 the alpha runs 0.75, 0.5, 0.25, 0; the timer is then exactly 0,
            // not below it, so the fifth step hides the level.
            m_color = {1.0f, 1.0f, 1.0f, std::clamp(m_fadeTimer / kFadeTime, 0.0f, 1.0f)};
            if (m_fadeTimer < 0.0f) {
                setVisible(false);
                lift(kFadeLift);
                m_state = kHidden;
                m_fadeTimer = 0.0f;
            }
            break;
        default:
            break;
    }
    cGameObject::update(dt);
}

// ---- Drawing ----

// A fading level is drawn apart into an off-screen picture and blended in with its colour, so its
// overlapping parts fade as one. That pass costs a render target a frame, so the low-quality setting
// leaves the fading level out instead.
void cBoatLevel::collectRenderables(renderList& list, RenderContext*& context) {
    // Emptied before the early returns so that no entries of an earlier frame remain.
    m_layerList.clear();
    if (!fading()) {
        cGeometry::collectRenderables(list, context);
        return;
    }
    if (cGameScene::lowQuality()) return;
    list.emplace_back(context, this);
    cGeometry::collectRenderables(m_layerList, context);
}

void cBoatLevel::render() {
    if (!fading()) {
        cGeometry::render();
        return;
    }
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    // While the layer draws, the level draws itself as a plain object.
    const i32 saved = m_state;
    // fading() is now false, so an entry for this level inside the layer takes the plain branch of
    // render instead of starting the pass again.
    m_state = kActive;
    std::sort(m_layerList.begin(), m_layerList.end(), &cGameScene::renderOrder);
    cDirectGraphics::clear(0, true);
    cDirectGraphics::setSeparateAlphaBlend(true, platform::gfx::kBlendOpMax);
    device->pushRenderTarget(0x00010101u);
    cGameScene::instance()->drawRenderList(m_layerList);
    cDirectGraphics::setSeparateAlphaBlend(false, platform::gfx::kBlendOpAdd);
    // Without this the level would stay active and update would not finish the fade.
    m_state = saved;
    if (cDirectGraphicsTexture* picture = device->popRenderTarget()) picture->bind(0);
    device->setScissor(false, nullptr);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    device->screenQuad().fillScreen(m_color);
}
