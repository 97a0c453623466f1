// cGLightSet: filling the four lights from descriptions and placements, and switching them on and off
// on the device.
#include "graphics/cGLightSet.h"

#include <cstring>

#include "graphics/cDirectGraphics.h"
#include "platform/PlatformGraphics.h"

namespace gfx = platform::gfx;

// Keeps light records in a fixed array and copies them into device lights on request. Each frame
// runs clear, then add for each light, then setLightTransform with the index add returned, then
// apply, which sends the records in slot order so that slot i is device light i. Nothing reaches
// the device before apply. Destruction switches the device lights off as well, because they would
// otherwise stay lit without a set behind them.
cGLightSet::~cGLightSet() { disableAll(); }

int cGLightSet::add(const cGLightDesc& desc) {
    if (m_count >= kMaxLights) return -1;
    cGLight& light = m_lights[m_count];
    // A slot is reused after clear, and the description carries no position, so the reset removes
    // the one left by the previous light.
    light = cGLight();
    switch (desc.type) {
        case 0: light.type = cGLight::kPoint; break;
        case 1: light.type = cGLight::kSpot; break;
        case 2: light.type = cGLight::kDirectional; break;
        // An unknown type still takes a slot and an index; apply later skips it.
        default: light.type = cGLight::kInvalid; break;
    }
    std::memcpy(light.ambient, desc.ambient, sizeof light.ambient);
    std::memcpy(light.diffuse, desc.diffuse, sizeof light.diffuse);
    std::memcpy(light.specular, desc.specular, sizeof light.specular);
    light.range = desc.range;
    light.falloff = desc.falloff;
    light.attenuation0 = desc.attenuation0;
    light.attenuation1 = desc.attenuation1;
    light.attenuation2 = desc.attenuation2;
    light.theta = desc.theta;
    light.phi = desc.phi;
    // Until it is placed, a light shines along the identity placement's z axis.
    light.direction = cVec3(0.0f, 0.0f, 1.0f);
    return static_cast<int>(m_count++);
}

void cGLightSet::setLightTransform(int index, const cMatrix& m) {
    if (index < 0 || static_cast<u32>(index) >= m_count) return;
    cGLight& light = m_lights[index];
    light.position = m.row3();
    // Spot and directional lights shine along the placement's z axis; a degenerate axis keeps the
    // direction they had.
    const cVec3 z(m.m[2][0], m.m[2][1], m.m[2][2]);
    // Normalizing drops the placement's scale: an axis of (0, 0, 3) gives (0, 0, 1). The position
    // above is updated even when the axis is too short.
    if (vec3Length(z) > 0.0001f) vec3Normalized(light.direction, z);
}

void cGLightSet::apply() {
    cDirectGraphics* device = cDirectGraphics::device();
    if (m_count == 0 || !device) return;
    device->setLighting(true);
    for (u32 i = 0; i < m_count; ++i) {
        const cGLight& light = m_lights[i];
        // The slot may still be enabled from an earlier apply, so a refused light is switched off,
        // not merely skipped.
        if (light.type != cGLight::kPoint && light.type != cGLight::kSpot && light.type != cGLight::kDirectional) {
            // The device refuses the light: it adds nothing.
            gfx::enableLight(i, false);
            continue;
        }
        gfx::Light out;
        out.type = light.type;
        std::memcpy(out.diffuse, light.diffuse, sizeof out.diffuse);
        std::memcpy(out.specular, light.specular, sizeof out.specular);
        std::memcpy(out.ambient, light.ambient, sizeof out.ambient);
        out.position[0] = light.position.x, out.position[1] = light.position.y, out.position[2] = light.position.z;
        out.direction[0] = light.direction.x, out.direction[1] = light.direction.y, out.direction[2] = light.direction.z;
        out.range = light.range;
        out.attenuation[0] = light.attenuation0;
        out.attenuation[1] = light.attenuation1;
        out.attenuation[2] = light.attenuation2;
        out.falloff = light.falloff;
        out.theta = light.theta;
        out.phi = light.phi;
        gfx::setLight(i, out);
        gfx::enableLight(i, true);
    }
}

void cGLightSet::disableAll() {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    device->setLighting(false);
    // Runs over the full capacity, not the count, since an earlier and larger set may have enabled
    // higher slots.
    for (u32 i = 0; i < kMaxLights; ++i) gfx::enableLight(i, false);
}

void cGLightSet::clear() {
    disableAll();
    // The records stay in the array; add resets each slot before filling it.
    m_count = 0;
}
