// cHintActor: the panel's hint button ("hint_actor"): the charge of the hint clock by difficulty,
// the button's states and modes, its pointer states, and what a press does (a hint or a skip).
#pragma once

#include "app/cResource.h"
#include "core/Math.h"
#include "scene/cGeometryObject.h"

class cSoundResource;

// What the panel and the location ask of the hint button.
class cHintInterface {
public:
    enum State { kIdle = 0, kDisabled = 1, kDisabledKeepMode = 2, kCharging = 3, kCharged = 4, kUsing = 5 };
    enum Mode { kNoMode = 0, kHintMode = 1, kSkipMode = 2 };

    virtual ~cHintInterface() = default;
    virtual void setState(int state) = 0;
    virtual void setMode(int mode) = 0;
    // Re-evaluates when the button is disabled.
    virtual void recheckIfDisabled() = 0;
    virtual void reset() = 0;
    // Asks the button to show the next hint at position: true when the visible button takes the
    // request (it only acts when charged).
    virtual bool useAt(const cVec3& position) = 0;
    virtual void press() = 0;
    virtual void click() = 0;
    // The charge time for the difficulty, the state and the mode.
    virtual void reevaluate() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // The pointer's ray meets the button's local bounding box.
    virtual bool isPointerOver() = 0;
    virtual int state() const = 0;
    virtual int mode() const = 0;
};

class cHintActor : public cGeometry, public cHintInterface {
public:
    enum MouseState { kMouseIdle = 1, kMouseOver = 2, kMouseDown = 3 };

    cHintActor(const NameId& name, cGameObject* parent);
    ~cHintActor() override;

    // Takes the three sounds ("snd_activate", "snd_ready", "snd_denied", or the defaults).
    void onLoaded() override;
    const NameId& typeId() const override;
    bool handleInput() override;
    void update(float dt) override;

    void setState(int state) override;
    void setMode(int mode) override;
    void recheckIfDisabled() override;
    void reset() override { setState(kIdle); }
    bool useAt(const cVec3& position) override;
    void press() override;
    void click() override;
    void reevaluate() override;
    void setVisible(bool visible) override { cGameObject::setVisible(visible); }
    bool isVisible() const override { return cGameObject::isVisible(); }
    bool isPointerOver() override;
    int state() const override { return m_state; }
    int mode() const override { return m_mode; }

    int mouseState() const { return m_mouseState; }
    float chargeTime() const { return m_chargeTime; }
    const cVec3& usePosition() const { return m_usePosition; }

    // Seconds a full charge takes at a difficulty (clamped to 0 ... 2): 60, 120, 180.
    static float chargeTimeFor(int difficulty);
    // "hint_actor"
    static const NameId& key();

private:
    void playSound(cSoundResource* sound) const;

    int m_state = kIdle;
    int m_mode = kSkipMode;
    int m_mouseState = kMouseIdle;
    float m_chargeTime = 60.0f;
    cVec3 m_usePosition{0.0f, 0.0f, 0.0f};
    cResourceHandle<cSoundResource> m_activateSound;
    cResourceHandle<cSoundResource> m_readySound;
    cResourceHandle<cSoundResource> m_deniedSound;
};

class cGameScene;
// Registers "hint_actor" with the scene's factory.
void registerHintActorType(cGameScene& scene);
