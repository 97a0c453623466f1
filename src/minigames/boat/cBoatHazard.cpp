// cBoatHazard: the plain hazard: its model as collision shape, the contact test and the crash.
#include "minigames/boat/cBoatHazard.h"

#include "minigames/boat/cBoatOctopus.h"
#include "minigames/boat/cBoatShark.h"
#include "minigames/boat/cBoatShelf.h"
#include "minigames/boat/cBoatWhirlpool.h"

// Turns the "model" property into a collision shape and supplies the default contact test and rock
// crash. The level picks out hazards with isHazardType, asks collides while the boat moves and
// calls onHit on a hit; derived hazards replace these steps where they differ.
cBoatHazard::cBoatHazard(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    registerResourceProperty(properties(), "model", this, nullptr, &cBoatHazard::setModel);
}

cBoatHazard::~cBoatHazard() {
    // The collision component points at the m_model member, which is destroyed before the base
    // class, so it is unhooked here; a shape set from elsewhere stays.
    if (transform().collision().model() == &m_model) transform().collision().setModel(nullptr);
}

const NameId& cBoatHazard::key() {
    static const NameId k("mg03b_hazard");
    return k;
}

const NameId& cBoatHazard::typeId() const { return key(); }

bool cBoatHazard::isHazardType(const NameId& type) {
    // The level casts to cBoatHazard on a true result, so a type listed here must derive from it;
    // a hazard type left out is not registered.
    return type == key() || type == cBoatShelf::key() || type == cBoatWhirlpool::key() || type == cBoatShark::key() ||
           type == cBoatOctopus::key();
}

void cBoatHazard::setModel(const NamePair& ref) {
    m_model.setModel(ref);
    if (m_model.node()) {
        if (!transform().collision().model()) transform().collision().setModel(&m_model);
    } else {
        reportMissingResource("model", ref);
    }
}

bool cBoatHazard::collides(cBoatControl* boat) { return boat && boatContact(*this, boat->getPosition()); }

void cBoatHazard::onHit(cBoatControl* boat) {
    if (boat) boat->crash(cBoatControl::kCrashRock);
}
