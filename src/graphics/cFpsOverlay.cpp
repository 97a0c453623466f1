// cFpsOverlay: the frame counting, the overlay line's layout and its drawing through the overlay's
// own camera.
#include "graphics/cFpsOverlay.h"

#include "core/StringUtils.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsText.h"
#include "graphics/cFontResource.h"

// Measures the frame rate and shows it as text through a camera copied at construction. Each
// update counts a frame and, with a device present, lays the line out; draw then renders that
// stored layout. Draw leaves the overlay's camera current, so a scene drawn afterwards must apply
// its own.
cFpsOverlay::cFpsOverlay(const cGCamera& sceneCamera) { cGCamera::operator=(sceneCamera); }

void cFpsOverlay::update(float dt) {
    m_time += dt;
    m_frames += 1;
    if (m_time >= 1.0f) {
        // Dividing by the gathered time accounts for overshoot: three frames of 0.4 s give 3 / 1.2
        // = 2.5.
        m_fps = static_cast<float>(m_frames) / m_time;
        m_frames = 0;
        m_time = 0.0f;
    }
    // The triangle and draw-call counts are not gathered: both show 0.
    m_line = formatWideString(u"FPS: %f, tri: %i, dip: %i", static_cast<double>(m_fps), 0, 0);

    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    if (!m_text.font()) {
        // Takes a font only from a renderer that already exists; until one has fonts, each update
        // tries again.
        cDirectGraphicsText* renderer = cDirectGraphicsText::existing();
        if (renderer && !renderer->fonts().empty()) m_text.setFont(renderer->fonts().begin()->second);
    }
    m_text.layout(device->screenQuad().screenRect(), m_line);
}

void cFpsOverlay::draw() {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;

    apply();

    m_text.applyTransform(device->screenQuad().screenRect(), cMatrix::identity);
    const bool zEnable = device->zEnable();
    device->setZEnable(false);
    cDirectGraphicsText* renderer = cDirectGraphicsText::existing();
    if (!renderer) renderer = cDirectGraphicsText::create();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    renderer->drawLayout(m_text, white);
    device->setZEnable(zEnable);
}
