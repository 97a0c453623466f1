// cRotation: the "rotation" scene object, a knob or dial that the player turns with the mouse by
// positioning the "rotate" clip of its motion controller; only one is turned at a time.
#pragma once

#include <string>

#include "app/cResource.h"
#include "core/Math.h"
#include "scene/cGameObject.h"

class cMaterialComponent;
class cSoundResource;

class cRotation : public cGameObject {
public:
    // Creates its material component as render component, binds "angle", "ring" and "release_snd"
    // and lets go of any grabbed rotation object.
    cRotation(const NameId& name, cGameObject* parent);
    // Lets go when grabbed and releases the release sound.
    ~cRotation() override;

    const NameId& typeId() const override;
    // Makes "rotate" the current, paused clip and measures the reference vector.
    void onLoaded() override;
    // Grabs, turns and releases; never consumes the input.
    bool handleInput() override;

    // One frame of pointer input in world units: whether the pointer is over the object, whether
    // the left button went down, is held or went up this frame.
    void handlePointer(const cVec3& point, bool over, bool pressed, bool held, bool released);

    float angle() const { return m_angle; }
    bool ring() const { return m_ring; }
    const cVec3& referenceVector() const { return m_reference; }
    cMaterialComponent* material() const { return m_material; }
    cSoundResource* releaseSound() const { return m_releaseSound.get(); }
    static cRotation* grabbed();

    // An angle in degrees brought into [0, 360).
    static float wrapDegrees(float a);

    static const NameId& rotateName();

private:
    void getAngle(float& out) const { out = m_angle; }
    void setAngle(const float& a) { m_angle = a; }
    void setReleaseSound(const std::string& name);
    // The motion controller, or null after logging once that the object has none.
    cAnimationController* motion();

    cMaterialComponent* m_material;  // owned as the render component
    cVec3 m_lastPoint{0.0f, 0.0f, 0.0f};
    cVec3 m_reference{0.0f, 0.0f, 0.0f};
    float m_grabAngle = 0.0f;
    float m_angle = 0.0f;
    bool m_ring = false;
    bool m_reportedNoMotion = false;
    cResourceHandle<cSoundResource> m_releaseSound;
};
