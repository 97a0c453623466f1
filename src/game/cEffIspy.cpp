// cEffIspy, the collect effect's four states and stage sounds, and cEffHolder, the found object's
// picture inside the effect; the factory registration of "eff_holder".
#include "game/cEffIspy.h"

#include "core/cLog.h"
#include "scene/cGameScene.h"
#include "scene/cMaterialComponent.h"
#include "scene/cSceneWindow.h"
#include "sound/cSnd.h"
#include "sound/cSoundResource.h"

namespace {

// Plays a collect effect as a chain of stages and puts the found object's picture into its scene.
// The constructor loads the scene, moves the effect onto the target and enters kAppear; from then
// on update() polls the running stage's animation and calls setState() for the next one, until
// kHidden flags the effect for deletion. Holders look up through their ancestors for the effect
// and read its target, so the target has to be stored before the scene is built.
const NameId& animName(int state) {
    // Indexed by State, so the order has to follow the enum: animName(kWorking) reads names[2],
    // "working". Slot 0 only keeps the place of kHidden, which plays nothing.
    static const NameId names[] = {NameId(), NameId("appear"), NameId("working"), NameId("disappear")};
    return names[state];
}

}  // namespace

cEffIspy::cEffIspy(const NameId& sceneName, cGameObject* parent, cGameObject* target, cGameObject* destination)
    : cGeometry(sceneName, parent), m_target(target), m_destination(destination) {
    m_state = kHidden;
    deleteWhenHidden = true;
    if (!initFromSceneDescription(*this, sceneName))
        VLOG(kLogError, "Collect effect: no scene description '%s'\n", sceneName.toString().c_str());
    else
        VLOG(kLogPlain, "Collect effect '%s' over '%s'\n", sceneName.toString().c_str(),
             target ? target->name().toString().c_str() : "");
    // Without a target the effect stays where its scene description put it.
    if (m_target) transform().setWorldMatrix(m_target->transform().world());
    setState(kAppear);
    setSort(100, true);
}

const NameId& cEffIspy::key() {
    static const NameId k("eff_ispy");
    return k;
}

const NameId& cEffIspy::typeId() const { return key(); }

cEffIspy* cEffIspy::above(const cGameObject* object) {
    // The cast rests on the typeId() comparison alone, so a type that returns key() has to derive
    // from cEffIspy.
    for (cGameObject* o = object ? object->parent() : nullptr; o; o = o->parent())
        if (o->typeId() == key()) return static_cast<cEffIspy*>(o);
    return nullptr;
}

bool cEffIspy::playStageSound(const char* key) {
    cGameObject* defaults = findByMarker(std::string("defaults"));
    // The entry is checked first because the result of find() is dereferenced below without a
    // test.
    if (!defaults || !defaults->properties().entries().count(NameId(key))) return false;
    std::string name;
    defaults->properties().find(key)->getString(name);
    if (name.empty()) return false;
    cResourceHandle<cSoundResource> sound;
    sound.acquire(NameId(name.c_str()));
    if (sound.get() && cSnd::instance()) cSnd::instance()->soundChannel().play(sound.get(), false);
    return true;
}

bool cEffIspy::setState(int state) {
    // Once flagged for deletion the effect refuses every further state. Refusing the current state
    // keeps a stage's sound and animation from starting again.
    if (hasFlags(kDeleteMe) || state == m_state) return false;
    switch (state) {
        case kHidden:
            setVisible(false);
            if (deleteWhenHidden) setFlags(kDeleteMe, true, false);
            break;
        case kAppear:
            setVisible(true);
            // "sound_appear" is the fallback, played only when "defaults" names no "sound_main".
            if (!playStageSound("sound_main")) playStageSound("sound_appear");
            animations().play(animName(kAppear));
            if (!animations().isPlaying(cSceneWindow::mainName())) animations().play(cSceneWindow::mainName());
            break;
        case kWorking:
            setVisible(true);
            playStageSound("sound_working");
            animations().play(animName(kWorking));
            break;
        case kDisappear:
            setVisible(true);
            playStageSound("sound_disappear");
            animations().play(animName(kDisappear));
            break;
        default:
            return false;
    }
    m_state = state;
    return true;
}

bool cEffIspy::appearDone(float /*dt*/) { return !animations().isPlaying(animName(kAppear)); }
bool cEffIspy::workingDone(float /*dt*/) { return !animations().isPlaying(animName(kWorking)); }
bool cEffIspy::disappearDone(float /*dt*/) { return !animations().isPlaying(animName(kDisappear)); }

void cEffIspy::update(float dt) {
    // The base update runs first, so the tests below see the animations as it leaves them. The
    // else-if chain takes one step per call: with nothing playing, kAppear reaches kHidden after
    // three updates.
    cGeometry::update(dt);
    if (m_state == kAppear && appearDone(dt)) setState(kWorking);
    else if (m_state == kWorking && workingDone(dt)) setState(kDisappear);
    else if (m_state == kDisappear && disappearDone(dt)) setState(kHidden);
}

cEffHolder::cEffHolder(const NameId& name, cGameObject* parent) : cGeometry(name, parent) {
    m_collectEffect = parent ? cEffIspy::above(parent) : nullptr;
}

const NameId& cEffHolder::key() {
    static const NameId k("eff_holder");
    return k;
}

const NameId& cEffHolder::typeId() const { return key(); }

void cEffHolder::onLoaded() {
    cGeometry::onLoaded();
    cGameObject* target = m_collectEffect ? m_collectEffect->target() : nullptr;
    cRenderComponent* source = target ? target->renderComponent() : nullptr;
    const cGModel* picture = source ? source->model() : nullptr;
    // The holder keeps its own model when any link is absent: effect, target, render component or
    // picture.
    if (picture && material()) material()->model()->assign(*picture);
}

void registerEffHolderType(cGameScene& scene) { scene.registerCreator(cEffHolder::key(), &createObject<cEffHolder>); }
