// cEffIspy: the collect effect played over a found hidden object (hidden, appear, working,
// disappear, then deleted, with a sound per stage); cEffHolder ("eff_holder") shows the found
// object's picture inside the effect's scene.
#pragma once

#include "scene/cGeometryObject.h"

class cEffIspy : public cGeometry {
public:
    enum State { kHidden = 0, kAppear = 1, kWorking = 2, kDisappear = 3 };

    // Built from the effect scene of that name over target, bound for destination; it appears at once.
    cEffIspy(const NameId& sceneName, cGameObject* parent, cGameObject* target, cGameObject* destination);
    const NameId& typeId() const override;
    void update(float dt) override;

    // Each true when its animation no longer plays in the visible subtree.
    virtual bool appearDone(float dt);
    virtual bool workingDone(float dt);
    virtual bool disappearDone(float dt);
    // False when the effect is flagged for deletion or already in that state.
    virtual bool setState(int state);

    int state() const { return m_state; }
    cGameObject* target() const { return m_target; }
    cGameObject* destination() const { return m_destination; }
    bool deleteWhenHidden = true;

    // "eff_ispy"
    static const NameId& key();
    // The nearest collect effect among the ancestors of object, starting at its parent; null when none.
    static cEffIspy* above(const cGameObject* object);

private:
    // Plays the sound named by the "defaults" object's property key; false when nothing played.
    bool playStageSound(const char* key);

    int m_state = kHidden;
    cGameObject* m_target = nullptr;
    cGameObject* m_destination = nullptr;
};

class cEffHolder : public cGeometry {
public:
    cEffHolder(const NameId& name, cGameObject* parent);
    // Takes a copy of the found object's picture (none when no collect effect is above it).
    void onLoaded() override;
    const NameId& typeId() const override;
    cEffIspy* collectEffect() const { return m_collectEffect; }

    // "eff_holder"
    static const NameId& key();

private:
    cEffIspy* m_collectEffect = nullptr;
};

class cGameScene;
// Registers "eff_holder" with the scene's factory.
void registerEffHolderType(cGameScene& scene);
