// cScreenQuad: the unit and screen quads, the shared quad index buffer and their tinted draws, on
// the fixed-function path or through an effect.
#include "graphics/cScreenQuad.h"

#include "app/cResource.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsShader.h"
#include "graphics/cEffectResource.h"
#include "graphics/cEffectSet.h"

namespace gfx = platform::gfx;

// Draws a tinted unit quad or screen quad from one vertex buffer, with vertices 0 to 3 for the
// first and 4 to 7 for the second. init must run first, as it fills the shared indices and sets
// the vertex format. Changing rectangles rewrites the vertices, and draw picks the quad by base
// vertex, using the effect's shader if there is one and the texture factor otherwise.
cScreenQuad::cScreenQuad() = default;

cScreenQuad::~cScreenQuad() {
    // The reference is given back only while the resource manager is alive.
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
            // Two triangles share the diagonal: quad 1 gets 4, 5, 6 and 6, 7, 4.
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
    // Only the rectangle's size is used; x and y place the corner. 800 x 600 at (-400, -300) spans
    // -400..400 and -300..300.
    const float w = float(rect.right - rect.left), h = float(rect.bottom - rect.top);
    const float v[8][5] = {
        {0, 0, 0, 0, 1},         {0, 1, 0, 0, 0},         {1, 1, 0, 1, 0},         {1, 0, 0, 1, 1},
        {x, y, 0, 0, 1},         {x, y + h, 0, 0, 0},     {x + w, y + h, 0, 1, 0}, {x + w, y, 0, 1, 1},
    };
    m_vertices.write(0, v, 8);
}

void cScreenQuad::setAlternateRect(const sRect& rect) {
    m_alternateRect = rect;
    // An unused rectangle is just stored until useAlternateRect switches to it.
    if (m_useAlternate) rebuild(rect, m_offsetX, m_offsetY);
}

void cScreenQuad::useAlternateRect(bool on) {
    if (on == m_useAlternate) return;
    m_useAlternate = on;
    rebuild(on ? m_alternateRect : m_normalRect, m_offsetX, m_offsetY);
}

void cScreenQuad::setEffectResource(cResource* effect) {
    // Adding the reference before releasing the old one keeps the resource alive when the same one
    // is set again.
    if (effect) effect->addRef();
    if (m_effect && resourceManagerAlive()) m_effect->safeRelease();
    m_effect = effect;
}

void cScreenQuad::draw(i32 baseVertex, const cColor& color) {
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    // Depth testing is off for the quad, and the caller's setting is restored at the end.
    const bool zEnable = device->zEnable();
    device->setZEnable(false);
    cEffectSet* effects = nullptr;
    // The type check guards the static_cast; a resource of another type falls back to the
    // texture-factor draw.
    if (m_effect && m_effect->typeId() == cEffectResource::type()) effects = static_cast<cEffectResource*>(m_effect)->effectSet();
    cDirectGraphicsShader* shader = effects ? effects->shaderForDraw() : nullptr;
    m_indices.bind();
    if (shader) {
        shader->begin();
        shader->setColor(color);
    }
    m_vertices.bind();
    if (shader) {
        // The device's states of the texture-factor draw, then the draw through the begun effect.
        gfx::setRenderState(gfx::kRsTextureFactor, color.toArgb());
        gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaTFactor);
        gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaTFactor);
        // Indices 0 to 3 are offset by baseVertex, so the same six indices serve both quads.
        cDirectGraphicsShader::drawIndexedPrimitive(gfx::kTriangleList, baseVertex, 0, 2);
        shader->end();
    } else {
        cDirectGraphics::drawIndexedTFactor(baseVertex, 4, 2, color);
    }
    device->setZEnable(zEnable);
}

void cScreenQuad::drawUnitQuad(const cColor& color) { draw(0, color); }

void cScreenQuad::fillScreen(const cColor& color) { draw(4, color); }
