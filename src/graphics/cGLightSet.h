// cGLightSet: up to four fixed-function lights that scene light objects fill each frame, and their
// hand-over to the device; cGLightDesc, the description a light object gives.
#pragma once

#include "core/Math.h"
#include "core/Types.h"
#include "graphics/cDeviceResource.h"

// What a light object describes. type: 0 point, 1 spot, 2 directional.
struct cGLightDesc {
    u32 type = 0;
    float ambient[4] = {0, 0, 0, 0};
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
};

// One device light (fixed-function meaning of each field).
struct cGLight {
    enum : u32 { kPoint = 1, kSpot = 2, kDirectional = 3, kInvalid = 0x7FFFFFFF };
    u32 type = kInvalid;
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float ambient[4] = {0, 0, 0, 0};
    cVec3 position{0, 0, 0};
    cVec3 direction{0, 0, 0};
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
};

class cGLightSet : public cDeviceResource {
public:
    static constexpr u32 kMaxLights = 4;

    cGLightSet() = default;
    // Switches lighting off.
    ~cGLightSet() override;
    cGLightSet(const cGLightSet&) = delete;
    cGLightSet& operator=(const cGLightSet&) = delete;

    // The new light's index, or -1 when the set is full (the description is then ignored). A type
    // other than 0, 1 or 2 gives a light that the device refuses, so it lights nothing.
    int add(const cGLightDesc& desc);
    // Places light index at the placement's translation, shining along its z axis; nothing for an
    // index outside the lights in use (such as the -1 of a refused add).
    void setLightTransform(int index, const cMatrix& m);
    // Lighting on and the set's lights enabled; nothing for an empty set. Lights past the set's
    // count are left as they are.
    void apply();
    // Lighting off and all four device lights disabled.
    static void disableAll();
    // disableAll, then no lights.
    void clear();

    u32 count() const { return m_count; }
    const cGLight& light(u32 index) const { return m_lights[index < kMaxLights ? index : kMaxLights - 1]; }

private:
    cGLight m_lights[kMaxLights];
    u32 m_count = 0;
};
