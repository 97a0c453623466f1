// cBoatCheckpoint: the level's goal; touched by a steerable boat while playing, it wins the level
// and, once its "buoy" animation has played, moves the minigame on to the next level.
#include "minigames/boat/cBoatCheckpoint.h"

namespace {

const NameId& buoy() {
    static const NameId k("buoy");
    return k;
}

}  // namespace

cBoatCheckpoint::cBoatCheckpoint(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {}

cBoatCheckpoint::~cBoatCheckpoint() = default;

const NameId& cBoatCheckpoint::key() {
    static const NameId k("mg03b_checkpoint");
    return k;
}

const NameId& cBoatCheckpoint::typeId() const { return key(); }

void cBoatCheckpoint::update(float dt) {
    cGameObject::update(dt);
    cBoatGameControl* game = m_level ? m_level->getController() : nullptr;
    cBoatControl* boat = m_level ? m_level->getBoat() : nullptr;
    if (!game || !boat) return;
    const i32 mode = boat->getMode();
    if (game->gameState() == cBoatGameControl::kPlaying &&
        (mode == cBoatControl::kIdle || mode == cBoatControl::kDriven || mode == cBoatControl::kDrifting)) {
        if (boatContact(*this, boat->getPosition())) {
            game->setGameState(cBoatGameControl::kLevelWon);
            animations().play(buoy());
            m_winSound.play();
        }
    } else if (game->gameState() == cBoatGameControl::kLevelWon) {
        if (!animations().isPlaying(buoy())) game->setGameState(cBoatGameControl::kNextLevel);
    }
}
