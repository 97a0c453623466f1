// cBoatShark: the shark hazard's crash kind and its restart of "main".
#include "minigames/boat/cBoatShark.h"

// Gives the hazard the shark crash kind and restarts "main" on reset; the contact test is the
// inherited one.
cBoatShark::cBoatShark(const NameId& name, cGameObject* parent) : cBoatHazard(name, parent) {}

cBoatShark::~cBoatShark() = default;

const NameId& cBoatShark::key() {
    static const NameId k("mg03b_shark");
    return k;
}

const NameId& cBoatShark::typeId() const { return key(); }

// The base onHit is not called, since it would crash the boat as kCrashRock.
void cBoatShark::onHit(cBoatControl* boat) {
    if (boat) boat->crash(cBoatControl::kCrashShark);
}

void cBoatShark::reset() {
    static const NameId kMain("main");
    animations().stopAll();
    animations().play(kMain);
}
