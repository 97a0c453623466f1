// cFpsOverlay: the frame counting and the overlay line.
#include "app/cFpsOverlay.h"

#include "core/StringUtils.h"

void cFpsOverlay::update(float dt) {
    m_time += dt;
    m_frames += 1;
    if (m_time >= 1.0f) {
        m_fps = static_cast<float>(m_frames) / m_time;
        m_frames = 0;
        m_time = 0.0f;
    }
    // The triangle and draw-call counts are not gathered: both show 0.
    m_line = formatWideString(u"FPS: %f, tri: %i, dip: %i", static_cast<double>(m_fps), 0, 0);
}

void cFpsOverlay::draw() {
    // To do with the text renderer: lay m_line out in the device's screen rectangle, make the
    // overlay's camera current, place the layout with the identity matrix, switch z-testing off,
    // draw in (1, 1, 1, 1) and restore the z-test state.
}
