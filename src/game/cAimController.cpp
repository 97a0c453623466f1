// cAimController: its properties, the aim phases and the shot.
#include "game/cAimController.h"

#include "app/cWin32Input.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "game/cGame.h"
#include "game/cGameLocation.h"
#include "game/cGameState.h"
#include "game/cLocationState.h"
#include "scene/cGameScene.h"

namespace {
constexpr u32 kUpFlags = cGameObject::kVisible | cGameObject::kReallyVisible | cGameObject::kEnabled |
                         cGameObject::kReallyEnabled;

// Drops bytes of 32 or less, meaning spaces and control characters, at both ends: " a b " becomes
// "a b". The casts to unsigned char keep bytes of 128 and above, as in UTF-8 text, from counting
// as negative and being cut. A blank text becomes empty.
std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}
}  // namespace

cAimController::cAimController(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    registerStringProperty(properties(), "aim", this, nullptr, &cAimController::setAimText);
    registerStringProperty(properties(), "shooting_area", this, nullptr, &cAimController::setAreaText);
    registerStringProperty(properties(), "anim_shoot", this, nullptr, &cAimController::setShootText);
    registerStringProperty(properties(), "anim_reload", this, nullptr, &cAimController::setReloadText);
    registerStringProperty(properties(), "aim_loops", this, nullptr, &cAimController::setLoopsText);
}

const NameId& cAimController::factoryKey() {
    static const NameId id("aim_controller");
    return id;
}

const NameId& cAimController::typeId() const { return factoryKey(); }

// Splits at commas and trims each piece: "idle, left" gives "idle" and "left". The condition
// allows pos to equal the size, so "idle," also yields an empty second name. Names are appended,
// so a second call extends the list.
void cAimController::setLoopsText(const std::string& text) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        m_aimLoops.emplace_back(trimmed(text.substr(pos, comma - pos)).c_str());
        pos = comma + 1;
    }
}

bool cAimController::isUp() const { return hasFlags(kUpFlags); }

void cAimController::chooseLoop() {
    if (m_aimLoops.empty()) return;
    // The cast to an unsigned type comes before the remainder, so the index stays within the list
    // even for a negative random number. The same loop may be drawn twice in a row.
    m_currentLoop = m_aimLoops[static_cast<size_t>(randomNext()) % m_aimLoops.size()];
    animations().play(m_currentLoop);
}

// Runs the phases from loading through aiming, shooting and reloading. They stand still while the
// object is not up, but the base update runs in either case.
void cAimController::update(float dt) {
    if (isUp()) {
        switch (m_phase) {
        case kLoaded: {
            const cGame* game = cGame::instance();
            // Objects are looked up at the first update after loading while the controller is up,
            // not in onLoaded. Target roots are the location itself, followed by those recorded by
            // loc_add_parent that can be found.
            m_location = cGameLocation::innermostOpenLocation(game ? game->currentLocation() : nullptr);
            m_targetRoots.clear();
            if (m_location) {
                m_targetRoots.push_back(m_location);
                const cGameState* state = cGameState::current();
                if (state) {
                    const auto roots = state->interactionRoots.find(m_location->name());
                    if (roots != state->interactionRoots.end())
                        for (const std::string& path : roots->second)
                            if (cGameObject* root = m_location->findChildByPath(ObjectPath(path)))
                                m_targetRoots.push_back(root);
                }
                m_area = m_location->findByMarker(m_areaMarker);
            }
            // The crosshair is searched for below this controller, whereas the shooting area is
            // searched for in the whole location.
            m_aim = findByMarker(m_aimMarker);
            m_aimName = m_aim ? m_aim->name().toString() : std::string();
            m_phase = kChoosing;
            [[fallthrough]];
        }
        case kChoosing:
            chooseLoop();
            m_phase = kAiming;
            break;
        case kAiming:
            if (!animations().isPlaying(m_currentLoop)) {
                chooseLoop();
                m_phase = kAiming;
            }
            break;
        case kShooting:
            if (!animations().isPlaying(m_shoot)) {
                animations().play(m_reload);
                m_phase = kReloading;
            }
            break;
        case kReloading:
            if (!animations().isPlaying(m_reload)) {
                // The shot stopped this loop, so it is resumed instead of a new one being drawn.
                animations().resume(m_currentLoop);
                m_phase = kAiming;
            }
            break;
        default:
            break;
        }
    }
    cGameObject::update(dt);
}

bool cAimController::handleInput() {
    if (!isUp() || !cWin32Input::instance()->isPressed(kMousePrimary)) return false;
    // A press while shooting or reloading fires nothing, as only the aiming phase passes.
    if (m_phase != kAiming || !m_aim || !m_area || !m_location) return false;
    if (!m_area->hitTestPointer()) return false;
    // The pointer only has to be inside the area. The ray keeps its direction and z but takes x
    // and y from the crosshair, so the crosshair decides what is hit.
    cRay shot = cGameScene::instance()->pickRay();
    const cMatrix& aimWorld = m_aim->transform().world();
    shot.origin.x = aimWorld[3][0];
    shot.origin.y = aimWorld[3][1];
    cGameObject* target = nullptr;
    float highest = 0.0f;
    for (const cGameObject* root : m_targetRoots) {
        for (cGameObject* child : root->children()) {
            if (!child->hasFlags(kReallyVisible | kReallyEnabled)) continue;
            cRay local;
            child->transform().getLocalPickRay(shot, local);
            if (!child->transform().collision().hitTest(local)) continue;
            const float z = child->transform().world()[3][2];
            // The highest z wins, and a tie keeps the earlier child: with z of 2, 5 and 5 the
            // second is chosen. Testing target first lets a hit with negative z count.
            if (!target || z > highest) {
                target = child;
                highest = z;
            }
        }
    }
    const cLocationState* saved = m_location->savedState();
    // Without a target or an on_inventory callback there is no shot at all, not even the
    // animation.
    if (!target || !saved || saved->onInventory.empty()) return false;
    m_phase = kShooting;
    animations().stop(m_currentLoop);
    animations().play(m_shoot);
    const std::string aimName = m_aimName;
    m_location->callCallback("on_inventory", &cLocationState::onInventory, target->name().toString(), &aimName);
    return false;
}
