// The flight rule of picked-up pictures and the found items flying to the panel.
#include "game/FlyingItem.h"

#include <algorithm>
#include <cmath>

#include "graphics/cDirectGraphics.h"
#include "scene/cGameObject.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Zero gives 0, not 1; arcOffset depends on this to leave a purely vertical flight straight.
float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

float rowLength(const cMatrix& m, int row) {
    return std::sqrt(m[row][0] * m[row][0] + m[row][1] * m[row][1] + m[row][2] * m[row][2]);
}

// Gives the three axes the length scale (an axis of no length stays as it is).
void setAxisScale(cMatrix& m, float scale) {
    for (int row = 0; row < 3; ++row) {
        const float length = rowLength(m, row);
        // A collapsed axis has no direction left to scale, and the division below would give
        // infinities.
        if (length < 0.0001f) continue;
        for (int c = 0; c < 3; ++c) m[row][c] *= scale / length;
    }
}

void setPosition(cMatrix& m, const cVec3& p) {
    m[3][0] = p.x;
    m[3][1] = p.y;
    m[3][2] = p.z;
}

}  // namespace

// Multiplies the scale already present, unlike setAxisScale, which replaces it. The translation in
// row 3 is left alone.
void matrixScaleAxes(cMatrix& m, float sx, float sy, float sz) {
    const float factors[3] = {sx, sy, sz};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) m[row][c] *= factors[row];
}

// Depth is ignored: 300 across and 400 down is 500 units, so 0.5 seconds at 1000 units per second.
float Flight::durationFor(const cVec3& from, const cVec3& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy) / kSpeed;
}

// The side vector is perpendicular to the flight, and the sign of delta.x turns it so that the arc
// bends towards positive y in both directions. For delta (200, 0) or (-200, 0) the offset at u =
// 0.5 is (0, 100); at u = 0 and u = 1 it is practically zero.
cVec3 Flight::arcOffset(const cVec3& delta, float u) {
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    cVec3 n{delta.x, delta.y, 0.0f};
    if (length >= 0.0001f) n = n * (1.0f / length);
    const cVec3 side{n.y, -n.x, 0.0f};
    return side * (-sign(delta.x) * kArcHeight * std::sin(u * kPi));
}

bool Flight::step(float dt, const cVec3& delta, float pulseZ) {
    delay -= dt;
    if (delay >= 0.0f) {
        // The pulse runs on the remaining delay. With 0.6 seconds left the scale is 1.2, with 0.2
        // left it is 0.8, and above 0.8 the clamp holds it at 1.
        const float phase = std::clamp(delay / kPulsePeriod, 0.0f, 1.0f) * 2.0f * kPi;
        setAxisScale(matrix, 1.0f - std::sin(phase) * 0.2f);
        setPosition(matrix, {start.x, start.y, pulseZ});
        return false;
    }
    elapsed += dt;
    if (elapsed < duration) {
        // The current scale is read back from the matrix, so shrinking adds up from frame to
        // frame: from 1.0, a step of 0.1 seconds gives 0.92.
        const float scale = shrink ? std::max(kSmallest, rowLength(matrix, 0) - kShrinkRate * dt) : 1.0f;
        setAxisScale(matrix, scale);
        const float u = elapsed / duration;
        const cVec3 d{delta.x, delta.y, 0.0f};
        cVec3 position = start + d * u + arcOffset(d, u);
        position.z = start.z;
        setPosition(matrix, position);
    } else {
        // The matrix is no longer touched here, so the picture fades at its last position on the
        // way. Both times stay equal, which keeps arrived() true.
        duration = elapsed;
        fadeLeft = std::max(0.0f, fadeLeft - dt);
    }
    return true;
}

bool FlyingItem::update(float dt) {
    cVec3 delta{0.0f, 0.0f, 0.0f};
    // Without a destination delta stays zero, and the picture waits out its flight at the start
    // point.
    if (destination) {
        const cVec3 there = destination->transform().world().row3();
        delta = {there.x - start.x, there.y - start.y, 0.0f};
    }
    if (step(dt, delta, -1700.0f)) {
        if (arrived() && fadeLeft <= 0.0f) stop();
        // The effect's position has to be set before its update, so that the trail is advanced
        // from where the picture is in this frame.
        position = matrix.row3();
        cParticleEffect::update(dt);
    }
    return !(fadeLeft <= 0.0f && !isAlive());
}

void FlyingItem::draw() {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    const bool depth = device->zEnable();
    device->setZEnable(false);
    if (delayOver()) render();
    // The trail's draw sets its own world matrix.
    cDirectGraphics::setWorldMatrix(matrix);
    const float alpha = std::min(fadeLeft / kFadeTime, 1.0f);
    picture.draw(cColor{1.0f, 1.0f, 1.0f, alpha});
    device->setZEnable(depth);
}
