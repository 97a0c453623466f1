// cScreenQuad: the unit and screen quads, the shared quad index buffer and their tinted draws.
#include "graphics/cScreenQuad.h"

#include "app/cResource.h"
#include "graphics/cDirectGraphics.h"

cScreenQuad::cScreenQuad() = default;

cScreenQuad::~cScreenQuad() {
    if (m_effect && resourceManagerAlive()) m_effect->safeRelease();
    m_effect = nullptr;
}

void cScreenQuad::init(const sRect& screenRect, float x, float y) {
    m_useAlternate = false;
    m_screenRect = m_normalRect = m_alternateRect = screenRect;
    m_indices.resize(kSharedQuadIndices);
    if (u16* p = m_indices.lock(0, kSharedQuadIndices)) {
        for (u32 q = 0; q < kSharedQuadCount; ++q) {
            const u16 b = u16(4 * q);  // 16-bit: quad 16384 starts again at vertex 0
            u16* i = p + 6 * q;
            i[0] = b, i[1] = u16(b + 1), i[2] = u16(b + 2), i[3] = u16(b + 2), i[4] = u16(b + 3), i[5] = b;
        }
        m_indices.unlock();
    }
    m_vertices.setFormat(kFvfXyz | kFvfTex1, nullptr, 0);
    rebuild(screenRect, x, y);
}

void cScreenQuad::rebuild(const sRect& rect, float x, float y) {
    m_screenRect = rect;
    m_offsetX = x;
    m_offsetY = y;
    const float w = float(rect.right - rect.left), h = float(rect.bottom - rect.top);
    const float v[8][5] = {
        {0, 0, 0, 0, 1},         {0, 1, 0, 0, 0},         {1, 1, 0, 1, 0},         {1, 0, 0, 1, 1},
        {x, y, 0, 0, 1},         {x, y + h, 0, 0, 0},     {x + w, y + h, 0, 1, 0}, {x + w, y, 0, 1, 1},
    };
    m_vertices.write(0, v, 8);
}

void cScreenQuad::setAlternateRect(const sRect& rect) {
    m_alternateRect = rect;
    if (m_useAlternate) rebuild(rect, m_offsetX, m_offsetY);
}

void cScreenQuad::useAlternateRect(bool on) {
    if (on == m_useAlternate) return;
    m_useAlternate = on;
    rebuild(on ? m_alternateRect : m_normalRect, m_offsetX, m_offsetY);
}

void cScreenQuad::draw(i32 baseVertex, const cColor& color) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    const bool zEnable = device->zEnable();
    device->setZEnable(false);
    m_indices.bind();
    m_vertices.bind();
    cDirectGraphics::drawIndexedTFactor(baseVertex, 4, 2, color);
    device->setZEnable(zEnable);
}

void cScreenQuad::drawUnitQuad(const cColor& color) { draw(0, color); }

void cScreenQuad::fillScreen(const cColor& color) { draw(4, color); }
